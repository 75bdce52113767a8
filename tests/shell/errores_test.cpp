// Error reports: the common entry (4 s de-duplication, cuts), secrets kept out, the mail link,
// the crash marker, and the banner's states whatever the platform answers.
#include "shell/errores.h"

#include <gtest/gtest.h>

#include "fake_services.h"

namespace cx::shell {
namespace {

using test::FakeServices;

// Builds a string of n copies of c; c may be a multi-byte UTF-8 character, so byte length and
// character count differ. For example, letras(3, "ñ") is 6 bytes but 3 characters.
std::string letras(std::size_t n, const std::string& c = "a")
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += c;
    return s;
}

// Counts UTF-8 characters by counting every byte that is not a continuation byte (top bits 10).
// For example, "ñ" is the bytes 0xC3 0xB1, and only 0xC3 is counted, giving 1.
std::size_t caracteres(const std::string& s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

// Two errors 3 s apart give one banner with the first; a third 5 s after the first replaces it.
TEST(FiltroReportes, DropsWhatComesWithinFourSecondsOfTheLastAccepted)
{
    test::FakeClock clock;
    FiltroReportes filtro(clock);
    // Case times are offsets from t0, so the test does not depend on where the fake clock starts.
    const std::int64_t t0 = clock.now;
    struct Caso {
        std::int64_t en;
        const char* mensaje;
        bool aceptado;
    } casos[] = {
        {0, "", false},  // an empty message is ignored and starts no window
        {0, "primero", true}, {3000, "segundo", false}, {3999, "casi", false}, {5000, "tercero", true},
        {9000, "cuarto", true},  // 4 s after the last accepted one
    };
    // The window runs from the last accepted message, not the last attempt. "casi" at 3999 is
    // still inside the window opened by "primero" at 0. "cuarto" at 9000 is exactly 4000 after
    // "tercero" and is accepted, so a gap of exactly 4 s already falls outside the window.
    for (const Caso& c : casos) {
        clock.now = t0 + c.en;
        const auto r = filtro.aceptar(c.mensaje, "", ORIGEN_APP);
        EXPECT_EQ(r.has_value(), c.aceptado) << c.mensaje;
        if (r) {
            // An accepted message under the limit comes back unchanged.
            EXPECT_EQ(r->mensaje, c.mensaje);
        }
    }
}

TEST(FiltroReportes, CutsTheMessageTo500AndTheStackTo4000Characters)
{
    test::FakeClock clock;
    struct Caso {
        std::string mensaje, stack;
        std::size_t mensajeEsperado, stackEsperado;
    } casos[] = {
        {letras(800), letras(5000), 500, 4000},
        {letras(800, "ñ"), letras(4500, "—"), 500, 4000},  // characters, not bytes
        {letras(500), letras(4000), 500, 4000},
        {"corto", "", 5, 0},
    };
    for (const Caso& c : casos) {
        // A fresh filter is made for each case because the clock never moves here. With one shared
        // filter, every case after the first would land inside the 4 s window and be dropped.
        FiltroReportes filtro(clock);
        const auto r = filtro.aceptar(c.mensaje, c.stack, ORIGEN_APP);
        ASSERT_TRUE(r);
        // Limits are counted in characters. The "ñ" message of 1600 bytes must therefore end at
        // 500 characters, which is 1000 bytes.
        EXPECT_EQ(caracteres(r->mensaje), c.mensajeEsperado);
        EXPECT_EQ(caracteres(r->stack), c.stackEsperado);
        // rfind with position 0 only matches at index 0, so a result of 0 means the cut text is
        // the input's leading part, with nothing added to it.
        EXPECT_EQ(c.mensaje.rfind(r->mensaje, 0), 0u);  // a prefix, never half a character
    }
}

TEST(Ocultador, HidesKnownSecretsAndValuesNamedAsSecrets)
{
    // Ocultador hides two kinds of value: strings registered with agregar, and values that follow
    // a secret-like key.
    Ocultador o;
    o.agregar("pk_9f8e7d6c5b");
    o.agregar("abc");  // too short to hide anywhere
    struct Caso {
        const char* entrada;
        const char* salida;
    } casos[] = {
        {"La plataforma rechazó pk_9f8e7d6c5b hoy", "La plataforma rechazó [oculto] hoy"},
        {R"({"secret":"otra-clave-123","accion":"catalogo"})", R"({"secret":"[oculto]","accion":"catalogo"})"},
        {"password=hunter22&x=1", "password=[oculto]&x=1"},
        {"Contraseña: sol2024 guardada", "Contraseña: [oculto] guardada"},
        {"api_key: K-77", "api_key: [oculto]"},
        {"Falta la clave de publicación.", "Falta la clave de publicación."},
        {"abc def", "abc def"},
    };
    // In each hidden case only the value is replaced, up to its delimiter (quote, ampersand, space
    // or end of text). The key, separator and surrounding text stay as they were.
    for (const Caso& c : casos)
        EXPECT_EQ(o.limpiar(c.entrada), c.salida) << c.entrada;
    // claveSecreta judges a settings key by its name alone.
    for (const char* k : {"cx_publish_secret", "cx_api_key", "smtp_password", "cx_clave_x", "token"})
        EXPECT_TRUE(Ocultador::claveSecreta(k)) << k;
    // Names close to secret ones, such as one containing "api" without "key", must not be flagged.
    for (const char* k : {"cx_theme", "cx_perfil", "cx_api_base", "caudalix_proyecto_v1"})
        EXPECT_FALSE(Ocultador::claveSecreta(k)) << k;
}

TEST(DireccionCorreo, CarriesTheReportUrlEncodedWithTheStackCut)
{
    // The message holds "&" and "?", which must be percent-encoded in the link. The stack is 2000
    // characters long and the origin is empty.
    RegistroError r{"Falló & se cortó?", letras(2000, "x"), ""};
    DatosReporte d{"1.4.2", "ana@firma.cl", "Caudalix", 0};
    const std::string link = direccionCorreo("soporte@firma.cl", r, d);
    // The subject and body are UTF-8 percent-encoded: "ó" becomes %C3%B3, "&" becomes %26, a
    // newline becomes %0A, and the empty origin is written as "-".
    EXPECT_EQ(link.rfind("mailto:soporte@firma.cl?subject=Reporte%20de%20error%20%E2%80%94%20Calculadora%20Caudalix"
                         "&body=Ocurri%C3%B3%20un%20error%20en%20la%20Calculadora%20Caudalix.%0A%0A"
                         "Mensaje%3A%20Fall%C3%B3%20%26%20se%20cort%C3%B3%3F%0AOrigen%3A%20-%0A"
                         "Versi%C3%B3n%3A%201.4.2%0ACorreo%3A%20ana%40firma.cl%0A%0ADetalle%20t%C3%A9cnico%3A%0A",
                  0),
        0u)
        << link;
    // The technical-detail header is 34 characters long, so everything after it is the encoded
    // stack. Each 'x' needs no encoding, so 1500 remaining bytes means the stack was cut from 2000
    // to 1500 characters, with nothing after it.
    EXPECT_EQ(link.size() - link.find("%0A%0ADetalle%20t%C3%A9cnico%3A%0A") - 34, 1500u);
    // An address that could carry more than an address falls back to the maker's.
    EXPECT_EQ(direccionCorreo("x@y.cl?cc=otro@z.cl", r, d).rfind("mailto:soporte@caudalix.cl?", 0), 0u);
}

TEST(LeerMarcaFallo, OnlyTheHandlersLineIsACrash)
{
    // The marker line carries a signal number and a millisecond timestamp. The stack renders that
    // timestamp as UTC ISO text with milliseconds.
    const auto r = leerMarcaFallo("caudalix-fallo senal=11 ts=1765794925000\n");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mensaje, "El programa se cerró inesperadamente (señal 11, SIGSEGV).");
    EXPECT_EQ(r->stack, "Señal 11 recibida el 2025-12-15T10:35:25.000Z.");
    EXPECT_EQ(r->origen, "app");
    // Rejected inputs are empty text, a lone newline, an empty signal value, foreign text and a
    // line without ts, so both fields are required.
    for (const char* nada : {"", "\n", "caudalix-fallo senal= ts=1", "otra cosa", "caudalix-fallo senal=6"})
        EXPECT_FALSE(leerMarcaFallo(nada)) << nada;
}

// Wires a ReporteErrores to the fake services through its Entorno. fake and ocultador are declared
// before reportes, so they are destroyed after it and the pointers it holds stay valid.
class Banner : public ::testing::Test {
protected:
    FakeServices fake;
    Ocultador ocultador;
    std::unique_ptr<ReporteErrores> reportes;
    int cambios = 0;

