// The platform client against a real HTTP server on 127.0.0.1 started by each test.
#include "src/platform/platform_client.h"

#include <QNetworkProxy>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "http_test_server.h"
#include "memory_settings.h"
#include "qt_wait.h"

namespace cx {
namespace {

namespace msg = platform_messages;
using test::HttpTestServer;

// Collects every line the client logs, so tests can count failures and check that a secret never
// reaches the log.
class RecordingLogger : public Logger {
public:
    void log(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

// Everything `run` learns about one request's callback; `calls` counts invocations, so a callback
// delivered twice shows up as 2 rather than being overwritten unnoticed.
struct Outcome {
    int calls = 0;
    bool returned = false;     // the starting call had returned
    bool synchronous = false;  // a callback came before that
    // Holds the last result handed to the callback; it stays empty if no callback came before the
    // wait gave up, which `errorOf` reports as "<sin respuesta>".
    std::optional<Result<Json>> result;
};

class PlatformClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Asserting here ends the test before any request if the local server could not start
        // listening.
        ASSERT_TRUE(server.isListening());
        // Points the client at the test server by default; tests that need another base overwrite
        // this key before their first request.
        settings.values[kPlatformBaseKey] = server.baseUrl().toStdString();
    }

    // Starts a request, waits for its answer and checks it came once and asynchronously.
    Outcome run(const std::function<void(PlatformApi::Callback)>& start)
    {
        // Shared so that the callback's own copy of the pointer keeps the record alive however
        // late the client calls it.
        auto out = std::make_shared<Outcome>();
        start([out](const Result<Json>& result) {
            ++out->calls;
            // Becomes true if the callback runs before `start` returns, that is before `returned`
            // is set below, and never turns back to false.
            out->synchronous = out->synchronous || !out->returned;
            out->result = result;
        });
        out->returned = true;
        // Waiting only for the first call would hide a second one, so `drainEvents` gives a stray
        // second delivery the chance to arrive before `calls` is checked.
        EXPECT_TRUE(test::waitUntil([&] { return out->calls > 0; }));
        test::drainEvents();
        EXPECT_EQ(out->calls, 1);
        EXPECT_FALSE(out->synchronous);
        return *out;
    }

    Outcome get(const std::string& path)
    {
        // Capturing `path` by reference is enough because `run` calls `start` before it returns.
        return run([&](PlatformApi::Callback done) { client.get(path, std::move(done)); });
    }

    Outcome post(const std::string& path, const Json& body, bool carriesSecret)
    {
        return run([&](PlatformApi::Callback done) { client.post(path, body, carriesSecret, std::move(done)); });
    }

    // Reduces an outcome to one string for comparison, with fixed placeholders for no callback and
    // for success.
    static std::string errorOf(const Outcome& outcome)
    {
        if (!outcome.result)
            return "<sin respuesta>";
        if (outcome.result->ok())
            return "<éxito>";
        return outcome.result->error();
    }

