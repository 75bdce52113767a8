/*
 * Turns report HTML into QTextDocuments paged to a QPageLayout and prints them to printers or to
 * PDF bytes. documentoEn registers the product mark and any named pictures as image resources
 * before setting the HTML, then sizes the pages to the layout's printable area in 96-dpi pixels.
 * The overloads taking a report::Target only map the target to disenoPagina and forward, so the
 * document and its printing must be built with the same layout to keep pages unscaled.
 */
#include "documento_qt.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgRenderer>
#include <QUrl>

#include "calculator/reports/html.h"

namespace cx::ui {

namespace {

// Converts millimetres to 96-dpi pixels, about 3.78 px per mm.
constexpr double PX_POR_MM = 96.0 / 25.4;

QImage logoProducto()
{
    // The logo is rendered once into a 192×192 transparent image on first use, and that image is
    // returned on every later call.
    static const QImage logo = [] {
        QImage img(192, 192, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QSvgRenderer svg(QStringLiteral(":/icons/caudalix-logo.svg"));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p);
        return img;
    }();
    return logo;
}

}  // namespace

QImage imagenDeDireccion(const std::string& direccion)
{
    const auto coma = direccion.find(',');
    // Requires the "data:image/" prefix, a comma, and ";base64" before the comma. Anything else,
    // or bytes that don't decode into a picture, yields a null image.
    if (direccion.rfind("data:image/", 0) != 0 || coma == std::string::npos
        || direccion.substr(0, coma).find(";base64") == std::string::npos)
        return {};
    QImage img;
    img.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(direccion.substr(coma + 1))));
    return img;
}

QPageLayout disenoPagina(report::Target target)
{
    const QMarginsF margenes = target == report::Target::Preview ? QMarginsF(8, 8, 8, 8) : QMarginsF(8, 10, 8, 10);
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, margenes, QPageLayout::Millimeter);
}

namespace {

std::unique_ptr<QTextDocument> documentoEn(
    const std::string& html, const QPageLayout& diseno, const std::map<std::string, QImage>& imagenes, QObject* parent)
{
    auto doc = std::make_unique<QTextDocument>(parent);
    doc->setDocumentMargin(0);
    // No ligatures: a reader searching the PDF for "Edificio" finds it, not "Ediﬁcio".
    QFont base = doc->defaultFont();
    base.setStyleStrategy(QFont::PreferNoShaping);
    doc->setDefaultFont(base);
    doc->addResource(QTextDocument::ImageResource, QUrl(QString::fromLatin1(report::IMG_LOGO)), logoProducto());
    // Null images are skipped, so a missing issuer logo registers no resource under its name.
    for (const auto& [nombre, img] : imagenes)
        if (!img.isNull())
            doc->addResource(QTextDocument::ImageResource, QUrl(QString::fromStdString(nombre)), img);
    // For A4 landscape with print margins this is 281 × 190 mm, about 1062 × 718 px pages.
    const QRectF area = diseno.paintRect(QPageLayout::Millimeter);
    doc->setPageSize(QSizeF(area.width() * PX_POR_MM, area.height() * PX_POR_MM));
    // The HTML is set after the resources are added, so its image references resolve when the text
    // is laid out.
    doc->setHtml(QString::fromStdString(html));
    return doc;
}

}  // namespace

std::unique_ptr<QTextDocument> documentoQt(
    const std::string& html, const QPageLayout& diseno, const std::map<std::string, QImage>& imagenes, QObject* parent)
{
    return documentoEn(html, diseno, imagenes, parent);
}

void imprimirEn(QTextDocument& doc, QPagedPaintDevice& device, const QPageLayout& diseno)
{
    device.setPageLayout(diseno);
    // The document is already in pages of the printable area: Qt scales them to the device
    // unchanged, whatever zoom the screen shows.
    doc.print(&device);
}

QByteArray pdfDe(QTextDocument& doc, const QPageLayout& diseno)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("Caudalix"));
        // The PDF title comes from the document's title metadata, which the HTML's title sets.
        writer.setTitle(doc.metaInformation(QTextDocument::DocumentTitle));
        imprimirEn(doc, writer, diseno);
    }
    buffer.close();
    return bytes;
}

std::unique_ptr<QTextDocument> documentoQt(
    const std::string& html, report::Target target, const report::Emisor& emisor, QObject* parent)
{
    return documentoEn(html, disenoPagina(target), {{report::IMG_LOGO_EMISOR, imagenDeDireccion(emisor.logo)}}, parent);
}

void imprimirEn(QTextDocument& doc, QPagedPaintDevice& device, report::Target target)
{
    imprimirEn(doc, device, disenoPagina(target));
}

QByteArray pdfDe(QTextDocument& doc, report::Target target)
{
    return pdfDe(doc, disenoPagina(target));
}

}  // namespace cx::ui
