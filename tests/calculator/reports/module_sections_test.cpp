// The water-supply modules' sections of the print, preview and Word reports: what each reads from
// the calculator and how each document words or trims it.
#include <gtest/gtest.h>

#include "calculator/core/pais.h"
#include "calculator/modules/hot_water/acs_reporte.h"
#include "calculator/modules/modules.h"
#include "calculator/modules/water_supply/arranque.h"
#include "calculator/modules/water_supply/arranque_reporte.h"
#include "calculator/modules/water_supply/bomba.h"
#include "calculator/modules/water_supply/bomba_reporte.h"
#include "calculator/modules/water_supply/cinetico.h"
#include "calculator/modules/water_supply/cinetico_reporte.h"
#include "calculator/modules/water_supply/estanque_reporte.h"
#include "calculator/modules/water_supply/gastos_reporte.h"
#include "calculator/modules/water_supply/medidor.h"
#include "calculator/modules/water_supply/medidor_reporte.h"
#include "calculator/modules/water_supply/perdidas.h"
#include "calculator/modules/water_supply/perdidas_reporte.h"
#include "calculator_fixture.h"
#include "fake_services.h"

using namespace cx;
using report::Block;
using report::Section;
using report::Target;
using Kind = report::Block::Kind;
using Rows = std::vector<std::vector<std::string>>;

namespace {

struct Secciones : test::CalculatorTest {};

// The one section a module returns for a document.
Section unica(const std::vector<Section>& s)
{
    // EXPECT rather than ASSERT, so the test carries on; on an empty list the default Section
    // comes back and later lookups fail through their own expectations instead of reading past the
    // end.
    EXPECT_EQ(s.size(), 1u);
    return s.empty() ? Section{} : s.front();
}

// Pointers point into s.blocks in section order, so they stay valid only while that Section lives;
// callers keep each Section in a named const for this reason.
std::vector<const Block*> bloques(const Section& s, Kind kind)
{
    std::vector<const Block*> out;
    for (const Block& b : s.blocks)
        if (b.kind == kind)
            out.push_back(&b);
    return out;
}

// The n-th block of a kind; fails the test when there are fewer.
const Block& bloque(const Section& s, Kind kind, std::size_t n = 0)
{
    // The static empty Block lets a missing block still return a usable reference after the test
    // has already been marked failed, so the caller's EXPECTs fail on empty fields rather than
    // crashing.
    static const Block vacio;
    const auto v = bloques(s, kind);
    EXPECT_GT(v.size(), n) << "no block " << n << " of that kind";
    return n < v.size() ? *v[n] : vacio;
}

// The value of a KV label across the section; "(ausente)" when no row carries it.
std::string kv(const Section& s, const std::string& label)
{
    // The first matching label in block order wins, and later duplicates are ignored. "(ausente)"
    // is kept distinct from "—" so a test can tell an omitted row from a row that shows a dash.
    for (const Block* b : bloques(s, Kind::KeyValues))
        for (const auto& p : b->pairs)
            if (p.label == label)
                return p.value;
    return "(ausente)";
}

// Collects only the text of Line blocks, in order; empty-state messages arrive as such lines.
std::vector<std::string> lineas(const Section& s)
{
    std::vector<std::string> out;
    for (const Block* b : bloques(s, Kind::Line))
        out.push_back(b->text);
    return out;
}

// Returns the titles of every block of one kind, used to compare the heading sequence a document
// emits.
std::vector<std::string> titulos(const Section& s, Kind kind)
{
    std::vector<std::string> out;
    for (const Block* b : bloques(s, kind))
        out.push_back(b->title);
    return out;
}

// A stretch record of the file's format: PPR 40 mm, 88.98 L/min by hand, 10 m level.
Json ppr40(Json fit = nullptr)
{
    // Flow comes by hand through qmpManual while qi is 0, and the fixed 32.6 mm inner diameter and
    // 10 m length are what the perdidas and cinetico traces below are computed from.
    Json t{{"de", "N1"}, {"a", "N2"}, {"mat", "PPR 40mm"}, {"dint", 32.6}, {"familia", "ppr"}, {"qi", 0},
        {"qmpManual", 88.98}, {"pIniManual", nullptr}, {"lreal", 10}, {"alt", 0}};
    // The "fit" key is written only when slots are given, so the perdidas stretch carries no
    // fitting slots at all.
    if (!fit.is_null())
        t["fit"] = fit;
    return t;
}

Json slot(const char* label, double K, double cant)
{
    // One fitting slot: its label, its K coefficient and how many of that fitting the stretch has.
    return Json{{"label", label}, {"K", K}, {"cant", cant}};
}

}  // namespace

// ── gastos ──

