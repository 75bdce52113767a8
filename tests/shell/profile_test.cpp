// Profile, role, platform address, administrators' actions, the country selector of the header
// and the country bar of the calculator view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "answered_dialogs.h"
#include "calculator/modules/modules.h"
#include "calculator/ui/calculator_view.h"
#include "calculator/ui/country_bar.h"
#include "fake_services.h"
#include "host/host_commands.h"
#include "host/qt_services.h"
#include "http_test_server.h"
#include "platform/platform_client.h"
#include "platform/secret_store.h"
#include "qt_wait.h"
#include "shell/perfil.h"
#include "shell/profile_screen.h"
#include "shell/shell_window.h"

using namespace cx;
using namespace cx::shell;

namespace {

std::string pngBytes(std::size_t size = 64)
{
    std::string b = "\x89PNG\r\n\x1a\n";
    b.resize(size, 'x');
    return b;
}

std::string webpBytes()
{
    std::string b = "RIFF";
    b += std::string("\x10\0\0\0", 4);
    b += "WEBPVP8 ";
    b.resize(40, 'w');
    return b;
}

// Keeps the publication key in memory, answering on the event loop like the keychain.
class MemoryKeys : public PublishKeyStore {
public:
    std::optional<std::string> key;
    void read(std::function<void(std::optional<std::string>)> done) override
    {
        QMetaObject::invokeMethod(
            qApp, [this, done] { done(key); }, Qt::QueuedConnection);
    }
    void write(const std::string& k, Done done) override
    {
        key = k;
        QMetaObject::invokeMethod(
            qApp, [done] { done(true, {}); }, Qt::QueuedConnection);
    }
    void remove(Done done) override
    {
        key.reset();
        QMetaObject::invokeMethod(
            qApp, [done] { done(true, {}); }, Qt::QueuedConnection);
    }
};

// Holds every request until the test answers it, in any order.
class HeldPlatform : public PlatformApi {
public:
    std::vector<std::pair<std::string, Callback>> held;
    void get(const std::string& path, Callback done) override { held.emplace_back(path, std::move(done)); }
    void post(const std::string& path, const Json&, bool, Callback done) override
    {
        held.emplace_back(path, std::move(done));
    }
};

}  // namespace

// ── pure rules ──

