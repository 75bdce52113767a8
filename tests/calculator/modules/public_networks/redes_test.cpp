#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "calculator/modules/public_networks/alcant.h"
#include "calculator/modules/public_networks/redap.h"
#include "calculator/modules/public_networks/redes.h"
#include "calculator/modules/public_networks/redes_exportar.h"
#include "calculator/reports/informe.h"
#include "calculator_fixture.h"
#include "common/format.h"

using namespace cx;

namespace {

struct Redes : test::CalculatorTest {
    std::vector<std::string> lineas(const char* id)
    {
        std::vector<std::string> out;
        std::string s = text(id), l;
        for (char ch : s) {
            if (ch == '\n') {
                out.push_back(l);
                l.clear();
            } else {
                l += ch;
            }
        }
        if (!s.empty())
            out.push_back(l);
        return out;
    }
};

}  // namespace

// NCh 691: Q medio = P·dot/86400·(1 + ANC/100), k1, k2; Hazen–Williams hf = 10.67 L Q^1.852 / (C^1.852 D^4.87);
// the example chain of four stretches from 30 m.c.a.
TEST_F(Redes, AguaPotableEjemplo)
{
    calc->run("redap", "calcular");
    EXPECT_EQ(text("osp-ap-qm"), "2.78");
    EXPECT_EQ(text("osp-ap-qmd"), "3.61");
    EXPECT_EQ(text("osp-ap-qmh"), "5.42");
    EXPECT_EQ(text("osp-ap-qdis"), "5.42");
    const std::vector<std::string> esperado = {
        "N1 → N2\t1.26\t1.54\t30.5\t✓",
        "N2 → N3\t1.41\t1.90\t29.6\t✓",
        "N3 → N4\t1.36\t1.84\t28.7\t✓",
        "N4 → N5\t0.96\t0.89\t28.8\t✓",
    };
    EXPECT_EQ(lineas(redap::RESULTADOS), esperado);
    EXPECT_EQ(text("osp-ap-msg"), "✅ Red conforme: velocidades y presiones dentro de norma (NCh 691:2015).");
    calc->typed("osp_incinc", "si");
    EXPECT_EQ(text("osp-ap-qdis"), "21.42");
}

TEST_F(Redes, AguaPotableCasosBorde)
{
    const redap::Limites lim;
    struct Caso {
        redes::TramoAP t;
        const char* estado;
        double pFin;
    };
    const Caso casos[] = {
        // Equal levels and no flow keep the initial pressure; a zero diameter gives no velocity and
        // no loss, and a flow with no velocity is flagged.
        {{"A", "B", 50, 50, 100, 0, 110, 150}, "", 30.0},
        {{"A", "B", 50, 50, 100, 5, 0, 150}, "V baja", 30.0},
        // An empty C computes with 150: the same loss as the first example stretch.
        {{"N1", "N2", 102, 100, 120, 12, 110, 0}, "", 30.46},
        // Overloaded: 20 L/s through 63 mm loses 49.98 m over 100 m.
        {{"A", "B", 50, 50, 100, 20, 63, 150}, "V alta|P<14", -19.98},
        // Too little flow for a big pipe, and a 60 m drop beyond the maximum pressure.
        {{"A", "", 110, 50, 10, 0.5, 110, 150}, "V baja|P>70", 90.0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.t.ini + c.t.fin + std::to_string(c.t.caudal));
        const auto r = redap::calcularRed({c.t}, lim);
        ASSERT_EQ(r.size(), 1u);
        std::string obs;
        for (const auto& o : r[0].obs)
            obs += (obs.empty() ? "" : "|") + o;
        EXPECT_EQ(obs, c.estado);
        EXPECT_NEAR(r[0].pFin, c.pFin, 0.1);
    }
    EXPECT_EQ(redap::calcularRed({casos[4].t}, lim)[0].tramo, "A → ?");
}

