/*
 * Builds the metrics tab and refreshes it from a project list. The constructor lays out a fixed
 * frame once: a row of four number cards, then a panel with the ring on the left and an empty box
 * for the legend. Each call to mostrar computes the statistics from the list and the clock, writes
 * the four counts onto the cards in the constructor's order, passes the statistics to the ring,
 * and builds a new legend widget in place of the old one. porcentajes reads the legend's
 * percentage labels back by their object name, so it returns nothing before the first mostrar.
 */
#include "metricas_tab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "piezas.h"

namespace cx::organizer {

namespace {

// The ring's circle is centred on the 180-pixel square at (90, 90), so radius 70 spans 20 to 160,
// and the flat-capped 24-pixel stroke reaches 12 pixels either side, from 8 to 172.
constexpr double RADIO = 70, GROSOR = 24;

// A bar on its track, `pct` percent long.
class Barra : public QWidget {
public:
    // The height is fixed at 8 and the width is at least 60. The percentage is used as given: on a
    // 200-pixel bar, 50 fills 100 pixels.
    Barra(int pct, const QString& color, QWidget* parent) : QWidget(parent), m_pct(pct), m_color(color)
    {
        setFixedHeight(8);
        setMinimumWidth(60);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(temaDe(this).muted);
        p.drawRoundedRect(rect(), 4, 4);
        // At zero percent only the muted track is painted.
        if (m_pct > 0) {
            p.setBrush(QColor(m_color));
            p.drawRoundedRect(QRectF(0, 0, width() * m_pct / 100.0, height()), 4, 4);
        }
    }

private:
    int m_pct;
    QString m_color;
};

}  // namespace

// The fixed 180 × 180 size matches the hard-coded centre and text bands that dibujar uses.
Anillo::Anillo(QWidget* parent) : Dibujo(180, 180, parent)
{
    setObjectName("orgAnillo");
    setFixedSize(180, 180);
}

// Keeps the statistics for the total in the centre, recomputes the arcs from them and schedules a
// repaint.
void Anillo::poner(const Estadisticas& e)
{
    m_e = e;
    m_arcos = arcosAnillo(e);
    update();
}

void Anillo::dibujar(QPainter& p, const ui::Theme& t)
{
    // Gives the rectangle (20, 20, 140, 140).
    const QRectF circulo(90 - RADIO, 90 - RADIO, 2 * RADIO, 2 * RADIO);
    p.setBrush(Qt::NoBrush);
    // The background ring is the theme's background lightened in dark themes, and a slightly
    // darker muted colour in light themes.
    p.setPen(QPen(t.dark ? t.bg.lighter(150) : t.muted.darker(104), GROSOR, Qt::SolidLine, Qt::FlatCap));
    p.drawEllipse(circulo);
    // From the top, clockwise: Qt counts sixteenths of a degree anticlockwise from three o'clock.
    for (const Arco& a : m_arcos) {
        p.setPen(QPen(QColor(ESTADOS[a.estado].color), GROSOR, Qt::SolidLine, Qt::FlatCap));
        // For example, an arc with inicio 0 and largo 0.25 gives desde = 90·16 = 1440, which is
        // twelve o'clock, and largo = −1440; the negative span runs a quarter turn clockwise.
        const int desde = int(std::lround((90 - a.inicio * 360) * 16));
        const int largo = int(std::lround(-a.largo * 360 * 16));
        // A fraction of 1 or more is drawn as the whole circle instead of an arc.
        if (a.largo >= 1)
            p.drawEllipse(circulo);
        else
            p.drawArc(circulo, desde, largo);
    }
    QFont f = font();
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    p.setPen(t.text);
    // The total is drawn in 30-pixel bold text in the band from y 58 to 98, and the word below it
    // goes in the band from 96 to 116.
    p.drawText(QRectF(0, 58, 180, 40), Qt::AlignCenter, QString::number(m_e.total));
    f.setPixelSize(12);
    f.setBold(false);
    p.setFont(f);
    p.setPen(t.text2);
    p.drawText(QRectF(0, 96, 180, 20), Qt::AlignCenter, palabraProyectos(m_e.total));
}

// The cards are created in the order Total, Entregados, Próximas, Vencidas, and mostrar fills them
// by index in that same order.
MetricasTab::MetricasTab(QWidget* parent) : QWidget(parent)
{
    setObjectName("orgMetricasTab");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 4, 0, 0);
    col->setSpacing(12);
    auto* fila = new QGridLayout();
    fila->setSpacing(12);
    const std::pair<const char*, const char*> tarjetas[] = {{"Total proyectos", "#1565c0"}, {"Entregados", "#0d7a3a"},
        {"Entregas próximas (7d)", "#0080e0"}, {"Vencidas", "#ef4444"}};
    int i = 0;
    for (const auto& [etiqueta, color] : tarjetas) {
        auto* t = new TarjetaCifra(QString::fromUtf8(etiqueta), color, this);
        m_tarjetas.push_back(t);
        fila->addWidget(t, 0, i);
        // Every column stretches by 1, so the four cards share the width equally.
        fila->setColumnStretch(i++, 1);
    }
    col->addLayout(fila);

