#pragma once
// The NCh 2485 verification's section of the print, preview and Word reports, computed again
// from the rooms of the project.
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"
#include "calculator/reports/document.h"

namespace cx::nch2485 {

std::vector<report::Section> nch2485Reporte(const Calculadora& calc, report::Target target);

// Its rows of the spreadsheet export, per room; nothing without rooms.
std::string bNCh2485(const Calculadora& calc);

}  // namespace cx::nch2485
