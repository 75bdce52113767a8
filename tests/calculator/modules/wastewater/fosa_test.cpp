/*
 * Checks the wastewater module against worked examples: septic tank volume and drain lengths, K5
 * interpolation from percolation time, trenches and absorption well, grease trap, inspection
 * chamber levels, the tank catalog, clearing, the combined "calcular" action, copying the memoria,
 * sub-tabs, project snapshots and report sections. Each fixture test starts on the "fosa" screen
 * and drives the calculator through typed field values, then reads the displayed texts back.
 * Results are compared as formatted strings, so rounding and units are part of what is pinned.
 * Several tests check that a failed step leaves the earlier results on screen.
 */
#include <gtest/gtest.h>

#include "calculator/core/project_file.h"
#include "calculator/modules/wastewater/fosa.h"
#include "calculator/modules/wastewater/fosa_reporte.h"
#include "calculator_fixture.h"

using namespace cx;
using namespace cx::fosa;

namespace {

// Fixture that opens the module's screen before every test and offers helpers for typing values,
// filling the chamber table and counting catalog redraws.
struct Fosa : test::CalculatorTest {
    void SetUp() override
    {
        test::CalculatorTest::SetUp();
        // Every test relies on this navigation to start with the module's fields and defaults in
        // place.
        calc->navGo("fosa", "as");
    }
    // Types each pair in order and stops the test at the first id the calculator refuses, naming
    // that id.
    void escribe(std::initializer_list<std::pair<const char*, const char*>> valores)
    {
        for (const auto& [id, v] : valores)
            ASSERT_TRUE(calc->typed(id, v)) << id;
    }
    // The chamber rows (distance, terrain level) from the start of the network.
    void camaras(std::initializer_list<std::pair<const char*, const char*>> filas)
    {
        // The count field takes chambers after the start row, so three rows give "2"; it is typed
        // before the rows so the table has those rows to fill.
        escribe({{"ci-n-camaras", std::to_string(filas.size() - 1).c_str()}});
        std::size_t i = 0;
        for (const auto& [dist, cota] : filas) {
            calc->typed("ci-dist-" + std::to_string(i), dist);
            calc->typed("ci-cot-" + std::to_string(i), cota);
            ++i;
        }
    }
    // Builds per-row ids such as "ci-pend-1" from a prefix and a row index.
    std::string fila(const char* prefijo, int i) const { return text((prefijo + std::to_string(i)).c_str()); }
    std::vector<CatalogRow> catalogo() { return catalogoBloque().rows(*calc); }
    // Incremented once per catalog-topic notification after cuentaRedibujos is called; tests reset
    // it by hand between runs.
    int redibujos = 0;
    void cuentaRedibujos()
    {
        // The bool comparison adds 1 for the catalog topic and 0 for any other topic.
        calc->subscribe([this](const std::string& t) { redibujos += t == TOPIC_CATALOGO; });
    }
};

}  // namespace

// D.S. 236: V = N × 0.18 m³ × (1 + s), S = N × D / K, Lt = S / b, Lt / r per branch.
TEST_F(Fosa, SepticTankWorkedExamples)
{
    // vol is V, sup is S, ltot and lram are the total and per-branch drain lengths; the remaining
    // fields are the summary texts.
    struct Case {
        const char *hab, *sob, *ram;
        const char *vol, *sup, *ltot, *lram, *vbase, *vsobr, *qdia, *lodos, *dims;
    };
    // Defaults are 150 L dotación, 0.5 m drain width and K 78. With 6 inhabitants and 20 %: 6 ×
    // 0.18 = 1.08 m³ × 1.2 = 1.296 → 1.30; 6 × 150 / 78 = 11.54 m²; / 0.5 = 23.08 m; / 2 = 11.54.
    // Zero branches still gives 11.54 per branch. For 10 inhabitants and 3 branches: 2.16 m³,
    // 19.23 m², 38.46 m, 12.82 m. The suggested length is volume / (1.50 × 1.20), e.g. 1.30 / 1.80
    // = 0.72 m.
    const Case cases[] = {
        {"6", "20", "2", "1.30", "11.54", "23.08", "11.54", "1.08 m³", "0.22 m³", "900 L/día", "394 L/año",
            "Dimensiones sugeridas: L=0.72 m · An=1.50 m · H=1.20 m · Vol adoptado: 1.30 m³"},
        {"6", "0", "2", "1.08", "11.54", "23.08", "11.54", "1.08 m³", "0.00 m³", "900 L/día", "394 L/año",
            "Dimensiones sugeridas: L=0.60 m · An=1.50 m · H=1.20 m · Vol adoptado: 1.08 m³"},
        {"6", "20", "0", "1.30", "11.54", "23.08", "11.54", "1.08 m³", "0.22 m³", "900 L/día", "394 L/año",
            "Dimensiones sugeridas: L=0.72 m · An=1.50 m · H=1.20 m · Vol adoptado: 1.30 m³"},
        {"10", "20", "3", "2.16", "19.23", "38.46", "12.82", "1.80 m³", "0.36 m³", "1500 L/día", "657 L/año",
            "Dimensiones sugeridas: L=1.20 m · An=1.50 m · H=1.20 m · Vol adoptado: 2.16 m³"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.hab) + " hab, " + c.sob + " %, " + c.ram + " ramales");
        escribe({{"fosa-hab", c.hab}, {"fosa-sobredim", c.sob}, {"fosa-ramales", c.ram}});
        // The same fixture is reused across cases, so each case overwrites the previous inputs
        // before recomputing.
        ASSERT_TRUE(calcFosa(*calc));
        EXPECT_EQ(text("fosa-vol"), c.vol);
        EXPECT_EQ(text("fosa-sup"), c.sup);
        EXPECT_EQ(text("fosa-long-dren"), c.ltot);
        EXPECT_EQ(text("fosa-long-ramal"), c.lram);
        EXPECT_EQ(text("fosa-r-vbase"), c.vbase);
        EXPECT_EQ(text("fosa-r-vsobr"), c.vsobr);
        EXPECT_EQ(text("fosa-r-qdia"), c.qdia);
        EXPECT_EQ(text("fosa-r-lodos"), c.lodos);
        EXPECT_EQ(text("fosa-r-k"), "78 L/m²/día");
        EXPECT_EQ(text("fosa-dims"), c.dims);
        EXPECT_TRUE(calc->fields().visible("fosa-dims"));
    }
}

