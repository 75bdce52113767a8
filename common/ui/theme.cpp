/*
 * Builds the light and dark colour themes, maps a tone to a text colour or a row tint, registers
 * the bundled typefaces once, and fills a Qt style sheet template from a theme's colours and
 * radii. light() and darkTheme() each start from a default-constructed Theme and overwrite fields,
 * so any field they leave alone (success, warning, danger, accent, blue, radius, radiusLarge, and
 * in the light theme the three status backgrounds) keeps the value Theme's declaration gives it.
 * styleSheet() calls registerFonts() before building the text, so the faces it names are in the
 * font database first. themeOf() finds the theme a widget should paint with by walking up to the
 * nearest ThemeHost.
 */
#include "theme.h"

#include <QWidget>

#include <QFont>
#include <QFontDatabase>
#include <QResource>
#include <QStringList>

namespace cx::ui {

Theme Theme::light()
{
    // Every field not assigned below keeps its default, and the copies below read those defaults,
    // so the order matters only in that they come after construction.
    Theme t;
    t.dark = false;
    t.bg = QColor("#eef2f7");
    t.surface = QColor("#ffffff");
    t.muted = QColor("#f3f6fa");
    t.border = QColor("#e2e8f0");
    t.borderStrong = QColor("#cdd7e3");
    t.text = QColor("#0f2233");
    t.text2 = QColor("#51637a");
    t.text3 = QColor("#8a99ab");
    // The status texts, the link and the ok/warn/bad cell backgrounds copy fields this function
    // never sets, so they follow Theme's defaults; changing a default in the header changes these
    // too.
    t.successText = t.success;
    t.dangerText = t.danger;
    t.link = t.blue;
    t.okCellBg = t.successBg;
    t.okCellText = QColor("#047857");
    t.warnCellBg = t.warningBg;
    t.warnCellText = QColor("#b45309");
    t.badCellBg = t.dangerBg;
    t.badCellText = QColor("#b91c1c");
    t.manualCellBg = QColor("#fff7e0");
    t.manualCellText = QColor("#92400e");
    t.highlightCellBg = QColor("#e3f8fc");
    // The ok, selected and water colours are partly transparent (alpha 160, 30 and 60 of 255), so
    // whatever is painted under them shows through; the warning row is opaque.
    t.okRowBg = QColor(209, 250, 229, 160);
    t.warnRowBg = QColor(254, 243, 199);
    t.selectedRowBg = QColor(21, 101, 192, 30);
    t.waterFill = QColor(21, 101, 192, 60);
    t.chartSystem = QColor("#1565c0");
    t.chartPump = QColor("#d97706");
    t.chartEfficiency = QColor("#7c3aed");
    t.chartOperating = QColor("#059669");
    t.chartDesign = QColor("#dc2626");
    return t;
}

// Sets the same colour fields as light() and also the three status backgrounds, which light()
// leaves at their defaults; success, warning, danger, accent and blue are not touched, so both
// themes share them.
Theme Theme::darkTheme()
{
    Theme t;
    t.dark = true;
    t.bg = QColor("#0f1722");
    t.surface = QColor("#16202e");
    t.muted = QColor("#1c2735");
    t.border = QColor("#273344");
    t.borderStrong = QColor("#36465c");
    t.text = QColor("#e8eef5");
    t.text2 = QColor("#aab7c7");
    t.text3 = QColor("#6f7f92");
    t.successText = QColor("#34d399");
    t.dangerText = QColor("#f87171");
    t.link = QColor("#60a5fa");
    t.okCellBg = QColor("#0f3325");
    t.okCellText = QColor("#34d399");
    t.warnCellBg = QColor("#3a2f12");
    t.warnCellText = QColor("#fbbf24");
    t.badCellBg = QColor("#3d1719");
    t.badCellText = QColor("#f87171");
    t.manualCellBg = QColor("#3a2f12");
    t.manualCellText = QColor("#fcd34d");
    // The ok, warn and bad cell backgrounds here are the same values as successBg, warningBg and
    // dangerBg set just below, rather than copies of those fields as in light().
    t.highlightCellBg = QColor("#12323a");
    // Pass, warn and fail boxes tinted dark on the dark page, their text the page's own.
    t.successBg = QColor("#0f3325");
    t.warningBg = QColor("#3a2f12");
    t.dangerBg = QColor("#3d1719");
    // Every row tint in the dark theme carries alpha (45, 55, 60 and 90 of 255), so the dark
    // surface beneath stays visible through it.
    t.okRowBg = QColor(5, 150, 105, 45);
    t.warnRowBg = QColor(217, 119, 6, 55);
    t.selectedRowBg = QColor(96, 165, 250, 60);
    t.waterFill = QColor(96, 165, 250, 90);
    t.chartSystem = QColor("#60a5fa");
    t.chartPump = QColor("#fbbf24");
    t.chartEfficiency = QColor("#c4b5fd");
    t.chartOperating = QColor("#34d399");
    t.chartDesign = QColor("#f87171");
    return t;
}

// Normal, and any tone not listed, falls out of the switch to the theme's main text colour.
QColor toneColor(Tone tone, const Theme& t)
{
    switch (tone) {
    case Tone::Green: return t.successText;
    case Tone::Red: return t.dangerText;
    // Amber returns warning itself rather than a text variant; neither theme sets warning, so
    // amber text is the same colour in both.
    case Tone::Amber: return t.warning;
    case Tone::Blue: return t.link;
    case Tone::Grey: return t.text3;
    case Tone::Normal: break;
    }
    return t.text;
}

// Only green, amber and blue get a tint; red, grey and normal rows stay transparent, so a failing
// row is not tinted at all.
QColor rowTint(Tone tone, const Theme& t)
{
    switch (tone) {
    case Tone::Green: return t.okRowBg;
    case Tone::Amber: return t.warnRowBg;
    case Tone::Blue: return t.selectedRowBg;
    default: return Qt::transparent;
    }
}

// The comparison is exact and case-sensitive: "dark" gives the dark theme, while "Dark", an empty
// string or any other value gives the light one.
Theme Theme::fromSetting(const QString& value)
{
    return value == QLatin1String("dark") ? darkTheme() : light();
}

// A typeface stored uncompressed among the resources is handed to the font database where it lies
// in the executable, instead of a heap copy of the file (1.8 MB for the twelve faces, kept for the
// whole session). The resource data stays mapped until the program ends.
static void addFont(const QString& path)
{
    // A compressed resource's data() holds the compressed bytes, which the font database cannot
    // read, so only an uncompressed one is handed over in place.
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data()) {
        const auto* bytes = reinterpret_cast<const char*>(resource.data());
        // fromRawData wraps the mapped bytes without copying them, which is why the resource
        // memory must stay valid for as long as the font is registered.
        QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(bytes, qsizetype(resource.size())));
        return;
    }
    // A missing, compressed or empty resource is loaded by path instead, and the font database
    // reads and keeps its own copy of the file.
    QFontDatabase::addApplicationFont(path);
}

