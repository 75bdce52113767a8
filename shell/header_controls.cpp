/*
 * Builds the two header buttons. One is a country selector whose menu lists the regulation
 * profiles and sets the project's country; the other shows the user's avatar, name and role, with
 * a menu to edit the profile. Both derive from HeaderButton, whose setCompact re-runs refresh so a
 * narrow window shows only the flag or the avatar. The country button follows the calculator's
 * PAIS topic and rebuilds its menu each time it opens; the user button follows
 * ProfileModel::changed. headerControlsSheet fills the theme's colours into the rules for these
 * buttons, their menus and the profile editor.
 */
#include "header_controls.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "calculator/core/links.h"
#include "calculator/core/pais.h"
#include "common/ui/widgets.h"
#include "profile_screen.h"

namespace cx::shell {

using ui::qs;

namespace {

QWidgetAction* labelAction(const QString& text, const char* name, QMenu* menu)
{
    // A plain-text, word-wrapped label shown as a menu row for the heading and footer; no
    // triggered handler is connected to it.
    auto* action = new QWidgetAction(menu);
    auto* label = new QLabel(text, menu);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(name);
    label->setWordWrap(true);
    action->setDefaultWidget(label);
    return action;
}

// A menu text shows "&" as a shortcut marker; names from outside are doubled.
QString menuText(const std::string& text)
{
    // Example: "Agua & Riego" becomes "Agua && Riego", which the menu draws with a single "&".
    return qs(text).replace('&', "&&");
}

}  // namespace

// ── narrow windows ──

void HeaderButton::setCompact(bool compact)
{
    // An equal value returns early, so repeated calls do not redo the look.
    if (compact == m_compact)
        return;
    m_compact = compact;
    refresh();
}

// ── country ──

CountrySelector::CountrySelector(Calculadora& calc, QWidget* parent) : HeaderButton(parent), m_calc(calc)
{
    setObjectName("shCountry");
    setCursor(Qt::PointingHandCursor);
    m_menu = new QMenu(this);
    m_menu->setObjectName("shCountryMenu");
    setMenu(m_menu);
    // Rebuilt on each opening, so the table and the checked mark match the state at that moment.
    connect(m_menu, &QMenu::aboutToShow, this, &CountrySelector::rebuildMenu);
    // The handler captures this, which is why the destructor unsubscribes.
    m_token = calc.subscribe([this](const std::string& topic) {
        if (topic == topics::PAIS)
            refresh();
    });
    refresh();
}

CountrySelector::~CountrySelector()
{
    m_calc.unsubscribe(m_token);
}

void CountrySelector::refresh()
{
    const PerfilPais& p = cxPerfil(m_calc);
    // Compact mode shows only the flag and moves the country name into the tooltip; "&" is doubled
    // because button text also reads it as a shortcut marker.
    setText(qs("🌎 " + p.bandera + (compact() ? std::string() : " " + p.nombre)).replace('&', "&&"));
    setToolTip(compact() ? qs("Normativa del país del proyecto: " + p.nombre)
                         : QStringLiteral("Normativa del país del proyecto"));
    rebuildMenu();
}

void CountrySelector::rebuildMenu()
{
    m_menu->clear();
    m_menu->addAction(labelAction("🌎 Normativa del proyecto", "shMenuHeading", m_menu));
    m_menu->addSeparator();
    // Exclusive, so checking one row unchecks the rest.
    auto* group = new QActionGroup(m_menu);
    group->setExclusive(true);
    const std::string current = cxPerfil(m_calc).codigo;
    // An empty table on the calculator falls back to the base table.
    const auto& table = m_calc.normasPais.empty() ? CX_NORMAS_PAIS_BASE() : m_calc.normasPais;
    for (const PerfilPais& p : table) {
        // The mark says what the profile in force is: a provisional override reads "borrador".
        QAction* a =
            m_menu->addAction(menuText(p.bandera + "  " + p.nombre) + "\t" + (p.validado ? "✓ validado" : "borrador"));
        a->setCheckable(true);
        a->setChecked(p.codigo == current);
        a->setData(qs(p.codigo));
        group->addAction(a);
        // The code is copied so the handler holds no reference into the table.
        const std::string code = p.codigo;
        connect(a, &QAction::triggered, this, [this, code] { choose(code); });
    }
    m_menu->addSeparator();
    m_menu->addAction(labelAction("Los cálculos y semáforos usarán solo esta normativa.", "shMenuFooter", m_menu));
}

void CountrySelector::choose(const std::string& code)
{
    // The button's own text changes only through the PAIS subscription, not here.
    m_calc.guard("país", [&] { cxSetPais(m_calc, code); });
}

// ── user ──

UserButton::UserButton(ProfileModel& model, QWidget* parent) : HeaderButton(parent), m_model(model)
{
    setObjectName("shUser");
    setCursor(Qt::PointingHandCursor);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(5, 3, 12, 3);
    l->setSpacing(8);
    m_avatar = new QLabel(this);
    l->addWidget(m_avatar);
    m_texts = new QWidget(this);
    // The texts and the avatar let mouse events through, so a click anywhere on them reaches the
    // button and opens its menu.
    m_texts->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* text = new QVBoxLayout(m_texts);
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(0);
    m_name = ui::plainLabel("", "shUserName", m_texts);
    m_role = ui::plainLabel("", "shUserRole", m_texts);
    text->addWidget(m_name);
    text->addWidget(m_role);
    l->addWidget(m_texts);
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* menu = new QMenu(this);
    menu->setObjectName("shUserMenu");
    auto* headAction = new QWidgetAction(menu);
    auto* head = new QWidget(menu);
    head->setObjectName("shUserMenuHead");
    auto* hl = new QHBoxLayout(head);
    hl->setContentsMargins(12, 10, 16, 10);
    hl->setSpacing(10);
    m_menuAvatar = new QLabel(head);
    m_menuAvatar->setObjectName("shUserMenuAvatar");
    hl->addWidget(m_menuAvatar);
    auto* hv = new QVBoxLayout();
    hv->setSpacing(0);
    m_menuName = ui::plainLabel("", "shUserMenuName", head);
    m_menuEmail = ui::plainLabel("", "shUserMenuEmail", head);
    hv->addWidget(m_menuName);
    hv->addWidget(m_menuEmail);
    hl->addLayout(hv, 1);
    headAction->setDefaultWidget(head);
    menu->addAction(headAction);
    menu->addSeparator();
    QAction* edit = menu->addAction("Editar perfil");
    edit->setObjectName("shEditarPerfil");
    connect(edit, &QAction::triggered, this, [this] { openProfileEditor(m_model, window()); });
    setMenu(menu);
    // The menu's larger avatar is drawn when the menu opens, not at every start.
    m_menuAvatar->setFixedSize(40, 40);
    connect(menu, &QMenu::aboutToShow, this, &UserButton::drawMenuAvatar);

    connect(&m_model, &ProfileModel::changed, this, &UserButton::refresh);
    refresh();
}

void UserButton::refresh()
{
    const Perfil p = m_model.perfil();
    const qreal dpr = devicePixelRatioF();
    m_avatar->setPixmap(avatarPixmap(p, 32, dpr));
    m_avatar->setFixedSize(32, 32);
    const QString name = qs(nombreVisible(p));
    // Names wider than 130 pixels are cut with an ellipsis; the tooltip keeps the whole name.
    m_name->setText(m_name->fontMetrics().elidedText(name, Qt::ElideRight, 130));
    m_name->setToolTip(name);
    m_role->setText(qs(rolTexto(m_model.isAdmin())));
    // Compact mode hides the texts and uses equal side margins, leaving an avatar-only button.
    layout()->setContentsMargins(5, 3, compact() ? 5 : 12, 3);
    m_texts->setVisible(!compact());
    setToolTip(compact() ? name + " · " + m_role->text() : QString("Mi Perfil"));
    // The larger avatar is redrawn here only while the menu is open; otherwise aboutToShow draws
    // it.
    if (menu()->isVisible())
        drawMenuAvatar();
    m_menuName->setText(name);
    m_menuEmail->setText(qs(p.email.empty() ? std::string("—") : p.email));
    // The cached hint is invalidated because texts and margins changed, then the button is fixed
    // to the new hint.
    layout()->invalidate();
    setFixedSize(layout()->sizeHint());
}

void UserButton::drawMenuAvatar()
{
    m_menuAvatar->setPixmap(avatarPixmap(m_model.perfil(), 40, devicePixelRatioF()));
}

}  // namespace cx::shell