// NCh 1105 Anexo A up to 100 inhabitants, Harmon from 1000, a straight line from 3.6 L/s between.
TEST_F(Redes, CaudalMaximoLimites)
{
    struct Caso {
        double p;
        const char* metodo;
        double q;
    };
    const double qm1000 = 1000 * 200 * 0.8 / 86400.0;
    const Caso casos[] = {
        {0, "—", 0},
        {15, "B.S.C.", 1.07},
        {2, "B.S.C.", 0.44},     // under one house still reads one
        {12.4, "B.S.C.", 0.76},  // 2.48 houses are 2
        {12.5, "B.S.C.", 1.07},  // 2.5 houses round up to 3
        {100, "B.S.C.", 3.60},
        {101, "Interp.", 3.6 + (3.8 * qm1000 - 3.6) / 900.0},
        {550, "Interp.", 3.6 + (3.8 * qm1000 - 3.6) * 0.5},
        {1000, "Harmon", 3.8 * qm1000},
        {4000, "Harmon", (1 + 14.0 / 6.0) * 4 * qm1000},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.p);
        const alcant::QmaxAS q = alcant::ospQmaxAS(c.p, 5, 200, 0.8);
        EXPECT_EQ(q.metodo, c.metodo);
        EXPECT_NEAR(q.maximo, c.q, 1e-9);
    }
    EXPECT_DOUBLE_EQ(alcant::ospHarmon(1000), 3.8);
}

TEST_F(Redes, ManningSeccionParcialYLlena)
{
    const double d = 0.1882, s = 0.005, n = 0.009;
    // Half full: the velocity of a half section is that of the full one (same hydraulic radius).
    const double rh = d / 4;
    const double vLleno = 1 / n * std::pow(rh, 2.0 / 3.0) * std::sqrt(s);
    const double qMedio = vLleno * 3.14159265358979 * d * d / 8;
    const alcant::Manning m = alcant::ospManning(d, s, n, qMedio);
    EXPECT_NEAR(m.hD, 0.5, 1e-6);
    EXPECT_NEAR(m.v, vLleno, 1e-6);
    // Beyond the capacity just below a full circle: full section.
    const alcant::Manning lleno = alcant::ospManning(d, s, n, 0.2);
    EXPECT_DOUBLE_EQ(lleno.hD, 1.0);
    EXPECT_NEAR(lleno.v, 0.2 / (3.14159265358979 * d * d / 4), 1e-9);
    EXPECT_DOUBLE_EQ(alcant::ospManning(d, 0, n, 0.01).v, 0.0);
    EXPECT_DOUBLE_EQ(alcant::ospManning(d, s, n, 0).hD, 0.0);
}

// The example sewer: five stretches of PVC 200 × 5.9 (188.2 mm inside), all by the table.
TEST_F(Redes, AlcantarilladoEjemplo)
{
    calc->run("alcant", "calcular");
    const auto r = alcant::calcularRed(redes::OSP_AS_PRE(), alcant::leerParametros(*calc));
    const double pob[] = {15, 30, 45, 80, 100};
    const double q[] = {1.07, 1.70, 2.23, 3.20, 3.60};
    ASSERT_EQ(r.size(), 5u);
    for (std::size_t i = 0; i < r.size(); ++i) {
        EXPECT_DOUBLE_EQ(r[i].poblacion, pob[i]);
        EXPECT_DOUBLE_EQ(r[i].q.maximo, q[i]);
        EXPECT_EQ(r[i].q.metodo, "B.S.C.");
        EXPECT_EQ(fixed(r[i].dInt, 1), "188.2");
        EXPECT_EQ(r[i].obs.empty(), i != 1) << i;
    }
    EXPECT_EQ(fixed(r[0].m.hD, 3), "0.112");
    EXPECT_EQ(fixed(r[4].m.hD, 3), "0.240");
    EXPECT_EQ(fixed(r[1].m.v, 2), "0.56");
    EXPECT_EQ(lineas(alcant::RESULTADOS)[1], "CA-2 → CA-3\t0.166\t0.56\t⚠ V baja");
    EXPECT_EQ(text("osp-as-msg").rfind("⚠️ 1 tramo(s) con observaciones.", 0), 0u);
}

// The tables are filled once; later openings keep the user's rows; "✕" renumbers.
TEST_F(Redes, TablasPersistenYRenumeran)
{
    calc->navGo("redap", "op");
    auto& t = redes::tablas(*calc);
    ASSERT_EQ(t.ap.size(), 4u);
    ASSERT_EQ(t.as.size(), 5u);
    redap::ospAddAP(*calc);
    EXPECT_EQ(t.ap.back().diametro, 75);
    EXPECT_EQ(t.ap.back().c, 150);
    const ModuleDecl* m = nullptr;
    for (const ModuleDecl& d : calc->modules())
        if (d.key == "redap")
            m = &d;
    ASSERT_TRUE(m);
    const RowListBlock* filas = nullptr;
    for (const BlockDecl& b : m->blocks)
        for (const BlockDecl& c : b.children)
            if (auto* r = std::get_if<RowListBlock>(&c.content))
                filas = r;
    ASSERT_TRUE(filas);
    filas->remove(*calc, 0);
    EXPECT_EQ(filas->cell(*calc, 0, 0), "1");
    EXPECT_EQ(filas->cell(*calc, 0, 1), "N2");
    calc->navGo("alcant", "op");
    EXPECT_EQ(t.ap.size(), 4u);
}

