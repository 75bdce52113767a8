#include <gtest/gtest.h>

#include <cmath>

#include "calculator/modules/modules.h"
#include "calculator/modules/water_supply/bomba.h"
#include "calculator/modules/water_supply/gastos.h"
#include "calculator/modules/water_supply/presurizacion.h"
#include "calculator_fixture.h"
#include "fake_services.h"

using namespace cx;
using namespace cx::bomba;

namespace {

struct Bomba : test::CalculatorTest {
    // Hg 10, hf 2, P.mín 5, Q 88.98, η 70 %, safety 20 %, Hs 3, 20 °C.
    void ejemplo()
    {
        calc->typed("bom-hf", "2");
        calc->typed("bom-q", "88.98");
        calcBomba(*calc);
    }
    std::size_t indice(const char* modelo)
    {
        for (std::size_t i = 0; i < BOMBAS_CAT().size(); ++i)
            if (std::string(BOMBAS_CAT()[i].modelo) == modelo)
                return i;
        return SIZE_MAX;
    }
};

Calculo disenoEjemplo()
{
    Entradas e;
    e.hf = 2;
    e.q = 88.98;
    return calcular(e);
}

}  // namespace

// HMT = 10 + 2 + 5; Ph = 9810 × (88.98/60000) × 17 / 1000 = 0.2473 kW; Pb = Ph / 0.7 = 0.3533;
// Pinst = Pb × 1.2 = 0.4240 kW = 0.5686 HP; NPSHd = 10.33 − 3 − 0.3 × 2 − 0.24 = 6.49 m;
// Ns = 3.65 × 2850 × √(88.98/60000) / 17^0.75 = 47.85 → "Centrífuga Multietapa".
TEST_F(Bomba, WorkedExample)
{
    ejemplo();
    EXPECT_EQ(text("bom-hmt"), "17.00");
    EXPECT_EQ(text("bom-qr"), "89.0");
    EXPECT_EQ(text("bom-ph"), "0.247");
    EXPECT_EQ(text("bom-pb"), "0.353");
    EXPECT_EQ(text("bom-pinst"), "0.424");
    EXPECT_EQ(text("bom-pinst-hp"), "0.57");
    EXPECT_EQ(text("bom-npshd"), "6.49");
    EXPECT_EQ(calc->fields().level("bom-npshd"), Level::Green);
    EXPECT_EQ(text("bom-ns"), "48");
    EXPECT_EQ(text("bom-tipo-texto"), "Centrífuga Multietapa");
    EXPECT_EQ(text("bom-tipo-sub"), "Ns 40–80 · Alta presión");
    EXPECT_EQ(text("bom-npsh-alert"), "✓ NPSH OK — NPSHd = 6.49 m. Sin riesgo de cavitación.");
    EXPECT_EQ(text("bom-serie"), "Q = 89.0 L/min · HMT = 34.00 mca\nP.inst = 0.848 kW");
    EXPECT_EQ(text("bom-paralelo"), "Q = 178.0 L/min · HMT = 17.00 mca\nP.inst = 0.848 kW");
    EXPECT_EQ(calc->toastHistory().back(), "Cálculo de bomba completado");
    ASSERT_TRUE(estado(*calc).ultimo);
    EXPECT_NEAR(estado(*calc).ultimo->pinst, 0.423977, 1e-6);
}

