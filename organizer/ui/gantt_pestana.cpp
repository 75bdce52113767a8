/*
 * Draws the projects' Gantt chart. `GanttPestana` keeps the list and clock, builds a `Gantt` with
 * `armarGantt` whenever the list or cut interval changes, and hands it to `GanttLienzo` to paint
 * and to `LeyendaGantt` to explain the marks. Positions in the `Gantt` are percentages of the time
 * axis, and `GanttLienzo::x` maps them onto the track right of the label column. That same
 * geometry serves painting, tooltips and hit tests. Rows are fixed-height bands under a header:
 * hovering tints a row, and a left-button release emits `abrir` with the row's project id, which
 * the tab forwards. Nothing is built until `mostrar` has supplied a clock.
 */
#include "gantt_pestana.h"

#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "common/ui/theme.h"
#include "common/ui/widgets.h"
#include "tema_pintado.h"

namespace cx::organizer {

using ui::qs;

namespace {

// The header band above the rows; row 0 starts at this y.
constexpr int ALTO_CABECERA = 40;
constexpr int MARGEN_PISTA = 14;
// Offsets and heights inside a row, measured from the row's top: the outlined programmed bar sits
// above and the thinner filled real bar below.
constexpr double Y_PROGRAMADO = 11, ALTO_PROGRAMADO = 18;
constexpr double Y_REAL = 34, ALTO_REAL = 9;
// The diamond's side. Its tooltip hit area reaches 0.75 of this side in each direction from the
// centre.
constexpr double LADO_ROMBO = 11;
const QColor MORADO_REVISION("#8b5cf6");
const QColor COLOR_CORTE("#2e6b8a");
constexpr double OPACIDAD_CORTE = 0.55;
const QColor COLOR_AVATAR("#51637a");

QColor corteVisible(const ui::Theme& t)
{
    // #2e6b8a at 55 %; on the dark theme's ground the same blue lightened to stay visible.
    QColor c = t.dark ? COLOR_CORTE.lighter(190) : COLOR_CORTE;
    c.setAlphaF(OPACIDAD_CORTE);
    return c;
}

void pintarRombo(QPainter& p, QPointF centro, double lado, const QColor& relleno, const QColor& borde)
{
    // The diamond is a square turned 45°, so each point lies lado/√2 from the centre. For side 11
    // that is about 7.78.
    const double r = lado / std::sqrt(2.0);
    QPolygonF rombo{{centro.x(), centro.y() - r}, {centro.x() + r, centro.y()}, {centro.x(), centro.y() + r},
        {centro.x() - r, centro.y()}};
    p.setPen(QPen(borde, 1.2));
    p.setBrush(relleno);
    p.drawPolygon(rombo);
}

}  // namespace

// The legend under the chart: what each mark means, and the records left out.
class LeyendaGantt : public QWidget {
public:
    explicit LeyendaGantt(QWidget* parent) : QWidget(parent) { setMinimumHeight(24); }
    // "Hoy" is shown only when the chart has a today mark, and the cut entry only when an interval
    // is chosen. A bold warning is added when projects were left out for lack of dates.
    void poner(bool hoy, bool cortes, int sinFechas)
    {
        m_hoy = hoy;
        m_cortes = cortes;
        m_sinFechas = sinFechas;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ui::Theme& t = temaDe(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QFont f = font();
        f.setPixelSize(12);
        p.setFont(f);
        const QFontMetrics fm(f);
        const double cy = height() / 2.0;
        double x = 0;
        auto texto = [&](const QString& s, const QColor& c) {
            p.setPen(c);
            p.drawText(QRectF(x, 0, fm.horizontalAdvance(s) + 2, height()), Qt::AlignVCenter, s);
            // Each entry advances `x` by its text width plus an 18 px gap. Each sample before a
            // text takes 20 px plus 6.
            x += fm.horizontalAdvance(s) + 18;
        };
        p.setPen(QPen(t.text2, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(x + 0.75, cy - 6, 20, 12), 3, 3);
        x += 26;
        texto("Programado", t.text2);
        p.setPen(Qt::NoPen);
        p.setBrush(t.text2);
        p.drawRoundedRect(QRectF(x, cy - 4, 20, 8), 3, 3);
        x += 26;
        texto("Real", t.text2);
        if (m_hoy) {
            p.setPen(QPen(t.accent, 2));
            p.drawLine(QPointF(x + 4, cy - 7), QPointF(x + 4, cy + 7));
            x += 12;
            texto("Hoy", t.text2);
        }
        pintarRombo(p, {x + 6, cy}, LADO_ROMBO, MORADO_REVISION, t.surface);
        x += 16;
        texto("Revisión", t.text2);
        if (m_cortes) {
            p.setPen(QPen(corteVisible(t), 1.5, Qt::DashLine));
            p.drawLine(QPointF(x + 4, cy - 7), QPointF(x + 4, cy + 7));
            x += 12;
            texto("Corte propuesto", t.text2);
        }
        if (m_sinFechas > 0) {
            f.setBold(true);
            p.setFont(f);
            texto(qs(textoSinFechas(m_sinFechas)), t.dark ? QColor("#fbbf24") : QColor("#b45309"));
        }
        // The running `x` becomes the legend's minimum width, so it asks for as much room as it
        // drew. The new minimum applies at the next layout pass.
        setMinimumWidth(int(x));
    }

private:
    bool m_hoy = false, m_cortes = false;
    int m_sinFechas = 0;
};

GanttLienzo::GanttLienzo(QWidget* parent) : QWidget(parent)
{
    setObjectName("orgGanttLienzo");
    // Mouse tracking delivers moves without a pressed button, which the row hover needs.
    setMouseTracking(true);
    setMinimumWidth(ANCHO_MIN_GANTT);
}

void GanttLienzo::mostrar(const Lista& lista, Gantt gantt, int intervaloCortes)
{
    m_lista = lista;
    m_gantt = std::move(gantt);
    m_meses = marcasMes(m_gantt.eje);
    m_cortes = cortesRevision(m_gantt.eje, intervaloCortes);
    // Row indices may now refer to other projects, so the hover is reset. The fixed height follows
    // the row count, leaving the outer area to scroll only sideways.
    m_hover = -1;
    setFixedHeight(sizeHint().height());
    update();
}

QSize GanttLienzo::sizeHint() const
{
    // The height is header, plus rows, plus 4. With row height h and 5 rows: 40 + 5h + 4.
    return {ANCHO_MIN_GANTT, ALTO_CABECERA + int(m_gantt.filas.size()) * ALTO_FILA_GANTT + 4};
}

GanttLienzo::Pista GanttLienzo::pista() const
{
    const double x0 = ANCHO_ETIQUETAS_GANTT + MARGEN_PISTA;
    // The track starts after the label column and a 14 px margin, and also ends 14 px short of the
    // right edge. Its width is kept at 1 or more even on a narrow widget.
    return {x0, std::max(1.0, width() - x0 - MARGEN_PISTA)};
}

double GanttLienzo::x(double posicion) const
{
    const Pista p = pista();
    // Positions run 0 to 100 across the track. Position 50 lands at the track's start plus half
    // its width.
    return p.x + posicion / 100.0 * p.ancho;
}

QRect GanttLienzo::rectFila(std::size_t i) const
{
    return {0, ALTO_CABECERA + int(i) * ALTO_FILA_GANTT, width(), ALTO_FILA_GANTT};
}

QRectF GanttLienzo::rectProgramado(std::size_t i) const
{
    const FilaGantt& f = m_gantt.filas[i];
    const double x0 = x(f.programado.izquierda);
    return {x0, rectFila(i).top() + Y_PROGRAMADO, x(f.programado.izquierda + f.programado.ancho) - x0, ALTO_PROGRAMADO};
}

QRectF GanttLienzo::rectReal(std::size_t i) const
{
    const FilaGantt& f = m_gantt.filas[i];
    if (!f.realInicio)
        return {};
    const double x0 = x(f.real.izquierda);
    return {x0, rectFila(i).top() + Y_REAL, x(f.real.izquierda + f.real.ancho) - x0, ALTO_REAL};
}

int GanttLienzo::filaIndice(QPoint p) const
{
    // The header, anything outside the widget's width, and the space below the last row all give
    // -1.
    if (p.y() < ALTO_CABECERA || p.x() < 0 || p.x() >= width())
        return -1;
    const int i = (p.y() - ALTO_CABECERA) / ALTO_FILA_GANTT;
    return i < int(m_gantt.filas.size()) ? i : -1;
}

QString GanttLienzo::filaEn(QPoint p) const
{
    const int i = filaIndice(p);
    // The row's `indice` points into `m_lista`, because rows need not match list positions:
    // projects without dates are left out of the chart.
    return i < 0 ? QString() : qs(idDe(m_lista[m_gantt.filas[std::size_t(i)].indice]));
}

QString GanttLienzo::tooltipEn(QPoint p) const
{
    const int i = filaIndice(p);
    if (i < 0)
        return {};
    const std::size_t k = std::size_t(i);
    const FilaGantt& f = m_gantt.filas[k];
    const QRect fila = rectFila(k);
    const QPointF q(p);
    // Hits are tested from top mark down: diamond, then real bar, then programmed bar, then
    // avatar. The bars get 2 to 3 px of slack so thin marks are easy to point at.
    if (f.posRevision && std::abs(q.x() - x(*f.posRevision)) <= LADO_ROMBO * 0.75
        && std::abs(q.y() - (fila.top() + Y_PROGRAMADO + ALTO_PROGRAMADO / 2)) <= LADO_ROMBO * 0.75)
        return qs(f.tooltipRevision);
    if (f.realInicio && rectReal(k).adjusted(-2, -3, 2, 3).contains(q))
        return qs(f.tooltipReal);
    if (rectProgramado(k).adjusted(-2, -2, 2, 2).contains(q))
        return qs(f.tooltipProgramado);
    // The avatar is painted at 10, top+12 with size 30; this box covers it with a pixel to spare
    // on each side.
    if (QRectF(8, fila.top() + 11, 32, 32).contains(q)) {
        const std::string resp = texto(m_lista[f.indice], "responsable");
        return resp.empty() ? QString("Sin responsable") : qs(resp);
    }
    return {};
}

void GanttLienzo::paintEvent(QPaintEvent*)
{
    const ui::Theme& t = temaDe(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Pista pi = pista();
    const int abajo = ALTO_CABECERA + int(m_gantt.filas.size()) * ALTO_FILA_GANTT;
    p.fillRect(rect(), t.surface);
    QFont f = font();

    // Header: the label column's title, month marks with their grid lines, cut labels.
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(t.text2);
    p.drawText(QRect(10, 0, ANCHO_ETIQUETAS_GANTT - 10, ALTO_CABECERA), Qt::AlignVCenter, "Proyecto · Responsable");
    p.setPen(QPen(t.border, 1));
    p.drawLine(QPointF(0, ALTO_CABECERA - 0.5), QPointF(width(), ALTO_CABECERA - 0.5));
    // The vertical line that closes the label column runs down to the last row.
    p.drawLine(QPointF(ANCHO_ETIQUETAS_GANTT - 0.5, 0), QPointF(ANCHO_ETIQUETAS_GANTT - 0.5, abajo));

    // Rows: the hovered one tinted, thin separators.
    for (std::size_t i = 0; i < m_gantt.filas.size(); ++i) {
        const QRect r = rectFila(i);
        if (int(i) == m_hover)
            p.fillRect(r, t.muted);
        p.setPen(QPen(t.border, 1));
        p.drawLine(QPointF(0, r.bottom() + 0.5), QPointF(width(), r.bottom() + 0.5));
    }

    p.save();
    // The clip keeps bars and marks that fall outside the axis from painting into the label
    // column. It allows half the margin on each side for line caps and diamonds.
    p.setClipRect(QRectF(pi.x - MARGEN_PISTA / 2.0, 0, pi.ancho + MARGEN_PISTA, abajo));
    f.setBold(false);
    f.setPixelSize(11);
    p.setFont(f);
    for (const Marca& m : m_meses) {
        const double mx = x(m.posicion);
        p.setPen(QPen(t.border, 1));
        p.drawLine(QPointF(mx, 4), QPointF(mx, abajo));
        p.setPen(t.text2);
        p.drawText(QRectF(mx + 4, 2, 80, 18), Qt::AlignLeft | Qt::AlignVCenter, qs(m.etiqueta));
    }
    // Every cut gets its line; a label that would run into the previous one is left out.
    double finEtiqueta = -1e9;
    for (const Marca& c : m_cortes) {
        const double cx = x(c.posicion);
        p.setPen(QPen(corteVisible(t), 1.2, Qt::DashLine));
        p.drawLine(QPointF(cx, 20), QPointF(cx, abajo));
        const QString etiqueta = qs(c.etiqueta);
        if (cx + 3 < finEtiqueta)
            continue;
        p.setPen(t.dark ? COLOR_CORTE.lighter(200) : COLOR_CORTE);
        p.drawText(QRectF(cx + 3, 20, 60, 18), Qt::AlignLeft | Qt::AlignVCenter, etiqueta);
        finEtiqueta = cx + 3 + p.fontMetrics().horizontalAdvance(etiqueta) + 6;
    }

    // Bars and diamonds.
    for (std::size_t i = 0; i < m_gantt.filas.size(); ++i) {
        const FilaGantt& fg = m_gantt.filas[i];
        const Proyecto& pr = m_lista[fg.indice];
        const QColor color(colorEstado(texto(pr, "estado")));
        const QRectF prog = rectProgramado(i);
        p.setPen(QPen(color, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(prog.adjusted(0.8, 0.8, -0.8, -0.8), 4, 4);
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        const QString pct = QString("%1%").arg(fg.progreso);
        const int anchoPct = QFontMetrics(f).horizontalAdvance(pct);
        p.setPen(t.dark ? color.lighter(130) : color.darker(115));
        // The percentage is centred inside the bar when the bar is at least 10 px wider than the
        // text; otherwise it sits just right of the bar.
        if (prog.width() >= anchoPct + 10)
            p.drawText(prog, Qt::AlignCenter, pct);
        else
            p.drawText(QRectF(prog.right() + 4, prog.top(), anchoPct + 4, prog.height()), Qt::AlignVCenter, pct);
        if (fg.realInicio) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawRoundedRect(rectReal(i), 3, 3);
        }
        if (fg.posRevision)
            pintarRombo(p, {x(*fg.posRevision), prog.center().y()}, LADO_ROMBO, MORADO_REVISION, t.surface);
    }
    // The today line is drawn last inside the clip, so it lies over the bars.
    if (m_gantt.posHoy) {
        const double hx = x(*m_gantt.posHoy);
        p.setPen(QPen(t.accent, 2));
        p.drawLine(QPointF(hx, 4), QPointF(hx, abajo));
    }
    // The clip is lifted before the label column is painted.
    p.restore();

    // Label column: avatar, name, the responsible person (else the client).
    for (std::size_t i = 0; i < m_gantt.filas.size(); ++i) {
        const Proyecto& pr = m_lista[m_gantt.filas[i].indice];
        const QRect r = rectFila(i);
        const std::string resp = texto(pr, "responsable");
        const QRectF av(10, r.top() + 12, 30, 30);
        p.setPen(Qt::NoPen);
        p.setBrush(resp.empty() ? t.muted : COLOR_AVATAR);
        p.drawEllipse(av);
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.setPen(resp.empty() ? t.text2 : QColor(Qt::white));
        p.drawText(av, Qt::AlignCenter, resp.empty() ? QString("—") : qs(inicialesResponsable(resp)));

        const int tx = 50, ancho = ANCHO_ETIQUETAS_GANTT - tx - 10;
        const std::string nombre = texto(pr, "nombre");
        f.setPixelSize(13);
        p.setFont(f);
        p.setPen(t.text);
        p.drawText(QRect(tx, r.top() + 9, ancho, 18), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(f).elidedText(qs(nombre.empty() ? "Sin nombre" : nombre), Qt::ElideRight, ancho));
        const std::string cliente = texto(pr, "cliente");
        // The second line shows the responsible person, else the client, else a dash.
        const std::string debajo = !resp.empty() ? resp : !cliente.empty() ? cliente : "—";
        f.setBold(false);
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(t.text2);
        p.drawText(QRect(tx, r.top() + 27, ancho, 18), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(f).elidedText(qs(debajo), Qt::ElideRight, ancho));
    }
}

bool GanttLienzo::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(e);
        const QString t = tooltipEn(h->pos());
        // An empty tooltip hides any shown one, so moving from a bar to empty space in the same
        // widget clears it. The event is always taken as handled.
        if (t.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(h->globalPos(), t, this);
        return true;
    }
    return QWidget::event(e);
}

void GanttLienzo::mouseMoveEvent(QMouseEvent* e)
{
    const int i = filaIndice(e->position().toPoint());
    // The widget repaints and changes the cursor only when the hovered row changes, not on every
    // move.
    if (i != m_hover) {
        m_hover = i;
        setCursor(i < 0 ? Qt::ArrowCursor : Qt::PointingHandCursor);
        update();
    }
}

void GanttLienzo::mousePressEvent(QMouseEvent* e)
{
    // The press is accepted so it does not reach the parent; opening happens on release.
    e->accept();
}

void GanttLienzo::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // A release outside any row gives an empty id and opens nothing.
    if (const QString id = filaEn(e->position().toPoint()); !id.isEmpty())
        emit abrir(id);
}

void GanttLienzo::leaveEvent(QEvent* e)
{
    // The hover tint is cleared when the pointer leaves the chart.
    m_hover = -1;
    update();
    QWidget::leaveEvent(e);
}

GanttPestana::GanttPestana(QWidget* parent) : QWidget(parent)
{
    setObjectName("orgGantt");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    m_vacio = new QLabel("Agregue fechas (inicio/entrega) a sus proyectos para ver el Gantt.", this);
    m_vacio->setObjectName("cxHint");
    m_vacio->setWordWrap(true);
    col->addWidget(m_vacio);

    m_cuerpo = new QWidget(this);
    auto* cuerpo = new QVBoxLayout(m_cuerpo);
    cuerpo->setContentsMargins(0, 0, 0, 0);
    cuerpo->setSpacing(10);
    auto* barra = new QHBoxLayout();
    barra->setSpacing(6);
    auto* rotulo = new QLabel("Proponer cortes de revisión:", m_cuerpo);
    rotulo->setObjectName("cxHint");
    barra->addWidget(rotulo);
    for (const IntervaloCorte& c : INTERVALOS_CORTE) {
        auto* b = ui::button(c.etiqueta, m_cuerpo);
        b->setObjectName(QString("orgCorte-%1").arg(c.dias));
        // Each button carries its own day count. `m_botones` is filled in the same order as
        // `INTERVALOS_CORTE`, which `ponerCortes` relies on when it pairs them by index.
        connect(b, &QPushButton::clicked, this, [this, dias = c.dias] { ponerCortes(dias); });
        barra->addWidget(b);
        m_botones.push_back(b);
    }
    barra->addStretch(1);
    cuerpo->addLayout(barra);

    auto* marco = new QFrame(m_cuerpo);
    marco->setObjectName("cxCard");
    auto* enMarco = new QVBoxLayout(marco);
    enMarco->setContentsMargins(1, 1, 1, 1);
    m_scroll = new QScrollArea(marco);
    m_scroll->setObjectName("orgGanttScroll");
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet("QScrollArea#orgGanttScroll { background: transparent; }");
    m_scroll->viewport()->setAutoFillBackground(false);
    m_lienzo = new GanttLienzo(m_scroll);
    m_scroll->setWidget(m_lienzo);
    connect(m_lienzo, &GanttLienzo::abrir, this, &GanttPestana::abrir);
    enMarco->addWidget(m_scroll);
    cuerpo->addWidget(marco);
    m_leyenda = new LeyendaGantt(m_cuerpo);
    cuerpo->addWidget(m_leyenda);
    col->addWidget(m_cuerpo);
    col->addStretch(1);
    // The tab starts with no cuts chosen. Since no clock exists yet, this only marks the buttons.
    ponerCortes(0);
}

void GanttPestana::mostrar(const Lista& lista, const Clock& clock)
{
    m_lista = lista;
    m_clock = &clock;
    redibujar();
}

void GanttPestana::ponerCortes(int dias)
{
    m_cortes = dias;
    for (std::size_t i = 0; i < m_botones.size(); ++i) {
        m_botones[i]->setProperty("primary", INTERVALOS_CORTE[i].dias == dias);
        // The "primary" property is changed at run time, so the button is repolished for its
        // stylesheet to apply.
        ui::repolish(m_botones[i]);
    }
    redibujar();
}

void GanttPestana::redibujar()
{
    // Until `mostrar` supplies a clock, nothing is built.
    if (!m_clock)
        return;
    Gantt g = armarGantt(m_lista, *m_clock);
    const bool vacio = g.filas.empty();
    m_vacio->setVisible(vacio);
    m_cuerpo->setVisible(!vacio);
    // Cuts count as on only for a positive interval.
    m_leyenda->poner(g.posHoy.has_value(), m_cortes > 0, g.sinFechas);
    m_lienzo->mostrar(m_lista, std::move(g), m_cortes);
    // The scroll area is fixed to the canvas height plus the horizontal bar, so it never needs to
    // scroll vertically.
    m_scroll->setFixedHeight(m_lienzo->height() + m_scroll->horizontalScrollBar()->sizeHint().height());
}

}  // namespace cx::organizer
