#pragma once
// The Word documents the calculator offers for download: the calculation report of one module, of
// the executive summary or complete ("📝 Word", "📋 Resumen ejecutivo", "📝 Word completo"), and
// the calculation memory with technical specifications (EETT) for the water utility.
#include <string>

#include "calculator/core/calculadora.h"
#include "calculator/reports/eett.h"
#include "calculator/reports/informe.h"

namespace cx::reporte {

// The Word report of a module key, `resumen` or `all` (sections the selection left out excluded).
std::string documentoWord(const Calculadora& calc, const std::string& clave, const report::Exclusion& excluidas = {});

// "Caudalix_{key}_{project}.doc" from the project field.
std::string nombreWord(const Calculadora& calc, const std::string& clave);

// Offers the report as a ".doc"; "Word descargado: …" once it is written, the reason when it
// could not be, nothing when the user cancels.
void exportModuleWord(Calculadora& calc, const std::string& clave, const report::Exclusion& excluidas = {});

// What the EETT says, read now from the project card, the issuer and the modules' results; the
// stand-ins of the fields not filled in applied.
report::DatosEETT datosEETT(const Calculadora& calc);
std::string documentoEETT(const Calculadora& calc);

// "📋 Exportar EETT": offers "Caudalix_EETT_{project}.doc"; "EETT descargado: …" once written.
void exportEETT(Calculadora& calc);

}  // namespace cx::reporte