// The workbook holds the numbers the tables show, and is a real zip of OOXML parts.
TEST_F(Redes, LibroExcel)
{
    calc->run("redap", "calcular");
    const xlsx::Hoja h = redes::hojaExportacion(*calc, "ap");
    EXPECT_EQ(h.nombre, "AP Redes");
    EXPECT_EQ(h.filas[0][0].texto, "Agua Potable — Redes Públicas (NCh 691:2015)");
    bool hallado = false;
    for (const auto& f : h.filas)
        if (!f.empty() && f[0].texto == "N2 → N3") {
            hallado = true;
            EXPECT_DOUBLE_EQ(*f[4].numero, 1.41);
            EXPECT_DOUBLE_EQ(*f[5].numero, 1.90);
            EXPECT_DOUBLE_EQ(*f[6].numero, 29.6);
            EXPECT_EQ(f[7].texto, "Cumple");
        }
    EXPECT_TRUE(hallado);
    // The design flows are formulas of the parameters, their values stored beside them.
    std::vector<std::string> formulas;
    for (const auto& f : h.filas)
        if (f.size() > 1 && !f[1].formula.empty())
            formulas.push_back(f[0].texto + " " + f[1].formula + " " + fixed(*f[1].numero, 2));
    EXPECT_EQ(formulas,
        (std::vector<std::string>{"Q medio [L/s] =B6*B7/86400*(1+B8/100) 2.78", "Q máx. diario [L/s] =B9*B15 3.61",
            "Q máx. horario [L/s] =B10*B16 5.42", "Q diseño red [L/s] =B17 5.42"}));
    calc->run("redap", "xlsx");
    ASSERT_EQ(fake.documents.offers.size(), 1u);
    EXPECT_EQ(fake.documents.offers[0].name, "Caudalix_AP_Redes_Publicas_Proyecto.xlsx");
    EXPECT_EQ(fake.documents.offers[0].bytes.substr(0, 2), "PK");
    calc->run("alcant", "xlsx");
    EXPECT_EQ(fake.documents.offers.back().name, "Caudalix_Alcantarillado_Proyecto.xlsx");
}

// Each network prints a document of its own, computed from the current rows; the complete memoria
// leaves them out.
TEST_F(Redes, DocumentoPropio)
{
    calc->run("alcant", "calcular");
    const report::Documento d = report::armarDocumento(*calc, report::Target::Print, "alcant");
    EXPECT_EQ(d.titulo, "Alcantarillado Autolavado (NCh 1105:2019)");
    ASSERT_EQ(d.secciones.size(), 1u);
    const auto& bloques = d.secciones[0].blocks;
    const auto tabla = std::find_if(
        bloques.begin(), bloques.end(), [](const report::Block& b) { return b.kind == report::Block::Kind::Table; });
    ASSERT_NE(tabla, bloques.end());
    ASSERT_EQ(tabla->rows.size(), 5u);
    EXPECT_EQ(tabla->rows[1],
        (std::vector<std::string>{
            "CA-2 → CA-3", "30", "0.056", "1.70", "B.S.C.", "188.2", "0.166", "0.56", "Revisar"}));
    // A row removed and not yet calculated on screen is already out of the document.
    redes::tablas(*calc).as.pop_back();
    std::size_t filas = 0;
    const report::Documento otra = report::armarDocumento(*calc, report::Target::Print, "alcant");
    for (const report::Block& b : otra.secciones[0].blocks)
        if (b.kind == report::Block::Kind::Table)
            filas = b.rows.size();
    EXPECT_EQ(filas, 4u);
    const report::Documento todo = report::armarDocumento(*calc, report::Target::Print, report::CLAVE_TODO);
    for (const report::Section& s : todo.secciones)
        EXPECT_TRUE(s.key != "redap" && s.key != "alcant") << s.key;
}
