/*
 * Error-report logic kept apart from any widget: trimming texts by code points, hiding secrets,
 * de-duplicating captures, building the POST body and the mailto link, reading a crash marker, and
 * the banner's state machine. A capture enters through ReporteErrores::reportar, which cleans it
 * with the Ocultador, logs it and passes it through FiltroReportes. An accepted record shows the
 * banner, and enviar, enviarPorCorreo and cerrar move it on. Each change goes through pasarA,
 * which cancels any pending hide timer and calls the change callback.
 */
#include "errores.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <regex>
#include <vector>

#include "common/format.h"

namespace cx::shell {

std::string cortarTexto(const std::string& texto, std::size_t caracteres)
{
    std::size_t i = 0, n = 0;
    while (i < texto.size() && n < caracteres) {
        const unsigned char c = static_cast<unsigned char>(texto[i]);
        // Each code point advances 1 to 4 bytes by its lead byte, clamped to the text's end.
        // Example: "añb" cut to 2 gives "añ", which is 3 bytes.
        std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        i = std::min(texto.size(), i + len);
        ++n;
    }
    return texto.substr(0, i);
}

// ── secrets ──

bool Ocultador::claveSecreta(const std::string& nombreClave)
{
    std::string k = nombreClave;
    std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return std::tolower(c); });
    // A substring match on the lower-cased name, so "cx_api_key" or "USER_TOKEN" both count.
    for (const char* palabra : {"secret", "clave", "password", "passwd", "contrasena", "contraseña", "token", "key"})
        if (k.find(palabra) != std::string::npos)
            return true;
    return false;
}

void Ocultador::agregar(const std::string& valor)
{
    // Taken only when the first 3 code points are shorter than the whole value, that is when it
    // has 4 or more; the set merges duplicates.
    if (cortarTexto(valor, 3).size() < valor.size())
        m_valores.insert(valor);
}

std::string Ocultador::limpiar(std::string texto) const
{
    // Longest first, so a secret that contains another is hidden whole.
    std::vector<std::string> valores(m_valores.begin(), m_valores.end());
    std::sort(valores.begin(), valores.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    for (const std::string& v : valores)
        for (std::size_t at = texto.find(v); at != std::string::npos; at = texto.find(v, at + std::strlen(MARCA)))
            texto.replace(at, v.size(), MARCA);
    // A value named as a secret: "secret": "…", clave=…, password: …
    static const std::regex nombrado(
        R"(((?:secret|clave|password|passwd|contrase(?:ñ|n)a|token|api[_-]?key)[A-Za-z_]*"?\s*[:=]\s*"?)([^"\s&,;}]+))",
        std::regex::icase);
    // $1 keeps the name and separator and only the value is replaced: "password=abc123&x=1"
    // becomes "password=[oculto]&x=1".
    return std::regex_replace(texto, nombrado, std::string("$1") + MARCA);
}

// ── the common entry ──

std::optional<RegistroError> FiltroReportes::aceptar(
    const std::string& mensaje, const std::string& stack, const std::string& origen)
{
    if (mensaje.empty())
        return std::nullopt;
    const std::int64_t ahora = m_clock.nowMs();
    // The window runs from the last accepted report, and a dropped one does not extend it.
    // Example: accepted at 0 ms, then one at 3999 ms is dropped and one at 4000 ms accepted.
    if (m_ultimo && ahora - *m_ultimo < VENTANA_REPETIDOS_MS)
        return std::nullopt;
    m_ultimo = ahora;
    return RegistroError{cortarTexto(mensaje, MAX_MENSAJE), cortarTexto(stack, MAX_STACK), origen};
}

// ── sending ──

Json cuerpoReporte(const RegistroError& r, const DatosReporte& d)
{
    Json j = Json::object();
    j["mensaje"] = r.mensaje;
    j["stack"] = r.stack;
    j["origen"] = r.origen;
    j["comentario"] = "";
    j["version"] = d.version;
    j["email"] = d.email;
    j["ua"] = d.ua;
    j["ts"] = isoDateTimeUtc(d.ahoraMs);
    return j;
}

bool reporteAceptado(const Result<Json>& respuesta)
{
    if (!respuesta.ok() || !respuesta.value().is_object())
        return false;
    const auto ok = respuesta.value().find("ok");
    // A transport error, a non-object answer, or an ok that is missing or not boolean all count as
    // not taken.
    return ok != respuesta.value().end() && ok->is_boolean() && ok->get<bool>();
}

