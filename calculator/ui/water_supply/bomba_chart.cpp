/*
 * Draws the pump chart and decides where its point labels go. BombaChart subscribes to calculator
 * topics and schedules a repaint when TOPIC_CURVAS is published or the style or palette changes.
 * Each paint reads the pump module's last calculation through bomba::estado and the selected pump,
 * and asks bomba::grafico for the curves, axes and points. It maps flow and head linearly into a
 * plot rectangle and draws the legend, grid, tick labels, clipped curves, point marks and labels.
 * colocarEtiquetas is greedy: labels are placed in order, each taking the cheapest candidate
 * against those already placed, so earlier labels have priority. The theme colours are reread on
 * every paint.
 */
#include "bomba_chart.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

#include "calculator/modules/water_supply/bomba.h"
#include "calculator/ui/calculator_view.h"
#include "common/format.h"

namespace cx::ui {

namespace {

// The chart's palette is copied from the theme on every paint, so a theme change needs only a
// repaint.
struct Colores {
    QColor fondo, rejilla, eje, texto, textoSuave, sistema, bomba, eficiencia, operacion, diseno;
};

Colores coloresDe(const Theme& t)
{
    Colores c;
    c.fondo = t.surface;
    c.rejilla = t.border;
    c.eje = t.borderStrong;
    c.texto = t.text;
    c.textoSuave = t.text2;
    c.sistema = t.chartSystem;
    c.bomba = t.chartPump;
    c.eficiencia = t.chartEfficiency;
    c.operacion = t.chartOperating;
    c.diseno = t.chartDesign;
    return c;
}

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Whether a segment of a curve passes through a rectangle.
bool cruza(const QRectF& r, const QPointF& a, const QPointF& b)
{
    // An endpoint inside the rectangle counts at once; this also covers a segment lying wholly
    // inside.
    if (r.contains(a) || r.contains(b))
        return true;
    const QLineF s(a, b);
    const QPointF c[] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    // Otherwise the segment crosses only where it meets one of the four edges within both line
    // segments.
    for (int i = 0; i < 4; ++i)
        if (s.intersects(QLineF(c[i], c[(i + 1) % 4]), nullptr) == QLineF::BoundedIntersection)
            return true;
    return false;
}

double areaComun(const QRectF& a, const QRectF& b)
{
    const QRectF i = a.intersected(b);
    // Overlap area, or 0 when the rectangles are disjoint; it ranks overlaps of the same kind by
    // their size.
    return i.isValid() ? i.width() * i.height() : 0;
}

// The label's text at its value: a round step keeps its few decimals ("2.5", "7.5", "10").
QString marca(double v)
{
    // Rounding to six decimals removes floating noise from paso × i before formatting: 0.1 × 3
    // gives 0.30000000000000004, which rounds to 0.3.
    return q(plainNumber(std::round(v * 1e6) / 1e6));
}

}  // namespace

std::vector<QRectF> colocarEtiquetas(const QRectF& area, const std::vector<EtiquetaPunto>& etiquetas,
    const std::vector<QPolygonF>& curvas, double radioMarca)
{
    // Collisions by weight: another label, then a point's mark, then each curve crossed; among
    // equals, the nearest position.
    constexpr double LABEL = 1e6, MARCA = 1e5, CURVA = 1e3, SEPARACION = 4;
    // Each point's mark is a square of side 2 × radioMarca; the default 9 gives 18 × 18 px. Every
    // label's own point is included, so a label also avoids its own mark.
    std::vector<QRectF> marcas;
    for (const EtiquetaPunto& e : etiquetas)
        marcas.emplace_back(e.punto.x() - radioMarca, e.punto.y() - radioMarca, 2 * radioMarca, 2 * radioMarca);
    std::vector<QRectF> puestas;
    for (const EtiquetaPunto& e : etiquetas) {
        const double w = e.tamano.width(), h = e.tamano.height();
        const QPointF p = e.punto;
        QRectF mejor;
        double menor = std::numeric_limits<double>::infinity();
        // Six distances × eight directions give 48 candidates per label, tried nearest first.
        for (double d : {10.0, 22.0, 40.0, 64.0, 96.0, 140.0}) {
            const QPointF esquinas[] = {
                {p.x() + d, p.y() - d - h},      // up right
                {p.x() + d, p.y() + d},          // down right
                {p.x() - d - w, p.y() - d - h},  // up left
                {p.x() - d - w, p.y() + d},      // down left
                {p.x() - w / 2, p.y() - d - h},  // above
                {p.x() - w / 2, p.y() + d},      // below
                {p.x() + d, p.y() - h / 2},      // right
                {p.x() - d - w, p.y() - h / 2},  // left
            };
            for (const QPointF& tl : esquinas) {
                QRectF r(tl, QSizeF(w, h));
                // Inside the plot, whatever the candidate.
                if (r.right() > area.right())
                    r.moveRight(area.right());
                if (r.left() < area.left())
                    r.moveLeft(area.left());
                if (r.bottom() > area.bottom())
                    r.moveBottom(area.bottom());
                if (r.top() < area.top())
                    r.moveTop(area.top());
                // The base cost is the distance from the point to the label's centre. It decides
                // only between candidates with equal collisions, since one curve crossing already
                // adds 1000.
                double coste = QLineF(p, r.center()).length();
                // Against other labels the rectangle is grown 4 px on each side, so labels keep a
                // gap. Marks and curves are tested against the bare rectangle.
                const QRectF holgada = r.adjusted(-SEPARACION, -SEPARACION, SEPARACION, SEPARACION);
                for (const QRectF& o : puestas)
                    if (holgada.intersects(o))
                        coste += LABEL + areaComun(holgada, o);
                for (const QRectF& m : marcas)
                    if (r.intersects(m))
                        coste += MARCA + areaComun(r, m);
                // Every crossed segment adds 1000, so a label lying across several segments of one
                // curve costs more than one crossing just one.
                for (const QPolygonF& c : curvas)
                    for (int i = 1; i < c.size(); ++i)
                        if (cruza(r, c[i - 1], c[i]))
                            coste += CURVA;
                // With a strict less-than, an exact tie keeps the earlier candidate.
                if (coste < menor) {
                    menor = coste;
                    mejor = r;
                }
            }
        }
        // Even a colliding best is kept, so the result always has one rectangle per label, in
        // input order.
        puestas.push_back(mejor);
    }
    return puestas;
}

BombaChart::BombaChart(Calculadora& calc, QWidget* parent) : QWidget(parent), m_calc(calc)
{
    setObjectName("bom-chart");
    setMinimumHeight(400);
    // With a fixed vertical policy the chart keeps its 400 px height hint; only the width follows
    // the layout.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // This is a calculator topic subscription, not a field one; update only schedules a single
    // repaint.
    m_token = calc.subscribe([this](const std::string& topic) {
        if (topic == bomba::TOPIC_CURVAS)
            update();
    });
}

BombaChart::~BombaChart()
{
    // The lambda captures this, so it is detached before the widget goes away.
    m_calc.unsubscribe(m_token);
}

void BombaChart::changeEvent(QEvent* event)
{
    // A new theme arrives as a new style sheet on the view.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void BombaChart::paintEvent(QPaintEvent*)
{
    // The counter rises on every paint, including the early return when there is no calculation
    // yet.
    ++m_paints;
    const Theme& tema = themeOf(this);
    const Colores col = coloresDe(tema);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), col.fondo);

