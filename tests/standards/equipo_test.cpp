// Team standards and the administrators' publishing, through the real platform client against
// a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "fake_services.h"
#include "http_test_server.h"
#include "memory_settings.h"
#include "qt_wait.h"
#include "src/platform/platform_client.h"
#include "standards/equipo.h"
#include "standards/ui/archivos_host.h"

using namespace cx;
using namespace cx::normas;

TEST(LeerNormasEquipo, OnlyItemsWithAnHttpsAddress)
{
    const Json respuesta = Json::parse(R"({"normas": [
        {"id": "7", "titulo": "NCh 3241", "numero": "NCh 3241", "categoria": "Aguas Lluvias", "url": "https://p.cl/a.pdf",
         "descripcion": "d", "fecha": "2026-01-01T00:00:00.000Z"},
        {"id": "8", "titulo": "Sin categoría", "numero": "X", "url": "https://p.cl/b.pdf"},
        {"id": "9", "titulo": "Sin dirección", "numero": "Y"},
        {"id": "10", "titulo": "Por http", "numero": "Z", "url": "http://p.cl/c.pdf"},
        {"id": 11, "titulo": "Id numérico", "numero": 5, "url": "https://p.cl/d.pdf"},
        "no es un objeto"
    ]})");
    const auto normas = leerNormasEquipo(respuesta);
    ASSERT_EQ(normas.size(), 3u);
    EXPECT_EQ(normas[0].id, "central-7");
    EXPECT_EQ(normas[0].categoria, "Aguas Lluvias");
    EXPECT_TRUE(normas[0].central);
    EXPECT_EQ(normas[0].texto, "");
    EXPECT_EQ(normas[1].categoria, "General");
    EXPECT_EQ(normas[2].id, "central-11");
    EXPECT_EQ(normas[2].numero, "5");
    EXPECT_TRUE(leerNormasEquipo(Json::parse(R"({"ok": true})")).empty());
    EXPECT_TRUE(leerNormasEquipo(Json::parse(R"({"normas": {}})")).empty());
}

TEST(Base64, MatchesTheStandardAlphabetAndPadding)
{
    const std::pair<const char*, const char*> casos[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xFF\xFE\xFD", "//79"}};
    for (const auto& [a, b] : casos)
        EXPECT_EQ(base64(a), b);
}

namespace {

struct Plataforma {
    test::HttpTestServer servidor;
    test::MemorySettings ajustes;
    QtPlatformClient cliente{ajustes};
    test::FakeSecrets claves;
    HostCommands host;
    normas::ArchivosHost archivos{host};
    PublicadorNormas publicador{cliente, claves, archivos};
    Plataforma()
    {
        ajustes.values[kPlatformBaseKey] = servidor.baseUrl().toStdString();
        claves.key = "clave-secreta";
    }
    Result<bool> publicar(const Norma& n)
    {
        std::optional<Result<bool>> r;
        publicador.publicar(n, [&](const Result<bool>& x) { r = x; });
        EXPECT_TRUE(test::waitUntil([&] { return r.has_value(); }));
        return r.value_or(Result<bool>::failure("sin respuesta"));
    }
};

}  // namespace

TEST(PublicadorNormas, SendsTheWholePdfWithTheKey)
{
    Plataforma p;
    QTemporaryDir dir;
    const std::string ruta = dir.filePath("NCh-2485.pdf").toStdString();
    const std::string bytes = std::string("%PDF-1.4 contenido \x00\xFF binario", 28);
    ASSERT_TRUE(writeFileAtomically(ruta, bytes).ok());
    Norma n;
    n.titulo = "NCh 2485";
    n.numero = "NCh 2485";
    n.categoria = "Agua Potable";
    n.archivo = ruta;

    struct Caso {
        int estado;
        const char* respuesta;
        bool ok;
        const char* error;
    };
    const Caso casos[] = {
        {200, R"({"ok": true})", true, ""},
        {200, R"({"ok": false, "error": "Clave incorrecta"})", false, "Clave incorrecta"},
        {200, R"({})", false, "No se pudo publicar."},
        {401, R"({"error": "Clave incorrecta"})", false, "Clave incorrecta"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.respuesta);
        p.servidor.clear();
        p.servidor.route("POST", "/api/calculadora/publicar", c.estado, c.respuesta);
        const auto r = p.publicar(n);
        EXPECT_EQ(r.ok(), c.ok);
        if (!c.ok)
            EXPECT_EQ(r.error(), c.error);
        ASSERT_EQ(p.servidor.requests().size(), 1);
        const Json cuerpo = Json::parse(p.servidor.requests()[0].body.toStdString());
        EXPECT_EQ(cuerpo["secret"], "clave-secreta");
        EXPECT_EQ(cuerpo["accion"], "norma");
        EXPECT_EQ(cuerpo["descripcion"], "");
        EXPECT_EQ(cuerpo["filename"], "NCh-2485.pdf");
        EXPECT_EQ(cuerpo["pdfBase64"], base64(bytes));
        EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(cuerpo["pdfBase64"])).toStdString(), bytes);
    }
}

