#pragma once
// What the organizer screen does while it is shown, without the widgets: the first load, the
// poll every 5 s (and on focus) of a shared folder, the status badge, colleagues' notices,
// this computer's presence file and the state changes made from the board. The screen draws
// what it holds and calls it; tests drive it with a fake clock and scheduler.
#include <functional>
#include <string>
#include <vector>

#include "common/services.h"
#include "presencia.h"
#include "project_store.h"

namespace cx::organizer {

struct Yo {
    std::string presenciaId;    // stable id of this computer (idPresencia)
    std::string nombre, email;  // from the profile
    std::string autor;          // the profile's name, else its e-mail, else "Alguien"
};

class Sesion {
public:
    // `alCambiar` runs whenever something the screen shows changed.
    Sesion(ProjectStore& store, DataFolder& folder, bool equipo, Clock& clock, Scheduler& scheduler, Yo yo,
        std::function<void()> alCambiar);
    ~Sesion();

    void abrir();
    // The poll: others' presence, then (with a shared folder) the list when it changed.
    void sondear();
    // A state change from the board; on failure the list stays as it was and the error is returned.
    Result<std::monostate> moverA(const std::string& id, const std::string& estado);
    // After the editor saved or deleted: the list the store returned.
    void adoptarCambio(const Lista& lista);
    // The project open in the editor (empty id: none); rewrites my presence.
    void editorAbierto(const std::string& id, const std::string& nombre);
    // Leaving the screen: timers stop, my presence file goes, the notices are dropped.
    void cerrar();

    const Lista& lista() const { return m_lista; }
    bool cargado() const { return m_cargado; }
    // The reason the list could not be read (the file is then left untouched); empty otherwise.
    const std::string& error() const { return m_error; }
    EstadoSync estado() const { return m_estado; }
    std::string textoEstado() const { return textoEstadoSync(m_estado, m_clock.nowMs(), m_ultimaRevision); }
    const std::vector<Aviso>& avisos() const { return m_avisos; }
    const std::vector<Presencia>& otros() const { return m_otros; }
    Alertas alertasActuales() const { return alertas(m_lista, m_clock); }

private:
    void adoptar(const Lista& lista);
    void ponerEstado(EstadoSync e, int luegoSincronizadoMs);
    void escribirMiPresencia();
    void programarSondeo();
    void programarPresencia();
    void cancelar(Scheduler::TimerId& t);

    ProjectStore& m_store;
    DataFolder& m_folder;
    bool m_equipo;
    Clock& m_clock;
    Scheduler& m_scheduler;
    Yo m_yo;
    std::function<void()> m_alCambiar;

    Lista m_lista;
    std::string m_firma, m_error;
    bool m_cargado = false, m_abierta = false;
    EstadoSync m_estado = EstadoSync::Local;
    std::int64_t m_ultimaRevision = 0, m_desdeAvisos = 0;
    std::vector<Aviso> m_avisos;
    std::vector<Presencia> m_otros;
    std::string m_proyectoId, m_proyectoNombre;
    Scheduler::TimerId m_tSondeo = 0, m_tPresencia = 0, m_tEstado = 0, m_tAvisos = 0;
};

}  // namespace cx::organizer
