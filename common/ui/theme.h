#pragma once
#include <QColor>
#include <QString>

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

// Registers the embedded typefaces once; returns the family list of the interface.
QString registerFonts();
// The style sheet of the calculator view (and of the windows hosting it) for a theme.
QString styleSheet(const Theme& t);

}  // namespace cx::ui
