#pragma once
// Bomba AP in the reports: the last pump calculation (head, powers, NPSH, specific speed and the
// suggested type), the selected pump checked against the design point, or else the catalog
// pumps nearest to it.
#include <vector>

#include "calculator/reports/document.h"

namespace cx::bomba {

std::vector<report::Section> bombaReporte(const Calculadora& calc, report::Target target);

}  // namespace cx::bomba
