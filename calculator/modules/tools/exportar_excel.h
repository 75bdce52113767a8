#pragma once
// "📊 Excel" of a module toolbar and "📊 Excel completo" of the report panel: the styled
// spreadsheet (.xls) of the values the calculator shows, framed by the document header and footer.
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"
#include "calculator/reports/informe.h"

namespace cx::reporte {

// One builder of spreadsheet rows, named for the diagnostic log; it lives beside its module's
// report sections.
struct ConstructorHoja {
    const char* nombre;
    std::string (*filas)(const Calculadora&);
};
// A module key's builders, in the fixed order of the complete spreadsheet.
struct HojaModulo {
    const char* clave;
    std::vector<ConstructorHoja> constructores;
};
const std::vector<HojaModulo>& HOJAS_EXCEL();
// Whether the module key has builders (its "📊 Excel" button is drawn then).
bool tieneHojaExcel(const std::string& clave);

// Worksheet and header title of a key: "Bomba AP", "Memoria de Calculo" for `all`, else "Calculo".
std::string tituloHoja(const std::string& clave);

struct ArchivoExcel {
    std::string nombre;  // "Caudalix_{key}_{project}.xls"
    std::string bytes;   // byte-order mark and markup
};
// The file of a module key or `all`, read now; builders follow the inclusion rule, and one that
// fails is left out with a diagnostic line naming it.
ArchivoExcel armarExcel(const Calculadora& calc, const std::string& clave, const report::Exclusion& excluidas = {});

// Builds the file and offers it; the toast "Excel descargado: NAME" once it was written, the error
// when it could not be, nothing when the user cancelled.
void exportModuleXLSX(Calculadora& calc, const std::string& clave, const report::Exclusion& excluidas = {});
void exportAllXLSX(Calculadora& calc, const report::Exclusion& excluidas = {});

}  // namespace cx::reporte
