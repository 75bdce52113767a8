/*
 * Writes the wetland's section for print, preview and Word from what the panel shows. Inputs and
 * results are read as displayed, tile colours reuse the levels calcHumedal set, and the
 * verification table and verdict are rebuilt through ultimaVerificacion. Until "hum-r-area" is
 * computed, the preview gets no section and the other targets get only the inputs and a no-data
 * line.
 */
#include "humedal_reporte.h"

#include "calculator/reports/lectura.h"
#include "humedal.h"

namespace cx::humedal {

std::vector<report::Section> humedalReporte(const Calculadora& calc, report::Target target)
{
    using report::eleccion;
    using report::Target;
    using report::texto;
    using report::Tile;
    using report::valor;
    const bool calculado = report::calculado(calc, "hum-r-area");
    // The preview shows the wetland only once it has been sized.
    if (target == Target::Preview && !calculado)
        return {};
    report::SectionBuilder b("humedal");
    const std::string norma = "D.S. N°236 MINSAL · D.S. 90/2000 · NCh 1333 Of.1978 · Métodos Reed / Kadlec";
    // Print gets a heading with the standards as subtitle; preview and Word get a plain title, and
    // Word lists the standards as a key-value row.
    if (target == Target::Print)
        b.heading("Humedal Depurador de Aguas Residuales", norma);
    else
        b.h1("HUMEDAL CONSTRUIDO DE FLUJO SUBSUPERFICIAL");
    if (target == Target::Word)
        b.kv({{"Norma:", norma}});
    std::vector<report::KeyValue> entradas = {
        {"N° habitantes (PE):", valor(calc, "hum-hab")},
        {"Dotación (L/hab/día):", valor(calc, "hum-dot")},
        {"DBO₅ afluente / efluente requerido (mg/L):", valor(calc, "hum-dbo-afl") + " / " + valor(calc, "hum-dbo-efl")},
        {"Temperatura media agua (°C):", valor(calc, "hum-temp")},
        {"Tipo de medio:", eleccion(calc, "hum-medio")},
        {"Vegetación macrófita:", eleccion(calc, "hum-planta")},
    };
    // The preview keeps only the first two inputs, habitants and dotation.
    if (target == Target::Preview)
        entradas.resize(2);
    b.kv(std::move(entradas));
    if (!calculado) {
        b.line(report::SIN_DATOS_CALCULADOS, Tone::Grey);
        // Page break after the no-data section in preview and Word, not in print.
        b.pageBreakAfter(target != Target::Print);
        return {b.build()};
    }
    // Only a red field gives a red tile; a field with no level yet shows green.
    const auto nivel = [&](const char* id) {
        const Level l = calc.fields().level(id);
        return l == Level::Red ? Tone::Red : Tone::Green;
    };
    b.tiles({
        Tile{"Área superficial", texto(calc, "hum-r-area"), "m²"},
        Tile{"Largo × Ancho", texto(calc, "hum-r-largo") + " × " + texto(calc, "hum-r-ancho"), "m"},
        Tile{"TRH", texto(calc, "hum-r-trh"), "días", nivel("hum-r-trh")},
        Tile{"Área por PE", texto(calc, "hum-r-area-pe"), "m²/hab", nivel("hum-r-area-pe")},
    });
    const auto filas = ultimaVerificacion(calc);
    // No rows, which happens when problema rejects the current fields, counts as not complying.
    bool cumple = !filas.empty();
    for (const FilaVerificacion& f : filas)
        cumple = cumple && f.cumple;
    // The preview ends with the mean flow and the one-line verdict.
    if (target == Target::Preview) {
        b.kv(
            {{"Q medio (m³/día):", texto(calc, "hum-r-qmed")}, {"Verificación:", cumple ? "✅ CUMPLE" : "❌ NO CUMPLE"}});
        b.pageBreakAfter();
        return {b.build()};
    }
    b.kv({
        {"Q medio / Q máximo (m³/día):", texto(calc, "hum-r-qmed") + " / " + texto(calc, "hum-r-qmax")},
        {"k_T (d⁻¹) — a T° diseño:", texto(calc, "hum-r-kt")},
        {"Eficiencia remoción DBO₅:", texto(calc, "hum-r-efic")},
        {"Profundidad del lecho (m):", texto(calc, "hum-r-prof")},
        {"Volumen total (m³):", texto(calc, "hum-r-vol")},
        {"Vol. grava estimado (m³):", texto(calc, "hum-r-volgrava")},
        {"Carga orgánica (g DBO₅/m²·d):", texto(calc, "hum-r-co")},
        {"Carga hidráulica (m³/m²·d):", texto(calc, "hum-r-ch")},
        {"Área sección / Velocidad flujo:",
            texto(calc, "hum-r-asec") + " m² / " + texto(calc, "hum-r-vflujo") + " m/d"},
    });
    std::vector<std::vector<std::string>> tabla;
    for (const FilaVerificacion& f : filas)
        tabla.push_back(
            {f.parametro, f.afluente, f.efluente, f.requerido, f.norma, f.cumple ? "✅ CUMPLE" : "❌ NO CUMPLE"});
    b.table({"Parámetro", "Afluente", "Efluente est.", "Requerido", "Norma", "Estado"}, std::move(tabla), {2, 5});
    b.badge(cumple, VEREDICTO_CUMPLE, VEREDICTO_NO_CUMPLE);
    // In the full section only Word gets the page break.
    b.pageBreakAfter(target == Target::Word);
    return {b.build()};
}

}  // namespace cx::humedal