TEST_F(Fosa, SepticTankWithoutInhabitantsStopsAndKeepsTheEarlierResult)
{
    // The first run with defaults puts 1.30 on screen; the failing run must not replace it.
    ASSERT_TRUE(calcFosa(*calc));
    // With 50 % oversizing a completed run would show 1.62, so still reading 1.30 proves nothing
    // was written.
    escribe({{"fosa-hab", ""}, {"fosa-sobredim", "50"}});
    EXPECT_FALSE(calcFosa(*calc));
    EXPECT_EQ(calc->toastText(), "Ingrese habitantes y dotación");
    EXPECT_EQ(text("fosa-vol"), "1.30");
}

// The soils are named as the K5 table names them for each index.
TEST_F(Fosa, AbsorptionChoicesAgreeWithTheK5Table)
{
    // The absorption selector's options and initial value are read from its declaration rather
    // than from the screen.
    const FieldDecl* f = calc->fieldDecl("fosa-absorcion");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->initial, "78");
    std::vector<std::pair<std::string, std::string>> opciones;
    for (const Option& o : f->options)
        opciones.emplace_back(o.value, o.text);
    EXPECT_EQ(opciones,
        (std::vector<std::pair<std::string, std::string>>{{"30", "Arcilla — 30 L/m²/día"}, {"50", "Limo — 50 L/m²/día"},
            {"78", "Arena arcillosa — 78 L/m²/día"}, {"100", "Arena media — 100 L/m²/día"},
            {"120", "Arena — 120 L/m²/día"}}));
    // Choosing the clay index makes S = 6 × 150 / 30 = 30.00 m².
    escribe({{"fosa-absorcion", "30"}});
    ASSERT_TRUE(calcFosa(*calc));
    EXPECT_EQ(text("fosa-sup"), "30.00");  // 900 L/día over clay
}

// D.S. 236 percolation table: linear between its points, whole numbers.
TEST(K5DesdeTiempo, InterpolatesAndClamps)
{
    // Pairs of minutes and expected K5. Times of 1 min or less give 300, times of 60 min or more
    // give 30, and 35 min falls between table points and yields 47.
    const std::pair<int, int> cases[] = {
        {11, 91}, {13, 84}, {16, 76}, {1, 300}, {0, 300}, {-3, 300}, {60, 30}, {75, 30}, {35, 47}};
    for (const auto& [t, k] : cases)
        EXPECT_EQ(k5DesdeTiempo(t), k) << t << " min";
    // Every table point must map back to its own K5, so interpolation cannot shift the endpoints.
    for (const PuntoK5& p : DREN_K5_TABLE())
        EXPECT_EQ(k5DesdeTiempo(p.minutos), p.k5) << p.minutos << " min";
}

