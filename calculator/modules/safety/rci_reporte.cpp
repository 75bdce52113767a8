/*
 * Builds the fire network's share of the project reports from the values already shown on the
 * calculator panel, reading each field by its id through texto, valor and eleccion. rciReporte
 * picks a layout by target. The preview returns nothing until a system has been sized, the Word
 * layout gives two groups of tiles, and any other target gets the full detail with its design
 * parameters. bRCI writes the same figures as rows of spreadsheet markup, four columns wide.
 */
#include "rci_reporte.h"

#include "calculator/exports/xls_markup.h"
#include "calculator/reports/lectura.h"

namespace cx::rci {

std::vector<report::Section> rciReporte(const Calculadora& calc, report::Target target)
{
    using report::eleccion;
    using report::Target;
    using report::texto;
    using report::Tile;
    using report::valor;
    // A system counts as calculated when its total-count field is. This decides whether the
    // preview returns early, and, in the full layout, whether tiles or the grey no-data line
    // appear.
    const bool gabinetes = report::calculado(calc, "gab-n-total");
    const bool rociadores = report::calculado(calc, "roc-n-total");
    report::SectionBuilder b("rci");
    if (target == Target::Preview) {
        // The preview shows the network only once one of its systems has been sized.
        if (!gabinetes && !rociadores)
            return {};
        b.heading("Red Contra Incendio", "Gabinetes NCh 935 + Rociadores NFPA 13");
        b.table({"Sistema", "N° elementos", "Q diseño (L/min)", "HMT bomba (mca)", "Potencia", "Ø red (mm)"},
            {
                {"Gabinetes NCh 935", texto(calc, "gab-n-total"), texto(calc, "gab-q-dis"), texto(calc, "gab-hmt"),
                    texto(calc, "gab-pot"), texto(calc, "gab-diam-red")},
                {"Rociadores NFPA 13", texto(calc, "roc-n-total"), texto(calc, "roc-q-dis"), texto(calc, "roc-hmt"),
                    texto(calc, "roc-pot"), texto(calc, "roc-diam-col")},
            },
            {1, 2, 3, 4, 5});
        b.pageBreakAfter();
        return {b.build()};
    }
    // The Word layout shows both groups of tiles without checking gabinetes or rociadores, so a
    // system not yet sized shows whatever text its fields hold.
    if (target == Target::Word) {
        b.h1("RED CONTRA INCENDIO");
        b.kv({{"Norma Gabinetes:", "NCh 935 Of.1997 · Q/gabinete: 250 L/min · 2 simult."},
            {"Norma Rociadores:", "NFPA 13 Ed.2022"}});
        b.h2("Gabinetes — NCh 935");
        b.tiles({
            Tile{"N° gabinetes", texto(calc, "gab-n-total"), "uds."},
            Tile{"Q diseño", texto(calc, "gab-q-dis"), "L/min"},
            Tile{"HMT bomba", texto(calc, "gab-hmt"), "mca"},
            Tile{"Potencia", texto(calc, "gab-pot"), ""},
            Tile{"Ø red", texto(calc, "gab-diam-red"), ""},
        });
        b.h2("Rociadores — NFPA 13");
        b.tiles({
            Tile{"N° rociadores", texto(calc, "roc-n-total"), "uds."},
            Tile{"N° simult.", texto(calc, "roc-n-simult"), ""},
            Tile{"Q diseño", texto(calc, "roc-q-dis"), "L/min"},
            Tile{"HMT bomba", texto(calc, "roc-hmt"), "mca"},
            Tile{"Reserva", texto(calc, "roc-reserva"), "m³"},
        });
        b.pageBreakAfter();
        return {b.build()};
    }
    // Any target other than Preview and Word falls through to the full layout below.
    b.heading("Red Contra Incendio — Gabinetes (NCh 935) + Rociadores (NFPA 13)", "NCh 935 Of.1997 · NFPA 13 Ed.2022");
    b.line("🚒 Sistema Gabinetes — NCh 935");
    // Only the minimum pressure comes from a panel field. The 250 L/min, the simultaneous counts
    // and the 3.5 m/s are fixed text with the same values as Q_GABINETE and V_MAX_GABINETES.
    b.kv({
        {"Caudal por gabinete:", "250 L/min (NCh 935)"},
        {"Gabinetes simultáneos:", "2 (estándar) / 3 (industrial)"},
        {"Presión mínima gabinete:", valor(calc, "gab-pmin") + " mca"},
        {"Velocidad máxima red:", "3.5 m/s"},
    });
    // A diameter tile turns red only when its panel field carries the red level, so a flagged pipe
    // keeps its flag in the report.
    const auto tono = [&](const char* id) { return calc.fields().level(id) == Level::Red ? Tone::Red : Tone::Normal; };
    if (gabinetes)
        b.tiles({
            Tile{"N° gabinetes total", texto(calc, "gab-n-total"), "uds."},
            Tile{"Q diseño (2 simult.)", texto(calc, "gab-q-dis"), "L/min"},
            Tile{"HMT bomba", texto(calc, "gab-hmt"), "mca"},
            Tile{"Potencia principal", texto(calc, "gab-pot"), ""},
            Tile{"Potencia jockey", texto(calc, "gab-pot-jock"), ""},
            Tile{"Ø red principal", texto(calc, "gab-diam-red"), "", tono("gab-diam-red")},
            Tile{"Vel. red", texto(calc, "gab-vel-red"), ""},
        });
    else
        b.line(report::SIN_DATOS_CALCULADOS, Tone::Grey);
    b.line("💧 Sistema Rociadores — NFPA 13");
    // The hazard inputs are listed even when rociadores is false, so the report shows the current
    // choices before any sizing.
    b.kv({
        {"Clasificación riesgo:", eleccion(calc, "roc-riesgo")},
        {"Densidad diseño (L/min/m²):", valor(calc, "roc-densidad")},
        {"Área operación (m²):", valor(calc, "roc-area-op")},
        {"Tipo rociador:", eleccion(calc, "roc-tipo")},
    });
    if (rociadores)
        b.tiles({
            Tile{"N° rociadores total", texto(calc, "roc-n-total"), "uds."},
            Tile{"N° simult.", texto(calc, "roc-n-simult"), ""},
            Tile{"Q diseño total", texto(calc, "roc-q-dis"), "L/min"},
            Tile{"Presión rociador", texto(calc, "roc-pres-roc"), ""},
            Tile{"HMT bomba", texto(calc, "roc-hmt"), "mca"},
            Tile{"Potencia bomba", texto(calc, "roc-pot"), ""},
            Tile{"Ø colector", texto(calc, "roc-diam-col"), "", tono("roc-diam-col")},
            Tile{"Reserva agua", texto(calc, "roc-reserva"), "m³"},
        });
    else
        b.line(report::SIN_DATOS_CALCULADOS, Tone::Grey);
    return {b.build()};
}

}  // namespace cx::rci

