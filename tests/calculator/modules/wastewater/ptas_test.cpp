/*
 * Tests the wastewater treatment plant (PTAS) module in two ways. Pure functions (cargas,
 * calcularPtas, memoriaPtas, notacionExp, limiteNorma, avanceChecklist) are called directly with
 * fixed inputs. The page is driven through a fixture that mounts the plant page under the module
 * key "fosa" and reads its result tables by walking the block tree. Fields typed into the
 * calculator persist from one step to the next, so several tests build on earlier values on
 * purpose. Both buscar and mostrado resolve a repeated label to its last block.
 */
#include <gtest/gtest.h>

#include "calculator/modules/wastewater/ptas.h"
#include "calculator/modules/wastewater/ptas_reporte.h"
#include "calculator/reports/emisor.h"
#include "calculator_fixture.h"
#include "common/format.h"

using namespace cx;
using namespace cx::ptas;

namespace {

using Filas = std::vector<std::pair<std::string, std::string>>;

// The plant alone as the septic-system module hosts it: its page, actions and report hook under
// the module key "fosa".
struct Ptas : test::CalculatorTest {
    // Builds its own calculator in place of the base fixture's. Only the "fosa" declaration is
    // altered: it is made available, its blocks become a single sub-tab holding the plant page,
    // and its report hook becomes ptasReporte. The other declarations pass to the calculator
    // unchanged.
    void SetUp() override
    {
        std::vector<ModuleDecl> mods = buildModules();
        for (ModuleDecl& m : mods) {
            if (m.key != "fosa")
                continue;
            m.available = true;
            m.blocks = {subTabs("prueba-subtab", {{"ptas", "🏭 5. Planta de Tratamiento (PTAS)", ptasPagina()}})};
            m.report = ptasReporte;
            // Registration runs on the altered declaration before the vector is moved into the
            // calculator, so the registered copy already carries the plant page and report hook.
            registrar(m);
        }
        // After this move, mods is not used again; the calculator owns the declarations.
        calc = std::make_unique<Calculadora>(fake.services(), std::move(mods));
        calc->start({});
        // alMostrar lays out the first technology's card and its initial values.
        // TechnologyCardsAndTheirInitialValues reads these before anything is typed, so it must
        // run after start.
        alMostrar(*calc);
    }

    // Depth-first search in document order: each block's own content is checked before its
    // children, so the first table with that name wins. The recursion goes through children, so
    // tables nested inside sub-tabs are found. Returns nullptr when no block matches.
    const ResultTableBlock* tabla(const std::vector<BlockDecl>& blocks, const std::string& name) const
    {
        for (const BlockDecl& b : blocks) {
            if (const auto* t = std::get_if<ResultTableBlock>(&b.content); t && t->name == name)
                return t;
            if (const ResultTableBlock* t = tabla(b.children, name))
                return t;
        }
        return nullptr;
    }
    // What a result table of the page shows: the first two cells of each row.
    Filas filas(const std::string& name)
    {
        const ResultTableBlock* t = tabla(calc->module("fosa")->blocks, name);
        // EXPECT_NE records the failure but lets the test go on, so a missing table reads as zero
        // rows rather than crashing.
        EXPECT_NE(t, nullptr) << name;
        Filas out;
        if (t)
            for (const ResultRow& r : t->rows(*calc))
                out.emplace_back(r.cells[0].text, r.cells[1].text);
        return out;
    }
    std::string mostrado(const std::string& etiqueta)
    {
        // The sentinel tells a missing label apart from a heading row whose value is the empty
        // string; CalculateShowsBlocksWarningAndMemoria expects "" for the FAFA heading.
        std::string v = "(no está)";
        // The loop never breaks early, so each later match overwrites the earlier one.
        for (const auto& [l, val] : filas("ptas-resultados-box"))
            if (l == etiqueta)
                v = val;  // the last block wins: the effluent check after the technology's block
        return v;
    }
    // Only types the two selectors; no calculation runs, so callers call calcPTAS themselves
    // afterwards.
    void elegir(const char* tec, const char* destino)
    {
        calc->typed("ptas-tecnologia", tec);
        calc->typed("ptas-destino", destino);
    }
};

// The value of a row of the result blocks, searched from the last block back.
const FilaResultado* buscar(const PtasResultado& r, const std::string& etiqueta)
{
    // Blocks are walked from last to first, and rows within each block front to back. The first
    // hit is returned, matching mostrado's last-block-wins rule for a label repeated in several
    // blocks.
    for (auto b = r.bloques.rbegin(); b != r.bloques.rend(); ++b)
        for (const FilaResultado& f : b->filas)
            if (f.etiqueta == etiqueta)
                return &f;
    return nullptr;
}

// Ten users at 150 L with peak factor 3 are the inputs behind every worked number below. The other
// PtasEntrada fields keep their defaults.
PtasEntrada entrada(const char* tec, const char* destino)
{
    PtasEntrada e;
    e.tecnologia = tec;
    e.destino = destino;
    e.n = 10;
    e.dot = 150;
    e.fp = 3.0;
    return e;
}

}  // namespace

