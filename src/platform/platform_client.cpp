/*
 * Sends JSON requests to the platform's base address and turns every outcome into one
 * Result<Json>. send checks the address, builds the request and attaches handlers to the reply.
 * The size and deadline handlers abort the reply and mark the shared Pending record. finish reads
 * that record together with the status and body, and picks one failure text or the parsed object.
 * Failures found before a reply exists go through failLater, which queues the callback on the
 * event loop.
 */
#include "platform_client.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QVariant>

#include <optional>
#include <stdexcept>
#include <utility>

namespace cx {

namespace platform_messages {
// Fallback text for error statuses whose body gives no explanation; status 503, for example, gives
// "…con el estado 503."
std::string statusError(int status)
{
    return "La plataforma respondió con el estado " + std::to_string(status) + ".";
}
}  // namespace platform_messages

namespace {

// Answers nested deeper than this are refused: nothing the platform sends comes close, and
// copying a pathologically deep document would exhaust the stack.
constexpr int kMaxJsonDepth = 128;

// Returns nothing for malformed JSON or for nesting past kMaxJsonDepth. The depth callback throws,
// and that throw is caught below together with the parser's own errors.
std::optional<Json> parseJson(const QByteArray& bytes)
{
    try {
        return Json::parse(bytes.cbegin(), bytes.cend(), [](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxJsonDepth)
                throw std::runtime_error("JSON demasiado anidado");
            return true;
        });
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The platform's own explanation of a refusal: {"error": "..."}.
std::optional<std::string> serverErrorText(const QByteArray& bytes)
{
    const std::optional<Json> parsed = parseJson(bytes);
    // Anything other than an object holding a non-empty text under "error" gives nothing, so the
    // caller falls back to statusError.
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const auto it = parsed->find("error");
    if (it == parsed->end() || !it->is_string())
        return std::nullopt;
    std::string text = it->get<std::string>();
    if (text.empty())
        return std::nullopt;
    return text;
}

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

QString forLog(const QUrl& url)
{
    return url.toString(QUrl::RemoveUserInfo);
}

}  // namespace

bool addressMayCarrySecret(const QUrl& address)
{
    // An invalid address, or one without a host, never qualifies, whatever its scheme.
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLoopbackHost(address.host());
}

// Per-request state shared by the reply's handlers. done is emptied by the first run of finish,
// and tooLarge and pastDeadline record why the request was aborted.
struct QtPlatformClient::Pending {
    Callback done;
    QString url;
    qint64 maxBytes = 0;
    bool tooLarge = false;
    bool pastDeadline = false;
};

QtPlatformClient::QtPlatformClient(SettingsStore& settings, Logger* logger, QObject* parent)
    : QObject(parent), m_settings(settings), m_logger(logger), m_manager(std::make_unique<QNetworkAccessManager>())
{
}

QtPlatformClient::~QtPlatformClient()
{
    // Requests still running are dropped: nobody is left to hear their answers.
    const auto replies = m_manager->findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies) {
        // Disconnecting before abort keeps the finished signal that abort emits from reaching
        // finish while this object is being destroyed, so the callbacks are dropped uncalled.
        QObject::disconnect(reply, nullptr, this, nullptr);
        reply->abort();
    }
}

void QtPlatformClient::setTimeoutMs(int ms)
{
    m_timeoutMs = ms < 1 ? 1 : ms;
}

void QtPlatformClient::setDeadlineMs(int ms)
{
    m_deadlineMs = ms < 1 ? 1 : ms;
}

void QtPlatformClient::setMaxAnswerBytes(qint64 bytes)
{
    m_maxAnswerBytes = bytes < 1 ? 1 : bytes;
}

QString QtPlatformClient::baseAddress() const
{
    const std::optional<std::string> stored = m_settings.get(kPlatformBaseKey);
    if (!stored)
        return {};
    QString base = QString::fromStdString(*stored).trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

void QtPlatformClient::get(const std::string& path, Callback done)
{
    send(path, nullptr, false, std::move(done));
}

void QtPlatformClient::post(const std::string& path, const Json& body, bool carriesSecret, Callback done)
{
    QByteArray bytes;
    try {
        bytes = QByteArray::fromStdString(body.dump());
    } catch (const Json::exception&) {
        // Only texts that are not valid UTF-8 end here; the body is not logged.
        failLater(QString::fromStdString(path), platform_messages::kUnencodableBody, std::move(done));
        return;
    }
    send(path, &bytes, carriesSecret, std::move(done));
}

void QtPlatformClient::send(const std::string& path, const QByteArray* body, bool carriesSecret, Callback done)
{
    const QString base = baseAddress();
    if (base.isEmpty()) {
        failLater(QString::fromStdString(path), platform_messages::kNoConnection, std::move(done));
        return;
    }
    const QUrl url(base + QString::fromStdString(path));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        failLater(forLog(url), platform_messages::kInvalidAddress, std::move(done));
        return;
    }
    if (carriesSecret && !addressMayCarrySecret(url)) {
        failLater(forLog(url), platform_messages::kInsecureForSecret, std::move(done));
        return;
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A redirect must not carry the publication key anywhere else; other requests follow
    // redirects only within the same origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
        carriesSecret ? QNetworkRequest::ManualRedirectPolicy : QNetworkRequest::SameOriginRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(m_timeoutMs);

    QNetworkReply* reply = body ? m_manager->post(request, *body) : m_manager->get(request);
    if (!reply) {
        failLater(forLog(url), platform_messages::kNoConnection, std::move(done));
        return;
    }

    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    pending->url = forLog(url);
    pending->maxBytes = m_maxAnswerBytes;

    // Checks one size against the cap and aborts only the first time, since tooLarge blocks a
    // second abort. With the default 2 MiB cap, an announced total of 3 MiB aborts before the body
    // arrives.
    auto capExceeded = [reply, pending](qint64 size) {
        if (pending->tooLarge || size <= pending->maxBytes)
            return;
        pending->tooLarge = true;
        reply->abort();  // emits finished, which reports the failure
    };
    // Both the received count and the announced total are checked. An unknown total arrives as -1
    // and so never exceeds the cap.
    connect(reply, &QNetworkReply::downloadProgress, this, [capExceeded](qint64 received, qint64 total) {
        capExceeded(received);
        capExceeded(total);
    });
    // bytesAvailable counts data still unread in the reply's buffer, since nothing reads it before
    // finish.
    connect(reply, &QNetworkReply::readyRead, this, [capExceeded, reply] { capExceeded(reply->bytesAvailable()); });
    connect(reply, &QNetworkReply::finished, this, [this, reply, pending] { finish(reply, pending); });
    // The transfer timeout measures silence only; this ends the request whatever arrives.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, pending] {
        pending->pastDeadline = true;
        reply->abort();  // emits finished, which reports the failure
    });
    deadline->start(m_deadlineMs);
}

