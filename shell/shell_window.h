#pragma once
// The application shell: sidebar, header, banners and the main area with the screens. Each
// screen is built the first time it shows. The calculator view is created once and only hidden
// while another screen shows, so everything typed into it survives screen changes.
#include <QFrame>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bridge.h"
#include "calculator/ui/calculator_view.h"
#include "common/ui/theme.h"
#include "header_controls.h"
#include "inicio.h"
#include "news/actualizador.h"
#include "organizer/ui/proyectos_screen.h"
#include "profile_screen.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace cx::shell {

class TourOverlay;

class ShellWindow : public QWidget {
    Q_OBJECT
public:
    ShellWindow(Calculadora& calc, CalculatorBridge& bridge, SettingsStore& settings, QWidget* parent = nullptr);
    ~ShellWindow() override;

    void showScreen(const std::string& id);
    const std::string& currentScreen() const { return m_screen; }
    // Makes the calculator current and asks for the module (a new request every time).
    void openModule(const std::string& tab, const std::string& group);
    void toggleTheme();
    void toggleSidebar();
    bool dark() const { return m_theme.dark; }
    bool sidebarCollapsed() const { return m_collapsed; }
    void flash(bool ok, const QString& text);
    void setAlertCount(int count);
    // The bell from a fresh load of the projects list (at start; the organizer keeps it after).
    void refreshProjectAlerts();
    // The calculator view, built on first use.
    ui::CalculatorView* calculatorView();
    ProfileModel& profile() { return *m_profile; }
    // Where the administrators' publication key is kept (the system keychain in the program).
    void setPublishKeys(PublishKeyStore* keys) { m_profile->setPublishKeys(keys); }

    // Where the standards library keeps its catalog (the application-data folder by default).
    void setDataFolder(const QString& folder) { m_dataFolder = folder; }

    void saveProject();
    void openProject();
    // A banner under the header (error report, recovery), shown and hidden by its owner.
    void addBanner(QWidget* banner);

    // The host's updater, for "Novedades" (none: the feed alone tells of new versions).
    void setUpdater(news::Actualizador* updater) { m_updater = updater; }
    // At start: the sidebar's dot when the feed has unseen news and, after a version rise, the
    // "updated" notice.
    void startNews();
    void setNewsDot(bool on);
    bool newsDot() const { return m_newsDot; }

    // At start: the welcome tour when it has not been completed. The "updated" notice waits
    // until the tour is closed.
    void startTour();
    // Opens the tour at its first card (the help screen), or at a given one.
    void openTour(int card = 0);
    const EstadoTour& tour() const { return m_tour; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeBadge();
    QWidget* buildSidebar();
    QWidget* buildHeader();
    // Builds the sidebar again when what it shows changed (folded, open group, news dot, theme);
    // otherwise only moves the "current" marks.
    void rebuildSidebar();
    void showNewsDot(QPushButton* item);
    bool sidebarCurrent(int kind, const std::string& key) const;
    void refreshHeader();
    // Drops header items, in a set order, until the breadcrumb has its room; see the .cpp.
    void fitHeader();
    void refitHeader();
    void setHeaderLevel(int level);
    int headerItemsWidth() const;
    void fitCrumb();
    void refreshSearch();
    void takeSearchResult(int row);
    void applyTheme();
    QWidget* placeholderScreen(const QString& title);
    QWidget* standardsScreen();
    organizer::ServiciosOrganizador organizerServices();
    QWidget* homeScreen();
    QWidget* helpScreen();
    QWidget* screen(const std::string& id);  // built on first use; null for an unknown id

    Calculadora& m_calc;
    CalculatorBridge& m_bridge;
    SettingsStore& m_settings;
    ui::Theme m_theme;
    bool m_collapsed = false;
    std::string m_screen = "inicio";
    std::string m_openGroup = "ap";
    std::string m_targetTab, m_targetGroup;
    long long m_targetStamp = 0;
    int m_alerts = 0;
    bool m_newsDot = false;
    news::Actualizador* m_updater = nullptr;
    EstadoTour m_tour;
    TourOverlay* m_tourOverlay = nullptr;

    QFrame* m_sidebar = nullptr;
    QScrollArea* m_sidebarScroll = nullptr;
    QVBoxLayout* m_sidebarLayout = nullptr;
    QString m_sidebarShape;  // what the built sidebar shows, besides its marks and the news dot
    struct SidebarMark {
        QPushButton* button;
        int kind;  // see sidebarCurrent
        std::string key;
    };
    std::vector<SidebarMark> m_sidebarMarks;
    QFrame* m_header = nullptr;
    QLabel* m_crumb = nullptr;
    QLabel* m_kbd = nullptr;
    QString m_crumbGroup, m_crumbColor, m_crumbLeaf;
    int m_paisToken = 0;
    int m_headerLevel = 0;
    int m_headerSaved[4] = {};
    QPushButton* m_bell = nullptr;
    QPushButton* m_themeButton = nullptr;
    QLineEdit* m_search = nullptr;
    QListWidget* m_results = nullptr;
    QTimer* m_hideResults = nullptr;
    ProfileModel* m_profile = nullptr;
    CountrySelector* m_country = nullptr;
    UserButton* m_user = nullptr;
    QStackedWidget* m_stack = nullptr;
    ui::CalculatorView* m_calcView = nullptr;
    std::map<std::string, QWidget*> m_screens;
    QString m_dataFolder;
    QVBoxLayout* m_banners = nullptr;
    QLabel* m_flash = nullptr;
    QTimer* m_flashTimer = nullptr;
};

}  // namespace cx::shell