    QFont base = font();
    base.setPixelSize(12);
    QFont negrita = base;
    negrita.setBold(true);
    p.setFont(base);
    const QFontMetrics fm(base);

    // Legend on top.
    const int legendY = 14;
    struct Ley {
        QString texto;
        QColor color;
        int estilo;  // 0 line, 1 dashed line, 2 dot, 3 diamond
    };
    const Ley leyenda[] = {{"Curva sistema", col.sistema, 0}, {"Curva bomba seleccionada", col.bomba, 0},
        {"Punto de operación", col.operacion, 2}, {"Eficiencia η (%)", col.eficiencia, 1},
        {"Punto de diseño", col.diseno, 3}};
    // The legend starts at x = 64, the plot's left edge.
    int x = 64;
    for (const Ley& l : leyenda) {
        QPen pen(l.color, 3);
        if (l.estilo == 1)
            pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        // Styles 0 and 1 draw a 22 px line (1 dashed), 2 a dot of radius 5, and 3 a diamond 12 px
        // tall.
        if (l.estilo <= 1) {
            p.drawLine(x, legendY, x + 22, legendY);
        } else if (l.estilo == 2) {
            p.setBrush(l.color);
            p.drawEllipse(QPointF(x + 11, legendY), 5, 5);
        } else {
            p.setBrush(l.color);
            QPolygonF d;
            d << QPointF(x + 11, legendY - 6) << QPointF(x + 17, legendY) << QPointF(x + 11, legendY + 6)
              << QPointF(x + 5, legendY);
            p.drawPolygon(d);
        }
        p.setBrush(Qt::NoBrush);
        p.setPen(col.texto);
        p.drawText(x + 28, legendY + fm.ascent() / 2 - 1, l.texto);
        // Each entry advances by 28 px for the swatch and gap, plus the text width, plus 22 px
        // before the next entry.
        x += 28 + fm.horizontalAdvance(l.texto) + 22;
    }

