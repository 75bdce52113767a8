/*
 * Builds the lift station's report content from texts the calculator already shows, so nothing is
 * recomputed here. peasReporte returns nothing for print, only the detailed section for Word, and
 * the detailed section plus a summary for the preview. When the pumping flow was never computed,
 * only a no-data line follows the heading. bPEAS returns spreadsheet markup: five numbered
 * subsections over four columns, with pass or fail verdicts on the two retention-time limits and
 * unjudged result rows for head and installed power.
 */
#include "peas_reporte.h"

#include "calculator/core/calculadora.h"
#include "calculator/exports/xls_markup.h"
#include "calculator/reports/lectura.h"
#include "common/number.h"

namespace cx::peas {

namespace {

// The figure of a result shown with its unit ("13.05 mca" → "13.05"); "—" stays.
std::string cifra(const Calculadora& calc, const std::string& id)
{
    // Keeps the text up to the first space. A text with no space at all comes back whole, so a
    // bare number passes through too.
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
    // d is the detailed section, built for Word and the preview. The summary r below is built only
    // for the preview, and both carry the id "peas".
    report::SectionBuilder d("peas");
    d.h1("PEAS — PLANTA ELEVADORA DE AGUAS SERVIDAS");
    d.kv({{"Normativa:", "NCh 3371 Of.2017 · NCh 2572 · NCh 692 · RIDAA D.S.N°50 MOP"}});
    // Nothing computed: no figures and no summary over them.
    if (!report::calculado(calc, "peas-r-Qb")) {
        d.line(report::SIN_DATOS_CALCULADOS, Tone::Grey);
        // The page break is asked for only in the Word case, and this early return covers the
        // preview as well.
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
    // These labels already carry their unit in parentheses, so cifra drops the unit from each
    // shown text ("13.05 mca" becomes "13.05").
    d.kv({
        {"HMT total (mca):", cifra(calc, "peas-m-HMT")},
        {"Velocidad impulsión (m/s):", cifra(calc, "peas-m-V")},
        {"Potencia instalada (kW):", cifra(calc, "peas-m-Pinst")},
        {"Potencia instalada (HP):", cifra(calc, "peas-m-PinstHP")},
        {"NPSH_disp (m):", cifra(calc, "peas-m-NPSHd")},
    });

    // The Word report carries the detailed page only; the summary repeats it.
    if (target == report::Target::Word) {
        // This Word path keeps the page break and skips the summary.
        d.pageBreakAfter();
        return {d.build()};
    }
    report::SectionBuilder r("peas");
    r.heading("PEAS — Planta Elevadora de Aguas Servidas", "NCh 3371 · NCh 2572 · NCh 692 · RIDAA D.S.N°50 MOP");
    // The summary mixes full texts (well volume, retention times) with bare figures whose unit
    // sits in the label.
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
    // The tiles repeat three summary figures as bare numbers, with the unit given as its own
    // member and a tone on the first two.
    r.tiles({
        {"Q Bombeo", cifra(calc, "peas-r-Qb"), "L/s", Tone::Green},
        {"HMT", cifra(calc, "peas-m-HMT"), "mca", Tone::Blue},
        {"P_inst", cifra(calc, "peas-m-Pinst"), "kW"},
    });
    // Preview order: the detailed section first, then the summary.
    return {d.build(), r.build()};
}

}  // namespace cx::peas

namespace cx::peas {

namespace {

// A result row against a limit: compliant, failing, or no verdict when nothing was computed.
xls::Veredicto frente(const Calculadora& calc, const char* id, bool (*cumple)(double))
{
    // A verdict needs both report::calculado and a number at the start of the field's text.
    // Otherwise v stays empty and the row gets no verdict, whether the limit test would pass or
    // not.
    const auto v = report::calculado(calc, id) ? parseFirstNumber(calc.fields().text(id)) : std::nullopt;
    if (!v)
        return xls::Veredicto::Ninguno;
    // For example, a retention of "12.4" against the v >= 10 test gives Cumple, and "8.0" gives
    // NoCumple.
    return cumple(*v) ? xls::Veredicto::Cumple : xls::Veredicto::NoCumple;
}

}  // namespace

std::string bPEAS(const Calculadora& calc)
{
    using namespace xls;
    using report::texto;
    using report::valor;
    // Every section, spacer and row below spans these four columns.
    const int N = 4;
    // par puts two label and value pairs side by side on one four-cell row, with both values read
    // as computed texts.
    auto par = [&](const char* l1, const char* id1, const char* l2, const char* id2) {
        return fila({xTx(l1), xCl(texto(calc, id1)), xTx(l2), xCl(texto(calc, id2))});
    };
    std::string r =
        xSec("PEAS — Planta Elevadora de Aguas Servidas  |  NCh 3371 Of.2017 · NCh 2572 · NCh 692 · RIDAA", N) + xSp(N);
    r += xSubSec("1. Caudales de Diseño — Harmon", N) + xSp(N);
    r += xKV("Población P (hab):", texto(calc, "peas-r-P"), N);
    // Ids without the -r- or -m- result prefix are read through valor rather than texto.
    r += xKV("Dotación AP (L/hab/día):", valor(calc, "peas-dot"), N);
    r += xKV("Coef. Harmon H:", texto(calc, "peas-r-H"), N);
    // This header names the two label and value column pairs that par fills on the next two rows.
    r += fila({xH("Parámetro"), xH("Valor"), xH("Parámetro"), xH("Valor")});
    r += par("Q mínimo (L/s)", "peas-r-Qmin", "Q medio (L/s)", "peas-r-Qmed");
    r += par("Q máx horario (L/s)", "peas-r-Qmax", "Q BOMBEO (L/s)", "peas-r-Qb");
    r += xSp(N);
    r += xSubSec("2. Pozo Húmedo — NCh 2572 Of.2000", N) + xSp(N);
    r += xKVt("Configuración:", valor(calc, "peas-config"), N);
    r += xKV("V_mínimo (m³):", texto(calc, "peas-r-Vmin"), N);
    r += xKV("V_útil adoptado (m³):", texto(calc, "peas-r-Vutil"), N);
    r += xKV("Altura útil H_util (m):", texto(calc, "peas-m-Hutil"), N);
    r += xKV("Altura total H_total (m):", texto(calc, "peas-m-Htot"), N);
    // Retention in the wet well: at least 10 min, at most 30 min.
    r += xRes("T_ret. mínimo (min):", texto(calc, "peas-r-Tmin"),
        frente(calc, "peas-r-Tmin", [](double v) { return v >= 10; }), N);
    // The upper bound is inclusive: 30 passes and 30.1 fails, while the lower bound above passes
    // 10 and fails 9.9.
    r += xRes("T_ret. máximo (min):", texto(calc, "peas-r-Tmax"),
        frente(calc, "peas-r-Tmax", [](double v) { return v <= 30; }), N);
    r += xKV("Ciclo bombeo (min):", texto(calc, "peas-r-Tciclo"), N);
    r += xSp(N);
    r += xSubSec("3. HMT y Pérdidas de Carga", N) + xSp(N);
    r += xKV("Tubería DN (mm):", valor(calc, "peas-dn-imp"), N);
    r += xKV("C Hazen-Williams:", valor(calc, "peas-C"), N);
    r += xKV("Velocidad V (m/s):", texto(calc, "peas-m-V"), N);
    r += xKV("hf lineal (mca):", texto(calc, "peas-m-hflin"), N);
    r += xKV("hf locales (mca):", texto(calc, "peas-m-hfloc"), N);
    r += xKV("Hg (mca):", valor(calc, "peas-hg"), N);
    // HMT and the installed powers get result-row styling with Ninguno, so no verdict is shown.
    r += xRes("HMT TOTAL (mca):", texto(calc, "peas-m-HMT"), Veredicto::Ninguno, N);
    r += xSp(N);
    r += xSubSec("4. Selección de Bomba", N) + xSp(N);
    r += xKV("Ph hidráulica (kW):", texto(calc, "peas-m-Ph"), N);
    r += xKV("Pb eje (kW):", texto(calc, "peas-m-Pb"), N);
    r += xRes("P instalada (kW):", texto(calc, "peas-m-Pinst"), Veredicto::Ninguno, N);
    r += xRes("P instalada (HP):", texto(calc, "peas-m-PinstHP"), Veredicto::Ninguno, N);
    r += xKV("Vel. específica Ns:", texto(calc, "peas-m-Ns"), N);
    r += xKVt("Tipo bomba:", texto(calc, "peas-m-TipoBomba"), N);
    r += xSp(N);
    r += xSubSec("5. Sistema Eléctrico", N) + xSp(N);
    r += xKV("Potencia activa (kW):", texto(calc, "peas-el-P"), N);
    r += xKV("Potencia aparente (kVA):", texto(calc, "peas-el-S"), N);
    r += xKV("Corriente nominal (A):", texto(calc, "peas-el-I"), N);
    r += xKV("Sección conductor (mm²):", texto(calc, "peas-el-Sc"), N);
    r += xKV("Generador (kVA):", texto(calc, "peas-el-Gen"), N);
    // A trailing spacer separates this block from whatever is appended after it.
    return r + xSp(N);
}

}  // namespace cx::peas
