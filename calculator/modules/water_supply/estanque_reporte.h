#pragma once
// Estanque AP in the reports: the daily consumption and the tank volumes (NCh 2794) recomputed
// from the inputs, and the catalog tanks that hold the recommended volume.
#include <string>
#include <vector>

#include "calculator/reports/document.h"

namespace cx::estanque {

std::vector<report::Section> estanqueReporte(const Calculadora& calc, report::Target target);

// Its rows of the spreadsheet export: inputs, volumes and up to five compatible tanks.
std::string bEstanque(const Calculadora& calc);

}  // namespace cx::estanque
