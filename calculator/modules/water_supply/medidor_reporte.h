#pragma once
// Medidor MAP in the reports: the uses of the installation, the meter's sizing figures and the
// adopted diameter (with the existing meter when one is declared).
#include <string>
#include <vector>

#include "calculator/reports/document.h"

namespace cx::medidor {

std::vector<report::Section> medidorReporte(const Calculadora& calc, report::Target target);

// Its rows of the spreadsheet export: uses, flows and the adopted meter.
std::string bMAP(const Calculadora& calc);

}  // namespace cx::medidor
