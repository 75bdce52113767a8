/*
 * Paints the drain recharge chart from the last drain calculation in alluvias::ultimoDren, and
 * repaints when the drain topic is published or the style or palette changes. Each paint lays out
 * the legend first, because its row count sets the plot height. It then draws the title, legend
 * and frame. With no result it shows a hint and stops. Otherwise it samples the inflow and
 * infiltrated volumes every 3 minutes up to T_MAX, scales a round axis, and draws grid, band,
 * curves, the critical-duration marker, the ΔV label and the end labels.
 */
#include "alluvias_chart.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "calculator/modules/rainwater/alluvias.h"
#include "calculator/modules/water_supply/bomba.h"
#include "calculator/ui/blocks/widget_kinds.h"
#include "calculator/ui/water_supply/bomba_chart.h"
#include "common/format.h"
#include "common/ui/theme.h"

namespace cx::ui {

namespace {

// Margins of the plot inside the drawing: title above, minute labels and axis title below,
// volume labels at the left, the curves' end labels at the right.
constexpr int ARRIBA = 30, DERECHA = 92, ABAJO = 55, IZQUIERDA = 65;
// Height in pixels of one legend row.
constexpr int FILA_LEYENDA = 22;
// Right end of the time axis. Every sample and tick runs from 0 up to this value.
constexpr double T_MAX = 120;  // min

struct Colores {
    QColor fondo, rejilla, eje, texto, textoSuave, afluente, infiltrado, critico, banda;
};

Colores coloresDe(const Theme& t)
{
    Colores c;
    c.fondo = t.surface;
    c.rejilla = t.border;
    c.eje = t.borderStrong;
    c.texto = t.text;
    c.textoSuave = t.text2;
    c.afluente = t.chartSystem;
    c.infiltrado = t.chartDesign;
    c.critico = t.chartEfficiency;
    c.banda = t.chartPump;
    // The band colour is made translucent so the grid and curves show through; it is more opaque
    // on a dark theme.
    c.banda.setAlpha(t.dark ? 110 : 70);
    return c;
}

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// A volume tick at its round value ("0.25", "0.5", "1").
QString marcaVolumen(double v)
{
    // Rounding to six decimals removes floating noise from step × index: 0.1 × 3 prints as 0.3,
    // not 0.30000000000000004.
    return q(plainNumber(std::round(v * 1e6) / 1e6));
}

// Minutes below the hour, then hours and minutes: "50", "1h", "1h10", "2h".
QString marcaTiempo(int minutos)
{
    if (minutos < 60)
        return QString::number(minutos);
    const int h = minutos / 60, m = minutos % 60;
    // Minutes are zero-padded to two digits: 65 gives "1h05", 70 gives "1h10" and 120 gives "2h".
    return m == 0 ? QString("%1h").arg(h) : QString("%1h%2").arg(h).arg(m, 2, 10, QChar('0'));
}

struct EntradaLeyenda {
    QString texto;
    QColor color;
    int estilo;  // 0 line, 1 band, 2 dashed line
};

// The legend's entries laid out in rows that fit `ancho`, each entry's left edge and row.
struct Lugar {
    double x;
    int fila;
};
std::vector<Lugar> repartirLeyenda(const std::vector<EntradaLeyenda>& e, const QFontMetrics& fm, double ancho)
{
    std::vector<Lugar> out;
    double x = 0;
    int fila = 0;
    for (const EntradaLeyenda& l : e) {
        // Each entry takes 28 px for the swatch and its gap, which matches the text drawn at x +
        // 28, then the text, then 22 px before the next entry.
        const double w = 28 + fm.horizontalAdvance(l.texto) + 22;
        // Wraps only when the row already holds an entry, so an entry wider than the row takes a
        // row of its own instead of wrapping forever.
        if (x > 0 && x + w > ancho) {
            x = 0;
            ++fila;
        }
        out.push_back({x, fila});
        x += w;
    }
    return out;
}

std::vector<EntradaLeyenda> leyendaDe(const Colores& c)
{
    return {{"Vol. Afluente (acumulado)", c.afluente, 0}, {"Vol. Infiltrado (acumulado)", c.infiltrado, 0},
        {"Zona almacenamiento", c.banda, 1}, {"Tc (punto crítico)", c.critico, 2}};
}

}  // namespace

void registerAlluviasWidgets()
{
    registerWidgetKind(alluvias::CURVA_RECARGA, [](Calculadora& c, QWidget* p) { return new CurvaRecarga(c, p); });
}

CurvaRecarga::CurvaRecarga(Calculadora& calc, QWidget* parent) : QWidget(parent), m_calc(calc)
{
    setObjectName(QString::fromUtf8(alluvias::CURVA_RECARGA.name.data(), alluvias::CURVA_RECARGA.name.size()));
    setMinimumHeight(380);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_token = calc.subscribe([this](const std::string& topic) {
        if (topic == alluvias::TOPIC_DREN)
            update();
    });
}

CurvaRecarga::~CurvaRecarga()
{
    m_calc.unsubscribe(m_token);
}

void CurvaRecarga::changeEvent(QEvent* event)
{
    // A new theme arrives as a new style sheet on the view.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void CurvaRecarga::paintEvent(QPaintEvent*)
{
    const Colores col = coloresDe(themeOf(this));
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), col.fondo);

