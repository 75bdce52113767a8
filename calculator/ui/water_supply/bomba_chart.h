#pragma once
// The pump chart: system curve, the selected pump's head and efficiency curves, the design and
// operating points, a labelled 5 × 5 grid. Drawn from the pump panel's last calculation and
// redrawn when it changes, when the panel is entered and when the theme changes.
#include <QPolygonF>
#include <QRectF>
#include <QWidget>
#include <vector>

#include "calculator/core/calculadora.h"
#include "common/ui/theme.h"

namespace cx::ui {

// A label to place beside its point: the point and the label's size.
struct EtiquetaPunto {
    QPointF punto;
    QSizeF tamano;
};
// Places the labels one after the other, each at the candidate position around its point (at
// growing distances, kept inside `area`) that collides least: with a label already placed, with
// any point's mark (a square of `radioMarca` around it) or with the curves. A label only touches
// another when no candidate is free of it.
std::vector<QRectF> colocarEtiquetas(const QRectF& area, const std::vector<EtiquetaPunto>& etiquetas,
    const std::vector<QPolygonF>& curvas, double radioMarca = 9);

class BombaChart : public QWidget {
    Q_OBJECT
public:
    explicit BombaChart(Calculadora& calc, QWidget* parent = nullptr);
    ~BombaChart() override;
    QSize sizeHint() const override { return {900, 400}; }
    // How many times the chart has been drawn; tests watch it to see a redraw happen.
    int paints() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Calculadora& m_calc;
    int m_token = 0;
    int m_paints = 0;
};

}  // namespace cx::ui
