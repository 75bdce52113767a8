#pragma once
// The calculation state every module relies on, and the shared catalog records.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/json.h"

namespace cx {

// A fixture row of the Gastos lists: `qi` is copied from the catalog when the fixture is chosen.
struct FixtureRow {
    std::string simb;  // "" when no fixture is chosen
    std::string nombre;
    double cant = 0;
    double qi = 0;  // L/min, one fixture
};

struct UehRow {
    std::string simb;
    std::string nombre;
    double cant = 0;
    std::optional<double> ueh;  // units of one fixture, used only when the symbol is not in ARTS
};

struct State {
    struct {
        std::vector<FixtureRow> af;
        std::vector<FixtureRow> ac;
    } gastos;
    std::vector<UehRow> ueh;
    bool uehLinked = false;  // `_uehLinked`
    Json uehPerfil = Json::array();
    Json tramos = Json::array();
};

struct StateCin {
    Json tramos = Json::array();
};

// Fixture of the catalog ARTS. Flows in L/min (qi) and L/s (ces, ar), diameter in mm.
struct Fixture {
    std::string nombre;
    std::string simb;
    double qiAF = 0;
    double qiAC = 0;
    std::array<double, 3> ueh{0, 0, 0};
    std::optional<double> cesAF, cesAC, arAF, arAC;  // absent on custom fixtures: read as 0
    double desc = 0;
    bool custom = false;
    std::optional<std::string> fabricante;
    bool central = false;
    bool modificado = false;  // `_modificado`
    struct Original {
        double qiAF = 0, qiAC = 0, desc = 0;
        std::array<double, 3> ueh{0, 0, 0};
    };
    std::optional<Original> original;  // `_original`: values before the first edit
    std::optional<double> qi;          // set on fixtures that came from a project file
};

// Pipe record of MATERIALES: inner diameter in mm, Hazen–Williams C.
struct Material {
    std::string label;
    std::string familia;
    double dint = 0;
    double C = 150;
    std::optional<std::string> fabricante;
    bool custom = false;
    bool central = false;
};

// The 46 built-in pipe records in catalog order.
const std::vector<Material>& MATERIALES_BASE();
// Hazen–Williams C of a family; 150 for any other key.
double getC(const std::string& familia);

}  // namespace cx
