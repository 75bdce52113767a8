/*
 * Tests the pressurization proposal, hydropneumatic tank sizing, the Table 1 pump count and the
 * pump catalog, first as plain functions and then through the calculator panel. The pure tests
 * call proponer, dimensionarTanque, bombasEnServicio, filtrarCatalogo, textoCumple, fichaBomba and
 * verificar with hand-built inputs. The fixture tests drive the calculator through typed, run and
 * responder, then read field texts and levels. Every flow-dependent output of the panel needs a
 * pump calculation first, and clearing the pump module takes that design away again.
 */
#include <gtest/gtest.h>

#include "calculator/modules/modules.h"
#include "calculator/modules/water_supply/bomba.h"
#include "calculator/modules/water_supply/presurizacion.h"
#include "calculator_fixture.h"
#include "fake_services.h"

using namespace cx;
using namespace cx::presurizacion;

namespace {

struct Presurizacion : test::CalculatorTest {
    // Enters a head loss of 2 and a flow of 88.98 L/min and runs the pump calculation; the later
    // panel tests rely on the design this produces, whose head is 17 mca.
    void bombaEjemplo()
    {
        calc->typed("bom-hf", "2");
        calc->typed("bom-q", "88.98");
        calc->run("bomba", "calcular");
    }
    // Linear search of the catalog by model name; the name is compared as std::string, so the text
    // is matched rather than the pointer. Returns SIZE_MAX when no model has that name.
    std::size_t indice(const char* modelo)
    {
        for (std::size_t i = 0; i < BOMBAS_CATALOGO().size(); ++i)
            if (std::string(BOMBAS_CATALOGO()[i].modelo) == modelo)
                return i;
        return SIZE_MAX;
    }
};

// Respuestas is brace-initialized by position, so these parameters must keep the same order as its
// members.
Respuestas respuestas(bool constP, bool varQ, bool hours, bool hammer, bool space, bool budget)
{
    return Respuestas{constP, varQ, hours, hammer, space, budget};
}

}  // namespace

TEST(Propuesta, Table)
{
    // One proposal case: the answers, the installed power in kW, the expected tank and variador
    // scores, and the expected solution, title and reason text.
    struct Case {
        Respuestas r;
        double pinst;
        int t, v;
        Solucion sol;
        const char* titulo;
        const char* razones;
    };
    // The limit is checked on the value as displayed: 1.104 kW prints as 1.10 and is accepted,
    // while 1.12 kW is 0.02 kW over 1.1 kW. With equal scores (3 and 3) the result is Combinado,
    // and a power of 0 names a "variador" where 0.42 kW names a press control.
    const Case cases[] = {
        {respuestas(false, false, false, false, false, true), 0.42, 4, 0, Solucion::Estanque, "Estanque hidroneumático",
            "Porque demanda estable/intermitente → el estanque absorbe bien los pulsos; inversión inicial acotada → el "
            "estanque es más económico."},
        {respuestas(true, true, false, false, false, false), 0.42, 0, 5, Solucion::Electronico,
            "Controlador electrónico de presión (press control)",
            "Porque se exige presión constante → el variador la mantiene punto a punto; caudal variable → el variador "
            "ajusta velocidad a la demanda. Apto para esta potencia (0.42 kW ≤ 1.1 kW)."},
        {respuestas(true, true, true, true, true, false), 2.5, 0, 11, Solucion::Electronico,
            "Variador de frecuencia (VFD)",
            "Porque se exige presión constante → el variador la mantiene punto a punto; caudal variable → el variador "
            "ajusta velocidad a la demanda; muchas horas de uso → ahorro energético en carga parcial. Para 2.50 kW "
            "conviene variador: supera en 1.40 kW el máximo de 1.1 kW de un press control."},
        // 1.104 kW is shown as 1.10: within the limit as the user reads it.
        {respuestas(true, true, false, false, false, false), 1.104, 0, 5, Solucion::Electronico,
            "Controlador electrónico de presión (press control)",
            "Porque se exige presión constante → el variador la mantiene punto a punto; caudal variable → el variador "
            "ajusta velocidad a la demanda. Apto para esta potencia (1.10 kW ≤ 1.1 kW)."},
        {respuestas(true, true, false, false, false, false), 1.12, 0, 5, Solucion::Electronico,
            "Variador de frecuencia (VFD)",
            "Porque se exige presión constante → el variador la mantiene punto a punto; caudal variable → el variador "
            "ajusta velocidad a la demanda. Para 1.12 kW conviene variador: supera en 0.02 kW el máximo de 1.1 kW de "
            "un press control."},
        {respuestas(true, false, false, false, false, true), 0.42, 3, 3, Solucion::Combinado,
            "Estanque + electrónico (combinado)",
            "Caso equilibrado: un control electrónico (press control) con un estanque pequeño de estabilización suele "
            "ser "
            "lo más robusto. se exige presión constante → el variador la mantiene punto a punto; demanda "
            "estable/intermitente → el estanque absorbe bien los pulsos."},
        {respuestas(true, false, false, false, false, true), 0, 3, 3, Solucion::Combinado,
            "Estanque + electrónico (combinado)",
            "Caso equilibrado: un control electrónico (variador) con un estanque pequeño de estabilización suele ser "
            "lo "
            "más robusto. se exige presión constante → el variador la mantiene punto a punto; demanda "
            "estable/intermitente → el estanque absorbe bien los pulsos."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titulo);
        const Propuesta p = proponer(c.r, c.pinst);
        EXPECT_EQ(p.tanque, c.t);
        EXPECT_EQ(p.variador, c.v);
        EXPECT_EQ(p.solucion, c.sol);
        EXPECT_EQ(p.titulo, c.titulo);
        EXPECT_EQ(p.razones, c.razones);
    }
}

