#pragma once
// The projects report's pictures, painted from the core's geometry on a white ground whatever
// the theme: the ring of states, the S-curve and a Gantt row's track. The preview lays them
// into its pages at a higher pixel density; the Word document carries the ring and the curve as
// PNG at the sizes the report gives (180 × 180 and 720 × 240).
#include <QImage>
#include <string>
#include <vector>

#include "organizer/informe.h"

class QPainter;

namespace cx::organizer {

// In the geometry's own coordinates (its square, its canvas, or a track of `ancho` × `alto`).
void pintarAnillo(QPainter& p, const GeometriaAnillo& g, const Estadisticas& e, bool word);
// The months of the axis are labelled under the plot.
void pintarCurva(QPainter& p, const GeometriaCurva& g, const CurvaS& c, const std::vector<MarcaMes>& meses, bool word);
void pintarPista(QPainter& p, double ancho, double alto, const FilaGanttInforme& f, const QColor& estado);

// A picture `escala` times the logical size, on white, with that device pixel ratio.
QImage imagenAnillo(const GeometriaAnillo& g, const Estadisticas& e, double escala, bool word);
// The curve's canvas drawn `ancho` logical pixels wide (its height in proportion).
QImage imagenCurva(
    const GeometriaCurva& g, const CurvaS& c, const std::vector<MarcaMes>& meses, int ancho, double escala, bool word);
QImage imagenPista(int ancho, int alto, const FilaGanttInforme& f, const QColor& estado, double escala);

// The picture as base64 PNG; empty when it cannot be converted.
std::string pngBase64(const QImage& img);
// The picture a data address holds; a null image when it is none or does not decode.
QImage imagenDeDireccion(const std::string& direccion);

// The ring and the curve of the Word document, and the logo's own size.
ImagenesWord imagenesWord(const CifrasInforme& c, const Empresa& em, const Clock& clock);

}  // namespace cx::organizer
