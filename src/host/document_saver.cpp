#include "document_saver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "host_commands.h"

namespace cx {

QString writeWholeFile(const QString& path, const QByteArray& bytes)
{
    const auto written = writeFileAtomically(QFile::encodeName(path).toStdString(),
                                             std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return written ? QString() : QString::fromStdString(written.error());
}

FileFilter filterForExtension(const QString& extension)
{
    const QString ext = extension.toLower();
    if (ext == "json")
        return {"Archivo JSON", {"json"}};
    if (ext == "xls" || ext == "xlsx")
        return {"Planilla Excel", {ext}};
    if (ext == "doc" || ext == "docx")
        return {"Documento Word", {ext}};
    if (ext == "dxf")
        return {"Dibujo DXF", {"dxf"}};
    if (ext == "pdf")
        return {"Documento PDF", {"pdf"}};
    return {"Archivo ." + ext, {ext}};
}

void DocumentSaver::offerDocument(const std::string& fileName, const std::string& bytes,
                                  std::function<void(const DocumentResult&)> done)
{
    const QString name = QString::fromStdString(fileName);
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = docs.isEmpty() ? name : QDir(docs).filePath(name);
    const auto path = m_dialogs.saveFile("Guardar como…", suggested, {filterForExtension(QFileInfo(name).suffix())});
    DocumentResult r;
    if (!path) {
        r.outcome = DocumentOutcome::Cancelled;
    } else if (const QString err = writeWholeFile(*path, QByteArray::fromStdString(bytes)); !err.isEmpty()) {
        r.outcome = DocumentOutcome::Failed;
        r.error = err.toStdString();
    } else {
        r.outcome = DocumentOutcome::Saved;
        r.path = path->toStdString();
    }
    if (done)
        done(r);
}

} // namespace cx
