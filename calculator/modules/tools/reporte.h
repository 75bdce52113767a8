#pragma once
// The report panel "Memoria de Cálculo — Informe General": the project card whose fields every
// document carries, the issuer card, the report viewer, the on-screen executive summary and the
// requests the document views answer (a print overlay, the export selection).
#include <cstddef>
#include <string>
#include <vector>

#include "calculator/core/blocks/widget.h"
#include "calculator/core/calculadora.h"
#include "calculator/reports/informe.h"

namespace cx::reporte {

// Custom widgets of its panel.
inline constexpr WidgetKind EMISOR{"emp-card"};         // the issuer card
inline constexpr WidgetKind VISOR{"pdf-viewer"};        // the report viewer
inline constexpr WidgetKind RESUMEN{"report-content"};  // the on-screen executive summary
inline constexpr WidgetKind INCLUIR_EETT{"rep-inc"};    // "Incluir en EETT": the optional sections

// The EETT's optional sections, "1" when ticked.
inline constexpr const char* INC_AALLUVIAS = "rep-inc-aalluvias";
inline constexpr const char* INC_RCI = "rep-inc-rci";
inline constexpr const char* INC_APU = "rep-inc-apu";

// The viewer's block: hidden until "👁 Previsualizar PDF".
inline constexpr const char* BLOQUE_VISOR = "pdf-viewer-panel";

// Topics the document views listen to.
inline constexpr const char* TOPIC_IMPRESION = "reporte.impresion";  // a document for the print overlay
inline constexpr const char* TOPIC_SELECCION = "reporte.seleccion";  // open the export selection
inline constexpr const char* TOPIC_VISOR = "reporte.visor";          // (re)generate the viewer's page
inline constexpr const char* TOPIC_RESUMEN = "reporte.resumen";      // the on-screen summary changed

// A document asked for the print overlay.
struct Impresion {
    report::Target target = report::Target::Print;
    std::string clave;
    report::Exclusion excluidas;
    bool selector = false;  // offer the section selector (preview documents)
};

struct Estado {
    std::optional<Impresion> impresion;  // the last document asked for
    std::string formatoSeleccion;        // "pdf" while the selection dialog is asked for
    std::string claveVisor = report::CLAVE_TODO;
    bool resumenGenerado = false;
    std::vector<report::Section> resumen;  // the on-screen summary's cards
};
Estado& estado(Calculadora& calc);

// "📄 PDF" of a module toolbar, and the complete one after the selection: the print document
// in the print overlay.
void exportModulePDF(Calculadora& calc, const std::string& clave, const report::Exclusion& excluidas = {});
// A preview document in the print overlay, with the section selector.
void imprimirPrevia(Calculadora& calc, const std::string& clave);
// The export selection for "pdf", "excel" or "word" (the complete print document, spreadsheet or
// Word report).
void cxSelExport(Calculadora& calc, const std::string& formato);
// Labels of the modules the selection offers: those whose documents have sections here.
std::vector<report::ModuloInforme> modulosSeleccionables(const Calculadora& calc);

// "🔄 Generar informe" / "🔄 Actualizar informe": rebuilds the on-screen summary.
void generateReport(Calculadora& calc);
// The rows each table of the on-screen summary shows at most; a line counts the rest.
inline constexpr std::size_t FILAS_EN_PANTALLA = 100;
// The on-screen summary's cards, read now.
std::vector<report::Section> resumenPantalla(const Calculadora& calc);
// The executive summary of the preview document (`resumen`).
std::vector<report::Section> resumenReporte(const Calculadora& calc, report::Target target);

// "👁 Previsualizar PDF" and "✕ Cerrar" of the viewer.
void abrirVisualizadorPDF(Calculadora& calc);
void cerrarVisualizadorPDF(Calculadora& calc);

ModuleDecl reporteModule();

}  // namespace cx::reporte
