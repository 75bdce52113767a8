#include "demanda.h"

#include <cmath>

namespace cx {

double qmpHunter(double qi)
{
    if (!(qi > 0))
        return 0;
    return 1.7391 * std::pow(qi, 0.6891);
}

QmpPais cxQMPporPais(const Calculadora&, const std::vector<FixtureRow>& rows, const std::string&)
{
    double qi = 0;
    for (const FixtureRow& r : rows)
        qi += r.cant * r.qi;
    return {qmpHunter(qi), qi, "L/min", "NCh 2485"};
}

} // namespace cx
