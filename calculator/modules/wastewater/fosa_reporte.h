#pragma once
// Fosa Séptica in the reports: the septic tank recomputed from its six inputs with the catalog
// tanks that hold it, the grease trap, the inspection chambers and (in the preview) the drains or
// soakaway, read from what the panel shows.
#include <vector>

#include "calculator/reports/document.h"

namespace cx::fosa {

std::vector<report::Section> fosaReporte(const Calculadora& calc, report::Target target);

}  // namespace cx::fosa
