// The error report sent through the real platform client to a server on 127.0.0.1.
#include <gtest/gtest.h>

#include "fake_services.h"
#include "http_test_server.h"
#include "qt_wait.h"
#include "shell/errores.h"
#include "src/platform/platform_client.h"

namespace cx::shell {
namespace {

using E = ReporteErrores::Estado;

// Each case builds one Envio, so every send gets a fresh ReporteErrores, fresh fakes and its own
// settings pointing the real QtPlatformClient at the given base URL.
struct Envio {
    test::MemorySettings settings;
    test::FakeClock clock;
    test::FakeScheduler scheduler{clock};
    test::FakePrompt prompt;
    QtPlatformClient client{settings};
    std::unique_ptr<ReporteErrores> reportes;

    explicit Envio(const std::string& base)
    {
        // The client takes its base URL from the settings under kPlatformBaseKey; the 3000 ms
        // timeout bounds how long a failing connection can hold the wait below.
        settings.values[kPlatformBaseKey] = base;
        client.setTimeoutMs(3000);
        ReporteErrores::Entorno e;
        e.plataforma = &client;
        e.preguntas = &prompt;
        e.tareas = &scheduler;
        e.reloj = &clock;
        e.datos = [this] { return DatosReporte{"1.4.2", "", "Caudalix/1.4.2", clock.now}; };
        reportes = std::make_unique<ReporteErrores>(std::move(e));
    }

    E enviar()
    {
        // An 800-character message lets each case check that the request carries only its first
        // 500 characters.
        reportes->reportar(std::string(800, 'm'), "pila", ORIGEN_APP);
        reportes->enviar();
        // Sending is asynchronous: right after enviar() the state is Enviando, and waitUntil keeps
        // events running until the reply or the failure moves it on.
        EXPECT_EQ(reportes->estado(), E::Enviando);
        EXPECT_TRUE(test::waitUntil([&] { return reportes->estado() != E::Enviando; }));
        return reportes->estado();
    }
};

TEST(EnvioReporte, AcceptedThanksAnythingElseOffersTheMail)
{
    test::HttpTestServer server;
    ASSERT_TRUE(server.isListening());
    struct Caso {
        const char* nombre;
        int status;
        const char* body;
        E esperado;
    } casos[] = {
        {"aceptado", 200, R"({"ok": true})", E::Enviado},
        {"error del servidor", 500, R"({"error": "falla interna"})", E::NoEnviado},
        {"2xx sin ok", 200, R"({"recibido": 1})", E::NoEnviado},
        {"2xx que no es JSON", 200, "<html>gracias</html>", E::NoEnviado},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Clearing drops the previous case's route and recorded requests, so exactly one request
        // is expected per case.
        server.clear();
        server.route("POST", ERROR_PATH, c.status, c.body);
        Envio envio(server.baseUrl().toStdString());
        EXPECT_EQ(envio.enviar(), c.esperado);
        ASSERT_EQ(server.requests().size(), 1);
        const Json sent = Json::parse(server.requests()[0].body.toStdString());
        EXPECT_EQ(sent["mensaje"].get<std::string>(), std::string(500, 'm'));  // 800 cut to 500
        EXPECT_EQ(sent["stack"], "pila");
        EXPECT_EQ(sent["origen"], "app");
        EXPECT_EQ(sent["comentario"], "");
        // Only a report left NoEnviado is offered by mail; enviarPorCorreo goes through the fake
        // prompt, which records one opened item.
        if (c.esperado == E::NoEnviado) {
            envio.reportes->enviarPorCorreo();
            EXPECT_EQ(envio.reportes->estado(), E::CorreoAbierto);
            ASSERT_EQ(envio.prompt.opened.size(), 1u);
        }
    }
}

TEST(EnvioReporte, UnreachablePlatformOffersTheMail)
{
    // A server opened and then destroyed leaves a port with nothing listening, so the connection
    // fails instead of getting an answer.
    quint16 closedPort = 0;
    {
        test::HttpTestServer gone;
        closedPort = gone.port();
    }
    Envio envio("http://127.0.0.1:" + std::to_string(closedPort));
    EXPECT_EQ(envio.enviar(), E::NoEnviado);
    // A failed send must leave no thanks in the report's text.
    EXPECT_EQ(envio.reportes->texto().find("Gracias"), std::string::npos);
}

}  // namespace
}  // namespace cx::shell