// 3 × Lavatorio at 8 L/min: QI = 24; QMP = 1.7391 × 24^0.6891 = 1.7391 × 8.93519 = 15.5392 L/min.
TEST_F(Secciones, GastosPrintRecomputesQiAndQmpByNCh2485WhateverTheCountry)
{
    // The country is changed only to show that the print section ignores it: the QMP tile and
    // formula below still use the NCh 2485 coefficients.
    cxSetPais(*calc, "pe");  // Perú counts Hunter units on screen; the report stays on NCh 2485
    calc->STATE.gastos.af = {FixtureRow{"Lo", "Lavatorio", 3, 8}};
    // Clearing the hot list is what produces the single grey empty-state line checked at the end.
    calc->STATE.gastos.ac.clear();
    const Section s = unica(gastos::gastosReporte(*calc, Target::Print));

    EXPECT_EQ(titulos(s, Kind::Heading),
        (std::vector<std::string>{
            "Gastos por Artefacto — Agua Fría (AF)", "Gastos por Artefacto — Agua Caliente (AC)"}));
    const Block& t = bloque(s, Kind::Table);
    EXPECT_EQ(t.columns,
        (std::vector<std::string>{"N°", "Artefacto", "Símb.", "Cant.", "QI unit (L/min)", "QI Total (L/min)"}));
    // The unit QI stays as entered ("8"), while the total is formatted with one decimal: 3 × 8 =
    // 24 becomes "24.0".
    EXPECT_EQ(t.rows, (Rows{{"1", "Lavatorio", "Lo", "3", "8", "24.0"}}));
    // Zero-based column indexes that the module computes rather than copies from input; 5 is "QI
    // Total".
    EXPECT_EQ(t.computed, (std::vector<int>{5}));

    const Block& r = bloque(s, Kind::Tiles);
    ASSERT_EQ(r.tiles.size(), 2u);
    EXPECT_EQ(r.tiles[0].label, "QI Total");
    EXPECT_EQ(r.tiles[0].value, "24.0");
    EXPECT_EQ(r.tiles[1].label, "QMP NCh2485");
    // The 15.5392 of the formula is rounded to two decimals for the tile.
    EXPECT_EQ(r.tiles[1].value, "15.54");
    EXPECT_EQ(r.tiles[1].tone, Tone::Green);

    const Block& f = bloque(s, Kind::Formula);
    // The formula is split so the document can print the exponent in note as a superscript between
    // text and after, with the result in bold.
    EXPECT_EQ(f.text, "QMP = 1.7391 × 24.00");
    EXPECT_EQ(f.note, "0.6891");
    EXPECT_EQ(f.after, " = ");
    EXPECT_EQ(f.bold, "15.5392 L/min");

    // The hot list is empty.
    EXPECT_EQ(lineas(s), (std::vector<std::string>{report::SIN_DATOS_INGRESADOS}));
    EXPECT_EQ(bloque(s, Kind::Line).tone, Tone::Grey);
}

TEST_F(Secciones, GastosRowWithoutFixtureAndTheOtherDocuments)
{
    calc->STATE.gastos.af.clear();
    // Empty symbol and name with quantity 2 and unit 0: the name prints as "—", the symbol stays
    // empty and QI Total is 2 × 0 = "0.0". With the cold list now empty, it gives the empty-state
    // line.
    calc->STATE.gastos.ac = {FixtureRow{"", "", 2, 0}};  // a row whose fixture is not chosen yet
    const Section print = unica(gastos::gastosReporte(*calc, Target::Print));
    EXPECT_EQ(lineas(print), (std::vector<std::string>{report::SIN_DATOS_INGRESADOS}));
    EXPECT_EQ(bloque(print, Kind::Table).rows, (Rows{{"1", "—", "", "2", "0", "0.0"}}));

    calc->STATE.gastos.af = {FixtureRow{"Lo", "Lavatorio", 3, 8}};
    // The preview folds the formula into the heading's subtitle and emits no Formula block.
    const Section previa = unica(gastos::gastosReporte(*calc, Target::Preview));
    EXPECT_EQ(bloque(previa, Kind::Heading).subtitle, "QMP = 1.7391 × QI^0.6891 · NCh 2485");
    EXPECT_TRUE(bloques(previa, Kind::Formula).empty());

    const Section word = unica(gastos::gastosReporte(*calc, Target::Word));
    // Word uses H1 blocks with upper-case titles instead of Heading blocks, adds a Norma row, and
    // emits two Formula blocks once both lists have rows.
    EXPECT_TRUE(bloques(word, Kind::Heading).empty());
    EXPECT_EQ(titulos(word, Kind::H1),
        (std::vector<std::string>{"GASTOS POR ARTEFACTO — AGUA FRÍA", "GASTOS POR ARTEFACTO — AGUA CALIENTE"}));
    EXPECT_EQ(kv(word, "Norma:"), "NCh 2485 · Anexo 3 RIDAA");
    EXPECT_EQ(bloques(word, Kind::Formula).size(), 2u);
}

// ── estanque ──

