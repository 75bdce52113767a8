#include "document_saver.h"

#include <QFile>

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
    return {ext.toUpper(), {ext}};
}

// The extension of a document: the text after the last dot, lower-cased; a name without a
// dot counts as its own extension.
static QString extensionOf(const QString& name)
{
    const int dot = name.lastIndexOf('.');
    return (dot < 0 ? name : name.mid(dot + 1)).toLower();
}

void DocumentSaver::offerDocument(
    const std::string& fileName, const std::string& bytes, std::function<void(const DocumentResult&)> done)
{
    const QString name = fileName.empty() ? QStringLiteral("archivo") : QString::fromStdString(fileName);
    const QString ext = extensionOf(name);
    std::vector<FileFilter> filters;
    if (!ext.isEmpty())
        filters.push_back(filterForExtension(ext));
    const auto path = m_dialogs.saveFile("Guardar como…", name, filters);
    DocumentResult r;
    if (!path) {
        r.outcome = DocumentOutcome::Cancelled;
    } else {
        // Written as the host's write_file_base64 does: the folder is created on the way.
        const auto written = HostCommands().writeFileBase64(path->toStdString(), base64Encode(bytes));
        if (written.ok()) {
            r.outcome = DocumentOutcome::Saved;
            r.path = path->toStdString();
        } else {
            r.outcome = DocumentOutcome::Failed;
            r.error = written.error();
            if (m_logger)
                m_logger->log("export save error: " + written.error());
        }
    }
    // The calculator learns what happened, so it never reports a save that did not happen.
    if (done)
        done(r);
}

}  // namespace cx
