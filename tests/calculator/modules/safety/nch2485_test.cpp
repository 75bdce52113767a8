/*
 * Checks the NCh 2485 module. It turns rooms entered through an add form into required and
 * declared fixture counts, a QI and an allowance per room, plus a QMP compared with the one typed
 * in the Gastos field. agregar drives the form in a fixed order: open it, type the room type,
 * name, users and surface, edit declared counts in the nch-add-arts row list, then confirm.
 * requeridos reads a stored room back through leerRecinto and verificar, so tests see what the
 * stored JSON yields. Snapshots, clearing and the print report are covered too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/core/demanda.h"
#include "calculator/core/project_file.h"
#include "calculator/modules/safety/nch2485.h"
#include "calculator/modules/safety/nch2485_reporte.h"
#include "calculator_fixture.h"
#include "common/format.h"

using namespace cx;
using namespace cx::nch2485;

namespace {

struct NCh2485 : test::CalculatorTest {
    // Adds a room through the form, as a user does.
    void agregar(const char* nombre, const char* tipo, const char* usuarios, const char* sup = "",
        const std::vector<const char*>& cuentas = {})
    {
        calc->run("nch2485", "agregar");
        calc->typed("nch-add-tipo", tipo);
        calc->typed("nch-add-nombre", nombre);
        calc->typed("nch-add-usuarios", usuarios);
        calc->typed("nch-add-sup", sup);
        // The row list is found by name in the module's block tree. A failed lookup stops the
        // helper before anything is confirmed.
        const RowListBlock* b = bloque(calc->module("nch2485")->blocks);
        ASSERT_NE(b, nullptr);
        for (std::size_t i = 0; i < cuentas.size(); ++i)
            b->edit(*calc, i, 2, cuentas[i]);
        calc->run("nch2485", "confirmar");
    }
    const RowListBlock* bloque(const std::vector<BlockDecl>& blocks) const
    {
        for (const BlockDecl& b : blocks) {
            // The search is depth-first: each block's own content is tested before its children,
            // and the first table named nch-add-arts wins.
            if (const auto* t = std::get_if<RowListBlock>(&b.content); t && t->name == "nch-add-arts")
                return t;
            if (const RowListBlock* t = bloque(b.children))
                return t;
        }
        return nullptr;
    }
    // "required/declared" of each fixture of room `i`.
    std::vector<std::string> requeridos(std::size_t i)
    {
        std::vector<std::string> out;
        for (const FilaArtefacto& f : verificar(leerRecinto(calc->nchRecintos.at(i))).filas)
            out.push_back(f.opcional ? "Opc." : std::to_string(f.requerido) + "/" + std::to_string(f.declarado));
        return out;
    }
};

}  // namespace

// NCh 2485 Table 2: ceiling(occupants / group) × per group; a dwelling, a floor or office, a
// kitchen or a ward has its fixture once. Table 1: the allowance by surface for offices, by
// occupant otherwise.
TEST_F(NCh2485, RequiredFixturesAndAllowance)
{
    struct Case {
        const char *tipo, *usuarios, *sup;
        std::vector<const char*> cuentas;
        std::vector<std::string> requeridos;
        bool cumple;
        double qi, dotacion;
    };
    // The allowances trace as 2500 for 250 m² of office (10 per m²), and 150, 200 and 20 per
    // occupant for dwelling, hotel and restaurant. The "otro" type has no allowance and only
    // optional fixtures. In the dwelling, the two optional fixtures raise qi from 40 to 80, so
    // each adds 20. A room with nothing declared has qi 0 and fails.
    const Case cases[] = {
        {"oficina", "60", "250", {}, {"3/0", "3/0", "3/0", "2/0", "1/0"}, false, 0, 2500},
        {"oficina", "60", "250", {"3", "3", "3", "2", "1"}, {"3/3", "3/3", "3/3", "2/2", "1/1"}, true, 106, 2500},
        {"vivienda_uni", "5", "", {"1", "1", "1", "1", "2"}, {"1/1", "1/1", "1/1", "1/1", "Opc."}, true, 80, 750},
        {"vivienda_uni", "5", "", {"1", "1", "1", "1"}, {"1/1", "1/1", "1/1", "1/1", "Opc."}, true, 40, 750},
        {"hotel", "60", "", {}, {"60/0", "60/0", "60/0", "3/0", "1/0"}, false, 0, 12000},
        {"restaurante", "120", "", {"3", "12", "3", "1", "1"}, {"3/3", "12/12", "3/3", "1/1", "1/1"}, true, 198, 2400},
        {"otro", "10", "", {"2"}, {"Opc.", "Opc.", "Opc."}, true, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.usuarios);
        SetUp();
        // A fresh SetUp per case leaves exactly one room to check.
        agregar("Recinto", c.tipo, c.usuarios, c.sup, c.cuentas);
        ASSERT_EQ(calc->nchRecintos.size(), 1u);
        EXPECT_EQ(requeridos(0), c.requeridos);
        const VerificacionRecinto v = verificar(leerRecinto(calc->nchRecintos[0]));
        EXPECT_EQ(v.cumple, c.cumple);
        EXPECT_DOUBLE_EQ(v.qi, c.qi);
        EXPECT_DOUBLE_EQ(v.dotacion, c.dotacion);
    }
}

TEST_F(NCh2485, TheFormRefusesWhatIsNoRoom)
{
    struct Case {
        const char *nombre, *usuarios, *sup, *error;
    };
    // 2.5 users is refused like 0 or a negative, so users must be a positive whole number. A blank
    // surface is accepted.
    const Case cases[] = {
        {"   ", "10", "", "Ingrese un nombre para el recinto."},
        {"Piso 1", "", "", "Ingrese el número de usuarios/ocupantes."},
        {"Piso 1", "0", "", "Ingrese el número de usuarios/ocupantes."},
        {"Piso 1", "-5", "", "Ingrese el número de usuarios/ocupantes."},
        {"Piso 1", "2.5", "", "Ingrese el número de usuarios/ocupantes."},
        {"Piso 1", "10", "-3", "La superficie no puede ser negativa."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.nombre) + "|" + c.usuarios);
        SetUp();
        agregar(c.nombre, "oficina", c.usuarios, c.sup);
        EXPECT_TRUE(calc->nchRecintos.empty());
        EXPECT_EQ(text("nch-add-error"), c.error);
        EXPECT_TRUE(calc->fields().visible("nch-add-panel"));
        // After a refusal the typed name stays in the form, so the user can correct the entry
        // without retyping it.
        EXPECT_EQ(text("nch-add-nombre"), c.nombre);
    }
    SetUp();
    // Spaces around the name are trimmed both in the stored room and in the toast. A successful
    // add closes the panel and empties the users field.
    agregar("  Piso 3 Oficinas ", "oficina", "60");
    EXPECT_EQ(calc->nchRecintos.at(0)["nombre"], "Piso 3 Oficinas");
    EXPECT_EQ(calc->toastText(), "Recinto \"Piso 3 Oficinas\" agregado");
    EXPECT_FALSE(calc->fields().visible("nch-add-panel"));
    EXPECT_EQ(text("nch-add-usuarios"), "");
}

// QMP = 1.7391 QI^0.6891 of the declared fixtures against the Gastos QMP; the bands are read on the
// difference as shown, so 15.0 % is already moderate.
TEST_F(NCh2485, VerificationAndCoherenceWithGastos)
{
    calc->run("nch2485", "calcular");
    EXPECT_EQ(calc->toastText(), "Agregue al menos un recinto");
    EXPECT_FALSE(calc->fields().visible("nch-resultados"));

    agregar("Casa", "vivienda_uni", "5", "", {"1", "1", "1", "1", "2"});
    agregar("Oficina", "oficina", "60", "250");
    // The house declares QI 80 and the office declares nothing, so the rooms' QMP is taken on 80.
    const double qmp = qmpHunter(80);
    struct Case {
        std::string af;
        const char* qmpAf;
        Level tile, alerta;
        bool visible;
    };
    // At qmp × 1.05 both tile and alert are green. At qmp / 0.85 the difference reaches exactly 15
    // %, as diferencia(20, 17) does, so the tile loses its level and the alert turns amber. At
    // twice the QMP both are red. A "—" in Gastos shows "No calculado" and hides the alert.
    const Case cases[] = {
        {"—", "No calculado", Level::None, Level::None, false},
        {fixed(qmp * 1.05, 2), nullptr, Level::Green, Level::Green, true},
        {fixed(qmp / 0.85, 2), nullptr, Level::None, Level::Amber, true},
        {fixed(qmp * 2, 2), nullptr, Level::Red, Level::Red, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.af);
        calc->fields().setText("qmp-af", c.af);
        calc->run("nch2485", "calcular");
        EXPECT_TRUE(calc->fields().visible("nch-resultados"));
        // The office declares no fixtures, so the overall state stays NO CUMPLE whatever the
        // Gastos QMP.
        EXPECT_EQ(text("nch-res-estado"), "✗ NO CUMPLE");
        EXPECT_EQ(text("nch-res-qmp"), fixed(qmp, 2));
        EXPECT_EQ(text("nch-res-qmp-af"), c.qmpAf ? c.qmpAf : c.af);
        EXPECT_EQ(calc->fields().level("nch-res-qmp-af"), c.tile);
        EXPECT_EQ(calc->fields().visible("nch-alerta-qmp"), c.visible);
        if (c.visible)
            EXPECT_EQ(calc->fields().level("nch-alerta-qmp"), c.alerta);
        EXPECT_EQ(calc->toastText(), "✓ Verificación NCh 2485 completada — NO CUMPLE");
    }
    EXPECT_DOUBLE_EQ(diferencia(20, 17), 15.0);
    // A zero QI gives a zero QMP, not an error or a NaN.
    EXPECT_EQ(fixed(qmpHunter(0), 2), "0.00");
}

// A room keeps the requirements it was created with, through the project file too.
TEST_F(NCh2485, RoomsRoundTripThroughTheProjectFile)
{
    agregar("Casa", "vivienda_uni", "5", "", {"1", "0", "1", "1"});
    agregar("Oficina", "oficina", "60", "250", {"3", "3", "3", "2", "1"});
    // An older room whose copy asked for 2 lavatories per dwelling.
    calc->nchRecintos[0]["arts"][1]["minPorN"] = 2;
    const Json snapshot = buildSnapshot(*calc);
    SetUp();
    ASSERT_TRUE(applySnapshot(*calc, snapshot).applied);
    ASSERT_EQ(calc->nchRecintos.size(), 2u);
    EXPECT_FALSE(calc->fields().visible("nch-recintos-vacio"));
    // The lavatory shows 2/0 after loading, so the stored minPorN is used as is and not recomputed
    // from the room type.
    EXPECT_EQ(requeridos(0), (std::vector<std::string>{"1/1", "2/0", "1/1", "1/1", "Opc."}));
    EXPECT_EQ(requeridos(1), (std::vector<std::string>{"3/3", "3/3", "3/3", "2/2", "1/1"}));

    // A wrongly typed or negative member refuses the whole file; nothing changes.
    for (const auto& [ruta, valor] : std::vector<std::pair<std::string, Json>>{{"/nchRecintos/0/usuarios", "muchos"},
             {"/nchRecintos/0/usuarios", -5}, {"/nchRecintos/0/arts/0/cantDeclarada", Json::array()},
             {"/nchRecintos/0/def", 3}}) {
        Json malo = snapshot;
        malo[Json::json_pointer(ruta)] = valor;
        // A copy of room 0 is appended, so an accepted file would give three rooms. Two remaining
        // shows the whole file was refused.
        malo["nchRecintos"].push_back(malo["nchRecintos"][0]);
        EXPECT_FALSE(applySnapshot(*calc, malo).applied) << ruta;
        EXPECT_EQ(calc->nchRecintos.size(), 2u);
    }
}

TEST_F(NCh2485, ClearAndReport)
{
    EXPECT_EQ(nch2485Reporte(*calc, report::Target::Print).at(0).blocks.back().text,
        "Sin recintos ingresados — agregue recintos en el módulo NCh 2485.");
    agregar("Oficina", "oficina", "60", "250");
    calc->run("nch2485", "calcular");
    const auto print = nch2485Reporte(*calc, report::Target::Print);
    bool fila = false;
    for (const report::Block& b : print.at(0).blocks)
        for (const auto& r : b.rows)
            fila = fila || r == std::vector<std::string>{"Lavaplatos", "Lp", "12", "1", "0", "-1", "0", "✗ Falta"};
    EXPECT_TRUE(fila);
    calc->openClear("nch2485");
    calc->answerClear(true);
    // Clearing removes every room, hides the results and brings back the empty-list hint.
    EXPECT_TRUE(calc->nchRecintos.empty());
    EXPECT_FALSE(calc->fields().visible("nch-resultados"));
    EXPECT_TRUE(calc->fields().visible("nch-recintos-vacio"));
}