// Boyle with absolute pressures: a = (3.5 − 2.0) / (3.5 + 1.013) = 0.33237; Vd = 88.98 × 60/60 L;
// Vt = 88.98 / 0.33237 = 267.7 L; precharge 2.0 − 0.14 = 1.86 bar; 15 / 1 min = 15 starts/h.
TEST(TanqueHidroneumatico, Sizing)
{
    const auto t = dimensionarTanque(88.98, 2.0, 3.5, 60);
    ASSERT_TRUE(t);
    EXPECT_NEAR(t->vd, 88.98, 1e-9);
    EXPECT_NEAR(t->aceptacion, 0.332373, 1e-6);
    EXPECT_NEAR(t->vt, 267.711, 1e-3);
    EXPECT_NEAR(t->precarga, 1.86, 1e-12);
    EXPECT_NEAR(t->arranques, 15, 1e-12);
    // Longer runs: 120 s → 7.5 starts an hour and a tank twice as large.
    EXPECT_NEAR(dimensionarTanque(88.98, 2.0, 3.5, 120)->vt, 535.422, 1e-3);
    // Equal ON and OFF pressures, a zero ON pressure or a zero flow all give no sizing at all, not
    // a zero-sized tank.
    EXPECT_FALSE(dimensionarTanque(88.98, 3.5, 3.5, 60));
    EXPECT_FALSE(dimensionarTanque(88.98, 0, 3.5, 60));
    EXPECT_FALSE(dimensionarTanque(0, 2.0, 3.5, 60));
    EXPECT_NEAR(dimensionarTanque(10, 0.1, 1.0, 60)->precarga, 0, 1e-12);  // never below 0
}

TEST(NumeroBombas, Table1)
{
    // The boundaries pinned here: zero or negative flow gives 0 pumps, 180 still gives 1 and 180.5
    // gives 2, 600 gives 2 and 700 gives 3, and 1800 gives 3 while 1801 gives 4.
    const std::pair<double, int> cases[] = {
        {0, 0}, {-5, 0}, {88.98, 1}, {180, 1}, {180.5, 2}, {600, 2}, {700, 3}, {1800, 3}, {1801, 4}};
    for (const auto& [q, n] : cases)
        EXPECT_EQ(bombasEnServicio(q), n) << q;
}

