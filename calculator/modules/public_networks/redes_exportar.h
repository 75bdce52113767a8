#pragma once
// The exports of the public-network panels: the strip "📤 Exportar:", the one-sheet workbook and
// the print document, each computed again from the current rows.
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"
#include "calculator/exports/xlsx_libro.h"
#include "calculator/reports/document.h"

namespace cx::redes {

// The strip "📤 Exportar:" with "📄 PDF" and "📊 Excel" (the panel's actions `pdf` and `xlsx`).
BlockDecl bloqueExportar();

// Below, `red` is "ap" (the water network) or "as" (the sewer).

struct Exportacion {
    std::string titulo, hoja, archivo;
    std::vector<std::pair<std::string, double>> parametros;
    std::vector<std::pair<std::string, double>> caudales;  // water only
    bool conIncendio = false;                              // the fire flow is in the design flow
    std::vector<std::string> columnas;
    std::vector<std::vector<xlsx::Celda>> filas;
    std::vector<int> decimales;  // of each result column, as the panel's table shows it
};
Exportacion datosExportacion(const Calculadora& calc, const std::string& red);

// The worksheet the workbook holds.
xlsx::Hoja hojaExportacion(const Calculadora& calc, const std::string& red);

void ospExportXLSX(Calculadora& calc, const std::string& red);
void ospExportPDF(Calculadora& calc, const std::string& red);

}  // namespace cx::redes

namespace cx::redes {

// The print document of a network ("ap" or "as"): its parameters, design flows (water) and the
// results by stretch, computed again from the current rows. It is a document of its own, never
// part of the complete memoria.
std::vector<report::Section> seccionesRed(const Calculadora& calc, const std::string& red);

}  // namespace cx::redes
