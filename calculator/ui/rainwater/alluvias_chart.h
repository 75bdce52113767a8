#pragma once
// The drain's recharge chart: the accumulated inflow and infiltrated volumes over the first two
// hours of rain, the band between them filled, the critical duration with the storage it asks
// for. Drawn from the panel's last drain calculation; redrawn when it changes and when the theme
// changes.
#include <QWidget>

#include "calculator/core/calculadora.h"

namespace cx::ui {

// Registers the custom widget kinds of the rainwater panel.
void registerAlluviasWidgets();

class CurvaRecarga : public QWidget {
    Q_OBJECT
public:
    explicit CurvaRecarga(Calculadora& calc, QWidget* parent = nullptr);
    ~CurvaRecarga() override;
    QSize sizeHint() const override { return {760, 360}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Calculadora& m_calc;
    int m_token = 0;
};

}  // namespace cx::ui
