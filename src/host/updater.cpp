/*
 * Checks the build's update endpoint for a newer installer, then downloads, verifies and starts
 * it. buscar fetches the manifest and hands it to news::leerManifiesto with the configured
 * platform and version. instalar streams the named installer into a QSaveFile, then checks in turn
 * the size, status, length and signature. Only when all of them pass does it mark the file
 * executable and start it detached. Both calls answer through their callback on the event loop,
 * and early failures are queued rather than called directly.
 */
#include "updater.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QSaveFile>
#include <QSysInfo>
#include <QUrl>

#include "host/app_context.h"
#include "news/minisign.h"
#include "platform/platform_client.h"

#ifndef CX_UPDATE_ENDPOINT
#define CX_UPDATE_ENDPOINT ""
#endif
#ifndef CX_UPDATE_PUBKEY
#define CX_UPDATE_PUBKEY ""
#endif

namespace cx {

namespace {

inline constexpr const char* MSG_DESCARGA = "No se pudo descargar la actualización.";
inline constexpr const char* MSG_INCOMPLETA = "La descarga de la actualización quedó incompleta.";
inline constexpr const char* MSG_DIRECCION = "La dirección del instalador no es segura (se requiere https).";
inline constexpr const char* MSG_GUARDAR = "No se pudo guardar el instalador descargado.";
inline constexpr const char* MSG_INICIAR = "No se pudo iniciar el instalador.";
inline constexpr const char* MSG_GRANDE = "El instalador descargado es demasiado grande.";

// Both downloads share these settings: they always go to the network, nothing is stored in the
// cache, and a transfer is abandoned after kTimeoutMs of silence.
QNetworkRequest pedido(const QUrl& url)
{
    QNetworkRequest r(url);
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    r.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Storage services answer with redirects; never from https down to http.
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    r.setTransferTimeout(Updater::kTimeoutMs);
    return r;
}

int estado(QNetworkReply* reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

}  // namespace

UpdaterConfig updaterConfigOfBuild()
{
    UpdaterConfig c;
    c.endpoint = QString::fromUtf8(CX_UPDATE_ENDPOINT);
    c.publicKey = QString::fromUtf8(CX_UPDATE_PUBKEY);
    c.platform = QSysInfo::kernelType() + "-" + QSysInfo::currentCpuArchitecture();
    c.folder = pathJoin({appDataFolder(), QStringLiteral("actualizaciones")});
    c.version = AppConfig::version();
    return c;
}

Updater::Updater(UpdaterConfig config, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_net(std::make_unique<QNetworkAccessManager>())
{
}

Updater::~Updater() = default;

// For version 2.3.0 this gives the list --actualizar-desde, 2.3.0. Each element reaches the
// installer as one argument, with no shell in between.
QStringList Updater::installerArguments(const QString& runningVersion)
{
    return {QStringLiteral("--actualizar-desde"), runningVersion};
}

void Updater::buscar(std::function<void(std::optional<news::Actualizacion>)> listo)
{
    const QUrl url(m_config.endpoint);
    // An empty endpoint, or one that is neither https nor plain http to a loopback host, yields no
    // update. The answer is still queued, so listo never runs inside buscar.
    if (m_config.endpoint.isEmpty() || !addressMayCarrySecret(url)) {
        QMetaObject::invokeMethod(
            this, [listo] { listo(std::nullopt); }, Qt::QueuedConnection);
        return;
    }
    QNetworkReply* reply = m_net->get(pedido(url));
    // Stops the manifest once more than kMaxManifestBytes (1 MiB) have arrived. The abort ends in
    // finished with an error, which is reported as no update.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 recibido, qint64) {
        if (recibido > kMaxManifestBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, listo] {
        reply->deleteLater();
        const int status = estado(reply);
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            listo(std::nullopt);
            return;
        }
        const QByteArray body = reply->readAll();
        auto r =
            news::leerManifiesto(body.toStdString(), m_config.platform.toStdString(), m_config.version.toStdString());
        // A manifest that fails to parse counts the same as one with no update for this platform
        // and version.
        listo(r.ok() ? r.value() : std::nullopt);
    });
}

void Updater::instalar(const news::Actualizacion& a, Eventos eventos, std::function<void(Result<bool>)> listo)
{
    // Early failures are queued so listo runs on the event loop and never from inside instalar,
    // the same way as failures of the download itself.
    auto fallar = [this, listo](const char* texto) {
        QMetaObject::invokeMethod(
            this, [listo, t = std::string(texto)] { listo(Result<bool>::failure(t)); }, Qt::QueuedConnection);
    };
    const auto clave = news::leerClavePublica(m_config.publicKey.toStdString());
    if (!clave.ok()) {
        fallar("Este programa no tiene clave para verificar actualizaciones.");
        return;
    }
    const QUrl url(QString::fromStdString(a.url));
    if (!addressMayCarrySecret(url)) {
        fallar(MSG_DIRECCION);
        return;
    }
    if (!QDir().mkpath(m_config.folder)) {
        fallar(MSG_GUARDAR);
        return;
    }
    // The file name is the last path segment: "/dl/setup-2.0.exe" gives "setup-2.0.exe". A path
    // ending in "/" or a name starting with a dot falls back to the fixed name.
    QString nombre = QFileInfo(url.path()).fileName();
    if (nombre.isEmpty() || nombre.startsWith('.'))
        nombre = QStringLiteral("caudalix-instalador");
    const QString destino = QDir(m_config.folder).filePath(nombre);

    // The download goes to a temporary file that becomes the installer only once it is whole
    // and its signature verifies.
    auto archivo = std::make_shared<QSaveFile>(destino);
    if (!archivo->open(QIODevice::WriteOnly)) {
        fallar(MSG_GUARDAR);
        return;
    }
    QNetworkReply* reply = m_net->get(pedido(url));
    // State shared by the reply's handlers through shared pointers: whether the start was
    // reported, the running byte count, and the local problem that caused an abort.
    auto iniciado = std::make_shared<bool>(false);
    auto recibido = std::make_shared<qint64>(0);
    auto problema = std::make_shared<QString>();
    // Reports the start once, with the announced Content-Length or 0 when the server sends none.
    // It runs on whichever comes first, new headers or the first data.
    auto empezar = [reply, eventos, iniciado] {
        if (*iniciado)
            return;
        *iniciado = true;
        const QVariant largo = reply->header(QNetworkRequest::ContentLengthHeader);
        if (eventos.iniciado)
            eventos.iniciado(largo.isValid() ? largo.toLongLong() : 0);
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, empezar);
    connect(reply, &QNetworkReply::readyRead, reply, [reply, archivo, eventos, empezar, recibido, problema] {
        empezar();
        const QByteArray trozo = reply->readAll();
        *recibido += trozo.size();
        // The cap is checked on the running total before the chunk is written, so the chunk that
        // crosses kMaxInstallerBytes (512 MiB) never reaches the file.
        if (*recibido > kMaxInstallerBytes) {
            *problema = QString::fromUtf8(MSG_GRANDE);
            reply->abort();
            return;
        }
        if (archivo->write(trozo) != trozo.size()) {
            *problema = QString::fromUtf8(MSG_GUARDAR);
            reply->abort();
            return;
        }
        if (eventos.fragmento)
            eventos.fragmento(trozo.size());
    });
    connect(reply, &QNetworkReply::finished, this,
        [this, reply, archivo, eventos, listo, recibido, problema, a, clave = clave.value(), destino] {
            reply->deleteLater();
            auto fin = [listo](std::string error) { listo(Result<bool>::failure(std::move(error))); };
            const int status = estado(reply);
            // The local problem is checked first because the abort that followed it also leaves a
            // network error, and its own text is the more exact one.
            if (!problema->isEmpty()) {
                archivo->cancelWriting();
                return fin(problema->toStdString());
            }
            if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
                archivo->cancelWriting();
                return fin(MSG_DESCARGA);
            }
            const QVariant largo = reply->header(QNetworkRequest::ContentLengthHeader);
            // A body that differs from the announced length is refused: a Content-Length of 1000
            // with 900 bytes received fails as incomplete.
            if (largo.isValid() && largo.toLongLong() != *recibido) {
                archivo->cancelWriting();
                return fin(MSG_INCOMPLETA);
            }
            if (eventos.terminado)
                eventos.terminado();
            if (!archivo->commit())
                return fin(MSG_GUARDAR);

            QFile leido(destino);
            if (!leido.open(QIODevice::ReadOnly)) {
                QFile::remove(destino);
                return fin(MSG_GUARDAR);
            }
            const QByteArray datos = leido.readAll();
            leido.close();
            const auto firma = news::verificarFirma(
                std::string_view(datos.constData(), static_cast<std::size_t>(datos.size())), a.firma, clave);
            if (!firma.ok()) {
                QFile::remove(destino);  // never left behind where it could be started by hand
                return fin(firma.error());
            }
            // Only the owner may read, write and run the verified installer. It is started with an
            // argument list, without a shell.
            QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            if (!QProcess::startDetached(destino, installerArguments(m_config.version)))
                return fin(MSG_INICIAR);
            listo(Result<bool>::success(true));
        });
}

void Updater::reiniciar()
{
    restartProgram();
}

}  // namespace cx
