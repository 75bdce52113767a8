#pragma once
// The drawings of the reference-diagram overlays and their export as DXF. The drawings are the
// program's own SVG files under resources/diagrams, compiled in as texts; a module declares its
// overlay with `dibujo(name)` as the scheme, the view draws that text and "📐 DXF" converts it.
#include <string>
#include <string_view>
#include <utility>

#include "common/result.h"

namespace cx {
class Calculadora;
}

namespace cx::diagramas {

// The SVG text of resources/diagrams/<nombre>.svg; empty when there is no such drawing.
std::string dibujo(std::string_view nombre);

// The DXF file's name for an overlay: "Caudalix_Bomba_AP.dxf", …; "Caudalix_Diagrama.dxf" for
// an overlay without a name of its own.
std::string nombreArchivo(std::string_view diagramId);

// The DXF file of an overlay's drawing, or what to tell the user when there is none.
Result<std::string> archivoDxf(const Calculadora& calc, const std::string& diagramId);

// "📐 DXF": the overlay's drawing converted and offered for saving; the toast tells the outcome.
void exportDiagDXF(Calculadora& calc, const std::string& diagramId);

}  // namespace cx::diagramas
