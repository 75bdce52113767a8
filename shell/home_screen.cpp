/*
 * Builds the home page and the style sheet it shares with the help screen and tour. inicioSheet
 * fills a template's colour placeholders from the theme and adds one colour rule per figure,
 * matched by the index the constructor stores on each figure's value label. CardButton turns a
 * QFrame into a clickable, focusable card used for tiles, specialities and recent projects.
 * HomeScreen builds the fixed banner, figures and speciality grid once. The recent-projects area
 * is torn down and rebuilt by dibujarRecientes on construction, on each non-spontaneous show, and,
 * through a queued call, after an open fails or an entry is removed. Clicks reach the shell only
 * through the AccionesInicio callbacks.
 */
#include "home_screen.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "common/ui/widgets.h"
#include "module_registry.h"
#include "profile_screen.h"

namespace cx::shell {

using ui::qs;

namespace {

// The outer layout puts equal zero-stretch spacers on both sides, so once the column reaches this
// width the spare room is split between them and the column stays centred.
constexpr int CONTENT_WIDTH = 1000;

// Turns a colour into a CSS rgba() value, for example QColor(255,0,0) with alpha 0.16 gives
// "rgba(255,0,0,0.16)", which the chip uses as a pale tint.
QString rgba(const QColor& c, double alpha)
{
    return QString("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

QLabel* wrapped(const std::string& text, const char* name, QWidget* parent)
{
    QLabel* l = ui::plainLabel(text, name, parent);
    l->setWordWrap(true);
    return l;
}

// One line that gives up its middle when the card is narrow ("/home/…/obra.json"); the whole text
// stays in the tooltip of the card.
class LineaRecortada : public QLabel {
public:
    // Plain-text format keeps paths containing "<" from being read as rich text. The Ignored
    // horizontal policy lets the layout give the label less width than its full text needs.
    LineaRecortada(const QString& text, const char* name, QWidget* parent) : QLabel(parent), m_text(text)
    {
        setObjectName(name);
        setTextFormat(Qt::PlainText);
        setText(text);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    // The hint keeps the label's own height but not the width of the full text, so a long path
    // never decides how narrow its card may get.
    QSize minimumSizeHint() const override { return {40, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        // Elides from the stored full text, not from text(), which already holds the shortened
        // form. A path such as "/home/user/obras/obra.json" in a narrow card becomes
        // "/home/…/obra.json".
        setText(fontMetrics().elidedText(m_text, Qt::ElideMiddle, contentsRect().width()));
    }

private:
    QString m_text;
};

// The small square with a group's symbol on its colour's tint.
QLabel* chip(const std::string& symbol, const QColor& colour, QWidget* parent)
{
    QLabel* c = ui::plainLabel(symbol, "inChip", parent);
    c->setAlignment(Qt::AlignCenter);
    c->setFixedSize(40, 40);
    // The tint is the group colour at 16% opacity, so the symbol stays readable on it.
    c->setStyleSheet(QString("background: %1; border-radius: 10px; font-size: 20px;").arg(rgba(colour, 0.16)));
    return c;
}

}  // namespace

// Each placeholder is a whole token closed by "%", so "%BORDER%" does not match inside
// "%BORDER2%", nor "%TEXT%" inside "%TEXT2%" or "%SB_TEXT%". The replacement order therefore does
// not change the result.
QString inicioSheet(const ui::Theme& t)
{
    QString s = QStringLiteral(R"(
QFrame#inBanner { border-radius: 14px;
  background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %SB_TOP%, stop:0.5 %SB_MID%, stop:1 %SB_BOTTOM%); }
QLabel#inSaludo { font-family: "Barlow Condensed"; font-size: 30px; font-weight: 800; color: #ffffff; }
QLabel#inLema { color: %SB_TEXT%; font-size: 15px; }
QPushButton#inAbrirCalc { background: %ACCENT%; border: 1px solid %ACCENT%; color: #001450; font-weight: 800;
  padding: 10px 18px; border-radius: 10px; }
QPushButton#inAbrirCalc:hover { background: #33cde6; }
QLabel#inSeccion { font-family: "Barlow Condensed"; font-size: 21px; font-weight: 700; color: %TEXT%; }
QFrame#inTarjeta { background: %SURFACE%; border: 1px solid %BORDER%; border-radius: 14px; }
QFrame#inTarjeta[activa="true"]:hover, QFrame#inTarjeta[activa="true"]:focus { border-color: %ACCENT%; }
QFrame#inTarjeta[perdido="true"] { border: 1px dashed %DANGER%; }
QLabel#inFiguraValor { font-family: "Barlow Condensed"; font-size: 32px; font-weight: 800; }
QLabel#inFiguraEtiqueta { color: %TEXT2%; font-size: 13px; font-weight: 700; }
QLabel#inFiguraEtiqueta[activa="true"] { color: %LINK%; }
QLabel#inNombre { font-size: 15px; font-weight: 700; color: %TEXT%; }
QLabel#inFecha { color: %TEXT3%; font-size: 12px; font-weight: 700; }
QLabel#inRuta { color: %TEXT2%; font-size: 12px; }
QLabel#inPerdido { color: %DANGERTEXT%; font-size: 13px; font-weight: 700; }
QLabel#inDescripcion { color: %TEXT2%; font-size: 13px; }
QLabel#inFlecha { color: %TEXT3%; font-size: 16px; font-weight: 700; }
QFrame#inVacio { background: %SURFACE%; border: 1px dashed %BORDER2%; border-radius: 14px; }
QLabel#ayPie { color: %TEXT3%; font-size: 12px; }
QWidget#trVelo { background: transparent; }
QFrame#trTarjeta { background: %SURFACE%; border: 1px solid %BORDER%; border-radius: 16px; }
QLabel#trSimbolo { font-size: 44px; }
QLabel#trTitulo { font-family: "Barlow Condensed"; font-size: 26px; font-weight: 700; color: %TEXT%; }
QLabel#trTexto { color: %TEXT2%; font-size: 15px; }
QPushButton#trPunto { background: %BORDER2%; border: none; border-radius: 5px; padding: 0;
  min-width: 10px; max-width: 10px; min-height: 10px; max-height: 10px; }
QPushButton#trPunto[actual="true"] { background: %ACCENT%; min-width: 26px; max-width: 26px; }
QPushButton#trCerrar { background: transparent; border: none; color: %TEXT3%; font-size: 16px; font-weight: 700;
  padding: 2px 8px; }
QPushButton#trCerrar:hover { color: %TEXT%; }
)");
    s.replace("%SB_TOP%", t.sidebarTop.name());
    s.replace("%SB_MID%", t.sidebarMid.name());
    s.replace("%SB_BOTTOM%", t.sidebarBottom.name());
    s.replace("%SB_TEXT%", t.sidebarText.name());
    s.replace("%ACCENT%", t.accent.name());
    s.replace("%SURFACE%", t.surface.name());
    s.replace("%BORDER2%", t.borderStrong.name());
    s.replace("%BORDER%", t.border.name());
    s.replace("%TEXT3%", t.text3.name());
    s.replace("%TEXT2%", t.text2.name());
    s.replace("%TEXT%", t.text.name());
    s.replace("%LINK%", t.link.name());
    s.replace("%DANGERTEXT%", t.dangerText.name());
    s.replace("%DANGER%", t.danger.name());
    // Each figure in its colour; lighter on the dark surface, where the blues would sink.
    for (std::size_t i = 0; i < FIGURAS.size(); ++i) {
        const QColor c(FIGURAS[i].color);
        // The rule is keyed by the figure's index, the same number the constructor stores in the
        // value label's "figura" property. The third figure, for example, is matched by
        // [figura="2"].
        s += QString("QLabel#inFiguraValor[figura=\"%1\"] { color: %2; }\n")
                 .arg(i)
                 .arg((t.dark ? c.lighter(150) : c).name());
    }
    return s;
}

