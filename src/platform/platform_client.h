#pragma once
// The client of the maker's platform: JSON requests over HTTP(S) on the Qt event loop.
//
// Rules every request follows:
//  - The base address is read from the settings key "cx_api_base" at every request, with
//    surrounding blanks and trailing slashes removed; the request path is appended to it as is.
//    No base address means no platform: every request fails.
//  - Nothing is cached, a transfer that stalls longer than the timeout is abandoned, and an
//    answer larger than the size cap is cut off and fails.
//  - The answer counts only when it arrives with a 2xx status and its body is a JSON object.
//  - When an error status comes with a JSON object body holding a text "error", the failure
//    text is exactly that text (the platform's own explanation, e.g. a rejected publication
//    key); every other failure uses one of the texts in platform_messages.
//  - A request whose body carries the publication key is only sent over https, or over plain
//    http to this machine (127.0.0.0/8, ::1, localhost). Its body is never logged.
//  - The callback is called exactly once, on the event loop, never from inside get()/post().
//    Only destroying the client drops pending callbacks uncalled. Destroy the client with
//    deleteLater(), never directly from within one of its own callbacks.
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <memory>
#include <string>

#include "common/services.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace cx {

// The texts the user may see when the platform cannot be used, all in one place.
namespace platform_messages {
inline constexpr const char* kNoConnection = "Sin conexión con la plataforma.";
inline constexpr const char* kInvalidAddress = "La dirección de la plataforma no es válida.";
inline constexpr const char* kNotJson = "La plataforma respondió algo que no es JSON válido.";
inline constexpr const char* kNotObject = "La respuesta de la plataforma no tiene el formato esperado.";
inline constexpr const char* kTooLarge = "La respuesta de la plataforma es demasiado grande.";
inline constexpr const char* kInsecureForSecret = "La dirección de la plataforma no es segura (se requiere https); "
                                                  "la clave de publicación no se envía.";
inline constexpr const char* kUnencodableBody = "La solicitud a la plataforma no se pudo preparar.";
// "La plataforma respondió con el estado {status}."
std::string statusError(int status);
}  // namespace platform_messages

// The settings key holding the platform's base address.
inline constexpr const char* kPlatformBaseKey = "cx_api_base";

// True when a request to this address may carry the publication key: https anywhere, plain
// http only to a loopback host.
bool addressMayCarrySecret(const QUrl& address);

class QtPlatformClient : public QObject, public PlatformApi {
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 10'000;
    static constexpr int kDefaultDeadlineMs = 30'000;
    static constexpr qint64 kDefaultMaxAnswerBytes = 2 * 1024 * 1024;

    explicit QtPlatformClient(SettingsStore& settings, Logger* logger = nullptr, QObject* parent = nullptr);
    ~QtPlatformClient() override;

    void get(const std::string& path, Callback done) override;
    void post(const std::string& path, const Json& body, bool carriesSecret, Callback done) override;

    // Longest silence of a transfer before it is abandoned (milliseconds, at least 1).
    void setTimeoutMs(int ms);
    int timeoutMs() const { return m_timeoutMs; }
    // Longest time a request may take in all, however steadily the server keeps sending: a
    // server dripping a byte now and then never holds a request (or the key it carries) open.
    void setDeadlineMs(int ms);
    int deadlineMs() const { return m_deadlineMs; }

    // Largest answer body accepted (bytes, at least 1).
    void setMaxAnswerBytes(qint64 bytes);
    qint64 maxAnswerBytes() const { return m_maxAnswerBytes; }

    // The base address as the next request will use it (blank when none is configured).
    QString baseAddress() const;

private:
    struct Pending;

    // body == nullptr: GET; otherwise POST with that body.
    void send(const std::string& path, const QByteArray* body, bool carriesSecret, Callback done);
    void failLater(const QString& url, const std::string& error, Callback done);
    void finish(QNetworkReply* reply, const std::shared_ptr<Pending>& pending);
    void logFailure(const QString& url, const std::string& reason);

    SettingsStore& m_settings;
    Logger* m_logger = nullptr;
    std::unique_ptr<QNetworkAccessManager> m_manager;
    int m_timeoutMs = kDefaultTimeoutMs;
    int m_deadlineMs = kDefaultDeadlineMs;
    qint64 m_maxAnswerBytes = kDefaultMaxAnswerBytes;
};

}  // namespace cx