// 10 users × 150 L, Fp 3: Qmed 1.5 m³/día, BOD₅ 54 g/hab/día → 360 mg/L, SST 70 g/hab/día → 467 mg/L.
TEST(Cargas, PerCapitaLoads)
{
    // Qmed = 10 × 150 / 1000 = 1.5 m³/día and qpunta = 1.5 × 3 = 4.5. BOD₅ is 10 × 54 g = 540 g
    // over 1500 L, giving 360 mg/L. SST is 700 g / 1500 L = 466.667 mg/L.
    const Cargas c = cargas(10, 150, 3.0);
    EXPECT_NEAR(c.qmed, 1.5, 1e-12);
    EXPECT_NEAR(c.qpunta, 4.5, 1e-12);
    EXPECT_NEAR(*c.dboAfl, 360, 1e-9);
    EXPECT_NEAR(*c.sstAfl, 466.667, 1e-3);
    // With no users there is no flow, so the influent concentration is left empty instead of
    // computed.
    EXPECT_FALSE(cargas(0, 150, 3.0).dboAfl.has_value());
}

TEST_F(Ptas, LoadBoxFollowsTheProjectAsTyped)
{
    struct Case {
        const char *id, *texto;
        const char *dbo, *sst, *qmed, *qmax;
    };
    // The cases are cumulative because typed fields persist. After n 20 and dot 200: Qmed = 4.00
    // and BOD₅ = 1080 g / 4000 L = 270. Fp 2 then halves nothing but the peak: 8.00. Clearing dot
    // falls back to 150 while Fp stays 2, giving 3.00 and 6.00.
    const Case cases[] = {
        {"ptas-n-hab", "10", "360", "467", "1.50", "4.50"},
        {"ptas-n-hab", "20", "360", "467", "3.00", "9.00"},
        {"ptas-dot", "200", "270", "350", "4.00", "12.00"},
        {"ptas-fp", "2", "270", "350", "4.00", "8.00"},
        {"ptas-dot", "", "360", "467", "3.00", "6.00"},  // empty: 150 L
        {"ptas-n-hab", "0", "—", "—", "0.00", "0.00"},
        {"ptas-n-hab", "", "—", "—", "0.00", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + "=" + c.texto);
        calc->typed(c.id, c.texto);
        EXPECT_EQ(text("ptas-dbo-afl"), c.dbo);
        EXPECT_EQ(text("ptas-sst-afl"), c.sst);
        EXPECT_EQ(text("ptas-q-med"), c.qmed);
        EXPECT_EQ(text("ptas-q-max"), c.qmax);
    }
}