// ── a card that is a button ──

CardButton::CardButton(QWidget* parent) : QFrame(parent)
{
    setObjectName("inTarjeta");
    // "activa" true is what the sheet's hover and focus rules look for, so every CardButton gets
    // the accent border. Plain tiles, being bare QFrames, do not.
    setProperty("activa", true);
    // Without WA_Hover a QFrame gets no hover updates, and the sheet's :hover rule would never
    // apply.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // Strong focus lets the card be reached with Tab and take focus on click, which keyPressEvent
    // needs in order to see Enter and Space.
    setFocusPolicy(Qt::StrongFocus);
}

void CardButton::mousePressEvent(QMouseEvent* event)
{
    // Only a left press arms the card. Accepting the event keeps the press from propagating to the
    // parent.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void CardButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A click needs a left press and a left release inside the card. Pressing, dragging out and
    // releasing therefore does nothing, and m_pressed is cleared either way.
    const bool taken = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (taken)
        emit clicked();
}

void CardButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    // Keys other than Return, Enter and Space go to QFrame's own handling.
    QFrame::keyPressEvent(event);
}

// ── the screen ──

HomeScreen::HomeScreen(
    SettingsStore& settings, const Clock* clock, ProfileModel& profile, AccionesInicio acciones, QWidget* parent)
    : QScrollArea(parent), m_settings(settings), m_clock(clock), m_profile(profile), m_acciones(std::move(acciones)),
      m_existe([](const std::string& path) { return QFileInfo(QString::fromStdString(path)).isFile(); })
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    auto* body = new QWidget(this);
    body->setObjectName("shMain");
    // In its place before it is filled: handing a full page to the scroll area would lay out and
    // measure every text once more at a guessed size, before the window gives it its own.
    setWidget(body);
    auto* outer = new QHBoxLayout(body);
    outer->setContentsMargins(28, 24, 28, 24);
    auto* content = new QWidget(body);
    content->setMaximumWidth(CONTENT_WIDTH);
    outer->addStretch(0);
    outer->addWidget(content, 1);
    outer->addStretch(0);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    // 1. The greeting on the sidebar's navy.
    auto* banner = new QFrame(content);
    banner->setObjectName("inBanner");
    auto* bl = new QHBoxLayout(banner);
    bl->setContentsMargins(28, 22, 28, 22);
    bl->setSpacing(20);
    auto* words = new QVBoxLayout();
    words->setSpacing(4);
    // Left empty here and filled by recargar at the end of the constructor.
    m_saludo = ui::plainLabel("", "inSaludo", banner);
    words->addWidget(m_saludo);
    words->addWidget(
        wrapped("Calculadora Hidráulica RIDAA — diseñe instalaciones según norma chilena.", "inLema", banner));
    bl->addLayout(words, 1);
    auto* calc = ui::button("Abrir calculadora", banner);
    calc->setObjectName("inAbrirCalc");
    // The banner's button opens the calculator on the "gastos" tab of group "ap", the same place a
    // recent project leads to.
    connect(calc, &QPushButton::clicked, this, [this] { m_acciones.abrirModulo("gastos", "ap"); });
    bl->addWidget(calc, 0, Qt::AlignVCenter);
    column->addWidget(banner);

    // 2. The figures; only the norm's tile answers a click.
    auto* figures = new QHBoxLayout();
    figures->setSpacing(14);
    for (const Figura& f : FIGURAS) {
        const std::string pantalla = f.pantalla;
        QFrame* tile = nullptr;
        // A figure with no target screen is a plain framed tile that ignores clicks. Only figures
        // with a screen become CardButtons.
        if (pantalla.empty()) {
            tile = new QFrame(content);
            tile->setObjectName("inTarjeta");
        } else {
            auto* b = new CardButton(content);
            b->setToolTip("Abrir la biblioteca de normas");
            // The screen name is captured by value, since `f` refers into FIGURAS and `pantalla`
            // is a loop-local copy.
            connect(b, &CardButton::clicked, this, [this, pantalla] { m_acciones.mostrarPantalla(pantalla); });
            tile = b;
        }
        tile->setProperty("figura", f.etiqueta);
        auto* tl = new QVBoxLayout(tile);
        tl->setContentsMargins(20, 14, 20, 14);
        tl->setSpacing(0);
        QLabel* value = ui::plainLabel(f.valor, "inFiguraValor", tile);
        // The pointer difference gives the figure's index in FIGURAS, the key the sheet's
        // per-figure colour rules select on.
        value->setProperty("figura", static_cast<int>(&f - FIGURAS.data()));
        tl->addWidget(value);
        QLabel* label = ui::plainLabel(f.etiqueta, "inFiguraEtiqueta", tile);
        // Clickable tiles get the link colour on their label through the sheet's [activa="true"]
        // rule.
        label->setProperty("activa", !pantalla.empty());
        tl->addWidget(label);
        figures->addWidget(tile, 1);
    }
    column->addLayout(figures);

    // 3. The recent projects, drawn again each time the screen shows.
    column->addSpacing(6);
    column->addWidget(ui::plainLabel("Proyectos recientes", "inSeccion", content));
    m_recientes = new QWidget(content);
    m_recientes->setObjectName("inRecientes");
    m_recientesLayout = new QVBoxLayout(m_recientes);
    m_recientesLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_recientes);

    // 4. The specialities, each opening its first module.
    column->addSpacing(6);
    column->addWidget(ui::plainLabel("Especialidades", "inSeccion", content));
    auto* grid = new QGridLayout();
    grid->setSpacing(14);
    // Three cards per row: index i goes to row i/3, column i%3, so the fifth speciality (i=4)
    // lands at row 1, column 1.
    for (std::size_t i = 0; i < ESPECIALIDADES.size(); ++i) {
        const Especialidad& e = ESPECIALIDADES[i];
        auto* card = new CardButton(content);
        card->setProperty("especialidad", e.tab);
        const std::string tab = e.tab, group = e.grupo;
        connect(card, &CardButton::clicked, this, [this, tab, group] { m_acciones.abrirModulo(tab, group); });
        auto* cl = new QHBoxLayout(card);
        cl->setContentsMargins(16, 14, 14, 14);
        cl->setSpacing(12);
        // A speciality whose group is not found still gets a tinted chip, just without a symbol.
        const ShellGroup* g = findGroup(e.grupo);
        cl->addWidget(chip(g ? g->icon : "", QColor(e.color), card), 0, Qt::AlignTop);
        auto* text = new QVBoxLayout();
        text->setSpacing(2);
        QLabel* name = ui::plainLabel(e.etiqueta, "inNombre", card);
        text->addWidget(name);
        text->addWidget(wrapped(e.descripcion, "inDescripcion", card));
        text->addStretch(1);
        cl->addLayout(text, 1);
        cl->addWidget(ui::plainLabel("→", "inFlecha", card), 0, Qt::AlignVCenter);
        card->setToolTip(QString("Abrir %1").arg(qs(e.etiqueta)));
        // The speciality's colour as a stripe on the card's left edge.
        auto* stripe = new QFrame(card);
        // The stripe is a child of the card but not in its layout, so it sits at fixed
        // coordinates: x 0, y 14, 4 px wide and 40 px high, whatever the card's size.
        stripe->setGeometry(0, 14, 4, 40);
        stripe->setStyleSheet(QString("background: %1; border-radius: 2px;").arg(e.color));
        grid->addWidget(card, static_cast<int>(i / 3), static_cast<int>(i % 3));
    }
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    column->addLayout(grid);
    column->addStretch(1);

    // A profile change refreshes only the greeting; the recent list waits for the next show or
    // redraw.
    connect(
        &m_profile, &ProfileModel::changed, this, [this] { m_saludo->setText(qs(saludo(m_profile.perfil().nombre))); });
    recargar();
}

