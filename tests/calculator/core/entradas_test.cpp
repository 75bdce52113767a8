/*
 * Tests how typed number inputs are read for the calculator's modules, and how a refused input is
 * named by the label its panel shows. LecturaEntradas reads fields one by one, keeps validity, and
 * raises a toast for the first refused input only. When "Calcular" runs, a refused input stops the
 * module and its result stays "—". The module-wide test builds a fresh calculator for each case,
 * so an earlier refusal can't carry into the next.
 */
#include <gtest/gtest.h>

#include <optional>

#include "calculator/core/entradas.h"
#include "calculator/modules/modules.h"
#include "calculator_fixture.h"
#include "fake_services.h"

using namespace cx;

namespace {

// Adds nothing to test::CalculatorTest; it only groups these tests under the Entradas name.
struct Entradas : test::CalculatorTest {};

}  // namespace

// An empty input is a value not given; a number is read as typed; text that is no number is
// refused, and only the first refused input is named.
TEST_F(Entradas, OneReaderForEveryTypedNumber)
{
    struct Case {
        const char* texto;
        std::optional<double> valor;
        bool valida;
    };
    // A comma decimal and trailing unit text are accepted ("12,5" gives 12.5, "90 hab" gives 90).
    // Overflow, a value as large as 1e308, nan, inf and a second decimal point are refused, while
    // blank text is valid and gives no value.
    const Case cases[] = {
        {"", std::nullopt, true},
        {"   ", std::nullopt, true},
        {"12,5", 12.5, true},
        {"90 hab", 90, true},
        {"-3", -3, true},
        {"abc", std::nullopt, false},
        {"1e999", std::nullopt, false},
        {"1e308", std::nullopt, false},
        {"nan", std::nullopt, false},
        {"inf", std::nullopt, false},
        {"1.2.3", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texto);
        // The same field is retyped each round, and a new reader is built per case. The toast
        // count must grow by exactly one for each refused case, so reading the value raises the
        // toast itself.
        calc->typed("est-usuarios", c.texto);
        const std::size_t toasts = calc->toastHistory().size();
        LecturaEntradas entradas(*calc);
        EXPECT_EQ(entradas.numero("est-usuarios"), c.valor);
        EXPECT_EQ(entradas.validas(), c.valida);
        EXPECT_EQ(calc->toastHistory().size(), toasts + (c.valida ? 0 : 1));
        if (!c.valida) {
            EXPECT_EQ(calc->toastText(), "\"N° de usuarios\" no es un número válido");
        }
    }

    // Two bad inputs are read in order, and both the warning and the toast name only est-qmp, the
    // first one read.
    calc->typed("est-qmp", "abc");
    calc->typed("est-dot", "xyz");
    LecturaEntradas entradas(*calc);
    entradas.numero("est-qmp");
    entradas.numero("est-dot");
    EXPECT_EQ(entradas.aviso(), "\"QMP (L/min)\" no es un número válido");
    EXPECT_EQ(calc->toastText(), entradas.aviso());
}

TEST_F(Entradas, FieldsAreNamedAsThePanelShowsThem)
{
    // A label is taken from the panel's text without its trailing ":" or " *", and an id with no
    // label comes back unchanged.
    EXPECT_EQ(etiquetaCampo(*calc, "bom-eta"), "Eficiencia bomba η (%)");
    EXPECT_EQ(etiquetaCampo(*calc, "map-exist-diam"), "Diámetro existente");  // "Diámetro existente:"
    EXPECT_EQ(etiquetaCampo(*calc, "art-qiAF"), "QI Agua Fría (L/min)");      // "… *", a required input
    EXPECT_EQ(etiquetaCampo(*calc, "globalProjectName"), "globalProjectName");
}

