#pragma once
// Estanque AP in the reports: the daily consumption and the tank volumes (NCh 2794) recomputed
// from the inputs, and the catalog tanks that hold the recommended volume.
#include <vector>

#include "calculator/reports/document.h"

namespace cx::estanque {

std::vector<report::Section> estanqueReporte(const Calculadora& calc, report::Target target);

}  // namespace cx::estanque
