#pragma once
// Pérdidas de carga por el método cinético in the reports: the boundary conditions, one row per
// stretch with its fittings as the module computes them, and the chain's totals.
#include <vector>

#include "calculator/reports/document.h"

namespace cx::cinetico {

std::vector<report::Section> cineticoReporte(const Calculadora& calc, report::Target target);

}  // namespace cx::cinetico
