#pragma once
// Pérdidas de carga por longitud equivalente in the reports: the boundary conditions, one row
// per stretch of the chain as the module computes it, and the chain's totals.
#include <vector>

#include "calculator/reports/document.h"

namespace cx::perdidas {

std::vector<report::Section> perdidasReporte(const Calculadora& calc, report::Target target);

}  // namespace cx::perdidas
