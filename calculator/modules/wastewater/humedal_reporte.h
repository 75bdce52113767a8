#pragma once
// The constructed wetland's section of the print, preview and Word reports.
#include <vector>

#include "calculator/core/calculadora.h"
#include "calculator/reports/document.h"

namespace cx::humedal {

std::vector<report::Section> humedalReporte(const Calculadora& calc, report::Target target);

}  // namespace cx::humedal