    // The margins leave 64 px on the left for the head ticks, 56 on the right for the efficiency
    // scale, 40 on top for the legend and 50 below for the flow ticks and title. A 900 × 400
    // widget gives a 780 × 310 area, never smaller than 100 × 100.
    const QRectF area(64, 40, std::max(100, width() - 64 - 56), std::max(100, height() - 40 - 50));
    p.setPen(QPen(col.eje, 1));
    p.drawRect(area);

    const auto& st = bomba::estado(m_calc);
    // Before any calculation, only the frame, the legend and a centred hint are drawn.
    if (!st.ultimo) {
        p.setPen(col.textoSuave);
        p.setFont(negrita);
        p.drawText(area, Qt::AlignCenter, "Calcule primero para ver la curva del sistema y de la bomba");
        return;
    }
    // b is null when no pump is selected; then the efficiency scale and its title are skipped.
    const bomba::BombaCurva* b = bomba::bombaSeleccionada(m_calc);
    const bomba::Grafico g = bomba::grafico(*st.ultimo, b);
    const double qtope = g.ejeQ.tope(), htope = g.ejeH.tope();
    auto px = [&](double qv) { return area.left() + qv / qtope * area.width(); };
    // Heads above the axis top are pinned to the top edge. Flows are not clamped, and the curve
    // clip keeps them in bounds. With qtope 200 and a 780 px width, q = 50 maps to 64 + 195 = 259.
    auto py = [&](double hv) { return area.bottom() - std::min(hv, htope) / htope * area.height(); };

