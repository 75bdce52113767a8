#include <gtest/gtest.h>

#include <algorithm>

#include "calculator/modules/modules.h"
#include "calculator/modules/water_supply/estanque.h"
#include "calculator_fixture.h"
#include "common/format.h"
#include "fake_services.h"

using namespace cx;
using namespace cx::estanque;

namespace {

struct EstanqueAP : test::CalculatorTest {};

}  // namespace

// CMD = N × D; Vmin = CMD/1000 × f; Vrec = 1.2 Vmin; L = Vrec / (1.5 × 1.2).
TEST(Estanque, Sizing)
{
    struct Case {
        double n, dot, f;
        const char *cmd, *vol, *rec, *dims;
    };
    const Case cases[] = {
        {90, 150, 1.0, "13500", "13.50", "16.20",
            "Dimensiones sugeridas: L=9.00 m · An=1.50 m · H=1.20 m · Vol adoptado: 16.20 m³"},
        {90, 150, 0.5, "13500", "6.75", "8.10",
            "Dimensiones sugeridas: L=4.50 m · An=1.50 m · H=1.20 m · Vol adoptado: 8.10 m³"},
        {20, 150, 1.0, "3000", "3.00", "3.60",
            "Dimensiones sugeridas: L=2.00 m · An=1.50 m · H=1.20 m · Vol adoptado: 3.60 m³"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        test::FakeServices fake;
        auto calc = makeCalculadora(fake.services());
        calc->start({});
        calc->fields().setText("qmp-af", "—");  // sizing alone: no design flow to check against
        calc->typed("est-usuarios", std::to_string(static_cast<int>(c.n)));
        calc->typed("est-dot", std::to_string(static_cast<int>(c.dot)));
        calc->typed("est-tipo", c.f == 0.5 ? "0.5" : "1");
        calcEstanque(*calc);
        EXPECT_EQ(calc->fields().text("est-cmd"), c.cmd);
        EXPECT_EQ(calc->fields().text("est-vol"), c.vol);
        EXPECT_EQ(calc->fields().text("est-vol-rec"), c.rec);
        EXPECT_EQ(calc->fields().text("est-dims"), c.dims);
        EXPECT_EQ(calc->toastText(), "Cálculo de estanque completado");
    }
}

TEST_F(EstanqueAP, OneHourOfPumping)
{
    // No QMP typed and none computed in Gastos: no check, an amber request.
    calc->fields().setText("qmp-af", "—");
    calcEstanque(*calc);
    EXPECT_EQ(text("est-vol-1h"), "—");
    EXPECT_EQ(calc->fields().level("est-nch-check"), Level::Amber);
    EXPECT_EQ(text("est-nch-check"),
        "⚠ Ingrese el QMP para corroborar el volumen mínimo según NCh 2794 (1 h de "
        "bombeo del caudal de diseño).");

    // 88.98 L/min × 60 / 1000 = 5.34 m³ ≤ 13.50 m³.
    calc->typed("est-qmp", "88.98");
    calcEstanque(*calc);
    EXPECT_EQ(text("est-vol-1h"), "5.34");
    EXPECT_EQ(calc->fields().level("est-nch-check"), Level::Green);
    EXPECT_EQ(text("est-nch-check"),
        "✓ Cumple NCh 2794: el volumen mínimo (13.50 m³) supera 1 h de bombeo del QMP (5.34 m³).");

    // 20 users: 3.00 m³ < 5.34 m³.
    calc->typed("est-usuarios", "20");
    calcEstanque(*calc);
    EXPECT_EQ(calc->fields().level("est-nch-check"), Level::Red);
    EXPECT_EQ(text("est-nch-check"),
        "✗ No cumple NCh 2794: el volumen mínimo (3.00 m³) es inferior a 1 h de bombeo del QMP (5.34 m³). El "
        "volumen mínimo adoptado debe elevarse a al menos 5.34 m³.");
    // The adopted 3.60 m³ cannot hold the hour either: it says so beside the dimensions.
    EXPECT_EQ(calc->fields().level("est-dims"), Level::Red);
    EXPECT_EQ(text("est-dims"),
        "Dimensiones sugeridas: L=2.00 m · An=1.50 m · H=1.20 m · Vol adoptado: 3.60 m³ — insuficiente: NCh 2794 "
        "exige al menos 5.34 m³ (1 h de bombeo)");

    // 40 users: the minimum 6.00 m³ holds the hour, and so does the adopted 7.20 m³.
    calc->typed("est-usuarios", "40");
    calcEstanque(*calc);
    EXPECT_EQ(calc->fields().level("est-dims"), Level::None);
    EXPECT_EQ(text("est-dims"), "Dimensiones sugeridas: L=4.00 m · An=1.50 m · H=1.20 m · Vol adoptado: 7.20 m³");
}

TEST_F(EstanqueAP, EmptyFieldsTakeTheirDefaultsAndNegativesAreRefused)
{
    calc->typed("est-usuarios", "");
    calc->typed("est-dot", "0");
    calcEstanque(*calc);
    EXPECT_EQ(text("est-cmd"), "13500");  // 90 × 150

    calc->typed("est-usuarios", "-5");
    calcEstanque(*calc);
    EXPECT_EQ(calc->toastText(), "⚠ El N° de usuarios debe ser 1 o más");
    EXPECT_EQ(text("est-cmd"), "13500");
    EXPECT_EQ(text("est-usuarios"), "-5");
}

// The tanks of at least 13 500 L: five tanks of the catalog hold 20 000 L or more (AQT-20000,
// EGV-25000, EHER-25000, AQT-35000, EGV-40000), not six.
TEST(EstanqueCatalogo, CompatibleWithThirteenAndAHalfCubicMetres)
{
    ASSERT_EQ(ESTANQUES_CATALOGO().size(), 31u);
    const auto ref = volumenReferencia("13.50");
    ASSERT_TRUE(ref);
    EXPECT_DOUBLE_EQ(*ref, 13500);
    const auto filas = filtrarEstanques({}, ref);
    ASSERT_EQ(filas.size(), 31u);
    struct Esperada {
        const char* modelo;
        int margen;  // (volL − 13500) / 13500 × 100, to the nearest whole number
    };
    const Esperada compatibles[] = {
        {"AQT-20000", 48},
        {"EGV-25000", 85},
        {"EHER-25000", 85},
        {"AQT-35000", 159},
        {"EGV-40000", 196},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(compatibles[i].modelo);
        EXPECT_EQ(filas[i].compat, Compat::Si);
        EXPECT_STREQ(ESTANQUES_CATALOGO()[filas[i].indice].modelo, compatibles[i].modelo);
        EXPECT_EQ(filas[i].margen, compatibles[i].margen);
    }
    for (std::size_t i = 5; i < filas.size(); ++i) {
        EXPECT_EQ(filas[i].compat, Compat::No);
        EXPECT_FALSE(filas[i].margen);
        if (i > 5) {
            EXPECT_LE(ESTANQUES_CATALOGO()[filas[i - 1].indice].volL, ESTANQUES_CATALOGO()[filas[i].indice].volL);
        }
    }
    EXPECT_EQ(filtrarEstanques({"", "", true}, ref).size(), 5u);
}

// A row shows its litres, height and width as plain figures: "10000" beside "10.0" m³, never
// "10.000", which a reader here takes for ten litres with a decimal point or for ten thousand.
TEST_F(EstanqueAP, CatalogRowShowsLitresWithoutAThousandsPoint)
{
    struct Case {
        const char* modelo;
        const char *litros, *alto, *ancho, *m3;
    };
    const Case cases[] = {
        {"EVS-500", "500", "1000", "900", "0.5"},
        {"EVS-1000", "1000", "1350", "1050", "1.0"},
        {"AQT-20000", "20000", "", "", "20.0"},
        {"EGV-40000", "40000", "", "", "40.0"},
    };
    const CatalogBlock bloque = catalogoBloque();
    const std::vector<CatalogRow> filas = bloque.rows(*calc);
    ASSERT_EQ(filas.size(), ESTANQUES_CATALOGO().size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modelo);
        const auto it = std::find_if(filas.begin(), filas.end(),
            [&](const CatalogRow& r) { return std::string(ESTANQUES_CATALOGO()[r.index].modelo) == c.modelo; });
        ASSERT_NE(it, filas.end());
        EXPECT_EQ(it->cells[2].text, c.litros);
        if (*c.alto)
            EXPECT_EQ(it->cells[3].text, c.alto);
        if (*c.ancho)
            EXPECT_EQ(it->cells[4].text, c.ancho);
        EXPECT_EQ(it->cells[5].text, c.m3);
    }
    for (const CatalogRow& r : filas) {
        const Estanque& e = ESTANQUES_CATALOGO()[r.index];
        SCOPED_TRACE(e.modelo);
        for (std::size_t col : {2u, 3u, 4u})
            EXPECT_EQ(r.cells[col].text.find('.'), std::string::npos) << r.cells[col].text;
        EXPECT_EQ(r.cells[2].text, plainNumber(e.volL));
    }
}

