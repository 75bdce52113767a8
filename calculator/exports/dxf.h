#pragma once
// The program's vector drawings as DXF files for CAD programs: release AC1015 (AutoCAD 2000), one
// drawing unit = 1 mm, the vertical axis flipped (a drawing's y grows downwards, a plan's
// upwards), seven fixed layers and colours from the AutoCAD Color Index. Texts are written in the
// declared code page, Windows-1252, and characters outside it as \U+XXXX; numbers always with a
// decimal point.
//
// What a drawing may use: line, rect, circle, ellipse, polyline, polygon, path (M L H V C Z, a
// curve kept as the straight segment to its end), text (nested spans add their characters to
// it). Stroke and fill are read from each element's own attributes or inline style, never
// inherited; transforms and the view box's origin are not applied.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace cx::dxf {

struct Punto {
    double x = 0;
    double y = 0;
    bool operator==(const Punto&) const = default;
};

struct Segmento {
    Punto a;
    Punto b;
    bool operator==(const Segmento&) const = default;
};

// The layers, always all seven and in this order, with their colour index.
struct Capa {
    const char* nombre;
    int color;
};
inline constexpr Capa CAPAS[] = {
    {"0", 7},         // any other element kind (nothing is drawn on it)
    {"CONTORNO", 7},  // rectangles with a stroke wider than 2
    {"TUBERIA", 5},   // lines, paths, polylines, polygons
    {"TEXTO", 2},     // texts
    {"COTAS", 3},     // declared for the user's own dimensions
    {"EQUIPO", 1},    // circles and ellipses
    {"RELLENO", 8},   // rectangles with a stroke of 2 or less
};

// The AutoCAD Color Index of a drawing colour: none, empty or "transparent" → 7; "#rgb" or
// "#rrggbb" by the first matching channel rule; a colour name (case-insensitive); anything else 7.
int svgColorToACI(std::string_view color);

// Path data as straight segments in the drawing's own coordinates (before the flip).
std::vector<Segmento> pathToLines(std::string_view d);

// One property of an inline style ("stroke-width: 3; fill: none"), trimmed; empty when absent.
std::string extractStyle(std::string_view style, std::string_view property);

// Entity writers: group codes and values, one a line.
void dxfLine(std::string& out, std::string_view capa, int color, Punto a, Punto b);
void dxfCircle(std::string& out, std::string_view capa, int color, Punto centro, double radio);
void dxfText(std::string& out, std::string_view capa, int color, Punto p, double altura, std::string_view texto);
void dxfLwPolyline(std::string& out, std::string_view capa, int color, const std::vector<Punto>& puntos, bool cerrada);

// A number as the file writes it: always a decimal point, whatever the locale.
std::string decimales2(double v);  // "12.50"
std::string numero(double v);      // "800.0", "800.5": at least one decimal, no trailing zeros

// A UTF-8 text in Windows-1252, characters outside it as \U+XXXX.
std::string windows1252(std::string_view utf8);

// The width × height of the drawing's view box, when it declares one.
std::optional<double> areaViewBox(std::string_view svg);

// The whole DXF file of a drawing; the error "No se encontró el diagrama SVG." when the text holds
// no drawing.
Result<std::string> svgToDxf(std::string_view svg);

}  // namespace cx::dxf
