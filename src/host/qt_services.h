#pragma once
// Qt implementations of the core's service interfaces.
#include <QObject>
#include <QSettings>
#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "common/services.h"

class QTimer;
class QWidget;

namespace cx {

// Settings in an INI file (per user by default, a given file for tests and the headless tool).
class QtSettingsStore : public SettingsStore {
public:
    QtSettingsStore();  // the user's settings of the program
    explicit QtSettingsStore(const QString& iniFile);
    std::optional<std::string> get(const std::string& key) const override;
    bool set(const std::string& key, const std::string& value) override;
    bool remove(const std::string& key) override;
    QString fileName() const { return m_settings->fileName(); }
    // Every key the settings file holds (the entries kept in files of their own aside).
    std::vector<std::string> keys() const;

    // Keeps one entry in a file of its own, written whole (temporary file, then rename), instead
    // of the settings file: a large entry rewritten often (the project's recovery copy) would
    // otherwise make every change rewrite the whole settings file. A value an older version left
    // in the settings file is read until the entry is next written, then removed from there.
    void keepInOwnFile(const std::string& key, const QString& path);
    // Keeps every entry whose key starts with `prefix` (and is made of letters, digits, "_" and
    // "-") in a file of its own named by the key inside `folder`, written whole: large values
    // (the checklist's attached PDFs) never enter the settings file.
    void keepPrefixInOwnFolder(const std::string& prefix, const QString& folder);
    std::vector<std::string> keysWithPrefix(const std::string& prefix) const override;
    std::optional<std::size_t> valueSize(const std::string& key) const override;

    // Changes made while a hold lasts (the start-up's visit counters, country, role and last
    // version) reach the settings file together when the last hold ends: one write of the file
    // instead of one each, every one of them flushed to the disk. Entries kept in files of their
    // own are written at once as always. Returns false when the held changes could not be written.
    void holdWrites() { ++m_holds; }
    bool releaseWrites();
    // A hold for the lifetime of a scope. Held changes that cannot be written when it ends are
    // logged (nobody is there to be told).
    class Hold {
    public:
        explicit Hold(QtSettingsStore& store) : m_store(store) { m_store.holdWrites(); }
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        QtSettingsStore& m_store;
    };

private:
    std::optional<QString> ownPath(const std::string& key) const;
    bool write();
    std::unique_ptr<QSettings> m_settings;
    int m_holds = 0;
    bool m_pending = false;
    std::map<std::string, QString> m_ownFiles;
    std::map<std::string, QString> m_ownFolders;  // key prefix → folder
};

class SystemClock : public Clock {
public:
    std::int64_t nowMs() const override;
    int utcOffsetMinutes(std::int64_t ms) const override;
};

// Single-shot timers on the interface thread.
class QtScheduler : public QObject, public Scheduler {
public:
    explicit QtScheduler(QObject* parent = nullptr) : QObject(parent) {}
    ~QtScheduler() override;
    TimerId schedule(int delayMs, std::function<void()> fn) override;
    void cancel(TimerId id) override;

private:
    std::map<TimerId, QTimer*> m_timers;
    TimerId m_next = 1;
};

// The diagnostic log: a text file in the application-data folder, created on first use.
class FileLogger : public Logger {
public:
    explicit FileLogger(QString path) : m_path(std::move(path)) {}
    void log(const std::string& message) override;
    // Every line passes through it before it is written (the shell hides secrets with it).
    void setFilter(std::function<std::string(const std::string&)> filter) { m_filter = std::move(filter); }

private:
    QString m_path;
    std::function<std::string(const std::string&)> m_filter;
};

// Questions in a native message box; web and mail addresses through the system handler.
class QtUserPrompt : public UserPrompt {
public:
    explicit QtUserPrompt(QWidget* parentWindow = nullptr) : m_parent(parentWindow) {}
    void setParentWindow(QWidget* w) { m_parent = w; }
    void confirm(const std::string& question, std::function<void(bool)> answer) override;
    bool openAddress(const std::string& address) override;
    bool copyText(const std::string& text) override;

private:
    QWidget* m_parent;
};

}  // namespace cx
