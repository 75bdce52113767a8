#pragma once
// UEH / Colectores in the reports: the discharge rows with their units for the class, the totals
// and the minimum collector, recomputed from the list and the catalog.
#include <string>
#include <vector>

#include "calculator/reports/document.h"

namespace cx::ueh {

std::vector<report::Section> uehReporte(const Calculadora& calc, report::Target target);

// Its rows of the spreadsheet export: the discharge units and the minimum collector.
std::string bUEH(const Calculadora& calc);

}  // namespace cx::ueh