TEST_F(Fosa, TypingThePercolationTimeEstimatesK5)
{
    // Both "0.5" and an empty field fall back to t = 15 min and K5 78. "13,9" is reported as t =
    // 13 min and K5 84, the same as 13 in the table test.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"11", "91", "Estimado desde t=11 min → K5 ≈ 91 L/m²/día"},
        {"0.5", "78", "Estimado desde t=15 min → K5 ≈ 78 L/m²/día"},
        {"", "78", "Estimado desde t=15 min → K5 ≈ 78 L/m²/día"},
        {"75", "30", "Estimado desde t=75 min → K5 ≈ 30 L/m²/día"},
        {"13,9", "84", "Estimado desde t=13 min → K5 ≈ 84 L/m²/día"},
    };
    for (const auto& [t, k, caption] : cases) {
        escribe({{"dren-tmin", t}});
        EXPECT_EQ(text("dren-k5"), k) << t;
        EXPECT_EQ(text("dren-k5-label"), caption);
    }
}

// 6 inhabitants × 150 L over K5 78: trenches 0.65 m wide, a well of Dm 1.5 m.
TEST_F(Fosa, TrenchesAndWellBySystem)
{
    // Choosing the well hides the trench results and shows the well diameter. The well heights
    // come from 900 L/día: Hu = 900 / (π × 1.5 × 78) = 2.45 m, and Ht = Hu + 1.50 = 3.95 m.
    escribe({{"dren-sistema", "pozo"}});
    EXPECT_FALSE(calc->fields().visible("dren-res-zanjas"));
    EXPECT_TRUE(calc->fields().visible("dren-res-pozo"));
    EXPECT_TRUE(calc->fields().visible("dren-dm"));
    ASSERT_TRUE(calcDrenes(*calc));
    EXPECT_EQ(text("dren-r-hu"), "2.45");
    EXPECT_EQ(text("dren-r-ht"), "3.95");
    EXPECT_EQ(text("dren-r-ht2"), "3.95 m");
    EXPECT_EQ(text("dren-r-sup"), "—");  // the hidden system is not computed

    // With both systems selected, the trenches use 0.65 m width: 11.54 / 0.65 = 17.75 m in total
    // and 8.88 m per branch.
    escribe({{"dren-sistema", "ambos"}});
    EXPECT_TRUE(calc->fields().visible("dren-res-zanjas"));
    ASSERT_TRUE(calcDrenes(*calc));
    EXPECT_EQ(text("dren-r-sup"), "11.54");
    EXPECT_EQ(text("dren-r-ltot"), "17.75");
    EXPECT_EQ(text("dren-r-lram"), "8.88");
    EXPECT_EQ(text("dren-r-q"), "900 L/día");
    EXPECT_EQ(text("dren-r-sup2"), "11.54 m²");
    EXPECT_EQ(text("dren-r-ltot2"), "17.75 m");

    // Blanking the dotación makes the drain step fail with its own message while the trench area
    // from the earlier run stays on screen.
    escribe({{"dren-dot", ""}});
    EXPECT_FALSE(calcDrenes(*calc));
    EXPECT_EQ(calc->toastText(), "Ingrese habitantes y dotación en sub-panel Drenes");
    EXPECT_EQ(text("dren-r-sup"), "11.54");
}

TEST(PozoAbsorbente, HeightFromTheDailyFlow)
{
    const Pozo p = pozoAbsorbente(900, 1.5, 78);
    EXPECT_NEAR(p.hu, 2.4486, 1e-4);  // 900 / (π × 1.5 × 78)
    // Total height is the useful height plus a fixed 1.50 m.
    EXPECT_NEAR(p.ht, p.hu + 1.50, 1e-12);
}