// The worked examples at 10 users, 150 L, Fp 3.0.
TEST(CalcularPtas, WorkedExamples)
{
    struct Case {
        const char *tec, *destino, *etiqueta, *valor;
    };
    // Each case is a fresh calculation from entrada. For FAFA, Qmax = 4.5 / 24 = 0.1875 m³/h and
    // area = 0.1875 / 0.5 m/h ≈ 0.38 m². Volume = area × 1.00 m, and Ø = √(4·0.375/π) ≈ 0.69. For
    // the wetland, 540 g / 6 g/m² = 90 m², with L = 2W and W = √45 ≈ 6.7. Vp = 90 × 0.6 × 0.35 =
    // 18.90, and TRH = 18.9 / 0.0625 = 302.4 h.
    const Case cases[] = {
        {"fosa_fafa", "infiltracion", "Caudal máximo horario (m³/h):", "0.188"},
        {"fosa_fafa", "infiltracion", "Volumen total FAFA (m³):", "0.38"},
        {"fosa_fafa", "infiltracion", "Área sección transversal (m²):", "0.38"},
        {"fosa_fafa", "infiltracion", "Diámetro (si circular) (m):", "0.69"},
        {"fosa_fafa", "infiltracion", "Altura útil FAFA (m):", "1.00"},
        {"fosa_fafa", "infiltracion", "DBO₅ afluente (mg/L):", "360"},
        {"fosa_fafa", "infiltracion", "DBO₅ efluente estimado (mg/L):", "108.0 ✗ No cumple — agregar desinfección"},
        {"fosa_fafa", "infiltracion", "SST efluente estimado (mg/L):", "116.7 ✗ Insuficiente"},
        {"fosa_humedal", "infiltracion", "Área superficial humedal (m²):", "90.0"},
        {"fosa_humedal", "infiltracion", "Largo L (m):", "13.4"},
        {"fosa_humedal", "infiltracion", "Ancho W (m):", "6.7"},
        {"fosa_humedal", "infiltracion", "Volumen poros Vp (m³):", "18.90"},
        {"fosa_humedal", "infiltracion", "TRH hidráulico (h):", "302.4"},
        {"fosa_humedal", "infiltracion", "DBO₅ efluente estimado (mg/L):", "72.0 ✓ OK"},
        {"fosa_humedal", "infiltracion", "SST efluente estimado (mg/L):", "70.0 ✓ OK"},
        {"fosa_humedal", "curso_agua", "DBO₅ efluente estimado (mg/L):", "72.0 ✗ No cumple — agregar desinfección"},
        {"fosa_humedal", "curso_agua", "SST efluente estimado (mg/L):", "70.0 ✗ Insuficiente"},
        {"lodos_act", "curso_agua", "Volumen reactor (m³):", "0.38"},
        {"lodos_act", "curso_agua", "Producción lodos Px (kg SSV/día):", "0.155"},
        {"lodos_act", "curso_agua", "DBO₅ efluente estimado (mg/L):", "28.8 ✓ OK"},
        {"compacta", "riego", "Carga DBO₅ (kg/día):", "0.540"},
        {"fosa_filtro", "alcantarillado", "SST efluente estimado (mg/L):", "140.0 ✓ OK"},
        {"fosa_filtro", "alcantarillado", "Normativa aplicable:", "DS N°609/1998 MOP — Descarga a alcantarillado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tec) + " / " + c.destino + " / " + c.etiqueta);
        const auto r = calcularPtas(entrada(c.tec, c.destino));
        ASSERT_TRUE(r.has_value());
        const FilaResultado* f = buscar(*r, c.etiqueta);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->valor, c.valor);
        const std::string v = c.valor;
        // The expected tone is derived from the mark in the value: ✓ is green, ✗ is red, and a
        // plain number is blue.
        EXPECT_EQ(f->tono,
            v.find("✓") != std::string::npos       ? Tone::Green
                : v.find("✗") != std::string::npos ? Tone::Red
                                                   : Tone::Blue);
    }
}

