#include "redes.h"

#include "alcant.h"
#include "common/typed_input.h"
#include "redap.h"

namespace cx::redes {

Redes& tablas(Calculadora& calc)
{
    return calc.moduleState<Redes>("redes.tablas");
}

// The calculator makes a module's state on first use; reading the tables before either panel
// opened finds them empty.
const Redes& tablas(const Calculadora& calc)
{
    return const_cast<Calculadora&>(calc).moduleState<Redes>("redes.tablas");
}

const std::vector<TramoAP>& OSP_AP_PRE()
{
    static const std::vector<TramoAP> filas = {
        {"N1", "N2", 102, 100, 120, 12, 110, 150},
        {"N2", "N3", 100, 99, 95, 9, 90, 150},
        {"N3", "N4", 99, 98, 80, 6, 75, 150},
        {"N4", "N5", 98, 97, 60, 3, 63, 150},
    };
    return filas;
}

const std::vector<TramoAS>& OSP_AS_PRE()
{
    static const std::vector<TramoAS> filas = {
        {"CA-1", "CA-2", 3, 0, 13, 200, 5.9, 1.0},
        {"CA-2", "CA-3", 3, 0, 38, 200, 5.9, 0.5},
        {"CA-3", "CA-4", 3, 0, 23, 200, 5.9, 0.5},
        {"CA-4", "CA-5", 7, 0, 31, 200, 5.9, 0.5},
        {"CA-5", "Desc.", 4, 0, 20, 200, 5.9, 0.5},
    };
    return filas;
}

void ospInit(Calculadora& calc)
{
    Redes& r = tablas(calc);
    if (r.iniciadas)
        return;
    r.iniciadas = true;
    r.ap = OSP_AP_PRE();
    r.as = OSP_AS_PRE();
    // A failure of the first calculation leaves the tables as they are.
    try {
        redap::ospCalcAP(calc);
        alcant::ospCalcAS(calc);
    } catch (...) {
    }
}

double numeroCelda(const std::string& texto)
{
    return parseTypedInput(texto).value_or(0.0);
}

}  // namespace cx::redes
