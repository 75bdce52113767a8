#pragma once
// The rainwater sections of the printed, preview and Word reports, read from what the panel shows.
#include <vector>

#include "calculator/reports/document.h"

namespace cx::alluvias {

std::vector<report::Section> alluviasReporte(const Calculadora& calc, report::Target target);

}  // namespace cx::alluvias
