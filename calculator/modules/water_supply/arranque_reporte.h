#pragma once
// Arranque AP in the reports: the connection's pipe, length and flow, its losses and the total
// with the meter checked against the 5 mca of ORD N°2898/07 SISS.
#include <string>
#include <vector>

#include "calculator/reports/document.h"

namespace cx::arranque {

std::vector<report::Section> arranqueReporte(const Calculadora& calc, report::Target target);

// Its rows of the spreadsheet export: connection and meter losses with the verdict.
std::string bArranque(const Calculadora& calc);

}  // namespace cx::arranque