namespace cx::rci {

std::string bRCI(const Calculadora& calc)
{
    using namespace xls;
    using report::texto;
    // N is the column count shared by the section, spacer and header rows, so each of them spans
    // the four cells of a par row.
    const int N = 4;
    // par puts two label–value pairs side by side in one row: label, value, label, value.
    auto par = [&](const char* l1, const std::string& v1, const char* l2, const std::string& v2) {
        return fila({xLb(l1), xCl(v1), xLb(l2), xCl(v2)});
    };
    auto encabezado = [] { return fila({xH("Parametro"), xH("Valor"), xH("Parametro"), xH("Valor")}); };
    std::string r = xSec("Red Contra Incendio - Gabinetes NCh 935", N) + xSp(N) + encabezado();
    // The simultaneous cabinet count is fixed text here and is not read from a panel field.
    r += par("N gabinetes totales", texto(calc, "gab-n-total"), "Gabinetes simultaneos", "2 (NCh 935)");
    r += par("Caudal diseno (L/min)", texto(calc, "gab-q-dis"), "HMT bomba (mca)", texto(calc, "gab-hmt"));
    r += par("Potencia bomba principal", texto(calc, "gab-pot"), "Potencia bomba jockey", texto(calc, "gab-pot-jock"));
    r += par(
        "Diametro red principal (mm)", texto(calc, "gab-diam-red"), "Velocidad red (m/s)", texto(calc, "gab-vel-red"));
    // The spacer before the second section separates the two systems' blocks, and the second
    // section repeats the column header.
    r += xSp(N) + xSec("Red Contra Incendio - Rociadores NFPA 13", N) + xSp(N) + encabezado();
    r += par(
        "N rociadores totales", texto(calc, "roc-n-total"), "N rociadores simultaneos", texto(calc, "roc-n-simult"));
    r += par(
        "Caudal diseno total (L/min)", texto(calc, "roc-q-dis"), "Presion rociador (bar)", texto(calc, "roc-pres-roc"));
    r += par("HMT bomba (mca)", texto(calc, "roc-hmt"), "Potencia bomba (kW)", texto(calc, "roc-pot"));
    r += par("Diametro colector (mm)", texto(calc, "roc-diam-col"), "Reserva de agua (m3)", texto(calc, "roc-reserva"));
    // The closing spacer row leaves a gap before whatever markup is appended next.
    return r + xSp(N);
}

}  // namespace cx::rci
