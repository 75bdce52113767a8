#pragma once
// The treatment plant in the reports: the print section "Planta de Tratamiento Aguas Servidas
// (PTAS)" and the preview's short "Planta de Tratamiento (PTAS)", read from what the sub-tab
// shows, under the septic-system module's key.
#include <string>
#include <vector>

#include "calculator/reports/document.h"

namespace cx::ptas {

// The plant's sections for a document (key "fosa"), for the host's report hook to append after
// its own; none for the Word report.
std::vector<report::Section> ptasReporte(const Calculadora& calc, report::Target target);

// The plant's rows of the spreadsheet export (with the septic system's).
std::string bPTAS(const Calculadora& calc);

}  // namespace cx::ptas
