#pragma once
// The registry of custom widget kinds: a module's widgets file registers what draws each kind
// its panels declare (calculator/ui/widget_areas.cpp lists the files that register).
#include <QWidget>
#include <functional>

#include "calculator/core/blocks/widget.h"
#include "calculator/core/calculadora.h"

namespace cx::ui {

using WidgetFactory = std::function<QWidget*(Calculadora& calc, QWidget* parent)>;

void registerWidgetKind(WidgetKind kind, WidgetFactory factory);
// The widget of a kind, nullptr when no widgets file registered it.
QWidget* makeWidgetOfKind(Calculadora& calc, WidgetKind kind, QWidget* parent);

// Registers every area's widget kinds once (calculator/ui/widget_areas.cpp).
void registerWidgetAreas();

}  // namespace cx::ui
