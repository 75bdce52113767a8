/*
 * Writes the tank's report section and spreadsheet block. Outside the preview, both recompute the
 * sizing from the users, dotation and factor fields with dimensionar instead of reading the stored
 * results. The preview shows the stored result texts instead. The recommended volume, rounded as
 * shown and turned into whole litres, selects up to five catalog tanks that hold it, smallest
 * first. Catalog notes for two makers close the full report.
 */
#include "estanque_reporte.h"

#include <algorithm>
#include <cmath>

#include "calculator/exports/xls_markup.h"
#include "calculator/modules/water_supply/estanque.h"
#include "calculator/reports/lectura.h"
#include "common/format.h"
#include "common/number.h"
#include "common/typed_input.h"

namespace cx::estanque {

namespace {

using report::Target;
using report::Tile;

// This is the cap on how many tanks compatibles returns.
inline constexpr std::size_t MAX_ESTANQUES = 5;

// The makers of the catalog note and their model ranges.
struct NotaCatalogo {
    const char* fabricante;
    const char* rango;
};
const NotaCatalogo NOTAS[] = {
    {"Bioplastic", "EVS-500 a EGV-40000 — Vertical/Horizontal"},
    {"Infraplast", "AQUATANK® 500 a 35000 L — Superficie / Enterrar"},
};

// The maker's page as the tank catalog lists it, empty when it lists none.
std::string paginaFabricante(const std::string& fabricante)
{
    for (const Estanque& e : ESTANQUES_CATALOGO())
        if (fabricante == e.marca && *e.web)
            return e.web;
    return "";
}

// The catalog tanks that hold `litros`, smallest first (catalog order between equal volumes).
std::vector<const Estanque*> compatibles(double litros)
{
    std::vector<const Estanque*> out;
    for (const Estanque& e : ESTANQUES_CATALOGO())
        if (e.volL >= litros)
            out.push_back(&e);
    std::stable_sort(out.begin(), out.end(), [](const Estanque* a, const Estanque* b) { return a->volL < b->volL; });
    if (out.size() > MAX_ESTANQUES)
        out.resize(MAX_ESTANQUES);
    return out;
}

// The Uso column is added only when conUso is set, and Word passes false. Model and SKU share one
// cell, written as "model (SKU)".
void tablaCatalogo(report::SectionBuilder& b, const std::vector<const Estanque*>& tanques, bool conUso)
{
    std::vector<std::string> columnas = {
        "Fabricante", "Modelo / SKU", "Tipo", "Vol. (L)", "Vol. (m³)", "Alto (mm)", "Ø/Ancho (mm)", "Material"};
    if (conUso)
        columnas.push_back("Uso");
    std::vector<std::vector<std::string>> filas;
    for (const Estanque* e : tanques) {
        std::vector<std::string> f = {e->marca, std::string(e->modelo) + " (" + e->sku + ")", e->tipo,
            plainNumber(e->volL), fixed(e->volL / 1000.0, 1), plainNumber(e->alto), plainNumber(e->diam), e->material};
        if (conUso)
            f.push_back(e->uso);
        filas.push_back(std::move(f));
    }
    b.table(std::move(columnas), std::move(filas));
}

// Shows the result texts as stored in the fields, uncomputed markers included, so the preview
// matches the form.
void previa(report::SectionBuilder& b, const Calculadora& calc)
{
    b.kv({
        {"CMD (L/día):", report::texto(calc, "est-cmd")},
        {"Volumen mínimo (m³):", report::texto(calc, "est-vol")},
        {"Volumen recomendado +20% (m³):", report::texto(calc, "est-vol-rec")},
    });
}

}  // namespace

std::vector<report::Section> estanqueReporte(const Calculadora& calc, report::Target target)
{
    report::SectionBuilder b("estanque");
    const bool word = target == Target::Word;
    const std::string subtitulo = "NCh 2794 Of. 1999 · Volumen mínimo = CMD × Factor instalación";
    // Word gets a level-one heading with the standard on a key-value line; other targets show it
    // as the subtitle.
    if (word) {
        b.h1("ESTANQUE AGUA POTABLE");
        b.kv({{"Norma:", subtitulo}});
    } else {
        b.heading("Estanque Agua Potable", subtitulo);
    }
    if (target == Target::Preview) {
        previa(b, calc);
        b.pageBreakAfter();
        return {b.build()};
    }

    std::vector<report::KeyValue> entradas = {
        {"N° usuarios:", report::valor(calc, "est-usuarios")},
        {"Dotación (L/hab/día):", report::valor(calc, "est-dot")},
        {"Factor instalación:", report::eleccion(calc, "est-tipo")},
    };
    // Word already lists the standard under its heading, so this line is added only for the other
    // targets.
    if (!word)
        entradas.push_back({"Normativa:", "NCh 2794 Of. 1999"});
    b.kv(std::move(entradas));

    const FieldStore& fs = calc.fields();
    const double usuarios = parseTypedInput(fs.text("est-usuarios")).value_or(0.0);
    const double dotacion = parseTypedInput(fs.text("est-dot")).value_or(0.0);
    // Unlike calcEstanque, missing or zero users or dotation get no defaults here; the section
    // stops with the no-data line.
    if (!(usuarios > 0) || !(dotacion > 0)) {
        b.line(report::SIN_DATOS_CALCULADOS, Tone::Grey);
        b.pageBreakAfter(word);
        return {b.build()};
    }
    // The module's own sizing, with its factor of 1.0 when the choice holds no number.
    const auto f = parseFirstNumber(fs.text("est-tipo"));
    // Uses the same factor rule as the module: the first positive number in "est-tipo", otherwise
    // 1.0.
    const Dimensiones d = dimensionar(usuarios, dotacion, f && *f > 0 ? *f : 1.0);
    const std::string cmd = fixed(d.cmd, 0), vmin = fixed(d.vmin, 2), vrec = fixed(d.vrec, 2);
    b.line("CMD: " + cmd + " L/día | Vol. mínimo: " + vmin + " m³ | Vol. recomendado (+20%): " + vrec + " m³");
    b.tiles({Tile{"CMD", cmd, "L/día"}, Tile{"Vol. mínimo", vmin, "m³"},
        Tile{"Vol. recomendado", vrec, "m³", Tone::Green}});

    // The recommended volume as shown, in whole litres.
    const double litros = std::round(parseFirstNumber(vrec).value_or(0.0) * 1000.0);
    const std::vector<const Estanque*> tanques = compatibles(litros);
    // The subsection appears only when at least one tank holds the volume.
    if (!tanques.empty()) {
        const std::string titulo = "📦 Estanques AP Compatibles (vol. ≥ " + fixed(litros, 0) + " L)";
        if (word)
            b.h2(titulo);
        else
            b.heading(titulo);
        tablaCatalogo(b, tanques, !word);
    }
    // The maker notes are written even when no tank qualifies, each with the page that
    // paginaFabricante finds in the catalog.
    for (const NotaCatalogo& n : NOTAS)
        b.catalogNote(
            n.fabricante, report::direccionCatalogo(calc, n.fabricante, paginaFabricante(n.fabricante)), n.rango);
    b.pageBreakAfter(word);
    return {b.build()};
}

}  // namespace cx::estanque

