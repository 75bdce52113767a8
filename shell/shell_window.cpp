/*
 * Builds the desktop shell around the calculator: a sidebar, a header (breadcrumb, country, save
 * and open, alert bell, theme, tool search, user), a column of banners and a stack of screens,
 * each screen built the first time it is shown. Sidebar items, search results and home actions all
 * end in showScreen or openModule, which pick the stacked screen and then call rebuildSidebar and
 * refreshHeader; those two read the shared state m_screen, m_targetTab, m_targetGroup,
 * m_openGroup, m_collapsed and m_theme. Sidebar clicks run through QTimer::singleShot(0) because
 * the handlers can replace the body holding the clicked button. A resize of the header drives
 * fitHeader, which trades header items for breadcrumb room level by level.
 */
#include "shell_window.h"

#include <algorithm>

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>

#include "calculator/core/links.h"
#include "calculator/core/pais.h"
#include "common/ui/widgets.h"
#include "error_banner.h"
#include "help_screen.h"
#include "home_screen.h"
#include "host/app_context.h"
#include "module_registry.h"
#include "news/fuente.h"
#include "news/ui/novedades_screen.h"
#include "organizer/ui/piezas.h"
#include "organizer/ui/proyectos_screen.h"
#include "standards/ui/normas_screen.h"
#include "tour.h"

namespace cx::shell {

namespace {

// SIDEBAR_WIDE also places the group chevrons and the news dot at x = 252 - 30 = 222 inside each
// button.
constexpr int SIDEBAR_WIDE = 252;
constexpr int SIDEBAR_NARROW = 70;
// The header's fixed height; only its width varies, so fitHeader works on width alone.
constexpr int HEADER_HEIGHT = 70;
// The breadcrumb keeps this much room before the header drops anything else.
constexpr int CRUMB_ROOM = 220;
// At SEARCH_WIDE the "Ctrl K" hint sits at x = 200 - 50 = 150 inside the box; at header level 1
// and above the box drops to SEARCH_NARROW and the hint is hidden.
constexpr int SEARCH_WIDE = 200;
constexpr int SEARCH_NARROW = 150;

// Paints a filled, antialiased circle on a transparent pixmap twice `size` on each side, inset by
// 2 px: size 10 gives a 20×20 pixmap with a 16 px circle, and callers scale it down through the
// icon size.
QIcon dot(const QString& colour, int size = 10)
{
    QPixmap pm(size * 2, size * 2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(colour));
    p.drawEllipse(QRectF(2, 2, size * 2 - 4, size * 2 - 4));
    return QIcon(pm);
}

// Declared here because windowSheet, defined first, concatenates it.
QString shellSheet(const ui::Theme& t);

// The calculator's rules, the shell's, the header controls', the organizer's, those of home, help
// and the tour, and the banners', in one sheet.
QString windowSheet(const ui::Theme& t)
{
    // The shell's rules come after the calculator's base sheet, so where two rules of equal
    // specificity conflict, the later one applies.
    return ui::styleSheet(t) + shellSheet(t) + headerControlsSheet(t) + organizer::hojaOrganizador(t) + inicioSheet(t)
        + bannersSheet(t);
}

QString shellSheet(const ui::Theme& t)
{
    // Colour tokens such as %SURFACE% stand in the raw sheet and are replaced with the theme's
    // colours below.
    QString s = QStringLiteral(R"(
QFrame#shSidebar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %SB_TOP%, stop:0.5 %SB_MID%, stop:1 %SB_BOTTOM%); }
QFrame#shSidebar QLabel { color: %SB_TEXT%; }
QLabel#shBrand { font-family: "Barlow Condensed"; font-size: 22px; font-weight: 800; color: #ffffff; }
QLabel#shSection { color: %SB_SECTION%; font-size: 11px; font-weight: 700; letter-spacing: 1px; padding: 10px 14px 4px 14px; }
QPushButton#shItem, QPushButton#shGroup, QPushButton#shModule, QPushButton#shIcon {
  background: transparent; border: none; border-left: 3px solid transparent; color: %SB_ITEM%; text-align: left;
  padding: 7px 12px; border-radius: 0; font-weight: 600; }
QPushButton#shModule { padding: 6px 12px 6px 40px; font-weight: 500; color: %SB_MODULE%; }
QPushButton#shIcon { text-align: center; padding: 8px 0; font-size: 18px; }
QPushButton#shItem:hover, QPushButton#shGroup:hover, QPushButton#shModule:hover, QPushButton#shIcon:hover {
  background: rgba(255,255,255,0.07); color: #ffffff; }
QPushButton#shItem[current="true"], QPushButton#shModule[current="true"], QPushButton#shIcon[current="true"] {
  border-left: 3px solid %ACCENT%; background: rgba(0,192,224,0.14); color: #ffffff; }
QPushButton#shCollapse { background: transparent; border: 1px solid rgba(255,255,255,0.18); color: %SB_TEXT%;
  border-radius: 8px; padding: 2px 8px; font-weight: 700; }
QScrollArea#shSideScroll, QWidget#shSideBody { background: transparent; border: none; }
QScrollArea#shSideScroll QScrollBar:vertical { width: 6px; }
QScrollArea#shSideScroll QScrollBar::handle:vertical { background: rgba(255,255,255,0.28); border-radius: 3px; }
QFrame#shDivider { background: rgba(255,255,255,0.12); max-height: 1px; margin: 6px 12px; }
QFrame#shHeader { background: %SURFACE%; border-bottom: 1px solid %BORDER%; }
QLabel#shKicker { color: %TEXT3%; font-size: 11px; font-weight: 700; }
QLabel#shCrumb { color: %TEXT%; font-size: 16px; font-weight: 700; }
QPushButton#shBell[alert="true"] { color: %WARNING%; border-color: %WARNING%; }
QLabel#shBadge { background: %WARNING%; color: white; border-radius: 8px; padding: 0 5px; font-size: 10px; font-weight: 800; }
QLabel#shKbd { color: %TEXT3%; font-size: 11px; border: 1px solid %BORDER2%; border-radius: 5px; padding: 1px 5px; }
QListWidget#shResults { background: %SURFACE%; border: 1px solid %BORDER2%; border-radius: 10px; padding: 4px; }
QListWidget#shResults::item { padding: 6px 8px; border-radius: 6px; color: %TEXT%; }
QListWidget#shResults::item:selected { background: %MUTED%; }
QLabel#shScreenTitle { font-family: "Barlow Condensed"; font-size: 28px; font-weight: 700; color: %TEXT%; }
QLabel#shFlash { background: %TOASTBG%; border-radius: 10px; padding: 10px 18px; font-weight: 700; }
QWidget#shMain { background: %BG%; }
)");
    // Each token ends in its own "%", so "%BORDER%" is not found inside "%BORDER2%" (nor "%TEXT%"
    // inside "%TEXT3%"), and the replacement order does not matter.
    s.replace("%SURFACE%", t.surface.name());
    s.replace("%BORDER2%", t.borderStrong.name());
    s.replace("%BORDER%", t.border.name());
    s.replace("%TEXT3%", t.text3.name());
    s.replace("%TEXT%", t.text.name());
    s.replace("%MUTED%", t.muted.name());
    s.replace("%WARNING%", t.warning.name());
    s.replace("%BG%", t.bg.name());
    s.replace("%ACCENT%", t.accent.name());
    s.replace("%SB_TOP%", t.sidebarTop.name());
    s.replace("%SB_MID%", t.sidebarMid.name());
    s.replace("%SB_BOTTOM%", t.sidebarBottom.name());
    s.replace("%SB_TEXT%", t.sidebarText.name());
    s.replace("%SB_SECTION%", t.sidebarSection.name());
    s.replace("%SB_ITEM%", t.sidebarItem.name());
    s.replace("%SB_MODULE%", t.sidebarModule.name());
    s.replace("%TOASTBG%", t.toastBg.name());
    return s;
}