// "⚡ Calcular" with text that is no number in any typed input of the panel: the module stops, the
// toast names the input and no result is written, never from a 0 or a default.
TEST(TypedInputs, TextThatIsNoNumberStopsEveryModule)
{
    // `antes` holds inputs typed before the junk. They either select the mode that uses the field
    // (arr-mayor "custom", arr-map-modo "manual", map-exist-on with map-exist-diam "manual") or
    // give bom-q a valid flow.
    struct Case {
        const char* modulo;
        const char* campo;
        const char* etiqueta;
        const char* resultado;  // stays "—"
        std::vector<std::pair<const char*, const char*>> antes;
    };
    const Case cases[] = {
        {"estanque", "est-usuarios", "N° de usuarios", "est-vol", {}},
        {"estanque", "est-dot", "Dotación (L/hab/día)", "est-vol", {}},
        {"estanque", "est-qmp", "QMP (L/min)", "est-vol", {}},
        {"estanque", "est-qi", "QI Total instalación (L/min)", "est-vol", {}},
        {"bomba", "bom-q", "Caudal de diseño Q (L/min)", "bom-hmt", {}},
        {"bomba", "bom-hg", "Altura geométrica Hg (m)", "bom-hmt", {{"bom-q", "88.98"}}},
        {"bomba", "bom-eta", "Eficiencia bomba η (%)", "bom-hmt", {{"bom-q", "88.98"}}},
        {"bomba", "bom-fs", "Factor de seguridad potencia (%)", "bom-hmt", {{"bom-q", "88.98"}}},
        {"bomba", "bom-temp", "Temperatura del agua (°C)", "bom-hmt", {{"bom-q", "88.98"}}},
        {"bomba", "presur-pon", "Presión corte ON (bar)", "presur-vtank", {{"bom-q", "88.98"}}},
        {"bomba", "presur-trun", "Tiempo mínimo de marcha por ciclo (seg)", "presur-vtank", {{"bom-q", "88.98"}}},
        {"arranque", "arr-lreal", "Longitud real arranque (m)", "arr-r-total", {}},
        {"arranque", "arr-qmp", "QMP de diseño (L/min)", "arr-r-total", {}},
        {"arranque", "arr-alt", "Dif. de cota z (m)", "arr-r-total", {}},
        {"arranque", "arr-mayor-custom", "Factor personalizado", "arr-r-total", {{"arr-mayor", "custom"}}},
        {"arranque", "arr-jmap-manual", "J_MAP ingresado (mca)", "arr-r-total", {{"arr-map-modo", "manual"}}},
        {"medidor", "map-qmp-input", "QMP General (L/min) — manual o desde Gastos AF", "map-result", {}},
        {"medidor", "map-exist-mm", "Diámetro existente", "map-result",
            {{"map-exist-on", "1"}, {"map-exist-diam", "manual"}}},
    };
    for (const Case& c : cases)
        for (const char* junk : {"abc", "1e999", "nan"}) {
            SCOPED_TRACE(std::string(c.campo) + " = " + junk);
            test::FakeServices fake;
            auto calc = makeCalculadora(fake.services());
            calc->start({});
            for (const auto& [id, v] : c.antes)
                calc->typed(id, v);
            calc->typed(c.campo, junk);
            calc->run(c.modulo, "calcular");
            EXPECT_EQ(calc->toastText(), "\"" + std::string(c.etiqueta) + "\" no es un número válido");
            EXPECT_EQ(calc->fields().text(c.resultado), "—");
            EXPECT_EQ(calc->fields().text(c.campo), junk);  // kept as typed, for the user to correct
        }
}

// A typed cell of a row list: the meter's uses name the column and the row.
TEST_F(Entradas, UsesRowsOfTheMeter)
{
    // Two identical usage rows. In the message, the 1-based row number follows the column label,
    // so row index 1 reads "uso 2".
    calc->mapUsos =
        Json::array({{{"tipo", "80"}, {"dot", "80"}, {"n", "4"}}, {{"tipo", "80"}, {"dot", "80"}, {"n", "4"}}});
    calc->mapUsos[1]["n"] = "cuatro";
    calc->run("medidor", "calcular");
    EXPECT_EQ(calc->toastText(), "\"N° usuarios, uso 2\" no es un número válido");
    EXPECT_EQ(text("map-result"), "—");
    calc->mapUsos[1]["n"] = "4";
    calc->mapUsos[0]["dot"] = "1e999";
    calc->run("medidor", "calcular");
    EXPECT_EQ(calc->toastText(), "\"Dot. (L/u/d), uso 1\" no es un número válido");
    EXPECT_EQ(text("map-result"), "—");
    calc->mapUsos[0]["dot"] = "80";
    // With both rows readable again the module computes, and map-cmd shows 0.64.
    calc->run("medidor", "calcular");
    EXPECT_EQ(text("map-cmd"), "0.64");
}
