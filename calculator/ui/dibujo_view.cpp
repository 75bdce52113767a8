#include "dibujo_view.h"

#include <QPainter>

#include "common/ui/theme.h"

namespace cx::ui {

namespace {
constexpr int MARGEN = 10;  // between the sheet's edge and the drawing
}

DibujoView::DibujoView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DibujoView::setDibujo(const std::string& svg)
{
    m_renderer.load(QByteArray::fromStdString(svg));
    m_renderer.setAspectRatioMode(Qt::KeepAspectRatio);
    update();
}

int DibujoView::alturaNatural(int ancho) const
{
    const QRectF vb = m_renderer.viewBoxF();
    if (!m_renderer.isValid() || vb.width() <= 0)
        return 0;
    return static_cast<int>((ancho - 2 * MARGEN) * vb.height() / vb.width()) + 2 * MARGEN;
}

void DibujoView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A white sheet in the light theme; in the dark one a slightly dimmer paper, so it does not
    // glare, with the drawing's own colours on it either way.
    const Theme& t = themeOf(this);
    p.setPen(QPen(t.border, 1));
    p.setBrush(t.dark ? QColor(0xe8, 0xec, 0xf1) : QColor(Qt::white));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.radius, t.radius);
    if (m_renderer.isValid())
        m_renderer.render(&p, QRectF(rect()).adjusted(MARGEN, MARGEN, -MARGEN, -MARGEN));
}

}  // namespace cx::ui