// Disinfection is asked when BOD₅ fails or the coliform removal is below 99 %; the effluent's
// coliforms are 10⁷ × (1 − removal).
TEST(CalcularPtas, DisinfectionWarning)
{
    struct Case {
        const char *tec, *destino;
        const char* cf;  // empty: no warning
    };
    // The coliform figures follow 10⁷ × (1 − removal): FAFA's 90 % gives 1.0e+6, the wetland's 95
    // % gives 5.0e+5, and the septic-plus-filter's 8.0e+5 implies 92 %.
    const Case cases[] = {
        {"fosa_fafa", "infiltracion", "~1.0e+6 NMP/100mL"},
        {"fosa_humedal", "infiltracion", "~5.0e+5 NMP/100mL"},  // BOD₅ complies, removal 95 %
        {"fosa_filtro", "alcantarillado", "~8.0e+5 NMP/100mL"},
        {"lodos_act", "curso_agua", ""},
        {"lodos_act", "riego", ""},
        {"lodos_act", "infiltracion", ""},
        {"compacta", "alcantarillado", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tec) + " / " + c.destino);
        const auto r = calcularPtas(entrada(c.tec, c.destino));
        ASSERT_TRUE(r.has_value());
        // *c.cf != 0 tests only the first character, so an empty literal means no disinfection is
        // expected.
        EXPECT_EQ(r->desinfeccion, *c.cf != 0);
        if (*c.cf) {
            // rfind with position 0 can only match at the start, so this is a prefix test on the
            // warning.
            EXPECT_EQ(r->aviso.rfind("⚠ Se requiere desinfección del efluente:", 0), 0u);
            EXPECT_NE(r->aviso.find(c.cf), std::string::npos) << r->aviso;
        } else {
            EXPECT_TRUE(r->aviso.empty());
        }
    }
    // The mantissa is rounded to one decimal (1.26e5 becomes 1.3e+5). The exponent is unpadded and
    // keeps an explicit sign.
    EXPECT_EQ(notacionExp(1e6), "1.0e+6");
    EXPECT_EQ(notacionExp(1.26e5), "1.3e+5");
    EXPECT_EQ(notacionExp(2.5e-3), "2.5e-3");
}

// Either a zero user count or a zero allowance alone is enough for calcularPtas to return no
// result.
TEST(CalcularPtas, NoUsersOrAllowanceIsNoPlant)
{
    PtasEntrada e = entrada("fosa_fafa", "infiltracion");
    e.n = 0;
    EXPECT_FALSE(calcularPtas(e).has_value());
    e.n = 10;
    e.dot = 0;
    EXPECT_FALSE(calcularPtas(e).has_value());
}

