#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: fixed answers or handlers by (method, path),
// a mode that accepts connections and never answers, and a record of every request received.
// Every answer closes its connection. Request bodies need a Content-Length (no chunked bodies).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <map>
#include <utility>

class QTcpServer;
class QTcpSocket;

namespace cx::test {

struct HttpRequest {
    QByteArray method;  // "GET", "POST"…
    QByteArray target;  // path and query as sent ("/a/b?c=d"), or an absolute URL through a proxy
    QList<QPair<QByteArray, QByteArray>> headers;  // in arrival order, names as sent
    QByteArray body;

    // The first header of that name (case-insensitive), or empty.
    QByteArray header(const QByteArray& name) const;
    // The target without its query.
    QByteArray path() const;
};

struct HttpResponse {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;  // extra headers
    // When set, announced as Content-Length instead of the body's size, and the connection
    // stays open after the body: an answer that never ends.
    qint64 announcedLength = -1;
    // How the body ends: by its length (the default); by closing the connection with no length
    // announced; or cut short: `announcedLength` announced, the body sent, the connection closed.
    enum class End { Length, Close, CutShort } end = End::Length;
};

class HttpTestServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    // Listens at once on 127.0.0.1, on a free port.
    explicit HttpTestServer(QObject* parent = nullptr);
    ~HttpTestServer() override;

    bool isListening() const;
    quint16 port() const;
    // "http://127.0.0.1:PORT"
    QString baseUrl() const;

    // Answers for (method, path); the path is matched without the query. Unknown routes get 404.
    void route(const QByteArray& method, const QByteArray& path, int status, const QByteArray& body,
        const QByteArray& contentType = "application/json");
    void route(const QByteArray& method, const QByteArray& path, Handler handler);

    // While on, requests are read and recorded but never answered; connections stay open.
    void setSilent(bool silent) { m_silent = silent; }
    // While above 0, every request is answered with headers announcing a long body and then one
    // byte every `intervalMs`, for ever: a server that is never silent long enough to time out.
    void setDrip(int intervalMs) { m_dripMs = intervalMs; }

    const QList<HttpRequest>& requests() const { return m_requests; }
    int connectionCount() const { return m_connections; }
    void clear();

signals:
    void requestReceived(const cx::test::HttpRequest& request);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const HttpRequest& request);

    QTcpServer* m_server = nullptr;
    std::map<std::pair<QByteArray, QByteArray>, Handler> m_routes;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<HttpRequest> m_requests;
    int m_connections = 0;
    bool m_silent = false;
    int m_dripMs = 0;
};

}  // namespace cx::test