QString registerFonts()
{
    // The flag makes the twelve faces and the substitutions register once per process; every later
    // call only returns the family list.
    static bool done = false;
    if (!done) {
        done = true;
        const QStringList files = {
            ":/fonts/Barlow-Regular.ttf",
            ":/fonts/Barlow-Medium.ttf",
            ":/fonts/Barlow-SemiBold.ttf",
            ":/fonts/Barlow-Bold.ttf",
            ":/fonts/Barlow-ExtraBold.ttf",
            ":/fonts/BarlowCondensed-Regular.ttf",
            ":/fonts/BarlowCondensed-Medium.ttf",
            ":/fonts/BarlowCondensed-SemiBold.ttf",
            ":/fonts/BarlowCondensed-Bold.ttf",
            ":/fonts/BarlowCondensed-ExtraBold.ttf",
            ":/fonts/JetBrainsMono-Regular.ttf",
            ":/fonts/JetBrainsMono-Bold.ttf",
        };
        for (const QString& f : files)
            addFont(f);
        // Symbols the Barlow faces lack (＋, ↺, ✓, ⚙) and the emoji of the labels.
        const QStringList fallbacks = {"Noto Color Emoji", "DejaVu Sans", "Symbola", "Droid Sans Fallback"};
        // The three bundled families get the same fallback list, tried in the order given.
        QFont::insertSubstitutions("Barlow", fallbacks);
        QFont::insertSubstitutions("Barlow Condensed", fallbacks);
        QFont::insertSubstitutions("JetBrains Mono", fallbacks);
    }
    // Used as the sheet's default font-family value: Barlow first, then Segoe UI, then the generic
    // sans-serif.
    return QStringLiteral("\"Barlow\", \"Segoe UI\", sans-serif");
}