    QFont base = font();
    base.setPixelSize(12);
    QFont negrita = base;
    negrita.setBold(true);
    const QFontMetrics fm(base), fb(negrita);

    // The legend under the drawing, in as many rows as the width asks.
    const std::vector<EntradaLeyenda> leyenda = leyendaDe(col);
    // The legend is measured against the plot's left offset, so it lines up under the plot.
    const std::vector<Lugar> lugares = repartirLeyenda(leyenda, fm, width() - IZQUIERDA - 16);
    const int filasLeyenda = lugares.empty() ? 0 : lugares.back().fila + 1;
    const int altoLeyenda = filasLeyenda * FILA_LEYENDA;
    // Both sides are held at 100 px or more, so a very small widget still gets a usable plot.
    const QRectF area(IZQUIERDA, ARRIBA, std::max(100, width() - IZQUIERDA - DERECHA),
        std::max(100, height() - ARRIBA - ABAJO - altoLeyenda));

    p.setFont(negrita);
    p.setPen(col.texto);
    p.drawText(QRectF(area.left(), 4, area.width(), ARRIBA - 8), Qt::AlignCenter, "Curva de Recarga");

    p.setFont(base);
    // The legend sits below the bottom margin, centred in its first row, and each further row adds
    // FILA_LEYENDA.
    const double yLeyenda = area.bottom() + ABAJO + FILA_LEYENDA / 2.0;
    for (std::size_t i = 0; i < leyenda.size(); ++i) {
        const EntradaLeyenda& l = leyenda[i];
        const double x = IZQUIERDA + lugares[i].x;
        const double y = yLeyenda + lugares[i].fila * FILA_LEYENDA;
        // Style 1 is a filled box, style 2 a 2 px dashed line, and anything else a 3 px solid
        // line.
        if (l.estilo == 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(l.color);
            p.drawRect(QRectF(x, y - 6, 22, 12));
            p.setBrush(Qt::NoBrush);
        } else {
            QPen pen(l.color, l.estilo == 2 ? 2 : 3);
            if (l.estilo == 2)
                pen.setStyle(Qt::DashLine);
            p.setPen(pen);
            p.drawLine(QPointF(x, y), QPointF(x + 22, y));
        }
        p.setPen(col.texto);
        p.drawText(QPointF(x + 28, y + fm.ascent() / 2.0 - 1), l.texto);
    }

    p.setPen(QPen(col.eje, 1));
    p.drawRect(area);