namespace cx::estanque {

// N = 2 is the span of the input and total rows, and M = 9 is the width of the tank table,
// matching its nine headers. Here model and SKU get separate columns.
std::string bEstanque(const Calculadora& calc)
{
    using namespace xls;
    const int N = 2;
    std::string r = xSec("Estanque Agua Potable  |  NCh 2794 Of.1999", N) + xSp(N);
    r += xKV("N usuarios:", report::valor(calc, "est-usuarios"), N);
    r += xKV("Dotacion (L/hab/dia):", report::valor(calc, "est-dot"), N);
    r += xKVt("Factor instalacion:", report::eleccion(calc, "est-tipo"), N);
    const FieldStore& fs = calc.fields();
    const double usuarios = parseTypedInput(fs.text("est-usuarios")).value_or(0.0);
    const double dotacion = parseTypedInput(fs.text("est-dot")).value_or(0.0);
    if (!(usuarios > 0) || !(dotacion > 0))
        return r + xNota(report::SIN_DATOS_CALCULADOS, N) + xSp(N);
    const auto f = parseFirstNumber(fs.text("est-tipo"));
    const Dimensiones d = dimensionar(usuarios, dotacion, f && *f > 0 ? *f : 1.0);
    const std::string vrec = fixed(d.vrec, 2);
    r += xTot("CMD (L/dia):", fixed(d.cmd, 0), N);
    r += xTot("VOLUMEN MINIMO (m3):", fixed(d.vmin, 2), N);
    // The recommended volume always gets the Cumple verdict; no comparison is made.
    r += xRes("VOLUMEN RECOMENDADO +20% (m3):", vrec, Veredicto::Cumple, N);
    const double litros = std::round(parseFirstNumber(vrec).value_or(0.0) * 1000.0);
    const std::vector<const Estanque*> tanques = compatibles(litros);
    if (!tanques.empty()) {
        const int M = 9;
        r += xSp(M) + xSubSec("Estanques AP Compatibles (vol. >= " + fixed(litros, 0) + " L)", M);
        r += fila({xH("Fabricante"), xH("Modelo"), xH("SKU"), xH("Tipo"), xH("Vol. (L)"), xH("Vol. (m3)"),
            xH("Alto (mm)"), xH("Diam./Ancho (mm)"), xH("Material")});
        int n = 0;
        for (const Estanque* e : tanques) {
            r += fila({xTx(e->marca, n), xTx(e->modelo, n), xTx(e->sku, n), xTx(e->tipo, n), xNm(e->volL, n),
                xCl(fixed(e->volL / 1000.0, 1)), xNm(e->alto, n), xNm(e->diam, n), xTx(e->material, n)});
            ++n;
        }
    }
    return r + xSp(N);
}

}  // namespace cx::estanque
