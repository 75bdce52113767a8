#pragma once
// The calculator view: header with the project name, the two-level module navigation,
// the module panels (built the first time they are shown), toast, clear bar, diagram
// overlays and the visit footer. It only draws the model and forwards the user's actions.
// Only what shows is built: the navigation strip when the view drives its own navigation,
// a panel when the view shows it (or when someone asks for it with `panel`).
#include <QWidget>
#include <map>

#include "calculator/core/calculadora.h"
#include "common/ui/theme.h"
#include "form_builder.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QHBoxLayout;
class QVBoxLayout;

namespace cx::ui {

class CountryBar;
class DibujoView;
class PrintOverlay;

struct ViewOptions {
    // Desktop mode: the shell drives the navigation, so the view's own bars are hidden.
    bool desktop = false;
    // The window hosting the view already carries `styleSheet(theme)`: the view sets none of its
    // own, so every widget inside is polished once, under the host's sheet.
    bool hostStyled = false;
};

class CalculatorView : public QWidget, public ThemeHost {
    Q_OBJECT
public:
    CalculatorView(Calculadora& calc, const Theme& theme, QWidget* parent = nullptr, ViewOptions options = {});
    ~CalculatorView() override;

    // A styled host calls this before it sets its own new sheet, so the widgets that follow the
    // theme read the new one when their style changes.
    void setTheme(const Theme& theme);
    const Theme& theme() const override { return m_theme; }
    // Desktop mode: the shell drives the navigation, so the view's own bars are hidden.
    void setDesktopMode(bool desktop);
    Calculadora& calculadora() { return m_calc; }
    // The panel of a module, built on first use.
    ModulePanel* panel(const std::string& key);
    // The print overlay, built the first time a document is asked for (nullptr before).
    PrintOverlay* printOverlay() const { return m_printOverlay; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTopic(const std::string& topic);
    void syncNav();
    void syncToast();
    void syncClearBar();
    void syncDiagram();
    void syncFooter();
    void syncRecovery();
    void syncImpresion();
    void syncCotizacion();
    void openExportSelection();
    void placeOverlays();
    QWidget* buildHeader();
    void buildNav();
    QWidget* buildFooter();

    Calculadora& m_calc;
    Theme m_theme;
    bool m_hostStyled = false;
    int m_token = 0;
    int m_fieldToken = 0;

    QVBoxLayout* m_layout = nullptr;
    QFrame* m_navCats = nullptr;
    QFrame* m_navMods = nullptr;
    QScrollArea* m_navModsScroll = nullptr;
    std::map<std::string, QPushButton*> m_catButtons;
    std::map<std::string, QPushButton*> m_modButtons;
    QLineEdit* m_projectName = nullptr;
    QLabel* m_autoSaved = nullptr;
    QWidget* m_brand = nullptr;
    CountryBar* m_countryBar = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_loadButton = nullptr;
    QFrame* m_recovery = nullptr;
    QLabel* m_recoveryText = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    std::map<std::string, ModulePanel*> m_panels;
    QLabel* m_toast = nullptr;
    QFrame* m_clearBar = nullptr;
    QFrame* m_overlay = nullptr;
    QFrame* m_overlayCard = nullptr;
    QLabel* m_overlayTitle = nullptr;
    DibujoView* m_overlayDrawing = nullptr;
    QLabel* m_overlayNote = nullptr;
    QLabel* m_footer = nullptr;
    PrintOverlay* m_printOverlay = nullptr;
};

}  // namespace cx::ui