TEST(MemoriaPtas, SectionsAndSignature)
{
    const PtasEntrada fafa = entrada("fosa_fafa", "infiltracion");
    const std::string m = memoriaPtas(
        fafa, *calcularPtas(fafa), "16-12-2026", "Ana Pérez", "Hidro Sur SpA · ana@hidrosur.cl · +56 9 1234 5678");
    for (const char* linea : {
             "Fecha: 16-12-2026\n",
             "   Tecnología seleccionada: Fosa Séptica + FAFA\n",
             "   Destino del efluente: DS N°46/2002 MOP — Infiltración en terreno\n",
             "   Caudal medio diario (Qmed): 1.500 m³/día = 62.5 L/h\n",
             "   Caudal máximo horario (Qmax): 0.188 m³/h = 187.5 L/h\n",
             "   Carga DBO₅ diaria: 0.540 kg/día (54 g/hab/día)\n",
             "   SST afluente estimado: 467 mg/L\n",
             "   TRH = 6 h · Vc = 0.5 m/h · Vol FAFA = 0.38 m³ · Ø = 0.69 m · H = 1.00 m\n",
             "   DBO₅ efluente: 108.0 mg/L (reducción 70%)\n",
             "5. LÍMITES DE EMISIÓN APLICABLES (DS N°46/2002 MOP — Infiltración en terreno)\n",
             "   Napa freática: ≥ 2 m del fondo (DS 236)\n",
             "   REQUERIDO: Desinfección UV (30-60 mJ/cm²) o cloración (0.5-2 mg/L con t≥30 min)\n",
         })
        EXPECT_NE(m.find(linea), std::string::npos) << linea;

    // Scans the memoria line by line. A final line without '\n' is still taken whole, because fin
    // falls back to m.size().
    std::size_t reglas = 0;
    std::size_t inicio = 0;
    while (inicio < m.size()) {
        std::size_t fin = m.find('\n', inicio);
        if (fin == std::string::npos)
            fin = m.size();
        const std::string l = m.substr(inicio, fin - inicio);
        if (l.rfind("═", 0) == 0) {
            // "═" takes three bytes in UTF-8, so utf8Length counts code points; a byte length
            // would read 189 for a 63-character rule.
            EXPECT_EQ(utf8Length(l), 63u);
            EXPECT_EQ(l.find_first_not_of("═"), std::string::npos);
            ++reglas;
        }
        inicio = fin + 1;
    }
    EXPECT_EQ(reglas, 4u);
    // The signature sits between two rules: the professional's line first, then the company and
    // contact line.
    const std::string cierre = "═\nElaborado por: Ana Pérez\nHidro Sur SpA · ana@hidrosur.cl · +56 9 1234 5678\n═";
    EXPECT_NE(m.find(cierre), std::string::npos);

    // Without a professional or a company nothing stands in for them.
    const PtasEntrada humedal = entrada("fosa_humedal", "curso_agua");
    // With both names empty, no signature lines are written, and the two rules end up adjacent.
    const std::string sin = memoriaPtas(humedal, *calcularPtas(humedal), "16-12-2026", "", "");
    EXPECT_EQ(sin.find("Elaborado por"), std::string::npos);
    EXPECT_NE(sin.find("═\n═"), std::string::npos);
    EXPECT_NE(
        sin.find("   Cs = 6 g/m²/día · A = 90.0 m² (13.4×6.7 m) · Prof = 0.6 m · TRH = 302.4 h\n"), std::string::npos);

    const PtasEntrada lodos = entrada("lodos_act", "riego");
    const std::string ml = memoriaPtas(lodos, *calcularPtas(lodos), "16-12-2026", "", "");
    // Activated sludge carries its own disinfection, so section 6 says so instead of listing a
    // required system.
    EXPECT_NE(ml.find("6. SISTEMA DE DESINFECCIÓN\n   Incluido en tecnología seleccionada.\n"), std::string::npos);
    EXPECT_NE(ml.find("   θc = 10 días · TRH = 6 h · MLSS = 3000 mg/L · V reactor = 0.38 m³\n"), std::string::npos);
}

TEST_F(Ptas, CalculateShowsBlocksWarningAndMemoria)
{
    // guardarEmisor returns an empty optional on success, hence ASSERT_FALSE on has_value.
    ASSERT_FALSE(report::guardarEmisor(
        *calc, report::Emisor{.nombre = "Hidro Sur SpA", .profesional = "Ana Pérez", .email = "ana@hidrosur.cl"})
                     .has_value());
    // Before any calculation the result table has no rows and the memoria card stays hidden.
    EXPECT_EQ(filas("ptas-resultados-box").size(), 0u);
    EXPECT_FALSE(calc->fields().visible("ptas-memoria-card"));

    calc->run("fosa", "calcPTAS");
    EXPECT_EQ(calc->toastText(), "PTAS calculada correctamente");
    // A block heading row shows an empty value, which differs from the "(no está)" of a missing
    // label.
    EXPECT_EQ(mostrado("FAFA — Filtro Anaeróbico Flujo Ascendente"), "");
    EXPECT_EQ(mostrado("Volumen total FAFA (m³):"), "0.38");
    EXPECT_EQ(mostrado("SST efluente estimado (mg/L):"), "116.7 ✗ Insuficiente");
    EXPECT_NE(text("ptas-desinfeccion").find("~1.0e+6"), std::string::npos);
    EXPECT_TRUE(calc->fields().visible("ptas-memoria-card"));
    const std::string& m = text(CAMPO_MEMORIA);
    EXPECT_NE(m.find("Fecha: 15-12-2025\n"), std::string::npos);  // the fake clock's day in Chile
    // No phone was saved, so the second signature line holds only the company and email.
    EXPECT_NE(m.find("═\nElaborado por: Ana Pérez\nHidro Sur SpA · ana@hidrosur.cl\n═"), std::string::npos) << m;

    // The second calculation goes through calcPTAS directly, which returns whether it succeeded,
    // unlike run.
    elegir("lodos_act", "curso_agua");
    EXPECT_TRUE(calcPTAS(*calc));
    EXPECT_EQ(mostrado("Producción lodos Px (kg SSV/día):"), "0.155");
    // When no disinfection is required, the warning field is emptied rather than left from the
    // previous run.
    EXPECT_EQ(text("ptas-desinfeccion"), "");
    EXPECT_NE(text(CAMPO_MEMORIA).find("Incluido en tecnología seleccionada."), std::string::npos);
}

