/*
 * Paints a QTextDocument's pages one under another on a grey backdrop at a zoom. setDocumento and
 * setZoom resize the widget to its size hint, which covers every page. paintEvent draws only the
 * pages that meet the exposed area, each as its slice of the document, clipped to that page.
 */
#include "pagina_view.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QTextDocument>
#include <cmath>

namespace cx::ui {

namespace {
constexpr int BORDE = 24;  // backdrop around and between the pages, unzoomed
}

PaginaView::PaginaView(QWidget* parent) : QWidget(parent)
{
    setObjectName("cxPaginaView");
    // paintEvent fills the whole exposed rect itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaginaView::setDocumento(QTextDocument* doc, QMarginsF margenesPx)
{
    m_doc = doc;
    m_margenes = margenesPx;
    updateGeometry();
    // Resizing as well applies the new size at once.
    resize(sizeHint());
    update();
}

void PaginaView::setZoom(double zoom)
{
    m_zoom = zoom;
    updateGeometry();
    resize(sizeHint());
    update();
}

QSizeF PaginaView::paginaPx() const
{
    if (!m_doc)
        return {};
    const QSizeF area = m_doc->pageSize();
    return {
        area.width() + m_margenes.left() + m_margenes.right(), area.height() + m_margenes.top() + m_margenes.bottom()};
}

int PaginaView::paginas() const
{
    // A document reporting no pages still shows one.
    return m_doc ? std::max(1, m_doc->pageCount()) : 0;
}

QSize PaginaView::sizeHint() const
{
    if (!m_doc)
        return {400, 300};
    const QSizeF pagina = paginaPx();
    const double ancho = (pagina.width() + 2 * BORDE) * m_zoom;
    // For example, two pages 1100 pixels tall give 2·(1100+24)+24 = 2272 unzoomed pixels, times
    // the zoom.
    const double alto = (paginas() * (pagina.height() + BORDE) + BORDE) * m_zoom;
    return {static_cast<int>(std::ceil(ancho)), static_cast<int>(std::ceil(alto))};
}

void PaginaView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.fillRect(event->rect(), QColor("#525659"));
    if (!m_doc)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Centred when the window is wider than the zoomed page.
    const double libre = std::max(0.0, width() - sizeHint().width() * 1.0);
    p.translate(libre / 2, 0);
    p.scale(m_zoom, m_zoom);
    const QSizeF pagina = paginaPx();
    const QSizeF area = m_doc->pageSize();
    // The exposed rect is moved into the same unshifted, zoomed frame as hojaZoom so both can be
    // compared.
    const QRectF visible = QRectF(event->rect()).translated(-libre / 2, 0);
    for (int i = 0; i < paginas(); ++i) {
        const QRectF hoja(BORDE, BORDE + i * (pagina.height() + BORDE), pagina.width(), pagina.height());
        const QRectF hojaZoom(hoja.topLeft() * m_zoom, hoja.size() * m_zoom);
        if (!hojaZoom.intersects(visible))
            continue;
        // The shadow sits 2 pixels right and 3 down.
        p.fillRect(hoja.translated(2, 3), QColor(0, 0, 0, 60));
        p.fillRect(hoja, Qt::white);
        p.save();
        // The layout stacks pages of area height, so shifting up by i page heights brings page i's
        // slice to the sheet's margin corner.
        p.translate(hoja.left() + m_margenes.left(), hoja.top() + m_margenes.top() - i * area.height());
        const QRectF clip(0, i * area.height(), area.width(), area.height());
        p.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = clip;
        // Text is black whatever the theme's palette.
        ctx.palette.setColor(QPalette::Text, Qt::black);
        m_doc->documentLayout()->draw(&p, ctx);
        p.restore();
    }
}

}  // namespace cx::ui