TEST_F(Presurizacion, AtStartUpWithoutAFlow)
{
    // With no pump flow the scores equal those of the budget-only case in Propuesta.Table, so the
    // tank is recommended.
    EXPECT_EQ(text("presur-reco-title"), "Estanque hidroneumático");
    EXPECT_EQ(text("presur-score-tank"), "4");
    EXPECT_EQ(text("presur-score-vfd"), "0");
    // These outputs depend on the flow Q, so they stay "—" and the alert explains why in amber.
    for (const char* id : {"presur-vdraw", "presur-vtank", "presur-vpre", "presur-nch-duty", "presur-nch-total"})
        EXPECT_EQ(text(id), "—") << id;
    EXPECT_EQ(text("presur-tank-alert"), "Calcule primero la bomba (se necesita el caudal Q).");
    EXPECT_EQ(calc->fields().level("presur-tank-alert"), Level::Amber);
    EXPECT_EQ(text("presur-nch-note"), "Calcule la bomba para determinar el caudal de diseño (QMP).");
}

TEST_F(Presurizacion, AfterThePumpCalculation)
{
    bombaEjemplo();
    // These are the Sizing results for 88.98 L/min at 2.0/3.5 bar and 60 s, rounded for display:
    // 88.98 → 89, 267.711 → 268 and 1.86 → 1.9.
    EXPECT_EQ(text("presur-vdraw"), "89");
    EXPECT_EQ(text("presur-vtank"), "268");
    EXPECT_EQ(text("presur-vpre"), "1.9");
    EXPECT_EQ(calc->fields().level("presur-tank-alert"), Level::Green);
    EXPECT_EQ(text("presur-tank-alert"), "✓ Estanque de 268 L · precarga 1.9 bar · arranques ≈ 15/h.");
    EXPECT_EQ(text("presur-nch-duty"), "1");
    // The total is the duty count plus one reserve pump.
    EXPECT_EQ(text("presur-nch-total"), "2");
    EXPECT_EQ(text("presur-nch-note"), "Tabla 1 (QMP = 89 L/min): 1 bomba(s) en servicio + 1 de reserva = 2 en total.");

    // Answers: constant pressure and variable flow, no budget limit → the press control, which
    // suits the 0.42 kW of the pump.
    responder(*calc, "constP", true);
    responder(*calc, "varQ", true);
    responder(*calc, "budget", false);
    EXPECT_EQ(text("presur-reco-title"), "Controlador electrónico de presión (press control)");
    EXPECT_EQ(text("presur-reco-sol"), "electronico");
    EXPECT_EQ(text("presur-nch-note"), "Tabla 1 (QMP = 89 L/min): 1 bomba(s) en servicio + 1 de reserva = 2 en total.");

    // Typing the pressures recomputes the tank at every keystroke.
    calc->typed("presur-poff", "3.5");
    // Once the pump has run, every keystroke triggers a recompute, so equal ON and OFF pressures
    // blank the tank volume right away.
    calc->typed("presur-pon", "3.5");
    EXPECT_EQ(text("presur-vtank"), "—");
    EXPECT_EQ(text("presur-tank-alert"), "Revise las presiones: el corte OFF debe ser mayor que el ON.");
    calc->typed("presur-pon", "3.0");
    calc->typed("presur-trun", "120");
    // a = 0.5 / 4.513; Vd = 177.96 L; Vt = 1606.3 L > 500 L
    EXPECT_EQ(text("presur-vtank"), "1606");
    EXPECT_EQ(calc->fields().level("presur-tank-alert"), Level::Amber);
    // The estimated starts are 15 × 60/120 = 7.5 and display as 8.
    EXPECT_EQ(text("presur-tank-alert"),
        "Estanque de 1606 L resulta voluminoso para Q=89 L/min → suele convenir un control electrónico (o subir "
        "el tiempo de marcha / acercar las presiones). Arranques estimados: 8/h.");
}

