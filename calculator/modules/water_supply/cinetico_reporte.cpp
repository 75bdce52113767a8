/*
 * Builds the kinetic-method (Darcy-Weisbach plus fitting K) head-loss pages of the reports and the
 * method's spreadsheet block. Both entry points take the rows from calcTramosExportC and call
 * calcularTramosCompleto only for the chain totals, limits and verdicts. cineticoReporte picks a
 * layout by target: a compact preview section, a 26-column table for Print, or a 12-column summary
 * for any other target. bCinetico writes the same data as 15-column spreadsheet markup. The row
 * builders only format values that are already computed and share no state.
 */
#include "cinetico_reporte.h"

#include "calculator/exports/xls_markup.h"
#include "calculator/modules/water_supply/cinetico.h"
#include "calculator/reports/lectura.h"
#include "common/format.h"

namespace cx::cinetico {

namespace {

using report::Target;
using report::Tile;

// This is the pass/fail bound for the "Vel. máx." tile and for each velocity cell of the
// spreadsheet. A velocity exactly equal to 3.0 passes.
inline constexpr double VEL_MAX_INFORME = 3.0;  // m/s, the largest velocity the report accepts

// An empty fitting slot reads "—", 0, 0.
std::string tipoFitting(const FitExport& f)
{
    // An empty label and FITTING_NINGUNO both map to NOT_COMPUTED, so callers find an empty slot
    // by comparing with that constant.
    return f.label.empty() || f.label == FITTING_NINGUNO ? std::string(NOT_COMPUTED) : f.label;
}

// Builds one Print row per stretch: 8 base cells, then three cells per fitting slot, then velocity
// and Darcy loss, then one loss per slot, then total, final pressure, accumulated pressure and
// status. With three slots that makes 8 + 9 + 2 + 3 + 4 = 26 cells, the width of the Print header,
// so the header only lines up when every stretch carries three slots.
std::vector<std::vector<std::string>> filasCompletas(const std::vector<TramoExportC>& tramos)
{
    std::vector<std::vector<std::string>> filas;
    for (const TramoExportC& t : tramos) {
        std::vector<std::string> f = {t.de, t.a, t.mat, plainNumber(t.dint), fixed(t.qmpV, 2), plainNumber(t.lreal),
            plainNumber(t.alt), fixed(t.pIniT, 3)};
        for (const FitExport& fit : t.fits) {
            const bool vacio = tipoFitting(fit) == NOT_COMPUTED;
            f.push_back(tipoFitting(fit));
            // An empty slot shows 0 for K and for the count instead of its stored numbers.
            f.push_back(vacio ? "0" : plainNumber(fit.K));
            f.push_back(vacio ? "0" : plainNumber(fit.cant));
        }
        f.push_back(fixed(t.vel, 3));
        f.push_back(fixed(t.hfD, 4));
        // The fitting losses go in a second pass so they follow the velocity and Darcy columns, in
        // the same order as the header.
        for (const FitExport& fit : t.fits)
            f.push_back(fixed(fit.hf, 4));
        f.push_back(fixed(t.hfTot, 4));
        f.push_back(fixed(t.pFin, 3));
        f.push_back(fixed(t.pAcum, 3));
        f.push_back(t.estado);
        filas.push_back(std::move(f));
    }
    return filas;
}

// Builds nine cells per stretch, matching the preview header. Here diameter and length use two
// fixed decimals instead of plainNumber.
std::vector<std::vector<std::string>> filasPrevia(const std::vector<TramoExportC>& tramos)
{
    std::vector<std::vector<std::string>> filas;
    for (const TramoExportC& t : tramos)
        filas.push_back({t.de, t.a, t.mat, fixed(t.dint, 2), fixed(t.qmpV, 2), fixed(t.lreal, 2), fixed(t.hfTot, 3),
            fixed(t.pFin, 3), t.estado});
    return filas;
}

std::vector<std::vector<std::string>> filasWord(const std::vector<TramoExportC>& tramos)
{
    std::vector<std::vector<std::string>> filas;
    for (const TramoExportC& t : tramos) {
        // Sums every fitting's loss into one hfFit cell; for example, slot losses of 0.0120 and
        // 0.0030 give "0.0150".
        double hfFit = 0;
        for (const FitExport& fit : t.fits)
            hfFit += fit.hf;
        filas.push_back({t.de, t.a, t.mat, plainNumber(t.dint), fixed(t.qmpV, 2), plainNumber(t.lreal), fixed(t.vel, 3),
            fixed(t.hfD, 4), fixed(hfFit, 4), fixed(t.hfTot, 4), fixed(t.pFin, 3), t.estado});
    }
    return filas;
}

// Returns no section when there are no stretches, so the preview lists nothing for this method
// rather than an empty table.
std::vector<report::Section> previa(const Calculadora& calc, const std::vector<TramoExportC>& tramos)
{
    // The preview shows this method only once stretches exist.
    if (tramos.empty())
        return {};
    const Cadena c = calcularTramosCompleto(calc);
    report::SectionBuilder b("cinetico");
    b.heading("Pérdidas de Carga — Método Cinético (Darcy-Weisbach)");
    // The limits shown come from the computed chain (c.lim), not from the form fields that the
    // full report reads.
    b.kv({{"Presión inicial (mca):", fixed(c.lim.p0, 2)}, {"Presión mínima (mca):", fixed(c.lim.pmin, 2)}});
    // The last argument lists the zero-based columns 6 to 8: hf total, P. final and Estado.
    b.table({"De", "A", "Material", "Ø int (mm)", "QMP (L/min)", "L real (m)", "hf total (mca)", "P. final (mca)",
                "Estado"},
        filasPrevia(tramos), {6, 7, 8});
    // The destination-pressure tile is green when the pressure reaches the minimum (inclusive) and
    // red otherwise.
    b.tiles({
        Tile{"Pérd. total cinética", fixed(c.perdTotal, 3), "mca"},
        Tile{"Presión destino", fixed(c.presFinal, 3), "mca", c.presFinal >= c.lim.pmin ? Tone::Green : Tone::Red},
    });
    b.pageBreakAfter();
    return {b.build()};
}

}  // namespace

std::vector<report::Section> cineticoReporte(const Calculadora& calc, report::Target target)
{
    const std::vector<TramoExportC> tramos = calcTramosExportC(calc);
    // Preview gets its own compact section and never reaches the layouts below.
    if (target == Target::Preview)
        return previa(calc, tramos);

    report::SectionBuilder b("cinetico");
    const std::string subtitulo = "Darcy-Weisbach + Accesorios K · hf = 0.02×(L/D)×V²/(2g)";
    // Word gets a level-one heading with the formula on a key-value line; every other non-preview
    // target shows the formula as the heading's subtitle.
    if (target == Target::Word) {
        b.h1("PÉRDIDAS DE CARGA — MÉTODO CINÉTICO");
        b.kv({{"Método:", subtitulo}});
    } else {
        b.heading("Pérdidas de Carga — Método Cinético", subtitulo);
    }
    // Both pressures are read through report::valor, with "20" and "5" passed as each field's
    // fallback.
    b.kv({
        {"Presión inicial (mca):", report::valor(calc, "cin-p-inicial", "20")},
        {"Presión mínima (mca):", report::valor(calc, "cin-p-minima", "5")},
        {"Darcy:", "hf=0.02×(L/D)×V²/(2g)"},
        {"Accesorios:", "hf=K×n×V²/(2g)"},
    });
    if (tramos.empty()) {
        b.line(report::SIN_TRAMOS, Tone::Grey);
    } else {
        // Only Print gets the 26-column table; any other target gets the 12-column summary with
        // fitting losses summed. In each header the index list covers Vel through Estado (17–25
        // and 6–11).
        if (target == Target::Print)
            b.table({"De", "A", "Mat.", "Ø", "QMP", "Lreal", "Δalt", "P.Ini", "F1 Tipo", "K1", "n1", "F2 Tipo", "K2",
                        "n2", "F3 Tipo", "K3", "n3", "Vel", "hfDarcy", "hfF1", "hfF2", "hfF3", "hfTot", "P.final",
                        "P.acum", "Estado"},
                filasCompletas(tramos), {17, 18, 19, 20, 21, 22, 23, 24, 25});
        else
            b.table({"De", "A", "Mat.", "Ø", "QMP", "Lreal", "Vel", "hfDarcy", "hfFit", "hfTotal", "P.final", "Estado"},
                filasWord(tramos), {6, 7, 8, 9, 10, 11});
        // Totals are computed only when stretches exist. The velocity tile passes at or below
        // VEL_MAX_INFORME.
        const Cadena c = calcularTramosCompleto(calc);
        b.tiles({
            Tile{"Pérd. Total", fixed(c.perdTotal, 3), "mca"},
            Tile{"P.mín. destino", fixed(c.presFinal, 3), "mca", c.presFinal >= c.lim.pmin ? Tone::Green : Tone::Red},
            Tile{"Vel. máx.", fixed(c.velMax, 3), "m/s", c.velMax <= VEL_MAX_INFORME ? Tone::Green : Tone::Red},
        });
    }
    // Only Word forces a page break after the section.
    b.pageBreakAfter(target == Target::Word);
    return {b.build()};
}

}  // namespace cx::cinetico