// QString::arg(double) uses the shortest form, so a colour of 21,101,192 with alpha 0.10 becomes
// "rgba(21,101,192,0.1)".
static QString rgba(const QColor& c, double alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

QString styleSheet(const Theme& t)
{
    // Called first so the faces named in the template are already registered when the sheet is
    // applied.
    const QString families = registerFonts();
    // Each %NAME% placeholder is closed by its own percent sign, so %TEXT% never matches inside
    // %TEXT2%, %BORDER% never inside %BORDER2%, and %BG% never inside %SUCCESSBG%; the order of
    // the replacements below therefore does not matter.
    QString s = QStringLiteral(R"(
QWidget { font-family: %FAM%; font-size: 14px; color: %TEXT%; }
QWidget#cxRoot, QWidget#cxPanelArea, QScrollArea#cxScroll, QWidget#cxScrollBody { background: %BG%; }
QLabel { background: transparent; }
QToolTip { background: %SURFACE%; color: %TEXT%; border: 1px solid %BORDER2%; padding: 4px 6px; }

/* header */
QFrame#cxHeader { background: %SURFACE%; border-bottom: 1px solid %BORDER%; }
QLabel#cxBrand { font-family: "Barlow Condensed"; font-size: 22px; font-weight: 800; color: %TEXT%; }
QLabel#cxBrandTag { color: %TEXT3%; font-size: 12px; font-weight: 600; }
QLabel#cxNorma { color: %TEXT2%; font-size: 12px; font-weight: 700; padding: 4px 10px;
  background: %MUTED%; border: 1px solid %BORDER%; border-radius: 8px; }
QLabel#cxAutoSaved { color: %SUCCESS%; font-weight: 700; font-size: 12px; }

/* navigation */
QFrame#cxNavCats { background: %SURFACE%; border-bottom: 1px solid %BORDER%; }
QFrame#cxNavMods { background: %MUTED%; border-bottom: 1px solid %BORDER%; }
QPushButton#cxCat { background: transparent; border: 1px solid transparent; border-radius: 8px;
  padding: 6px 12px; font-weight: 700; color: %TEXT2%; }
QPushButton#cxCat:hover { background: %MUTED%; color: %TEXT%; }
QPushButton#cxCat:checked { background: %MUTED%; border-color: %BORDER2%; color: %TEXT%; }
QPushButton#cxMod { background: transparent; border: none; border-bottom: 3px solid transparent;
  padding: 8px 12px 6px 12px; font-weight: 600; color: %TEXT2%; }
QPushButton#cxMod:hover { color: %TEXT%; }
QPushButton#cxMod:checked { color: %TEXT%; border-bottom-color: %ACCENT%; }

/* country bar */
QFrame#cxPaisBar { background: %SURFACE%; border-bottom: 1px solid %BORDER%; }
QLabel#cxPaisLabel { color: %TEXT2%; font-size: 13px; font-weight: 700; }
QLabel#cxPaisIndicator { color: %TEXT%; font-weight: 700; padding: 3px 10px; background: %MUTED%;
  border: 1px solid %BORDER%; border-radius: 8px; }
QLabel#cxPaisNorma { color: %TEXT2%; font-size: 13px; font-weight: 600; }
QFrame#cxPaisBar QCheckBox { color: %TEXT2%; font-weight: 600; spacing: 6px; }
QFrame#cxPaisBar QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid %BORDER2%; border-radius: 4px;
  background: %SURFACE%; }
QFrame#cxPaisBar QCheckBox::indicator:checked { background: %ACCENT%; border-color: %ACCENT%;
  image: url(:/icons/check.svg); }
QFrame#cxPaisBar QComboBox { padding-top: 2px; padding-bottom: 2px; }
QFrame#cxPaisWarn { background: %WARNINGBG%; border-top: 1px solid %WARNING%; }
QLabel#cxPaisWarnText { color: #7c4a03; font-size: 13px; }

