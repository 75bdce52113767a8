#pragma once
// The host's updater: reads the maker's manifest "latest.json" at the build's update endpoint,
// downloads the installer it names for this system, verifies its minisign signature against the
// build's public key and starts it with an argument list (never through a shell). Nothing that
// fails a check is ever started.
#include <QObject>
#include <QString>
#include <memory>

#include "news/actualizador.h"

class QNetworkAccessManager;

namespace cx {

struct UpdaterConfig {
    QString endpoint;   // https address of latest.json; empty: this build does not update itself
    QString publicKey;  // the minisign public key as the build stores it (base64 of the .pub text)
    QString platform;   // the manifest's key for this system, as "linux-x86_64"
    QString folder;     // where installers are downloaded
    QString version;    // the running version
};

// The build's settings (update endpoint and key are values of the build) and this system.
UpdaterConfig updaterConfigOfBuild();

class Updater : public QObject, public news::Actualizador {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 30'000;
    static constexpr qint64 kMaxManifestBytes = 1024 * 1024;
    static constexpr qint64 kMaxInstallerBytes = 512LL * 1024 * 1024;

    explicit Updater(UpdaterConfig config, QObject* parent = nullptr);
    ~Updater() override;

    void buscar(std::function<void(std::optional<news::Actualizacion>)> listo) override;
    void instalar(const news::Actualizacion& a, Eventos eventos, std::function<void(Result<bool>)> listo) override;
    void reiniciar() override;

    // The arguments the installer is started with.
    static QStringList installerArguments(const QString& runningVersion);

private:
    UpdaterConfig m_config;
    std::unique_ptr<QNetworkAccessManager> m_net;
};

}  // namespace cx