// "Ingrese datos del proyecto" stops the calculation and leaves what was shown.
TEST_F(Ptas, MissingUsersOrAllowanceStops)
{
    // A first valid calculation gives the page shown results, which the failing cases must leave
    // untouched.
    EXPECT_TRUE(calcPTAS(*calc));
    const std::string memoria = text(CAMPO_MEMORIA);
    struct Case {
        const char *id, *valor;
    };
    for (const Case& c : {Case{"ptas-n-hab", ""}, Case{"ptas-n-hab", "0"}, Case{"ptas-dot", "0"}}) {
        const std::string id = c.id, valor = c.valor;
        SCOPED_TRACE(std::string(id) + "=" + valor);
        // Both fields are restored before each bad value, because what the previous case typed
        // persists.
        calc->typed("ptas-n-hab", "10");
        calc->typed("ptas-dot", "150");
        calc->typed(id, valor);
        EXPECT_FALSE(calcPTAS(*calc));
        EXPECT_EQ(calc->toastText(), "Ingrese datos del proyecto");
        EXPECT_EQ(text(CAMPO_MEMORIA), memoria);
        EXPECT_EQ(mostrado("Volumen total FAFA (m³):"), "0.38");
    }
    // Non-numeric text gets its own message naming the field's label, not the generic missing-data
    // one.
    calc->typed("ptas-n-hab", "diez");
    EXPECT_FALSE(calcPTAS(*calc));
    EXPECT_EQ(calc->toastText(), "\"N° de habitantes / usuarios equivalentes\" no es un número válido");

    calc->typed("ptas-n-hab", "");
    // tieneUsuarios reads the field as typed: empty is false, and any positive count such as 4 is
    // true.
    EXPECT_FALSE(tieneUsuarios(*calc));
    calc->typed("ptas-n-hab", "4");
    EXPECT_TRUE(tieneUsuarios(*calc));
}

// A technology change, and showing the panel, lay out the chosen technology's card with its
// initial values; the wetland's depth and medium are fields of this form of their own.
TEST_F(Ptas, TechnologyCardsAndTheirInitialValues)
{
    EXPECT_TRUE(calc->fields().visible("ptas-par-fosa_fafa"));
    EXPECT_FALSE(calc->fields().visible("ptas-par-fosa_humedal"));
    EXPECT_EQ(text(CAMPO_INFO),
        "Fosa Séptica + FAFA\nTratamiento primario (fosa) + secundario anaeróbico (Filtro Anaeróbico Flujo "
        "Ascendente). Sin energía eléctrica.\nEficiencia típica: DBO₅ -70% · SST -75% · CF -90%");
    EXPECT_EQ(text(CAMPO_ENERGIA), " · ✓ Gravedad (sin energía)");
    EXPECT_EQ(calc->fields().level(CAMPO_ENERGIA), Level::Green);

    // fafa-thr is changed here so that switching back to FAFA later can show its initial value
    // being restored.
    calc->typed("fafa-thr", "8");
    calc->typed("ptas-tecnologia", "fosa_humedal");
    EXPECT_FALSE(calc->fields().visible("ptas-par-fosa_fafa"));
    EXPECT_TRUE(calc->fields().visible("ptas-par-fosa_humedal"));
    EXPECT_NE(text(CAMPO_INFO).find("CF -95%"), std::string::npos);

    // The plant's wetland has fields of its own, apart from the wetland panel's.
    const std::string profHumedal = text("hum-prof");
    // ptas-hum-prof is this form's own depth; typing it must not touch the wetland panel's
    // hum-prof.
    calc->typed("ptas-hum-prof", "0.8");
    EXPECT_EQ(text("hum-prof"), profHumedal);
    EXPECT_TRUE(calcPTAS(*calc));
    EXPECT_EQ(mostrado("Volumen poros Vp (m³):"), "25.20");  // 90 m² × 0.8 m × 0.35
    // Showing the panel again puts the plant's wetland depth back to its initial 0.6.
    alMostrar(*calc);
    EXPECT_EQ(text("ptas-hum-prof"), "0.6");

    calc->typed("ptas-tecnologia", "lodos_act");
    EXPECT_EQ(text(CAMPO_ENERGIA), " · ⚡ Requiere energía eléctrica");
    EXPECT_EQ(calc->fields().level(CAMPO_ENERGIA), Level::Red);
    calc->typed("ptas-tecnologia", "fosa_fafa");
    // Reselecting FAFA reapplies its card's initial values, overwriting the 8 typed earlier.
    EXPECT_EQ(text("fafa-thr"), "6");
}