/* panels and cards */
QLabel#cxPanelTitle { font-family: "Barlow Condensed"; font-size: 24px; font-weight: 700; color: %TEXT%; }
QFrame#cxCard { background: %SURFACE%; border: 1px solid %BORDER%; border-radius: %R2%px; }
QFrame#cxSubCard { background: %MUTED%; border: 1px solid %BORDER%; border-radius: %R1%px; }
QFrame#cxSubTabs { background: transparent; }
QPushButton#cxSubTab { background: %SURFACE%; border: 1px solid %BORDER%; border-radius: 8px;
  padding: 7px 14px; font-weight: 600; color: %TEXT2%; }
QPushButton#cxSubTab:hover { color: %TEXT%; border-color: %BORDER2%; }
QPushButton#cxSubTab:checked { color: %TEXT%; border: 2px solid %ACCENT%; padding: 6px 13px; font-weight: 700; }
QLabel#cxCardTitle { font-size: 15px; font-weight: 700; color: %TEXT%; }
QLabel#cxHint { color: %TEXT2%; font-size: 13px; }
QLabel#cxFieldLabel { color: %TEXT2%; font-size: 12px; font-weight: 600; }
QLabel#cxError, QLabel[cxError="true"] { color: %DANGER%; font-weight: 600; }
QFrame#cxBanner { background: %BANNERBG%; border: 1px solid %BANNERBORDER%; border-radius: %R1%px; }
QFrame#cxNotice { background: %SURFACE%; border: 1px dashed %BORDER2%; border-radius: %R2%px; }
QLabel#cxNoticeTitle { font-size: 16px; font-weight: 700; color: %TEXT%; }

/* result boxes */
QFrame#cxResult { background: %MUTED%; border: 1px solid %BORDER%; border-radius: %R1%px; }
QFrame#cxResult[level="green"] { background: %SUCCESSBG%; border-color: %SUCCESS%; }
QFrame#cxResult[level="amber"] { background: %WARNINGBG%; border-color: %WARNING%; }
QFrame#cxResult[level="red"] { background: %DANGERBG%; border-color: %DANGER%; }
QLabel#cxResultCaption { color: %TEXT2%; font-size: 12px; font-weight: 700; }
QLabel[role="value"] { font-family: "Barlow Condensed"; font-size: 28px; font-weight: 700; color: %TEXT%; }
QFrame#cxResult[level="green"] QLabel, QFrame#cxResult[level="amber"] QLabel,
QFrame#cxResult[level="red"] QLabel { color: %LEVELTEXT%; }
QLabel#cxResultUnit { color: %TEXT3%; font-size: 12px; font-weight: 600; }

/* inputs */
QLineEdit, QComboBox, QDoubleSpinBox, QSpinBox, QDateEdit { background: %SURFACE%; border: 1px solid %BORDER2%;
  border-radius: 8px; padding: 5px 8px; min-height: 20px; selection-background-color: %ACCENT%; }
QLineEdit:focus, QComboBox:focus { border-color: %ACCENT%; }
QComboBox { padding-right: 26px; }
/* read-only texts the user copies (memorias) */
QPlainTextEdit { background: %SURFACE%; color: %TEXT%; border: 1px solid %BORDER2%; border-radius: 8px;
  selection-background-color: %ACCENT%; }
QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 24px; border: none; }
QComboBox::down-arrow { image: url(:/icons/chevron-down.svg); width: 12px; height: 12px; }
QComboBox QAbstractItemView { background: %SURFACE%; border: 1px solid %BORDER2%; selection-background-color: %MUTED%;
  selection-color: %TEXT%; }
QLineEdit#cxProjectName { font-weight: 600; min-width: 260px; }

/* buttons */
QPushButton { background: %SURFACE%; border: 1px solid %BORDER2%; border-radius: 8px; padding: 6px 12px;
  font-weight: 600; color: %TEXT%; }
