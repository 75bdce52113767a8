/*
 * Shows the S curve tab. `CurvaSTab::mostrar` asks `curvaS` for a curve built from the list and
 * clock; with none, only a hint shows. Otherwise it fills three figure cards from `avanceHoy` and
 * hands the curve and the month marks to GraficoCurvaS. The chart only stores what `poner` gives
 * it and paints it in `dibujar`, mapping time to x and percent to y in a 760 by 320 layout.
 */
#include "curva_s_tab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace cx::organizer {

namespace {

// The chart's coordinates.
constexpr int ANCHO = 760, ALTO = 320, IZQ = 42, DER = 18, ARR = 16, ABA = 38;
constexpr double PLOT_W = ANCHO - IZQ - DER;  // 700
constexpr double PLOT_H = ALTO - ARR - ABA;   // 266
// Both base colours pass through `colorLegible` before use, for the chart lines and the legend.
const QColor AZUL_PLAN("#1565c0"), VERDE_REAL("#0d7a3a");

// A legend entry: a short line in the series' style and its name.
QWidget* muestra(const QString& texto, const QColor& color, bool discontinua, QWidget* padre)
{
    auto* w = new QWidget(padre);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    auto* linea = new QLabel(w);
    linea->setFixedSize(22, 4);
    linea->setStyleSheet(QString("border-top: 3px %1 %2;").arg(discontinua ? "dashed" : "solid", color.name()));
    l->addWidget(linea, 0, Qt::AlignVCenter);
    auto* t = new QLabel(texto, w);
    t->setObjectName("cxHint");
    l->addWidget(t);
    return w;
}

}  // namespace

GraficoCurvaS::GraficoCurvaS(QWidget* parent) : Dibujo(ANCHO, ALTO, parent)
{
    setObjectName("orgCurvaS");
}

void GraficoCurvaS::poner(const CurvaS& c, std::vector<MarcaMes> meses)
{
    m_curva = c;
    m_meses = std::move(meses);
    update();
}

