#pragma once
// Probable maximum flow by the demand method of the active country.
#include <string>
#include <vector>

#include "state.h"

namespace cx {

class Calculadora;

// NCh 2485 probable maximum flow: QMP = 1.7391 × QI^0.6891 (L/min) for QI > 0, else 0.
double qmpHunter(double qi);

struct QmpPais {
    double qmp = 0;      // L/min
    double entrada = 0;  // the summed input of the method
    std::string unidad;  // "L/min", "UG" or "L/s"
    std::string metodo;  // shown as "QMP ({metodo})"
};

// QMP of a list of fixture rows (`tipo` "af" or "ac") by the active country's demand method.
QmpPais cxQMPporPais(const Calculadora& calc, const std::vector<FixtureRow>& rows, const std::string& tipo);

}  // namespace cx
