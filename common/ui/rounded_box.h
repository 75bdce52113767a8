#pragma once
// Rounded boxes drawn many times a frame (the input look of table cells, catalog badges): Qt
// rasterizes an antialiased rounded rectangle from its path every time (about a third of a
// millisecond each); the same box is drawn here from a small picture of its corners and edges,
// made once per colour and radius, with the same pixels.
#include <QBrush>
#include <QColor>
#include <QRectF>

class QPainter;

namespace cx::ui {

// Fills `box` with `fill` and, when `border` is valid, strokes it with a 1-pixel pen of that
// colour, corners of `radius` pixels, antialiased: what QPainter::drawRoundedRect draws with that
// pen and brush. Takes the picture's way when the box lies on the pixel grid (edges on pixel
// centres with a border, on pixel edges without), the painter only translates by whole pixels and
// the device is not scaled; otherwise draws the rounded rectangle.
void drawRoundedBox(QPainter* p, const QRectF& box, int radius, const QColor& fill, const QColor& border = QColor());

}  // namespace cx::ui
