#pragma once
#include <QColor>
#include <QString>

#include "common/tone.h"

class QWidget;

namespace cx::ui {

// Colour tokens of the light and dark themes.
struct Theme {
    bool dark = false;
    QColor bg, surface, muted, border, borderStrong, text, text2, text3;
    QColor accent{0x00, 0xc0, 0xe0};
    QColor blue{0x15, 0x65, 0xc0};
    QColor teal{0x2e, 0x6b, 0x8a};
    QColor success{0x05, 0x96, 0x69}, successBg{0xd1, 0xfa, 0xe5};
    QColor warning{0xd9, 0x77, 0x06}, warningBg{0xfe, 0xf3, 0xc7};
    QColor danger{0xdc, 0x26, 0x26}, dangerBg{0xfe, 0xe2, 0xe2};
    // Levels as text on the surface: green and red that read on either background.
    QColor successText, dangerText;
    // Links and makers' pages.
    QColor link;
    // Table cells tinted by their level: background and strong text.
    QColor okCellBg, okCellText, warnCellBg, warnCellText, badCellBg, badCellText;
    QColor manualCellBg, manualCellText;  // a value typed over an automatic one
    QColor highlightCellBg;               // a fitting in use
    // Whole-row tints of result tables and lists: a choice that complies, the design point, the
    // item the user selected; and the water drawn in schemes.
    QColor okRowBg, warnRowBg, selectedRowBg, waterFill;
    // The sidebar, the same navy in both themes: gradient, text, section titles, items, modules.
    QColor sidebarTop{0x00, 0x14, 0x50}, sidebarMid{0x00, 0x19, 0x4f}, sidebarBottom{0x00, 0x20, 0x70};
    QColor sidebarText{0xdb, 0xe7, 0xf5}, sidebarSection{0x7f, 0x93, 0xb8};
    QColor sidebarItem{0xc9, 0xd6, 0xea}, sidebarModule{0xae, 0xbf, 0xda};
    QColor crumbSeparator{0x8a, 0x99, 0xab};
    // Toasts and the shell's flash messages: dark in both themes.
    QColor toastBg{0x0f, 0x22, 0x33};
    QColor flashOkText{0x34, 0xd3, 0x99}, flashErrorText{0xfc, 0xa5, 0xa5}, flashErrorBg{0x5a, 0x1f, 0x1f};
    // The pump chart: system curve, pump curve, efficiency, operating point, design point.
    QColor chartSystem, chartPump, chartEfficiency, chartOperating, chartDesign;
    int radius = 10;
    int radiusLarge = 14;

    static Theme light();
    static Theme darkTheme();
    static Theme fromSetting(const QString& value);  // anything other than "dark" is light
};

// A widget that carries a theme for everything inside it (the calculator view).
class ThemeHost {
public:
    virtual ~ThemeHost() = default;
    virtual const Theme& theme() const = 0;
};

// The theme of the nearest ThemeHost a widget sits in (light when it sits in none).
const Theme& themeOf(const QWidget* w);

// The colour of a tone as text on the surface.
QColor toneColor(Tone tone, const Theme& t);
// The tint of a whole row in a tone (Green: complies, Amber: design point, Blue: selected);
// transparent for the others.
QColor rowTint(Tone tone, const Theme& t);

// Registers the embedded typefaces once; returns the family list of the interface.
QString registerFonts();
// The style sheet of the calculator view (and of the windows hosting it) for a theme.
QString styleSheet(const Theme& t);

}  // namespace cx::ui
