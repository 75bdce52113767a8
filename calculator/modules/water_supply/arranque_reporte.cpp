/*
 * Turns the service connection panel's results into report sections and spreadsheet markup by
 * reading back the fields and result texts the panel already wrote; nothing is recomputed here.
 * arranqueReporte builds one section whose layout depends on the target: a compact summary with
 * tiles for the preview, or key-value rows for Word and the other target. bArranque writes a
 * four-column sheet block. Both take pass or fail and the colour from the badge text through
 * dictamenDe, so the badge wording decides the tones.
 */
#include "arranque_reporte.h"

#include "calculator/exports/xls_markup.h"
#include "calculator/modules/water_supply/arranque.h"
#include "calculator/reports/lectura.h"
#include "common/format.h"

namespace cx::arranque {

namespace {

using report::KeyValue;
using report::Target;
using report::texto;
using report::valor;

// The verdict the module wrote: a pass, a pass within its 0.5 mca margin ("AL LÍMITE", amber as
// on screen) or a fail.
struct Dictamen {
    bool cumple = false;
    Tone tono = Tone::Red;
};
// The order of the checks matters. "NO CUMPLE" is tested first because it also contains "CUMPLE".
// "AL LÍMITE" is tested before a plain pass, so "CUMPLE — AL LÍMITE" gives a pass in amber. A
// plain pass also needs no "NO" anywhere in the text. Any other text, an empty badge included,
// counts as a fail in red.
Dictamen dictamenDe(const std::string& badge)
{
    if (badge.find("NO CUMPLE") != std::string::npos)
        return {false, Tone::Red};
    if (badge.find("AL LÍMITE") != std::string::npos)
        return {true, Tone::Amber};
    if (badge.find("CUMPLE") != std::string::npos && badge.find("NO") == std::string::npos)
        return {true, Tone::Green};
    return {false, Tone::Red};
}

// For a family in the module's table this returns its full text, C in parentheses included.
// Otherwise it falls back to what report::eleccion gives for the choice.
std::string materialElegido(const Calculadora& calc)
{
    const std::string familia = calc.fields().text("arr-material");
    if (const MaterialArranque* m = materialArranque(familia))
        return m->texto;
    return report::eleccion(calc, "arr-material");
}

// Gives NOT_COMPUTED when the chosen family is not in the module's material table.
std::string coeficienteC(const Calculadora& calc)
{
    const MaterialArranque* m = materialArranque(calc.fields().text("arr-material"));
    return m ? plainNumber(m->C) : std::string(NOT_COMPUTED);
}

// The factor in force: a personalised one is the number typed beside the choice.
std::string factorMayoracion(const Calculadora& calc)
{
    // When the choice is "custom", its own value is not the factor in force.
    if (calc.fields().text("arr-mayor") == "custom")
        return valor(calc, "arr-mayor-custom");
    return valor(calc, "arr-mayor");
}

std::string lineaTotal(const Calculadora& calc)
{
    return "TOTAL: " + texto(calc, "arr-r-total") + " mca — " + texto(calc, "arr-badge");
}

}  // namespace

std::vector<report::Section> arranqueReporte(const Calculadora& calc, report::Target target)
{
    report::SectionBuilder b("arranque");
    // Only this check decides whether a total line or verdict is shown. When the total is not
    // computed, the grey no-data line is written whatever the badge says.
    const bool calculadoTotal = report::calculado(calc, "arr-r-total");
    const Dictamen dictamen = dictamenDe(calc.fields().text("arr-badge"));

    // The preview leaves out the material text, the factor and the gradient; only C and the main
    // results appear, with the total line coloured by the badge tone.
    if (target == Target::Preview) {
        b.h1("ARRANQUE DE AGUA POTABLE — PÉRDIDA DE CARGA");
        b.kv({
            {"Norma:", "RIDAA Art. 52° · ORD N°2898/07 SISS · NCh 2485"},
            {"C Hazen-Williams:", coeficienteC(calc)},
            {"Diam. interior (mm):", valor(calc, "arr-dn")},
            {"Long. real (m):", valor(calc, "arr-lreal")},
            {"QMP diseño (L/min):", texto(calc, "arr-r-qmp")},
        });
        b.tiles({
            {"Vel.", texto(calc, "arr-r-vel"), "m/s"},
            {"L equiv.", texto(calc, "arr-r-leq"), "m"},
            {"hf arranque", texto(calc, "arr-r-hfarr"), "mca"},
            {"J medidor MAP", texto(calc, "arr-r-Jmap"), "mca"},
        });
        if (calculadoTotal)
            b.line(lineaTotal(calc), dictamen.tono);
        else
            b.line(report::SIN_DATOS_CALCULADOS, Tone::Grey);
        b.pageBreakAfter();
        return {b.build()};
    }

    // Word drops the factor and gradient rows and puts the standard in a row under the h1. The
    // other target puts the standard and the 5 mca limit in the heading's subtitle and ends with a
    // verdict block.
    const bool word = target == Target::Word;
    std::vector<KeyValue> filas;
    if (word) {
        b.h1("ARRANQUE DE AGUA POTABLE — PÉRDIDA DE CARGA");
        filas.push_back({"Norma:", "RIDAA Art.52° · ORD N°2898/07 SISS · NCh 2485"});
    } else {
        b.heading("Arranque de Agua Potable — Pérdida de Carga",
            "RIDAA Art.52° · ORD N°2898/07 SISS · NCh 2485 · Límite: ≤ 5 mca");
    }
    filas.push_back({"Material / C Hazen-Williams:", materialElegido(calc)});
    filas.push_back({"Diámetro interior arranque (mm):", valor(calc, "arr-dn")});
    filas.push_back({"Longitud real arranque (m):", valor(calc, "arr-lreal")});
    if (!word)
        filas.push_back({"Factor mayoración por accesorios:", factorMayoracion(calc)});
    filas.push_back({"QMP diseño (L/min):", texto(calc, "arr-r-qmp")});
    filas.push_back({"Velocidad en arranque (m/s):", texto(calc, "arr-r-vel")});
    filas.push_back({"L equiv. con accesorios (m):", texto(calc, "arr-r-leq")});
    if (!word)
        filas.push_back({"J gradiente (m/m):", texto(calc, "arr-r-J")});
    filas.push_back({"hf arranque (mca):", texto(calc, "arr-r-hfarr")});
    filas.push_back({"J medidor MAP (mca):", texto(calc, "arr-r-Jmap")});
    b.kv(std::move(filas));

    if (!calculadoTotal)
        b.line(report::SIN_DATOS_CALCULADOS, Tone::Grey);
    else if (word)
        b.line(lineaTotal(calc), dictamen.tono);
    else
        b.verdict("Pérdida Total Arranque + Medidor", texto(calc, "arr-r-total") + " mca", texto(calc, "arr-badge"),
            "Límite SISS ORD N°2898/07: ≤ 5 mca", dictamen.cumple, dictamen.tono);
    // In the complete print document the connection closes its page.
    b.pageBreakAfter();
    return {b.build()};
}

}  // namespace cx::arranque