// Ns = 3.65 · n · √Q / H^0.75 (Q in m³/s): the metric specific speed whose bands are 40, 80,
// 150 and 300. Expected values from the formula with a calculator.
TEST(VelocidadEspecifica, MetricDefinitionAndBands)
{
    struct Case {
        double q, hmt;
        double ns;
        const char* tipo;
    };
    const Case cases[] = {
        {88.98, 17, 47.849, "Centrífuga Multietapa"},
        {30, 40, 14.6244, "Bomba Periférica"},
        {600, 20, 109.993, "Centrífuga Monoetapa"},
        {2000, 15, 249.1774, "Flujo Mixto"},
        {12000, 10, 827.2804, "Axial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q);
        const auto ns = velocidadEspecifica(c.q, c.hmt);
        ASSERT_TRUE(ns);
        EXPECT_NEAR(*ns, c.ns, 1e-3);
        EXPECT_STREQ(tipoPorNs(*ns).nombre, c.tipo);
    }
    EXPECT_FALSE(velocidadEspecifica(0, 17));
    EXPECT_FALSE(velocidadEspecifica(88.98, 0));
}

// Looked up at the nearest multiple of 10 °C (halves up); from 95 °C the 100 °C value, which is
// the whole atmosphere; outside 0–100 °C none.
TEST(PresionVapor, Table)
{
    struct Case {
        double t;
        std::optional<double> pv;
    };
    const Case cases[] = {
        {0, 0.06},
        {4.9, 0.06},
        {5, 0.12},
        {20, 0.24},
        {64, 2.0},
        {65, 3.1},
        {90, 7.1},
        {94.9, 7.1},
        {95, 10.33},
        {96, 10.33},
        {100, 10.33},
        {-0.5, std::nullopt},
        {100.1, std::nullopt},
        {150, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(presionVapor(c.t), c.pv);
    }
}

TEST_F(Bomba, TemperatureOutsideTheTableStops)
{
    ejemplo();
    calc->typed("bom-temp", "96");  // above 90 °C: at least the 90 °C value, here the boiling one
    calcBomba(*calc);
    EXPECT_EQ(text("bom-npshd"), "-3.60");  // 10.33 − 3 − 0.6 − 10.33
    EXPECT_EQ(calc->fields().level("bom-npshd"), Level::Red);
    EXPECT_EQ(text("bom-npsh-alert"), "⚠ RIESGO DE CAVITACIÓN — NPSHd = -3.60 m. Reduzca la altura de succión.");

    calc->typed("bom-temp", "64");
    calcBomba(*calc);
    EXPECT_EQ(text("bom-npshd"), "4.73");  // 10.33 − 3 − 0.6 − 2.0
    EXPECT_EQ(calc->fields().level("bom-npshd"), Level::Green);

    calc->typed("bom-temp", "120");
    calcBomba(*calc);
    EXPECT_EQ(calc->toastText(), "⚠ La temperatura del agua debe estar entre 0 y 100 °C");
    EXPECT_EQ(text("bom-npshd"), "4.73");
}

TEST_F(Bomba, NothingDividesByZero)
{
    ejemplo();
    struct Case {
        const char *hg, *hf, *pmin, *q;
        const char* toast;
    };
    const Case cases[] = {
        {"10", "2", "5", "0", "Ingrese el caudal de diseño Q"},
        {"0", "0", "0", "88.98", "⚠ La altura manométrica total (HMT) debe ser mayor que 0"},
        {"10", "-2", "5", "88.98", "⚠ Las alturas, pérdidas y presiones no pueden ser negativas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toast);
        calc->typed("bom-hg", c.hg);
        calc->typed("bom-hf", c.hf);
        calc->typed("bom-pmin", c.pmin);
        calc->typed("bom-q", c.q);
        calcBomba(*calc);
        EXPECT_EQ(calc->toastText(), c.toast);
        EXPECT_EQ(text("bom-hmt"), "17.00");
        EXPECT_EQ(text("bom-ns"), "48");
        EXPECT_NEAR(estado(*calc).ultimo->hmt, 17, 1e-12);
    }
}

// "Auto desde QMP AF": an empty design flow takes the computed QMP and the toast says so; only
// without one does the toast ask for it.
TEST_F(Bomba, EmptyFlowKeepsThePlaceholdersPromise)
{
    calc->typed("bom-hf", "2");
    calc->fields().setText("qmp-af", NOT_COMPUTED);
    calcBomba(*calc);
    EXPECT_EQ(calc->toastText(), "Ingrese el caudal de diseño Q");
    EXPECT_EQ(text("bom-q"), "");

    calc->STATE.gastos.af = {FixtureRow{"Wc", "Inodoro corriente", 12, 10}};
    gastos::calcGastos(*calc);
    const std::string qmp = text("qmp-af");
    ASSERT_NE(qmp, NOT_COMPUTED);
    calcBomba(*calc);
    EXPECT_EQ(text("bom-q"), qmp);
    EXPECT_EQ(
        calc->toastHistory().back(), "Cálculo de bomba completado · Q = " + qmp + " L/min desde QMP de Gastos AF");
}

// The system curve passes through the design point: H(q) = Hg + P.mín + hf (q/Qd)².
TEST(CurvaSistema, IncludesTheServicePressure)
{
    const Calculo c = disenoEjemplo();
    EXPECT_DOUBLE_EQ(curvaSistema(c, 0), 15);
    EXPECT_NEAR(curvaSistema(c, 88.98), 17, 1e-12);
    EXPECT_NEAR(curvaSistema(c, 2 * 88.98), 15 + 2 * 4, 1e-12);
}

TEST(Curvas, Interpolation)
{
    const BombaCurva& b = BOMBAS_CAT()[1];  // Grundfos CM5-7
    struct Case {
        double q, h, eta;
    };
    const Case cases[] = {
        {-5, 72, 0},                  // before the first point: the first values
        {0, 72, 0}, {75, 60, 60},     // 65 + (55 − 65)·15/30 and 55 + (65 − 55)·15/30
        {90, 55, 65}, {135, 29, 55},  // 40 + (18 − 40)·0.5 and 62 + (48 − 62)·0.5
        {200, 18, 48},                // beyond the last point: the last values
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q);
        EXPECT_NEAR(interpBomba(b, c.q), c.h, 1e-12);
        EXPECT_NEAR(interpEta(b, c.q), c.eta, 1e-12);
    }
}

// Operating point of the CM5-7 on the worked example, found by an independent script that walks
// the same 300 flows: Qmax = max(2.2·88.98, 1.1·150, 60) = 195.756, Hmax = max(27.2, 1.15·72, 15)
// = 82.8, tolerance 2.07 m; first hit at i = 221 (q = 144.2069): pump 22.2483, system 20.2531.
TEST(PuntoOperacion, AgainstAnIndependentWalk)
{
    const Calculo c = disenoEjemplo();
    const BombaCurva& b = BOMBAS_CAT()[1];
    const Rango r = rangoGrafico(c, &b);
    EXPECT_NEAR(r.qmax, 195.756, 1e-9);
    EXPECT_NEAR(r.hmax, 82.8, 1e-9);
    const auto op = puntoOperacion(c, b);
    ASSERT_TRUE(op);
    EXPECT_NEAR(op->q, 144.20692, 1e-5);
    EXPECT_NEAR(op->h, 21.25069, 1e-5);
    EXPECT_NEAR(op->eta, 50.70344, 1e-5);
    // The meeting is within the tolerance of the real crossing (146.68 L/min, 20.43 m).
    EXPECT_LT(std::fabs(interpBomba(b, op->q) - curvaSistema(c, op->q)), 0.025 * r.hmax);

    // A pump whose curve stays under the system never meets it.
    BombaCurva baja = b;
    baja.curvaH = {10, 9, 8, 7, 6, 5};
    EXPECT_FALSE(puntoOperacion(c, baja));
}

TEST(Grafico, SeriesAndRanges)
{
    const Calculo c = disenoEjemplo();
    const Grafico sin = grafico(c, nullptr);
    EXPECT_NEAR(sin.rango.qmax, 2.5 * 88.98, 1e-9);  // without a pump, 2.5 Qd
    EXPECT_NEAR(sin.rango.hmax, 27.2, 1e-9);         // 1.6 HMT
    EXPECT_EQ(sin.sistema.size(), 61u);
    EXPECT_TRUE(sin.bomba.empty());
    EXPECT_FALSE(sin.operacion);
    EXPECT_DOUBLE_EQ(sin.diseno.h, 17);

    const Grafico con = grafico(c, &BOMBAS_CAT()[8]);  // DAB JETCOM 132M: its last head is 0
    EXPECT_EQ(con.eficiencia.size(), 81u);
    EXPECT_EQ(con.bomba.size(), 81u);  // no negative head, all points kept
    for (const Punto& p : con.sistema)
        EXPECT_LE(p.h, con.ejeH.tope());
    // The system curve spans the whole flow axis, which rounds the range up: 222.45 → 250.
    EXPECT_DOUBLE_EQ(sin.ejeQ.tope(), 250);
    EXPECT_DOUBLE_EQ(sin.sistema.back().q, 250);
    EXPECT_DOUBLE_EQ(sin.ejeH.tope(), 30);  // 27.2 in steps of 5
}

// Round axis steps, 1, 2, 2.5 or 5 × 10^k, at most six of them.
TEST(EjeRedondo, Table)
{
    struct Case {
        double maximo, paso;
        int pasos;
    };
    const Case cases[] = {
        {52, 10, 6},       // not 10.4, 20.8, …
        {60, 10, 6},       // exactly six steps
        {61, 20, 4},       // one more is a coarser step
        {27.2, 5, 6},      // 1.6 HMT of the worked example
        {82.8, 20, 5},     // its head range with the CM5-7
        {195.756, 50, 4},  // its flow range with the CM5-7
        {15, 2.5, 6},      // the smallest head range
        {0.9, 0.2, 5},     // below one
        {1200, 200, 6},    // thousands
        {0, 1, 1},         // nothing to show: one unit step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximo);
        const Eje e = ejeRedondo(c.maximo);
        EXPECT_DOUBLE_EQ(e.paso, c.paso);
        EXPECT_EQ(e.pasos, c.pasos);
        EXPECT_GE(e.tope(), c.maximo);
    }
}

TEST(PuntosTabla, WithoutPump)
{
    const auto filas = puntosTabla(disenoEjemplo(), nullptr);
    // Flows up to 1.05 × 2 Qd = 186.9 L/min, plus 89 between 80 and 100.
    const double esperados[] = {0, 20, 40, 60, 80, 89, 100, 120, 150};
    ASSERT_EQ(filas.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_DOUBLE_EQ(filas[i].q, esperados[i]);
        EXPECT_FALSE(filas[i].hb);
        EXPECT_EQ(filas[i].estado, "—");
        EXPECT_EQ(filas[i].destacada, i >= 4 && i <= 6);  // within 15 L/min of 88.98
    }
    EXPECT_NEAR(filas[5].hs, 15 + 2 * std::pow(89 / 88.98, 2), 1e-12);
}

// Values of the CM5-7 rows from an independent script: system 15 + 2(q/88.98)², pump and
// efficiency interpolated, Ph = 9810 q/60000 · Hs / 1000, Pb = Ph / η.
TEST(PuntosTabla, WithPump)
{
    const auto filas = puntosTabla(disenoEjemplo(), &BOMBAS_CAT()[1]);
    ASSERT_EQ(filas.size(), 9u);  // flows up to 1.05 × 150
    struct Fila {
        double q, hs, hb, eta, ph, pb;
        const char* estado;
    };
    const Fila esperadas[] = {
        {60, 15.90938, 65, 55, 0.15607, 0.28377, "✓ OK"},
        {89, 17.00090, 55.33333, 64.66667, 0.24739, 0.38256, "✓ OK"},
        {150, 20.68366, 18, 48, 0.50727, 1.05681, "✗ Fuera"},
    };
    for (const Fila& e : esperadas) {
        SCOPED_TRACE(e.q);
        const auto it = std::find_if(filas.begin(), filas.end(), [&](const FilaDuty& f) { return f.q == e.q; });
        ASSERT_NE(it, filas.end());
        EXPECT_NEAR(it->hs, e.hs, 1e-4);
        EXPECT_NEAR(*it->hb, e.hb, 1e-4);
        EXPECT_NEAR(*it->eta, e.eta, 1e-4);
        EXPECT_NEAR(it->ph, e.ph, 1e-4);
        EXPECT_NEAR(it->pb, e.pb, 1e-4);
        EXPECT_EQ(it->estado, e.estado);
    }
}

// A pump that gives 90 % of the static-plus-friction head (0.9 × 12 = 10.8 m) but nothing for
// the 5 mca the fixture needs does not serve the design point.
TEST(PuntosTabla, ServicePressureCounts)
{
    BombaCurva plana = BOMBAS_CAT()[1];
    plana.curvaH = {10.8, 10.8, 10.8, 10.8, 10.8, 10.8};
    const auto filas = puntosTabla(disenoEjemplo(), &plana);
    const auto diseno = std::find_if(filas.begin(), filas.end(), [](const FilaDuty& f) { return f.q == 89; });
    ASSERT_NE(diseno, filas.end());
    EXPECT_EQ(diseno->estado, "✗ Fuera");  // 10.8 < 0.9 × 17.0
}

// Compatible (hnom ≥ 14.45 and qnom ≥ 62.29) by |hnom − 17| + |qnom − 88.98|, computed by an
// independent script; the others in list order.
TEST(SeleccionBombas, OrderForTheWorkedExample)
{
    const auto lista = poblarCatalogo(disenoEjemplo(), "", "");
    ASSERT_EQ(lista.size(), 18u);
    const char* orden[] = {"Stratos25-1-4", "S50-160", "3D32-125", "CM5-7", "3S4P-11", "SP5A-12", "CM10-3", "K36-500T",
        "CM80-20T", "CM15-3", "3M40-160", "S65-160", "F25-160B", "VeroLine40-115", "S80-200", "CM3-5", "JETCOM 132M",
        "CPm132"};
    for (std::size_t i = 0; i < 18; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(BOMBAS_CAT()[lista[i].indice].modelo, orden[i]);
        EXPECT_EQ(lista[i].compatible, i < 15);
    }
    EXPECT_EQ(poblarCatalogo(disenoEjemplo(), "DAB", "multietapa").size(), 1u);
    EXPECT_TRUE(poblarCatalogo(disenoEjemplo(), "Wilo", "sumergible").empty());
    EXPECT_EQ(textoEntrada(BOMBAS_CAT()[1]), "Grundfos CM5-7 — 80 L/min · 58 mca · 0.75 kW");
}

TEST_F(Bomba, SelectingAPump)
{
    // Before a calculation the choice is only remembered.
    selectBomba(*calc, indice("CM5-7"));
    EXPECT_EQ(text("bom-selected-info"), "");
    ejemplo();
    EXPECT_TRUE(calc->fields().visible("bom-selected-info"));
    EXPECT_EQ(text("bom-selected-info"),
        "Grundfos CM5-7\nTipo: Multietapa · Vel.: 2850 rpm · Q nom.: 80 L/min · H "
        "nom.: 58 mca · Potencia: 0.75 kW (1.01 HP) · NPSHr: 2.8 m");
    EXPECT_EQ(text("bom-op-detail"), "Q = 144.2 L/min · H = 21.3 mca · η = 51%");

    EXPECT_EQ(text("bom-sel"), "Grundfos CM5-7");

    // Typed by name (scripts, opened reports): the same selection.
    calc->typed("bom-sel", "Stratos25-1-4");
    EXPECT_EQ(text("bom-sel"), "Wilo Stratos25-1-4");
    EXPECT_EQ(*estado(*calc).seleccionada, indice("Stratos25-1-4"));
    EXPECT_NE(text("bom-op-detail"), "Q = 144.2 L/min · H = 21.3 mca · η = 51%");
    calc->typed("bom-sel", "XYZ-1");
    EXPECT_EQ(calc->toastText(), "⚠ No hay una bomba llamada \"XYZ-1\" en la lista");
    EXPECT_EQ(*estado(*calc).seleccionada, indice("Stratos25-1-4"));
}

TEST_F(Bomba, SyncButtons)
{
    syncBombaFromQMP(*calc);
    EXPECT_EQ(text("bom-q"), "88.98");
    EXPECT_EQ(calc->toastText(), "QMP sincronizado desde Gastos AF");
    syncBombaFromPerdidas(*calc);
    EXPECT_EQ(calc->toastText(), "Calcule primero P.Carga L.Equiv.");
    EXPECT_EQ(text("bom-hf"), "");
    calc->fields().setText("qmp-af", "—");
    syncBombaFromQMP(*calc);
    EXPECT_EQ(calc->toastText(), "Calcule primero Gastos AF.");
}

TEST_F(Bomba, Clear)
{
    calc->typed("bom-hg", "25");
    calc->typed("bom-eta", "65");
    // The catalog asks for a calculation only while there is no design point to check against.
    EXPECT_FALSE(text("bom-cat-aviso").empty());
    ejemplo();
    EXPECT_EQ(text("bom-cat-aviso"), "");
    selectBomba(*calc, 1);
    calc->openClear("bomba");
    calc->answerClear(true);
    for (const auto& [id, v] : std::vector<std::pair<const char*, const char*>>{{"bom-hg", "10"}, {"bom-hf", ""},
             {"bom-pmin", "5"}, {"bom-q", ""}, {"bom-hs", "3"}, {"bom-temp", "20"},
             {"bom-eta", "65"}})  // efficiency and safety factor are not among the cleared inputs
        EXPECT_EQ(text(id), v) << id;
    for (const char* id : {"bom-hmt", "bom-qr", "bom-ph", "bom-pb", "bom-pinst", "bom-pinst-hp", "bom-npshd", "bom-ns",
             "bom-serie", "bom-paralelo"})
        EXPECT_EQ(text(id), "—") << id;
    for (const char* id : {"bom-tipo-rec", "bom-npsh-alert", "bom-op-point", "bom-selected-info"})
        EXPECT_FALSE(calc->fields().visible(id)) << id;
    EXPECT_FALSE(estado(*calc).ultimo);
    EXPECT_FALSE(estado(*calc).seleccionada);
    EXPECT_STREQ(listaVacia(), "Calcule primero para ver bombas compatibles");
    EXPECT_FALSE(text("bom-cat-aviso").empty());
}

TEST_F(Bomba, ReferenceDiagram)
{
    const ModuleDecl* m = calc->module("bomba");
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->toolbar.diagram);
    EXPECT_EQ(m->toolbar.diagramId, "diag-bomba");
    ASSERT_EQ(m->diagrams.size(), 1u);
    const DiagramDecl& d = m->diagrams[0];
    EXPECT_EQ(d.title, "⚙️ Sistema de Bombeo — Diagrama de Referencia (HMT)");
    EXPECT_NE(d.scheme.find("HMT = Hg + hf_total + P_serv"), std::string::npos);
    EXPECT_NE(d.scheme.find("(Altura Manométrica Total)"), std::string::npos);
    for (const char* nota : {"HMT (Altura Manométrica Total): Suma de altura geométrica Hg",
             "NPSH disponible: P_atm/γ − h_asp − hf_asp − P_vapor/γ.",
             "Velocidad recomendada: 0.8–2.5 m/s en aspiración"})
        EXPECT_NE(d.note.find(nota), std::string::npos) << nota;
    calc->run("bomba", "diagrama");
    EXPECT_EQ(calc->openDiagram(), "diag-bomba");
    calc->cerrarDiagAbierto();
    EXPECT_EQ(calc->openDiagram(), "");
}

// Text that is no flow proposes no pumps and completes no calculation: neither the proposal
// before the pump is calculated nor the calculation itself reads "1e999" as an endless flow.
TEST_F(Bomba, NoVerdictOverAMissingFlow)
{
    for (const char* junk : {"1e999", "abc"}) {
        SCOPED_TRACE(junk);
        calc->typed("bom-q", junk);
        presurizacion::responder(*calc, "constP", true);  // the proposal is computed again
        EXPECT_EQ(text("presur-nch-duty"), "—");
        EXPECT_EQ(text("presur-nch-total"), "—");

        calc->run("bomba", "calcular");
        EXPECT_EQ(calc->toastText(), "\"Caudal de diseño Q (L/min)\" no es un número válido");
        for (const char* id : {"bom-hmt", "bom-qr", "bom-pinst", "presur-nch-duty", "presur-vtank"})
            EXPECT_EQ(text(id), "—") << id;
        EXPECT_FALSE(estado(*calc).ultimo);
    }
    for (const std::string& t : calc->toastHistory())
        EXPECT_NE(t, "Cálculo de bomba completado");
}
