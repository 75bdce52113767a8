/*
 * Evaluates the QMP power law; zero, negative or NaN QI gives 0.
 */
#include "demanda.h"

#include <cmath>

namespace cx {

double qmpHunter(double qi)
{
    if (!(qi > 0))
        return 0;
    return 1.7391 * std::pow(qi, 0.6891);
}

}  // namespace cx
