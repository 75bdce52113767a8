// The self-update end to end: a manifest and installers served on 127.0.0.1, signed by the
// minisign command-line tool; only a whole installer signed by the build's key is started.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "host/updater.h"
#include "http_test_server.h"
#include "news/feed.h"
#include "qt_wait.h"

namespace cx {
namespace {

using test::HttpResponse;
using test::HttpTestServer;
using test::waitUntil;

// Every test gets a temporary folder, a local HTTP server, two fresh minisign key pairs "a" and
// "b", and a shell-script installer. config() trusts only key "a".
class UpdaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(server.isListening());
        // -G makes a key pair and -W leaves the secret key without a password, so the later -S
        // calls need no prompt. -p and -s name the public and secret key files.
        for (const char* k : {"a", "b"})
            ASSERT_EQ(minisign({"-G", "-W", "-p", path(k) + ".pub", "-s", path(k) + ".key"}), 0);
        // The script writes its arguments into this file. The file existing shows that the
        // installer ran, and its content shows how it was started.
        marker = path("instalado.txt");
        // A harmless installer: it writes the arguments it was started with.
        installer = "#!/bin/sh\necho \"$@\" > '" + marker.toUtf8() + "'\n";
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Closing stdin makes any prompt read end-of-file instead of waiting. The result is the exit
    // code, or -1 when the tool did not exit normally. The wait lasts at most 20 s.
    int minisign(const QStringList& args)
    {
        QProcess p;
        p.start("minisign", args);
        p.closeWriteChannel();
        p.waitForFinished(20'000);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // The .minisig text of `data` signed with key `k`.
    QByteArray sign(const QByteArray& data, const QString& k)
    {
        QFile f(path("firmar.bin"));
        f.open(QIODevice::WriteOnly);
        f.write(data);
        f.close();
        // Removing the old signature first means that if signing fails, a signature from an
        // earlier call is not returned as if it were new.
        QFile::remove(path("firmar.bin.minisig"));
        // -S signs the file named by -m, and minisign writes the signature beside it as
        // "firmar.bin.minisig".
        EXPECT_EQ(minisign({"-S", "-s", path(k) + ".key", "-m", path("firmar.bin")}), 0);
        QFile s(path("firmar.bin.minisig"));
        s.open(QIODevice::ReadOnly);
        return s.readAll();
    }

    // config() passes the public key in this form, base64 of the whole .pub file.
    QByteArray publicKeyB64(const QString& k)
    {
        QFile f(path(k) + ".pub");
        f.open(QIODevice::ReadOnly);
        return f.readAll().toBase64();
    }

    // The manifest is served at /latest.json, and the installer path answers with installerAnswer,
    // copied into the handler.
    void serve(const QByteArray& version, const QByteArray& signature, HttpResponse installerAnswer)
    {
        const QByteArray manifest = manifestText(version, signature);
        server.route("GET", "/latest.json", 200, manifest);
        server.route(
            "GET", "/caudalix-instalador.sh", [installerAnswer](const test::HttpRequest&) { return installerAnswer; });
    }

    QByteArray manifestText(const QByteArray& version, const QByteArray& signature)
    {
        // The only platform listed is "test-x86", the one config() asks for, and its url points at
        // this server.
        Json m = {{"version", version.toStdString()}, {"notes", "Mejoras"}, {"pub_date", "2026-12-10"},
            {"platforms",
                {{"test-x86",
                    {{"url", (server.baseUrl() + "/caudalix-instalador.sh").toStdString()},
                        {"signature", signature.toStdString()}}}}}};
        return QByteArray::fromStdString(m.dump());
    }

    UpdaterConfig config()
    {
        // The running version is 1.0.0, only key "a" is trusted, and downloads go to "descargas"
        // inside the temporary folder.
        UpdaterConfig c;
        c.endpoint = server.baseUrl() + "/latest.json";
        c.publicKey = QString::fromLatin1(publicKeyB64("a"));
        c.platform = "test-x86";
        c.folder = path("descargas");
        c.version = "1.0.0";
        return c;
    }

    std::optional<news::Actualizacion> check(Updater& u)
    {
        bool done = false;
        std::optional<news::Actualizacion> out;
        // buscar answers through the callback; done stops the wait. If the wait fails, the test
        // fails and an empty offer comes back.
        u.buscar([&](std::optional<news::Actualizacion> a) { out = std::move(a), done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return out;
    }

    struct Install {
        // The result starts as a failure, so a callback that never runs cannot pass for success.
        // total -1 shows that iniciado was never called.
        Result<bool> result = Result<bool>::failure("sin respuesta");
        long long total = -1, bytes = 0;
        std::vector<int> percents;
        bool finished = false;
    };
    Install install(Updater& u, const news::Actualizacion& a)
    {
        Install out;
        bool done = false;
        // One Progreso is shared by the three handlers, so the percents pushed are the ones a card
        // would show for these events.
        auto progreso = std::make_shared<news::Progreso>();
        news::Actualizador::Eventos ev;
        ev.iniciado = [&, progreso](long long t) { out.total = t, progreso->iniciado(t); };
        ev.fragmento = [&, progreso](long long b) { out.bytes += b, out.percents.push_back(progreso->fragmento(b)); };
        ev.terminado = [&, progreso] { out.finished = true, out.percents.push_back(progreso->terminado()); };
        u.instalar(a, ev, [&](Result<bool> r) { out.result = std::move(r), done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return out;
    }

    QTemporaryDir dir;
    HttpTestServer server;
    QString marker;
    QByteArray installer;
};

TEST_F(UpdaterTest, ASignedInstallerIsDownloadedVerifiedAndStarted)
{
    HttpResponse ok;
    ok.body = installer;
    ok.contentType = "application/octet-stream";
    serve("1.1.0", sign(installer, "a"), ok);
    Updater u(config());
    const auto a = check(u);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->version, "1.1.0");

    // The checks expect the announced total and the bytes received to both equal the script size,
    // and the last percent to be 100.
    const Install r = install(u, *a);
    ASSERT_TRUE(r.result.ok()) << r.result.error();
    EXPECT_EQ(r.total, installer.size());
    EXPECT_EQ(r.bytes, installer.size());
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.percents.back(), 100);
    // The installer may write its marker after the callback has run, so the test waits up to 10 s
    // for a non-empty file.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(marker) && QFile(marker).size() > 0; }, 10'000));
    QFile m(marker);
    m.open(QIODevice::ReadOnly);
    // The installer is started with "--actualizar-desde" and the running version from config().
    EXPECT_EQ(m.readAll().trimmed(), "--actualizar-desde 1.0.0");
}

TEST_F(UpdaterTest, WithoutATotalLengthTheProgressStaysAtZeroUntilTheEnd)
{
    HttpResponse sinLargo;
    sinLargo.body = installer;
    // End::Close sends the body with no length and ends it by closing the connection. iniciado
    // then gets 0, so every percent before terminado stays at 0.
    sinLargo.end = HttpResponse::End::Close;
    serve("1.1.0", sign(installer, "a"), sinLargo);
    Updater u(config());
    const Install r = install(u, *check(u));
    ASSERT_TRUE(r.result.ok()) << r.result.error();
    EXPECT_EQ(r.total, 0);
    for (std::size_t i = 0; i + 1 < r.percents.size(); ++i)
        EXPECT_EQ(r.percents[i], 0);
    EXPECT_EQ(r.percents.back(), 100);
}

TEST_F(UpdaterTest, NothingIsStartedThatFailsACheck)
{
    struct Caso {
        const char* nombre;
        QByteArray firmadoPor;  // key that signs
        bool alterar;           // bytes changed after signing
        bool cortar;            // the download ends early
        const char* error;
    };
    // "echo" becomes "ecHo", which keeps the size and changes the bytes. The cut case announces
    // the whole length but sends 10 bytes, and only its failure is checked, not its message.
    const Caso casos[] = {
        {"alterado", "a", true, false, "La firma de la actualización no es válida."},
        {"otra clave", "b", false, false, "La actualización está firmada con otra clave."},
        {"incompleto", "a", false, true, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        HttpResponse resp;
        resp.body = c.alterar ? QByteArray(installer).replace("echo", "ecHo") : installer;
        if (c.cortar) {
            resp.body = installer.left(10);
            resp.announcedLength = installer.size();
            resp.end = HttpResponse::End::CutShort;
        }
        // The signature is always made over the unchanged installer, so only the served bytes or
        // the key differ between cases.
        serve("1.1.0", sign(installer, QString::fromLatin1(c.firmadoPor)), resp);
        Updater u(config());
        const Install r = install(u, *check(u));
        ASSERT_FALSE(r.result.ok());
        if (c.error) {
            EXPECT_EQ(r.result.error(), c.error);
        }
        // Pending events run before the marker and the download folder are checked.
        test::drainEvents();
        EXPECT_FALSE(QFile::exists(marker));
        // Nothing that failed is left where it could be started by hand.
        EXPECT_TRUE(QDir(path("descargas")).entryList(QDir::Files).isEmpty());
    }
}

TEST_F(UpdaterTest, OnlyANewerVersionIsOfferedAndOnlyFromASafeAddress)
{
    HttpResponse ok;
    ok.body = installer;
    // The manifest's version equals the running 1.0.0, so no offer is made.
    serve("1.0.0", sign(installer, "a"), ok);
    Updater mismo(config());
    EXPECT_FALSE(check(mismo));  // the running version: nothing

    UpdaterConfig sinManifiesto = config();
    sinManifiesto.endpoint = server.baseUrl() + "/no-existe.json";
    // A manifest address that is not found also gives no offer.
    Updater u404(sinManifiesto);
    EXPECT_FALSE(check(u404));

    // An installer address that is neither https nor this machine is never requested.
    Updater u(config());
    // The offer is built by hand with a plain-http address for a host that is not this machine.
    // instalar refuses it before sending anything, so the server's request count stays the same.
    news::Actualizacion a;
    a.version = "9.0.0";
    a.url = "http://example.invalid/caudalix";
    a.firma = sign(installer, "a").toStdString();
    const int antes = static_cast<int>(server.requests().size());
    const Install r = install(u, a);
    EXPECT_EQ(r.result.error(), "La dirección del instalador no es segura (se requiere https).");
    EXPECT_EQ(server.requests().size(), antes);
}

}  // namespace
}  // namespace cx
