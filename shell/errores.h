#pragma once
// Error reports: what every capture hands in (a message, a stack, an origin), the 4 s
// de-duplication, the cuts, the report sent to the platform and the e-mail prepared when it
// cannot be sent, and the banner's states. Plain logic on the core's services; the banner's
// widget only draws `ReporteErrores` and forwards its buttons.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "common/json.h"
#include "common/result.h"
#include "common/services.h"

namespace cx::shell {

inline constexpr std::size_t MAX_MENSAJE = 500;        // characters
inline constexpr std::size_t MAX_STACK = 4000;         // characters
inline constexpr std::size_t MAX_STACK_CORREO = 1500;  // characters of the stack in the e-mail
inline constexpr std::int64_t VENTANA_REPETIDOS_MS = 4000;
inline constexpr int OCULTAR_ENVIADO_MS = 2500;
inline constexpr int OCULTAR_CORREO_MS = 3500;
inline constexpr const char* ERROR_PATH = "/api/calculadora/error";
// The support address of the e-mail way (a setting; the maker's address by default).
inline constexpr const char* SOPORTE_KEY = "cx_soporte_email";
inline constexpr const char* SOPORTE_POR_OMISION = "soporte@caudalix.cl";
inline constexpr const char* ASUNTO_CORREO = "Reporte de error — Calculadora Caudalix";

// Origins of a record: an error of the shell, a failed deferred task, an error inside the calculator.
inline constexpr const char* ORIGEN_APP = "app";
inline constexpr const char* ORIGEN_PROMESA = "promise";
inline constexpr const char* ORIGEN_CALCULADORA = "calculadora";

struct RegistroError {
    std::string mensaje;  // at most MAX_MENSAJE characters
    std::string stack;    // at most MAX_STACK characters
    std::string origen;
    bool operator==(const RegistroError&) const = default;
};

// The first `caracteres` characters (code points) of a UTF-8 text; never half a character.
std::string cortarTexto(const std::string& texto, std::size_t caracteres);

// Keeps secrets out of report texts and the diagnostic log: every known secret value is
// replaced, and so is the value after a name that says it is one ("secret": "…", clave=…).
class Ocultador {
public:
    static constexpr const char* MARCA = "[oculto]";
    // A settings key whose value is a secret: its name speaks of a key, a secret, a password
    // or a token.
    static bool claveSecreta(const std::string& nombreClave);
    // Values shorter than 4 characters are not taken (they would blank ordinary words).
    void agregar(const std::string& valor);
    std::string limpiar(std::string texto) const;

private:
    std::set<std::string> m_valores;
};

// The common entry of every capture: drops empty messages and reports that come less than
// 4 s after the last accepted one; cuts what it accepts.
class FiltroReportes {
public:
    explicit FiltroReportes(const Clock& clock) : m_clock(clock) {}
    std::optional<RegistroError> aceptar(
        const std::string& mensaje, const std::string& stack, const std::string& origen);

private:
    const Clock& m_clock;
    std::optional<std::int64_t> m_ultimo;
};

struct DatosReporte {
    std::string version;  // empty when unknown
    std::string email;    // the profile's, empty when none
    std::string ua;       // the program's identification text
    std::int64_t ahoraMs = 0;
};

// The POST body: mensaje, stack, origen, comentario (empty), version, email, ua, ts (ISO).
Json cuerpoReporte(const RegistroError& r, const DatosReporte& d);
// The platform took the report: a 2xx answer that is an object with `ok` true.
bool reporteAceptado(const Result<Json>& respuesta);
// Percent-encoding of UTF-8 for a mail link (unreserved characters kept).
std::string codificarUrl(const std::string& texto);
// "mailto:ADDRESS?subject=…&body=…" with the report's lines.
std::string direccionCorreo(const std::string& soporte, const RegistroError& r, const DatosReporte& d);

// The crash marker: what the crash handler writes, and the report it becomes at the next start.
// One line "caudalix-fallo senal=N ts=MS"; anything else is no crash.
std::optional<RegistroError> leerMarcaFallo(const std::string& contenido);

// The error banner's controller.
class ReporteErrores {
public:
    enum class Estado {
        Oculto,
        Mostrado,       // the question, "Enviar reporte" / "Ahora no"
        Enviando,       // "Enviando…", disabled
        Enviado,        // the platform took it: thanks, hidden after 2.5 s
        NoEnviado,      // not sent: the e-mail way offered
        CorreoAbierto,  // the mail program opened: hidden after 3.5 s
        SinCorreo,      // no mail program either: the address to write to
    };

    struct Entorno {
        PlatformApi* plataforma = nullptr;
        UserPrompt* preguntas = nullptr;
        Scheduler* tareas = nullptr;
        const Clock* reloj = nullptr;
        Logger* registro = nullptr;
        const Ocultador* ocultador = nullptr;
        std::function<DatosReporte()> datos;
        std::function<std::string()> soporte;
    };

    explicit ReporteErrores(Entorno e);
    ~ReporteErrores();
    ReporteErrores(const ReporteErrores&) = delete;
    ReporteErrores& operator=(const ReporteErrores&) = delete;

    // The common entry of all captures. Never throws and never reports its own failures.
    void reportar(const std::string& mensaje, const std::string& stack, const std::string& origen);
    void enviar();           // "Enviar reporte"
    void enviarPorCorreo();  // "Enviar por correo"
    void cerrar();           // "Ahora no"

    Estado estado() const { return m_estado; }
    const RegistroError& registro() const { return m_registro; }
    // The banner's text in the current state.
    std::string texto() const;
    void alCambiar(std::function<void()> fn) { m_alCambiar = std::move(fn); }

private:
    void pasarA(Estado e);
    void ocultarEn(int ms);
    void anotar(const std::string& linea);

    Entorno m_e;
    FiltroReportes m_filtro;
    RegistroError m_registro;
    Estado m_estado = Estado::Oculto;
    Scheduler::TimerId m_ocultar = 0;
    std::uint64_t m_vuelta = 0;  // a new report makes an answer to an earlier one stale
    bool m_dentro = false;       // a failure while reporting is not reported again
    std::function<void()> m_alCambiar;
    std::shared_ptr<bool> m_vivo = std::make_shared<bool>(true);
};

}  // namespace cx::shell