TEST(Profile, Initials)
{
    struct Case {
        const char* nombre;
        const char* email;
        const char* expected;
    };
    const Case cases[] = {
        {"maría josé soto", "", "MJ"},
        {"", "ana.perez@empresa.cl", "AP"},
        {"", "", "U"},
        {"   ", "  ", "U"},
        {"Pedro", "pedro@x.cl", "P"},       // the name wins over the e-mail
        {"  ñandú   álvarez  ", "", "ÑÁ"},  // Spanish letters upper-cased
        {"josé\u00a0pérez", "", "JP"},      // a no-break space separates
        {"...", "", "U"},
        {"", "@.@", "U"},
        {"", "luis@", "L"},
        {"Ana María del Río", "", "AM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(iniciales(c.nombre, c.email), c.expected) << c.nombre << " / " << c.email;

    Perfil p;
    EXPECT_EQ(nombreVisible(p), "Usuario");
    EXPECT_EQ(nombreAutor(p), "Alguien");
    p.email = "ana@empresa.cl";
    EXPECT_EQ(nombreVisible(p), "Usuario");
    EXPECT_EQ(nombreAutor(p), "ana@empresa.cl");
    p.nombre = "  Ana  ";
    EXPECT_EQ(nombreVisible(p), "Ana");
    EXPECT_EQ(nombreAutor(p), "Ana");
}

TEST(Profile, StoredRecordIsReadDefensively)
{
    test::MemorySettings s;
    EXPECT_EQ(leerPerfil(s), Perfil{});
    for (const char* bad : {"{no es json", "[]", "null", R"({"nombre": 5, "email": ["x"]})"}) {
        s.values[PERFIL_KEY] = bad;
        EXPECT_EQ(leerPerfil(s), Perfil{}) << bad;
    }
    s.values[PERFIL_KEY] = R"({"nombre": "Ñuño", "cargo": 3, "otro": "x"})";
    EXPECT_EQ(leerPerfil(s).nombre, "Ñuño");
    EXPECT_EQ(leerPerfil(s).cargo, "");

    const Perfil p{"María José Soto", "mj@empresa.cl", "+56 9 1234 5678", "Aguas & Cía", "Ñuble", "Ing. Civil",
        "data:image/png;base64,iVBORw=="};
    ASSERT_TRUE(guardarPerfil(s, p));
    EXPECT_EQ(leerPerfil(s), p);
    EXPECT_EQ(Json::parse(s.values[PERFIL_KEY]).begin().key(), "nombre");
    s.failWrites = true;
    EXPECT_FALSE(guardarPerfil(s, Perfil{"Otro"}));
    EXPECT_EQ(leerPerfil(s), p);
}

TEST(Profile, PhotoTypeSizeAndContent)
{
    struct Case {
        const char* path;
        std::string bytes;
        const char* expected;  // data-address prefix, or the error
    };
    const Case cases[] = {
        {"/fotos/FOTO.WEBP", webpBytes(), "data:image/webp;base64,"},
        {"/fotos/yo.png", pngBytes(), "data:image/png;base64,"},
        {"/fotos/yo.JPG", "\xFF\xD8\xFF\xE0 jfif", "data:image/jpeg;base64,"},
        {"/fotos/yo.jpeg", "\xFF\xD8\xFF\xE1 exif", "data:image/jpeg;base64,"},
        {"/fotos/mi.foto.Png", pngBytes(), "data:image/png;base64,"},
        {"/fotos/yo.png", "<html>no soy imagen</html>", FOTO_NO_IMAGEN},
        {"/fotos/yo.png", pngBytes(FOTO_MAX_BYTES), "data:image/png;base64,"},
        {"/fotos/yo.png", pngBytes(FOTO_MAX_BYTES + 1), FOTO_DEMASIADO_GRANDE},
    };
    for (const Case& c : cases) {
        const Result<std::string> r = fotoDataUrl(c.path, base64Encode(c.bytes));
        const std::string got = r.ok() ? r.value().substr(0, std::string(c.expected).size()) : r.error();
        EXPECT_EQ(got, c.expected) << c.path << " (" << c.bytes.size() << " bytes)";
        if (r.ok()) {
            EXPECT_EQ(fotoBase64(r.value()), base64Encode(c.bytes));
        }
    }
    EXPECT_EQ(fotoMime("C:\\Fotos\\perfil"), "image/jpeg");
    EXPECT_FALSE(fotoDataUrl("a.png", "***").ok());
    // What the profile screen draws only comes from the three image types.
    EXPECT_FALSE(fotoBase64("data:text/html;base64,PHNjcmlwdD4="));
    EXPECT_FALSE(fotoBase64("javascript:alert(1)"));
    EXPECT_FALSE(fotoBase64("data:image/png;base64,"));
}

TEST(Profile, PlatformAddressRules)
{
    struct Case {
        const char* typed;
        const char* stored;  // nullptr: refused, the previous address stays
    };
    const Case cases[] = {
        {"  https://plataforma.example.cl///  ", "https://plataforma.example.cl"},
        {"https://plataforma.example.cl/api/", "https://plataforma.example.cl/api"},
        {"HTTPS://Plataforma.Example.cl:8443", "HTTPS://Plataforma.Example.cl:8443"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://localhost:3000/", "http://localhost:3000"},
        {"http://[::1]:9000", "http://[::1]:9000"},
        {"", ""},  // back to the default
        {"http://plataforma.example.cl", nullptr},
        {"http://127.0.0.1.evil.example", nullptr},
        {"http://localhost.evil.example", nullptr},
        {"http://128.0.0.1", nullptr},
        {"ftp://plataforma.example.cl", nullptr},
        {"plataforma.example.cl", nullptr},
        {"https://", nullptr},
        {"https:///api", nullptr},
        {"https://usuario:clave@plataforma.example.cl", nullptr},
        {"https://plataforma.example.cl/?x=1", nullptr},
        {"https://plataforma.example.cl/#a", nullptr},
        {"https://plata forma.example.cl", nullptr},
        {"https://plataforma.example.cl:99999", nullptr},
        {"https://plataforma.example.cl:", nullptr},
        {"javascript:alert(1)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        test::MemorySettings s;
        s.values[API_BASE_KEY] = "https://anterior.example.cl";
        const Result<std::string> r = guardarBase(s, c.typed);
        if (!c.stored) {
            ASSERT_FALSE(r.ok());
            EXPECT_NE(r.error().find("Se mantiene"), std::string::npos) << r.error();
            EXPECT_EQ(s.values[API_BASE_KEY], "https://anterior.example.cl");
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(baseEnVigor(s), c.stored);
        if (*c.stored == '\0') {
            EXPECT_FALSE(s.values.count(API_BASE_KEY));
            EXPECT_EQ(baseEnVigor(s), API_BASE_DEFAULT);
        } else {
            // Everything accepted is an address the client would send the key to.
            EXPECT_TRUE(addressMayCarrySecret(QUrl(QString::fromUtf8(c.stored) + "/api/calculadora/publicar")));
        }
    }
    test::MemorySettings failing;
    failing.failWrites = true;
    EXPECT_FALSE(guardarBase(failing, "https://plataforma.example.cl").ok());
}

TEST(Profile, AdministratorIsAHintFromTheListOrTheStoredRole)
{
    const std::vector<std::string> configured = {"jefa@caudalix.cl"};
    struct Case {
        const char* email;
        const char* stored;  // cx_es_admin, nullptr when absent
        bool admin;
    };
    const Case cases[] = {
        {" Jefa@Caudalix.CL ", nullptr, true},
        {"otra@caudalix.cl", "1", true},
        {"otra@caudalix.cl", "0", false},
        {"otra@caudalix.cl", nullptr, false},
        {"", "si", false},
    };
    for (const Case& c : cases) {
        test::MemorySettings s;
        guardarPerfil(s, Perfil{"", c.email});
        if (c.stored)
            s.values[ES_ADMIN_KEY] = c.stored;
        EXPECT_EQ(esAdministrador(s, configured), c.admin) << c.email;
    }
    EXPECT_EQ(rolTexto(true), "Administrador");
    EXPECT_EQ(rolTexto(false), "Usuario");
    EXPECT_EQ(rutaRol(" Ana.Perez+obra@Empresa.CL "), "/api/calculadora/rol?email=ana.perez%2Bobra%40empresa.cl");
    EXPECT_TRUE(emailValido("a@b.cl"));
    for (const char* bad : {"a@b", "@b.cl", "a b@c.cl", "a@.cl", "a@b.", "a@@b.cl", ""})
        EXPECT_FALSE(emailValido(bad)) << bad;
}

// ── role refresh against a local platform ──

namespace {

struct Platform : ::testing::Test {
    test::MemorySettings settings;
    test::HttpTestServer server;
    QtPlatformClient client{settings};
    void SetUp() override
    {
        ASSERT_TRUE(server.isListening());
        settings.values[API_BASE_KEY] = server.baseUrl().toStdString();
    }
    // The answer of one role refresh, waited for.
    std::optional<bool> refresh(RoleRefresher& role, const std::string& email)
    {
        std::optional<bool> answer;
        role.refresh(email, [&answer](bool admin) { answer = admin; });
        EXPECT_TRUE(test::waitUntil([&] { return answer.has_value(); }));
        return answer;
    }
};

}  // namespace

TEST_F(Platform, RoleRefresh)
{
    struct Case {
        int status;
        const char* body;
        const char* before;  // stored role
        const char* after;
    };
    const Case cases[] = {
        {200, R"({"admin": true})", "0", "1"},
        {200, R"({"admin": false})", "1", "0"},
        {500, R"({"error": "falla"})", "1", "1"},
        {404, "", "0", "0"},
        {200, R"({"ok": true})", "1", "1"},  // no yes/no answer: nothing learnt
        {200, R"({"admin": "si"})", "1", "1"},
        {200, "no es json", "1", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        server.clear();
        server.route("GET", "/api/calculadora/rol", c.status, c.body);
        settings.values[ES_ADMIN_KEY] = c.before;
        RoleRefresher role(client, settings);
        EXPECT_EQ(refresh(role, " Ana.Perez+obra@Empresa.CL "), std::string(c.after) == "1");
        EXPECT_EQ(settings.values[ES_ADMIN_KEY], c.after);
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(
            server.requests()[0].target.toStdString(), "/api/calculadora/rol?email=ana.perez%2Bobra%40empresa.cl");
    }

    // No e-mail: not an administrator, nothing asked.
    server.clear();
    RoleRefresher role(client, settings);
    EXPECT_EQ(refresh(role, "   "), false);
    EXPECT_EQ(settings.values[ES_ADMIN_KEY], "0");
    test::drainEvents();
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(Platform, RoleRefreshWithoutConnectionKeepsTheStoredRole)
{
    QString closedBase;
    {
        test::HttpTestServer gone;
        closedBase = gone.baseUrl();
    }
    settings.values[API_BASE_KEY] = closedBase.toStdString();
    settings.values[ES_ADMIN_KEY] = "1";
    RoleRefresher role(client, settings);
    EXPECT_EQ(refresh(role, "ana@empresa.cl"), true);
    EXPECT_EQ(settings.values[ES_ADMIN_KEY], "1");
}

TEST(RoleRefresh, OnlyTheLatestAnswerCounts)
{
    test::MemorySettings settings;
    HeldPlatform platform;
    std::vector<bool> answers;
    {
        RoleRefresher role(platform, settings);
        role.refresh("vieja@empresa.cl", [&](bool a) { answers.push_back(a); });
        role.refresh("nueva@empresa.cl", [&](bool a) { answers.push_back(a); });
        ASSERT_EQ(platform.held.size(), 2u);
        platform.held[1].second(Result<Json>::success({{"admin", false}}));
        platform.held[0].second(Result<Json>::success({{"admin", true}}));  // late answer for the old e-mail
        EXPECT_EQ(answers, std::vector<bool>{false});
        EXPECT_EQ(settings.values[ES_ADMIN_KEY], "0");
        role.refresh("otra@empresa.cl", [&](bool a) { answers.push_back(a); });
    }
    platform.held[2].second(Result<Json>::success({{"admin", true}}));  // the refresher is gone
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(settings.values[ES_ADMIN_KEY], "0");
}

// ── administrators' actions against a local platform ──

TEST_F(Platform, AdministratorActions)
{
    MemoryKeys keys;
    keys.key = "clave-secreta-123";
    PlatformActions actions(client, keys);
    auto wait = [](auto& slot) { EXPECT_TRUE(test::waitUntil([&] { return slot.has_value(); })); };

    server.route("POST", "/api/calculadora/publicar", 200,
        R"({"ok": true, "admins": [{"email": "a@b.cl", "nombre": "Ana <b>"}, {"email": "c@d.cl"},
                     {"nombre": "sin correo"}, "x"]})");
    std::optional<Result<std::vector<AdminEntry>>> list;
    actions.listar([&](const auto& r) { list = r; });
    wait(list);
    ASSERT_TRUE(list->ok()) << list->error();
    ASSERT_EQ(list->value().size(), 2u);
    EXPECT_EQ(list->value()[0].nombre, "Ana <b>");
    EXPECT_EQ(list->value()[1].email, "c@d.cl");
    ASSERT_EQ(server.requests().size(), 1);
    const Json body = Json::parse(server.requests()[0].body.toStdString());
    EXPECT_EQ(body.dump(), R"({"secret":"clave-secreta-123","accion":"admin_listar"})");

    struct Case {
        int status;
        const char* answer;
        bool add;              // add or remove
        const char* expected;  // "" for success
    };
    const Case cases[] = {
        {200, R"({"ok": true})", true, ""},
        {200, R"({"ok": true})", false, ""},
        {403, R"({"error": "Clave de publicación incorrecta"})", true, "Clave de publicación incorrecta"},
        {200, R"({"ok": false, "error": "Ya es administrador"})", true, "Ya es administrador"},
        {200, R"({"ok": false})", true, "No se pudo agregar."},
        {200, R"({"ok": false})", false, "No se pudo quitar."},
        {200, "<html>mantención</html>", false, RESPUESTA_INVALIDA},
        {200, "[1, 2]", true, RESPUESTA_INVALIDA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        server.clear();
        server.route("POST", "/api/calculadora/publicar", c.status, c.answer);
        std::optional<Result<bool>> r;
        if (c.add)
            actions.agregar("nuevo@empresa.cl", "", [&](const Result<bool>& a) { r = a; });
        else
            actions.quitar("viejo@empresa.cl", [&](const Result<bool>& a) { r = a; });
        wait(r);
        EXPECT_EQ(r->ok() ? std::string() : r->error(), c.expected);
        ASSERT_EQ(server.requests().size(), 1);
        const Json sent = Json::parse(server.requests()[0].body.toStdString());
        const char* expected = c.add
            ? R"({"secret":"clave-secreta-123","accion":"admin_agregar","email":"nuevo@empresa.cl","nombre":""})"
            : R"({"secret":"clave-secreta-123","accion":"admin_quitar","email":"viejo@empresa.cl"})";
        EXPECT_EQ(sent.dump(), expected);
    }

    // A platform refusal of the list is shown, not taken for an empty list.
    server.clear();
    server.route("POST", "/api/calculadora/publicar", 200, R"({"ok": false, "error": "Clave incorrecta"})");
    list.reset();
    actions.listar([&](const auto& r) { list = r; });
    wait(list);
    EXPECT_EQ(list->ok() ? std::string() : list->error(), "Clave incorrecta");

    // No connection.
    QString closedBase;
    {
        test::HttpTestServer gone;
        closedBase = gone.baseUrl();
    }
    settings.values[API_BASE_KEY] = closedBase.toStdString();
    std::optional<Result<bool>> offline;
    actions.agregar("nuevo@empresa.cl", "Nuevo", [&](const Result<bool>& a) { offline = a; });
    wait(offline);
    EXPECT_EQ(offline->error(), "Sin conexión con la plataforma.");

    // The key only travels over https (or to this machine).
    settings.values[API_BASE_KEY] = "http://plataforma.example.cl";
    std::optional<Result<bool>> insecure;
    actions.quitar("viejo@empresa.cl", [&](const Result<bool>& a) { insecure = a; });
    wait(insecure);
    EXPECT_EQ(insecure->error(), platform_messages::kInsecureForSecret);

    // Without a key nothing is sent.
    settings.values[API_BASE_KEY] = server.baseUrl().toStdString();
    server.clear();
    keys.key.reset();
    std::optional<Result<bool>> nokey;
    actions.agregar("nuevo@empresa.cl", "", [&](const Result<bool>& a) { nokey = a; });
    wait(nokey);
    EXPECT_EQ(nokey->error(), FALTA_CLAVE);
    test::drainEvents();
    EXPECT_TRUE(server.requests().isEmpty());
}

// ── the key in the system keychain, never in the settings file nor the log ──

TEST(PublishKey, SavedInTheKeychainOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString iniPath = dir.filePath("caudalix.ini");
    const QString logPath = dir.filePath("caudalix.log");
    // ASCII, so that no escaping in the INI file could hide it from the search below.
    const std::string secret = "clave-de-prueba-" + std::to_string(QCoreApplication::applicationPid());
    QtSettingsStore settings(iniPath);
    FileLogger logger(logPath);
    test::HttpTestServer server;
    server.route("POST", "/api/calculadora/publicar", 200,
        R"({"ok": true, "admins": [{"email": "equipo@empresa.cl", "nombre": "Equipo"}]})");
    settings.set(API_BASE_KEY, server.baseUrl().toStdString());
    guardarPerfil(settings, Perfil{"Jefa", "jefa@caudalix.cl"});
    QtPlatformClient client(settings, &logger);
    KeychainSecretStore keychain(QStringLiteral("Caudalix-pruebas-perfil"), &logger);
    KeychainPublishKeys keys(keychain);
    test::AnsweredDialogs dialogs;
    HostCommands host;
    test::FakePrompt prompt;
    ProfileModel model(settings, &client, dialogs, host, &prompt);
    model.setPublishKeys(&keys);
    model.setConfiguredAdmins({"jefa@caudalix.cl"});

    AdminCard card(model);
    card.show();
    auto* key = card.findChild<QLineEdit*>("acClave");
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return key->isVisible(); }))
        << "¿hay un Secret Service desbloqueado en el bus de sesión?";
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    QTest::keyClicks(key, QString::fromStdString("  " + secret + "  "));
    QTest::mouseClick(card.findChild<QPushButton*>("acGuardarClave"), Qt::LeftButton);
    auto* message = card.findChild<QLabel*>("acMensaje");
    ASSERT_TRUE(test::waitUntil([&] { return message->text() == "Clave guardada."; })) << message->text().toStdString();
    EXPECT_TRUE(key->text().isEmpty());

    // The list is loaded with the key read back from the keychain, trimmed.
    ASSERT_TRUE(test::waitUntil([&] { return card.findChild<QLabel*>("acAdminEmail") != nullptr; }));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(Json::parse(server.requests()[0].body.toStdString())["secret"], secret);
    EXPECT_FALSE(key->isVisible());

    // A refused request is logged without its body.
    server.route("POST", "/api/calculadora/publicar", 500, "");
    std::optional<Result<bool>> refused;
    PlatformActions actions(client, keys);
    actions.agregar("x@empresa.cl", "", [&](const Result<bool>& r) { refused = r; });
    ASSERT_TRUE(test::waitUntil([&] { return refused.has_value(); }));
    EXPECT_FALSE(refused->ok());

    for (const QString& path : {iniPath, logPath}) {
        QFile f(path);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        EXPECT_FALSE(bytes.contains(QByteArray::fromStdString(secret))) << path.toStdString();
        EXPECT_FALSE(bytes.contains("cx_publish_secret")) << path.toStdString();
    }
    QFile ini(iniPath);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("jefa@caudalix.cl"));  // the file itself was written

    // "Olvidar clave" takes it out of the keychain again.
    QTest::mouseClick(card.findChild<QPushButton*>("acOlvidarClave"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return key->isVisible(); }));
    std::optional<std::optional<std::string>> left;
    keys.read([&](std::optional<std::string> k) { left = k; });
    ASSERT_TRUE(test::waitUntil([&] { return left.has_value(); }));
    EXPECT_FALSE(left->has_value());
}

// ── the shell: user button, editor, profile screen and the country selector ──

namespace {

struct ShellProfile : ::testing::Test {
    test::FakeServices fake;
    test::AnsweredDialogs dialogs;
    HostCommands host;
    QTemporaryDir dir;
    std::unique_ptr<Calculadora> calc;
    std::unique_ptr<CalculatorBridge> bridge;
    std::unique_ptr<ShellWindow> shell;
    void SetUp() override
    {
        fake.settings.values[ES_ADMIN_KEY] = "1";  // left by an earlier e-mail
        fake.platform.answers["/api/calculadora/rol?email=ana%40empresa.cl"] = Result<Json>::success({{"admin", true}});
        calc = makeCalculadora(fake.services());
        calc->start({true, "", ""});
        bridge = std::make_unique<CalculatorBridge>(*calc, fake.settings, dialogs, host);
        shell = std::make_unique<ShellWindow>(*calc, *bridge, fake.settings);
        shell->resize(1280, 800);
        shell->show();
        QApplication::setActiveWindow(shell.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(shell.get()));
    }
    QString writeFile(const QString& name, const std::string& bytes)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return f.fileName();
    }
    ProfileEditor* openEditorFromTheHeader()
    {
        auto* user = shell->findChild<QPushButton*>("shUser");
        EXPECT_NE(user, nullptr);
        QAction* edit = user->menu()->findChild<QAction*>("shEditarPerfil");
        EXPECT_NE(edit, nullptr);
        edit->trigger();
        auto* editor = shell->findChild<ProfileEditor*>();
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    QString label(QWidget* in, const char* name) { return in->findChild<QLabel*>(name)->text(); }
};

}  // namespace

TEST_F(ShellProfile, EditorStoresTheProfileAndTheHeaderFollows)
{
    // No e-mail: not an administrator, and nothing was asked.
    EXPECT_EQ(label(shell.get(), "shUserName"), "Usuario");
    EXPECT_EQ(label(shell.get(), "shUserRole"), "Usuario");
    EXPECT_EQ(fake.settings.values[ES_ADMIN_KEY], "0");
    for (const auto& call : fake.platform.calls)
        EXPECT_NE(call.path.rfind("/api/calculadora/rol", 0), 0u) << call.path;

    ProfileEditor* editor = openEditorFromTheHeader();
    ASSERT_TRUE(editor->isVisible());
    editor->findChild<QLineEdit*>("pfNombre")->setText("María José Soto");
    QTest::keyClicks(editor->findChild<QLineEdit*>("pfCargo"), "Ing. Proyectista");
    QTest::keyClicks(editor->findChild<QLineEdit*>("pfEmail"), "ana@");
    editor->findChild<QLineEdit*>("pfRegion")->setText("Ñuble");
    auto* remove = editor->findChild<QPushButton*>("pfQuitarFoto");
    EXPECT_FALSE(remove->isVisible());

    // A photo: refused when too large or not an image, taken otherwise.
    dialogs.answer = writeFile("grande.png", pngBytes(FOTO_MAX_BYTES + 10));
    QTest::mouseClick(editor->findChild<QPushButton*>("pfCambiarFoto"), Qt::LeftButton);
    EXPECT_EQ(dialogs.lastTitle, "Foto de perfil");
    ASSERT_EQ(dialogs.lastFilters.size(), 1u);
    EXPECT_EQ(dialogs.lastFilters[0].name, "Imagen");
    EXPECT_EQ(dialogs.lastFilters[0].extensions, (QStringList{"png", "jpg", "jpeg", "webp"}));
    EXPECT_EQ(editor->error(), FOTO_DEMASIADO_GRANDE);
    EXPECT_FALSE(remove->isVisible());
    dialogs.answer = writeFile("falsa.png", "no soy una imagen");
    editor->choosePhoto();
    EXPECT_EQ(editor->error(), FOTO_NO_IMAGEN);
    dialogs.answer = dir.filePath("no-existe.png");
    editor->choosePhoto();
    EXPECT_NE(editor->error().indexOf("No se pudo leer la foto"), -1);
    dialogs.answer = writeFile("FOTO.WEBP", webpBytes());
    editor->choosePhoto();
    EXPECT_EQ(editor->error(), "");
    EXPECT_TRUE(remove->isVisible());

    // A bad e-mail keeps the dialog and everything typed; nothing is stored.
    auto* save = editor->findChild<QPushButton*>("pfGuardar");
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(editor->error(), "Correo no válido.");
    EXPECT_TRUE(editor->isVisible());
    EXPECT_FALSE(fake.settings.values.count(PERFIL_KEY));

    // A store that refuses the write keeps the dialog too.
    auto* email = editor->findChild<QLineEdit*>("pfEmail");
    email->clear();
    QTest::keyClicks(email, "  ana@empresa.cl ");
    fake.settings.failWrites = true;
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_NE(editor->error().indexOf("No se pudo guardar el perfil"), -1);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->findChild<QLineEdit*>("pfNombre")->text(), "María José Soto");

    fake.settings.failWrites = false;
    fake.platform.calls.clear();
    QPointer<ProfileEditor> alive(editor);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return alive.isNull(); }));  // closed and deleted
    const Perfil stored = leerPerfil(fake.settings);
    EXPECT_EQ(stored.nombre, "María José Soto");
    EXPECT_EQ(stored.email, "ana@empresa.cl");
    EXPECT_EQ(stored.region, "Ñuble");
    EXPECT_EQ(stored.foto, "data:image/webp;base64," + base64Encode(webpBytes()));

    // The e-mail changed: the role is asked for it, and the header and screen show it at once.
    ASSERT_EQ(fake.platform.calls.size(), 1u);
    EXPECT_EQ(fake.platform.calls[0].path, "/api/calculadora/rol?email=ana%40empresa.cl");
    EXPECT_EQ(fake.settings.values[ES_ADMIN_KEY], "1");
    EXPECT_EQ(label(shell.get(), "shUserName"), "María José Soto");
    EXPECT_EQ(label(shell.get(), "shUserRole"), "Administrador");
    EXPECT_EQ(label(shell.get(), "shUserMenuEmail"), "ana@empresa.cl");
    // The menu's avatar is drawn when the menu opens.
    auto* menu = shell->findChild<QMenu*>("shUserMenu");
    auto* menuAvatar = shell->findChild<QLabel*>("shUserMenuAvatar");
    ASSERT_TRUE(menu && menuAvatar);
    EXPECT_TRUE(menuAvatar->pixmap().isNull());
    menu->popup(QPoint(0, 0));
    EXPECT_EQ(menuAvatar->pixmap().deviceIndependentSize(), QSizeF(40, 40));
    menu->hide();
    shell->showScreen("perfil");
    QWidget* screen = shell->findChild<ProfileScreen*>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(label(screen, "pfNombreVista"), "María José Soto");
    QStringList rows;
    for (QLabel* l : screen->findChildren<QLabel*>("pfFila"))
        rows << l->text();
    EXPECT_EQ(rows, (QStringList{"Ing. Proyectista", "ana@empresa.cl", "—", "—", "Ñuble", "Administrador"}));

    // "Editar" on the screen opens the same editor with the stored values; "Cancelar" changes nothing.
    QTest::mouseClick(screen->findChild<QPushButton*>("pfEditar"), Qt::LeftButton);
    auto* again = screen->findChild<ProfileEditor*>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->findChild<QLineEdit*>("pfCargo")->text(), "Ing. Proyectista");
    again->findChild<QLineEdit*>("pfNombre")->setText("Otro");
    QTest::mouseClick(again->findChild<QPushButton*>("pfCancelar"), Qt::LeftButton);
    EXPECT_EQ(leerPerfil(fake.settings), stored);
}

