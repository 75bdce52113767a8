#pragma once
// The pump chart: system curve, the selected pump's head and efficiency curves, the design and
// operating points, a labelled 5 × 5 grid. Drawn from the pump panel's last calculation and
// redrawn when it changes, when the panel is entered and when the theme changes.
#include <QWidget>

#include "calculator/core/calculadora.h"
#include "common/ui/theme.h"

namespace cx::ui {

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