// Sidebar buttons are flat SymbolButtons with a pointing cursor; the object name picks their rules
// in shellSheet.
QPushButton* sideButton(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new ui::SymbolButton(text, parent);
    b->setObjectName(name);
    // Icon and fold buttons keep centred text; every other kind aligns left, matching the sheet's
    // text-align for those names.
    if (std::strcmp(name, "shIcon") != 0 && std::strcmp(name, "shCollapse") != 0)
        b->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);  // as the sheet's text-align
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    return b;
}

}  // namespace

// The profile model, theme and fold state are read before any widget exists because the sheet, the
// sidebar width and the header's buttons depend on them.
ShellWindow::ShellWindow(Calculadora& calc, CalculatorBridge& bridge, SettingsStore& settings, QWidget* parent)
    : QWidget(parent), m_calc(calc), m_bridge(bridge), m_settings(settings), m_tour(settings)
{
    setObjectName("shRoot");
    m_profile = new ProfileModel(
        settings, calc.services().platform, bridge.dialogs(), bridge.host(), calc.services().prompt, this);
    // A missing theme setting passes an empty string to Theme::fromSetting.
    m_theme = ui::Theme::fromSetting(QString::fromStdString(settings.get("cx_theme").value_or("")));
    // Only the stored value "1" starts folded; a missing setting reads as "0".
    m_collapsed = settings.get("cx_sidebar_collapsed").value_or("0") == "1";
    // One style sheet for the whole window, calculator included, set before any child exists:
    // every widget is polished once, as it is first shown.
    setStyleSheet(windowSheet(m_theme));

    // Left to right: the sidebar at its fixed width, then the main column taking all remaining
    // width.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildSidebar());

    auto* column = new QWidget(this);
    column->setObjectName("shMain");
    column->setAttribute(Qt::WA_StyledBackground, true);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(buildHeader());
    // Banners added through addBanner stack here, between the header and the screens.
    m_banners = new QVBoxLayout();
    m_banners->setSpacing(0);
    col->addLayout(m_banners);

    // The screens, the calculator among them, are built the first time they are shown.
    m_stack = new QStackedWidget(column);
    // Stretch 1: the stack takes whatever height the header and banners leave.
    col->addWidget(m_stack, 1);
    row->addWidget(column, 1);

    // The flash label is a direct child of the window outside any layout, so flash() and
    // resizeEvent position it by hand over the content; plain text shows markup in a message
    // literally.
    m_flash = new QLabel(this);
    m_flash->setObjectName("shFlash");
    m_flash->setTextFormat(Qt::PlainText);
    m_flash->hide();
    // Single-shot: each flash() restarts it, so a new message gets its full time before the label
    // hides.
    m_flashTimer = new QTimer(this);
    m_flashTimer->setSingleShot(true);
    connect(m_flashTimer, &QTimer::timeout, m_flash, &QLabel::hide);

    // WindowShortcut: Ctrl+K focuses the search from anywhere in this window and selects its text
    // so typing replaces it.
    auto* shortcut = new QShortcut(QKeySequence("Ctrl+K"), this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });

    // This first showScreen also fills the sidebar that buildSidebar left empty and sets the
    // header's breadcrumb, badge and theme button.
    showScreen("inicio");
    // Background start-up: the administrator role of the profile's e-mail.
    m_profile->refreshRole();
}

// Drops the calculator subscription made in buildHeader, whose callback captures `this` and calls
// refitHeader.
ShellWindow::~ShellWindow()
{
    m_calc.unsubscribe(m_paisToken);
}

// Built on first request with desktop and host-styled options, hidden, then added to the stack and
// registered under "calculadora" so screen() finds it in the map afterwards.
ui::CalculatorView* ShellWindow::calculatorView()
{
    if (!m_calcView) {
        ui::ViewOptions options;
        options.desktop = true;
        options.hostStyled = true;
        m_calcView = new ui::CalculatorView(m_calc, m_theme, m_stack, options);
        m_calcView->hide();
        m_stack->addWidget(m_calcView);
        m_screens["calculadora"] = m_calcView;
    }
    return m_calcView;
}

// Looks in the cache first; otherwise builds a screen for a known id, registers it and returns it.
// An unknown id gives nullptr, which showScreen ignores.
QWidget* ShellWindow::screen(const std::string& id)
{
    if (auto it = m_screens.find(id); it != m_screens.end())
        return it->second;
    if (id == "calculadora")
        return calculatorView();
    const std::pair<const char*, const char*> others[] = {{"inicio", "Inicio"}, {"proyectos", "Proyectos"},
        {"normas", "Normas"}, {"perfil", "Mi Perfil"}, {"novedades", "Novedades"}, {"ayuda", "Ayuda"}};
    for (const auto& [key, title] : others) {
        if (id != key)
            continue;
        QWidget* built = nullptr;
        if (id == "perfil") {
            built = new ProfileScreen(*m_profile, m_stack);
        } else if (id == "novedades") {
            auto* n = new news::NovedadesScreen(m_settings, m_calc.services().platform, m_updater,
                m_calc.services().prompt, AppConfig::version().toStdString(), m_stack);
            // When the news screen reports it was seen, the sidebar's unread dot goes away.
            connect(n, &news::NovedadesScreen::visto, this, [this] { setNewsDot(false); });
            built = n;
        } else if (id == "normas") {
            built = standardsScreen();
        } else if (id == "proyectos") {
            built = new organizer::ProyectosScreen(organizerServices(), m_stack);
        } else if (id == "inicio") {
            built = homeScreen();
        } else if (id == "ayuda") {
            built = helpScreen();
        } else {
            built = placeholderScreen(title);
        }
        // Each built screen is named "screen-<id>", e.g. "screen-normas", and stays hidden until
        // the stack makes it current.
        built->setObjectName(QString("screen-%1").arg(key));
        built->hide();
        m_stack->addWidget(built);
        m_screens[id] = built;
        return built;
    }
    return nullptr;
}