TEST(EstanqueCatalogo, FiltersAndUndetermined)
{
    EXPECT_FALSE(volumenReferencia("—"));
    const auto sin = filtrarEstanques({}, std::nullopt);
    EXPECT_EQ(sin.front().compat, Compat::Indeterminada);
    EXPECT_EQ(filtrarEstanques({"Infraplast", "Horizontal enterrar", false}, std::nullopt).size(), 4u);
    EXPECT_EQ(filtrarEstanques({"Globalplast", "", false}, std::nullopt).size(), 4u);
    EXPECT_TRUE(filtrarEstanques({"Bioplastic", "Vertical enterrar", false}, std::nullopt).empty());
    // Without a reference volume "only compatible" leaves nothing.
    EXPECT_TRUE(filtrarEstanques({"", "", true}, std::nullopt).empty());
}

TEST_F(EstanqueAP, Clear)
{
    calc->typed("est-qi", "302");
    calc->typed("est-qmp", "88.98");
    calc->typed("est-usuarios", "40");
    calc->typed("est-dot", "200");
    calcEstanque(*calc);
    ASSERT_TRUE(calc->fields().visible("est-dims"));
    calc->openClear("estanque");
    calc->answerClear(true);
    EXPECT_EQ(text("est-qi"), "");
    EXPECT_EQ(text("est-qmp"), "");
    EXPECT_EQ(text("est-usuarios"), "90");
    EXPECT_EQ(text("est-dot"), "150");
    for (const char* id : {"est-cmd", "est-vol", "est-vol-rec"})
        EXPECT_EQ(text(id), "—") << id;
    EXPECT_FALSE(calc->fields().visible("est-dims"));
    // The one-hour check spoke of the volume cleared: no "Cumple" stays beside its "—".
    EXPECT_EQ(text("est-vol-1h"), "—");
    EXPECT_FALSE(calc->fields().visible("est-nch-check"));
    EXPECT_EQ(calc->fields().level("est-nch-check"), Level::None);
}