void HomeScreen::showEvent(QShowEvent* event)
{
    // Each time the screen comes back (not when the window is restored), the list is read again.
    if (!event->spontaneous())
        recargar();
    QScrollArea::showEvent(event);
}

void HomeScreen::recargar()
{
    m_saludo->setText(qs(saludo(m_profile.perfil().nombre)));
    dibujarRecientes();
}

void HomeScreen::dibujarRecientes()
{
    // Deleting each taken widget also deletes its children, so the old cards and their labels are
    // freed before new ones are made.
    while (QLayoutItem* item = m_recientesLayout->takeAt(0)) {
        if (QWidget* w = item->widget())
            delete w;
        else if (QLayout* l = item->layout())
            delete l;
        delete item;
    }
    // With no clock, the system time is used with a zero UTC offset, so relative dates are then
    // reckoned in UTC.
    const std::int64_t now = m_clock ? m_clock->nowMs() : QDateTime::currentMSecsSinceEpoch();
    const int offset = m_clock ? m_clock->utcOffsetMinutes(now) : 0;
    // The existence check is passed in, so entries whose file is gone can come back flagged as
    // lost and be drawn with the dashed border.
    const std::vector<Reciente> lista = leerRecientes(m_settings, now, offset, m_existe);
    if (lista.empty()) {
        auto* empty = new QFrame(m_recientes);
        empty->setObjectName("inVacio");
        auto* el = new QVBoxLayout(empty);
        el->setContentsMargins(20, 16, 20, 16);
        el->setSpacing(4);
        el->addWidget(ui::plainLabel("Aún no hay proyectos guardados", "inNombre", empty));
        el->addWidget(wrapped("Cuando guarde un proyecto en la calculadora, aparecerá aquí con su nombre y fecha.",
            "inDescripcion", empty));
        m_recientesLayout->addWidget(empty);
        empty->show();  // at once: a layout shows a new child only on the next turn of the loop
    } else {
        auto* holder = new QWidget(m_recientes);
        auto* grid = new QGridLayout(holder);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(12);
        for (std::size_t i = 0; i < lista.size(); ++i)
            grid->addWidget(tarjetaReciente(lista[i], holder), static_cast<int>(i / 2), static_cast<int>(i % 2));
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        m_recientesLayout->addWidget(holder);
        holder->show();
    }
    // Laid out now, so the screen's first frame is its final one.
    m_recientesLayout->activate();
}

