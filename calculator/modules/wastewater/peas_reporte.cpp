#include "peas_reporte.h"

#include "calculator/reports/lectura.h"

namespace cx::peas {

namespace {

// The figure of a result shown with its unit ("13.05 mca" → "13.05"); "—" stays.
std::string cifra(const Calculadora& calc, const std::string& id)
{
    const std::string t = report::texto(calc, id);
    const auto espacio = t.find(' ');
    return espacio == std::string::npos ? t : t.substr(0, espacio);
}

}  // namespace

std::vector<report::Section> peasReporte(const Calculadora& calc, report::Target target)
{
    // The Word report carries the preview's detailed page.
    if (target == report::Target::Print)
        return {};
    using report::texto;
    report::SectionBuilder d("peas");
    d.h1("PEAS — PLANTA ELEVADORA DE AGUAS SERVIDAS");
    d.kv({{"Normativa:", "NCh 3371 Of.2017 · NCh 2572 · NCh 692 · RIDAA D.S.N°50 MOP"}});
    // Nothing computed: no figures and no summary over them.
    if (!report::calculado(calc, "peas-r-Qb")) {
        d.line(report::SIN_DATOS_CALCULADOS, Tone::Grey);
        d.pageBreakAfter(target == report::Target::Word);
        return {d.build()};
    }
    d.h2("Caudales de Diseño");
    d.kv({
        {"Población P:", texto(calc, "peas-r-P") + " hab"},
        {"Q mín / Q med / Q max:",
            texto(calc, "peas-r-Qmin") + " / " + texto(calc, "peas-r-Qmed") + " / " + texto(calc, "peas-r-Qmax")
                + " L/s"},
        {"Q BOMBEO adoptado:", texto(calc, "peas-r-Qb")},
    });
    d.h2("Pozo Húmedo");
    d.kv({
        {"V_mínimo (m³):", texto(calc, "peas-r-Vmin")},
        {"V_útil adoptado (m³):", texto(calc, "peas-r-Vutil")},
        {"T_ret mín/máx (min):", texto(calc, "peas-r-Tmin") + " / " + texto(calc, "peas-r-Tmax")},
    });
    d.h2("HMT y Bomba");
    d.kv({
        {"HMT total (mca):", cifra(calc, "peas-m-HMT")},
        {"Velocidad impulsión (m/s):", cifra(calc, "peas-m-V")},
        {"Potencia instalada (kW):", cifra(calc, "peas-m-Pinst")},
        {"Potencia instalada (HP):", cifra(calc, "peas-m-PinstHP")},
        {"NPSH_disp (m):", cifra(calc, "peas-m-NPSHd")},
    });

    // The Word report carries the detailed page only; the summary repeats it.
    if (target == report::Target::Word) {
        d.pageBreakAfter();
        return {d.build()};
    }
    report::SectionBuilder r("peas");
    r.heading("PEAS — Planta Elevadora de Aguas Servidas", "NCh 3371 · NCh 2572 · NCh 692 · RIDAA D.S.N°50 MOP");
    r.kv({
        {"Q Bombeo (L/s):", cifra(calc, "peas-r-Qb")},
        {"V_útil pozo (m³):", texto(calc, "peas-r-Vutil")},
        {"HMT (mca):", cifra(calc, "peas-m-HMT")},
        {"P instalada (kW / HP):", cifra(calc, "peas-m-Pinst") + " / " + cifra(calc, "peas-m-PinstHP")},
        {"T_ret mín/máx (min):", texto(calc, "peas-r-Tmin") + " / " + texto(calc, "peas-r-Tmax")},
        {"DN impulsión:", report::eleccion(calc, "peas-dn-imp")},
        {"Velocidad V (m/s):", cifra(calc, "peas-m-V")},
        {"NPSH_disp (m):", cifra(calc, "peas-m-NPSHd")},
    });
    r.tiles({
        {"Q Bombeo", cifra(calc, "peas-r-Qb"), "L/s", Tone::Green},
        {"HMT", cifra(calc, "peas-m-HMT"), "mca", Tone::Blue},
        {"P_inst", cifra(calc, "peas-m-Pinst"), "kW"},
    });
    return {d.build(), r.build()};
}

}  // namespace cx::peas
