#pragma once
// The fire-fighting network's section of the print, preview and Word reports.
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"
#include "calculator/reports/document.h"

namespace cx::rci {

std::vector<report::Section> rciReporte(const Calculadora& calc, report::Target target);

// Its rows of the spreadsheet export: cabinets and sprinklers, four columns.
std::string bRCI(const Calculadora& calc);

}  // namespace cx::rci
