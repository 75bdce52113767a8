#pragma once
// Pérdidas de carga por el método cinético in the reports: the boundary conditions, one row per
// stretch with its fittings as the module computes them, and the chain's totals.
#include <string>
#include <vector>

#include "calculator/reports/document.h"

namespace cx::cinetico {

std::vector<report::Section> cineticoReporte(const Calculadora& calc, report::Target target);

// Its rows of the spreadsheet export: the stretches by the kinetic method and the totals.
std::string bCinetico(const Calculadora& calc);

}  // namespace cx::cinetico