// A "Cumple NCh 2794" or a completed calculation only ever stands beside a volume that shows a
// number: text that is no number stops the calculation, an absurd but readable size still
// shows its volume.
TEST(EstanqueVeredicto, NoVerdictOverAMissingVolume)
{
    struct Case {
        const char *usuarios, *dot;
        bool calcula;
    };
    const Case cases[] = {
        {"1e999", "150", false},
        {"abc", "150", false},
        {"90", "nan", false},
        {"1e9", "1e9", true},
        {"90", "150", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.usuarios) + " × " + c.dot);
        test::FakeServices fake;
        auto calc = makeCalculadora(fake.services());
        calc->start({});
        const FieldStore& fs = calc->fields();
        calc->typed("est-qmp", "88.98");
        calc->typed("est-usuarios", c.usuarios);
        calc->typed("est-dot", c.dot);
        calc->run("estanque", "calcular");
        EXPECT_EQ(fs.computed("est-vol"), c.calcula);
        EXPECT_EQ(calc->toastText() == "Cálculo de estanque completado", c.calcula);
        if (c.calcula) {
            EXPECT_EQ(fs.level("est-nch-check"), Level::Green);
            EXPECT_EQ(fs.text("est-nch-check").find("—"), std::string::npos) << fs.text("est-nch-check");
        } else {
            EXPECT_EQ(fs.level("est-nch-check"), Level::None);
            EXPECT_EQ(fs.text("est-vol-1h"), "—");
        }
    }
}

// A decimal comma is a decimal point in every typed field: "1,5" users and "150,5" L are read
// whole, not cut at the comma, and give what the same values with a point give.
TEST_F(EstanqueAP, TypedDecimalCommaReadsAsAPoint)
{
    calc->typed("est-usuarios", "90.5");
    calc->typed("est-dot", "150.5");
    calcEstanque(*calc);
    const std::string cmd = text("est-cmd");
    const std::string vol = text("est-vol");
    calc->typed("est-usuarios", "90,5");
    calc->typed("est-dot", "150,5 L/hab/día");
    calcEstanque(*calc);
    EXPECT_EQ(text("est-cmd"), cmd);
    EXPECT_EQ(text("est-vol"), vol);
    EXPECT_EQ(cmd, "13620");  // 90.5 × 150.5 = 13 620.25 L/day
}

// "Auto desde QMP AF": an empty QMP takes the one Gastos computed, and says so; a typed one stays.
TEST_F(EstanqueAP, EmptyQmpTakesGastosAf)
{
    calc->fields().setText("qmp-af", "88.98");
    calc->typed("est-qmp", "");
    calcEstanque(*calc);
    EXPECT_EQ(text("est-qmp"), "88.98");
    EXPECT_EQ(text("est-vol-1h"), "5.34");
    EXPECT_EQ(calc->toastText(), "Cálculo de estanque completado · QMP = 88.98 L/min desde QMP de Gastos AF");

    calc->typed("est-qmp", "120");
    calcEstanque(*calc);
    EXPECT_EQ(text("est-qmp"), "120");
    EXPECT_EQ(calc->toastText(), "Cálculo de estanque completado");
}
