/*
 * Builds the solar thermal system's report section for each report target and, separately, its
 * rows for the spreadsheet export. Both read the same input and result fields from the
 * Calculadora. Both treat the panel count result "sol-r-npaneles" as the sign that sizing has run,
 * and take the Ley 20.365 verdict from whether the "sol-r-cumple" field's level is Green. Without
 * a calculation each shows only the inputs and a no-data note. With one they add the sizing
 * figures, the verification rows from ultimaVerificacion and a pass or fail verdict.
 */
#include "solar_reporte.h"

#include "calculator/exports/xls_markup.h"
#include "calculator/reports/lectura.h"
#include "solar.h"

namespace cx::solar {

// Preview gets a compact card that stops after the result tiles. Word and the remaining targets
// get the full section, differing only in how the standards line is shown and where page breaks
// fall.
std::vector<report::Section> solarReporte(const Calculadora& calc, report::Target target)
{
    using report::eleccion;
    using report::Target;
    using report::texto;
    using report::Tile;
    using report::valor;
    // Sizing counts as done once the panel count result holds a calculated value, and every later
    // branch keys off this one flag.
    const bool calculado = report::calculado(calc, "sol-r-npaneles");
    // The preview shows the system only once it has been sized.
    if (target == Target::Preview && !calculado)
        return {};
    report::SectionBuilder b("solar");
    const std::string norma = "NCh 3096 Of.2007 · Ley 20.365 · OGUC Art. 4.1.10 bis";
    // Word lists the standards as a key-value row under the title and Preview drops them. Any
    // other target passes them as the heading's second argument.
    if (target == Target::Word) {
        b.h1("SISTEMA SOLAR TÉRMICO (SST) — TERMO SOLAR");
        b.kv({{"Norma:", norma}});
    } else if (target == Target::Preview) {
        b.h1("SISTEMA SOLAR TÉRMICO (SST) — TERMO SOLAR");
    } else {
        b.heading("Sistema Solar Térmico (SST) — Termo Solar", norma);
    }
    std::vector<report::KeyValue> entradas = {
        {"Zona climática:", eleccion(calc, "sol-zona")},
        {"Tipo de colector:", eleccion(calc, "sol-col-tipo")},
        {"N° de viviendas / unidades:", valor(calc, "sol-n-viv")},
        {"N° personas por unidad:", valor(calc, "sol-n-per")},
        {"Dotación ACS (L/persona/día):", valor(calc, "sol-dot")},
        {"T° agua red / T° uso (°C):", valor(calc, "sol-t-red") + " / " + valor(calc, "sol-t-uso")},
    };
    // Preview keeps only the first two inputs, climate zone and collector type; every other target
    // also lists the minimum solar contribution.
    if (target == Target::Preview)
        entradas.resize(2);
    else
        entradas.push_back({"Contribución solar mínima (%):", valor(calc, "sol-f-solar")});
    b.kv(std::move(entradas));
    // Only non-Preview targets reach this point uncalculated, since an uncalculated Preview
    // already returned empty. Print gets no page break after the note; the other targets do.
    if (!calculado) {
        b.line(report::SIN_DATOS_CALCULADOS, Tone::Grey);
        b.pageBreakAfter(target != Target::Print);
        return {b.build()};
    }
    // The verdict is the traffic-light level of the compliance field, not its text. Only Green
    // counts as compliant, and it colours the solar-contribution tile green or red.
    const bool cumple = calc.fields().level("sol-r-cumple") == Level::Green;
    b.tiles({
        Tile{"N° paneles", texto(calc, "sol-r-npaneles"), "unid."},
        Tile{"Área colectora", texto(calc, "sol-r-area"), "m²"},
        Tile{"Acumulador", texto(calc, "sol-r-vol"), "L"},
        Tile{"Contribución solar", texto(calc, "sol-r-frac"), "f-chart", cumple ? Tone::Green : Tone::Red},
    });
    // Preview ends after the tiles with the compliance text and a page break.
    if (target == Target::Preview) {
        b.kv({{"Cumplimiento Ley 20.365:", texto(calc, "sol-r-cumple")}});
        b.pageBreakAfter();
        return {b.build()};
    }
    b.kv({
        {"Demanda ACS diaria (L/día):", texto(calc, "sol-r-demanda")},
        {"Energía térmica diaria (kWh/día):", texto(calc, "sol-r-energia")},
        {"Ahorro energético anual (kWh/año):", texto(calc, "sol-r-ahorro")},
        {"CO₂ evitado (kg CO₂/año):", texto(calc, "sol-r-co2")},
    });
    // One row per verification entry, with the status cell reduced to OK or FALLA from the entry's
    // ok flag.
    std::vector<std::vector<std::string>> filas;
    for (const FilaVerificacion& f : ultimaVerificacion(calc))
        filas.push_back({f.parametro, f.valor, f.requisito, f.norma, f.ok ? "✅ OK" : "❌ FALLA"});
    b.table({"Parámetro", "Valor", "Requisito", "Norma", "Estado"}, std::move(filas), {1, 4});
    b.badge(cumple, "✅ CUMPLE Ley 20.365", "❌ NO CUMPLE Ley 20.365");
    // Only Word gets a page break after the full section.
    b.pageBreakAfter(target == Target::Word);
    return {b.build()};
}

}  // namespace cx::solar