TEST_F(Ptas, DestinationShowsItsLimits)
{
    EXPECT_EQ(text("ptas-norma-titulo"), "DS N°46/2002 MOP — Infiltración en terreno");
    // Infiltration lists five limits, while discharge to surface water lists six, including the
    // coliform row.
    EXPECT_EQ(filas("ptas-limites").size(), 5u);
    calc->typed("ptas-destino", "curso_agua");
    EXPECT_EQ(text("ptas-norma-titulo"), "DS N°90/2001 MOP — Descarga a aguas superficiales");
    const Filas f = filas("ptas-limites");
    ASSERT_EQ(f.size(), 6u);
    EXPECT_EQ(f[2], (std::pair<std::string, std::string>{"Coliformes F.", "≤ 1000 NMP/100 mL"}));
    EXPECT_EQ(limiteNorma(norma("riego"), "SST"), 50);
    EXPECT_EQ(limiteNorma(norma("alcantarillado"), "Coliformes F."), 9999);
}

TEST_F(Ptas, CopyMemoria)
{
    // The return value is ignored; the copy takes whatever the memoria field holds.
    calcPTAS(*calc);
    calc->run("fosa", "ptasCopiar");
    ASSERT_EQ(fake.prompt.copied.size(), 1u);
    EXPECT_EQ(fake.prompt.copied[0], text(CAMPO_MEMORIA));
    EXPECT_EQ(calc->toastText(), "Memoria copiada");

    // copyWorks false makes the fake clipboard fail, which switches the toast to manual-copy
    // instructions.
    fake.prompt.copyWorks = false;
    calc->run("fosa", "ptasCopiar");
    EXPECT_EQ(calc->toastText(), "Use Ctrl+A y Ctrl+C en el texto");
}

