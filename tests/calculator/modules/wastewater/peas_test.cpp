#include <gtest/gtest.h>

#include "calculator/modules/wastewater/peas.h"
#include "calculator/modules/wastewater/peas_reporte.h"
#include "calculator_fixture.h"

using namespace cx;
using namespace cx::peas;

namespace {

struct Peas : test::CalculatorTest {
    void SetUp() override
    {
        test::CalculatorTest::SetUp();
        calc->navGo("peas", "as");
    }
    void escribe(std::initializer_list<std::pair<const char*, const char*>> valores)
    {
        for (const auto& [id, v] : valores)
            ASSERT_TRUE(calc->typed(id, v)) << id;
    }
    void calcularTodo() { calc->run("peas", "calcular"); }
    std::vector<std::string> modelosCompatibles()
    {
        std::vector<std::string> out;
        for (const CatalogRow& r : catalogoBloque().rows(*calc))
            if (r.highlighted)
                out.push_back(r.cells[0].text);
        return out;
    }
};

}  // namespace

// Harmon with the population in thousands: H = 1 + 14 / (4 + √(P/1000)).
TEST(Harmon, PopulationInThousands)
{
    struct Case {
        double p, h;
    };
    const Case cases[] = {{175, 4.1686}, {1000, 3.8}, {10000, 2.9547}, {100000, 2.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(harmon(c.p), c.h, 5e-5) << c.p;
}

// The worked examples of the panel, each step reading the one before as shown.
TEST_F(Peas, WorkedExamplesThroughTheChain)
{
    struct Case {
        const char *nviv, *diam, *hasp;
        const char *pob, *h, *qmed, *qmax, *qmin, *qb;
        const char *vmin, *hutil, *htot, *tmin, *tmax, *tciclo, *narr, *badgePozo;
        const char *v, *hmt, *npsh;
        const char *ph, *pinst, *motor, *ns, *npshchk;
        const char *elS, *elI, *elIarr, *elSc, *elGen;
    };
    const Case cases[] = {
        // 50 dwellings × 3.5 = 175 inhabitants, 200 L, Cr 0.80, 15 %; well Ø 1.5 m.
        {"50", "1.5", "2.0", "175", "4.169", "0.373", "1.554", "0.186", "1.554 L/s", "0.932", "0.53 m", "1.33 m",
            "10.0", "83.5", "40.6", "1.5 arr/hora", "✗ AJUSTAR: T_ret_max > 30 min — riesgo septificación", "0.174",
            "13.05 mca", "7.49 m", "0.199 kW", "0.42 kW", "1.1 kW (1.5 HP)", "8 rpm", "7.49 ≥ 3.50 m — ✓ OK",
            "1.29 kVA", "2.0 A", "12.8 A (arranque directo)", "1.5 mm² (I_nom=2.0 A)", "1.6 kVA (× 1.25)"},
        // Submersible pump (h_asp 0): no suction loss, NPSH = P_atm − 0.24.
        {"50", "1.5", "0", "175", "4.169", "0.373", "1.554", "0.186", "1.554 L/s", "0.932", "0.53 m", "1.33 m", "10.0",
            "83.5", "40.6", "1.5 arr/hora", "✗ AJUSTAR: T_ret_max > 30 min — riesgo septificación", "0.174",
            "13.05 mca", "9.50 m", "0.199 kW", "0.42 kW", "1.1 kW (1.5 HP)", "8 rpm", "9.50 ≥ 3.50 m — ✓ OK",
            "1.29 kVA", "2.0 A", "12.8 A (arranque directo)", "1.5 mm² (I_nom=2.0 A)", "1.6 kVA (× 1.25)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nviv) + " viv, h_asp " + c.hasp);
        escribe({{"peas-nviv", c.nviv}, {"peas-diam-pozo", c.diam}, {"peas-hasp", c.hasp}});
        calcularTodo();
        EXPECT_EQ(calc->toastText(), "PEAS calculada completamente");
        EXPECT_EQ(text("peas-r-P"), c.pob);
        EXPECT_EQ(text("peas-r-H"), c.h);
        EXPECT_EQ(text("peas-r-Qmed"), c.qmed);
        EXPECT_EQ(text("peas-r-Qmax"), c.qmax);
        EXPECT_EQ(text("peas-r-Qmin"), c.qmin);
        EXPECT_EQ(text("peas-r-Qb"), c.qb);
        EXPECT_EQ(text("peas-r-Vmin"), c.vmin);
        EXPECT_EQ(text("peas-m-Hutil"), c.hutil);
        EXPECT_EQ(text("peas-m-Htot"), c.htot);
        EXPECT_EQ(text("peas-r-Tmin"), c.tmin);
        EXPECT_EQ(text("peas-r-Tmax"), c.tmax);
        EXPECT_EQ(text("peas-r-Tciclo"), c.tciclo);
        EXPECT_EQ(text("peas-m-Narr"), c.narr);
        EXPECT_EQ(text("peas-badge-pozo"), c.badgePozo);
        EXPECT_EQ(text("peas-r-Vimp"), c.v);
        EXPECT_EQ(text("peas-m-HMT"), c.hmt);
        EXPECT_EQ(text("peas-m-NPSHd"), c.npsh);
        EXPECT_EQ(text("peas-m-Ph"), c.ph);
        EXPECT_EQ(text("peas-m-Pinst"), c.pinst);
        EXPECT_EQ(text("peas-m-motor"), c.motor);
        EXPECT_EQ(text("peas-m-Ns"), c.ns);
        EXPECT_EQ(text("peas-m-NPSHchk"), c.npshchk);
        EXPECT_EQ(text("peas-el-S"), c.elS);
        EXPECT_EQ(text("peas-el-I"), c.elI);
        EXPECT_EQ(text("peas-el-Iarr"), c.elIarr);
        EXPECT_EQ(text("peas-el-Sc"), c.elSc);
        EXPECT_EQ(text("peas-el-Gen"), c.elGen);
    }
}
