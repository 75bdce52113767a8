#pragma once
// The solar thermal system's section of the print, preview and Word reports.
#include <vector>

#include "calculator/core/calculadora.h"
#include "calculator/reports/document.h"

namespace cx::solar {

std::vector<report::Section> solarReporte(const Calculadora& calc, report::Target target);

}  // namespace cx::solar