// D.S. 236 grease trap: CMC = 1.20 × Q, V = CMC × days, width ≥ 0.50 m, length = 2 × width.
TEST_F(Fosa, GreaseTrapInitialValuesAndRestaurantPreset)
{
    // lp, lv and lm are the fixture counts that fill in when a type is chosen; cmc, vol and the
    // dimensions are the expected results.
    struct Case {
        const char* tipo;  // nullptr: the initial values
        const char *lp, *lv, *lm, *q;
        const char *cmc, *vol, *largo, *ancho, *hutil, *htot, *voltot;
    };
    // Volumes follow V = 1.20 × Q × 15 days, e.g. 12 → 14.40 → 216 L and 32 → 576 L. Where 0.80 m
    // useful depth fits, 0.576 m³ / 0.80 = 0.72 m² = 0.60 × 1.20. For 216 L the 0.50 m minimum
    // width governs, giving depth 0.216 / 0.50 = 0.43 m. Total height adds 0.60 m. An unknown type
    // loads the same counts as the initial values.
    const Case cases[] = {
        {nullptr, "1", "1", "0", "12", "14.40", "216", "1.00 m", "0.50 m", "0.43 m", "1.03 m", "516 L"},
        {"rest", "4", "2", "2", "32.0", "38.40", "576", "1.20 m", "0.60 m", "0.80 m", "1.40 m", "1008 L"},
        {"hotel", "3", "2", "4", "34.0", "40.80", "612", "1.24 m", "0.62 m", "0.80 m", "1.40 m", "1071 L"},
        {"desconocido", "1", "1", "1", "12.0", "14.40", "216", "1.00 m", "0.50 m", "0.43 m", "1.03 m", "516 L"},
    };
    // The dimension block stays hidden until a grease trap run has completed.
    EXPECT_FALSE(calc->fields().visible("desgr-dims"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tipo ? c.tipo : "inicial");
        // The initial case types nothing, so the initial Q "12" shows without the decimal that
        // preset Q values carry.
        if (c.tipo)
            escribe({{"desgr-tipo", c.tipo}});
        EXPECT_EQ(text("desgr-nlavaplatos"), c.lp);
        EXPECT_EQ(text("desgr-nlavaderos"), c.lv);
        EXPECT_EQ(text("desgr-nlavamanos"), c.lm);
        EXPECT_EQ(text("desgr-q"), c.q);
        ASSERT_TRUE(calcDesgrasadora(*calc));
        EXPECT_EQ(text("desgr-r-cmc"), c.cmc);
        EXPECT_EQ(text("desgr-r-vol"), c.vol);
        EXPECT_EQ(text("desgr-d-largo"), c.largo);
        EXPECT_EQ(text("desgr-d-ancho"), c.ancho);
        EXPECT_EQ(text("desgr-d-hutil"), c.hutil);
        EXPECT_EQ(text("desgr-d-htot"), c.htot);
        EXPECT_EQ(text("desgr-d-voltot"), c.voltot);
        EXPECT_EQ(text("desgr-r-fl"), "15 días");
        EXPECT_TRUE(calc->fields().visible("desgr-dims"));
    }
    // Changing a fixture count recomputes Q straight away: raising lavamanos from 1 to 3 moves Q
    // from 12.0 to 18.0.
    escribe({{"desgr-nlavamanos", "3"}});
    EXPECT_EQ(text("desgr-q"), "18.0");
    // An empty Q fails the step with a message that names the sub-panel.
    escribe({{"desgr-q", ""}});
    EXPECT_FALSE(calcDesgrasadora(*calc));
    EXPECT_EQ(calc->toastText(), "Ingrese caudal Q en sub-panel Desgrasadora");
}