QWidget* HomeScreen::tarjetaReciente(const Reciente& r, QWidget* parent)
{
    auto* card = new CardButton(parent);
    // "perdido" drives the sheet's dashed danger border for entries whose file is missing.
    card->setProperty("reciente", qs(r.nombre));
    card->setProperty("perdido", r.perdido);
    card->setToolTip(r.path.empty() ? QString("Abrir la calculadora") : qs(r.path));
    auto* l = new QVBoxLayout(card);
    l->setContentsMargins(16, 12, 14, 12);
    l->setSpacing(3);
    auto* top = new QHBoxLayout();
    top->setSpacing(10);
    auto* name = new LineaRecortada(qs("📄 " + r.nombre), "inNombre", card);
    top->addWidget(name, 1);
    top->addWidget(ui::plainLabel(r.relativa, "inFecha", card), 0, Qt::AlignVCenter);
    l->addLayout(top);
    // An entry with no path still gets a card, which only opens the calculator.
    if (!r.path.empty())
        l->addWidget(new LineaRecortada(qs("📍 " + r.path), "inRuta", card));
    else
        l->addWidget(ui::plainLabel("Sin archivo asociado: abre la calculadora", "inRuta", card));
    if (r.perdido) {
        auto* row = new QHBoxLayout();
        row->addWidget(ui::plainLabel("⚠ No se encontró el archivo", "inPerdido", card), 1);
        auto* remove = ui::button("Quitar de la lista", card);
        remove->setObjectName("inQuitar");
        // The entry is captured by value because the list it came from is a local of
        // dibujarRecientes and is gone once drawing ends.
        connect(remove, &QPushButton::clicked, this, [this, r] { quitar(r); });
        row->addWidget(remove);
        l->addLayout(row);
    }
    l->addStretch(1);  // beside a taller card of its row, the texts stay at the top
    connect(card, &CardButton::clicked, this, [this, r] { abrirReciente(r); });
    return card;
}

