#pragma once
// Medidor MAP in the reports: the uses of the installation, the meter's sizing figures and the
// adopted diameter (with the existing meter when one is declared).
#include <vector>

#include "calculator/reports/document.h"

namespace cx::medidor {

std::vector<report::Section> medidorReporte(const Calculadora& calc, report::Target target);

}  // namespace cx::medidor
