/*
 * Writes PDF documents into memory. `escribir` points a `QPdfWriter` at a `QBuffer`, sets A4
 * pages, 18 mm margins and 144 dpi, and opens one painter. It then calls a drawing callback once
 * per page, starting a new page before each call after the first. `pdfDeTexto` supplies a callback
 * that sets wrapped text, and `pdfSinTexto` supplies one that only draws shapes. The writer and
 * painter live in an inner block, so the document is finished before its bytes are copied out.
 */
#include "pdf_texto.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>
#include <functional>

namespace cx::normas {

namespace {

std::string escribir(const QString& titulo, int paginas, const std::function<void(QPainter&, int, QRectF)>& dibujar)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter w(&buffer);
        w.setTitle(titulo);
        w.setCreator(QStringLiteral("Calculadora Caudalix"));
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageMargins(QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter);
        w.setResolution(144);
        QPainter p;
        // When the painter cannot start on the writer, the result is the empty string that callers
        // read as failure.
        if (!p.begin(&w))
            return {};
        // The writer's width and height are the printable area inside the margins, in device units
        // at 144 dpi, so every page is drawn from (0, 0).
        const QRectF area(0, 0, w.width(), w.height());
        for (int i = 0; i < paginas; ++i) {
            if (i > 0)
                w.newPage();
            dibujar(p, i, area);
        }
        p.end();
    }
    return bytes.toStdString();
}

}  // namespace

std::string pdfDeTexto(const std::string& tituloDocumento, const std::vector<PaginaPdf>& paginas, double puntos)
{
    // The page count passed to the writer is the vector's size, so each index the callback
    // receives is valid for `paginas`.
    return escribir(QString::fromStdString(tituloDocumento), static_cast<int>(paginas.size()),
        [&](QPainter& p, int i, QRectF area) {
            const PaginaPdf& pagina = paginas[static_cast<std::size_t>(i)];
            QFont titulo(QStringLiteral("DejaVu Sans"));
            titulo.setPointSizeF(14);
            titulo.setBold(true);
            QFont cuerpo(QStringLiteral("DejaVu Sans"));
            cuerpo.setPointSizeF(puntos);
            qreal y = area.top();
            QTextOption opcion;
            opcion.setWrapMode(QTextOption::WordWrap);
            if (!pagina.titulo.empty()) {
                p.setFont(titulo);
                const QString t = QString::fromStdString(pagina.titulo);
                // `boundingRect` with word wrap gives the real height of the wrapped title, so the
                // body starts 18 device units below its last line.
                const QRectF r = p.boundingRect(QRectF(area.left(), y, area.width(), area.height()), t, opcion);
                p.drawText(r, t, opcion);
                y = r.bottom() + 18;
            }
            p.setFont(cuerpo);
            for (const std::string& parrafo : pagina.parrafos) {
                const QString t = QString::fromStdString(parrafo);
                // Each paragraph is measured against only the height still free. Once one would
                // end past the page bottom, it and every later paragraph of that page are dropped
                // rather than carried to the next page.
                const QRectF r = p.boundingRect(QRectF(area.left(), y, area.width(), area.bottom() - y), t, opcion);
                if (r.bottom() > area.bottom())
                    break;
                p.drawText(r, t, opcion);
                y = r.bottom() + 10;
            }
        });
}

std::string pdfSinTexto(int paginas)
{
    // Only lines and a filled rectangle are painted and no text is drawn, so the pages have no
    // text layer to search.
    return escribir(QStringLiteral("Escaneo"), paginas, [](QPainter& p, int i, QRectF area) {
        p.setPen(QPen(Qt::black, 3));
        for (int k = 0; k < 12; ++k)
            p.drawLine(QPointF(area.left(), area.top() + 80 * k + 10 * i), QPointF(area.right(), area.top() + 80 * k));
        p.fillRect(QRectF(area.left(), area.top(), 200, 120), QColor(40, 40, 40));
    });
}

}  // namespace cx::normas
