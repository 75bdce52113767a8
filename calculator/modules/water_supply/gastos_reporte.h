#pragma once
// Gastos in the reports: the cold and the hot fixture lists with their QI and their QMP by
// NCh 2485, recomputed from the rows whatever the project's country.
#include <string>
#include <vector>

#include "calculator/core/state.h"
#include "calculator/reports/document.h"

namespace cx::gastos {

// How a fixture row is named in the documents: its name, else its symbol, else "—".
std::string nombreFila(const FixtureRow& f);

std::vector<report::Section> gastosReporte(const Calculadora& calc, report::Target target);

// Its rows of the spreadsheet export: both fixture lists with their QI and QMP.
std::string bGastos(const Calculadora& calc);

}  // namespace cx::gastos