TEST_F(ShellProfile, PlatformAddressOnTheScreen)
{
    fake.settings.values[API_BASE_KEY] = "https://anterior.example.cl";
    shell->showScreen("perfil");
    auto* screen = shell->findChild<ProfileScreen*>();
    auto* toggle = screen->findChild<QPushButton*>("pfAvanzado");
    auto* base = screen->findChild<QLineEdit*>("pfBase");
    EXPECT_FALSE(base->isVisible());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(toggle->text(), "Ocultar");
    ASSERT_TRUE(base->isVisible());
    EXPECT_EQ(base->text(), "https://anterior.example.cl");

    base->setText("http://plataforma.example.cl");
    QTest::mouseClick(screen->findChild<QPushButton*>("pfGuardarBase"), Qt::LeftButton);
    EXPECT_NE(label(screen, "pfBaseMensaje").indexOf("https://"), -1);
    EXPECT_EQ(fake.settings.values[API_BASE_KEY], "https://anterior.example.cl");
    EXPECT_EQ(base->text(), "http://plataforma.example.cl");  // kept to be corrected

    base->setText(" https://nueva.example.cl// ");
    QTest::keyClick(base, Qt::Key_Return);
    EXPECT_EQ(fake.settings.values[API_BASE_KEY], "https://nueva.example.cl");
    EXPECT_EQ(label(screen, "pfBaseMensaje"), "Dirección guardada.");
    bool hinted = false;
    for (QLabel* l : screen->findChildren<QLabel*>())
        hinted = hinted || l->text().endsWith("Por defecto: https://nueva.example.cl");
    EXPECT_TRUE(hinted);
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(toggle->text(), "Servidor (avanzado)");
    EXPECT_FALSE(base->isVisible());
}