// The standards screen gets the host, dialogs and calculator services; with no data folder set it
// falls back to appDataFolder().
QWidget* ShellWindow::standardsScreen()
{
    normas::ServiciosNormas s;
    s.host = &m_bridge.host();
    s.dialogos = &m_bridge.dialogs();
    s.plataforma = m_calc.services().platform;
    s.claves = m_calc.services().secrets;
    s.preguntas = m_calc.services().prompt;
    s.reloj = m_calc.services().clock;
    s.carpetaDatos = m_dataFolder.isEmpty() ? appDataFolder() : m_dataFolder;
    // Read at each call, so an administrator role that refreshRole finds later takes effect
    // without rebuilding the screen.
    s.esAdmin = [this] { return m_profile->isAdmin(); };
    s.aviso = [this](bool ok, const QString& text) { flash(ok, text); };
    return new normas::NormasScreen(std::move(s), m_stack);
}

// A fresh set of services on each call; its callbacks capture `this`, so they reach the window's
// current profile, alert count and flash.
organizer::ServiciosOrganizador ShellWindow::organizerServices()
{
    organizer::ServiciosOrganizador s;
    s.host = &m_bridge.host();
    s.dialogos = &m_bridge.dialogs();
    s.ajustes = &m_settings;
    s.reloj = m_calc.services().clock;
    s.programador = m_calc.services().scheduler;
    s.preguntas = m_calc.services().prompt;
    s.carpetaLocal = m_dataFolder.isEmpty() ? appDataFolder() : m_dataFolder;
    // The organizer sees the profile's name and e-mail as they are when it asks, not as they were
    // when the services were built.
    s.perfil = [this] {
        const Perfil p = m_profile->perfil();
        return std::make_pair(p.nombre, p.email);
    };
    // The organizer's alert count feeds the bell's badge through setAlertCount.
    s.alertas = [this](int n) { setAlertCount(n); };
    s.aviso = [this](bool ok, const QString& text) { flash(ok, text); };
    s.capa = this;
    // A linked calculation file opens as "Abrir" opens one, on the fixture list of drinking water.
    s.abrirCalculo = [this](const QString& path) {
        // A failed open only flashes the error; otherwise the window opens the "gastos" module in
        // group "ap" and flashes the opened path.
        const BridgeOutcome r = m_bridge.openProjectByPath(path);
        if (r.kind == BridgeOutcome::Failed) {
            flash(false, r.error);
            return;
        }
        openModule("gastos", "ap");
        flash(true, "Proyecto abierto desde: " + r.path);
    };
    return s;
}

// Recounts the project alerts with a fresh set of organizer services and shows the result on the
// bell.
void ShellWindow::refreshProjectAlerts()
{
    setAlertCount(organizer::contarAlertas(organizerServices()));
}

// The home screen acts only through these callbacks: opening a module or screen, opening a project
// by path, and flashing.
QWidget* ShellWindow::homeScreen()
{
    AccionesInicio a;
    a.abrirModulo = [this](const std::string& tab, const std::string& group) { openModule(tab, group); };
    a.mostrarPantalla = [this](const std::string& id) { showScreen(id); };
    a.abrirProyecto = [this](const QString& path) { return m_bridge.openProjectByPath(path); };
    a.aviso = [this](bool ok, const QString& text) { flash(ok, text); };
    return new HomeScreen(m_settings, m_calc.services().clock, *m_profile, std::move(a), m_stack);
}

QWidget* ShellWindow::helpScreen()
{
    AccionesAyuda a;
    a.abrirTour = [this] { openTour(); };
    // The prompt is captured as a pointer; when it is null, opening an address reports false
    // instead of calling it.
    UserPrompt* prompt = m_calc.services().prompt;
    a.abrirDireccion = [prompt](const std::string& address) { return prompt && prompt->openAddress(address); };
    a.aviso = [this](bool ok, const QString& text) { flash(ok, text); };
    // The tutorials' base comes from settings, with TUTORIAL_BASE_DEFAULT when none is stored.
    const std::string tutoriales = m_settings.get(TUTORIAL_BASE_KEY).value_or(TUTORIAL_BASE_DEFAULT);
    return new HelpScreen(AppConfig::version().toStdString(), tutoriales, std::move(a), m_stack);
}

