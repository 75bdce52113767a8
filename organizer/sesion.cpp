/*
 * Keeps the organizer screen's state without widgets. `abrir` loads the list, sets the badge and
 * starts the repeating poll and, with a shared folder, the presence timer. `sondear` reloads the
 * list and compares signatures, while `moverA` and `adoptarCambio` take the lists the store
 * returned. The four timers live in the injected Scheduler, and each callback zeroes its own id
 * before acting. `cerrar` stops them all and does nothing once closed. Every change the screen
 * shows ends in `m_alCambiar`.
 */
#include "sesion.h"

namespace cx::organizer {

namespace {
// How long the badge stays on Sincronizando after a poll found a different list, before
// `ponerEstado`'s timer sets it back to Sincronizado.
constexpr int SINCRONIZANDO_TRAS_SONDEO_MS = 1200;
// The same delay after a change made from this computer, which is longer than the poll's.
constexpr int SINCRONIZANDO_TRAS_CAMBIO_MS = 2500;
}  // namespace

Sesion::Sesion(ProjectStore& store, DataFolder& folder, bool equipo, Clock& clock, Scheduler& scheduler, Yo yo,
    std::function<void()> alCambiar)
    : m_store(store), m_folder(folder), m_equipo(equipo), m_clock(clock), m_scheduler(scheduler), m_yo(std::move(yo)),
      m_alCambiar(std::move(alCambiar))
{
}

Sesion::~Sesion()
{
    // The timer callbacks capture `this`, so they are cancelled here before the object goes.
    cerrar();
}

void Sesion::cancelar(Scheduler::TimerId& t)
{
    // An id of 0 means no timer is pending. Zeroing it after the cancel keeps the `!m_tEstado`
    // test in `sondear` true to what is really pending.
    if (t)
        m_scheduler.cancel(t);
    t = 0;
}

void Sesion::abrir()
{
    m_abierta = true;
    const std::int64_t now = m_clock.nowMs();
    // Changes made while the organizer was closed give no notices.
    m_desdeAvisos = now;
    m_ultimaRevision = now;
    // On failure `m_lista` keeps what it held, which is empty on the first open, and only the
    // reason is stored.
    if (auto r = m_store.cargar()) {
        adoptar(r.value());
        m_error.clear();
    } else {
        m_error = r.error();
    }
    // Set even when the load failed.
    m_cargado = true;
    // A session without a shared folder shows Local and never writes a presence file.
    m_estado = m_equipo ? EstadoSync::Sincronizado : EstadoSync::Local;
    if (m_equipo) {
        escribirMiPresencia();
        m_otros = leerPresencias(m_folder, m_yo.presenciaId, now);
        programarPresencia();
    }
    // The poll runs in both modes; without a shared folder it only sets the badge back to Local.
    programarSondeo();
    if (m_alCambiar)
        m_alCambiar();
}

void Sesion::adoptar(const Lista& lista)
{
    m_lista = lista;
    // Keeping the signature lets each poll compare one string instead of the whole list.
    m_firma = firma(lista);
}

void Sesion::sondear()
{
    if (!m_abierta)
        return;
    const std::int64_t now = m_clock.nowMs();
    if (m_equipo)
        m_otros = leerPresencias(m_folder, m_yo.presenciaId, now);
    if (!m_equipo) {
        m_estado = EstadoSync::Local;
    } else if (auto r = m_store.cargar()) {
        m_error.clear();
        // An unchanged signature skips adoption, notices and the Sincronizando badge.
        if (firma(r.value()) != m_firma) {
            adoptar(r.value());
            const std::vector<Aviso> nuevos = avisosNuevos(m_lista, m_yo.autor, m_desdeAvisos);
            if (!nuevos.empty()) {
                sumarAvisos(m_avisos, nuevos);
                // A new batch restarts the single expiry timer, so all notices collected so far
                // clear `AVISOS_DURAN_MS` after the latest batch.
                cancelar(m_tAvisos);
                m_tAvisos = m_scheduler.schedule(AVISOS_DURAN_MS, [this] {
                    m_tAvisos = 0;
                    m_avisos.clear();
                    if (m_alCambiar)
                        m_alCambiar();
                });
            }
            ponerEstado(EstadoSync::Sincronizando, SINCRONIZANDO_TRAS_SONDEO_MS);
        } else if (!m_tEstado) {
            m_estado = EstadoSync::Sincronizado;
        }
        m_ultimaRevision = now;
    } else if (!m_cargado || m_lista.empty()) {
        m_error = r.error();  // shown until the file reads again; never replaced meanwhile
    }
    if (m_alCambiar)
        m_alCambiar();
}

// One timer serves every call, so a later call replaces an earlier one. Example: a poll change at
// t=0 (1200 ms) and then an own change at t=500 (2500 ms) give Sincronizado at t=3000.
void Sesion::ponerEstado(EstadoSync e, int luegoSincronizadoMs)
{
    m_estado = e;
    cancelar(m_tEstado);
    m_tEstado = m_scheduler.schedule(luegoSincronizadoMs, [this] {
        m_tEstado = 0;
        m_estado = EstadoSync::Sincronizado;
        if (m_alCambiar)
            m_alCambiar();
    });
}

Result<std::monostate> Sesion::moverA(const std::string& id, const std::string& estado)
{
    // If the store fails, the list, error and badge stay untouched.
    auto r = m_store.cambiarEstado(id, estado, m_yo.autor);
    if (!r)
        return Result<std::monostate>::failure(r.error());
    adoptarCambio(r.value());
    return Result<std::monostate>::success({});
}

void Sesion::adoptarCambio(const Lista& lista)
{
    adoptar(lista);
    m_error.clear();
    m_ultimaRevision = m_clock.nowMs();
    // Without a shared folder an own change leaves the badge on Local.
    if (m_equipo)
        ponerEstado(EstadoSync::Sincronizando, SINCRONIZANDO_TRAS_CAMBIO_MS);
    if (m_alCambiar)
        m_alCambiar();
}

void Sesion::editorAbierto(const std::string& id, const std::string& nombre)
{
    // Repeated calls with the same project leave the presence file alone.
    if (id == m_proyectoId && nombre == m_proyectoNombre)
        return;
    m_proyectoId = id;
    m_proyectoNombre = nombre;
    if (m_equipo && m_abierta)
        escribirMiPresencia();
}

void Sesion::escribirMiPresencia()
{
    escribirPresencia(m_folder,
        {m_yo.presenciaId, nombrePresencia(m_yo.nombre, m_yo.email), m_yo.email,
            colorPresencia(m_yo.presenciaId, m_yo.email, m_yo.nombre), m_proyectoId, m_proyectoNombre,
            m_clock.nowMs()});
}

void Sesion::programarSondeo()
{
    // The next poll is scheduled only after this one ran, and only while the session is open, so
    // polls stop after `cerrar`.
    m_tSondeo = m_scheduler.schedule(SONDEO_CADA_MS, [this] {
        m_tSondeo = 0;
        sondear();
        if (m_abierta)
            programarSondeo();
    });
}

void Sesion::programarPresencia()
{
    m_tPresencia = m_scheduler.schedule(PRESENCIA_CADA_MS, [this] {
        m_tPresencia = 0;
        escribirMiPresencia();
        if (m_abierta)
            programarPresencia();
    });
}

void Sesion::cerrar()
{
    if (!m_abierta)
        return;
    m_abierta = false;
    // All four ids are cancelled, so no callback runs on a closed session.
    for (Scheduler::TimerId* t : {&m_tSondeo, &m_tPresencia, &m_tEstado, &m_tAvisos})
        cancelar(*t);
    // The presence file is removed only in team mode, matching `abrir`.
    if (m_equipo)
        quitarPresencia(m_folder, m_yo.presenciaId);
    m_avisos.clear();
    m_otros.clear();
}

}  // namespace cx::organizer