// 10 users × 150 L, factor 1: CMD 1500 L/día; Vmin = 1.5 × 1 = 1.50 m³; Vrec = 1.2 × 1.50 = 1.80 m³.
TEST_F(Secciones, EstanquePrintRecomputesFromTheInputsAndListsTheTanksThatHoldIt)
{
    // The report is checked before any calcular run, so these typed inputs alone must drive the
    // print values.
    calc->typed("est-usuarios", "10");
    calc->typed("est-dot", "150");
    calc->typed("est-tipo", "1");
    // The link of the first catalog note is read from this setting rather than written in the
    // section.
    fake.settings.set("cx_catalogo_web_bioplastic", "https://catalogo.example/bio");
    const Section s = unica(estanque::estanqueReporte(*calc, Target::Print));

    EXPECT_EQ(kv(s, "N° usuarios:"), "10");
    EXPECT_EQ(kv(s, "Factor instalación:"), "Sin arranque público (Factor 1.0)");
    EXPECT_EQ(kv(s, "Normativa:"), "NCh 2794 Of. 1999");
    EXPECT_EQ(lineas(s),
        (std::vector<std::string>{"CMD: 1500 L/día | Vol. mínimo: 1.50 m³ | Vol. recomendado (+20%): 1.80 m³"}));
    const Block& r = bloque(s, Kind::Tiles);
    ASSERT_EQ(r.tiles.size(), 3u);
    EXPECT_EQ(r.tiles[0].value, "1500");
    EXPECT_EQ(r.tiles[1].value, "1.50");
    EXPECT_EQ(r.tiles[2].value, "1.80");
    EXPECT_EQ(r.tiles[2].tone, Tone::Green);

    // The 1800 L threshold is the recommended 1.80 m³ in litres, taken from the second Heading.
    EXPECT_EQ(bloque(s, Kind::Heading, 1).title, "📦 Estanques AP Compatibles (vol. ≥ 1800 L)");
    // Of the catalog, only tanks of 1800 L or more, smallest first (catalog order between equals), five.
    const Block& t = bloque(s, Kind::Table);
    // The print table ends with a "Uso" column that the Word table drops.
    EXPECT_EQ(t.columns.back(), "Uso");
    EXPECT_EQ(t.rows,
        (Rows{
            {"Bioplastic", "EVS-2000 (EVS2000)", "Vertical superficie", "2000", "2.0", "1600", "1350",
                "Polietileno LLDPE", "Comercial/Edificios"},
            {"Infraplast", "AQT-2000 (AQUATANK-2000)", "Vertical superficie", "2000", "2.0", "1650", "1380",
                "Polietileno LLDPE", "Agua potable"},
            {"Infraplast", "AQH-2000 (AQUAHORIZ-2000)", "Horizontal superficie", "2000", "2.0", "1200", "1600",
                "Polietileno LLDPE", "Agua potable"},
            {"Globalplast", "GPEVS-2000 (GPEVS2000)", "Vertical superficie", "2000", "2.0", "1580", "1350",
                "Polietileno PEAD", "Comercial"},
            {"Bioplastic", "EVS-2400 (EVS2400)", "Vertical superficie", "2400", "2.4", "1700", "1450",
                "Polietileno LLDPE", "Comercial/Edificios"},
        }));

    // The catalog pages are settings; Infraplast keeps the page its catalog lists.
    const auto notas = bloques(s, Kind::CatalogNote);
    // Exactly two makers get a note; one link comes from the setting above, the other is the
    // default the catalog carries.
    ASSERT_EQ(notas.size(), 2u);
    EXPECT_EQ(notas[0]->maker, "Bioplastic");
    EXPECT_EQ(notas[0]->link, "https://catalogo.example/bio");
    EXPECT_EQ(notas[0]->label, "EVS-500 a EGV-40000 — Vertical/Horizontal");
    EXPECT_EQ(notas[1]->maker, "Infraplast");
    EXPECT_EQ(notas[1]->link, "https://www.infraplast.cl");
}

TEST_F(Secciones, EstanqueOtherDocumentsAndWithoutInputs)
{
    calc->typed("est-usuarios", "10");
    calc->typed("est-dot", "150");
    // Word has no Normativa row and an eight-column table, each row eight cells wide.
    const Section word = unica(estanque::estanqueReporte(*calc, Target::Word));
    EXPECT_EQ(kv(word, "Normativa:"), "(ausente)");
    EXPECT_EQ(bloque(word, Kind::Table).columns,
        (std::vector<std::string>{
            "Fabricante", "Modelo / SKU", "Tipo", "Vol. (L)", "Vol. (m³)", "Alto (mm)", "Ø/Ancho (mm)", "Material"}));
    EXPECT_EQ(bloque(word, Kind::Table).rows.front().size(), 8u);

    // The preview shows what the module computed, not the recomputation, and no catalog.
    const Section antes = unica(estanque::estanqueReporte(*calc, Target::Preview));
    // Before calcular, the preview shows "—" for CMD even though the print would recompute 1500
    // from the same inputs.
    EXPECT_EQ(kv(antes, "CMD (L/día):"), "—");
    EXPECT_TRUE(bloques(antes, Kind::Table).empty());
    // After running the module, the preview shows its stored result, the same 1.80 m³ as the print
    // recomputation.
    calc->run("estanque", "calcular");
    EXPECT_EQ(kv(unica(estanque::estanqueReporte(*calc, Target::Preview)), "Volumen recomendado +20% (m³):"), "1.80");

    // Blanking the user count leaves the print nothing to compute from: it gives the "sin datos
    // calculados" line and no tank table.
    calc->typed("est-usuarios", "");
    const Section vacio = unica(estanque::estanqueReporte(*calc, Target::Print));
    EXPECT_EQ(lineas(vacio), (std::vector<std::string>{report::SIN_DATOS_CALCULADOS}));
    EXPECT_TRUE(bloques(vacio, Kind::Table).empty());
}

// ── bomba ──

TEST_F(Secciones, BombaNeverComputed)
{
    // Before any bomba calcular, each of the three documents gives the same module-specific
    // message and no tiles.
    for (Target t : {Target::Print, Target::Preview, Target::Word}) {
        const Section s = unica(bomba::bombaReporte(*calc, t));
        EXPECT_EQ(
            lineas(s), (std::vector<std::string>{"Sin datos calculados — calcule primero en el módulo Bomba AP."}));
        EXPECT_TRUE(bloques(s, Kind::Tiles).empty());
    }
}