namespace cx::cinetico {

// N = 15 is both the column span of the sections and the width of the stretch table. With no
// stretches the block stops after the inputs and a note, and the chain is never computed.
std::string bCinetico(const Calculadora& calc)
{
    using namespace xls;
    const int N = 15;
    std::string r = xSec("Perdidas de Carga - Metodo Cinetico (Darcy-Weisbach + Fittings K)", N) + xSp(N);
    r += xKV("Presion inicial (mca):", report::valor(calc, "cin-p-inicial", "20"), N);
    r += xKV("Presion minima (mca):", report::valor(calc, "cin-p-minima", "5"), N);
    r += xKVt("Formula:", "hf = 0.02 x (L/D) x V^2/(2g) + K x n x V^2/(2g)", N);
    const std::vector<TramoExportC> tramos = calcTramosExportC(calc);
    if (tramos.empty())
        return r + xNota("Sin tramos ingresados", N) + xSp(N);
    const Cadena c = calcularTramosCompleto(calc);
    r += xSp(N);
    std::vector<std::string> titulos;
    for (const char* t : {"De", "A", "Material", "O int (mm)", "QMP (L/min)", "L real (m)", "Alt (m)", "Vel (m/s)",
             "hf Darcy", "hf F1", "hf F2", "hf F3", "hf Total", "P.final", "Estado"})
        titulos.push_back(xH(t));
    r += fila(titulos);
    int n = 0;
    for (const TramoExportC& t : tramos) {
        const std::string vel = fixed(t.vel, 3), pFin = fixed(t.pFin, 3);
        // n counts data rows from 0 and is passed to the per-row cell helpers. Velocity cells pass
        // at or below VEL_MAX_INFORME.
        std::vector<std::string> f = {xTx(t.de, n), xTx(t.a, n), xTx(t.mat, n), xNm(t.dint, n), xCl(fixed(t.qmpV, 2)),
            xNm(t.lreal, n), xNm(t.alt, n), t.vel <= VEL_MAX_INFORME ? xOK(vel) : xER(vel), xCl(fixed(t.hfD, 4))};
        // Three fitting columns, 0 for an empty slot.
        for (std::size_t k = 0; k < 3; ++k)
            f.push_back(xCl(k < t.fits.size() ? fixed(t.fits[k].hf, 4) : std::string("0")));
        // Nine fixed cells, then three fitting cells (extra slots dropped, missing ones shown as
        // 0), then these last three make up the 15 header columns.
        f.push_back(xCl(fixed(t.hfTot, 4)));
        // Each stretch's final pressure is judged against the chain's minimum pressure, inclusive.
        f.push_back(t.pFin >= c.lim.pmin ? xOK(pFin) : xER(pFin));
        f.push_back(xST(t.estado));
        r += fila(f);
        ++n;
    }
    r += xTot("PERDIDA TOTAL CINETICA (mca):", fixed(c.perdTotal, 3), N);
    // Both verdict rows use the same inclusive bounds as the report tiles.
    r += xRes("PRESION MINIMA EN DESTINO (mca):", fixed(c.presFinal, 3),
        c.presFinal >= c.lim.pmin ? Veredicto::Cumple : Veredicto::NoCumple, N);
    r += xRes("VELOCIDAD MAXIMA EN RED (m/s):", fixed(c.velMax, 3),
        c.velMax <= VEL_MAX_INFORME ? Veredicto::Cumple : Veredicto::NoCumple, N);
    return r + xSp(N);
}

}  // namespace cx::cinetico