namespace cx::shell {

QString headerControlsSheet(const ui::Theme& t)
{
    QString s = QStringLiteral(R"(
QPushButton#shCountry { background: %MUTED%; border: 1px solid %BORDER2%; border-radius: 14px;
  padding: 6px 26px 6px 12px; font-weight: 700; }
QPushButton#shCountry:hover, QPushButton#shUser:hover { border-color: %ACCENT%; }
QPushButton#shCountry::menu-indicator { image: url(:/icons/chevron-down.svg);
  subcontrol-origin: padding; subcontrol-position: center right; right: 9px; width: 10px; height: 10px; }
QPushButton#shUser::menu-indicator { image: none; width: 0; }
QPushButton#shUser { background: %MUTED%; border: 1px solid %BORDER%; border-radius: 18px; padding: 0; }
QLabel#shUserName { font-size: 13px; font-weight: 700; color: %TEXT%; }
QLabel#shUserRole { font-size: 11px; font-weight: 600; color: %TEXT3%; }
QMenu { background: %SURFACE%; border: 1px solid %BORDER2%; border-radius: 10px; padding: 6px; }
QMenu::item { padding: 7px 16px 7px 30px; border-radius: 6px; color: %TEXT%; }
QMenu::item:selected { background: %MUTED%; }
QMenu::separator { height: 1px; background: %BORDER%; margin: 4px 8px; }
QMenu::indicator { width: 14px; height: 14px; left: 9px; }
QMenu::indicator:checked { image: url(:/icons/check-accent.svg); }
QMenu::indicator:unchecked { image: none; }
QLabel#shMenuHeading { font-weight: 800; color: %TEXT%; padding: 6px 12px 4px 12px; }
QLabel#shMenuFooter { color: %TEXT3%; font-size: 12px; padding: 4px 12px 6px 12px; }
QLabel#shUserMenuName { font-weight: 700; color: %TEXT%; }
QLabel#shUserMenuEmail { color: %TEXT2%; font-size: 12px; }
QLabel#pfFila { color: %TEXT%; font-weight: 600; }
QLabel#pfCorreoVista { color: %TEXT2%; }
QToolButton#pfCamara { background: %SURFACE%; border: 1px solid %BORDER2%; border-radius: 13px; font-size: 12px; }
QToolButton#pfCamara:hover { border-color: %ACCENT%; }
QDialog#pfEditor { background: %SURFACE%; }
)");
    // QColor::name gives "#rrggbb", and replace fills every occurrence of each placeholder.
    s.replace("%SURFACE%", t.surface.name());
    s.replace("%MUTED%", t.muted.name());
    s.replace("%BORDER2%", t.borderStrong.name());
    s.replace("%BORDER%", t.border.name());
    s.replace("%TEXT2%", t.text2.name());
    s.replace("%TEXT3%", t.text3.name());
    s.replace("%TEXT%", t.text.name());
    s.replace("%ACCENT%", t.accent.name());
    return s;
}

}  // namespace cx::shell
