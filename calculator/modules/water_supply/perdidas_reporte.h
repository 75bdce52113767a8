#pragma once
// Pérdidas de carga por longitud equivalente in the reports: the boundary conditions, one row
// per stretch of the chain as the module computes it, and the chain's totals.
#include <string>
#include <vector>

#include "calculator/reports/document.h"

namespace cx::perdidas {

std::vector<report::Section> perdidasReporte(const Calculadora& calc, report::Target target);

// Its rows of the spreadsheet export: the stretches by equivalent length and the totals.
std::string bPerdidas(const Calculadora& calc);

}  // namespace cx::perdidas
