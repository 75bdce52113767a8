/*
 * Builds the rainwater sections of the reports and the spreadsheet rows by reading back what the
 * panel already shows, with no calculation of its own. alluviasReporte picks one of three layouts
 * by target. The preview returns no section until a flow, storage or gutter result exists. The
 * Word layout prints its method line, then either the grey no-data line or the full list of
 * results. Any other target gets a heading, key values, tiles and the cube arrangement. cifra
 * strips the unit off a shown figure so that tables carry bare numbers. bAlluvias concatenates
 * markup rows four columns wide, one section at a time.
 */
#include "alluvias_reporte.h"

#include "calculator/core/calculadora.h"
#include "calculator/exports/xls_markup.h"
#include "calculator/reports/lectura.h"

namespace cx::alluvias {

namespace {

using report::Target;
using report::Tile;

const char* const TITULO = "Aguas Lluvias Domiciliaria — Método Racional / IDF DOH-MOP";
const char* const SUBTITULO = "MINVU Manual AL · Q = C·I·A/3600 · Manning · IDF DOH-MOP";

// The figure of a shown result without its unit ("1.110 L/s" → "1.110").
std::string cifra(const Calculadora& calc, const std::string& id)
{
    // Keeps everything before the first space: for "1.110 L/s" the find gives 5, and substr(0, 5)
    // yields "1.110".
    const std::string t = report::texto(calc, id);
    const auto espacio = t.find(' ');
    // A text with no space comes back unchanged, so an empty text stays empty.
    return espacio == std::string::npos ? t : t.substr(0, espacio);
}

bool algoCalculado(const Calculadora& calc)
{
    // True once any one of the design flow, the drain storage or the gutter flow counts as
    // computed; downpipe or inlet results alone do not open the sections.
    return report::calculado(calc, "al-m-Q") || report::calculado(calc, "dr-r-Valm")
        || report::calculado(calc, "can-r-Q");
}

// The preview block carries only the headline figures; flows and intensity go through cifra, while
// storage and cube count go through texto as shown.
void previa(report::SectionBuilder& b, const Calculadora& calc)
{
    b.h1("AGUAS LLUVIAS DOMICILIARIA — MÉTODO RACIONAL / IDF DOH-MOP");
    b.kv({
        {"Ciudad:", report::texto(calc, "al-m-ciudad")},
        {"Período retorno:", report::texto(calc, "al-m-T")},
        {"I diseño (mm/h):", cifra(calc, "al-m-Ides")},
        {"Área aportante (m²):", report::valor(calc, "al-area")},
        {"Q diseño (L/s):", cifra(calc, "al-m-Q")},
        {"Q canaleta (L/s):", cifra(calc, "can-r-Q")},
        {"Vol. almacenamiento (m³):", report::texto(calc, "dr-r-Valm")},
        {"N° cubos:", report::texto(calc, "dr-m-ncubos")},
    });
}

// The Word report lists every rainwater result, the figures without their units.
void word(report::SectionBuilder& b, const Calculadora& calc)
{
    b.h1("AGUAS LLUVIAS DOMICILIARIA — MÉTODO RACIONAL / IDF DOH-MOP");
    b.kv({{"Método:", "Racional Q = C·I·A/360 · Curvas IDF DOH-MOP · Manual de Aguas Lluvias MINVU"}});
    // The method line prints even with nothing computed; in that case only the grey no-data line
    // follows it.
    if (!algoCalculado(calc)) {
        b.line(report::SIN_DATOS_CALCULADOS, Tone::Grey);
        return;
    }
    b.kv({
        {"Ciudad / Localidad:", report::texto(calc, "al-m-ciudad")},
        {"Período de retorno:", report::texto(calc, "al-m-T")},
        {"Duración Tc (min):", cifra(calc, "al-m-tc")},
        {"I diseño (mm/h):", cifra(calc, "al-m-Ides")},
        {"Área aportante (m²):", report::valor(calc, "al-area")},
        {"Coef. escorrentía C:", report::texto(calc, "al-r-C")},
    });
    b.h2("Resultados");
    b.kv({
        {"Q diseño (L/s):", cifra(calc, "al-m-Q")},
        {"Q canaleta Manning (L/s):", cifra(calc, "can-r-Q")},
        {"Velocidad en canaleta (m/s):", cifra(calc, "can-r-V")},
        {"DN bajada AL adoptado:", report::texto(calc, "baj-m-dn")},
        {"Q capacidad bajada (L/s):", cifra(calc, "baj-m-qcap")},
        {"Vol. afluente (m³):", cifra(calc, "dr-r-Vafl")},
        {"Vol. infiltrado (m³):", cifra(calc, "dr-r-Vinf")},
        {"Vol. almacenamiento requerido (m³):", cifra(calc, "dr-r-Valm")},
        {"N° cubos requeridos:", report::texto(calc, "dr-m-ncubos")},
        {"Q sumidero (L/s):", cifra(calc, "sum-r-Q")},
    });
}

}  // namespace

std::vector<report::Section> alluviasReporte(const Calculadora& calc, report::Target target)
{
    report::SectionBuilder b("alluvias");
    if (target == Target::Preview) {
        // The preview leaves the module out until it has something to show.
        if (!algoCalculado(calc))
            return {};
        previa(b, calc);
        // The preview and Word sections each end with a page break; the remaining layout adds
        // none.
        b.pageBreakAfter();
        return {b.build()};
    }
    if (target == Target::Word) {
        word(b, calc);
        b.pageBreakAfter();
        return {b.build()};
    }
    // Every target other than Preview and Word takes this layout.
    b.heading(TITULO, SUBTITULO);
    if (!algoCalculado(calc)) {
        b.line(report::SIN_DATOS_CALCULADOS, Tone::Grey);
        return {b.build()};
    }
    b.kv({
        {"Ciudad / Localidad:", report::texto(calc, "al-m-ciudad")},
        {"Período de retorno:", report::texto(calc, "al-m-T")},
        {"Duración / Tc:", report::texto(calc, "al-m-tc")},
        {"I diseño (mm/h):", cifra(calc, "al-m-Ides")},
        {"Área aportante (m²):", report::valor(calc, "al-area")},
        {"Coef. escorrentía C:", report::texto(calc, "al-r-C")},
    });
    // Design flow and storage tiles are green; the gutter tile keeps the default tone.
    b.tiles(
        {Tile{"Q diseño", cifra(calc, "al-m-Q"), "L/s", Tone::Green}, Tile{"Q canaleta", cifra(calc, "can-r-Q"), "L/s"},
            Tile{"Vol. Almac.", report::texto(calc, "dr-r-Valm"), "m³", Tone::Green}});
    b.kv({
        {"N° cubos requeridos:", report::texto(calc, "dr-m-ncubos")},
        {"Arreglo (m):", report::texto(calc, "dr-m-arr")},
    });
    return {b.build()};
}

}  // namespace cx::alluvias

