/*
 * Builds the Calendario tab from a month grid of CeldaDia cells and a side panel of FilaProxima
 * rows. Each cell holds up to EVENTOS_POR_DIA EventoDia pills. `mostrar` keeps a copy of the list
 * and a pointer to the clock, then rebuilds the grid and the panel from scratch, while `irA`
 * rebuilds only the grid. Clicks leave as signals: a pill or a row emits `abrir` with the project
 * id, and a cell emits `nuevo` with its date. The tab re-emits both. The clock is kept as a
 * pointer and read later by the Hoy button, so it must outlive the tab.
 */
#include "calendario_pestana.h"

#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "common/ui/theme.h"
#include "common/ui/widgets.h"
#include "tema_pintado.h"

namespace cx::organizer {

using ui::qs;

namespace {

// Fixed height of a pill, also returned by both of EventoDia's size hints.
constexpr int ALTO_EVENTO = 20;
// Minimum height of both day cells and empty cells, so the rows of the grid line up.
constexpr int ALTO_CELDA = 96;
constexpr int ALTO_FILA_PROXIMA = 50;
// Rows with 2 days or fewer, including 0 and negative counts, draw their days in `dangerText`.
constexpr int DIAS_URGENTES = 2;  // the days of a listed delivery turn red at 2 or fewer

// Delivery blue #0066c0 on #0080e0, review purple #7c3aed on #8b5cf6; lighter text on the dark
// theme's surface.
QColor tintaEvento(TipoEvento t, const ui::Theme& tema)
{
    // Any type other than Entrega gets the review tint. The dark theme uses lighter shades, so the
    // text stays readable on its surface.
    if (t == TipoEvento::Entrega)
        return tema.dark ? QColor("#5cb3ff") : QColor("#0066c0");
    return tema.dark ? QColor("#b49cfb") : QColor("#7c3aed");
}

QColor fondoEvento(TipoEvento t, const ui::Theme& tema)
{
    QColor c(t == TipoEvento::Entrega ? "#0080e0" : "#8b5cf6");
    // The fill is the base colour made translucent, stronger on the dark theme (0.22 against
    // 0.13), so the pill stays faint behind the tinted text.
    c.setAlphaF(tema.dark ? 0.22 : 0.13);
    return c;
}

// A flag for a delivery, a magnifying glass for a review.
void pintarIcono(QPainter& p, TipoEvento t, const QRectF& r, const QColor& c)
{
    // `save` and `restore` keep the pen and brush set here from leaking into the caller's painter,
    // which draws text right after.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (t == TipoEvento::Entrega) {
        p.setPen(QPen(c, 1.4, Qt::SolidLine, Qt::RoundCap));
        // The pole runs at left+1.5 from top+1 to the bottom, and the triangle reaches the right
        // edge at top+3.5. In the legend's 8x8 rect at (7,3), the pole is at x=8.5 and the tip is
        // at (15, 6.5).
        p.drawLine(QPointF(r.left() + 1.5, r.top() + 1), QPointF(r.left() + 1.5, r.bottom()));
        QPainterPath bandera;
        bandera.moveTo(r.left() + 1.5, r.top() + 1);
        bandera.lineTo(r.right(), r.top() + 3.5);
        bandera.lineTo(r.left() + 1.5, r.top() + 6.5);
        bandera.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPath(bandera);
    } else {
        // The lens is 62% of the width and the handle runs from 90% of its box to the bottom-right
        // corner. For an 8 px icon, d is 4.96.
        const double d = r.width() * 0.62;
        p.setPen(QPen(c, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(r.left(), r.top(), d, d));
        p.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(r.left() + d * 0.9, r.top() + d * 0.9), QPointF(r.right(), r.bottom()));
    }
    p.restore();
}

// A pill of the legend: the event's tint and icon, and its word.
class MuestraEvento : public QWidget {
public:
    MuestraEvento(TipoEvento t, QWidget* parent) : QWidget(parent), m_tipo(t) { setFixedSize(22, 14); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ui::Theme& tema = temaDe(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(fondoEvento(m_tipo, tema));
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        // The 8x8 icon at (7,3) is centred in the 22x14 pill: (22-8)/2=7 and (14-8)/2=3.
        pintarIcono(p, m_tipo, QRectF(7, 3, 8, 8), tintaEvento(m_tipo, tema));
    }

private:
    TipoEvento m_tipo;
};

// A delivery of the side panel: the state's dot, the name over the client, the days at the right.
class FilaProxima : public QWidget {
public:
    // Every value is fixed at construction; rows are never updated, and the panel builds new ones
    // instead.
    FilaProxima(const Proyecto& p, int dias, QWidget* parent)
        : QWidget(parent), m_color(colorEstado(texto(p, "estado"))), m_nombre(qs(texto(p, "nombre"))),
          m_cliente(qs(texto(p, "cliente"))), m_dias(qs(textoDias(dias))), m_urgente(dias <= DIAS_URGENTES)
    {
        if (m_nombre.isEmpty())
            m_nombre = "Sin nombre";
        if (m_cliente.isEmpty())
            m_cliente = "—";
        setObjectName("orgProxima");
        // `proximas` reads this property back, finding rows by the object name set just above.
        setProperty("proyectoId", qs(idDe(p)));
        // With WA_Hover, entering and leaving the row repaint it, and `underMouse` picks the
        // border and fill.
        setAttribute(Qt::WA_Hover, true);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(ALTO_FILA_PROXIMA);
        setToolTip(m_nombre);
    }
    std::function<void()> alClic;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ui::Theme& tema = temaDe(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the 1 px stroke inside the widget's bounds.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(QPen(underMouse() ? tema.accent : tema.border, 1));
        p.setBrush(underMouse() ? tema.muted : tema.surface);
        p.drawRoundedRect(r, 8, 8);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(QRectF(12, height() / 2.0 - 4, 8, 8));

        QFont f = font();
        f.setBold(true);
        f.setPixelSize(13);
        p.setFont(f);
        const QFontMetrics fmDias(f);
        // The days' width is measured with the bold 13 px font, and the name and client get what
        // is left. Example: a 252 px row with days 40 px wide leaves 252-28-40-22 = 162 px.
        const int anchoDias = fmDias.horizontalAdvance(m_dias);
        p.setPen(m_urgente ? tema.dangerText : tema.text2);
        p.drawText(QRect(width() - 12 - anchoDias, 0, anchoDias, height()), Qt::AlignVCenter, m_dias);

        // x=28 clears the state dot, which is drawn from x=12 to x=20.
        const int x = 28, ancho = width() - x - anchoDias - 22;
        p.setPen(tema.text);
        p.drawText(QRect(x, 7, ancho, 18), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(f).elidedText(m_nombre, Qt::ElideRight, ancho));
        f.setBold(false);
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(tema.text2);
        p.drawText(QRect(x, 25, ancho, 18), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(f).elidedText(m_cliente, Qt::ElideRight, ancho));
    }
    // Accepting the press makes the release come back to this row.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // A click counts only when released inside the row, so dragging out cancels it.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && alClic)
            alClic();
    }

private:
    QColor m_color;
    QString m_nombre, m_cliente, m_dias;
    bool m_urgente;
};

QLabel* etiqueta(const QString& t, const char* nombre, QWidget* padre)
{
    // Plain text keeps project names from being read as rich text.
    auto* l = new QLabel(t, padre);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(nombre);
    return l;
}

}  // namespace

