/*
 * Renders the equivalent-length head-loss chain into report sections for print, preview and Word,
 * and into spreadsheet markup rows. Both outputs take their per-stretch rows from calcTramosExport
 * and their totals from calcularTramosCompleto, so they show the module's own results and
 * recompute nothing. Each value becomes text with a fixed number of decimals per column. The
 * totals are judged green/red, or Cumple/NoCumple, against the chain's minimum pressure and a 3
 * m/s velocity ceiling.
 */
#include "perdidas_reporte.h"

#include "calculator/exports/xls_markup.h"
#include "calculator/modules/water_supply/perdidas.h"
#include "calculator/reports/lectura.h"
#include "common/format.h"

namespace cx::perdidas {

namespace {

using report::Target;
using report::Tile;

// Shared by the report tiles and the spreadsheet cells, and compared with <=, so exactly 3.0 m/s
// passes and 3.001 fails.
inline constexpr double VEL_MAX_INFORME = 3.0;  // m/s, the largest velocity the report accepts

// Seventeen cells per stretch, in the order of the Print header. A zero QI is shown as
// NOT_COMPUTED rather than 0, and QMP is taken from the full-precision qmpV rounded to 2 decimals.
std::vector<std::vector<std::string>> filasCompletas(const std::vector<TramoExport>& tramos)
{
    std::vector<std::vector<std::string>> filas;
    for (const TramoExport& t : tramos)
        filas.push_back({t.de, t.a, plainNumber(t.lReal), plainNumber(t.lEquiv), t.mat, plainNumber(t.C),
            plainNumber(t.dint), t.qi != 0 ? plainNumber(t.qi) : std::string(NOT_COMPUTED), fixed(t.qmpV, 2),
            plainNumber(t.alt), fixed(t.vel, 3), fixed(t.J, 5), fixed(t.perd, 4), fixed(t.pAcum, 4), fixed(t.pIniT, 3),
            fixed(t.pFin, 3), t.estado});
    return filas;
}

// Twelve cells for Preview and Word: the full row without QI, Δalt, J, J×Leq and P.Ini. The order
// must stay aligned with the short header in perdidasReporte.
std::vector<std::vector<std::string>> filasResumidas(const std::vector<TramoExport>& tramos)
{
    std::vector<std::vector<std::string>> filas;
    for (const TramoExport& t : tramos)
        filas.push_back({t.de, t.a, plainNumber(t.lReal), plainNumber(t.lEquiv), t.mat, plainNumber(t.C),
            plainNumber(t.dint), fixed(t.qmpV, 2), fixed(t.vel, 3), fixed(t.pAcum, 4), fixed(t.pFin, 3), t.estado});
    return filas;
}

}  // namespace

std::vector<report::Section> perdidasReporte(const Calculadora& calc, report::Target target)
{
    report::SectionBuilder b("perdidas");
    const std::string subtitulo = "Hazen-Williams · L_eq = L_real × 1.5 (mayoración 50%)";
    // Only the heading differs per target; Word gets a plain H1 plus a Método key-value line
    // instead of a heading with a subtitle.
    switch (target) {
    case Target::Print: b.heading("Pérdidas de Carga — Longitud Equivalente", subtitulo); break;
    case Target::Preview: b.heading("Pérdidas de Carga — L.Equiv.", subtitulo); break;
    case Target::Word:
        b.h1("PÉRDIDAS DE CARGA — LONGITUD EQUIVALENTE");
        b.kv({{"Método:", subtitulo}});
        break;
    }
    // Preview leaves out the boundary-condition block; Print and Word show the start and minimum
    // pressures and the two formulas.
    if (target != Target::Preview)
        b.kv({
            {"Presión inicial (mca):", report::valor(calc, "p-inicial", "20")},
            {"Presión mínima (mca):", report::valor(calc, "p-minima", "5")},
            {"L equiv:", "L real × 1.5"},
            {"Hazen-Williams:", "J=(10.67×Q^1.852)/(C^1.852×d^4.87)"},
        });

    const std::vector<TramoExport> tramos = calcTramosExport(calc);
    if (tramos.empty()) {
        b.line(report::SIN_TRAMOS, Tone::Grey);
    } else {
        // Each header and its row builder must have the same number of columns: 17 for Print, 12
        // otherwise.
        if (target == Target::Print)
            b.table({"De", "A", "L real", "L equiv", "Material", "C", "Ø int", "QI", "QMP", "Δalt", "Vel", "J", "J×Leq",
                        "P.acum", "P.Ini", "P.final", "Estado"},
                filasCompletas(tramos), {10, 11, 12, 13, 14, 15, 16});
        else
            b.table({"De", "A", "L real", "L equiv", "Material", "C", "Ø int", "QMP", "Vel (m/s)", "P.acum", "P.final",
                        "Estado"},
                filasResumidas(tramos), {8, 9, 10, 11});
        // The chain's totals, as the module computes them for its result boxes.
        const Cadena c = calcularTramosCompleto(calc);
        // P.mín. destino turns red only when the end pressure is below pmin, so equality passes;
        // Vel. máx. uses the same 3 m/s limit as the spreadsheet.
        b.tiles({
            Tile{"Pérd. Total", fixed(c.perdTotal, 3), "mca"},
            Tile{"P.mín. destino", fixed(c.presFinal, 3), "mca", c.presFinal >= c.lim.pmin ? Tone::Green : Tone::Red},
            Tile{"Vel. máx.", fixed(c.velMax, 3), "m/s", c.velMax <= VEL_MAX_INFORME ? Tone::Green : Tone::Red},
        });
    }
    // Every target except Print ends the section with a page break.
    b.pageBreakAfter(target != Target::Print);
    return {b.build()};
}

}  // namespace cx::perdidas

