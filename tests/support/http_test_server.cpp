/*
 * Serves HTTP/1.1 on the loopback port chosen at construction. Each connection's bytes gather in a
 * per-socket buffer until parseRequest finds one whole request, which is recorded, signalled, then
 * answered through the route table, with a 404, or held open by the silent and drip modes.
 * writeResponse always sends Connection: close and, except for an endless answer, closes after the
 * body. Only one request per connection is read, because the buffer entry is dropped once a
 * request is parsed.
 */
#include "http_test_server.h"

#include <QTimer>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace cx::test {

namespace {

// A request whose header terminator has not arrived within this many bytes is refused with 400
// instead of being buffered for ever.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

QByteArray reasonPhrase(int status)
{
    // Any status not listed still goes out, with the generic phrase "Status".
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Parses one whole request at the start of buffer. Returns the bytes it used, 0 when more
// bytes are needed, -1 when the request cannot be understood.
qsizetype parseRequest(const QByteArray& buffer, HttpRequest& out)
{
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return buffer.size() > kMaxHeaderBytes ? -1 : 0;
    // Splitting on '\n' leaves a '\r' on each line; trimmed() below removes it.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    // The request line must be exactly method, target and version separated by single spaces; a
    // doubled space yields an empty extra part and a 400.
    if (requestLine.size() != 3)
        return -1;
    HttpRequest request;
    request.method = requestLine[0];
    request.target = requestLine[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // A header line with no colon, or with an empty name, makes the whole request unreadable.
        if (colon <= 0)
            return -1;
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // Any Transfer-Encoding is refused, since only bodies sized by Content-Length are read.
    if (!request.header("Transfer-Encoding").isEmpty())
        return -1;
    bool lengthOk = true;
    const QByteArray lengthText = request.header("Content-Length");
    // No Content-Length means no body; a value that is not a number, or is negative, is refused.
    const qsizetype length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&lengthOk);
    if (!lengthOk || length < 0)
        return -1;
    // For "GET /a HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", headerEnd is 34, the body starts at
    // 38 and 41 is returned, the whole buffer; with only "ab" after the blank line, 0 asks for
    // more.
    const qsizetype bodyStart = headerEnd + 4;
    if (buffer.size() - bodyStart < length)
        return 0;
    request.body = buffer.mid(bodyStart, length);
    out = std::move(request);
    return bodyStart + length;
}

void writeResponse(QTcpSocket* socket, const HttpResponse& response)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        head += "Content-Type: " + response.contentType + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    // The announced length replaces the body's real size; combined with End::Length it leaves the
    // socket open, waiting for bytes that never come.
    const bool announced = response.announcedLength >= 0;
    const bool endless = announced && response.end == HttpResponse::End::Length;
    // End::Close sends no length, so the body ends at the close; CutShort announces
    // announcedLength, or the body's size when that is unset, yet closes after the body.
    if (response.end != HttpResponse::End::Close)
        head += "Content-Length: " + QByteArray::number(announced ? response.announcedLength : response.body.size())
            + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    socket->write(response.body);
    // Data already written is still sent, because disconnectFromHost waits for pending bytes
    // before closing.
    if (!endless)
        socket->disconnectFromHost();
}

}  // namespace

QByteArray HttpRequest::header(const QByteArray& name) const
{
    // The scan is linear, so among repeated headers the first one wins.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QByteArray HttpRequest::path() const
{
    const qsizetype query = target.indexOf('?');
    // "/a?b=c" gives "/a"; a target with no '?' is returned whole, so an absolute proxy URL keeps
    // its scheme and host.
    return query < 0 ? target : target.left(query);
}

HttpTestServer::HttpTestServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &HttpTestServer::onNewConnection);
    // Port 0 lets the system pick a free port, which port() reads back; a failure to listen shows
    // only through isListening().
    m_server->listen(QHostAddress::LocalHost, 0);
}

HttpTestServer::~HttpTestServer()
{
    // Sockets are children of the server; their signals must not reach a half-destroyed object.
    const auto sockets = m_server->findChildren<QTcpSocket*>();
    for (QTcpSocket* socket : sockets)
        QObject::disconnect(socket, nullptr, this, nullptr);
}

bool HttpTestServer::isListening() const
{
    return m_server->isListening();
}

quint16 HttpTestServer::port() const
{
    return m_server->serverPort();
}

QString HttpTestServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void HttpTestServer::route(
    const QByteArray& method, const QByteArray& path, int status, const QByteArray& body, const QByteArray& contentType)
{
    // The fixed answer is captured by value in a handler, so both overloads share one route table.
    route(method, path, [status, body, contentType](const HttpRequest&) {
        HttpResponse response;
        response.status = status;
        response.body = body;
        response.contentType = contentType;
        return response;
    });
}

void HttpTestServer::route(const QByteArray& method, const QByteArray& path, Handler handler)
{
    // Registering the same method and path again replaces the earlier handler.
    m_routes[{method, path}] = std::move(handler);
}

void HttpTestServer::clear()
{
    // Routes, modes and open connections are kept; only the request log and the connection count
    // start over.
    m_requests.clear();
    m_connections = 0;
}

void HttpTestServer::onNewConnection()
{
    // Several connections may be pending for one signal, so all are taken.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++m_connections;
        // The empty buffer entry marks the socket as still waiting for its request.
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // deleteLater is used rather than delete because the socket is still emitting this
            // signal.
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void HttpTestServer::onReadyRead(QTcpSocket* socket)
{
    if (!m_buffers.contains(socket))
        return;  // already answered
    QByteArray& buffer = m_buffers[socket];
    // Data may arrive in pieces, so bytes accumulate until a whole request is present.
    buffer += socket->readAll();
    HttpRequest request;
    const qsizetype used = parseRequest(buffer, request);
    if (used == 0)
        return;
    // The entry is removed before answering, so bytes that arrive later on this socket are ignored
    // by the check above.
    m_buffers.remove(socket);
    if (used < 0) {
        HttpResponse bad;
        bad.status = 400;
        bad.contentType = "text/plain";
        bad.body = "bad request";
        writeResponse(socket, bad);
        return;
    }
    // The request is recorded and signalled even when it then goes unanswered.
    m_requests.append(request);
    emit requestReceived(request);
    if (m_silent)
        return;
    if (m_dripMs > 0) {
        // The headers promise a long body; the timer is a child of the socket, so it stops when
        // the socket is deleted after the client disconnects.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 1000000\r\n\r\n");
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket] { socket->write(" "); });
        timer->start(m_dripMs);
        return;
    }
    answer(socket, request);
}

void HttpTestServer::answer(QTcpSocket* socket, const HttpRequest& request)
{
    // The lookup uses the path without its query, so "/x?y=1" matches a route for "/x".
    const auto it = m_routes.find({request.method, request.path()});
    if (it == m_routes.end()) {
        HttpResponse missing;
        missing.status = 404;
        missing.contentType = "text/plain";
        missing.body = "no route";
        writeResponse(socket, missing);
        return;
    }
    writeResponse(socket, it->second(request));
}

}  // namespace cx::test