TEST_F(Presurizacion, LargeFlowWithSpeedControl)
{
    calc->typed("bom-hf", "2");
    calc->typed("bom-q", "700");
    calc->run("bomba", "calcular");
    // Table 1 gives 3 duty pumps for 700 L/min, so the total is 4 with the reserve.
    EXPECT_EQ(text("presur-nch-duty"), "3");
    EXPECT_EQ(text("presur-nch-total"), "4");
    for (const char* k : {"constP", "varQ", "hours"})
        responder(*calc, k, true);
    EXPECT_EQ(text("presur-reco-title"), "Variador de frecuencia (VFD)");
    // Once the VFD is recommended, the note switches from the Table 1 count to the single-reserve
    // rule.
    EXPECT_EQ(text("presur-nch-note"),
        "Con velocidad variable (VFD) la Tabla 1 no es exigible, pero la norma exige siempre 1 bomba de reserva. "
        "Configuración típica: 1 en servicio + 1 de reserva en alternancia.");
}

TEST(CatalogoBombas, CompatibilityAndOrder)
{
    ASSERT_EQ(BOMBAS_CATALOGO().size(), 41u);
    // Before a pump calculation nothing is determined and the catalog keeps its order.
    const auto sin = filtrarCatalogo({}, std::nullopt);
    ASSERT_EQ(sin.size(), 41u);
    for (std::size_t i = 0; i < sin.size(); ++i) {
        EXPECT_EQ(sin[i].indice, i);
        EXPECT_EQ(sin[i].compat, Compat::Indeterminada);
    }
    EXPECT_EQ(textoCumple(BOMBAS_CATALOGO()[0], std::nullopt).first, "Calcule primero");

    // A design point equal to the CM5-5's nominal point (70 L/min, 55 mca): score 0, first.
    const Diseno d{55, 70, 0.6, 6};
    const auto filas = filtrarCatalogo({}, d);
    EXPECT_STREQ(BOMBAS_CATALOGO()[filas.front().indice].modelo, "CM5-5");
    EXPECT_DOUBLE_EQ(*filas.front().puntaje, 0);
    const auto [si, margen] = textoCumple(BOMBAS_CATALOGO()[filas.front().indice], d);
    EXPECT_EQ(si, "✅ Sí");
    EXPECT_EQ(margen, "H+0% · Q+0%");
    // Ordering rule: compatible rows come before incompatible ones, and within the same group the
    // score never decreases.
    for (std::size_t i = 1; i < filas.size(); ++i) {
        const bool a = filas[i - 1].compat == Compat::Si, b = filas[i].compat == Compat::Si;
        EXPECT_TRUE(a || !b);  // compatible ones first
        if (a == b) {
            EXPECT_LE(*filas[i - 1].puntaje, *filas[i].puntaje);
        }
    }
}

