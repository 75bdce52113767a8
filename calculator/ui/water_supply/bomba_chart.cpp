#include "bomba_chart.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "calculator/modules/water_supply/bomba.h"
#include "calculator/ui/calculator_view.h"
#include "common/format.h"

namespace cx::ui {

namespace {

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

}  // namespace

BombaChart::BombaChart(Calculadora& calc, QWidget* parent) : QWidget(parent), m_calc(calc)
{
    setObjectName("bom-chart");
    setMinimumHeight(400);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_token = calc.subscribe([this](const std::string& topic) {
        if (topic == bomba::TOPIC_CURVAS)
            update();
    });
}

BombaChart::~BombaChart()
{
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
    int x = 64;
    for (const Ley& l : leyenda) {
        QPen pen(l.color, 3);
        if (l.estilo == 1)
            pen.setStyle(Qt::DashLine);
        p.setPen(pen);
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
        x += 28 + fm.horizontalAdvance(l.texto) + 22;
    }

    const QRectF area(64, 40, std::max(100, width() - 64 - 56), std::max(100, height() - 40 - 50));
    p.setPen(QPen(col.eje, 1));
    p.drawRect(area);

    const auto& st = bomba::estado(m_calc);
    if (!st.ultimo) {
        p.setPen(col.textoSuave);
        p.setFont(negrita);
        p.drawText(area, Qt::AlignCenter, "Calcule primero para ver la curva del sistema y de la bomba");
        return;
    }
    const bomba::BombaCurva* b = bomba::bombaSeleccionada(m_calc);
    const bomba::Grafico g = bomba::grafico(*st.ultimo, b);
    const double qmax = g.rango.qmax, hmax = g.rango.hmax;
    auto px = [&](double qv) { return area.left() + qv / qmax * area.width(); };
    auto py = [&](double hv) { return area.bottom() - std::min(hv, hmax) / hmax * area.height(); };

    // Grid 5 × 5 with whole-number labels; efficiency on the right (100 % at the top).
    p.setFont(base);
    for (int i = 0; i <= 5; ++i) {
        const double fx = area.left() + area.width() * i / 5.0;
        const double fy = area.bottom() - area.height() * i / 5.0;
        p.setPen(QPen(col.rejilla, 1, i == 0 ? Qt::SolidLine : Qt::DotLine));
        if (i > 0 && i < 5) {
            p.drawLine(QPointF(fx, area.top()), QPointF(fx, area.bottom()));
            p.drawLine(QPointF(area.left(), fy), QPointF(area.right(), fy));
        }
        p.setPen(col.textoSuave);
        const QString ql = QString::number(std::lround(qmax * i / 5.0));
        p.drawText(QRectF(fx - 30, area.bottom() + 4, 60, 16), Qt::AlignHCenter | Qt::AlignTop, ql);
        const QString hl = QString::number(std::lround(hmax * i / 5.0));
        p.drawText(QRectF(area.left() - 50, fy - 8, 44, 16), Qt::AlignRight | Qt::AlignVCenter, hl);
        if (b) {
            p.setPen(col.eficiencia);
            p.drawText(
                QRectF(area.right() + 6, fy - 8, 44, 16), Qt::AlignLeft | Qt::AlignVCenter, QString::number(20 * i));
        }
    }
    p.setPen(col.texto);
    p.setFont(negrita);
    p.drawText(QRectF(area.left(), area.bottom() + 22, area.width(), 18), Qt::AlignHCenter, "Q (L/min)");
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

    p.setClipRect(area.adjusted(-1, -1, 1, 1));
    auto trazo = [&](const std::vector<bomba::Punto>& pts, const QPen& pen) {
        if (pts.size() < 2)
            return;
        QPainterPath path(QPointF(px(pts[0].q), py(pts[0].h)));
        for (std::size_t i = 1; i < pts.size(); ++i)
            path.lineTo(px(pts[i].q), py(pts[i].h));
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    };
    trazo(g.eficiencia, QPen(col.eficiencia, 2, Qt::DashLine));
    trazo(g.sistema, QPen(col.sistema, 2.5));
    trazo(g.bomba, QPen(col.bomba, 2.5));
    p.setClipping(false);

    // Points and their labels, kept inside the plot.
    auto etiqueta = [&](QPointF at, const QString& texto, const QColor& color) {
        p.setFont(negrita);
        const QFontMetrics fb(negrita);
        QRectF r(at.x() + 10, at.y() - 24, fb.horizontalAdvance(texto) + 12, 20);
        if (r.right() > area.right())
            r.moveRight(at.x() - 10);
        if (r.top() < area.top())
            r.moveTop(at.y() + 6);
        QColor fondo = col.fondo;
        fondo.setAlpha(225);
        p.setPen(QPen(color, 1));
        p.setBrush(fondo);
        p.drawRoundedRect(r, 5, 5);
        p.setPen(color);
        p.drawText(r, Qt::AlignCenter, texto);
    };
    const QPointF d(px(g.diseno.q), py(g.diseno.h));
    p.setPen(QPen(col.fondo, 1.5));
    p.setBrush(col.diseno);
    QPolygonF rombo;
    rombo << QPointF(d.x(), d.y() - 7) << QPointF(d.x() + 7, d.y()) << QPointF(d.x(), d.y() + 7)
          << QPointF(d.x() - 7, d.y());
    p.drawPolygon(rombo);
    etiqueta(d, q("Diseño (" + fixed(g.diseno.q, 0) + ", " + fixed(g.diseno.h, 1) + ")"), col.diseno);
    if (g.operacion) {
        const QPointF o(px(g.operacion->q), py(g.operacion->h));
        p.setPen(QPen(col.fondo, 2));
        p.setBrush(col.operacion);
        p.drawEllipse(o, 7, 7);
        etiqueta(QPointF(o.x(), o.y() + 34), q("(" + fixed(g.operacion->q, 0) + ", " + fixed(g.operacion->h, 1) + ")"),
            col.operacion);
    }
}

}  // namespace cx::ui