EventoDia::EventoDia(TipoEvento tipo, const QString& id, const QString& nombre, QWidget* parent)
    : QWidget(parent), m_tipo(tipo), m_id(id), m_nombre(nombre.isEmpty() ? "Sin nombre" : nombre)
{
    // The object name differs by type so style sheets can tell the two pills apart.
    setObjectName(tipo == TipoEvento::Entrega ? "orgEventoEntrega" : "orgEventoRevision");
    setCursor(Qt::PointingHandCursor);
    setToolTip((tipo == TipoEvento::Entrega ? "Entrega: " : "Revisión: ") + m_nombre);
    setFixedHeight(ALTO_EVENTO);
    // The Ignored horizontal policy lets pills shrink to the cell's width instead of widening the
    // column; the name is elided instead.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize EventoDia::sizeHint() const
{
    return {60, ALTO_EVENTO};
}

QSize EventoDia::minimumSizeHint() const
{
    return {20, ALTO_EVENTO};
}

void EventoDia::paintEvent(QPaintEvent*)
{
    const ui::Theme& tema = temaDe(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fondoEvento(m_tipo, tema));
    p.drawRoundedRect(QRectF(rect()), 5, 5);
    const QColor tinta = tintaEvento(m_tipo, tema);
    pintarIcono(p, m_tipo, QRectF(5, height() / 2.0 - 4, 8, 8), tinta);
    QFont f = font();
    f.setPixelSize(11);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(tinta);
    // The text starts at x=17, after the icon at 5 to 13, and stops 3 px before the right edge.
    const QRect texto(17, 0, width() - 20, height());
    p.drawText(
        texto, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(f).elidedText(m_nombre, Qt::ElideRight, texto.width()));
}

void EventoDia::mousePressEvent(QMouseEvent* e)
{
    e->accept();  // an event is not the day: no new project
}

void EventoDia::mouseReleaseEvent(QMouseEvent* e)
{
    // Emits only for a left button released inside the pill.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit abrir(m_id);
}

CeldaDia::CeldaDia(const Celda& c, bool hoy, QWidget* parent)
    : QWidget(parent), m_fecha(qs(c.fecha)), m_dia(c.dia), m_hoy(hoy)
{
    setObjectName("orgDia");
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
    setToolTip("Clic para nuevo proyecto con entrega este día");
    setMinimumHeight(ALTO_CELDA);
    auto* col = new QVBoxLayout(this);
    // The 22 px top margin leaves room for the day number, which is painted at y=3 to 21 above the
    // pills.
    col->setContentsMargins(4, 22, 4, 4);
    col->setSpacing(2);
}

void CeldaDia::paintEvent(QPaintEvent*)
{
    // Today: a cyan border on a faint cyan ground; hovering: the border and the add mark.
    const ui::Theme& t = temaDe(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fondo = t.accent;
    fondo.setAlphaF(t.dark ? 0.16 : 0.09);
    // Today's border is 2 px, and the rect is inset by half the pen width so the whole stroke
    // stays inside.
    const double grueso = m_hoy ? 2 : 1;
    p.setPen(QPen(m_hoy || underMouse() ? t.accent : t.border, grueso));
    p.setBrush(m_hoy ? fondo : t.surface);
    p.drawRoundedRect(QRectF(rect()).adjusted(grueso / 2, grueso / 2, -grueso / 2, -grueso / 2), 8, 8);
    QFont f = font();
    f.setPixelSize(12);
    f.setBold(m_hoy);
    p.setFont(f);
    p.setPen(m_hoy ? t.text : t.text2);
    p.drawText(QRect(8, 3, 30, 18), Qt::AlignLeft | Qt::AlignVCenter, QString::number(m_dia));
    if (underMouse()) {
        f.setBold(true);
        f.setPixelSize(15);
        p.setFont(f);
        p.setPen(t.accent);
        p.drawText(QRect(width() - 22, 2, 16, 18), Qt::AlignCenter, "+");
    }
}

std::vector<EventoDia*> CeldaDia::eventos() const
{
    // Only direct children are searched; the pills are created with the cell as parent.
    const QList<EventoDia*> l = findChildren<EventoDia*>(Qt::FindDirectChildrenOnly);
    return {l.begin(), l.end()};
}

void CeldaDia::enterEvent(QEnterEvent* e)
{
    // The border and the "+" depend on `underMouse`, so entering and leaving repaint the cell.
    update();
    QWidget::enterEvent(e);
}

void CeldaDia::leaveEvent(QEvent* e)
{
    update();
    QWidget::leaveEvent(e);
}

void CeldaDia::mousePressEvent(QMouseEvent* e)
{
    // Accepting the press makes the release come back here; pills accept their own press, so a
    // click on a pill emits no `nuevo`.
    e->accept();
}

void CeldaDia::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit nuevo(m_fecha);
}

CalendarioPestana::CalendarioPestana(QWidget* parent) : QWidget(parent)
{
    setObjectName("orgCalendario");
    // Kept as `m_fila` so `resizeEvent` can switch between side by side and stacked.
    auto* fila = new QBoxLayout(QBoxLayout::LeftToRight, this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(16);
    m_fila = fila;

    // The month: its title and the steps, the grid, the legend.
    auto* izquierda = new QVBoxLayout();
    izquierda->setSpacing(10);
    auto* cabeza = new QHBoxLayout();
    cabeza->setSpacing(6);
    m_titulo = etiqueta({}, "orgMes", this);
    QFont f = m_titulo->font();
    f.setPixelSize(18);
    f.setBold(true);
    m_titulo->setFont(f);
    cabeza->addWidget(m_titulo);
    cabeza->addStretch(1);
    auto* hoy = ui::button("Hoy", this);
    hoy->setObjectName("orgMesHoy");
    auto* antes = ui::button("‹", this);
    antes->setObjectName("orgMesAnterior");
    antes->setToolTip("Mes anterior");
    auto* despues = ui::button("›", this);
    despues->setObjectName("orgMesSiguiente");
    despues->setToolTip("Mes siguiente");
    for (QPushButton* b : {antes, despues})
        b->setFixedWidth(36);
    connect(hoy, &QPushButton::clicked, this, [this] {
        // The button does nothing until `mostrar` has given a clock.
        if (m_clock)
            irA(mesDeHoy(*m_clock));
    });
    connect(antes, &QPushButton::clicked, this, [this] { irA(mesAnterior(m_mes)); });
    connect(despues, &QPushButton::clicked, this, [this] { irA(mesSiguiente(m_mes)); });
    cabeza->addWidget(hoy);
    cabeza->addWidget(antes);
    cabeza->addWidget(despues);
    izquierda->addLayout(cabeza);
    // Holds only the current grid widget, which `rehacerMes` replaces.
    m_cajaRejilla = new QVBoxLayout();
    m_cajaRejilla->setContentsMargins(0, 0, 0, 0);
    izquierda->addLayout(m_cajaRejilla);
    auto* leyenda = new QHBoxLayout();
    leyenda->setSpacing(6);
    for (TipoEvento t : {TipoEvento::Entrega, TipoEvento::Revision}) {
        leyenda->addWidget(new MuestraEvento(t, this));
        leyenda->addWidget(etiqueta(t == TipoEvento::Entrega ? "Entrega" : "Revisión", "cxHint", this));
        leyenda->addSpacing(10);
    }
    leyenda->addStretch(1);
    izquierda->addLayout(leyenda);
    izquierda->addStretch(1);
    fila->addLayout(izquierda, 1);

    // The next 14 days' deliveries.
    auto* panel = new QFrame(this);
    panel->setObjectName("cxCard");
    panel->setFixedWidth(ANCHO_PANEL_PROXIMAS);
    m_panel = panel;
    auto* colPanel = new QVBoxLayout(panel);
    colPanel->setContentsMargins(14, 14, 14, 14);
    colPanel->setSpacing(8);
    auto* tituloPanel = etiqueta("Próximas entregas (14 días)", "orgSection", panel);
    colPanel->addWidget(tituloPanel);
    m_cajaFilas = new QVBoxLayout();
    m_cajaFilas->setContentsMargins(0, 0, 0, 0);
    colPanel->addLayout(m_cajaFilas);
    colPanel->addStretch(1);
    fila->addWidget(panel, 0, Qt::AlignTop);
}

void CalendarioPestana::resizeEvent(QResizeEvent* e)
{
    // Too narrow for seven readable days and the panel beside them: the panel goes under the month.
    const bool angosto = e->size().width() < ANCHO_MIN_LADO_A_LADO;
    // The direction changes only when the width crosses the threshold. Example: the threshold is
    // 7*80+16+280 = 856, so a width of 855 stacks the panel and 856 puts it back beside the month.
    if (angosto != (m_fila->direction() == QBoxLayout::TopToBottom)) {
        m_fila->setDirection(angosto ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        if (angosto) {
            // When stacked, the panel may span the full width; side by side it is fixed at 280
            // again.
            m_panel->setMinimumWidth(0);
            m_panel->setMaximumWidth(QWIDGETSIZE_MAX);
        } else {
            m_panel->setFixedWidth(ANCHO_PANEL_PROXIMAS);
        }
    }
    QWidget::resizeEvent(e);
}

void CalendarioPestana::mostrar(const Lista& lista, const Clock& clock)
{
    m_lista = lista;
    m_clock = &clock;
    // Only the first call sets the month to today; after that, the month the user moved to
    // survives new lists.
    if (!m_mesPuesto) {
        m_mes = mesDeHoy(clock);
        m_mesPuesto = true;
    }
    rehacerMes();
    rehacerProximas();
}

void CalendarioPestana::irA(Mes m)
{
    m_mes = m;
    m_mesPuesto = true;
    rehacerMes();
}

void CalendarioPestana::rehacerMes()
{
    m_titulo->setText(qs(tituloMes(m_mes)));
    if (m_rejilla) {
        // The old grid is hidden at once so it leaves the view, and `deleteLater` leaves its
        // deletion to the event loop.
        m_rejilla->hide();
        m_rejilla->deleteLater();
    }
    m_rejilla = new QWidget(this);
    m_rejilla->setObjectName("orgMesRejilla");
    m_cajaRejilla->addWidget(m_rejilla);
    auto* grid = new QGridLayout(m_rejilla);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    for (int i = 0; i < 7; ++i) {
        // Row 0 holds the seven weekday names, and each column gets the same stretch.
        auto* d = etiqueta(QString::fromUtf8(DIAS_SEMANA[std::size_t(i)]), "cxHint", m_rejilla);
        d->setAlignment(Qt::AlignCenter);
        grid->addWidget(d, 0, i);
        grid->setColumnStretch(i, 1);
    }
    const std::string hoy = m_clock ? fechaDeDia(diaDeHoy(*m_clock)) : std::string();
    const auto eventos = eventosPorFecha(m_lista);
    const std::vector<Celda> celdas = celdasMes(m_mes);
    for (std::size_t i = 0; i < celdas.size(); ++i) {
        const Celda& c = celdas[i];
        // Cell i goes to row i/7+1 because of the header row, and to column i%7. Example: i=9
        // lands in row 2, column 2.
        const int r = int(i / 7) + 1, k = int(i % 7);
        // A day of 0 is padding before the first or after the last day; an empty widget of the
        // same height keeps the grid even.
        if (c.dia == 0) {
            auto* vacia = new QWidget(m_rejilla);
            vacia->setObjectName("orgDiaVacio");
            vacia->setMinimumHeight(ALTO_CELDA);
            grid->addWidget(vacia, r, k);
            continue;
        }
        auto* celda = new CeldaDia(c, c.fecha == hoy, m_rejilla);
        connect(celda, &CeldaDia::nuevo, this, &CalendarioPestana::nuevo);
        if (auto it = eventos.find(c.fecha); it != eventos.end()) {
            auto* col = static_cast<QVBoxLayout*>(celda->layout());
            // At most EVENTOS_POR_DIA pills are added per day; further events of that date get no
            // pill in the cell.
            for (std::size_t j = 0; j < it->second.size() && j < EVENTOS_POR_DIA; ++j) {
                const Evento& e = it->second[j];
                // `e.indice` indexes the copy in `m_lista` that `eventosPorFecha` was built from.
                const Proyecto& p = m_lista[e.indice];
                auto* ev = new EventoDia(e.tipo, qs(idDe(p)), qs(texto(p, "nombre")), celda);
                connect(ev, &EventoDia::abrir, this, &CalendarioPestana::abrir);
                col->addWidget(ev);
            }
        }
        // The stretch after the pills keeps them at the top of the cell.
        static_cast<QVBoxLayout*>(celda->layout())->addStretch(1);
        grid->addWidget(celda, r, k);
    }
}

void CalendarioPestana::rehacerProximas()
{
    if (m_filas) {
        m_filas->hide();
        m_filas->deleteLater();
    }
    m_filas = new QWidget(this);
    m_cajaFilas->addWidget(m_filas);
    auto* col = new QVBoxLayout(m_filas);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    // Without a clock there are no rows, and the empty message is shown.
    const std::vector<Proxima> proximas = m_clock ? proximasEntregas(m_lista, *m_clock) : std::vector<Proxima>{};
    if (proximas.empty())
        col->addWidget(etiqueta("Nada próximo. 🎉", "cxHint", m_filas));
    for (const Proxima& px : proximas) {
        auto* f = new FilaProxima(m_lista[px.indice], px.dias, m_filas);
        // The lambda keeps its own copy of the id, so the click does not look the project up
        // again.
        f->alClic = [this, id = qs(idDe(m_lista[px.indice]))] { emit abrir(id); };
        col->addWidget(f);
    }
}

// A linear search over the current grid's cells by date string; returns null before the first grid
// is built or when no cell has that date.
CeldaDia* CalendarioPestana::celda(const std::string& fecha) const
{
    if (!m_rejilla)
        return nullptr;
    for (CeldaDia* c : m_rejilla->findChildren<CeldaDia*>())
        if (c->fecha().toStdString() == fecha)
            return c;
    return nullptr;
}

std::vector<QString> CalendarioPestana::proximas() const
{
    std::vector<QString> ids;
    // Rows are found by their object name and reported through the id property set in
    // FilaProxima's constructor.
    if (m_filas)
        for (QWidget* w : m_filas->findChildren<QWidget*>("orgProxima"))
            ids.push_back(w->property("proyectoId").toString());
    return ids;
}

}  // namespace cx::organizer