// Hg 37 + hf 0 + P.mín 5 = HMT 42 mca at 100 L/min; NPSHd = 10.33 − 3 − 0 − 0.24 = 7.09 m.
// Head passes from 0.9 × 42 = 37.8 mca, flow from 0.8 × 100 = 80 L/min.
TEST_F(Secciones, BombaSelectedPumpAgainstTheDesignPoint)
{
    // Hg 37 + hf 0 + P.mín 5 give the 42 mca HMT and 100 L/min that all cases below are judged
    // against.
    calc->typed("bom-hg", "37");
    calc->typed("bom-hf", "0");
    calc->typed("bom-pmin", "5");
    calc->typed("bom-q", "100");
    calc->run("bomba", "calcular");

    struct Caso {
        const char* bomba;
        Rows criterios;
    };
    // The status column applies the tolerances rather than the printed comparison: 40 ≥ 37.8
    // passes although the row reads "40 mca ≥ 42.0 mca", 27 < 37.8 fails, and 25 < 80 fails on
    // flow. NPSHd 7.09 exceeds each listed NPSHr.
    const Caso casos[] = {
        {"Ebara 3M40-160",
            {{"H nominal vs HMT diseño", "40 mca ≥ 42.0 mca", "✓ OK"},
                {"Q nominal vs Q diseño", "220 L/min ≥ 100.0 L/min", "✓ OK"},
                {"NPSHd vs NPSHr", "7.09 m > 2.5 m", "✓ OK"}}},
        {"Hidrostal S50-160",
            {{"H nominal vs HMT diseño", "27 mca ≥ 42.0 mca", "✗ Insuf."},
                {"Q nominal vs Q diseño", "120 L/min ≥ 100.0 L/min", "✓ OK"},
                {"NPSHd vs NPSHr", "7.09 m > 2 m", "✓ OK"}}},
        {"DAB JETCOM 132M",
            {{"H nominal vs HMT diseño", "32 mca ≥ 42.0 mca", "✗ Insuf."},
                {"Q nominal vs Q diseño", "25 L/min ≥ 100.0 L/min", "✗ Insuf."},
                {"NPSHd vs NPSHr", "7.09 m > 1.5 m", "✓ OK"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.bomba);
        // Each call replaces the previous selection, so the loop needs no reset between cases.
        bomba::selectBombaPorNombre(*calc, c.bomba);
        const Section s = unica(bomba::bombaReporte(*calc, Target::Print));
        EXPECT_EQ(kv(s, "Marca / Modelo:"), c.bomba);
        const Block& t = bloque(s, Kind::Table);
        EXPECT_EQ(t.columns, (std::vector<std::string>{"Criterio", "Resultado", "Estado"}));
        EXPECT_EQ(t.rows, c.criterios);
    }
    // A submersible pump has no suction to check: it is not passed on it either.
    bomba::selectBombaPorNombre(*calc, "Grundfos SP5A-12");
    const Section sumergible = unica(bomba::bombaReporte(*calc, Target::Print));
    EXPECT_EQ(kv(sumergible, "NPSHr (m):"), "— (sumergible)");
    EXPECT_EQ(bloque(sumergible, Kind::Table).rows.at(2),
        (std::vector<std::string>{"NPSHd vs NPSHr", "7.09 m > —", "No aplica (sumergible)"}));
    // The last case is selected again, so the remaining checks read a non-submersible pump with
    // NPSHr 1.5 m.
    bomba::selectBombaPorNombre(*calc, "DAB JETCOM 132M");

    const Section s = unica(bomba::bombaReporte(*calc, Target::Print));
    EXPECT_EQ(kv(s, "Caudal de diseño Q (L/min):"), "100.0");
    EXPECT_EQ(kv(s, "Eficiencia bomba η (%):"), "70");
    EXPECT_EQ(kv(s, "Tipo:"), "Periférica");
    EXPECT_EQ(kv(s, "Potencia (kW / HP):"), "0.37 kW  /  0.50 HP");
    const Block& r = bloque(s, Kind::Tiles);
    // Seven tiles in print: index 0 is HMT (42.00) and index 5 is NPSHd, green because 7.09 m
    // exceeds the selected pump's 1.5 m.
    ASSERT_EQ(r.tiles.size(), 7u);
    EXPECT_EQ(r.tiles[0].value, "42.00");
    EXPECT_EQ(r.tiles[5].value, "7.09");
    EXPECT_EQ(r.tiles[5].tone, Tone::Green);
    // rfind with position 0 checks only the prefix, so the Ns value in the title is not pinned.
    EXPECT_EQ(bloque(s, Kind::Band).title.rfind("Tipo de Bomba Recomendado (por Ns=", 0), 0u);
    EXPECT_EQ(bloques(s, Kind::CatalogNote).size(), 5u);

    const Section word = unica(bomba::bombaReporte(*calc, Target::Word));
    // Word keeps six of the seven tiles, dropping Ns, and merges NPSHr and voltage into one row.
    EXPECT_EQ(bloque(word, Kind::Tiles).tiles.size(), 6u);  // no Ns
    EXPECT_EQ(titulos(word, Kind::H2), (std::vector<std::string>{"Bomba Seleccionada"}));
    EXPECT_EQ(kv(word, "NPSHr / Voltaje:"), "1.5 m / —");
    // Word copies the recommended type from the module's own field text, so this compares against
    // that field rather than a fixed string.
    EXPECT_EQ(kv(word, "Tipo recomendado:"), calc->fields().text("bom-tipo-texto"));

    const Section previa = unica(bomba::bombaReporte(*calc, Target::Preview));
    EXPECT_TRUE(bloques(previa, Kind::Table).empty());
    // The preview shows no criteria table, only the nominal flow and head in one row.
    EXPECT_EQ(kv(previa, "Q nom. / H nom.:"), "25 L/min / 32 mca");
}

// Catalog pumps with H nom ≥ 37.8 and Q nom ≥ 80, by |H nom − 42| + |Q nom − 100|:
// 3S4P-7 8, CPm650 9, 3S4P-11 38, Medana 40, ESYBOX25 46 (then CM10-3 50, left out).
TEST_F(Secciones, BombaWithoutSelectionListsTheNearestCatalogPumps)
{
    calc->typed("bom-hg", "37");
    calc->typed("bom-hf", "0");
    calc->typed("bom-pmin", "5");
    calc->typed("bom-q", "100");
    // No pump has been selected here, so the print table lists nearest catalog candidates instead
    // of criteria.
    calc->run("bomba", "calcular");
    const Section s = unica(bomba::bombaReporte(*calc, Target::Print));
    const Block& t = bloque(s, Kind::Table);
    // The list is capped at five; the sixth candidate by distance is left out.
    ASSERT_EQ(t.rows.size(), 5u);
    std::vector<std::string> modelos;
    for (const auto& f : t.rows)
        modelos.push_back(f[0] + " " + f[1]);
    EXPECT_EQ(modelos,
        (std::vector<std::string>{
            "Ebara 3S4P-7", "Pedrollo CPm650", "Ebara 3S4P-11", "Wilo Medana CH1-L.404", "DAB ESYBOX25"}));
    // The print candidate table has ten columns, and Word's has eight.
    EXPECT_EQ(t.rows[0],
        (std::vector<std::string>{
            "Ebara", "3S4P-7", "Sumergible", "100", "50", "150", "60", "1.10", "55", "220/380V"}));
    EXPECT_EQ(bloque(unica(bomba::bombaReporte(*calc, Target::Word)), Kind::Table).columns.size(), 8u);
}

// ── perdidas and cinetico ──

// The module's own worked example: PPR 40 mm, 10 m, 88.98 L/min from 14 mca.
TEST_F(Secciones, PerdidasPrintTableOfSeventeenColumnsAndTheChainTotals)
{
    calc->typed("p-inicial", "14");
    calc->STATE.tramos = Json::array({ppr40()});
    calc->run("perdidas", "calcular");
    const Section s = unica(perdidas::perdidasReporte(*calc, Target::Print));

    EXPECT_EQ(kv(s, "Presión inicial (mca):"), "14");
    const Block& t = bloque(s, Kind::Table);
    EXPECT_EQ(t.columns,
        (std::vector<std::string>{"De", "A", "L real", "L equiv", "Material", "C", "Ø int", "QI", "QMP", "Δalt", "Vel",
            "J", "J×Leq", "P.acum", "P.Ini", "P.final", "Estado"}));
    // Indexes 10 to 16 cover Vel through Estado, the values the calculation produced.
    EXPECT_EQ(t.computed, (std::vector<int>{10, 11, 12, 13, 14, 15, 16}));
    // L equiv 15 against L real 10; J × Leq = 0.10639 × 15 = 1.5958; P.final = 14.000 − 1.5958 =
    // 12.404. With qi 0 and flow by hand, QI prints "—".
    EXPECT_EQ(t.rows,
        (Rows{{"N1", "N2", "10", "15", "PPR 40mm", "145", "32.6", "—", "88.98", "0", "1.777", "0.10639", "1.5958",
            "1.5958", "14.000", "12.404", "OK"}}));

    // The same totals as the panel's result boxes.
    const Block& r = bloque(s, Kind::Tiles);
    ASSERT_EQ(r.tiles.size(), 3u);
    // The total is compared with the panel's field text, so the tile shares the module's
    // formatting rather than a separate one.
    EXPECT_EQ(r.tiles[0].value, calc->fields().text("perd-total"));
    EXPECT_EQ(r.tiles[1].value, "12.404");
    // The tone compares the end pressure with the minimum; raising the minimum to 13 later turns
    // it red.
    EXPECT_EQ(r.tiles[1].tone, Tone::Green);
    EXPECT_EQ(r.tiles[2].value, "1.777");
    EXPECT_EQ(r.tiles[2].tone, Tone::Green);

    // Preview and Word: twelve columns, the preview without the boundary conditions.
    const std::vector<std::string> doce = {
        "De", "A", "L real", "L equiv", "Material", "C", "Ø int", "QMP", "Vel (m/s)", "P.acum", "P.final", "Estado"};
    // The preview and Word share the twelve columns but differ in headings and in whether the
    // key-value rows appear.
    const Section previa = unica(perdidas::perdidasReporte(*calc, Target::Preview));
    EXPECT_EQ(bloque(previa, Kind::Heading).title, "Pérdidas de Carga — L.Equiv.");
    EXPECT_TRUE(bloques(previa, Kind::KeyValues).empty());
    EXPECT_EQ(bloque(previa, Kind::Table).columns, doce);
    EXPECT_EQ(bloque(previa, Kind::Table).rows,
        (Rows{{"N1", "N2", "10", "15", "PPR 40mm", "145", "32.6", "88.98", "1.777", "1.5958", "12.404", "OK"}}));
    const Section word = unica(perdidas::perdidasReporte(*calc, Target::Word));
    EXPECT_EQ(bloque(word, Kind::Table).columns, doce);
    EXPECT_EQ(titulos(word, Kind::H1), (std::vector<std::string>{"PÉRDIDAS DE CARGA — LONGITUD EQUIVALENTE"}));

    // 12.404 is below the new 13 mca minimum, and the report reads the typed field without another
    // calcular run.
    calc->typed("p-minima", "13");  // the end pressure now falls short
    EXPECT_EQ(bloque(unica(perdidas::perdidasReporte(*calc, Target::Print)), Kind::Tiles).tiles[1].tone, Tone::Red);
}

TEST_F(Secciones, CineticoTablesPerDocument)
{
    calc->typed("cin-p-inicial", "14");
    // A blank minimum falls back to the module default, which the preview later shows as 5.00.
    calc->typed("cin-p-minima", "");  // the module's 5 mca
    calc->STATE_CIN.tramos = Json::array(
        {ppr40(Json::array({slot("Codo 90°", 0.9, 2), slot("T, paso directo", 0.6, 1), slot(FITTING_NINGUNO, 0, 0)}))});
    calc->run("cinetico", "calcular");

    const Section s = unica(cinetico::cineticoReporte(*calc, Target::Print));
    const Block& t = bloque(s, Kind::Table);
    // 26 columns = 8 for the stretch, 3 slots × 3 (name, K, quantity) = 9, and 9 computed, which
    // is why computed starts at 17.
    ASSERT_EQ(t.columns.size(), 26u);
    EXPECT_EQ(t.computed, (std::vector<int>{17, 18, 19, 20, 21, 22, 23, 24, 25}));
    ASSERT_EQ(t.rows.size(), 1u);
    // hv = 1.7767² / 19.62 = 0.16089: fittings 0.9 × 2 × hv = 0.2896 and 0.6 × hv = 0.0965; the empty slot
    // reads "—", 0, 0.
    EXPECT_EQ(t.rows[0],
        (std::vector<std::string>{"N1", "N2", "PPR 40mm", "32.6", "88.98", "10", "0", "14.000", "Codo 90°", "0.9", "2",
            "T, paso directo", "0.6", "1", "—", "0", "0", "1.777", "0.9871", "0.2896", "0.0965", "0.0000", "1.3732",
            "12.627", "1.373", "OK"}));
    // The total tile is tied to the kinetic panel's field text, the same way as in perdidas.
    EXPECT_EQ(bloque(s, Kind::Tiles).tiles[0].value, calc->fields().text("cin-perd-total"));

    const Section word = unica(cinetico::cineticoReporte(*calc, Target::Word));
    EXPECT_EQ(bloque(word, Kind::Table).columns,
        (std::vector<std::string>{
            "De", "A", "Mat.", "Ø", "QMP", "Lreal", "Vel", "hfDarcy", "hfFit", "hfTotal", "P.final", "Estado"}));
    // Word merges the slots into one hfFit column: 0.2896 + 0.0965 + 0 = 0.3861.
    EXPECT_EQ(bloque(word, Kind::Table).rows[0][8], "0.3861");

    const Section previa = unica(cinetico::cineticoReporte(*calc, Target::Preview));
    // The preview formats pressures and dimensions with two decimals, while the print keeps three
    // for pressure.
    EXPECT_EQ(kv(previa, "Presión inicial (mca):"), "14.00");
    EXPECT_EQ(kv(previa, "Presión mínima (mca):"), "5.00");
    EXPECT_EQ(bloque(previa, Kind::Table).rows[0],
        (std::vector<std::string>{"N1", "N2", "PPR 40mm", "32.60", "88.98", "10.00", "1.373", "12.627", "OK"}));
    const Block& r = bloque(previa, Kind::Tiles);
    ASSERT_EQ(r.tiles.size(), 2u);
    EXPECT_EQ(r.tiles[1].tone, Tone::Green);
}

TEST_F(Secciones, WithoutStretches)
{
    // With no stretches, both modules give only the no-stretches line in print and Word.
    for (Target t : {Target::Print, Target::Word}) {
        EXPECT_EQ(lineas(unica(perdidas::perdidasReporte(*calc, t))), (std::vector<std::string>{report::SIN_TRAMOS}));
        EXPECT_EQ(lineas(unica(cinetico::cineticoReporte(*calc, t))), (std::vector<std::string>{report::SIN_TRAMOS}));
    }
    // The preview leaves the kinetic method out until it has stretches.
    EXPECT_TRUE(cinetico::cineticoReporte(*calc, Target::Preview).empty());
    calc->typed("p-inicial", "");
    // A blank initial pressure makes the print fall back to 20 mca.
    EXPECT_EQ(kv(unica(perdidas::perdidasReporte(*calc, Target::Print)), "Presión inicial (mca):"), "20");
}

// ── medidor ──

TEST_F(Secciones, MedidorNeverComputedShowsDashes)
{
    // An empty uses list with nothing computed leaves every value as a dash and removes the uses
    // table.
    calc->mapUsos = Json::array();
    const Section s = unica(medidor::medidorReporte(*calc, Target::Print));
    EXPECT_EQ(kv(s, "QI Total instalación (L/min):"), "—");
    EXPECT_EQ(kv(s, "CMD (m³/día):"), "—");
    EXPECT_EQ(bloque(s, Kind::Band).text, "—");
    EXPECT_TRUE(bloques(s, Kind::Table).empty());
}

// One use of 150 L × 1 user; QMP 88.98 L/min is above the 80 of 19 mm: 25 mm (1") projected,
// against a declared 13 mm meter that falls short.
TEST_F(Secciones, MedidorUsesTableAndTheExistingMeterInWord)
{
    calc->mapUsos = Json::array();
    // One row is added with the module's default use; the table below shows 150 L × 1 = 150.
    medidor::addUsoRow(*calc);
    // The 88.98 L/min QMP is above the 80 L/min limit of a 19 mm meter, which is why 25 mm is
    // projected.
    calc->typed("map-qmp-input", "88.98");
    // Switching on a declared existing meter is what turns the Word tile into the insufficient,
    // red form.
    calc->typed("map-exist-on", "1");
    calc->typed("map-exist-diam", "0");
    calc->run("medidor", "calcular");

    const Section print = unica(medidor::medidorReporte(*calc, Target::Print));
    EXPECT_EQ(bloque(print, Kind::Table).rows, (Rows{{"Local industrial/oficina — 150 L/emp/día", "150", "1", "150"}}));
    EXPECT_EQ(kv(print, "QMP (L/min):"), "88.98");
    EXPECT_EQ(bloque(print, Kind::Band).title, "Diámetro Medidor Adoptado (Anexo 4 RIDAA)");

    // The preview omits the uses table even after a calculation.
    EXPECT_TRUE(bloques(unica(medidor::medidorReporte(*calc, Target::Preview)), Kind::Table).empty());

    const Section word = unica(medidor::medidorReporte(*calc, Target::Word));
    // Word replaces the band with one tile, putting the existing meter in the value and the
    // projected size in the unit.
    EXPECT_TRUE(bloques(word, Kind::Band).empty());
    const Block& r = bloque(word, Kind::Tiles);
    ASSERT_EQ(r.tiles.size(), 1u);
    EXPECT_EQ(r.tiles[0].label, "DIÁMETRO MEDIDOR ADOPTADO");
    EXPECT_EQ(r.tiles[0].value, "13 mm (½\") (EXISTENTE • INSUFICIENTE)");
    EXPECT_EQ(r.tiles[0].unit, "Proyectado 25 mm (1\")");
    EXPECT_EQ(r.tiles[0].tone, Tone::Red);

    // With the existing meter off, the tile shows only the projected size, the norm reference as
    // its unit and a normal tone.
    calc->typed("map-exist-on", "0");
    calc->run("medidor", "calcular");
    const Section sinExistente = unica(medidor::medidorReporte(*calc, Target::Word));
    const Block& sin = bloque(sinExistente, Kind::Tiles);
    EXPECT_EQ(sin.tiles[0].value, "25 mm (1\")");
    EXPECT_EQ(sin.tiles[0].unit, "Anexo 4 RIDAA");
    EXPECT_EQ(sin.tiles[0].tone, Tone::Normal);
}

// ── arranque ──

TEST_F(Secciones, ArranqueVerdictFollowsTheModulesBadge)
{
    // The verdict is taken from the badge the module wrote: a check mark gives a pass in green, a
    // warning gives a pass in amber, and a cross gives a fail in red.
    struct Caso {
        const char* badge;
        bool cumple;
        Tone tono;
    };
    const Caso casos[] = {
        {"✓ CUMPLE — Margen: 1.200 mca", true, Tone::Green},
        {"⚠ AL LÍMITE — Margen: 0.200 mca (< 0.5)", true, Tone::Amber},
        {"✗ NO CUMPLE — Excede en: 0.300 mca", false, Tone::Red},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.badge);
        // The result fields are set directly without running the module; the report reads them as
        // they stand.
        calc->fields().setText("arr-r-total", "4.800");
        calc->fields().setText("arr-badge", c.badge);
        const Section s = unica(arranque::arranqueReporte(*calc, Target::Print));
        const Block& v = bloque(s, Kind::Verdict);
        EXPECT_EQ(v.title, "Pérdida Total Arranque + Medidor");
        EXPECT_EQ(v.text, "4.800 mca");
        EXPECT_EQ(v.label, c.badge);
        EXPECT_EQ(v.note, "Límite SISS ORD N°2898/07: ≤ 5 mca");
        EXPECT_EQ(v.pass, c.cumple);
        EXPECT_EQ(v.tone, c.tono);

        const Section word = unica(arranque::arranqueReporte(*calc, Target::Word));
        EXPECT_TRUE(bloques(word, Kind::Verdict).empty());
        // Word has no Verdict block: the total and the badge are joined into one line carrying the
        // same tone.
        EXPECT_EQ(lineas(word), (std::vector<std::string>{std::string("TOTAL: 4.800 mca — ") + c.badge}));
        EXPECT_EQ(bloque(word, Kind::Line).tone, c.tono);
    }
}

TEST_F(Secciones, ArranqueRowsPerDocument)
{
    // Never computed: no verdict box, the empty-state line.
    const Section antes = unica(arranque::arranqueReporte(*calc, Target::Print));
    EXPECT_TRUE(bloques(antes, Kind::Verdict).empty());
    EXPECT_EQ(lineas(antes), (std::vector<std::string>{report::SIN_DATOS_CALCULADOS}));
    EXPECT_EQ(kv(antes, "hf arranque (mca):"), "—");

    calc->typed("arr-qmp", "60");
    // The factor select is set to "custom", so the value in arr-mayor-custom is the one reported.
    calc->typed("arr-mayor", "custom");
    calc->typed("arr-mayor-custom", "1.45");
    calc->run("arranque", "calcular");
    const Section print = unica(arranque::arranqueReporte(*calc, Target::Print));
    EXPECT_EQ(kv(print, "Material / C Hazen-Williams:"), "Cobre tipo K (C=130)");
    EXPECT_EQ(kv(print, "Factor mayoración por accesorios:"), "1.45");  // the factor typed, not "custom"
    EXPECT_EQ(kv(print, "QMP diseño (L/min):"), "60.00");
    EXPECT_EQ(kv(print, "J gradiente (m/m):"), calc->fields().text("arr-r-J"));

    const Section word = unica(arranque::arranqueReporte(*calc, Target::Word));
    // Word drops the factor and J rows but keeps hf, taken from the module's field.
    EXPECT_EQ(kv(word, "Norma:"), "RIDAA Art.52° · ORD N°2898/07 SISS · NCh 2485");
    EXPECT_EQ(kv(word, "Factor mayoración por accesorios:"), "(ausente)");
    EXPECT_EQ(kv(word, "J gradiente (m/m):"), "(ausente)");
    EXPECT_EQ(kv(word, "hf arranque (mca):"), calc->fields().text("arr-r-hfarr"));

    const Section previa = unica(arranque::arranqueReporte(*calc, Target::Preview));
    EXPECT_EQ(titulos(previa, Kind::H1), (std::vector<std::string>{"ARRANQUE DE AGUA POTABLE — PÉRDIDA DE CARGA"}));
    // The preview shows C on its own row, instead of the "Material / C" pair used in print.
    EXPECT_EQ(kv(previa, "C Hazen-Williams:"), "130");
    EXPECT_EQ(bloque(previa, Kind::Tiles).tiles.size(), 4u);
    // The preview's total line is built from the current field texts, whatever the module last
    // wrote.
    EXPECT_EQ(lineas(previa),
        (std::vector<std::string>{
            "TOTAL: " + calc->fields().text("arr-r-total") + " mca — " + calc->fields().text("arr-badge")}));
}

// ── page breaks ──

TEST_F(Secciones, PageBreaksPerDocument)
{
    // Stretches, so that the preview has a kinetic section too.
    calc->STATE_CIN.tramos = Json::array(
        {ppr40(Json::array({slot(FITTING_NINGUNO, 0, 0), slot(FITTING_NINGUNO, 0, 0), slot(FITTING_NINGUNO, 0, 0)}))});
    // Each module is paired with the key its section must carry; acs comes from the hot-water
    // module.
    const std::pair<const char*, report::SectionsFn> modulos[] = {
        {"gastos", gastos::gastosReporte},
        {"medidor", medidor::medidorReporte},
        {"arranque", arranque::arranqueReporte},
        {"perdidas", perdidas::perdidasReporte},
        {"cinetico", cinetico::cineticoReporte},
        {"bomba", bomba::bombaReporte},
        {"estanque", estanque::estanqueReporte},
        {"acs", acs::acsReporte},
    };
    for (const auto& [clave, fn] : modulos) {
        SCOPED_TRACE(clave);
        for (Target t : {Target::Print, Target::Preview, Target::Word}) {
            const Section s = unica(fn(*calc, t));
            EXPECT_EQ(s.key, clave);
            // The print document breaks only after the connection; the others after every module.
            EXPECT_EQ(s.pageBreakAfter, t != Target::Print || std::string(clave) == "arranque");
        }
    }
}

// Every built module declares its sections, and the hook gives them for the printed and the Word
// documents even before anything was typed (the sections then read "—"); the preview may leave a
// module out until it has something to show.
TEST_F(Secciones, EveryBuiltModuleDeclaresItsSections)
{
    int built = 0;
    // Only available modules are counted and checked; the others are skipped before the count.
    for (const ModuleDecl& m : calc->modules()) {
        if (!m.available)
            continue;
        ++built;
        // The quotation and the document checklist are documents of their own, apart from the
        // calculation (a quotation, a cover sheet): no sections.
        if (m.key == "presupuesto" || m.key == "checklist") {
            // These two produce separate documents and must have no report hook at all.
            EXPECT_FALSE(m.report);
            continue;
        }
        ASSERT_TRUE(m.report) << m.key;
        // The report panel gives the preview its executive summary and nothing else.
        if (m.key == "reporte") {
            // For the report panel, only the preview is checked for a "resumen" section, and the
            // print for emptiness.
            EXPECT_EQ(unica(m.report(*calc, Target::Preview)).key, "resumen");
            EXPECT_TRUE(m.report(*calc, Target::Print).empty());
            continue;
        }
        // The lift station has no section in the print document, only the preview's two.
        if (m.key == "peas") {
            // For the lift station, the print must be empty and the preview non-empty.
            EXPECT_TRUE(m.report(*calc, Target::Print).empty());
            EXPECT_FALSE(m.report(*calc, Target::Preview).empty());
            continue;
        }
        for (Target t : {Target::Print, Target::Word})
            EXPECT_FALSE(m.report(*calc, t).empty()) << m.key;
    }
    // The 22 includes the four modules handled as special cases above.
    EXPECT_EQ(built, 22);
}
