#pragma once
// Bomba AP in the reports: the last pump calculation (head, powers, NPSH, specific speed and the
// suggested type), the selected pump checked against the design point, or else the catalog
// pumps nearest to it.
#include <string>
#include <vector>

#include "calculator/reports/document.h"

namespace cx::bomba {

std::vector<report::Section> bombaReporte(const Calculadora& calc, report::Target target);

// Its rows of the spreadsheet export: inputs, results and the selected or compatible pumps.
std::string bBomba(const Calculadora& calc);

}  // namespace cx::bomba
