#pragma once
// The hot-water heater's sections of the print, preview and Word reports.
#include <vector>

#include "calculator/core/calculadora.h"
#include "calculator/reports/document.h"

namespace cx::acs {

std::vector<report::Section> acsReporte(const Calculadora& calc, report::Target target);

}  // namespace cx::acs