namespace cx::solar {

// Concatenates spreadsheet markup rows into one string. Unlike the report, it puts the two
// temperatures on separate rows and lists every input on every path.
std::string bSolar(const Calculadora& calc)
{
    using namespace xls;
    using report::texto;
    using report::valor;
    // Width passed to every row helper; it matches the five cells of the verification header.
    const int N = 5;
    std::string r = xSec("Sistema Solar Termico (SST) — Termo Solar  |  NCh 3096 Of.2007 - Ley 20.365", N) + xSp(N);
    r += xKVt("Zona climatica:", report::eleccion(calc, "sol-zona"), N);
    r += xKVt("Tipo de colector:", report::eleccion(calc, "sol-col-tipo"), N);
    r += xKV("N viviendas / unidades:", valor(calc, "sol-n-viv"), N);
    r += xKV("N personas por unidad:", valor(calc, "sol-n-per"), N);
    r += xKV("Dotacion ACS (L/persona/dia):", valor(calc, "sol-dot"), N);
    r += xKV("T agua red (C):", valor(calc, "sol-t-red"), N);
    r += xKV("T uso (C):", valor(calc, "sol-t-uso"), N);
    r += xKV("Contribucion solar minima (%):", valor(calc, "sol-f-solar"), N);
    // Same calculated test as the report; without it the export ends with the inputs and a no-data
    // note.
    if (!report::calculado(calc, "sol-r-npaneles"))
        return r + xNota(report::SIN_DATOS_CALCULADOS, N) + xSp(N);
    const bool cumple = calc.fields().level("sol-r-cumple") == Level::Green;
    r += xSp(N);
    r += xTot("N PANELES:", texto(calc, "sol-r-npaneles"), N);
    r += xTot("AREA COLECTORA (m2):", texto(calc, "sol-r-area"), N);
    r += xTot("ACUMULADOR (L):", texto(calc, "sol-r-vol"), N);
    r += xRes("CONTRIBUCION SOLAR (f-chart):", texto(calc, "sol-r-frac"),
        cumple ? Veredicto::Cumple : Veredicto::NoCumple, N);
    r += xKV("Demanda ACS diaria (L/dia):", texto(calc, "sol-r-demanda"), N);
    r += xKV("Energia termica diaria (kWh/dia):", texto(calc, "sol-r-energia"), N);
    r += xKV("Ahorro energetico anual (kWh/ano):", texto(calc, "sol-r-ahorro"), N);
    r += xKV("CO2 evitado (kg CO2/ano):", texto(calc, "sol-r-co2"), N);
    const std::vector<FilaVerificacion> filas = ultimaVerificacion(calc);
    // The header is written only when there are verification rows, so an empty check leaves just
    // the verdict band after the figures.
    if (!filas.empty()) {
        r += xSp(N) + fila({xH("Parametro"), xH("Valor"), xH("Requisito"), xH("Norma"), xH("Estado")});
        // Zero-based row index handed to each text cell of the row.
        int n = 0;
        for (const FilaVerificacion& f : filas) {
            r += fila({xTx(f.parametro, n), xTx(f.valor, n), xTx(f.requisito, n), xTx(f.norma, n),
                f.ok ? xOK("OK") : xER("FALLA")});
            ++n;
        }
    }
    // Verdict band in the ok or error colours of XS, decided by the same cumple test as the solar
    // contribution row.
    r += fila({xBanda(cumple ? "CUMPLE Ley 20.365" : "NO CUMPLE Ley 20.365", N, cumple ? XS.okBg : XS.errBg,
        cumple ? XS.okFg : XS.errFg, true, 11)});
    return r + xSp(N);
}

}  // namespace cx::solar
