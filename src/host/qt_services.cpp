/*
 * Backs the core's settings, clock, timer, log and prompt services with Qt. Most settings live in
 * one INI file through QSettings, but ownPath sends registered keys, and keys under a registered
 * folder prefix, to files of their own written through HostCommands. Writes to the INI file can be
 * held and then written once by releaseWrites. The scheduler owns its single-shot QTimers in a map
 * keyed by id, and it forgets each timer before the callback runs, so cancelling an id that has
 * already fired does nothing.
 */
#include "qt_services.h"

#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <set>
#include <utility>

#include "app_context.h"
#include "error_capture.h"
#include "host_commands.h"

namespace cx {

QtSettingsStore::QtSettingsStore()
    : m_settings(std::make_unique<QSettings>(
        QSettings::IniFormat, QSettings::UserScope, AppConfig::organization(), AppConfig::identifier()))
{
}

QtSettingsStore::QtSettingsStore(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

// Keys go to the INI file as they are; QSettings would read "/" as a group separator.
static QString settingsKey(const std::string& key)
{
    QString k = QString::fromStdString(key);
    // A key "a/b" is stored as "a_b", so "a/b" and "a_b" name the same entry.
    k.replace('/', '_');
    return k;
}

void QtSettingsStore::keepInOwnFile(const std::string& key, const QString& path)
{
    m_ownFiles[key] = path;
}

std::vector<std::string> QtSettingsStore::keys() const
{
    std::vector<std::string> out;
    for (const QString& k : m_settings->allKeys())
        out.push_back(k.toStdString());
    return out;
}

void QtSettingsStore::keepPrefixInOwnFolder(const std::string& prefix, const QString& folder)
{
    m_ownFolders[prefix] = folder;
}

// Only keys of letters, digits, "_" and "-" name a file of their own, so a key never reaches
// outside its folder.
static bool keyIsFileName(const std::string& key)
{
    return !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::optional<QString> QtSettingsStore::ownPath(const std::string& key) const
{
    // An exact registration wins over any folder prefix. Among folders, the first matching prefix
    // in the map's sorted order is used.
    if (auto own = m_ownFiles.find(key); own != m_ownFiles.end())
        return own->second;
    for (const auto& [prefix, folder] : m_ownFolders)
        if (key.starts_with(prefix) && keyIsFileName(key))
            return QDir(folder).filePath(QString::fromStdString(key));
    return std::nullopt;
}

std::optional<std::string> QtSettingsStore::get(const std::string& key) const
{
    if (auto own = ownPath(key)) {
        // An own file that cannot be read (absent or not UTF-8) falls back to the settings file,
        // which is how a value left there is still found.
        const auto text = HostCommands().readTextFile(QFile::encodeName(*own).toStdString());
        if (text.ok())
            return text.value();
    }
    const QVariant v = m_settings->value(settingsKey(key));
    if (!v.isValid())
        return std::nullopt;
    return v.toString().toStdString();
}

bool QtSettingsStore::set(const std::string& key, const std::string& value)
{
    if (auto own = ownPath(key)) {
        const QString folder = QFileInfo(*own).absolutePath();
        HostCommands host;
        if (!host.ensureDir(QFile::encodeName(folder).toStdString()).ok())
            return false;
        if (!host.saveTextFile(QFile::encodeName(*own).toStdString(), value).ok())
            return false;
        // Once the value sits in its own file, any copy in the settings file is dropped; the
        // result of that write is not what set returns.
        if (m_settings->contains(settingsKey(key))) {
            m_settings->remove(settingsKey(key));
            write();
        }
        return true;
    }
    m_settings->setValue(settingsKey(key), QString::fromStdString(value));
    return write();
}

// Writes the settings file now, or marks it pending while a hold lasts.
bool QtSettingsStore::write()
{
    // While any hold lasts, nothing is synced and true is returned; releaseWrites decides later
    // whether to write.
    if (m_holds > 0) {
        m_pending = true;
        return true;
    }
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

bool QtSettingsStore::releaseWrites()
{
    // With two holds, the first release only lowers the count to 1, and the second reaches 0 and
    // writes if anything is pending. Called with no hold at all, it writes any pending change.
    if (m_holds > 0 && --m_holds > 0)
        return true;
    if (!std::exchange(m_pending, false))
        return true;
    return write();
}

QtSettingsStore::Hold::~Hold()
{
    if (!m_store.releaseWrites())
        qWarning("No se pudo escribir el archivo de configuración %s", qPrintable(m_store.m_settings->fileName()));
}

bool QtSettingsStore::remove(const std::string& key)
{
    if (auto own = ownPath(key)) {
        // If deleting the own file fails, the call returns before the settings entry is touched.
        if (!HostCommands().deleteFile(QFile::encodeName(*own).toStdString()).ok())
            return false;
    }
    m_settings->remove(settingsKey(key));
    return write();
}

std::vector<std::string> QtSettingsStore::keysWithPrefix(const std::string& prefix) const
{
    std::set<std::string> keys;
    for (const QString& k : m_settings->allKeys())
        if (k.toStdString().starts_with(prefix))
            keys.insert(k.toStdString());
    for (const auto& [key, path] : m_ownFiles)
        if (key.starts_with(prefix) && QFileInfo::exists(path))
            keys.insert(key);
    for (const auto& [folderPrefix, folder] : m_ownFolders) {
        // A folder is scanned only when its prefix and the asked prefix overlap: asking for "pdf_"
        // scans folders for "pdf" or "pdf_a" but not for "doc".
        if (!folderPrefix.starts_with(prefix) && !prefix.starts_with(folderPrefix))
            continue;
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            const std::string key = name.toStdString();
            if (key.starts_with(prefix) && key.starts_with(folderPrefix) && keyIsFileName(key))
                keys.insert(key);
        }
    }
    return {keys.begin(), keys.end()};
}

std::optional<std::size_t> QtSettingsStore::valueSize(const std::string& key) const
{
    // A registered own file that does not exist defers to the base class's size.
    if (auto own = ownPath(key); own && QFileInfo::exists(*own))
        return static_cast<std::size_t>(QFileInfo(*own).size());
    return SettingsStore::valueSize(key);
}

std::int64_t SystemClock::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

int SystemClock::utcOffsetMinutes(std::int64_t ms) const
{
    // Qt gives the offset in seconds; dividing by 60 gives minutes, so 3600 becomes 60.
    return QTimeZone::systemTimeZone().offsetFromUtc(QDateTime::fromMSecsSinceEpoch(ms)) / 60;
}

QtScheduler::~QtScheduler()
{
    // Timers still waiting are deleted along with the scheduler, so their callbacks never run.
    for (auto& [id, t] : m_timers)
        delete t;
}

Scheduler::TimerId QtScheduler::schedule(int delayMs, std::function<void()> fn)
{
    const TimerId id = m_next++;
    auto* t = new QTimer();
    t->setSingleShot(true);
    QObject::connect(t, &QTimer::timeout, this, [this, id, fn = std::move(fn)] {
        // A cancelled id is no longer in the map, so a timeout that is already queued does
        // nothing.
        auto it = m_timers.find(id);
        if (it == m_timers.end())
            return;
        // The timer is released with deleteLater because it is still emitting this signal.
        it->second->deleteLater();
        m_timers.erase(it);
        // Deferred work that fails goes to the error reports as a failed asynchronous task.
        try {
            fn();
        } catch (...) {
            // An exception the reporter does not take is rethrown into the event loop.
            if (!reportCurrentException("en una tarea diferida", "promise"))
                throw;
        }
    });
    m_timers[id] = t;
    t->start(delayMs);
    return id;
}

void QtScheduler::cancel(TimerId id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    m_timers.erase(it);
}

void FileLogger::log(const std::string& message)
{
    // The folder is made and the file reopened for every line, so a log deleted while the program
    // runs is created again.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QFile f(m_path);
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    const QByteArray line = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toUtf8() + "  "
        + QByteArray::fromStdString(m_filter ? m_filter(message) : message) + "\n";
    f.write(line);
}

void QtUserPrompt::confirm(const std::string& question, std::function<void(bool)> answer)
{
    QMessageBox box(QMessageBox::Question, "Calculadora Caudalix", QString::fromStdString(question),
        QMessageBox::NoButton, m_parent);
    // The question is shown as plain text, never as markup.
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton("Sí", QMessageBox::AcceptRole);
    box.addButton("No", QMessageBox::RejectRole);
    box.exec();
    // Closing the box without pressing Sí counts as no.
    answer(box.clickedButton() == yes);
}

bool QtUserPrompt::openAddress(const std::string& address)
{
    // Only a strictly parsed http, https or mailto address reaches the system handler; anything
    // else returns false.
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != "https" && url.scheme() != "http" && url.scheme() != "mailto"))
        return false;
    return QDesktopServices::openUrl(url);
}

bool QtUserPrompt::copyText(const std::string& text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    const QString t = QString::fromStdString(text);
    clipboard->setText(t);
    // A clipboard owned by nobody (no display server) keeps nothing: read it back.
    return clipboard->text() == t;
}

}  // namespace cx
