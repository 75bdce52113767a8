#pragma once
// The widgets of the report panel: the issuer card, the report viewer and the on-screen
// executive summary.
#include <QString>
#include <functional>

namespace cx::ui {

void registerReportWidgets();

// How the issuer card asks for a logo file; tests answer it.
using ElegirLogo = std::function<QString()>;
void setElegirLogo(ElegirLogo elegir);

}  // namespace cx::ui
