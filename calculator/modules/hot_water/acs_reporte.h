#pragma once
// The hot-water heater's sections of the print, preview and Word reports.
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"
#include "calculator/reports/document.h"

namespace cx::acs {

std::vector<report::Section> acsReporte(const Calculadora& calc, report::Target target);

// Its rows of the spreadsheet export: instantaneous heater and storage heater.
std::string bACS(const Calculadora& calc);

}  // namespace cx::acs