TEST(CatalogoBombas, MarksAgainstTheWorkedExample)
{
    const Diseno d{17, 88.98, 0.423977, 6.49};
    struct Case {
        const char* modelo;
        const char* arriba;
        const char* abajo;
    };
    // A demanding design that several pumps fall short of in head, flow or both.
    const Diseno alto{100, 500, 5, 6};
    // CPm620: H (30 − 17)/17 = +76 %, Q (80 − 88.98)/88.98 = −10 %: compatible (80 ≥ 0.8 × 88.98).
    // CM5-5: 70 L/min < 0.8 × 88.98 = 71.18.  CM1-3 against 100 mca and 500 L/min: short of both.
    const struct {
        const char* modelo;
        const Diseno& d;
        const char* arriba;
        const char* abajo;
    } cases[] = {
        {"CPm620", d, "✅ Sí", "H+76% · Q-10%"},
        {"Helix V1010", d, "✅ Sí", "H+459% · Q+181%"},
        {"CM5-5", d, "❌ No", "⬆Q"},
        {"CM1-3", alto, "❌ No", "⬆H ⬆Q"},
        {"S80-250B", alto, "❌ No", "⬆H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modelo);
        const BombaCat* b = nullptr;
        for (const BombaCat& x : BOMBAS_CATALOGO())
            if (std::string(x.modelo) == c.modelo)
                b = &x;
        ASSERT_TRUE(b);
        const auto [arriba, abajo] = textoCumple(*b, c.d);
        EXPECT_EQ(arriba, c.arriba);
        EXPECT_EQ(abajo, c.abajo);
    }
    // Each filter is built from a brand, a type and a flag; every filter combination yields a
    // fixed number of rows against the worked-example design.
    EXPECT_EQ(filtrarCatalogo({"DAB", "Multietapa", false}, d).size(), 3u);
    EXPECT_EQ(filtrarCatalogo({"", "Sumergible", false}, d).size(), 4u);
    EXPECT_EQ(filtrarCatalogo({"Wilo", "", true}, d).size(), 3u);  // Medana, Helix, NL50-125
}

TEST(CatalogoBombas, TechnicalSheetAndChecks)
{
    // Index 14 is assumed to be CPm620; reordering the catalog would break this test and the
    // index-10 submersible check below.
    const BombaCat& cm = BOMBAS_CATALOGO()[14];  // Pedrollo CPm620
    const auto ficha = fichaBomba(cm);
    ASSERT_EQ(ficha.size(), 12u);
    EXPECT_EQ(ficha[7].valor, "0.75 kW  /  1.01 HP");  // 0.75 × 1.341
    EXPECT_EQ(ficha[9].valor, "2.5 m");
    EXPECT_EQ(fichaBomba(BOMBAS_CATALOGO()[10])[9].valor, "— (sumergible)");

    const Diseno d{17, 88.98, 0.423977, 6.49};
    const auto v = verificar(cm, d);
    // The four checks come in this order: head, flow, power and suction height.
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].resultado, "30 mca ≥ 17.0 mca");
    EXPECT_TRUE(v[0].ok);
    // The text reads "80 ≥ 89.0" but the check passes, because flow accepts down to 0.8 × Q when
    // the pump's maximum reaches Q.
    EXPECT_EQ(v[1].resultado, "80 L/min ≥ 89.0 L/min");
    EXPECT_TRUE(v[1].ok);  // 80 ≥ 0.8 × 88.98 and 120 ≥ 88.98
    EXPECT_EQ(v[2].resultado, "0.75 kW vs 0.42 kW requeridos");
    EXPECT_TRUE(v[2].ok);
    EXPECT_EQ(v[3].resultado, "6.49 m disp. vs 2.5 m req.");
    EXPECT_TRUE(v[3].ok);  // 6.49 > 2.5 + 0.5
    EXPECT_EQ(veredictoFicha(v), "✅ Bomba COMPATIBLE con el sistema diseñado");

    // Raising the required power to 0.9 kW and cutting the available suction to 2.9 m makes both
    // the power and the suction checks fail.
    const Diseno apretado{17, 88.98, 0.9, 2.9};
    const auto w = verificar(cm, apretado);
    EXPECT_FALSE(w[2].ok);                                   // 0.75 < 0.9 × 0.9
    EXPECT_FALSE(w[3].ok);                                   // 2.9 ≤ 2.5 + 0.5
    EXPECT_FALSE(verificar(BOMBAS_CATALOGO()[2], d)[1].ok);  // CM5-5: 70 < 0.8 × 88.98
    // Failing checks change the verdict to the insufficient message.
    EXPECT_EQ(veredictoFicha(w), "⚠ Bomba INSUFICIENTE — revisar selección");
}

TEST_F(Presurizacion, CatalogFollowsThePumpCalculation)
{
    // No design exists until the pump module has been calculated.
    EXPECT_FALSE(disenoActual(*calc));
    bombaEjemplo();
    const auto d = disenoActual(*calc);
    ASSERT_TRUE(d);
    EXPECT_NEAR(d->hmt, 17, 1e-12);
    bomSeleccionarCatalogo(*calc, indice("CPm620"));
    EXPECT_EQ(bombaCatalogoSeleccionada(*calc), indice("CPm620"));
    // Clearing the pump module drops the design, so the pressurization panel goes back to "—" for
    // its flow-dependent values.
    calc->openClear("bomba");
    calc->answerClear(true);
    EXPECT_FALSE(disenoActual(*calc));
    // The proposal now has no flow to work on.
    EXPECT_EQ(text("presur-vtank"), "—");
    EXPECT_EQ(text("presur-nch-duty"), "—");
}