TEST_F(ShellProfile, AdministratorsCardOnlyForConfiguredAdministrators)
{
    MemoryKeys keys;
    shell->setPublishKeys(&keys);
    shell->showScreen("perfil");
    auto* screen = shell->findChild<ProfileScreen*>();
    EXPECT_EQ(screen->findChild<AdminCard*>(), nullptr);

    fake.platform.answers["/api/calculadora/publicar"] =
        Result<Json>::success({{"ok", true}, {"admins", Json::array({{{"email", "equipo@empresa.cl"}}})}});
    shell->profile().setConfiguredAdmins({"Jefa@Caudalix.cl"});
    shell->profile().save(Perfil{"Jefa", "jefa@caudalix.cl"});
    auto* card = screen->findChild<AdminCard*>();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->isVisible());
    auto* key = card->findChild<QLineEdit*>("acClave");
    ASSERT_TRUE(test::waitUntil([&] { return key->isVisible(); }));
    EXPECT_EQ(key->placeholderText(), "Clave de publicación");
    QTest::mouseClick(card->findChild<QPushButton*>("acGuardarClave"), Qt::LeftButton);
    EXPECT_EQ(label(card, "acMensaje"), "Escriba la clave de publicación.");
    QTest::keyClicks(key, " k-1 ");
    QTest::keyClick(key, Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return card->findChild<QLabel*>("acAdminEmail") != nullptr; }));
    EXPECT_EQ(keys.key, "k-1");
    EXPECT_EQ(label(card, "acAdminEmail"), "equipo@empresa.cl");

    // Adding: the e-mail is checked first, the form empties on success.
    auto* email = card->findChild<QLineEdit*>("acEmail");
    QTest::keyClicks(email, "no-es-correo");
    QTest::mouseClick(card->findChild<QPushButton*>("acAgregar"), Qt::LeftButton);
    EXPECT_EQ(label(card, "acMensaje"), "Correo no válido.");
    email->setText(" Nuevo@Empresa.CL ");
    fake.platform.calls.clear();
    QTest::mouseClick(card->findChild<QPushButton*>("acAgregar"), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return fake.platform.calls.size() >= 2; }));  // add, then reload
    EXPECT_EQ(fake.platform.calls[0].body["email"], "nuevo@empresa.cl");
    EXPECT_TRUE(fake.platform.calls[0].carriesSecret);
    EXPECT_TRUE(email->text().isEmpty());

    // Removing asks first; a platform refusal is shown.
    fake.prompt.answer = false;
    fake.platform.calls.clear();
    auto* remove = card->findChild<QPushButton*>("acQuitar");
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->toolTip(), "Quitar admin");
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_FALSE(fake.prompt.questions.empty());
    EXPECT_EQ(fake.prompt.questions.back(), "¿Quitar admin a equipo@empresa.cl?");
    test::drainEvents();
    EXPECT_TRUE(fake.platform.calls.empty());
    fake.prompt.answer = true;
    fake.platform.answers["/api/calculadora/publicar"] = Result<Json>::success({{"ok", false}});
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return label(card, "acMensaje") == "No se pudo quitar."; }));
}