std::string codificarUrl(const std::string& texto)
{
    static const char* HEX = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : texto) {
        // Other bytes become %XX in upper-case hex, one escape per byte, so a space becomes "%20"
        // and a two-byte character gives two escapes.
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

// An address the mail link can carry as it is; anything else falls back to the maker's.
static std::string direccionValida(const std::string& soporte)
{
    const std::string s = trim(soporte);
    // Only these characters pass, so "soporte @x.cl", with its inner space, falls back to
    // SOPORTE_POR_OMISION.
    const bool valida =
        !s.empty() && s.find('@') != std::string::npos && std::all_of(s.begin(), s.end(), [](unsigned char c) {
            return std::isalnum(c) || c == '@' || c == '.' || c == '-' || c == '_' || c == '+';
        });
    return valida ? s : SOPORTE_POR_OMISION;
}

std::string direccionCorreo(const std::string& soporte, const RegistroError& r, const DatosReporte& d)
{
    const std::string cuerpo = "Ocurrió un error en la Calculadora Caudalix.\n\nMensaje: " + r.mensaje
        + "\nOrigen: " + (r.origen.empty() ? std::string("-") : r.origen) + "\nVersión: " + d.version
        + "\nCorreo: " + d.email + "\n\nDetalle técnico:\n" + cortarTexto(r.stack, MAX_STACK_CORREO);
    return "mailto:" + direccionValida(soporte) + "?subject=" + codificarUrl(ASUNTO_CORREO)
        + "&body=" + codificarUrl(cuerpo);
}

// ── the crash marker ──

static std::string nombreSenal(int senal)
{
    switch (senal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
#ifdef SIGBUS
    case SIGBUS: return "SIGBUS";
#endif
    default: return "";
    }
}

std::optional<RegistroError> leerMarcaFallo(const std::string& contenido)
{
    // The digit limits keep stoi and stoll within range; only the first line is tested.
    static const std::regex marca(R"(^caudalix-fallo senal=(\d{1,3}) ts=(\d{1,16})\s*$)");
    std::smatch m;
    const std::string linea = contenido.substr(0, contenido.find('\n'));
    if (!std::regex_match(linea, m, marca))
        return std::nullopt;
    const int senal = std::stoi(m[1].str());
    const std::int64_t ts = std::stoll(m[2].str());
    const std::string nombre = nombreSenal(senal);
    RegistroError r;
    r.mensaje = "El programa se cerró inesperadamente (señal " + std::to_string(senal)
        + (nombre.empty() ? "" : ", " + nombre) + ").";
    r.stack = "Señal " + std::to_string(senal) + " recibida el " + isoDateTimeUtc(ts) + ".";
    r.origen = ORIGEN_APP;
    return r;
}

// ── the banner's controller ──

ReporteErrores::ReporteErrores(Entorno e) : m_e(std::move(e)), m_filtro(*m_e.reloj)
{
}

ReporteErrores::~ReporteErrores()
{
    *m_vivo = false;
    if (m_ocultar && m_e.tareas)
        m_e.tareas->cancel(m_ocultar);
}

void ReporteErrores::anotar(const std::string& linea)
{
    if (m_e.registro)
        m_e.registro->log(m_e.ocultador ? m_e.ocultador->limpiar(linea) : linea);
}

void ReporteErrores::reportar(const std::string& mensaje, const std::string& stack, const std::string& origen)
{
    // Stops re-entry, such as the logger or the change callback raising a report during this call.
    if (m_dentro)
        return;
    m_dentro = true;
    try {
        // Cleaned before logging and filtering, so neither the log line nor the stored record
        // holds a known secret. Every non-empty message is logged, even one the filter drops.
        const std::string m = m_e.ocultador ? m_e.ocultador->limpiar(mensaje) : mensaje;
        const std::string s = m_e.ocultador ? m_e.ocultador->limpiar(stack) : stack;
        if (!m.empty())
            anotar("Error (" + origen + "): " + cortarTexto(m, MAX_MENSAJE));
        if (auto r = m_filtro.aceptar(m, s, origen)) {
            m_registro = std::move(*r);
            // Bumping the round makes any answer still pending for the earlier record stale.
            ++m_vuelta;
            pasarA(Estado::Mostrado);
        }
    } catch (...) {
        // A failure of the capture itself stays silent.
    }
    // Also reached after a caught exception, so later captures are not blocked.
    m_dentro = false;
}

void ReporteErrores::pasarA(Estado e)
{
    // Any change cancels a pending hide, so a timer from Enviado cannot hide a newer report's
    // banner.
    if (m_ocultar && m_e.tareas) {
        m_e.tareas->cancel(m_ocultar);
        m_ocultar = 0;
    }
    m_estado = e;
    if (m_alCambiar)
        m_alCambiar();
}

void ReporteErrores::ocultarEn(int ms)
{
    if (!m_e.tareas)
        return;
    // Called after pasarA, which would otherwise cancel the timer set here.
    m_ocultar = m_e.tareas->schedule(ms, [this] {
        m_ocultar = 0;
        pasarA(Estado::Oculto);
    });
}

void ReporteErrores::enviar()
{
    if (m_estado != Estado::Mostrado)
        return;
    // Enviando is set first so the banner disables its button; without a platform the state goes
    // straight on to NoEnviado and the e-mail way.
    pasarA(Estado::Enviando);
    if (!m_e.plataforma) {
        pasarA(Estado::NoEnviado);
        return;
    }
    DatosReporte d = m_e.datos ? m_e.datos() : DatosReporte{};
    if (m_e.ocultador)
        d.email = m_e.ocultador->limpiar(d.email);
    const std::uint64_t vuelta = m_vuelta;
    std::weak_ptr<bool> vivo = m_vivo;
    // The answer is ignored if the controller is gone, a newer report arrived, or the state left
    // Enviando, as when the user closed the banner.
    m_e.plataforma->post(ERROR_PATH, cuerpoReporte(m_registro, d), false, [this, vivo, vuelta](const Result<Json>& r) {
        if (auto v = vivo.lock(); !v || !*v)
            return;
        if (vuelta != m_vuelta || m_estado != Estado::Enviando)
            return;
        if (reporteAceptado(r)) {
            pasarA(Estado::Enviado);
            ocultarEn(OCULTAR_ENVIADO_MS);
        } else {
            anotar("El reporte de error no llegó a la plataforma: "
                + (r.ok() ? std::string("respuesta sin «ok»") : r.error()));
            pasarA(Estado::NoEnviado);
        }
    });
}

void ReporteErrores::enviarPorCorreo()
{
    if (m_estado != Estado::NoEnviado)
        return;
    const DatosReporte d = m_e.datos ? m_e.datos() : DatosReporte{};
    const std::string direccion = direccionCorreo(m_e.soporte ? m_e.soporte() : "", m_registro, d);
    bool abierto = false;
    try {
        // An exception from opening the address counts as not opened, leading to SinCorreo.
        abierto = m_e.preguntas && m_e.preguntas->openAddress(direccion);
    } catch (...) {
    }
    if (abierto) {
        pasarA(Estado::CorreoAbierto);
        ocultarEn(OCULTAR_CORREO_MS);
    } else {
        pasarA(Estado::SinCorreo);
    }
}

void ReporteErrores::cerrar()
{
    pasarA(Estado::Oculto);
}

std::string ReporteErrores::texto() const
{
    switch (m_estado) {
    case Estado::Oculto: return "";
    case Estado::Mostrado:
    case Estado::Enviando:
        return "⚠ Ocurrió un problema en la app. ¿Nos envía un reporte para ayudarnos a corregirlo? "
               "No se envían sus datos de proyecto.";
    case Estado::Enviado: return "✅ ¡Gracias! Recibimos su reporte y lo revisaremos.";
    case Estado::NoEnviado:
        return "⚠ No se pudo enviar el reporte a la plataforma. Puede enviarlo por correo: se abrirá su "
               "programa de correo con el reporte preparado.";
    case Estado::CorreoAbierto:
        return "✉ Se abrió su programa de correo con el reporte preparado; solo falta enviarlo.";
    case Estado::SinCorreo:
        return "⚠ No se pudo abrir un programa de correo. Puede escribirnos a "
            + direccionValida(m_e.soporte ? m_e.soporte() : "") + ".";
    }
    return "";
}

}  // namespace cx::shell
