/*
 * Keeps the publication key in the system keychain through QtKeychain jobs, and moves a key still
 * stored in the settings into it. Each operation creates a self-deleting job and connects its
 * finished signal to a handler that logs failures and calls the caller's callback. It then starts
 * the job, and the keychain answers later on the event loop. migrateFromSettings chains a keychain
 * write with removal from the settings.
 */
#include "secret_store.h"

#include <QMetaObject>
#include <qt6keychain/keychain.h>

#include <utility>

namespace cx {

namespace {

// For example, an action plus a backend message "denied" gives "action: denied"; an empty message
// leaves the action alone.
QString failureText(const char* action, const QKeychain::Job* job)
{
    QString text = QString::fromUtf8(action);
    const QString detail = job->errorString();
    if (!detail.isEmpty())
        text += QStringLiteral(": ") + detail;
    return text;
}

constexpr const char* kWriteFailed = "No se pudo guardar la clave de publicación en el llavero del sistema";
constexpr const char* kDeleteFailed = "No se pudo borrar la clave de publicación del llavero del sistema";
constexpr const char* kReadFailed = "No se pudo leer la clave de publicación del llavero del sistema";
constexpr const char* kSettingsRemoveFailed =
    "La clave de publicación quedó en el llavero, pero no se pudo quitar de la configuración.";

}  // namespace

KeychainSecretStore::KeychainSecretStore(QString service, Logger* logger, QObject* parent)
    : QObject(parent), m_service(std::move(service)), m_logger(logger)
{
}

template <class JobType>
JobType* KeychainSecretStore::makeJob()
{
    // Not parented to the store: a job always runs to its end and deletes itself, the keychain
    // backend may still call back into it. Its answer reaches the store only while it exists.
    auto* job = new JobType(m_service);
    job->setAutoDelete(true);
    // Without the fallback the job fails instead of storing the key outside the keychain.
    job->setInsecureFallback(false);
    job->setKey(QString::fromLatin1(kPublishSecretKey));
    return job;
}

void KeychainSecretStore::logFailure(const char* action, const QKeychain::Job* job)
{
    if (m_logger)
        m_logger->log("Llavero: " + failureText(action, job).toStdString());
}

void KeychainSecretStore::readPublishKey(std::function<void(std::optional<std::string>)> done)
{
    auto* job = makeJob<QKeychain::ReadPasswordJob>();
    connect(job, &QKeychain::Job::finished, this, [this, job, done = std::move(done)] {
        std::optional<std::string> key;
        if (job->error() == QKeychain::NoError) {
            const QString text = job->textData();
            // An empty stored text counts as no key.
            if (!text.isEmpty())
                key = text.toStdString();
        } else if (job->error() != QKeychain::EntryNotFound) {
            logFailure(kReadFailed, job);
        }
        if (done)
            done(std::move(key));
    });
    job->start();
}

void KeychainSecretStore::writePublishKey(const QString& key, Done done)
{
    auto* job = makeJob<QKeychain::WritePasswordJob>();
    job->setTextData(key);
    connect(job, &QKeychain::Job::finished, this, [this, job, done = std::move(done)] {
        const bool ok = job->error() == QKeychain::NoError;
        if (!ok)
            logFailure(kWriteFailed, job);
        if (done)
            done(ok, ok ? QString() : failureText(kWriteFailed, job) + QLatin1Char('.'));
    });
    job->start();
}

void KeychainSecretStore::deletePublishKey(Done done)
{
    auto* job = makeJob<QKeychain::DeletePasswordJob>();
    connect(job, &QKeychain::Job::finished, this, [this, job, done = std::move(done)] {
        // Deleting a key that isn't there counts as success.
        const bool ok = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
        if (!ok)
            logFailure(kDeleteFailed, job);
        if (done)
            done(ok, ok ? QString() : failureText(kDeleteFailed, job) + QLatin1Char('.'));
    });
    job->start();
}

void KeychainSecretStore::migrateFromSettings(SettingsStore& settings, Done done)
{
    const std::optional<std::string> legacy = settings.get(kPublishSecretKey);
    // With no key, or an empty one, in the settings there is nothing to move. This is reported as
    // success, still queued onto the event loop.
    if (!legacy || legacy->empty()) {
        QMetaObject::invokeMethod(
            this,
            [done = std::move(done)] {
                if (done)
                    done(true, QString());
            },
            Qt::QueuedConnection);
        return;
    }
    writePublishKey(
        QString::fromStdString(*legacy), [this, &settings, done = std::move(done)](bool ok, const QString& error) {
            if (!ok) {
                // Never left in clear: removed, and the administrator told to enter it again.
                const bool removed = settings.remove(kPublishSecretKey);
                // The flag under kPublishSecretRemovedKey records that the key was removed without
                // reaching the keychain.
                if (removed)
                    settings.set(kPublishSecretRemovedKey, "1");
                else if (m_logger)
                    m_logger->log("Llavero: no se pudo quitar la clave de publicación de la configuración");
                if (done)
                    done(false, removed ? QString::fromUtf8(kPublishSecretRemovedText) : error);
                return;
            }
            const bool removed = settings.remove(kPublishSecretKey);
            if (!removed && m_logger)
                m_logger->log(std::string("Llavero: ") + kSettingsRemoveFailed);
            if (done)
                done(removed, removed ? QString() : QString::fromUtf8(kSettingsRemoveFailed));
        });
}

}  // namespace cx
