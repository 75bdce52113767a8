/*
 * Shows an open dialog titled "Cargar proyecto" filtered by the given extension and reads the
 * chosen file through HostCommands. It always reports an outcome to the callback, together with
 * the file name and either the text or the error.
 */
#include "document_source.h"

#include <QFileInfo>

#include "document_saver.h"
#include "host_commands.h"

namespace cx {

void QtDocumentSource::openTextDocument(const std::string& extension, std::function<void(const OpenedDocument&)> done)
{
    OpenedDocument doc;
    const auto path = m_dialogs.openFile("Cargar proyecto", {{"Archivo JSON", {QString::fromStdString(extension)}}});
    if (!path) {
        doc.outcome = DocumentOutcome::Cancelled;
    } else {
        const auto text = HostCommands().readTextFile(path->toStdString());
        // The name is filled in even when reading fails.
        doc.name = QFileInfo(*path).fileName().toStdString();
        if (text.ok()) {
            doc.outcome = DocumentOutcome::Saved;
            doc.text = text.value();
        } else {
            doc.outcome = DocumentOutcome::Failed;
            doc.error = text.error();
        }
    }
    if (done)
        done(doc);
}

}  // namespace cx
