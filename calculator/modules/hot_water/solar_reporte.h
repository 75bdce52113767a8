#pragma once
// The solar thermal system's section of the print, preview and Word reports.
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"
#include "calculator/reports/document.h"

namespace cx::solar {

std::vector<report::Section> solarReporte(const Calculadora& calc, report::Target target);

// Its rows of the spreadsheet export: inputs, sizing, verification and the Ley 20.365 verdict.
std::string bSolar(const Calculadora& calc);

}  // namespace cx::solar
