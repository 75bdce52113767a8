#include "perdidas_reporte.h"

#include "calculator/modules/water_supply/perdidas.h"
#include "calculator/reports/lectura.h"
#include "common/format.h"

namespace cx::perdidas {

namespace {

using report::Target;
using report::Tile;

inline constexpr double VEL_MAX_INFORME = 3.0;  // m/s, the largest velocity the report accepts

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
    switch (target) {
    case Target::Print: b.heading("Pérdidas de Carga — Longitud Equivalente", subtitulo); break;
    case Target::Preview: b.heading("Pérdidas de Carga — L.Equiv.", subtitulo); break;
    case Target::Word:
        b.h1("PÉRDIDAS DE CARGA — LONGITUD EQUIVALENTE");
        b.kv({{"Método:", subtitulo}});
        break;
    }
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
        b.tiles({
            Tile{"Pérd. Total", fixed(c.perdTotal, 3), "mca"},
            Tile{"P.mín. destino", fixed(c.presFinal, 3), "mca", c.presFinal >= c.lim.pmin ? Tone::Green : Tone::Red},
            Tile{"Vel. máx.", fixed(c.velMax, 3), "m/s", c.velMax <= VEL_MAX_INFORME ? Tone::Green : Tone::Red},
        });
    }
    b.pageBreakAfter(target != Target::Print);
    return {b.build()};
}

}  // namespace cx::perdidas