void QtPlatformClient::failLater(const QString& url, const std::string& error, Callback done)
{
    QMetaObject::invokeMethod(
        this,
        [this, url, error, done = std::move(done)] {
            logFailure(url, error);
            if (done)
                done(Result<Json>::failure(error));
        },
        Qt::QueuedConnection);
}

void QtPlatformClient::finish(QNetworkReply* reply, const std::shared_ptr<Pending>& pending)
{
    // Taking the callback out makes the body of finish run at most once; a later call finds it
    // empty and returns.
    Callback done = std::exchange(pending->done, nullptr);
    if (!done)
        return;
    reply->deleteLater();

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;
    std::string error;
    std::string detail;
    Json value;

    // An abort also leaves a network error, so the recorded reasons are checked first, to report
    // size or deadline instead of a generic failure.
    if (pending->tooLarge) {
        error = platform_messages::kTooLarge;
    } else if (pending->pastDeadline) {
        error = platform_messages::kNoConnection;
        detail = "sin respuesta completa dentro del plazo";
    } else {
        // A reply cut short by the transfer timeout is already closed.
        const QByteArray bytes = reply->isReadable() ? reply->readAll() : QByteArray();
        // A body over the cap is refused here too, whatever the handlers saw.
        if (bytes.size() > pending->maxBytes) {
            error = platform_messages::kTooLarge;
        } else if (statusAttribute.isValid() && (status < 200 || status > 299)) {
            error = serverErrorText(bytes).value_or(platform_messages::statusError(status));
        } else if (reply->error() != QNetworkReply::NoError || !statusAttribute.isValid()) {
            error = platform_messages::kNoConnection;
            detail = reply->errorString().toStdString();
        } else if (std::optional<Json> parsed = parseJson(bytes); !parsed) {
            error = platform_messages::kNotJson;
        } else if (!parsed->is_object()) {
            error = platform_messages::kNotObject;
        } else {
            value = std::move(*parsed);
        }
    }

    if (!error.empty()) {
        // The detail goes only into the log; the callback gets the plain text.
        logFailure(pending->url, detail.empty() ? error : error + " (" + detail + ")");
        done(Result<Json>::failure(std::move(error)));
        return;
    }
    done(Result<Json>::success(std::move(value)));
}

void QtPlatformClient::logFailure(const QString& url, const std::string& reason)
{
    if (m_logger)
        m_logger->log("Plataforma: " + url.toStdString() + ": " + reason);
}

}  // namespace cx