TEST_F(ShellProfile, ChoosingPeruWhileTheCalculatorIsHiddenSwitchesIt)
{
    ASSERT_EQ(shell->currentScreen(), "inicio");
    shell->resize(1440, 900);  // wide enough for the names in the header
    auto* selector = shell->findChild<CountrySelector*>("shCountry");
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->toolTip(), "Normativa del país del proyecto");
    EXPECT_EQ(selector->text(), "🌎 🇨🇱 Chile");
    QAction* peru = nullptr;
    QStringList rows;
    for (QAction* a : selector->menu()->actions()) {
        if (!a->isCheckable())
            continue;
        rows << a->text();
        if (a->data().toString() == "pe")
            peru = a;
    }
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[0], "🇨🇱  Chile\t✓ validado");
    EXPECT_EQ(rows[7], "🌎  General\t✓ validado");
    ASSERT_NE(peru, nullptr);

    peru->trigger();
    EXPECT_EQ(shell->currentScreen(), "inicio");
    EXPECT_FALSE(shell->calculatorView()->isVisible());
    EXPECT_EQ(calc->paisOpciones.codigo, "pe");
    EXPECT_EQ(fake.settings.values["cx_pais"], "pe");
    EXPECT_EQ(calc->fields().text("qmp-lbl-af").rfind("QMP (Hunter · RNE IS.010)", 0), 0u);
    EXPECT_EQ(calc->fields().text("p-minima"), "2");
    EXPECT_EQ(selector->text(), "🌎 🇵🇪 Perú");
    shell->resize(1024, 640);  // narrower: the name moves to the tooltip
    EXPECT_EQ(selector->text(), "🌎 🇵🇪");
    EXPECT_EQ(selector->toolTip(), "Normativa del país del proyecto: Perú");
    EXPECT_FALSE(shell->findChild<QLabel*>("shUserName")->isVisible());
    EXPECT_EQ(shell->findChild<QPushButton*>("shUser")->toolTip(), "Usuario · Usuario");
    auto* bar = shell->calculatorView()->findChild<ui::CountryBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(label(bar, "cxPaisIndicator"), "🇵🇪 Perú · RNE IS.010");
    for (QAction* a : selector->menu()->actions()) {
        if (a->isCheckable()) {
            EXPECT_EQ(a->isChecked(), a->data().toString() == "pe") << a->text().toStdString();
        }
    }
}

