#pragma once
#include <QString>

#include "common/services.h"
#include "file_dialogs.h"

namespace cx {

// Writes the whole content through a temporary file in the same folder and a rename, so a
// failed or interrupted write leaves the previous file as it was. Empty on success, else
// the system's description of the failure.
QString writeWholeFile(const QString& path, const QByteArray& bytes);

// Takes over every document the calculator offers: asks where with "Guardar como…" and
// writes it whole. The calculator learns whether it was saved, cancelled or failed.
class DocumentSaver : public DocumentSink {
public:
    explicit DocumentSaver(FileDialogs& dialogs, Logger* logger = nullptr) : m_dialogs(dialogs), m_logger(logger) {}
    void offerDocument(const std::string& fileName, const std::string& bytes,
        std::function<void(const DocumentResult&)> done) override;

private:
    FileDialogs& m_dialogs;
    Logger* m_logger;
};

// The filter of a save dialog for a document's extension: named by the upper-cased extension.
FileFilter filterForExtension(const QString& extension);

}  // namespace cx