    const alluvias::UltimoDren& u = alluvias::ultimoDren(m_calc);
    // The legend and frame are drawn before this check, so they show even before any calculation.
    if (!u.entrada) {
        p.setPen(col.textoSuave);
        p.setFont(negrita);
        p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, "Calcule el dren para ver la curva de recarga");
        return;
    }

    // The curves every 3 minutes, with the same volumes as the iteration.
    std::vector<alluvias::FilaIteracion> puntos;
    double maximo = 0;
    // 0 to 120 minutes in steps of 3 gives 41 samples, and the largest of both volumes sets the
    // axis.
    for (int t = 0; t <= T_MAX; t += 3) {
        puntos.push_back(alluvias::volumenesDren(*u.entrada, t));
        maximo = std::max({maximo, puntos.back().vafl, puntos.back().vinf});
    }
    // Adds 15% headroom above the peak. When every volume is zero the axis is built for 1 instead
    // of 0.
    const bomba::Eje eje = bomba::ejeRedondo(maximo > 0 ? maximo * 1.15 : 1, 6);
    const double tope = eje.tope();
    auto px = [&](double t) { return area.left() + t / T_MAX * area.width(); };
    // Volumes above the axis top are clamped to the top edge instead of leaving the plot.
    auto py = [&](double v) { return area.bottom() - std::min(v, tope) / tope * area.height(); };

    // Grid and ticks: volumes on round steps, time every 10 minutes.
    for (int i = 0; i <= eje.pasos; ++i) {
        const double y = py(eje.paso * i);
        // The first and last steps would fall on the frame, so only the inner steps get dotted
        // lines. Every step gets a label.
        if (i > 0 && i < eje.pasos) {
            p.setPen(QPen(col.rejilla, 1, Qt::DotLine));
            p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        }
        p.setPen(col.textoSuave);
        p.drawText(
            QRectF(area.left() - 52, y - 8, 46, 16), Qt::AlignRight | Qt::AlignVCenter, marcaVolumen(eje.paso * i));
    }
    // Tick labels every 10 minutes while they fit, else every 20.
    const int cada = area.width() / 12 >= fm.horizontalAdvance("1h10") + 8 ? 10 : 20;
    for (int t = 0; t <= T_MAX; t += 10) {
        const double x = px(t);
        if (t > 0 && t < T_MAX) {
            p.setPen(QPen(col.rejilla, 1, Qt::DotLine));
            p.drawLine(QPointF(x, area.top()), QPointF(x, area.bottom()));
        }
        if (t % cada == 0) {
            p.setPen(col.textoSuave);
            p.drawText(QRectF(x - 24, area.bottom() + 4, 48, 16), Qt::AlignHCenter | Qt::AlignTop, marcaTiempo(t));
        }
    }
    p.setPen(col.texto);
    p.setFont(negrita);
    p.drawText(QRectF(area.left(), area.bottom() + 24, area.width(), 18), Qt::AlignHCenter, "t [Hr/min]");
    p.save();
    // Translating to x = 14 before rotating by −90° writes the axis title bottom-to-top, centred
    // on the plot height.
    p.translate(14, area.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-70, -10, 140, 20), Qt::AlignCenter, "Volumen [m³]");
    p.restore();

    QPolygonF afluente, infiltrado, banda;
    for (const alluvias::FilaIteracion& f : puntos) {
        afluente << QPointF(px(f.t), py(f.vafl));
        infiltrado << QPointF(px(f.t), py(f.vinf));
    }
    // The band is the storage: where the inflow runs above what infiltrates.
    for (const alluvias::FilaIteracion& f : puntos)
        banda << QPointF(px(f.t), py(std::max(f.vafl, f.vinf)));
    for (auto it = puntos.rbegin(); it != puntos.rend(); ++it)
        banda << QPointF(px(it->t), py(it->vinf));
    // The clip is one pixel wider than the frame so strokes on the edge aren't cut. It is switched
    // off again before the ΔV label, which may sit nearer the frame.
    p.setClipRect(area.adjusted(-1, -1, 1, 1));
    p.setPen(Qt::NoPen);
    p.setBrush(col.banda);
    p.drawPolygon(banda);
    p.setBrush(Qt::NoBrush);
    // Draw order puts the band below the infiltrated curve and the inflow curve on top.
    p.setPen(QPen(col.infiltrado, 2.5));
    p.drawPolyline(infiltrado);
    p.setPen(QPen(col.afluente, 2.5));
    p.drawPolyline(afluente);

    // The critical duration: a dashed line and the double arrow of the storage between the curves.
    const alluvias::FilaIteracion& c = u.dren.filas[u.dren.critica];
    const double xc = px(c.t);
    p.setPen(QPen(col.critico, 1.5, Qt::DashLine));
    p.drawLine(QPointF(xc, area.top()), QPointF(xc, area.bottom()));
    const QPointF a(xc, py(c.vafl)), b(xc, py(c.vinf));
    // The arrow only where there is storage to show, and room for its two heads.
    if (u.dren.valm() > 0 && std::abs(a.y() - b.y()) > 18) {
        p.setPen(QPen(col.critico, 2));
        p.drawLine(a, b);
        // s is 1 when the inflow point is above the infiltrated point. Each head's base is 8 px
        // back toward the middle, so each tip points out at its curve.
        const double s = a.y() < b.y() ? 1 : -1;  // the arrowheads point at the curves
        p.setBrush(col.critico);
        for (const auto& [punta, dir] : {std::pair{a, -s}, std::pair{b, s}}) {
            QPolygonF cabeza;
            cabeza << punta << QPointF(punta.x() - 5, punta.y() - dir * 8)
                   << QPointF(punta.x() + 5, punta.y() - dir * 8);
            p.drawPolygon(cabeza);
        }
        p.setBrush(Qt::NoBrush);
    }
    p.setClipping(false);

    const QString dv = q("ΔV=" + fixed(u.dren.valm(), 3) + "m³");
    const QPointF medio((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
    // The label is asked for at the midpoint of the arrow, inside the plot inset by 2 px, with
    // both curves passed in. The first returned rectangle is used.
    const std::vector<QRectF> lugar = colocarEtiquetas(area.adjusted(2, 2, -2, -2),
        {EtiquetaPunto{medio, QSizeF(fb.horizontalAdvance(dv) + 12, 20)}}, {afluente, infiltrado}, 4);
    QColor fondo = col.fondo;
    // Near-opaque background so the gridlines barely show behind the ΔV text.
    fondo.setAlpha(235);
    p.setFont(negrita);
    p.setPen(QPen(col.critico, 1));
    p.setBrush(fondo);
    p.drawRoundedRect(lugar.front(), 5, 5);
    p.drawText(lugar.front(), Qt::AlignCenter, dv);
    p.setBrush(Qt::NoBrush);

    // The curves' names at their ends, right of the plot, never on top of each other.
    p.setFont(base);
    double yAfl = afluente.back().y(), yInf = infiltrado.back().y();
    const double separacion = fm.height();
    // When the end points are closer than one text line, both labels move symmetrically about
    // their midpoint to exactly one line apart, keeping their order. For example, 100 and 105 with
    // a 15 px line become 95 and 110.
    if (std::abs(yAfl - yInf) < separacion) {
        const double centro = (yAfl + yInf) / 2;
        const double s = yAfl <= yInf ? -1 : 1;
        yAfl = centro + s * separacion / 2;
        yInf = centro - s * separacion / 2;
    }
    p.setPen(col.afluente);
    p.drawText(QRectF(area.right() + 6, yAfl - 8, DERECHA - 8, 16), Qt::AlignLeft | Qt::AlignVCenter, "Vol. afluente");
    p.setPen(col.infiltrado);
    p.drawText(QRectF(area.right() + 6, yInf - 8, DERECHA - 8, 16), Qt::AlignLeft | Qt::AlignVCenter, "vol inf");
}

}  // namespace cx::ui