    HttpTestServer server;
    test::MemorySettings settings;
    RecordingLogger logger;
    // Declared last because members are built in declaration order, so `settings` and `logger`
    // already exist when the client is constructed with them.
    QtPlatformClient client{settings, &logger};
};

TEST_F(PlatformClientTest, GetJoinsBaseAndPathAndReturnsTheObject)
{
    // The leading space and "/api//" ending must still give the target
    // "/api/v1/normas?desde=2024": the base is trimmed, the doubled slashes are joined into one,
    // and the query string is passed through.
    settings.values[kPlatformBaseKey] = " " + server.baseUrl().toStdString() + "/api//";
    server.route("GET", "/api/v1/normas", 200, R"({"z":1,"a":"ñandú","lista":[1,2]})");

    const Outcome outcome = get("/v1/normas?desde=2024");

    ASSERT_TRUE(outcome.result && outcome.result->ok()) << errorOf(outcome);
    // The expected dump keeps "z" before "a", so the parsed object keeps the server's key order
    // instead of sorting it.
    EXPECT_EQ(outcome.result->value().dump(), R"({"z":1,"a":"ñandú","lista":[1,2]})");
    ASSERT_EQ(server.requests().size(), 1);
    const test::HttpRequest& request = server.requests().front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/api/v1/normas?desde=2024");
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_TRUE(logger.messages.empty());
}

TEST_F(PlatformClientTest, AnswersThatAreNotAUsableObjectFail)
{
    // The value nests 200 arrays; the case table expects this to be refused as not JSON rather
    // than parsed.
    const std::string deep = R"({"a":)" + std::string(200, '[') + std::string(200, ']') + "}";
    struct Case {
        int status;
        QByteArray body;
        QByteArray contentType;
        std::string error;
    };
    // A non-empty string "error" field is passed through as-is. A missing, non-string or empty one
    // falls back to the status text. Unparsable bodies give kNotJson, and parsable non-objects
    // give kNotObject.
    const std::vector<Case> cases = {
        {503, R"({"error":"Clave de publicación rechazada"})", "application/json", "Clave de publicación rechazada"},
        {404, "no existe", "text/plain", msg::statusError(404)},
        {500, R"({"error":5})", "application/json", msg::statusError(500)},
        {400, R"({"error":""})", "application/json", msg::statusError(400)},
        {200, "<html>hola</html>", "text/html", msg::kNotJson},
        {200, "", "application/json", msg::kNotJson},
        {200, R"({"a":1} basura)", "application/json", msg::kNotJson},
        {200, "[1,2]", "application/json", msg::kNotObject},
        {200, R"("texto")", "application/json", msg::kNotObject},
        {200, QByteArray::fromStdString(deep), "application/json", msg::kNotJson},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        SCOPED_TRACE(c.body.left(60).toStdString());
        // The same path is routed again on every pass, so each case replaces the previous case's
        // answer.
        server.route("GET", "/respuesta", c.status, c.body, c.contentType);
        EXPECT_EQ(errorOf(get("/respuesta")), c.error);
    }
    // Every case fails, and the log must hold exactly as many lines as there are cases.
    EXPECT_EQ(logger.messages.size(), cases.size());
}

TEST_F(PlatformClientTest, AnswerSizeIsCapped)
{
    client.setMaxAnswerBytes(1000);
    // {"x":"aaa…"} of exactly n bytes.
    auto bodyOf = [](int n) { return "{\"x\":\"" + QByteArray(n - 8, 'a') + "\"}"; };
    // bodyOf(1000) is 6 prefix bytes, 992 'a' and 2 closing bytes, exactly the cap; bodyOf(1001)
    // is one byte over.
    server.route("GET", "/justo", 200, bodyOf(1000));
    server.route("GET", "/grande", 200, bodyOf(1001));
    server.route("GET", "/enorme", 200, bodyOf(200'000));
    // Cut off as soon as it shows its size, not left to run into the timeout.
    server.route("GET", "/sin-fin", [](const test::HttpRequest&) {
        test::HttpResponse response;
        response.body = QByteArray(2000, 'a');
        // The announced length is far over the cap while only 2000 bytes are ever sent, so the
        // refusal has to come from the announced size.
        response.announcedLength = 50'000'000;
        return response;
    });

    // The cap is inclusive: an answer of exactly 1000 bytes succeeds.
    const Outcome atCap = get("/justo");
    EXPECT_TRUE(atCap.result && atCap.result->ok()) << errorOf(atCap);
    EXPECT_EQ(errorOf(get("/grande")), msg::kTooLarge);
    EXPECT_EQ(errorOf(get("/enorme")), msg::kTooLarge);
    EXPECT_EQ(errorOf(get("/sin-fin")), msg::kTooLarge);
}

TEST_F(PlatformClientTest, ServerThatNeverAnswersTimesOut)
{
    client.setTimeoutMs(300);
    // The server accepts the request but never answers, so only the 300 ms silence timeout can end
    // it.
    server.setSilent(true);

    // A timeout is reported as no connection.
    EXPECT_EQ(errorOf(get("/estado")), msg::kNoConnection);
    // One request on record: the timed-out request was not retried.
    EXPECT_EQ(server.requests().size(), 1);
}

// A server that sends a byte every 100 ms never trips the silence timeout; the total deadline
// still ends the request, also one that carries the publication key.
TEST_F(PlatformClientTest, ServerThatDripsIsCutAtTheDeadline)
{
    client.setTimeoutMs(400);
    client.setDeadlineMs(1200);
    // A byte every 100 ms stays well inside the 400 ms silence timeout, so only the 1200 ms
    // deadline can end these requests.
    server.setDrip(100);
    EXPECT_EQ(errorOf(get("/estado")), msg::kNoConnection);
    EXPECT_EQ(errorOf(post("/publicar", Json{{"a", 1}}, true)), msg::kNoConnection);
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(PlatformClientTest, MissingOrUnusableBaseFailsWithoutTouchingTheNetwork)
{
    const std::string port = std::to_string(server.port());
    struct Case {
        std::optional<std::string> base;
        std::string error;
    };
    // A missing, empty or blank-and-slash base counts as not configured, while a non-HTTP scheme
    // or a base without a scheme is an invalid address.
    const std::vector<Case> cases = {
        {std::nullopt, msg::kNoConnection},
        {"", msg::kNoConnection},
        {"  / ", msg::kNoConnection},
        {"ftp://127.0.0.1:" + port, msg::kInvalidAddress},
        {"127.0.0.1:" + port, msg::kInvalidAddress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base.value_or("<sin clave>"));
        // Erasing the key covers a setting that is absent, as distinct from one that is empty.
        if (c.base)
            settings.values[kPlatformBaseKey] = *c.base;
        else
            settings.values.erase(kPlatformBaseKey);
        EXPECT_EQ(errorOf(get("/estado")), c.error);
        EXPECT_EQ(errorOf(post("/publicar", Json{{"clave", "x"}}, true)), c.error);
    }
    // No case opened a connection, so the base is checked before any network use.
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(PlatformClientTest, SecretTravelsToLoopbackAndIsNeverLogged)
{
    server.route("POST", "/publicar", 401, R"({"error":"Clave de publicación rechazada"})");
    const Json body = {{"clave", "s3creta-ñ"}, {"proyecto", 7}};

    const Outcome outcome = post("/publicar", body, true);

    EXPECT_EQ(errorOf(outcome), "Clave de publicación rechazada");
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().front().method, "POST");
    // Comparing parsed JSON makes the check independent of spacing and key order in the sent body.
    EXPECT_EQ(Json::parse(server.requests().front().body.toStdString()), body);
    // The rejected request must have logged something, so the loop below is not checking an empty
    // list.
    ASSERT_FALSE(logger.messages.empty());
    for (const std::string& line : logger.messages)
        EXPECT_EQ(line.find("s3creta"), std::string::npos) << line;
}

TEST_F(PlatformClientTest, LargeBodyArrivesWhole)
{
    server.route("POST", "/proyectos", [](const test::HttpRequest& request) {
        test::HttpResponse response;
        response.body = "{\"recibidos\":" + QByteArray::number(request.body.size()) + "}";
        return response;
    });
    const Json body = {{"tramos", std::string(600'000, 'x')}};

    const Outcome outcome = post("/proyectos", body, false);

    ASSERT_TRUE(outcome.result && outcome.result->ok()) << errorOf(outcome);
    // The handler reports how many bytes arrived, which must equal the full serialized body of
    // over 600,000 bytes.
    EXPECT_EQ(outcome.result->value(), (Json{{"recibidos", body.dump().size()}}));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().front().body.toStdString(), body.dump());
}

// Every non-loopback request goes to the test server acting as an HTTP proxy, so nothing
// leaves this machine and anything the client does send is seen.
class ProxiedPlatformClientTest : public PlatformClientTest {
protected:
    void SetUp() override
    {
        PlatformClientTest::SetUp();
        // An application-wide proxy, so every request that is not sent straight to loopback passes
        // through the test server.
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server.port()));
    }
    // Resetting the proxy lets later tests in the same process connect directly again.
    void TearDown() override { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }
};

TEST_F(ProxiedPlatformClientTest, SecretIsRefusedOverPlainHttpToOtherHosts)
{
    const Json body = {{"clave", "s3creta"}};
    for (const std::string base :
        {"http://10.255.255.1:9", "http://plataforma.example", "http://127.0.0.1.example:8080"}) {
        SCOPED_TRACE(base);
        settings.values[kPlatformBaseKey] = base;
        EXPECT_EQ(errorOf(post("/publicar", body, true)), msg::kInsecureForSecret);
    }
    // The refusal happens before any connection, not even to the proxy.
    EXPECT_EQ(server.connectionCount(), 0);

    // The same request without the key does go out (here, to the proxy).
    settings.values[kPlatformBaseKey] = "http://plataforma.example";
    post("/publicar", {{"proyecto", 7}}, false);
    ASSERT_EQ(server.requests().size(), 1);
    // The target is an absolute URL because the request was sent through the proxy.
    EXPECT_EQ(server.requests().front().target, "http://plataforma.example/publicar");
    EXPECT_EQ(server.requests().front().body, R"({"proyecto":7})");
}

TEST(AddressMayCarrySecret, HttpsOrLoopbackOnly)
{
    // True only for https in any letter case, or http to 127.x.x.x, [::1] or localhost in any
    // case. Lookalike names, [::2], other schemes and an empty address are false.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"https://plataforma.example/api", true},
        {"HTTPS://plataforma.example", true},
        {"http://127.0.0.1:8080/api", true},
        {"http://127.9.9.9", true},
        {"http://[::1]:8080", true},
        {"http://localhost:3000", true},
        {"http://LocalHost", true},
        {"http://plataforma.example", false},
        {"http://10.255.255.1:9", false},
        {"http://[::2]", false},
        {"http://localhost.plataforma.example", false},
        {"http://127.0.0.1.example", false},
        {"ftp://127.0.0.1", false},
        {"ws://localhost", false},
        {"", false},
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(addressMayCarrySecret(QUrl(QString::fromUtf8(address))), expected) << address;
}

TEST_F(PlatformClientTest, DestroyedClientDropsPendingCallbacks)
{
    server.setSilent(true);
    // A separate client, so its destruction leaves the fixture's client untouched.
    auto owned = std::make_unique<QtPlatformClient>(settings);
    int calls = 0;
    owned->get("/estado", [&calls](const Result<Json>&) { ++calls; });
    owned->get("", [&calls](const Result<Json>&) { ++calls; });
    // Both requests, including the one with an empty path, must be in flight at the silent server
    // before the client is destroyed.
    ASSERT_TRUE(test::waitUntil([&] { return server.requests().size() == 2; }));
    settings.values.erase(kPlatformBaseKey);
    // With the base removed, this request fails without the network, and its failure is still
    // waiting to be delivered.
    owned->get("/estado", [&calls](const Result<Json>&) { ++calls; });  // failure still queued

    owned.reset();
    test::drainEvents();
    // None of the three callbacks ran after the client was destroyed, whether it was waiting on
    // the network or already queued.
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace cx