TEST_F(Ptas, ChecklistCounterAndBar)
{
    // With nothing checked, the counter shows no percentage.
    EXPECT_EQ(text(CAMPO_AVANCE), "0/20 ítems completados");
    std::vector<std::string> ids;
    // The ids are collected documents first, then criteria; together both lists must give twenty.
    for (const auto* lista : {&CHECKLIST_DOCS(), &CHECKLIST_CRITERIOS()})
        for (const ItemChecklist& i : *lista)
            ids.push_back(i.id);
    ASSERT_EQ(ids.size(), 20u);
    struct Case {
        int marcados;
        const char* texto;
        Level nivel;
    };
    // The cases pin the colour bands: 45 % is red, 50 % and 75 % are amber, and 80 % and 100 % are
    // green.
    const Case cases[] = {
        {1, "1/20 ítems completados (5%)", Level::Red},
        {9, "9/20 ítems completados (45%)", Level::Red},
        {10, "10/20 ítems completados (50%)", Level::Amber},
        {15, "15/20 ítems completados (75%)", Level::Amber},
        {16, "16/20 ítems completados (80%)", Level::Green},
        {20, "20/20 ítems completados (100%)", Level::Green},
    };
    int hechos = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marcados);
        // hechos carries over between cases, so each case only checks the items beyond the
        // previous count.
        while (hechos < c.marcados)
            calc->typed(ids[static_cast<std::size_t>(hechos++)], "1");
        EXPECT_EQ(text(CAMPO_AVANCE), c.texto);
        EXPECT_EQ(calc->fields().level(CAMPO_AVANCE), c.nivel);
    }
    // Unchecking a single item lowers the count back, from 20 to 19.
    calc->typed("ck-esc", "");
    EXPECT_EQ(text(CAMPO_AVANCE), "19/20 ítems completados (95%)");
    // The percentage rounds to nearest: 1/3 = 33.3 becomes 33, and 2/3 = 66.7 becomes 67.
    EXPECT_EQ(avanceChecklist(1, 3).pct, 33);
    EXPECT_EQ(avanceChecklist(2, 3).pct, 67);
}

TEST_F(Ptas, ReportSections)
{
    // No calculation runs; the report reads the typed fields. Qmed = 12 × 150 / 1000 = 1.80 and
    // Qmax = 1.80 × 3 = 5.40. BOD₅ stays 360 because a per-capita concentration does not depend on
    // the user count.
    calc->typed("ptas-n-hab", "12");
    const auto print = ptasReporte(*calc, report::Target::Print);
    ASSERT_EQ(print.size(), 1u);
    const report::Section& s = print[0];
    EXPECT_EQ(s.key, "fosa");
    EXPECT_TRUE(s.pageBreakAfter);
    ASSERT_EQ(s.blocks.size(), 3u);
    EXPECT_EQ(s.blocks[0].title, "Planta de Tratamiento Aguas Servidas (PTAS)");
    EXPECT_EQ(s.blocks[0].subtitle, "D.S. 236 MINSAL · NCh 1333 Of.1978 · D.S. 90/2000");
    const auto& kv = s.blocks[1].pairs;
    ASSERT_EQ(kv.size(), 7u);
    EXPECT_EQ(kv[0].value, "Fosa séptica + FAFA (Filtro Anaeróbico Flujo Ascendente)");
    EXPECT_EQ(kv[1].value, "Infiltración en terreno (DS N°46)");
    EXPECT_EQ(kv[2].value, "12");
    EXPECT_EQ(kv[4].value, "3.0");
    EXPECT_EQ(kv[5].value, "360");
    EXPECT_EQ(s.blocks[2].tiles[0].value, "1.80");
    EXPECT_EQ(s.blocks[2].tiles[1].value, "5.40");
    EXPECT_EQ(s.blocks[2].tiles[1].tone, Tone::Amber);

    const auto previa = ptasReporte(*calc, report::Target::Preview);
    ASSERT_EQ(previa.size(), 1u);
    EXPECT_EQ(previa[0].blocks[0].title, "Planta de Tratamiento (PTAS)");
    const auto& pkv = previa[0].blocks[1].pairs;
    ASSERT_EQ(pkv.size(), 5u);
    EXPECT_EQ(pkv[0].label, "Tecnología:");
    EXPECT_EQ(pkv[3].value, "1.80");
    // The Word report: its title in capitals, the norms, then the preview's five rows.
    const auto word = ptasReporte(*calc, report::Target::Word);
    ASSERT_EQ(word.size(), 1u);
    EXPECT_EQ(word[0].blocks[0].title, "PLANTA TRATAMIENTO (PTAS)");
    const auto& wkv = word[0].blocks[1].pairs;
    // The Word report puts "Normativa:" first, so its entries sit one place after the preview's:
    // wkv[4] is the preview's pkv[3].
    ASSERT_EQ(wkv.size(), 6u);
    EXPECT_EQ(wkv[0].label, "Normativa:");
    EXPECT_EQ(wkv[4].value, "1.80");
}