namespace cx::perdidas {

std::string bPerdidas(const Calculadora& calc)
{
    using namespace xls;
    // N is the column span of the sheet and equals the 17 headers, so the section, key-value,
    // total and result lines span the whole table.
    const int N = 17;
    std::string r =
        xSec("Perdidas de Carga - Longitud Equivalente (Hazen-Williams)  |  L_eq = L_real x 1.5", N) + xSp(N);
    r += xKV("Presion inicial (mca):", report::valor(calc, "p-inicial", "20"), N);
    r += xKV("Presion minima (mca):", report::valor(calc, "p-minima", "5"), N);
    r += xKVt("Metodo:", "Hazen-Williams - J=(10.67 x Q^1.852)/(C^1.852 x d^4.87)", N);
    const std::vector<TramoExport> tramos = calcTramosExport(calc);
    // With no stretches, the sheet gets only a note and skips the header, rows and totals.
    if (tramos.empty())
        return r + xNota("Sin tramos ingresados", N) + xSp(N);
    const Cadena c = calcularTramosCompleto(calc);
    r += xSp(N);
    std::vector<std::string> titulos;
    for (const char* t : {"De", "A", "L real (m)", "L eq (m)", "Material", "C H-W", "O int (mm)", "QI (L/min)",
             "QMP (L/min)", "Alt (m)", "Vel (m/s)", "J (m/m)", "J x Leq", "P.acum", "P.Ini", "P.final", "Estado"})
        titulos.push_back(xH(t));
    r += fila(titulos);
    // Zero-based row counter passed to each cell helper.
    int n = 0;
    for (const TramoExport& t : tramos) {
        const std::string vel = fixed(t.vel, 3), pFin = fixed(t.pFin, 3);
        // Only Vel and P.final are judged per row: OK or error against 3 m/s and the chain's pmin.
        // A zero QI becomes "—".
        r += fila({xTx(t.de, n), xTx(t.a, n), xNm(t.lReal, n), xNm(t.lEquiv, n), xTx(t.mat, n), xNm(t.C, n),
            xNm(t.dint, n), t.qi != 0 ? xNm(t.qi, n) : xNm("—", n), xCl(fixed(t.qmpV, 2)), xNm(t.alt, n),
            t.vel <= VEL_MAX_INFORME ? xOK(vel) : xER(vel), xCl(fixed(t.J, 5)), xCl(fixed(t.perd, 4)),
            xCl(fixed(t.pAcum, 4)), xCl(fixed(t.pIniT, 3)), t.pFin >= c.lim.pmin ? xOK(pFin) : xER(pFin),
            xST(t.estado)});
        ++n;
    }
    r += xTot("PERDIDA TOTAL ACUMULADA (mca):", fixed(c.perdTotal, 3), N);
    r += xRes("PRESION MINIMA EN DESTINO (mca):", fixed(c.presFinal, 3),
        c.presFinal >= c.lim.pmin ? Veredicto::Cumple : Veredicto::NoCumple, N);
    r += xRes("VELOCIDAD MAXIMA EN RED (m/s):", fixed(c.velMax, 3),
        c.velMax <= VEL_MAX_INFORME ? Veredicto::Cumple : Veredicto::NoCumple, N);
    return r + xSp(N);
}

}  // namespace cx::perdidas