void HomeScreen::abrirReciente(const Reciente& r)
{
    // With no path, nothing is loaded and the click just opens the calculator.
    if (!r.path.empty()) {
        // A file that is gone or does not open leaves the calculator as it was, and says so.
        if (!m_existe(r.path)) {
            m_acciones.aviso(false, qs(mensajeArchivoPerdido(r.path)));
            redibujarLuego();
            return;
        }
        const BridgeOutcome opened = m_acciones.abrirProyecto(qs(r.path));
        // Any outcome other than Done is reported with the bridge's error text and the file's
        // name, and the list is redrawn.
        if (opened.kind != BridgeOutcome::Done) {
            m_acciones.aviso(false, QString("No se pudo abrir %1: %2").arg(qs(nombreArchivo(r.path)), opened.error));
            redibujarLuego();
            return;
        }
        m_acciones.aviso(true, "Proyecto abierto desde: " + opened.path);
    }
    // Reached after a successful load, or when the entry has no file.
    m_acciones.abrirModulo("gastos", "ap");
}

void HomeScreen::quitar(const Reciente& r)
{
    // The list is redrawn even when removal fails, so the screen shows what the settings actually
    // hold.
    if (!quitarReciente(m_settings, r.path))
        m_acciones.aviso(false, "No se pudo actualizar la lista de proyectos recientes.");
    redibujarLuego();
}

void HomeScreen::redibujarLuego()
{
    // The card that asked is still handling its click: it goes on the next turn of the loop.
    QMetaObject::invokeMethod(
        this, [this] { dibujarRecientes(); }, Qt::QueuedConnection);
}

}  // namespace cx::shell