    void SetUp() override
    {
        ocultador.agregar("pk_secreta_1234");
        ReporteErrores::Entorno e;
        e.plataforma = &fake.platform;
        e.preguntas = &fake.prompt;
        e.tareas = &fake.scheduler;
        e.reloj = &fake.clock;
        e.registro = &fake.logger;
        e.ocultador = &ocultador;
        // datos is a callable, so each report reads the fake clock at the moment it is built.
        e.datos = [this] { return DatosReporte{"1.4.2", "ana@firma.cl", "Caudalix/1.4.2", fake.clock.now}; };
        e.soporte = [] { return std::string("soporte@firma.cl"); };
        reportes = std::make_unique<ReporteErrores>(std::move(e));
        reportes->alCambiar([this] { ++cambios; });
    }
    using E = ReporteErrores::Estado;
};

// The thanks only when the platform took the report; otherwise the e-mail way is offered.
TEST_F(Banner, ThanksOnlyWhenThePlatformAcceptedTheReport)
{
    struct Caso {
        const char* nombre;
        std::optional<Result<Json>> respuesta;  // none: no answer configured (offline)
        E despues;
    } casos[] = {
        {"aceptado", Result<Json>::success(Json{{"ok", true}}), E::Enviado},
        {"ok falso", Result<Json>::success(Json{{"ok", false}, {"error", "no"}}), E::NoEnviado},
        {"sin ok", Result<Json>::success(Json::object()), E::NoEnviado},
        {"error 500", Result<Json>::failure("La plataforma respondió con el estado 500."), E::NoEnviado},
        {"sin conexión", std::nullopt, E::NoEnviado},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Clearing the answers keeps the previous case's answer from leaking in. The offline case
        // then finds no answer at all.
        fake.platform.answers.clear();
        if (c.respuesta)
            fake.platform.answers[ERROR_PATH] = *c.respuesta;
        // Waiting 5 s before each report keeps the 4 s filter from dropping the repeated message.
        // Without it, estado would not reach Mostrado after the first case.
        fake.scheduler.advance(5000);
        reportes->reportar("Falló algo", "en bomba: calcular", ORIGEN_CALCULADORA);
        ASSERT_EQ(reportes->estado(), E::Mostrado);
        reportes->enviar();
        EXPECT_EQ(reportes->estado(), c.despues);
        if (c.despues == E::Enviado) {
            EXPECT_EQ(reportes->texto(), "✅ ¡Gracias! Recibimos su reporte y lo revisaremos.");
            // The thanks hides after exactly 2500 ms: at 2499 it is still shown, and one more
            // millisecond hides it.
            fake.scheduler.advance(2499);
            EXPECT_EQ(reportes->estado(), E::Enviado);
            fake.scheduler.advance(1);
            EXPECT_EQ(reportes->estado(), E::Oculto);
        } else {
            EXPECT_EQ(reportes->texto().find("Gracias"), std::string::npos);
            EXPECT_NE(reportes->texto().find("No se pudo enviar el reporte"), std::string::npos);
            fake.scheduler.advance(10000);
            EXPECT_EQ(reportes->estado(), E::NoEnviado);  // stays until the user chooses
        }
    }
    // This is the request from the last, offline case: the call is recorded even though no answer
    // is configured. ts is compared against itself because it comes from the clock.
    const Json& body = fake.platform.calls.back().body;
    EXPECT_EQ(body,
        (Json{{"mensaje", "Falló algo"}, {"stack", "en bomba: calcular"}, {"origen", "calculadora"}, {"comentario", ""},
            {"version", "1.4.2"}, {"email", "ana@firma.cl"}, {"ua", "Caudalix/1.4.2"}, {"ts", body["ts"]}}));
    EXPECT_FALSE(fake.platform.calls.back().carriesSecret);
}

TEST_F(Banner, TheEmailWayOpensTheMailProgramOrNamesTheAddress)
{
    for (bool abre : {true, false}) {
        fake.prompt.openWorks = abre;
        // The 5 s wait lets the second round's identical report pass the filter.
        fake.scheduler.advance(5000);
        reportes->reportar("Falló algo", "", ORIGEN_APP);
        // No answer is configured, so enviar ends in NoEnviado, the state from which the e-mail
        // way is offered.
        reportes->enviar();
        ASSERT_EQ(reportes->estado(), E::NoEnviado);
        reportes->enviarPorCorreo();
        // The mail link is attempted in both rounds; only the outcome differs.
        ASSERT_FALSE(fake.prompt.opened.empty());
        EXPECT_EQ(fake.prompt.opened.back().rfind("mailto:soporte@firma.cl?subject=", 0), 0u);
        if (abre) {
            EXPECT_EQ(reportes->estado(), E::CorreoAbierto);
            // CorreoAbierto hides itself after 3500 ms.
            fake.scheduler.advance(3500);
            EXPECT_EQ(reportes->estado(), E::Oculto);
        } else {
            EXPECT_EQ(reportes->estado(), E::SinCorreo);
            EXPECT_EQ(
                reportes->texto(), "⚠ No se pudo abrir un programa de correo. Puede escribirnos a soporte@firma.cl.");
        }
    }
}

TEST_F(Banner, ARepeatedErrorIsDroppedAndALaterOneReplacesTheRecord)
{
    reportes->reportar("primero", "", ORIGEN_APP);
    // 3 s after "primero", "segundo" falls inside the window, so the record keeps the first
    // message.
    fake.scheduler.advance(3000);
    reportes->reportar("segundo", "", ORIGEN_APP);
    EXPECT_EQ(reportes->registro().mensaje, "primero");
    // This brings the total to 5 s after "primero", so "tercero" is accepted and replaces the
    // record.
    fake.scheduler.advance(2000);
    reportes->reportar("tercero", "", ORIGEN_PROMESA);
    EXPECT_EQ(reportes->registro().mensaje, "tercero");
    // ORIGEN_PROMESA is stored in the record as "promise".
    EXPECT_EQ(reportes->registro().origen, "promise");
    reportes->cerrar();
    EXPECT_EQ(reportes->estado(), E::Oculto);
}

// A secret inside an error never reaches the platform, the mail link or the log.
TEST_F(Banner, NoSecretInTheReportTheMailOrTheLog)
{
    // A failing answer makes enviar end in NoEnviado, so enviarPorCorreo can also build a link.
    fake.platform.answers[ERROR_PATH] = Result<Json>::failure("sin conexión");
    // The message holds the registered secret. The stack holds an unregistered one that is only
    // hidden because it sits under a "secret" key.
    reportes->reportar("Clave rechazada: pk_secreta_1234", "cuerpo {\"secret\":\"pk_otra_999\"}", ORIGEN_APP);
    reportes->enviar();
    reportes->enviarPorCorreo();
    // The sent body, the last opened link and every log line are joined into one string, so a
    // single search covers all three outputs.
    std::string todo = fake.platform.calls.back().body.dump() + fake.prompt.opened.back();
    for (const std::string& l : fake.logger.lines)
        todo += l;
    EXPECT_EQ(todo.find("pk_secreta_1234"), std::string::npos) << todo;
    EXPECT_EQ(todo.find("pk_otra_999"), std::string::npos) << todo;
    // The marker must be present, which shows the secrets were replaced rather than the text
    // simply dropped.
    EXPECT_NE(todo.find("[oculto]"), std::string::npos);
}

}  // namespace
}  // namespace cx::shell
