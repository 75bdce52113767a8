#pragma once
// The shell's copy of unsaved calculator work ("cx-autosave.json" in the application-data
// folder) and its offer at the next start. Plain logic on the core's services: the widgets of
// the banner only draw `OfertaRecuperacion` and forward the two answers.
//
// One copy serves the calculator and the shell: in the program the calculator's debounced
// recovery copy (1.5 s after a change) runs the autosave step below instead of a store write of
// its own, and so do the 25 s timer, the window's focus loss and its closing. The copy exists
// exactly while there is work not yet saved or discarded.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/json.h"
#include "common/result.h"
#include "common/services.h"

namespace cx::shell {

inline constexpr const char* AUTOSAVE_FILE = "cx-autosave.json";
inline constexpr int AUTOSAVE_INTERVAL_MS = 25000;
// "Recuperar" hands the copy to the calculator up to this many times, this far apart.
inline constexpr int APPLY_TRIES = 30;
inline constexpr int APPLY_RETRY_MS = 150;
inline constexpr const char* DISCARD_QUESTION =
    "¿Descartar el trabajo recuperado de la sesión anterior? No se podrá recuperar después.";

// A snapshot's comparison text: its JSON with `timestamp` emptied, so two snapshots that differ
// only in when they were taken compare equal. Taken by value: a caller done with its snapshot
// moves it in rather than paying for a copy of a large project.
std::string textoComparacion(Json snap);

// "hace instantes", "hace 5 min", "hace 3 h", "hace 1 día(s)": whole minutes rounded, then hours
// and days rounded from them (half up).
std::string edadCopia(std::int64_t ahoraMs, std::int64_t tsMs);

struct CopiaAutoguardado {
    std::int64_t ts = 0;  // when written, milliseconds since the epoch
    std::string nombre;
    Json snap;
};

// The copy file's text (two-space JSON): { ts, nombre, snap }.
std::string textoCopia(const CopiaAutoguardado& copia);
// The copy when the text parses and holds `snap` (an object) and `ts` (a number).
std::optional<CopiaAutoguardado> leerCopia(const std::string& texto);

// The banner's line: "💾 Recuperamos trabajo sin guardar de la sesión anterior: <b>NOMBRE</b>
// (hace 5 min)." The name is escaped for rich text.
std::string textoOfertaHtml(const std::string& nombre, const std::string& edad);

// Where the copy lives; every write is whole (the host's temporary file and rename).
struct DiscoCopia {
    std::function<Result<std::string>()> leer;
    std::function<bool(const std::string&)> escribir;  // creates the folder first
    std::function<void()> borrar;                      // failure ignored
};

// What the shell reaches of the calculator: the current snapshot with its project name, and
// applying one (false when it was refused).
struct CalculadoraCopia {
    std::function<std::optional<std::pair<Json, std::string>>()> instantanea;
    std::function<bool(const Json&)> aplicar;
    // The comparison text of the state, when the calculator writes it more cheaply than a
    // snapshot's (`textoComparacion(instantanea())` otherwise).
    std::function<std::optional<std::string>()> textoComparacion;
};

struct OfertaRecuperacion {
    bool visible = false;
    std::string nombre, edad;
};

class Autoguardado {
public:
    Autoguardado(DiscoCopia disco, CalculadoraCopia calc, const Clock& clock, Scheduler* scheduler);
    ~Autoguardado();
    Autoguardado(const Autoguardado&) = delete;
    Autoguardado& operator=(const Autoguardado&) = delete;

    // At start: reads the copy left by an earlier session (then offers it), takes the baseline
    // and starts the 25 s timer.
    void iniciar();
    // The autosave step; true when it wrote the copy. While a copy is being offered it writes
    // nothing (the offered copy is never overwritten) and runs once the user has chosen.
    bool paso();
    // The project was saved, opened or recovered: the current work is the baseline.
    void guardado();
    // Forgets the last written text and deletes the copy.
    void descartarCopia();

    const OfertaRecuperacion& oferta() const { return m_oferta; }
    // "Recuperar": hands the offered copy to the calculator; `listo` once applied (then the
    // baseline is the recovered work) or never when every try was refused.
    void recuperar(std::function<void(bool aplicado)> listo);
    // "Descartar" once confirmed: the copy goes and the banner hides.
    void descartar();

    // Called when the offer changes (shown, hidden).
    void alCambiar(std::function<void()> fn) { m_alCambiar = std::move(fn); }

private:
    void intentarAplicar(Json snap, int intento, std::function<void(bool)> listo);
    void cerrarOferta();
    std::optional<std::string> textoActual();
    void programar();

    DiscoCopia m_disco;
    CalculadoraCopia m_calc;
    const Clock& m_clock;
    Scheduler* m_scheduler;
    Scheduler::TimerId m_timer = 0;
    Scheduler::TimerId m_retry = 0;
    std::string m_base, m_ultimo;
    std::optional<CopiaAutoguardado> m_ofrecida;
    OfertaRecuperacion m_oferta;
    bool m_aplicando = false;  // "Recuperar" is handing the copy over
    bool m_pendiente = false;  // a step came while the copy was offered or being applied
    std::function<void()> m_alCambiar;
};

}  // namespace cx::shell
