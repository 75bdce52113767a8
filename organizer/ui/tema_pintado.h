#pragma once
// The theme a painted organizer widget draws with: the nearest theme host's, else the one the
// window's style sheet gave it (its text colour is light only on the dark theme).
#include <QPalette>
#include <QWidget>

#include "common/ui/theme.h"

namespace cx::organizer {

inline const ui::Theme& temaDe(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (dynamic_cast<const ui::ThemeHost*>(p))
            return ui::themeOf(w);
    static const ui::Theme claro = ui::Theme::light(), oscuro = ui::Theme::darkTheme();
    return w && w->palette().color(QPalette::WindowText).lightness() > 128 ? oscuro : claro;
}

}  // namespace cx::organizer