void GraficoCurvaS::dibujar(QPainter& p, const ui::Theme& t)
{
    const CurvaS& c = m_curva;
    // Nothing is drawn without points or with a zero or negative span, which also keeps `x` from
    // dividing by zero.
    if (c.puntos.empty() || c.fin <= c.inicio)
        return;
    // `x` maps inicio..fin to 42..742, so the halfway instant lands at 42+350 = 392. `y` maps
    // 100..0 % to 16..282, so 50 % lands at 149.
    auto x = [&](std::int64_t ms) { return IZQ + double(ms - c.inicio) / double(c.fin - c.inicio) * PLOT_W; };
    auto y = [&](double v) { return ARR + (1 - v / 100) * PLOT_H; };
    QFont f = font();
    f.setPixelSize(11);
    p.setFont(f);

    // Grid at 0, 25, 50, 75 and 100 %, labelled at the left.
    for (int v = 0; v <= 100; v += 25) {
        // The 0 % line uses the stronger border colour as the base of the chart.
        p.setPen(QPen(v == 0 ? t.borderStrong : t.border, 1));
        p.drawLine(QPointF(IZQ, y(v)), QPointF(IZQ + PLOT_W, y(v)));
        p.setPen(t.text3);
        // Labels sit right-aligned in 0 to 34 px, just left of the plot at 42.
        p.drawText(QRectF(0, y(v) - 8, 34, 16), Qt::AlignRight | Qt::AlignVCenter, QString("%1%").arg(v));
    }
    // Month labels under the plot.
    for (const MarcaMes& m : m_meses) {
        p.setPen(QPen(t.border, 1, Qt::DotLine));
        // Each mark gets a dotted vertical line and a label centred in an 80 px box below the
        // plot, at y=288.
        p.drawLine(QPointF(x(m.t), ARR), QPointF(x(m.t), ARR + PLOT_H));
        p.setPen(t.text2);
        p.drawText(QRectF(x(m.t) - 40, ARR + PLOT_H + 6, 80, 16), Qt::AlignHCenter | Qt::AlignTop,
            QString::fromStdString(m.texto));
    }
    // Today.
    if (c.ahora >= c.inicio && c.ahora <= c.fin) {
        const double xh = x(c.ahora);
        p.setPen(QPen(t.accent, 1.5, Qt::DashLine));
        p.drawLine(QPointF(xh, ARR + 10), QPointF(xh, ARR + PLOT_H));
        QFont b = f;
        b.setBold(true);
        p.setFont(b);
        p.setPen(colorLegible(t.teal, t));
        p.drawText(QRectF(xh - 20, ARR - 4, 40, 14), Qt::AlignHCenter | Qt::AlignTop, "hoy");
        p.setFont(f);
    }
    // Plan (dashed blue) and actual (solid green).
    QPainterPath plan, real;
    bool primero = true;
    // The plan path uses every point.
    for (const PuntoCurva& pt : c.puntos) {
        const QPointF q(x(pt.t), y(pt.plan));
        primero ? plan.moveTo(q) : plan.lineTo(q);
        primero = false;
    }
    primero = true;
    for (const PuntoCurva& pt : c.puntos) {
        // Points without an actual value are skipped, so the actual line joins the remaining
        // points directly.
        if (!pt.real)
            continue;
        const QPointF q(x(pt.t), y(*pt.real));
        primero ? real.moveTo(q) : real.lineTo(q);
        primero = false;
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colorLegible(AZUL_PLAN, t), 2.5, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(plan);
    p.setPen(QPen(colorLegible(VERDE_REAL, t), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(real);
}

CurvaSTab::CurvaSTab(QWidget* parent) : QWidget(parent)
{
    setObjectName("orgCurvaSTab");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 4, 0, 0);
    col->setSpacing(12);
    m_vacio = new QLabel("Agregue fechas (inicio/entrega) a sus proyectos para ver la curva S.", this);
    m_vacio->setObjectName("cxHint");
    m_vacio->setWordWrap(true);
    col->addWidget(m_vacio);

    m_contenido = new QWidget(this);
    auto* cc = new QVBoxLayout(m_contenido);
    cc->setContentsMargins(0, 0, 0, 0);
    cc->setSpacing(12);
    auto* tarjetas = new QHBoxLayout();
    tarjetas->setSpacing(12);
    m_programado = new TarjetaCifra("Avance programado (hoy)", AZUL_PLAN.name(), m_contenido);
    m_real = new TarjetaCifra("Avance real (hoy)", VERDE_REAL.name(), m_contenido);
    m_desviacion = new TarjetaCifra("Según lo planificado", VERDE_REAL.name(), m_contenido);
    for (TarjetaCifra* t : {m_programado, m_real, m_desviacion})
        tarjetas->addWidget(t, 1);
    cc->addLayout(tarjetas);

    auto* marco = new QFrame(m_contenido);
    marco->setObjectName("cxCard");
    auto* mc = new QVBoxLayout(marco);
    mc->setContentsMargins(16, 14, 16, 14);
    mc->setSpacing(10);
    auto* titulo = new QLabel("Curva S — avance acumulado (programado vs real)", marco);
    titulo->setObjectName("cxCardTitle");
    titulo->setWordWrap(true);
    mc->addWidget(titulo);
    m_grafico = new GraficoCurvaS(marco);
    mc->addWidget(m_grafico, 0, Qt::AlignHCenter);
    auto* leyenda = new QHBoxLayout();
    leyenda->setSpacing(16);
    // The legend samples take their colours from the theme as it is at construction.
    const ui::Theme t = temaDe(this);
    leyenda->addWidget(muestra("Programado", colorLegible(AZUL_PLAN, t), true, marco));
    leyenda->addWidget(muestra("Real", colorLegible(VERDE_REAL, t), false, marco));
    auto* nota = new QLabel("El % es el promedio de avance de todos los proyectos con fechas.", marco);
    nota->setObjectName("cxHint");
    nota->setWordWrap(true);
    leyenda->addWidget(nota, 1);
    mc->addLayout(leyenda);
    cc->addWidget(marco);
    col->addWidget(m_contenido);
    col->addStretch(1);
    // The content stays hidden until `mostrar` finds a curve.
    m_contenido->hide();
}

void CurvaSTab::mostrar(const Lista& lista, const Clock& clock)
{
    const auto c = curvaS(lista, clock);
    m_hay = c.has_value();
    m_vacio->setVisible(!m_hay);
    m_contenido->setVisible(m_hay);
    if (!m_hay)
        return;
    const AvanceHoy a = avanceHoy(*c);
    // The cards show rounded percentages from the same `avanceHoy` result.
    m_programado->poner(QString("%1%").arg(redondear(a.programado)));
    m_real->poner(QString("%1%").arg(redondear(a.real)));
    m_desviacion->poner(
        QString::fromStdString(textoDesviacion(a.desviacion)), a.desviacion < 0 ? "#dc2626" : "#059669");
    m_desviacion->ponerEtiqueta(etiquetaDesviacion(a.desviacion));
    // The month marks cover the same inicio..fin span the chart maps to x.
    m_grafico->poner(*c, marcasDeMes(c->inicio, c->fin, clock));
}

}  // namespace cx::organizer
