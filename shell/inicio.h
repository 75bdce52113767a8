#pragma once
// What the home screen, the help screen and the welcome tour decide, in plain C++ so it is
// tested without a window: the greeting, the relative date of a recent project, the recent list
// as the home screen reads it (with the files that are gone), and the tour's state.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/services.h"

namespace cx::shell {

// ── greeting ──

// "Hola, " + the first word of the profile's name + " 👋"; "ingeniero/a" when the name is empty.
std::string saludo(const std::string& nombre);

// ── figures and specialities ──

struct Figura {
    const char* valor;
    const char* etiqueta;  // as the tile shows it
    const char* color;
    const char* pantalla;  // the screen a click opens; empty when the tile does not respond
};
// Fixed texts: "7" specialities, "21" tools and the norm, whose tile opens the standards library.
inline constexpr std::array<Figura, 3> FIGURAS{{
    {"7", "Especialidades", "#1565c0", ""},
    {"21", "Herramientas", "#00a6c4", ""},
    {"RIDAA", "Ver normas →", "#2e6b8a", "normas"},
}};

struct Especialidad {
    const char* etiqueta;
    const char* descripcion;
    const char* color;
    const char* tab;  // the module a click opens, and its group
    const char* grupo;
};
inline constexpr std::array<Especialidad, 6> ESPECIALIDADES{{
    {"Agua Potable", "Gastos, medidor, bomba, estanque", "#0080e0", "gastos", "ap"},
    {"Agua Caliente", "Calentador ACS · Termo solar", "#f59e0b", "acs", "ac"},
    {"Aguas Servidas", "UEH, fosa, PEAS, humedal", "#8b5cf6", "ueh", "as"},
    {"Aguas Lluvias", "Evacuación y diseño", "#06b6d4", "alluvias", "al"},
    {"Obras Públicas", "Redes AP · Alcantarillado", "#0d7a3a", "redap", "op"},
    {"Seguridad", "Red incendio · NCh 2485", "#ef4444", "rci", "seg"},
}};

// ── recent projects ──

// The relative date of a recent entry, with whole minutes elapsed rounded down: "hace un
// momento", "hace 12 min", "hace 5 h", "ayer", "hace 3 días", and from 30 days on the local date
// ("05 mar 2026"). An unreadable date gives an empty text.
std::string fechaRelativa(const std::string& fecha, std::int64_t ahoraMs, int utcOffsetMinutes);

struct Reciente {
    std::string nombre;
    std::string fecha;     // ISO date-time of the save or open
    std::string path;      // empty for an entry the calculator added itself (no file to open)
    std::string relativa;  // fechaRelativa of `fecha`
    bool perdido = false;  // it names a file that is no longer there
};

// Whether a file exists at a path (the shell asks the disk; tests answer from a table).
using ExisteArchivo = std::function<bool(const std::string& path)>;

// The list `cx_recent_projects` as the home screen draws it, newest first, at most 8. An
// unreadable or non-list value is an empty list; an entry that is not an object or has no name
// is skipped.
std::vector<Reciente> leerRecientes(
    const SettingsStore& settings, std::int64_t ahoraMs, int utcOffsetMinutes, const ExisteArchivo& existe);

// Removes every entry with this path from the list; false when nothing was removed or the store
// refused the write.
bool quitarReciente(SettingsStore& settings, const std::string& path);

// The last piece of a path, for messages ("obra.json").
std::string nombreArchivo(const std::string& path);
// "No se encontró el archivo: obra.json"
std::string mensajeArchivoPerdido(const std::string& path);

// ── welcome tour ──

inline constexpr const char* TOUR_DONE_KEY = "cx_tour_done";

struct TarjetaTour {
    const char* simbolo;
    const char* titulo;
    const char* texto;
};
extern const std::array<TarjetaTour, 5> TOUR;

// Where the tour is and what waits for it. It opens at its first card; "Saltar", "Empezar" and
// the close button close it and store "1" under `cx_tour_done`. Work that must not show over the
// tour (the "updated" notice) waits in `alCerrar` until it closes.
class EstadoTour {
public:
    explicit EstadoTour(SettingsStore& settings) : m_settings(settings) {}

    // At start: only when `cx_tour_done` is not "1".
    bool pendiente() const;

    void abrir();
    bool abierto() const { return m_abierto; }
    int posicion() const { return m_posicion; }
    bool primera() const { return m_posicion == 0; }
    bool ultima() const { return m_posicion == static_cast<int>(TOUR.size()) - 1; }
    const TarjetaTour& actual() const { return TOUR[static_cast<std::size_t>(m_posicion)]; }
    // The two buttons' texts: "Saltar" / "Atrás" and "Siguiente" / "Empezar".
    const char* textoIzquierdo() const { return primera() ? "Saltar" : "Atrás"; }
    const char* textoDerecho() const { return ultima() ? "Empezar" : "Siguiente"; }

    // The left button: closes on the first card, else one card back.
    void izquierdo();
    // The right button: one card on, closes on the last one.
    void derecho();
    // A dot: jumps to its card (out of range does nothing).
    void irA(int posicion);
    // Closes, stores "1" and runs what waited; a store that refuses the write changes nothing
    // for this run.
    void cerrar();

    // Runs `accion` now when the tour is closed, else once it closes.
    void alCerrar(std::function<void()> accion);

private:
    SettingsStore& m_settings;
    bool m_abierto = false;
    int m_posicion = 0;
    std::vector<std::function<void()>> m_esperando;
};

}  // namespace cx::shell
