#pragma once
// The rainwater sections of the printed, preview and Word reports, read from what the panel shows.
#include <string>
#include <vector>

#include "calculator/reports/document.h"

namespace cx::alluvias {

std::vector<report::Section> alluviasReporte(const Calculadora& calc, report::Target target);

// Its rows of the spreadsheet export: design flow, gutter, downpipe, drain cells and inlet.
std::string bAlluvias(const Calculadora& calc);

}  // namespace cx::alluvias