// ── the country bar of the calculator view ──

TEST(CountryBarView, OptionsTypologyAndProvisionalWarning)
{
    test::FakeServices fake;
    auto calc = makeCalculadora(fake.services());
    calc->start({true, "", ""});
    ui::CalculatorView view(*calc, ui::Theme::light());
    view.setDesktopMode(true);
    view.resize(1200, 700);
    view.show();
    auto* bar = view.findChild<ui::CountryBar*>();
    ASSERT_NE(bar, nullptr);
    auto* indicator = bar->findChild<QLabel*>("cxPaisIndicator");
    auto* choice = bar->findChild<QComboBox*>("cx-pais");
    auto* bomba = bar->findChild<QCheckBox*>("cx-bomba");
    auto* flux = bar->findChild<QCheckBox*>("cx-flux");
    auto* tipol = bar->findChild<QComboBox*>("cx-tipol");
    auto* warning = bar->findChild<QFrame*>("cxPaisWarn");
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_FALSE(choice->isVisible());
    EXPECT_EQ(indicator->text(), "🇨🇱 Chile · RIDAA · NCh 2485");
    EXPECT_EQ(bomba->text(), "🔧 con bomba");
    EXPECT_EQ(flux->text(), "🚽 fluxómetro");
    EXPECT_FALSE(tipol->isVisible());
    EXPECT_FALSE(warning->isVisible());

    // The options as the user clicks them: stored, pre-filled, and drawn back.
    QTest::mouseClick(bomba, Qt::LeftButton);
    EXPECT_EQ(fake.settings.values["cx_bomba"], "1");
    EXPECT_EQ(calc->fields().text("p-minima"), "7");
    cxSetPais(*calc, "co");
    QTest::mouseClick(flux, Qt::LeftButton);
    EXPECT_EQ(fake.settings.values["cx_flux"], "1");
    EXPECT_EQ(calc->fields().text("p-minima"), "24.6");
    EXPECT_EQ(calc->fields().text("p-inicial"), "20");
    cxSetFlux(*calc, false);
    EXPECT_FALSE(flux->isChecked());

    // Argentina shows the typology; choosing a=3 stores it.
    cxSetPais(*calc, "ar");
    ASSERT_TRUE(tipol->isVisible());
    EXPECT_EQ(tipol->count(), 4);
    EXPECT_EQ(tipol->itemText(1), "a=2 · Multifamiliar / oficina pública");
    tipol->activated(2);
    EXPECT_EQ(fake.settings.values["cx_tipol_ar"], "3");
    EXPECT_EQ(calc->paisOpciones.tipol, 3);

    // A provisional override shows the warning and marks the choice; names stay plain text.
    cxAplicarNormasRemotas(*calc, Json::parse(R"({"ar": {"validado": false, "norma": "<b>ENOHSA</b>"}})"));
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(indicator->text(), "🇦🇷 Argentina · <b>ENOHSA</b>");
    EXPECT_EQ(indicator->textFormat(), Qt::PlainText);

    // Outside desktop mode the bar offers the choice itself.
    view.setDesktopMode(false);
    EXPECT_FALSE(indicator->isVisible());
    ASSERT_TRUE(choice->isVisible());
    EXPECT_EQ(choice->currentText(), "🇦🇷 Argentina (por validar)");
    EXPECT_EQ(bar->findChild<QLabel*>("cxPaisNorma")->text(), "· <b>ENOHSA</b>");
    const int peru = choice->findData("pe");
    ASSERT_GE(peru, 0);
    choice->activated(peru);
    EXPECT_EQ(calc->paisOpciones.codigo, "pe");
    EXPECT_FALSE(warning->isVisible());
    EXPECT_FALSE(tipol->isVisible());
}