namespace cx::alluvias {

std::string bAlluvias(const Calculadora& calc)
{
    using namespace xls;
    using report::texto;
    // N is the column span passed to every xls helper, matching the four cells of the gutter
    // parameter rows.
    const int N = 4;
    std::string r = xSec("Aguas Lluvias Domiciliaria — Método Racional / Manning / IDF DOH-MOP", N) + xSp(N);
    r += xSubSec("Caudal de Diseño — Método Racional", N) + xSp(N);
    r += xKVt("Ciudad / Localidad:", texto(calc, "al-m-ciudad"), N);
    r += xKV("Período de retorno (años):", texto(calc, "al-m-T"), N);
    r += xKV("Duración / Tc (min):", texto(calc, "al-m-tc"), N);
    r += xKV("I diseño (mm/h):", texto(calc, "al-m-Ides"), N);
    r += xKV("Área aportante (m²):", report::valor(calc, "al-area"), N);
    r += xKV("Coef. escorrentía C:", texto(calc, "al-r-C"), N);
    r += xSp(N);
    // The verdict passed here is fixed at Cumple, so these result rows carry no pass/fail test of
    // their own.
    r += xRes("CAUDAL DISEÑO Q (L/s):", texto(calc, "al-m-Q"), Veredicto::Cumple, N);
    r += xRes("CAUDAL DISEÑO Q (m³/s):", texto(calc, "al-m-Qm3"), Veredicto::Cumple, N);
    r += xSp(N);
    r += xSubSec("Canaleta — Manning", N) + xSp(N);
    // The gutter table sets two parameter/value pairs side by side per row.
    r += fila({xH("Parámetro"), xH("Valor"), xH("Parámetro"), xH("Valor")});
    r += fila({xTx("Área mojada (m²)"), xCl(texto(calc, "can-r-A")), xTx("Radio hidráulico Rh (m)"),
        xCl(texto(calc, "can-r-Rh"))});
    r += fila(
        {xTx("Velocidad V (m/s)"), xCl(texto(calc, "can-r-V")), xTx("Q canaleta (L/s)"), xCl(texto(calc, "can-r-Q"))});
    r += xSp(N);
    r += xSubSec("Bajada Aguas Lluvias", N) + xSp(N);
    r += xKVt("DN seleccionado:", texto(calc, "baj-m-dn"), N);
    r += xKV("Q diseño por bajada (L/s):", texto(calc, "baj-m-q"), N);
    r += xKV("Q capacidad (L/s):", texto(calc, "baj-m-qcap"), N);
    r += xKV("N° bajadas mínimas:", texto(calc, "baj-m-n"), N);
    r += xSp(N);
    r += xSubSec("Sistema Dren / Cubos — Volumen Almacenamiento", N) + xSp(N);
    r += xKV("Volumen afluente (m³):", texto(calc, "dr-r-Vafl"), N);
    r += xKV("Volumen infiltrado (m³):", texto(calc, "dr-r-Vinf"), N);
    r += xRes("VOLUMEN ALMACENAMIENTO REQUERIDO (m³):", texto(calc, "dr-r-Valm"), Veredicto::Cumple, N);
    r += xKV("N° cubos requeridos:", texto(calc, "dr-m-ncubos"), N);
    r += xKVt("Arreglo cubos (m):", texto(calc, "dr-m-arr"), N);
    r += xSp(N);
    r += xSubSec("Sumidero / Colector", N) + xSp(N);
    r += xKV("Q captado sumidero (L/s):", texto(calc, "sum-r-Q"), N);
    r += xKV("Q colector a flujo lleno (L/s):", texto(calc, "sum-r-Qcol"), N);
    return r + xSp(N);
}

}  // namespace cx::alluvias