namespace cx::arranque {

std::string bArranque(const Calculadora& calc)
{
    using namespace xls;
    // The section title, key-values and result band all span these 4 columns, matching the
    // four-cell rows of the table.
    const int N = 4;
    std::string r =
        xSec("Arranque de Agua Potable - Perdida de Carga  |  RIDAA Art.52 - ORD 2898/07 SISS - NCh 2485", N) + xSp(N);
    r += xKV("C Hazen-Williams:", coeficienteC(calc), N);
    r += xKV("Diametro interior (mm):", valor(calc, "arr-dn"), N);
    r += xKV("Longitud real (m):", valor(calc, "arr-lreal"), N);
    r += xKV("Factor mayoracion accesorios:", factorMayoracion(calc), N);
    r += xSp(N);
    r += fila({xH("Parametro"), xH("Valor Arranque"), xH("Parametro"), xH("Valor Medidor")});
    r += fila({xLb("QMP diseno (L/min)"), xCl(texto(calc, "arr-r-qmp")), xLb("J medidor MAP (mca)"),
        xCl(texto(calc, "arr-r-Jmap"))});
    r += fila({xLb("Velocidad (m/s)"), xCl(texto(calc, "arr-r-vel")), xLb("Perdida por cota (mca)"),
        xCl(texto(calc, "arr-r-hfcot"))});
    r += fila({xLb("L equivalente (m)"), xCl(texto(calc, "arr-r-leq")), xVacio(), xVacio()});
    r += fila({xLb("J gradiente (m/m)"), xCl(texto(calc, "arr-r-J")), xVacio(), xVacio()});
    r += fila({xLb("hf arranque (mca)"), xCl(texto(calc, "arr-r-hfarr")), xVacio(), xVacio()});
    const bool calculadoTotal = report::calculado(calc, "arr-r-total");
    const Dictamen d = dictamenDe(calc.fields().text("arr-badge"));
    // When the total is not computed, no verdict is given. A near-limit pass counts as Cumple
    // here, because its cumple flag is true; only the band below shows it in amber.
    r += xRes("PERDIDA TOTAL ARRANQUE + MEDIDOR (mca):", texto(calc, "arr-r-total"),
        !calculadoTotal ? xls::Veredicto::Ninguno
            : d.cumple  ? xls::Veredicto::Cumple
                        : xls::Veredicto::NoCumple,
        N);
    if (calculadoTotal) {
        // Amber is tested before the cumple flag, so a pass near the limit gets the warning
        // colours instead of the pass colours.
        const char* fondo = d.tono == Tone::Amber ? XS.warnBg : d.cumple ? XS.okBg : XS.errBg;
        const char* color = d.tono == Tone::Amber ? XS.warnFg : d.cumple ? XS.okFg : XS.errFg;
        r += fila({xBanda(texto(calc, "arr-badge") + " — Limite SISS ORD 2898/07: maximo 5 mca", N, fondo, color)});
    }
    return r + xSp(N);
}

}  // namespace cx::arranque
