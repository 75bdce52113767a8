#pragma once
// The publication key in the system keychain (Secret Service, KWallet…), never in the plain
// settings file. There is no insecure fallback: without a keychain the key is not kept.
//
// Every callback is called exactly once, on the event loop, after the call that started the
// work has returned. Destroying the store drops the callbacks of work still running.
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "common/services.h"

namespace QKeychain {
class Job;
}

namespace cx {

// The key under which the publication key is kept, in the keychain and in the settings of
// versions that kept it there.
inline constexpr const char* kPublishSecretKey = "cx_publish_secret";
inline constexpr const char* kKeychainService = "Caudalix";
// "1" while a key found in the settings had to be removed without reaching the keychain.
inline constexpr const char* kPublishSecretRemovedKey = "cx_publish_secret_retirada";
inline constexpr const char* kPublishSecretRemovedText =
    "La clave de publicación que estaba en la configuración se quitó porque el llavero del sistema no estaba "
    "disponible. Ingrésela de nuevo cuando el llavero esté disponible.";

class KeychainSecretStore : public QObject, public SecretStore {
    Q_OBJECT
public:
    using Done = std::function<void(bool ok, QString error)>;

    // The service name only changes in tests, so that they never touch a real key.
    explicit KeychainSecretStore(
        QString service = QString::fromLatin1(kKeychainService), Logger* logger = nullptr, QObject* parent = nullptr);

    // The stored key; std::nullopt when there is none, it is empty or the keychain failed.
    void readPublishKey(std::function<void(std::optional<std::string>)> done) override;
    // Virtual so a test can stand in for a keychain that refuses every write.
    virtual void writePublishKey(const QString& key, Done done);
    // Deleting a key that is not there succeeds.
    void deletePublishKey(Done done);

    // Moves a key left in the settings by older versions into the keychain. The key never stays
    // in the settings file in clear: when the keychain cannot take it, it is removed all the
    // same, the settings note it (kPublishSecretRemovedKey) so the administrator is told to enter
    // it again, and done(false, why). With nothing to move, done(true, {}). The settings store
    // must outlive the call.
    void migrateFromSettings(SettingsStore& settings, Done done);

    QString service() const { return m_service; }

private:
    template <class JobType>
    JobType* makeJob();
    void logFailure(const char* action, const QKeychain::Job* job);

    QString m_service;
    Logger* m_logger = nullptr;
};

}  // namespace cx