QPushButton:hover { border-color: %ACCENT%; }
QPushButton:pressed { background: %MUTED%; }
QPushButton[primary="true"] { background: %BLUE%; border-color: %BLUE%; color: #ffffff; }
QPushButton[primary="true"]:hover { background: #1976d2; }
QPushButton#cxRowDelete { border: none; background: transparent; color: %TEXT3%; font-weight: 700; padding: 2px 6px; }
QPushButton#cxRowDelete:hover { color: %DANGER%; }

/* tables */
QTableWidget { background: %SURFACE%; border: 1px solid %BORDER%; border-radius: 8px; gridline-color: %BORDER%;
  alternate-background-color: %MUTED%; }
QHeaderView::section { background: %MUTED%; color: %TEXT2%; font-weight: 700; font-size: 12px; border: none;
  border-bottom: 1px solid %BORDER%; padding: 6px; }
QTableWidget::item { padding: 2px 4px; }
QTableView[cxRows="true"] { background: %SURFACE%; border: 1px solid %BORDER%; border-radius: 8px; }

/* toast, clear bar, footer */
QLabel#cxToast { background: #0f2233; color: #ffffff; border-radius: 10px; padding: 10px 16px; font-weight: 600; }
QFrame#cxClearBar { background: #0f2233; border: 1px solid #36465c; border-radius: 12px; }
QFrame#cxClearBar QLabel { color: #ffffff; font-weight: 600; }
QFrame#cxClearBar QLabel#cxRecoveryText { font-weight: 400; color: #cdd7e3; }
QPushButton#cxClearYes { background: %DANGER%; border-color: %DANGER%; color: white; }
QFrame#cxFooter { background: %SURFACE%; border-top: 1px solid %BORDER%; }
QLabel#cxFooterText { color: %TEXT3%; font-size: 12px; }
QFrame#cxOverlay { background: rgba(0,0,0,0.55); }
QScrollBar:vertical { background: transparent; width: 10px; }
QScrollBar::handle:vertical { background: %BORDER2%; border-radius: 5px; min-height: 30px; }
QScrollBar::add-line, QScrollBar::sub-line { height: 0; width: 0; }
QScrollBar:horizontal { background: transparent; height: 10px; }
QScrollBar::handle:horizontal { background: %BORDER2%; border-radius: 5px; min-width: 30px; }
)");
    // The family list carries its own quotes and is inserted exactly as returned.
    s.replace("%FAM%", families);
    // QColor::name() gives "#rrggbb" and drops any alpha, which is why the banner colours further
    // down go through rgba() instead.
    s.replace("%BG%", t.bg.name());
    s.replace("%SURFACE%", t.surface.name());
    s.replace("%MUTED%", t.muted.name());
    s.replace("%BORDER%", t.border.name());
    s.replace("%BORDER2%", t.borderStrong.name());
    s.replace("%TEXT%", t.text.name());
    s.replace("%TEXT2%", t.text2.name());
    s.replace("%TEXT3%", t.text3.name());
    s.replace("%ACCENT%", t.accent.name());
    s.replace("%BLUE%", t.blue.name());
    // Text on a pass/warn/fail box: dark ink on the light theme's pastels, the page's text on
    // the dark theme's tints.
    s.replace("%LEVELTEXT%", t.dark ? t.text.name() : QStringLiteral("#0f2233"));
    s.replace("%SUCCESSBG%", t.successBg.name());
    s.replace("%SUCCESS%", t.success.name());
    s.replace("%WARNINGBG%", t.warningBg.name());
    s.replace("%WARNING%", t.warning.name());
    s.replace("%DANGERBG%", t.dangerBg.name());
    s.replace("%DANGER%", t.danger.name());
    // The banner is a faint wash of the accent, 10% opaque on the dark page and 8% on the light
    // one, with a 35% border in both.
    s.replace("%BANNERBG%", rgba(t.accent, t.dark ? 0.10 : 0.08));
    s.replace("%BANNERBORDER%", rgba(t.accent, 0.35));
    // The template writes "px" after these placeholders, so a radius of 10 becomes "border-radius:
    // 10px".
    s.replace("%R1%", QString::number(t.radius));
    s.replace("%R2%", QString::number(t.radiusLarge));
    return s;
}

// Starts at the widget itself, so a ThemeHost widget answers for its own theme, and the nearest
// host up the parent chain wins over any further up.
const Theme& themeOf(const QWidget* w)
{
    // A null widget or a chain with no host skips the loop and falls back to the light theme.
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (auto* host = dynamic_cast<const ThemeHost*>(p))
            return host->theme();
    // Built on the first fallback and kept for the whole program, so the reference returned stays
    // valid; a host's reference is valid only while that host lives.
    static const Theme light = Theme::light();
    return light;
}

}  // namespace cx::ui
