/*
 * Provides the summary tabs' shared pieces: a figure card whose number is tinted through
 * colorLegible, and Dibujo, which lays out at its logical size, shrinks in proportion when
 * narrower, and hands a scaled, horizontally centred painter to a subclass's dibujar. Both read
 * the theme through temaDe when they paint, so a theme switch reaches them through changeEvent.
 */
#include "graficos.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace cx::organizer {

QColor colorLegible(const QColor& c, const ui::Theme& t)
{
    // The colour is lifted only in a dark theme and only when its lightness is under 140 (of 255),
    // by QColor::lighter with factor 160; in any other case it is returned as given.
    return t.dark && c.lightness() < 140 ? c.lighter(160) : c;
}

TarjetaCifra::TarjetaCifra(const QString& etiqueta, const QString& color, QWidget* parent)
    : QFrame(parent), m_color(color)
{
    setObjectName("cxCard");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(2);
    m_cifra = new QLabel("0", this);
    m_cifra->setObjectName("orgCifra");
    m_etiqueta = new QLabel(etiqueta, this);
    m_etiqueta->setObjectName("cxHint");
    m_etiqueta->setWordWrap(true);
    col->addWidget(m_cifra);
    col->addWidget(m_etiqueta);
    col->addStretch(1);
    // Styling once here shows the starting colour before any style change arrives.
    pintar();
}

void TarjetaCifra::poner(const QString& cifra, const QString& color)
{
    m_cifra->setText(cifra);
    // An empty colour keeps the previous one, so a caller can change just the figure.
    if (!color.isEmpty())
        m_color = color;
    pintar();
}

void TarjetaCifra::ponerEtiqueta(const QString& etiqueta)
{
    m_etiqueta->setText(etiqueta);
}

QString TarjetaCifra::cifra() const
{
    return m_cifra->text();
}

QString TarjetaCifra::etiqueta() const
{
    return m_etiqueta->text();
}

void TarjetaCifra::changeEvent(QEvent* e)
{
    QFrame::changeEvent(e);
    // A theme switch arrives as a style change; repainting recomputes the readable colour for the
    // new theme.
    if (e->type() == QEvent::StyleChange)
        pintar();
}

void TarjetaCifra::pintar()
{
    const QColor c = colorLegible(QColor(m_color), temaDe(this));
    const QString estilo = QString("color: %1; font-size: 26px; font-weight: 800;").arg(c.name());
    // The style sheet is set only when it differs, so repeated calls with the same figure and
    // colour do no restyling.
    if (m_cifra->styleSheet() != estilo)
        m_cifra->setStyleSheet(estilo);
}

Dibujo::Dibujo(int ancho, int alto, QWidget* parent) : QWidget(parent), m_ancho(ancho), m_alto(alto)
{
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    // The widget never grows past the logical width, so the drawing is never scaled up.
    setMaximumWidth(ancho);
}

int Dibujo::heightForWidth(int w) const
{
    // Height follows width in proportion, capped at the logical height: with ancho 600 and alto
    // 300, w 400 gives 200 and w 800 gives 300.
    return std::min(m_alto, w * m_alto / m_ancho);
}

QSize Dibujo::minimumSizeHint() const
{
    return {m_ancho / 2, m_alto / 2};
}

void Dibujo::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::StyleChange || e->type() == QEvent::PaletteChange)
        update();
}

void Dibujo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One uniform scale fits both sides; only the horizontal slack is split, so any extra height
    // stays below the drawing.
    const double k = std::min(double(width()) / m_ancho, double(height()) / m_alto);
    p.translate((width() - m_ancho * k) / 2, 0);
    p.scale(k, k);
    dibujar(p, temaDe(this));
}

}  // namespace cx::organizer