    auto* panel = new QFrame(this);
    panel->setObjectName("cxCard");
    auto* pc = new QVBoxLayout(panel);
    pc->setContentsMargins(16, 14, 16, 16);
    pc->setSpacing(12);
    auto* titulo = new QLabel("Distribución por estado", panel);
    titulo->setObjectName("cxCardTitle");
    pc->addWidget(titulo);
    auto* cuerpo = new QHBoxLayout();
    cuerpo->setSpacing(28);
    m_anillo = new Anillo(panel);
    cuerpo->addWidget(m_anillo, 0, Qt::AlignTop);
    m_cajaLeyenda = new QVBoxLayout();
    m_cajaLeyenda->setContentsMargins(0, 0, 0, 0);
    // The legend box takes the width left beside the ring; mostrar adds the legend widget to it.
    cuerpo->addLayout(m_cajaLeyenda, 1);
    pc->addLayout(cuerpo);
    col->addWidget(panel);
    col->addStretch(1);
}

void MetricasTab::mostrar(const Lista& lista, const Clock& clock)
{
    const Estadisticas e = estadisticas(lista, clock);
    // Must stay in the cards' order. The loop runs over m_tarjetas, which holds four cards, the
    // same count as this array.
    const int cifras[] = {e.total, e.entregados, e.proximos, e.vencidos};
    for (std::size_t i = 0; i < m_tarjetas.size(); ++i)
        m_tarjetas[i]->poner(QString::number(cifras[i]));
    m_anillo->poner(e);

    // The old legend is hidden at once and freed once control is back in the event loop, so only
    // the new one is ever seen.
    if (m_leyenda) {
        m_leyenda->hide();
        m_leyenda->deleteLater();
    }
    m_leyenda = new QWidget(this);
    m_cajaLeyenda->addWidget(m_leyenda);
    auto* g = new QGridLayout(m_leyenda);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(8);
    g->setColumnStretch(2, 1);
    // Each state gets one row: a dot, its name, a bar in column 2 (the only column that
    // stretches), the count, and the percentage. The percentage is also stored as the property
    // "pct".
    for (std::size_t i = 0; i < ESTADOS.size(); ++i) {
        const int fila = int(i);
        const int pct = porcentajeEstado(e, i);
        g->addWidget(new Punto(ESTADOS[i].color, 10, m_leyenda), fila, 0, Qt::AlignVCenter);
        auto* nombre = new QLabel(QString::fromUtf8(ESTADOS[i].nombre), m_leyenda);
        g->addWidget(nombre, fila, 1);
        g->addWidget(new Barra(pct, ESTADOS[i].color, m_leyenda), fila, 2, Qt::AlignVCenter);
        auto* n = new QLabel(QString::number(e.porEstado[i]), m_leyenda);
        n->setObjectName("orgLeyendaCuenta");
        n->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        n->setMinimumWidth(24);
        g->addWidget(n, fila, 3);
        auto* p = new QLabel(QString("%1%").arg(pct), m_leyenda);
        p->setObjectName("orgLeyendaPct");
        p->setProperty("pct", pct);
        p->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        p->setMinimumWidth(40);
        g->addWidget(p, fila, 4);
    }
}

// Looks up the labels named "orgLeyendaPct" under the current legend. They are created one per
// state in the states' order, so a state at 75 percent reads "75%".
std::vector<QString> MetricasTab::porcentajes() const
{
    std::vector<QString> v;
    if (m_leyenda)
        for (QLabel* l : m_leyenda->findChildren<QLabel*>("orgLeyendaPct"))
            v.push_back(l->text());
    return v;
}

}  // namespace cx::organizer
