#include "gastos_widgets.h"

#include <QLabel>

#include "calculator/modules/water_supply/gastos.h"
#include "calculator/ui/blocks/widget_kinds.h"

namespace cx::ui {

void registerGastosWidgets()
{
    registerWidgetKind(gastos::FORMULA_QMP, [](Calculadora&, QWidget* p) {
        // The official formula, set with its exponent raised (a fixed text of our own).
        auto* f = new QLabel(p);
        f->setObjectName("cxFormula");
        f->setTextFormat(Qt::RichText);
        f->setText("<span style='font-size:17px; font-weight:700;'>QMP = 1.7391 × QI<sup>0.6891</sup></span>"
                   "<span style='font-size:13px;'> [L/min].</span>");
        return f;
    });
}

}  // namespace cx::ui
