#pragma once
// Fosa Séptica in the reports: the septic tank recomputed from its six inputs with the catalog
// tanks that hold it, the grease trap, the inspection chambers and (in the preview) the drains or
// soakaway, read from what the panel shows.
#include <string>
#include <vector>

#include "calculator/reports/document.h"

namespace cx::fosa {

std::vector<report::Section> fosaReporte(const Calculadora& calc, report::Target target);

// Its rows of the spreadsheet export, one builder per part: the tank with the catalog tanks that
// hold it, the drains or soakaway, the grease trap and the inspection chambers.
std::string bFosa(const Calculadora& calc);
std::string bDrenes(const Calculadora& calc);
std::string bDesgrasadora(const Calculadora& calc);
std::string bCamarasInspeccion(const Calculadora& calc);

}  // namespace cx::fosa