// A titled, scrollable page with nothing below the title, styled like the main column through the
// name "shMain".
QWidget* ShellWindow::placeholderScreen(const QString& title)
{
    auto* scroll = new QScrollArea(m_stack);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    body->setObjectName("shMain");
    auto* l = new QVBoxLayout(body);
    l->setContentsMargins(28, 24, 28, 24);
    auto* t = new QLabel(title, body);
    t->setObjectName("shScreenTitle");
    l->addWidget(t);
    l->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

// ── sidebar ──

QWidget* ShellWindow::buildSidebar()
{
    // Only the frame and its scroll area exist here; rebuildSidebar creates the items, the first
    // time from showScreen.
    m_sidebar = new QFrame(this);
    m_sidebar->setObjectName("shSidebar");
    m_sidebar->setAttribute(Qt::WA_StyledBackground, true);
    auto* l = new QVBoxLayout(m_sidebar);
    l->setContentsMargins(0, 0, 0, 0);
    // Items keep their height; a window too low for them scrolls the sidebar.
    m_sidebarScroll = new QScrollArea(m_sidebar);
    m_sidebarScroll->setObjectName("shSideScroll");
    m_sidebarScroll->setFrameShape(QFrame::NoFrame);
    m_sidebarScroll->setWidgetResizable(true);
    m_sidebarScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the viewport not filling its background, the frame's gradient shows behind the items.
    m_sidebarScroll->viewport()->setAutoFillBackground(false);
    l->addWidget(m_sidebarScroll);
    return m_sidebar;  // filled by the first showScreen
}

namespace {
// What a marked sidebar button stands for: a screen, a module group, or a single module.
enum SidebarMarkKind { MarkScreen, MarkGroup, MarkModule };
}

// Screen items match m_screen; group and module items are marked only while the calculator is the
// current screen. For example, with m_screen "calculadora" and m_targetGroup "ap", the collapsed
// icon of group "ap" is marked and the home item is not.
bool ShellWindow::sidebarCurrent(int kind, const std::string& key) const
{
    const bool calcCurrent = m_screen == "calculadora";
    switch (kind) {
    case MarkScreen: return m_screen == key;
    case MarkGroup: return calcCurrent && m_targetGroup == key;
    default: return calcCurrent && m_targetTab == key;
    }
}

// The shape key holds everything that changes the items themselves: the fold state, the open group
// and three theme colours. Changing screen or module keeps the key, so only the marks change;
// folding, opening a group or switching theme changes it and forces a full rebuild.
void ShellWindow::rebuildSidebar()
{
    // Moving to another screen or module changes only which item is marked: the items stay, and
    // the few whose mark changed take their new look (building the whole sidebar again cost more
    // than a small panel's first opening).
    const QString shape = QStringLiteral("%1/%2/%3/%4/%5")
                              .arg(m_collapsed)
                              .arg(QString::fromStdString(m_openGroup))
                              .arg(m_theme.accent.name(), m_theme.danger.name(), m_theme.sidebarSection.name());
    // The check on the scroll area's widget also makes the first call after buildSidebar, which
    // has no items yet, build in full.
    if (shape == m_sidebarShape && m_sidebarScroll->widget()) {
        for (const SidebarMark& m : m_sidebarMarks) {
            const bool current = sidebarCurrent(m.kind, m.key);
            // Buttons whose mark did not change keep their current style and cost nothing.
            if (m.button->property("current").toBool() == current)
                continue;
            m.button->setProperty("current", current);
            // The sheet's [current="true"] selectors only apply after a repolish, so the new
            // property value needs one before the repaint.
            ui::repolish(m.button);
            m.button->update();
        }
        return;
    }
    m_sidebarShape = shape;
    // The old buttons go away with the old body, so their marks are dropped; mark() records the
    // new ones.
    m_sidebarMarks.clear();
    // The new items are built in a body of their own and laid out before it replaces the old
    // one, so no frame shows a half-built sidebar.
    const int scrolled = m_sidebarScroll->verticalScrollBar()->value();
    m_sidebar->setFixedWidth(m_collapsed ? SIDEBAR_NARROW : SIDEBAR_WIDE);
    // Created inside the sidebar (hidden), so its items are measured once, in the sidebar's style.
    auto* body = new QWidget(m_sidebarScroll->viewport());
    body->hide();
    body->setObjectName("shSideBody");
    m_sidebarLayout = new QVBoxLayout(body);
    m_sidebarLayout->setContentsMargins(0, 14, 0, 14);
    m_sidebarLayout->setSpacing(2);
    // Sets a button's "current" property as sidebarCurrent says and records it, so later calls
    // that keep the shape can update it in place.
    auto mark = [this](QPushButton* b, int kind, const std::string& key) {
        b->setProperty("current", sidebarCurrent(kind, key));
        m_sidebarMarks.push_back({b, kind, key});
    };
    auto divider = [this, body] {
        auto* d = new QFrame(body);
        d->setObjectName("shDivider");
        d->setFixedHeight(1);
        m_sidebarLayout->addWidget(d);
    };

    auto* top = new QHBoxLayout();
    top->setContentsMargins(14, 0, 12, 10);
    auto* logo = new QLabel(body);
    logo->setPixmap(QIcon(":/icons/caudalix-logo.svg").pixmap(34, 34));
    top->addWidget(logo);
    if (!m_collapsed) {
        // The accent colour is embedded in the rich text, which is one reason the accent is part
        // of the shape key.
        auto* brand = new QLabel(QString("CAUDA<span style='color:%1'>LIX</span>").arg(m_theme.accent.name()), body);
        brand->setObjectName("shBrand");
        brand->setTextFormat(Qt::RichText);  // a fixed text of ours, with its accent
        top->addWidget(brand, 1);
    }
    auto* fold = sideButton(m_collapsed ? "»" : "«", "shCollapse", body);
    fold->setToolTip(m_collapsed ? "Expandir menú" : "Colapsar menú");
    // The toggle runs from the event loop after the click handling ends, because it replaces the
    // body that holds this button.
    connect(fold, &QPushButton::clicked, this, [this] { QTimer::singleShot(0, this, [this] { toggleSidebar(); }); });
    // Folded, the logo and fold button stack vertically and centred in the 70 px column.
    if (m_collapsed) {
        top->setDirection(QBoxLayout::TopToBottom);
        top->setContentsMargins(0, 0, 0, 10);
        top->setAlignment(Qt::AlignHCenter);
        top->setSpacing(10);
    }
    top->addWidget(fold, 0, Qt::AlignHCenter);
    m_sidebarLayout->addLayout(top);

    struct Item {
        const char* id;
        const char* icon;
        const char* label;
    };
    const Item main[] = {{"inicio", "🏠", "Inicio"}, {"proyectos", "📁", "Proyectos"}, {"normas", "📚", "Normas"}};
    const Item account[] = {{"perfil", "👤", "Mi Perfil"}, {"novedades", "📰", "Novedades"}, {"ayuda", "❓", "Ayuda"}};
    // Folded, a screen item shows only its icon with the label as its tooltip; wide, it shows icon
    // and label.
    auto addItem = [&](const Item& it) {
        const std::string id = it.id;
        QPushButton* b = m_collapsed ? sideButton(it.icon, "shIcon", body)
                                     : sideButton(QString("%1   %2").arg(it.icon, it.label), "shItem", body);
        b->setProperty("screenId", it.id);
        if (m_collapsed)
            b->setToolTip(it.label);
        mark(b, MarkScreen, id);
        // The "Novedades" item gets the unread dot again whenever it is rebuilt.
        if (id == "novedades")
            showNewsDot(b);
        connect(b, &QPushButton::clicked, this,
            [this, id] { QTimer::singleShot(0, this, [this, id] { showScreen(id); }); });
        m_sidebarLayout->addWidget(b);
    };
    for (const Item& it : main)
        addItem(it);

    // Folded, each group is a single icon with a small colour dot; a click makes it the open group
    // and unfolds the sidebar, so the group shows its modules.
    if (m_collapsed) {
        divider();
        for (const ShellGroup& g : SHELL_REGISTRY()) {
            auto* b = sideButton(QString::fromStdString(g.icon), "shIcon", body);
            b->setToolTip(QString::fromStdString(g.label));
            b->setIcon(dot(QString::fromStdString(g.color), 5));
            b->setIconSize(QSize(8, 8));
            mark(b, MarkGroup, g.group);
            const std::string key = g.group;
            connect(b, &QPushButton::clicked, this, [this, key] {
                QTimer::singleShot(0, this, [this, key] {
                    m_openGroup = key;
                    toggleSidebar();
                });
            });
            m_sidebarLayout->addWidget(b);
        }
        divider();
    } else {
        auto* sec = new QLabel("MÓDULOS", body);
        sec->setObjectName("shSection");
        m_sidebarLayout->addWidget(sec);
        for (const ShellGroup& g : SHELL_REGISTRY()) {
            // Only one group is open at a time, the one named by m_openGroup.
            const bool open = m_openGroup == g.group;
            auto* b = sideButton(QString("%1  %2").arg(QString::fromStdString(g.icon), QString::fromStdString(g.label)),
                "shGroup", body);
            b->setIcon(dot(QString::fromStdString(g.color)));
            b->setIconSize(QSize(10, 10));
            b->setProperty("groupKey", QString::fromStdString(g.group));
            // The chevron is a child of the group button, placed at the button's right end.
            auto* chevron = new QLabel(open ? "▾" : "▸", b);
            chevron->setStyleSheet(QString("color: %1; font-size: 12px;").arg(m_theme.sidebarSection.name()));
            chevron->setGeometry(SIDEBAR_WIDE - 30, 7, 16, 20);
            const std::string key = g.group;
            connect(b, &QPushButton::clicked, this, [this, key] {
                QTimer::singleShot(0, this, [this, key] {
                    // Clicking the open group closes it (empty key); clicking another group opens
                    // it and closes the previous one.
                    m_openGroup = m_openGroup == key ? std::string() : key;
                    rebuildSidebar();
                });
            });
            m_sidebarLayout->addWidget(b);
            // Only the open group lists its modules below its button.
            if (!open)
                continue;
            for (const ShellModule& m : g.modulos) {
                auto* mb = sideButton(QString::fromStdString(m.label), "shModule", body);
                mb->setProperty("moduleKey", QString::fromStdString(m.tab));
                mark(mb, MarkModule, m.tab);
                const std::string tab = m.tab;
                connect(mb, &QPushButton::clicked, this,
                    [this, tab, key] { QTimer::singleShot(0, this, [this, tab, key] { openModule(tab, key); }); });
                m_sidebarLayout->addWidget(mb);
            }
        }
        auto* acc = new QLabel("CUENTA", body);
        acc->setObjectName("shSection");
        m_sidebarLayout->addWidget(acc);
    }
    // The account items come last, under "CUENTA" when wide or after the second divider when
    // folded.
    for (const Item& it : account)
        addItem(it);
    m_sidebarLayout->addStretch(1);

    // The old body is hidden and deleted later, so a click handler still running from one of its
    // buttons is not cut short.
    if (QWidget* old = m_sidebarScroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    // Polished before it is placed, so its items take the sheet's sizes before the scroll area
    // measures them.
    body->ensurePolished();
    m_sidebarScroll->setWidget(body);
    body->setAutoFillBackground(false);  // the sidebar's gradient shows through
    // Whether the sidebar scrolls is settled now, not a turn later, so the first frame of a
    // module whose group is longer or shorter than the last one's is already the final one.
    body->layout()->activate();
    // Sending the layout request now makes the scroll area recompute its range at once; otherwise
    // setValue would be clamped to the range of the old body.
    QEvent pedido(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_sidebarScroll, &pedido);
    m_sidebarScroll->verticalScrollBar()->setValue(scrolled);
}

// ── header ──

QWidget* ShellWindow::buildHeader()
{
    // The header filters its own resizes to refit itself; its height is fixed.
    auto* header = new QFrame(this);
    m_header = header;
    header->setObjectName("shHeader");
    header->installEventFilter(this);
    header->setFixedHeight(HEADER_HEIGHT);
    auto* l = new QHBoxLayout(header);
    l->setContentsMargins(18, 8, 14, 8);
    l->setSpacing(6);
    auto* left = new QVBoxLayout();
    left->setSpacing(0);
    auto* kicker = new QLabel("Caudalix · Escritorio", header);
    kicker->setObjectName("shKicker");
    left->addWidget(kicker);
    // The breadcrumb is rich text so the group's colour dot and the separators can carry colours.
    m_crumb = new QLabel(header);
    m_crumb->setObjectName("shCrumb");
    m_crumb->setTextFormat(Qt::RichText);  // built only from the registry's fixed labels
    left->addWidget(m_crumb);
    l->addLayout(left, 1);
    // The breadcrumb takes what the other items leave and shortens its own text to fit it.
    m_crumb->setMinimumWidth(1);
    // Ignored: the layout does not size the header by the breadcrumb's text, and fitCrumb shortens
    // the text to the room left instead.
    m_crumb->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // The country selector's width depends on its compact state and the chosen country, which
    // fitHeader and refitHeader take into account.
    m_country = new CountrySelector(m_calc, header);
    l->addWidget(m_country);

    auto* save = ui::button("Guardar", header);
    save->setObjectName("shGuardar");
    save->setToolTip("Guardar proyecto como…");
    connect(save, &QPushButton::clicked, this, &ShellWindow::saveProject);
    l->addWidget(save);
    auto* open = ui::button("Abrir", header);
    open->setObjectName("shAbrir");
    open->setToolTip("Abrir proyecto");
    connect(open, &QPushButton::clicked, this, &ShellWindow::openProject);
    l->addWidget(open);

    // The alert count shows in a badge label that is a child of the bell; refreshHeader sets its
    // text and placeBadge moves it.
    m_bell = ui::button("🔔", header);
    m_bell->setObjectName("shBell");
    m_bell->setToolTip("Alertas de proyectos");
    auto* badge = new QLabel(m_bell);
    badge->setObjectName("shBadge");
    badge->hide();
    // The badge sits on the bell's top right corner whatever width the header gives the bell.
    m_bell->installEventFilter(this);
    // The bell opens the projects screen, where the alerts come from.
    connect(m_bell, &QPushButton::clicked, this, [this] { showScreen("proyectos"); });
    l->addWidget(m_bell);

    // Its icon and tooltip are set by refreshHeader from the current theme.
    m_themeButton = ui::button("", header);
    m_themeButton->setObjectName("shTheme");
    connect(m_themeButton, &QPushButton::clicked, this, &ShellWindow::toggleTheme);
    l->addWidget(m_themeButton);

    // The window filters the search box's focus and key events to show, pick from and close the
    // result list.
    m_search = new QLineEdit(header);
    m_search->setObjectName("shSearch");
    m_search->setPlaceholderText("Buscar herramienta…");
    m_search->setFixedWidth(SEARCH_WIDE);
    m_search->setClearButtonEnabled(false);
    m_search->installEventFilter(this);
    // The hint is a child of the box at x 150; the 44 px right text margin set at level 0 keeps
    // typed text from running under it.
    m_kbd = new QLabel("Ctrl K", m_search);
    m_kbd->setObjectName("shKbd");
    m_kbd->move(SEARCH_WIDE - 50, 8);
    l->addWidget(m_search);
    // Every change of text rebuilds the result list.
    connect(m_search, &QLineEdit::textChanged, this, [this] { refreshSearch(); });

    m_user = new UserButton(*m_profile, header);
    l->addWidget(m_user);
    // Called only after the country selector and user button exist, since setHeaderLevel sets both
    // to their full width.
    setHeaderLevel(0);
    // A new country or profile changes the width of its button: fit the header again.
    connect(m_profile, &ProfileModel::changed, this, &ShellWindow::refitHeader);
    // The token is kept so the destructor can unsubscribe; only the country topic triggers a
    // refit.
    m_paisToken = m_calc.subscribe([this](const std::string& topic) {
        if (topic == topics::PAIS)
            refitHeader();
    });

    // The list is a child of the window, not the header, so it can hang below the header over the
    // content; NoFocus keeps focus in the search box.
    m_results = new QListWidget(this);
    m_results->setObjectName("shResults");
    m_results->setFocusPolicy(Qt::NoFocus);
    m_results->viewport()->installEventFilter(this);
    m_results->hide();
    // On focus loss the list stays 150 ms, long enough for a press on a result to reach the
    // viewport filter.
    m_hideResults = new QTimer(this);
    m_hideResults->setSingleShot(true);
    m_hideResults->setInterval(150);
    connect(m_hideResults, &QTimer::timeout, m_results, &QWidget::hide);
    return header;
}

// The breadcrumb's leaf is the screen's title; on the calculator with a known tab it becomes the
// module's label under its group, and an unknown tab shows "Calculadora". The badge, bell style
// and theme button are refreshed in the same pass.
void ShellWindow::refreshHeader()
{
    m_crumbGroup.clear();
    m_crumbLeaf = QString::fromStdString(screenTitle(m_screen));
    if (m_screen == "calculadora" && !m_targetTab.empty()) {
        const ShellGroup* g = nullptr;
        if (const ShellModule* m = findShellModule(m_targetTab, &g); g && m) {
            m_crumbGroup = QString::fromStdString(g->label);
            m_crumbColor = QString::fromStdString(g->color);
            m_crumbLeaf = QString::fromStdString(m->label);
        } else {
            m_crumbLeaf = "Calculadora";
        }
    }
    fitCrumb();
    // An empty badge string means nothing to show: the badge is hidden and the bell loses its
    // alert look.
    const std::string badge = alertBadge(m_alerts);
    auto* label = m_bell->findChild<QLabel*>("shBadge");
    label->setText(QString::fromStdString(badge));
    label->setVisible(!badge.empty());
    label->adjustSize();
    placeBadge();
    m_bell->setProperty("alert", !badge.empty());
    // Unpolish and polish make the sheet's [alert="true"] rule follow the new property value.
    m_bell->style()->unpolish(m_bell);
    m_bell->style()->polish(m_bell);
    m_themeButton->setText(m_theme.dark ? "☀️" : "🌙");
    m_themeButton->setToolTip(m_theme.dark ? "Tema claro" : "Tema oscuro");
}

void ShellWindow::setAlertCount(int count)
{
    m_alerts = count;
    refreshHeader();
}

// ── a header that narrows ──

// Every item of the header but the breadcrumb's column, with the spacing and margins around them.
int ShellWindow::headerItemsWidth() const
{
    QLayout* l = m_header->layout();
    const QMargins m = l->contentsMargins();
    int w = m.left() + m.right();
    for (int i = 1; i < l->count(); ++i)
        if (QLayoutItem* item = l->itemAt(i); !item->isEmpty())
            w += item->sizeHint().width() + l->spacing();
    return w;
}

// As the window narrows, the header gives up in this order, each only when the breadcrumb would
// have less than CRUMB_ROOM: (1) the "Ctrl K" hint and part of the search box's width, (2) the
// country's name (the flag stays, the name goes to its tooltip), (3) the user's name and role
// (the avatar stays). The breadcrumb itself then drops "Calculadora ›", then the group, and
// last shortens the module's name.
void ShellWindow::setHeaderLevel(int level)
{
    m_headerLevel = level;
    m_search->setFixedWidth(level >= 1 ? SEARCH_NARROW : SEARCH_WIDE);
    m_kbd->setVisible(level < 1);
    // The right margin only exists while the hint is shown.
    m_search->setTextMargins(0, 0, level < 1 ? 44 : 0, 0);
    m_search->setPlaceholderText(level < 1 ? "Buscar herramienta…" : "Buscar…");
    m_country->setCompact(level >= 2);
    m_user->setCompact(level >= 3);
}

// Gives up items while the breadcrumb would have less than CRUMB_ROOM, recording how much each
// step saved; it restores a step only when the room stays at least CRUMB_ROOM with that width
// given back. Example: at width 900 with items 700, the room 200 is under 220, so level 1; if that
// saves 50, the items take 650 and the room becomes 250. Level 0 comes back only once 900 - 650 -
// 50 reaches 220, at a width of 920, so the header does not flip between levels.
void ShellWindow::fitHeader()
{
    const int width = m_header->contentsRect().width();
    while (m_headerLevel < 3 && width - headerItemsWidth() < CRUMB_ROOM) {
        const int before = headerItemsWidth();
        setHeaderLevel(m_headerLevel + 1);
        m_headerSaved[m_headerLevel] = before - headerItemsWidth();
    }
    while (m_headerLevel > 0 && width - headerItemsWidth() - m_headerSaved[m_headerLevel] >= CRUMB_ROOM)
        setHeaderLevel(m_headerLevel - 1);
    fitCrumb();
    // Placed now, not on the next turn of the event loop: no frame shows the items overlapping.
    m_header->layout()->activate();
}

// Resets to level 0 first because the saved widths are stale once the country or profile button
// changes width.
void ShellWindow::refitHeader()
{
    setHeaderLevel(0);
    fitHeader();
}

// The room is the header's content width minus the other items and 4 px. If the full "Calculadora
// › ● group › module" fits, all of it shows; else "● group › module" if it fits; otherwise only
// the module's name, elided at the right. Widths are measured on plain text, with "●" standing for
// the coloured span.
void ShellWindow::fitCrumb()
{
    m_crumb->ensurePolished();
    const QFontMetrics fm = m_crumb->fontMetrics();
    const int room = m_header->contentsRect().width() - headerItemsWidth() - 4;
    const QString sep = QString(" <span style='color:%1'>›</span> ").arg(m_theme.crumbSeparator.name());
    // Labels are HTML-escaped because the breadcrumb is rich text.
    const QString leaf = m_crumbLeaf.toHtmlEscaped();
    const QString shortLeaf = fm.elidedText(m_crumbLeaf, Qt::ElideRight, room);
    QString text = shortLeaf.toHtmlEscaped();
    bool whole = shortLeaf == m_crumbLeaf;
    if (!m_crumbGroup.isEmpty()) {
        const QString group =
            QString("<span style='color:%1'>●</span> %2").arg(m_crumbColor, m_crumbGroup.toHtmlEscaped());
        const QString path = m_crumbGroup + " › " + m_crumbLeaf;
        // With a group, "whole" means the full path fits, not just the leaf.
        whole = fm.horizontalAdvance("Calculadora › ● " + path) <= room;
        if (whole)
            text = "Calculadora" + sep + group + sep + leaf;
        else if (fm.horizontalAdvance("● " + path) <= room)
            text = group + sep + leaf;
    }
    // What the breadcrumb had to leave out is in its tooltip.
    m_crumb->setToolTip(whole
            ? QString()
            : (m_crumbGroup.isEmpty() ? m_crumbLeaf : "Calculadora › " + m_crumbGroup + " › " + m_crumbLeaf));
    m_crumb->setText(text);
}

// ── tool search ──

void ShellWindow::refreshSearch()
{
    m_results->clear();
    const QString text = m_search->text();
    if (text.trimmed().isEmpty() || !m_search->hasFocus()) {
        m_results->hide();
        return;
    }
    const auto found = searchModules(text.toStdString());
    for (const SearchEntry& e : found) {
        auto* item = new QListWidgetItem(
            dot(QString::fromStdString(e.color)), QString::fromStdString(e.label + "   ·   " + e.grupo), m_results);
        item->setData(Qt::UserRole, QString::fromStdString(e.tab));
        item->setData(Qt::UserRole + 1, QString::fromStdString(e.groupKey));
    }
    if (found.empty()) {
        auto* none = new QListWidgetItem("Sin resultados para “" + text + "”", m_results);
        none->setFlags(Qt::NoItemFlags);
    } else {
        auto* hint = new QListWidgetItem("Enter para abrir el primero", m_results);
        hint->setFlags(Qt::NoItemFlags);
        hint->setForeground(QColor(m_theme.text3));
    }
    const QPoint at = m_search->mapTo(this, QPoint(0, m_search->height() + 6));
    const int rows = m_results->count();
    // Just below the box, at least 320 px wide, 34 px per row plus 12: three hits and the hint
    // make 4 rows, 148 px high.
    m_results->setGeometry(at.x(), at.y(), std::max(320, m_search->width()), rows * 34 + 12);
    m_results->show();
    m_results->raise();
}

// Disabled rows (the hint or "no results") and rows out of range are ignored.
void ShellWindow::takeSearchResult(int row)
{
    QListWidgetItem* item = m_results->item(row);
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    // Read before clearing the box: clear() fires textChanged, and refreshSearch then empties the
    // list and deletes this item.
    const std::string tab = item->data(Qt::UserRole).toString().toStdString();
    const std::string group = item->data(Qt::UserRole + 1).toString().toStdString();
    m_search->clear();
    m_results->hide();
    openModule(tab, group);
}

// Keeps the badge 2 px from the bell's right edge and 1 px from its top, never left of x = 0.
void ShellWindow::placeBadge()
{
    if (auto* label = m_bell->findChild<QLabel*>("shBadge"))
        label->move(std::max(0, m_bell->width() - label->width() - 2), 1);
}

// Resizes of the bell place its badge and resizes of the header refit it. The search box's focus
// and keys show, pick from or close the results, and presses on the list's viewport open the hit
// under the cursor.
bool ShellWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bell) {
        if (event->type() == QEvent::Resize)
            placeBadge();
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_header) {
        // m_user is checked because the filter is installed before the user button exists and
        // fitHeader uses it through setHeaderLevel.
        if (event->type() == QEvent::Resize && m_user)
            fitHeader();
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_search) {
        if (event->type() == QEvent::FocusIn) {
            m_hideResults->stop();
            refreshSearch();
        } else if (event->type() == QEvent::FocusOut) {
            // A press on a result is still taken before the list goes away.
            m_hideResults->start();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Enter takes row 0: the first hit, or the disabled "no results" row, which
                // takeSearchResult ignores; the key is consumed either way.
                if (!m_results->isHidden() && m_results->count() > 0)
                    takeSearchResult(0);
                return true;
            }
            // Escape empties the box and drops its focus, and the list goes at once without
            // waiting for the hide timer.
            if (key->key() == Qt::Key_Escape) {
                m_search->clear();
                m_search->clearFocus();
                m_results->hide();
                return true;
            }
        }
    } else if (watched == m_results->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (QListWidgetItem* item = m_results->itemAt(mouse->position().toPoint()))
            takeSearchResult(m_results->row(item));
        // The press is consumed so the list neither selects nor takes focus; a press off any item
        // does nothing.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ── screens, modules, theme ──

void ShellWindow::showScreen(const std::string& id)
{
    // Unknown ids leave everything as it is.
    QWidget* shown = screen(id);
    if (!shown)
        return;
    // "Novedades" looks again each time it opens.
    if (auto* n = qobject_cast<news::NovedadesScreen*>(shown))
        n->recargar();
    m_screen = id;
    // The calculator view is only hidden, never destroyed.
    m_stack->setCurrentWidget(shown);
    // Usually only the marks change here; a full rebuild happens only when the shape key differs.
    rebuildSidebar();
    refreshHeader();
}

// Looks for the news feed in the background: a feed found sets the unread dot, and when this
// version was just updated, a notice for it is shown after the tour closes.
void ShellWindow::startNews()
{
    const std::string version = AppConfig::version().toStdString();
    const std::optional<std::string> subida = news::versionActualizada(version, m_settings);
    // The feed arrives asynchronously, so the callback checks that the window still exists.
    QPointer<ShellWindow> self(this);
    news::buscarFeed(
        m_calc.services().platform, news::feedCompilado(), [self, version, subida](std::optional<news::Feed> feed) {
            if (!self)
                return;
            if (feed)
                self->setNewsDot(news::hayNovedades(*feed, version, self->m_settings));
            if (!subida)
                return;
            // The entry lives inside the feed, which ends with this callback, so a copy is kept
            // for the deferred notice; with no feed or no entry the notice gets null.
            const news::Version* entrada = feed ? news::entradaDe(*feed, *subida) : nullptr;
            std::optional<news::Version> copia;
            if (entrada)
                copia = *entrada;
            // Never over the welcome tour: the notice waits until it is closed.
            self->m_tour.alCerrar([self, version = *subida, copia] {
                if (self)
                    news::mostrarAvisoActualizado(self, version, copia ? &*copia : nullptr);
            });
        });
}

// Opens the tour only while it is still pending.
void ShellWindow::startTour()
{
    if (m_tour.pendiente())
        openTour();
}

// One overlay is created and reused; a card above 0 jumps straight to it.
void ShellWindow::openTour(int card)
{
    if (!m_tourOverlay)
        m_tourOverlay = new TourOverlay(m_tour, this);
    m_tourOverlay->abrir();
    if (card > 0)
        m_tourOverlay->irA(card);
}

// No work when the state is unchanged. When the "Novedades" item exists, only its dot changes;
// with no such item recorded, the sidebar is rebuilt, which adds the dot through addItem.
void ShellWindow::setNewsDot(bool on)
{
    if (m_newsDot == on)
        return;
    m_newsDot = on;
    // The dot comes and goes on the item as it stands (news found at start used to build the
    // whole sidebar again before the first frame).
    for (const SidebarMark& m : m_sidebarMarks)
        if (m.kind == MarkScreen && m.key == "novedades") {
            showNewsDot(m.button);
            return;
        }
    rebuildSidebar();
}

// Unseen news: a dot at the "Novedades" item's right end (over the icon when folded).
void ShellWindow::showNewsDot(QPushButton* item)
{
    // Any old dot is removed first (deleting a null pointer does nothing), so each call leaves at
    // most one.
    delete item->findChild<QLabel*>("shNewsDot", Qt::FindDirectChildrenOnly);
    if (!m_newsDot)
        return;
    auto* d = new QLabel(item);
    d->setObjectName("shNewsDot");
    d->setPixmap(dot(m_theme.danger.name(), 8).pixmap(8, 8));
    d->setToolTip("Hay novedades sin leer");
    // Folded, the dot sits over the icon at (40, 6); wide, at the item's right end at (222, 13).
    d->setGeometry(m_collapsed ? 40 : SIDEBAR_WIDE - 30, m_collapsed ? 6 : 13, 8, 8);
    d->show();
}

// Records the target tab and group with a timestamp and makes the group the open one in the
// sidebar.
void ShellWindow::openModule(const std::string& tab, const std::string& group)
{
    m_targetTab = tab;
    m_targetGroup = group;
    m_targetStamp = QDateTime::currentMSecsSinceEpoch();
    m_openGroup = group;
    // A calculator view not showing yet learns the module first, so it builds only that panel
    // when it shows.
    const bool showing = calculatorView()->isVisible();
    if (!showing)
        m_bridge.navigate(tab, group);
    showScreen("calculadora");
    if (showing)
        m_bridge.navigate(tab, group);
}

void ShellWindow::toggleTheme()
{
    // Flips between the light and dark themes; the choice is stored as "dark" or "light", the form
    // read in the constructor.
    m_theme = m_theme.dark ? ui::Theme::light() : ui::Theme::darkTheme();
    m_settings.set("cx_theme", m_theme.dark ? "dark" : "light");  // a failed write still applies now
    applyTheme();
}

void ShellWindow::toggleSidebar()
{
    m_collapsed = !m_collapsed;
    // Stored as "1" or "0", the form the constructor reads back.
    m_settings.set("cx_sidebar_collapsed", m_collapsed ? "1" : "0");
    rebuildSidebar();
}

void ShellWindow::applyTheme()
{
    // The calculator's widgets read the new theme when the new sheet restyles them.
    if (m_calcView)
        m_calcView->setTheme(m_theme);
    // The new sheet restyles every widget, calculator included, after the view has its new theme.
    setStyleSheet(windowSheet(m_theme));
    // The brand's accent and the groups' chevrons carry the theme's colours.
    if (m_sidebarScroll)
        rebuildSidebar();
    refreshHeader();
}

void ShellWindow::flash(bool ok, const QString& text)
{
    m_flash->setText(text);
    // A success keeps the toast background and only colours the text; a failure also gets the
    // error background.
    m_flash->setStyleSheet(ok
            ? QString("color: %1;").arg(m_theme.flashOkText.name())
            : QString("color: %1; background: %2;").arg(m_theme.flashErrorText.name(), m_theme.flashErrorBg.name()));
    m_flash->adjustSize();
    // Centred horizontally, 28 px above the bottom edge: in a 1200 px wide window a 300 px label
    // starts at x 450.
    m_flash->move((width() - m_flash->width()) / 2, height() - m_flash->height() - 28);
    m_flash->show();
    m_flash->raise();
    // Shown for 4 seconds unless another flash restarts the timer.
    m_flashTimer->start(4000);
}

void ShellWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Keeps a visible flash centred at the bottom as the window changes size.
    if (m_flash->isVisible())
        m_flash->move((width() - m_flash->width()) / 2, height() - m_flash->height() - 28);
}

void ShellWindow::addBanner(QWidget* banner)
{
    // Banners stack in the order they are added, below the header and above the screens.
    m_banners->addWidget(banner);
}

void ShellWindow::saveProject()
{
    // Only a done or failed result flashes; any other kind leaves the window as it is.
    const BridgeOutcome r = m_bridge.saveProject();
    if (r.kind == BridgeOutcome::Done)
        flash(true, "Guardado en: " + r.path);
    else if (r.kind == BridgeOutcome::Failed)
        flash(false, r.error);
}

void ShellWindow::openProject()
{
    // As with saving, only a done or failed result shows a message.
    const BridgeOutcome r = m_bridge.openProject();
    if (r.kind == BridgeOutcome::Done)
        flash(true, "Proyecto abierto desde: " + r.path);
    else if (r.kind == BridgeOutcome::Failed)
        flash(false, r.error);
}

}  // namespace cx::shell
