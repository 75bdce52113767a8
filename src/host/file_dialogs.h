#pragma once
// Native open, save and folder dialogs. A cancelled dialog answers nothing; it is not an error.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QWidget;

namespace cx {

struct FileFilter {
    QString name;
    QStringList extensions;  // without the dot
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    virtual std::optional<QString> openFile(const QString& title, const std::vector<FileFilter>& filters) = 0;
    virtual std::optional<QStringList> openFiles(const QString& title, const std::vector<FileFilter>& filters) = 0;
    virtual std::optional<QString> chooseFolder(const QString& title) = 0;
    virtual std::optional<QString> saveFile(
        const QString& title, const QString& defaultPath, const std::vector<FileFilter>& filters) = 0;
};

class NativeFileDialogs : public FileDialogs {
public:
    explicit NativeFileDialogs(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParentWindow(QWidget* w) { m_parent = w; }
    std::optional<QString> openFile(const QString& title, const std::vector<FileFilter>& filters) override;
    std::optional<QStringList> openFiles(const QString& title, const std::vector<FileFilter>& filters) override;
    std::optional<QString> chooseFolder(const QString& title) override;
    std::optional<QString> saveFile(
        const QString& title, const QString& defaultPath, const std::vector<FileFilter>& filters) override;

private:
    QWidget* m_parent;
};

// "Proyecto Caudalix (*.json)" style filter text of a dialog.
QString filterText(const std::vector<FileFilter>& filters);

}  // namespace cx
