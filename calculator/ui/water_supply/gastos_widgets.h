#pragma once

namespace cx::ui {

// Registers the custom widget kinds of the Gastos panel.
void registerGastosWidgets();

}  // namespace cx::ui