// NCh 3241 chambers with the initial network (cover 0.40 m, Ø 110, slopes 1–3 %).
TEST_F(Fosa, ChamberLevelsOfTheWorkedExample)
{
    // Row 0: CS = 100.00 − 0.40 cover = 99.600 and BS = 99.600 − 0.110 = 99.490. Row 1: the
    // terrain falls 0.20 over 10 m, so the slope is 2 % and CE = 99.600 − 0.20 = 99.400. The
    // outlet sits 0.02 below the inlet. Depth is terrain − outlet invert + 0.10, e.g. 100.00 −
    // 99.49 + 0.10 = 0.61, and height adds another 0.10.
    camaras({{"0", "100.00"}, {"10", "99.80"}, {"20", "99.50"}});
    ASSERT_TRUE(calcCI(*calc));
    EXPECT_EQ(calc->toastText(), "Cámaras de inspección calculadas");
    struct Row {
        const char *pend, *ce, *be, *cs, *bs, *prof, *alto, *est;
    };
    const Row rows[] = {
        {"—", "—", "—", "99.600", "99.490", "0.61", "0.71", "Inicio"},
        {"2.00%", "99.400", "99.290", "99.380", "99.270", "0.63", "0.73", "✓ OK"},
        {"3.00%", "99.080", "98.970", "99.060", "98.950", "0.65", "0.75", "✓ OK"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Row& r = rows[i];
        EXPECT_EQ(fila("ci-pend-", i), r.pend);
        EXPECT_EQ(fila("ci-ce-e-", i), r.ce);
        EXPECT_EQ(fila("ci-bat-e-", i), r.be);
        EXPECT_EQ(fila("ci-ce-s-", i), r.cs);
        EXPECT_EQ(fila("ci-bat-s-", i), r.bs);
        EXPECT_EQ(fila("ci-prof-", i), r.prof);
        EXPECT_EQ(fila("ci-alto-", i), r.alto);
        EXPECT_EQ(fila("ci-est-", i), r.est);
    }
    EXPECT_EQ(calc->fields().level("ci-est-1"), Level::Green);
    EXPECT_FALSE(calc->fields().visible("ci-aviso"));
    const std::string& m = text("ci-memoria-texto");
    for (const char* linea : {"MEMORIA DE CÁLCULO — CÁMARAS DE INSPECCIÓN\nDS 236 MINSAL · NCh 3241\n",
             "Diámetro tubería: Ø 110 mm PVC sanitario\nProfundidad mínima cubierta: 0.4 m\n"
             "Pendiente mínima/máxima: 1% / 3%\nDimensión cámara interior: 0.8×0.8 m\n\n─── Inicio red ───\n",
             "─── CI-01 ───\n  Tramo desde Inicio red: L=10.00 m · Pendiente: 2.00%\n"
             "  Distancia desde inicio: 10.00 m\n  Cota terreno: 99.800 m.s.n.m.\n"
             "  Cota clave entrada: 99.400 m.s.n.m.\n  Cota batea entrada: 99.290 m.s.n.m.\n"
             "  Cota clave salida:  99.380 m.s.n.m.\n  Cota batea salida:  99.270 m.s.n.m.\n"
             "  Profundidad cámara: 0.63 m\n  Altura total cámara: 0.73 m\n"
             "  Dim. interior: 0.8×0.8 m · e pared: 0.1 m\n\n"})
        EXPECT_NE(m.find(linea), std::string::npos) << linea;
    // The memoria must begin with the rule line, not merely contain it.
    EXPECT_EQ(m.find("═══════════════════════════════════════════════════════\n"), 0u);  // 55 rule characters
}

// The adopted slope stays within the limits; a chamber at the same distance drops one metre at pMin.
TEST_F(Fosa, ChamberSlopeIsLimited)
{
    struct Case {
        const char *dist1, *cota1;
        const char *pend, *ce;
    };
    // From CS 99.600: a flat or rising terrain takes the 1 % minimum, giving 99.600 − 0.10. A 0.35
    // fall (3.5 %) is capped at 3 %, giving 99.300. A zero distance drops 0.010.
    const Case cases[] = {
        {"10", "100.00", "1.00%", "99.500"},                                     // flat
        {"10", "100.30", "1.00%", "99.500"},                                     // rising
        {"10", "99.75", "2.50%", "99.350"}, {"10", "99.65", "3.00%", "99.300"},  // steep fall: the maximum
        {"0", "99.90", "1.00%", "99.590"},                                       // same distance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dist1) + " m, " + c.cota1);
        camaras({{"0", "100.00"}, {c.dist1, c.cota1}});
        ASSERT_TRUE(calcCI(*calc));
        EXPECT_EQ(fila("ci-pend-", 1), c.pend);
        EXPECT_EQ(fila("ci-ce-e-", 1), c.ce);
    }
}

TEST_F(Fosa, ChamberWithoutTerrainStops)
{
    camaras({{"0", "100.00"}, {"10", "99.80"}, {"20", "99.50"}});
    ASSERT_TRUE(calcCI(*calc));
    // Blanking one terrain level in the last row must fail the whole step.
    calc->typed("ci-cot-2", "");
    EXPECT_FALSE(calcCI(*calc));
    EXPECT_EQ(calc->toastText(), "Complete distancias y cotas de terreno en todas las filas");
    EXPECT_EQ(fila("ci-ce-s-", 2), "99.060");  // earlier results remain
}

// NCh 3241: every chamber keeps the minimum cover; a terrain that falls faster than the maximum
// slope leaves the pipe shallow, or above ground, downstream.
TEST_F(Fosa, ShallowChambersAreFlaggedAndNoNegativeDepthIsShown)
{
    // The 0.50 fall over 10 m is capped at 3 %, so CS is 99.280 and the 1.00 fall leaves CS at
    // 98.960, above the 98.50 terrain.
    camaras({{"0", "100.00"}, {"10", "99.50"}, {"20", "98.50"}});
    ASSERT_TRUE(calcCI(*calc));
    // Chamber 1: CS 99.280 under 99.50 → cover 0.22 m; chamber 2: CS 98.960 above 98.50.
    EXPECT_EQ(text("ci-est-1"), "✓ OK\n✗ Cubierta 1");
    EXPECT_EQ(calc->fields().level("ci-est-1"), Level::Red);
    // 99.50 − 99.170 invert + 0.10 = 0.43, still positive although the cover fails.
    EXPECT_EQ(text("ci-prof-1"), "0.43");
    EXPECT_EQ(text("ci-est-2"), "✓ OK\n✗ Cubierta 2");
    // 98.50 − 98.850 + 0.10 = −0.25 is replaced by a dash, with the depth field flagged red
    // instead.
    EXPECT_EQ(text("ci-prof-2"), "—");
    EXPECT_EQ(text("ci-alto-2"), "—");
    EXPECT_EQ(calc->fields().level("ci-prof-2"), Level::Red);
    EXPECT_EQ(text("ci-est-0"), "Inicio");
    ASSERT_TRUE(calc->fields().visible("ci-aviso"));
    const std::string& aviso = text("ci-aviso");
    EXPECT_NE(aviso.find("1 CI-01 (0.22 m)"), std::string::npos) << aviso;
    EXPECT_NE(aviso.find("2 CI-02 (-0.46 m)"), std::string::npos) << aviso;
    EXPECT_NE(aviso.find("Sin profundidad válida (tubería sobre el terreno): 2 CI-02"), std::string::npos) << aviso;
    EXPECT_EQ(text("ci-memoria-texto").find("-0.2"), std::string::npos);

    // Deep enough again: the flags go.
    escribe({{"ci-pend-max", "10"}});
    // At a 10 % maximum both reaches follow the terrain. Chamber 2 ends at CS 98.060, covered by
    // 0.44 m, so every flag and the warning clear.
    ASSERT_TRUE(calcCI(*calc));
    EXPECT_EQ(text("ci-est-2"), "✓ OK");
    EXPECT_FALSE(calc->fields().visible("ci-aviso"));
}

// Re-laying the table keeps what was typed by row position; removed rows come back as new.
TEST_F(Fosa, ChamberTableKeepsTypedRowsByPosition)
{
    // A custom name in row 1 shows that names survive shrinking the table but not being emptied.
    camaras({{"0", "100.00"}, {"10", "99.80"}, {"20", "99.50"}});
    calc->typed("ci-nom-1", "CI Patio");
    ASSERT_TRUE(calcCI(*calc));
    // One chamber leaves two rows, the start and CI-01. Typed data in row 1 stays while computed
    // columns are cleared.
    escribe({{"ci-n-camaras", "1"}});
    EXPECT_EQ(filasCamaras(*calc), 2u);
    EXPECT_EQ(text("ci-nom-1"), "CI Patio");
    EXPECT_EQ(text("ci-cot-1"), "99.80");
    EXPECT_EQ(text("ci-ce-s-1"), "—");  // results cleared
    // Grown rows start with empty levels and default names, and the emptied name of row 1 goes
    // back to its default.
    escribe({{"ci-n-camaras", "3"}, {"ci-nom-1", ""}});
    EXPECT_EQ(filasCamaras(*calc), 4u);
    EXPECT_EQ(text("ci-cot-2"), "");
    EXPECT_EQ(text("ci-nom-2"), "CI-02");
    // The row count stops at 11 (start plus ten chambers) even when 25 is typed.
    escribe({{"ci-n-camaras", "25"}});
    EXPECT_EQ(filasCamaras(*calc), 11u);
    EXPECT_EQ(text("ci-nom-10"), "CI-10");
    EXPECT_EQ(text("ci-nom-1"), "CI-01");  // an emptied name returns to its default
    // An empty count gives three rows, the same as two chambers.
    escribe({{"ci-n-camaras", ""}});
    EXPECT_EQ(filasCamaras(*calc), 3u);
}

TEST_F(Fosa, CatalogMarksTheTanksThatHoldTheVolume)
{
    for (const CatalogRow& r : catalogo())
        EXPECT_EQ(r.cells.back().text, "Calcule primero");
    // Before any tank run every fit cell asks to compute first.
    ASSERT_TRUE(calcFosa(*calc));  // 1.30 m³ → 1300 L
    const auto filas = catalogo();
    // The catalog has 20 rows. At 1300 L only the FSH-1200 model falls short, and every row's
    // capacity cell shows habMax.
    ASSERT_EQ(filas.size(), 20u);
    for (const CatalogRow& r : filas) {
        const FosaPrefabricada& f = FOSAS_CATALOGO()[r.index];
        SCOPED_TRACE(std::string(f.marca) + " " + f.modelo);
        // The row's index points into FOSAS_CATALOGO, so the check follows the catalog entry, not
        // the row position.
        const bool fsh1200 = std::string(f.modelo) == "FSH-1200";
        EXPECT_EQ(r.cells.back().text, fsh1200 ? "❌ No\nVol. insuf." : "✅ Sí");
        EXPECT_EQ(r.cells.back().tone, fsh1200 ? Tone::Red : Tone::Green);
        EXPECT_EQ(r.cells[7].text, std::to_string(f.habMax) + " hab.");
    }
    EXPECT_EQ(filas[16].cells[3].text, "19800");  // never grouped with a point

    // Filtering by one brand and tank type leaves 12 rows. Switching to another brand leaves none,
    // and the block then shows its empty-filter text.
    escribe({{"fosa-cat-marca", "Infraplast"}, {"fosa-cat-tipo", "Septiblock"}});
    EXPECT_EQ(catalogo().size(), 12u);
    escribe({{"fosa-cat-marca", "Bioplastic"}});
    EXPECT_TRUE(catalogo().empty());
    EXPECT_EQ(catalogoBloque().empty, "Sin fosas con el filtro seleccionado");
}

// "🗑 Limpiar": the tank inputs and results only; the soil, memoria rows and other tabs stay.
TEST_F(Fosa, ClearResetsTheTankOnly)
{
    // Every tank input is moved off its default so the clear must visibly restore each one, except
    // the soil.
    escribe({{"fosa-hab", "10"}, {"fosa-dot", "200"}, {"fosa-sobredim", "30"}, {"fosa-ramales", "4"},
        {"fosa-ancho-dren", "0.8"}, {"fosa-absorcion", "30"}});
    ASSERT_TRUE(calcFosa(*calc));
    ASSERT_TRUE(calcDesgrasadora(*calc));
    const std::string qdia = text("fosa-r-qdia");
    // The clear is asked for and then confirmed; nothing is reset before the answer.
    calc->openClear("fosa");
    calc->answerClear(true);
    for (const auto& [id, v] : std::vector<std::pair<const char*, const char*>>{{"fosa-hab", "6"}, {"fosa-dot", "150"},
             {"fosa-sobredim", "20"}, {"fosa-ramales", "2"}, {"fosa-ancho-dren", "0.5"}, {"fosa-absorcion", "30"},
             {"fosa-vol", "—"}, {"fosa-sup", "—"}, {"fosa-long-dren", "—"}, {"fosa-long-ramal", "—"},
             {"desgr-r-vol", "216"}})
        EXPECT_EQ(text(id), v) << id;
    // The daily flow line belongs to the memoria rows, so it keeps the 2000 L/día of the 10 × 200
    // run instead of returning to a dash.
    EXPECT_EQ(text("fosa-r-qdia"), qdia);
    EXPECT_FALSE(calc->fields().visible("fosa-dims"));
    for (const CatalogRow& r : catalogo())
        EXPECT_EQ(r.cells.back().text, "Calcule primero");
}

TEST_F(Fosa, CalcularTodoRunsEveryStepAndSaysWhichStopped)
{
    // Subscribing before the run lets the counter see catalog redraws caused by the tank step.
    cuentaRedibujos();
    camaras({{"0", "100.00"}, {"10", "99.80"}, {"20", "99.50"}});
    calc->run("fosa", "calcular");
    EXPECT_EQ(calc->toastText(), "Cálculo completo del módulo sanitario");
    EXPECT_EQ(text("fosa-vol"), "1.30");
    EXPECT_EQ(text("dren-r-ltot"), "17.75");
    EXPECT_EQ(text("desgr-r-vol"), "216");
    EXPECT_EQ(text("ci-ce-s-2"), "99.060");
    EXPECT_GT(redibujos, 0);

    // The tank stops: its message stays, the other steps run and the catalog is not redrawn from
    // the volume of the earlier run.
    redibujos = 0;
    // With Q 20 the grease trap still recomputes: 20 × 1.20 × 15 = 360 L. The failed tank step
    // must not publish a catalog redraw.
    escribe({{"fosa-hab", ""}, {"desgr-q", "20"}});
    calc->run("fosa", "calcular");
    EXPECT_EQ(calc->toastText(), "⚠ Cálculo incompleto: Ingrese habitantes y dotación");
    EXPECT_EQ(redibujos, 0);
    EXPECT_EQ(text("desgr-r-vol"), "360");

    // Two more failing steps are counted in the suffix, while the message still shows the tank's
    // reason.
    escribe({{"dren-hab", ""}, {"ci-cot-1", ""}});
    calc->run("fosa", "calcular");
    EXPECT_EQ(calc->toastText(), "⚠ Cálculo incompleto: Ingrese habitantes y dotación (y 2 paso(s) más sin calcular)");
}

TEST_F(Fosa, CopyMemoria)
{
    // With no chamber rows filled the step fails, so the copy gives the placeholder text yet still
    // reports success.
    calcCI(*calc);  // stops: no memoria yet
    calc->run("fosa", "ci-copiar");
    ASSERT_EQ(fake.prompt.copied.size(), 1u);
    EXPECT_EQ(fake.prompt.copied[0], "Sin datos");
    EXPECT_EQ(calc->toastText(), "Memoria copiada al portapapeles");

    camaras({{"0", "100.00"}, {"10", "99.80"}});
    ASSERT_TRUE(calcCI(*calc));
    // When the clipboard refuses, the toast tells the user to copy by hand and nothing is added to
    // the copied list.
    fake.prompt.copyWorks = false;
    calc->run("fosa", "ci-copiar");
    EXPECT_EQ(calc->toastText(), "Use Ctrl+A y Ctrl+C en el texto");
    fake.prompt.copyWorks = true;
    calc->run("fosa", "ci-copiar");
    ASSERT_EQ(fake.prompt.copied.size(), 2u);
    EXPECT_EQ(fake.prompt.copied[1], text("ci-memoria-texto"));
}

TEST_F(Fosa, SubTabsAndEntry)
{
    fosaSubTab(*calc, "ci");
    EXPECT_EQ(text("fosa-subtab"), "ci");
    camaras({{"0", "100.00"}, {"10", "99.80"}, {"20", "99.50"}});
    ASSERT_TRUE(calcCI(*calc));
    // Leaving the module and returning resets the sub-tab to the tank. The chamber rows are
    // unchanged, so their results stay.
    calc->navGo("ueh", "as");
    calc->navGo("fosa", "as");
    EXPECT_EQ(text("fosa-subtab"), "fosa");
    EXPECT_EQ(text("ci-ce-s-2"), "99.060");  // same rows: the results stay
}

TEST_F(Fosa, ProjectKeepsTheSixTankInputs)
{
    escribe({{"fosa-hab", "12"}, {"fosa-dot", "180"}, {"fosa-sobredim", "25"}, {"fosa-absorcion", "100"},
        {"fosa-ramales", "3"}, {"fosa-ancho-dren", "0.6"}, {"desgr-q", "40"}});
    // The snapshot keeps six tank inputs under short keys; the grease trap Q is not stored.
    const Json s = buildSnapshot(*calc);
    EXPECT_EQ(
        s["fosa"], Json({{"hab", "12"}, {"dot", "180"}, {"sob", "25"}, {"abs", "100"}, {"ram", "3"}, {"anc", "0.6"}}));
    // A second calculator with its own services shows the snapshot is applied from scratch, not
    // shared with the first instance.
    test::FakeServices otros;
    auto abierto = makeCalculadora(otros.services());
    abierto->start({});
    ASSERT_TRUE(applySnapshot(*abierto, s).applied);
    for (const char* id :
        {"fosa-hab", "fosa-dot", "fosa-sobredim", "fosa-absorcion", "fosa-ramales", "fosa-ancho-dren"})
        EXPECT_EQ(abierto->fields().text(id), text(id)) << id;
    EXPECT_EQ(abierto->fields().text("fosa-vol"), "—");  // restored, not recomputed
    EXPECT_EQ(abierto->fields().text("desgr-q"), "12");  // not part of the project
}

TEST_F(Fosa, PrintSectionsRecomputeTheTankAndListTheChambers)
{
    using report::Block;
    camaras({{"0", "100.00"}, {"10", "99.80"}, {"20", "99.50"}});
    calc->run("fosa", "calcular");
    // The print report has four sections, and the chambers are the third.
    const auto secciones = fosaReporte(*calc, report::Target::Print);
    ASSERT_EQ(secciones.size(), 4u);  // tank, grease trap, chambers, then the treatment plant
    // Collects pointers to the blocks of one kind in a section, keeping their order.
    auto bloques = [](const report::Section& s, Block::Kind k) {
        std::vector<const Block*> out;
        for (const Block& b : s.blocks)
            if (b.kind == k)
                out.push_back(&b);
        return out;
    };
    const report::Section& fosa = secciones[0];
    EXPECT_EQ(fosa.key, "fosa");
    const auto lineas = bloques(fosa, Block::Kind::Line);
    ASSERT_FALSE(lineas.empty());
    EXPECT_EQ(lineas[0]->text,
        "Volumen útil fosa: 1.30 m³ | Q diario: 900 L/día | Sup. infiltr.: 11.54 m² | Long. drenes: 23.08 m | "
        "Long./ramal: 11.54 m");
    const auto tablas = bloques(fosa, Block::Kind::Table);
    ASSERT_EQ(tablas.size(), 1u);
    std::vector<std::string> modelos;
    for (const auto& r : tablas[0]->rows)
        modelos.push_back(r[1]);
    // Only the catalog models that hold 1.30 m³ are listed, in this order.
    EXPECT_EQ(modelos, (std::vector<std::string>{"FSH-2000", "FSH-2350", "SEPT-2.0", "FSH-2500"}));
    EXPECT_EQ(bloques(fosa, Block::Kind::CatalogNote).size(), 2u);

    const auto camarasTabla = bloques(secciones[2], Block::Kind::Table);
    ASSERT_EQ(camarasTabla.size(), 1u);
    ASSERT_EQ(camarasTabla[0]->rows.size(), 3u);
    EXPECT_EQ(camarasTabla[0]->rows[2], (std::vector<std::string>{"CI-02", "20", "99.50", "98.950", "0.65", "✓ OK"}));

    // With inhabitants blanked the report recomputes the tank and finds no data, instead of
    // reusing the figures on screen.
    calc->typed("fosa-hab", "");
    const auto sinDatos = fosaReporte(*calc, report::Target::Print);
    EXPECT_EQ(bloques(sinDatos[0], Block::Kind::Line)[0]->text, report::SIN_DATOS_CALCULADOS);
    // The preview adds a fifth section after the four print sections.
    EXPECT_EQ(fosaReporte(*calc, report::Target::Preview).size(), 5u);  // the plant's short section last
}
