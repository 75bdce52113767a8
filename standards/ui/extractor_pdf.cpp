#include "extractor_pdf.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>

namespace cx::normas {

Result<std::vector<std::string>> ExtractorPdf::paginas(std::string_view pdf)
{
    using R = Result<std::vector<std::string>>;
    QByteArray bytes = QByteArray::fromRawData(pdf.data(), static_cast<qsizetype>(pdf.size()));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return R::failure("No se pudo abrir el PDF.");
    QPdfDocument doc;
    doc.load(&buffer);
    if (doc.status() != QPdfDocument::Status::Ready || doc.error() != QPdfDocument::Error::None)
        return R::failure("No se pudo abrir el PDF.");
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(doc.pageCount()));
    for (int p = 0; p < doc.pageCount(); ++p) {
        // The page's text items as the PDF library orders them; its line breaks are blanks.
        QString t = doc.getAllText(p).text();
        t.replace(QChar::LineSeparator, u' ').replace(QChar::ParagraphSeparator, u' ');
        out.push_back(t.toStdString());
    }
    doc.close();
    return R::success(std::move(out));
}

}  // namespace cx::normas
