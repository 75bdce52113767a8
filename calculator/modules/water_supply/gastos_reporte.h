#pragma once
// Gastos in the reports: the cold and the hot fixture lists with their QI and their QMP by
// NCh 2485, recomputed from the rows whatever the project's country.
#include <vector>

#include "calculator/reports/document.h"

namespace cx::gastos {

std::vector<report::Section> gastosReporte(const Calculadora& calc, report::Target target);

}  // namespace cx::gastos