    // Grid on the round steps of each axis; efficiency on the right, 100 % at the top.
    p.setFont(base);
    for (int i = 0; i <= g.ejeQ.pasos; ++i) {
        const double fx = px(g.ejeQ.paso * i);
        // Only inner grid lines are drawn, since the first and last coincide with the frame; every
        // step, including 0 and the top, still gets a label.
        if (i > 0 && i < g.ejeQ.pasos) {
            p.setPen(QPen(col.rejilla, 1, Qt::DotLine));
            p.drawLine(QPointF(fx, area.top()), QPointF(fx, area.bottom()));
        }
        p.setPen(col.textoSuave);
        p.drawText(QRectF(fx - 30, area.bottom() + 4, 60, 16), Qt::AlignHCenter | Qt::AlignTop, marca(g.ejeQ.paso * i));
    }
    for (int i = 0; i <= g.ejeH.pasos; ++i) {
        const double fy = py(g.ejeH.paso * i);
        if (i > 0 && i < g.ejeH.pasos) {
            p.setPen(QPen(col.rejilla, 1, Qt::DotLine));
            p.drawLine(QPointF(area.left(), fy), QPointF(area.right(), fy));
        }
        p.setPen(col.textoSuave);
        p.drawText(QRectF(area.left() - 50, fy - 8, 44, 16), Qt::AlignRight | Qt::AlignVCenter, marca(g.ejeH.paso * i));
    }
    if (b) {
        p.setPen(col.eficiencia);
        for (int eta = 0; eta <= 100; eta += 20) {
            // The efficiency scale is independent of the head axis: 0–100 % in steps of 20, always
            // spanning the full height.
            const double fy = area.bottom() - area.height() * eta / 100.0;
            p.drawLine(QPointF(area.right(), fy), QPointF(area.right() + 4, fy));
            p.drawText(
                QRectF(area.right() + 7, fy - 8, 44, 16), Qt::AlignLeft | Qt::AlignVCenter, QString::number(eta));
        }
    }
    p.setPen(col.texto);
    p.setFont(negrita);
    p.drawText(QRectF(area.left(), area.bottom() + 22, area.width(), 18), Qt::AlignHCenter, "Q (L/min)");
    // save and restore keep the rotation from leaking into later drawing.
    p.save();
    p.translate(16, area.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-60, -10, 120, 20), Qt::AlignCenter, "H (mca)");
    p.restore();
    if (b) {
        p.save();
        p.setPen(col.eficiencia);
        p.translate(width() - 12, area.center().y());
        p.rotate(90);
        p.drawText(QRectF(-60, -10, 120, 20), Qt::AlignCenter, "η (%)");
        p.restore();
    }

    auto linea = [&](const std::vector<bomba::Punto>& pts) {
        QPolygonF l;
        for (const bomba::Punto& pt : pts)
            l << QPointF(px(pt.q), py(pt.h));
        return l;
    };
    const QPolygonF sistema = linea(g.sistema), bombaL = linea(g.bomba), eficiencia = linea(g.eficiencia);
    // Curves are clipped to the area plus 1 px, so parts beyond the axes are cut; clipping is
    // switched off afterwards so the point marks are never cut.
    p.setClipRect(area.adjusted(-1, -1, 1, 1));
    p.setBrush(Qt::NoBrush);
    // Efficiency is drawn first, so the system and pump curves lie over it; a polyline needs at
    // least two points.
    if (eficiencia.size() > 1) {
        p.setPen(QPen(col.eficiencia, 2, Qt::DashLine));
        p.drawPolyline(eficiencia);
    }
    for (const auto& [l, color] : {std::pair{sistema, col.sistema}, std::pair{bombaL, col.bomba}})
        if (l.size() > 1) {
            p.setPen(QPen(color, 2.5));
            p.drawPolyline(l);
        }
    p.setClipping(false);

    // The points, then their labels where they collide least with each other and the curves.
    const QPointF d(px(g.diseno.q), py(g.diseno.h));
    // A background-coloured outline separates the mark from the curves under it.
    p.setPen(QPen(col.fondo, 1.5));
    p.setBrush(col.diseno);
    QPolygonF rombo;
    rombo << QPointF(d.x(), d.y() - 7) << QPointF(d.x() + 7, d.y()) << QPointF(d.x(), d.y() + 7)
          << QPointF(d.x() - 7, d.y());
    p.drawPolygon(rombo);
    struct Texto {
        QString texto;
        QColor color;
    };
    // The design label is always present. The operating point and its label are added only when
    // grafico found one, and textos and puntos stay aligned by index.
    std::vector<Texto> textos = {
        {q("Diseño (" + fixed(g.diseno.q, 0) + ", " + fixed(g.diseno.h, 1) + ")"), col.diseno}};
    std::vector<QPointF> puntos = {d};
    if (g.operacion) {
        const QPointF o(px(g.operacion->q), py(g.operacion->h));
        p.setPen(QPen(col.fondo, 2));
        p.setBrush(col.operacion);
        p.drawEllipse(o, 7, 7);
        textos.push_back({q("(" + fixed(g.operacion->q, 0) + ", " + fixed(g.operacion->h, 1) + ")"), col.operacion});
        puntos.push_back(o);
    }
    p.setFont(negrita);
    const QFontMetrics fb(negrita);
    std::vector<EtiquetaPunto> etiquetas;
    for (std::size_t i = 0; i < textos.size(); ++i)
        etiquetas.push_back({puntos[i], QSizeF(fb.horizontalAdvance(textos[i].texto) + 12, 20)});
    const std::vector<QRectF> lugares =
        colocarEtiquetas(area.adjusted(2, 2, -2, -2), etiquetas, {sistema, bombaL, eficiencia});
    QColor fondo = col.fondo;
    // The label background is almost opaque, so anything under a label shows only faintly.
    fondo.setAlpha(235);
    for (std::size_t i = 0; i < lugares.size(); ++i) {
        const QRectF& r = lugares[i];
        // A label set away from its point keeps a thin line to it.
        const QPointF cerca(
            std::clamp(puntos[i].x(), r.left(), r.right()), std::clamp(puntos[i].y(), r.top(), r.bottom()));
        // A leader line is drawn only beyond 14 px, so a label close to its point gets none.
        if (QLineF(puntos[i], cerca).length() > 14) {
            p.setPen(QPen(textos[i].color, 1));
            p.drawLine(puntos[i], cerca);
        }
        p.setPen(QPen(textos[i].color, 1));
        p.setBrush(fondo);
        p.drawRoundedRect(r, 5, 5);
        p.drawText(r, Qt::AlignCenter, textos[i].texto);
    }
}

}  // namespace cx::ui
