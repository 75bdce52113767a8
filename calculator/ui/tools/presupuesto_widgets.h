#pragma once
// The widgets of the quotation panel: the typical-items strip, the item table edited in place,
// the totals with the VAT tick box, the signature picture and the notes of several lines.
#include <QString>
#include <functional>

namespace cx::ui {

void registerPresupuestoWidgets();

// How the signature card asks for a picture file; tests answer it.
using ElegirFirma = std::function<QString()>;
void setElegirFirma(ElegirFirma elegir);

}  // namespace cx::ui
