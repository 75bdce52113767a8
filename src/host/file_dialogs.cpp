/*
 * Wraps Qt's static file dialogs, each parented to the stored window and given the text built by
 * filterText. The empty answer Qt gives on cancel becomes nullopt.
 */
#include "file_dialogs.h"

#include <QFileDialog>

namespace cx {

QString filterText(const std::vector<FileFilter>& filters)
{
    QStringList parts;
    for (const FileFilter& f : filters) {
        QStringList globs;
        for (const QString& e : f.extensions)
            globs << "*." + e;
        // {"Archivo JSON", {"json", "geojson"}} gives "Archivo JSON (*.json *.geojson)"; several
        // filters are joined by ";;", Qt's separator.
        parts << QString("%1 (%2)").arg(f.name, globs.join(' '));
    }
    return parts.join(";;");
}

std::optional<QString> NativeFileDialogs::openFile(const QString& title, const std::vector<FileFilter>& filters)
{
    // The empty directory argument leaves the starting folder to Qt.
    const QString path = QFileDialog::getOpenFileName(m_parent, title, QString(), filterText(filters));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QStringList> NativeFileDialogs::openFiles(const QString& title, const std::vector<FileFilter>& filters)
{
    const QStringList paths = QFileDialog::getOpenFileNames(m_parent, title, QString(), filterText(filters));
    if (paths.isEmpty())
        return std::nullopt;
    return paths;
}

std::optional<QString> NativeFileDialogs::chooseFolder(const QString& title)
{
    const QString path = QFileDialog::getExistingDirectory(m_parent, title);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> NativeFileDialogs::saveFile(
    const QString& title, const QString& defaultPath, const std::vector<FileFilter>& filters)
{
    // defaultPath preselects the name, e.g. the document name DocumentSaver passes in.
    const QString path = QFileDialog::getSaveFileName(m_parent, title, defaultPath, filterText(filters));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

}  // namespace cx