TEST(PublicadorNormas, RefusesBeforeSending)
{
    Plataforma p;
    p.servidor.route("POST", "/api/calculadora/publicar", 200, R"({"ok": true})");
    Norma sinPdf;
    EXPECT_EQ(p.publicar(sinPdf).error(), "Esta norma no tiene PDF para publicar.");
    Norma perdido;
    perdido.archivo = "/no/existe/x.pdf";
    EXPECT_EQ(p.publicar(perdido).error(), "No se pudo leer el PDF.");
    EXPECT_TRUE(p.servidor.requests().isEmpty());

    // No key, or no platform at all.
    QTemporaryDir dir;
    Norma n;
    n.archivo = dir.filePath("a.pdf").toStdString();
    ASSERT_TRUE(writeFileAtomically(n.archivo, "%PDF").ok());
    p.claves.key.reset();
    EXPECT_EQ(p.publicar(n).error(), "Falta la clave de publicación.");
    p.claves.key = "k";
    p.ajustes.values.erase(kPlatformBaseKey);
    EXPECT_EQ(p.publicar(n).error(), "Sin conexión con la plataforma.");
    EXPECT_TRUE(p.servidor.requests().isEmpty());
}

TEST(PublicadorNormas, RemovesATeamEntryByThePlatformsId)
{
    Plataforma p;
    p.servidor.route("POST", "/api/calculadora/publicar", 200, R"({"ok": false})");
    Norma equipo;
    equipo.id = "central-42";
    equipo.central = true;
    std::optional<Result<bool>> r;
    p.publicador.quitar(equipo, [&](const Result<bool>& x) { r = x; });
    ASSERT_TRUE(test::waitUntil([&] { return r.has_value(); }));
    EXPECT_EQ(r->error(), "No se pudo quitar.");
    const Json cuerpo = Json::parse(p.servidor.requests()[0].body.toStdString());
    EXPECT_EQ(cuerpo, (Json{{"secret", "clave-secreta"}, {"accion", "norma_eliminar"}, {"id", "42"}}));
}

TEST(CargarNormasEquipo, AnyFailureIsAnEmptyList)
{
    test::HttpTestServer servidor;
    test::MemorySettings ajustes;
    ajustes.values[kPlatformBaseKey] = servidor.baseUrl().toStdString();
    QtPlatformClient cliente{ajustes};
    const std::pair<int, const char*> casos[] = {
        {200, R"({"normas": [{"id": "1", "titulo": "T", "url": "https://p.cl/1.pdf"}]})"},
        {500, R"({"normas": [{"id": "1", "url": "https://p.cl/1.pdf"}]})"}, {200, "no es json"}};
    std::size_t esperado[] = {1, 0, 0};
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        servidor.route("GET", "/api/calculadora/normas", casos[i].first, casos[i].second);
        std::optional<std::vector<Norma>> r;
        cargarNormasEquipo(cliente, [&](std::vector<Norma> v) { r = std::move(v); });
        ASSERT_TRUE(test::waitUntil([&] { return r.has_value(); }));
        EXPECT_EQ(r->size(), esperado[i]);
    }
}
