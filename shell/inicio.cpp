/*
 * Works out what the home screen and welcome tour show, with no window involved. The greeting
 * takes the profile name's first word. The recent-projects list is read as JSON from the settings
 * store; each entry gains a relative date from fechaRelativa and a lost-file mark from a
 * caller-supplied existence check, and entries can be removed by path. EstadoTour moves through
 * the cards, stores completion on close and holds queued actions until the tour is closed.
 */
#include "inicio.h"

#include <cmath>

#include "calculator/core/project_file.h"
#include "common/format.h"
#include "organizer/proyecto.h"

namespace cx::shell {

std::string saludo(const std::string& nombre)
{
    // After trimming, the first word ends at the first space, tab or newline; with none, find
    // gives npos and substr keeps the whole text. A blank name leaves an empty word, which falls
    // back to "ingeniero/a".
    const std::string t = trim(nombre);
    const std::size_t fin = t.find_first_of(" \t\r\n");
    const std::string primero = t.substr(0, fin);
    return "Hola, " + (primero.empty() ? std::string("ingeniero/a") : primero) + " 👋";
}

namespace {

// Milliseconds of a recent entry's date: an ISO date-time as the lists store it, or a bare date
// (midnight UTC).
std::optional<std::int64_t> instante(const std::string& fecha)
{
    // Exactly ten characters is read as a YYYY-MM-DD date, whose day number times 86,400,000 ms
    // gives midnight UTC. Anything else goes to the ISO parser, and a failed parse in either
    // branch gives no value.
    if (fecha.size() == 10) {
        if (const auto dia = organizer::diaDeFecha(fecha))
            return *dia * 86'400'000LL;
        return std::nullopt;
    }
    return organizer::msDesdeIso(fecha);
}

}  // namespace

std::string fechaRelativa(const std::string& fecha, std::int64_t ahoraMs, int utcOffsetMinutes)
{
    const auto t = instante(fecha);
    if (!t)
        return "";
    const std::int64_t transcurrido = ahoraMs - *t;
    // Whole minutes rounded down: a date a moment in the future (another computer's clock) is
    // "hace un momento", never "hace -1 min".
    const auto m = static_cast<std::int64_t>(std::floor(static_cast<double>(transcurrido) / 60'000.0));
    if (m < 1)
        return "hace un momento";
    if (m < 60)
        return "hace " + std::to_string(m) + " min";
    // Each unit is cut down, not rounded: 119 min gives h = 1, "hace 1 h"; 47 h gives d = 1, so
    // anything from 24 to 47 hours reads "ayer".
    const std::int64_t h = m / 60;
    if (h < 24)
        return "hace " + std::to_string(h) + " h";
    const std::int64_t d = h / 24;
    if (d == 1)
        return "ayer";
    if (d < 30)
        return "hace " + std::to_string(d) + " días";
    // Only dates 30 or more days old become a calendar date, in the caller's UTC offset, and a
    // one-digit day gets a leading zero before shortDateEsCl's text.
    const CivilDate c = civilFromMs(*t, utcOffsetMinutes);
    return (c.day < 10 ? "0" : "") + shortDateEsCl(c);
}

namespace {

Json listaGuardada(const SettingsStore& settings)
{
    // A missing value, unparsable text or JSON that is not an array all give an empty array, so
    // callers just iterate.
    if (auto stored = settings.get(RECENT_KEY)) {
        Json parsed = parseJson(*stored);
        if (parsed.is_array())
            return parsed;
    }
    return Json::array();
}

std::string textoDe(const Json& e, const char* clave)
{
    const auto it = e.find(clave);
    return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::vector<Reciente> leerRecientes(
    const SettingsStore& settings, std::int64_t ahoraMs, int utcOffsetMinutes, const ExisteArchivo& existe)
{
    std::vector<Reciente> out;
    for (const Json& e : listaGuardada(settings)) {
        // The cap counts kept entries only, so skipped entries do not use up RECENT_MAX slots, and
        // the stored order is kept.
        if (out.size() >= RECENT_MAX)
            break;
        if (!e.is_object())
            continue;
        Reciente r;
        r.nombre = trim(textoDe(e, "nombre"));
        if (r.nombre.empty())
            continue;
        r.fecha = textoDe(e, "fecha");
        r.path = textoDe(e, "path");
        r.relativa = fechaRelativa(r.fecha, ahoraMs, utcOffsetMinutes);
        // An entry without a path, or a call without an existence check, is never marked lost.
        r.perdido = !r.path.empty() && existe && !existe(r.path);
        out.push_back(std::move(r));
    }
    return out;
}

bool quitarReciente(SettingsStore& settings, const std::string& path)
{
    if (path.empty())
        return false;
    const Json lista = listaGuardada(settings);
    Json out = Json::array();
    // Entries that are not objects are kept; every object entry whose path matches exactly is
    // dropped, repeats included.
    for (const Json& e : lista)
        if (!e.is_object() || textoDe(e, "path") != path)
            out.push_back(e);
    // An unchanged size means no match, so nothing is written back.
    if (out.size() == lista.size())
        return false;
    return settings.set(RECENT_KEY, out.dump());
}

std::string nombreArchivo(const std::string& path)
{
    const std::size_t barra = path.find_last_of("/\\");
    return barra == std::string::npos ? path : path.substr(barra + 1);
}

std::string mensajeArchivoPerdido(const std::string& path)
{
    return "No se encontró el archivo: " + nombreArchivo(path);
}

// ── welcome tour ──

const std::array<TarjetaTour, 5> TOUR = {{
    {"👋", "Le damos la bienvenida",
        "Calculadora Hidráulica Caudalix para proyectos sanitarios (RIDAA / NCh): agua potable, alcantarillado, "
        "aguas lluvias, incendio y más."},
    {"🧮", "Sus módulos, a la izquierda",
        "En la barra lateral están agrupados los módulos por especialidad. Abra uno, complete los datos y presione "
        "Calcular. Puede tener varios en un mismo proyecto."},
    {"🚦", "Validación normativa",
        "Los resultados clave (velocidad, presión, pérdida de carga) se marcan en verde (en norma), ámbar (al "
        "límite) o rojo (fuera de norma). Pase el cursor sobre cada resultado para ver la norma aplicada."},
    {"💾", "Autoguardado y proyectos",
        "Guarde y abra sus proyectos desde el panel superior. Además, guardamos su trabajo automáticamente: si se "
        "corta la luz o se cierra el programa, al volver le ofrecemos recuperarlo."},
    {"✨", "Siempre al día",
        "En «Novedades» verá cuando haya una versión nueva y podrá actualizar con un clic, sin reinstalar. ¡Listo "
        "para empezar!"},
}};

bool EstadoTour::pendiente() const
{
    // The store cannot tell a missing value from an unreadable one; both count as not done.
    return m_settings.get(TOUR_DONE_KEY).value_or("") != "1";
}

void EstadoTour::abrir()
{
    m_abierto = true;
    m_posicion = 0;
}

void EstadoTour::izquierdo()
{
    // The position never leaves the card range: the left button closes at card 0 instead of going
    // below it, and derecho likewise closes at the last card.
    if (primera())
        cerrar();
    else
        --m_posicion;
}

void EstadoTour::derecho()
{
    if (ultima())
        cerrar();
    else
        ++m_posicion;
}

void EstadoTour::irA(int posicion)
{
    // Ignoring out-of-range positions keeps actual() indexing inside TOUR.
    if (posicion >= 0 && posicion < static_cast<int>(TOUR.size()))
        m_posicion = posicion;
}

void EstadoTour::cerrar()
{
    // A second close neither rewrites the flag nor reruns actions.
    if (!m_abierto)
        return;
    m_abierto = false;
    m_settings.set(TOUR_DONE_KEY, "1");
    // What waited runs once; an action may queue another (it then runs at the next close).
    std::vector<std::function<void()>> listas;
    // Swapping empties m_esperando before any action runs, so an action that queues more cannot
    // alter the list being iterated.
    listas.swap(m_esperando);
    for (auto& accion : listas)
        accion();
}

void EstadoTour::alCerrar(std::function<void()> accion)
{
    if (m_abierto)
        m_esperando.push_back(std::move(accion));
    else
        accion();
}

}  // namespace cx::shell
