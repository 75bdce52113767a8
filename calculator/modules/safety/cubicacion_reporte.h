#pragma once
// The take-off's section of the print, preview and Word reports, grouped by category.
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"
#include "calculator/reports/document.h"

namespace cx::cubicacion {

std::vector<report::Section> cubicacionReporte(const Calculadora& calc, report::Target target);

// Its rows of the spreadsheet export, per group, numbered through all groups; nothing without items.
std::string bCubicacion(const Calculadora& calc);

}  // namespace cx::cubicacion
