/*
 * Provides the SVG drawings of the diagram overlays and exports a chosen overlay's drawing as a
 * DXF file offered for saving. dibujo looks a drawing up by name in a compiled-in table, and
 * archivoDxf finds the overlay by id among every module's declared diagrams, then converts its
 * scheme. exportDiagDXF builds on archivoDxf and nombreArchivo and reports each outcome with a
 * toast.
 */
#include "diagramas.h"

#include <stdexcept>

#include "calculator/core/calculadora.h"
#include "calculator/exports/dxf.h"

namespace cx::diagramas {

namespace detail {
extern const std::pair<std::string_view, std::string_view> DIBUJOS[];
extern const std::size_t CUANTOS;
}  // namespace detail

// Linear scan of the first CUANTOS entries of DIBUJOS; the first matching name wins.
std::string dibujo(std::string_view nombre)
{
    for (std::size_t i = 0; i < detail::CUANTOS; ++i)
        if (detail::DIBUJOS[i].first == nombre)
            return std::string(detail::DIBUJOS[i].second);
    return {};
}

std::string nombreArchivo(std::string_view diagramId)
{
    static constexpr std::pair<std::string_view, std::string_view> NOMBRES[] = {
        {"diag-bomba", "Caudalix_Bomba_AP"},
        {"diag-peas", "Caudalix_PEAS"},
        {"diag-fosa", "Caudalix_Fosa_Septica"},
        {"diag-estanque", "Caudalix_Estanque_AP"},
        {"diag-rci", "Caudalix_Red_Contra_Incendio"},
        {"diag-alluvias", "Caudalix_Aguas_Lluvias"},
    };
    // Unknown or empty ids fall through to the generic name.
    for (const auto& [id, nombre] : NOMBRES)
        if (id == diagramId)
            return std::string(nombre) + ".dxf";
    return "Caudalix_Diagrama.dxf";
}

Result<std::string> archivoDxf(const Calculadora& calc, const std::string& diagramId)
{
    const DiagramDecl* diagrama = nullptr;
    // The scan does not stop at a match, so when two modules declare the same id the last one
    // found is used.
    for (const ModuleDecl& m : calc.modules())
        for (const DiagramDecl& d : m.diagrams)
            if (d.id == diagramId)
                diagrama = &d;
    if (!diagrama)
        return Result<std::string>::failure("Diagrama no encontrado");
    // Only a scheme that dxf::areaViewBox accepts reaches the converter; anything else becomes the
    // "no SVG" message.
    if (!dxf::areaViewBox(diagrama->scheme))
        return Result<std::string>::failure("No hay SVG en este diagrama");
    return dxf::svgToDxf(diagrama->scheme);
}

void exportDiagDXF(Calculadora& calc, const std::string& diagramId)
{
    const Result<std::string> archivo = archivoDxf(calc, diagramId);
    if (!archivo) {
        calc.showToast(archivo.error());
        return;
    }
    // A missing document service is treated as a program error rather than a user message.
    if (!calc.services().documents)
        throw std::runtime_error("no hay dónde guardar documentos");
    const std::string nombre = nombreArchivo(diagramId);
    // The callback may run after this returns: nombre is captured by copy, and calc by reference,
    // so calc must outlive the save; a cancelled save shows nothing.
    calc.services().documents->offerDocument(nombre, archivo.value(), [&calc, nombre](const DocumentResult& r) {
        switch (r.outcome) {
        case DocumentOutcome::Saved: calc.showToast("DXF descargado: " + nombre); break;
        case DocumentOutcome::Failed: calc.showToast("No se pudo guardar el DXF: " + r.error); break;
        case DocumentOutcome::Cancelled: break;
        }
    });
}

}  // namespace cx::diagramas
