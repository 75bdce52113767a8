#pragma once
#include "common/services.h"
#include "file_dialogs.h"

namespace cx {

// Opens a text document the user chooses ("📂 Cargar"): an open dialog filtered by the
// extension, then the whole file read as UTF-8 (a file that is not text fails, unaltered).
class QtDocumentSource : public DocumentSource {
public:
    explicit QtDocumentSource(FileDialogs& dialogs) : m_dialogs(dialogs) {}
    void openTextDocument(const std::string& extension, std::function<void(const OpenedDocument&)> done) override;

private:
    FileDialogs& m_dialogs;
};

}  // namespace cx
