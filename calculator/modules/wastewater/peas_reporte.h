#pragma once
// The lift station in the reports: the preview's detailed section "PEAS — PLANTA ELEVADORA DE
// AGUAS SERVIDAS" and its summary, read from what the panel shows. The print document carries no
// lift-station section.
#include <string>
#include <vector>

#include "calculator/reports/document.h"

namespace cx::peas {

std::vector<report::Section> peasReporte(const Calculadora& calc, report::Target target);

// Its rows of the spreadsheet export: flows, wet well, head, pump and electrical system.
std::string bPEAS(const Calculadora& calc);

}  // namespace cx::peas
