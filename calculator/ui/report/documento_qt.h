#pragma once
// A report document as Qt lays it out and prints it: the HTML of the renderers on A4 landscape
// pages with the documents' margins, the pictures it refers to, and the PDF bytes.
#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QTextDocument>
#include <map>
#include <memory>
#include <string>

#include "calculator/reports/document.h"
#include "calculator/reports/emisor.h"

class QPagedPaintDevice;

namespace cx::ui {

// The picture of a data address ("data:image/png;base64,…"); a null image when it is none.
QImage imagenDeDireccion(const std::string& direccion);

// A4 landscape; the print document keeps 10 mm above and below and 8 mm at the sides, the
// preview document 8 mm all round.
QPageLayout disenoPagina(report::Target target);

// The document laid out in pages of the layout's printable area (in screen pixels, 96 per inch),
// with the product's mark and the issuer's logo as its pictures.
std::unique_ptr<QTextDocument> documentoQt(
    const std::string& html, report::Target target, const report::Emisor& emisor, QObject* parent = nullptr);

// A document of its own page layout (the quotation: A4 portrait), with the product's mark and the
// pictures it names; a picture is as large as its size over its device pixel ratio.
std::unique_ptr<QTextDocument> documentoQt(const std::string& html, const QPageLayout& diseno,
    const std::map<std::string, QImage>& imagenes, QObject* parent = nullptr);
void imprimirEn(QTextDocument& doc, QPagedPaintDevice& device, const QPageLayout& diseno);
QByteArray pdfDe(QTextDocument& doc, const QPageLayout& diseno);

// Prints the document unscaled on the device (a printer or a PDF writer) with the page layout.
void imprimirEn(QTextDocument& doc, QPagedPaintDevice& device, report::Target target);

// The document as a PDF file: text kept as text, written at high resolution.
QByteArray pdfDe(QTextDocument& doc, report::Target target);

}  // namespace cx::ui
