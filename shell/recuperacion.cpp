/*
 * Holds the pure helpers for the copy file (serialising, parsing, age text, banner HTML) and the
 * `Autoguardado` logic around them. `iniciar` reads and offers an earlier session's copy, takes
 * the current state as the baseline and starts the repeating timer. `paso` writes a copy only when
 * the comparison text differs from both the baseline and the last write. It defers while an offer
 * is shown or a recovery is being applied, and `recuperar` or `descartar` run that deferred step
 * once the offer closes.
 */
#include "recuperacion.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace cx::shell {

std::string textoComparacion(Json snap)
{
    // A null snapshot yields an empty text, which `paso` treats as nothing to write.
    if (!snap.is_object())
        return snap.is_null() ? std::string() : snap.dump();
    // The key is emptied rather than erased, so two snapshots keep the same members and dump to
    // identical text when only their times differ.
    if (const auto it = snap.find("timestamp"); it != snap.end())
        *it = "";
    return snap.dump();
}

static long long redondear(double x)
{
    // Rounds half up: 2.5 gives 3 and 2.4 gives 2.
    return static_cast<long long>(std::floor(x + 0.5));
}

std::string edadCopia(std::int64_t ahoraMs, std::int64_t tsMs)
{
    // A clock behind the copy's time gives a negative age, clamped to 0 ("hace instantes"); 90 s
    // is 1.5 min and rounds to "hace 2 min".
    const long long m = std::max(0LL, redondear(static_cast<double>(ahoraMs - tsMs) / 60000.0));
    if (m < 1)
        return "hace instantes";
    if (m < 60)
        return "hace " + std::to_string(m) + " min";
    // Hours come from the already rounded minutes: 150 min gives 2.5 h and shows "hace 3 h", while
    // 1410 min gives 23.5 h, rounds to 24 and falls through to "hace 1 día(s)".
    const long long h = redondear(static_cast<double>(m) / 60.0);
    if (h < 24)
        return "hace " + std::to_string(h) + " h";
    return "hace " + std::to_string(redondear(static_cast<double>(h) / 24.0)) + " día(s)";
}

std::string textoCopia(const CopiaAutoguardado& copia)
{
    Json j = Json::object();
    j["ts"] = copia.ts;
    j["nombre"] = copia.nombre;
    j["snap"] = copia.snap;
    return j.dump(2);
}

std::optional<CopiaAutoguardado> leerCopia(const std::string& texto)
{
    const Json j = parseJson(texto);
    if (!j.is_object())
        return std::nullopt;
    const auto snap = j.find("snap");
    const auto ts = j.find("ts");
    // `snap` and `ts` are required, while `nombre` is optional and defaults below.
    if (snap == j.end() || !snap->is_object() || ts == j.end() || !ts->is_number())
        return std::nullopt;
    CopiaAutoguardado c;
    const double t = ts->get<double>();
    // NaN, infinity and magnitudes beyond 1e15 ms are rejected before the cast to `int64_t`, which
    // keeps the conversion within range.
    if (!std::isfinite(t) || std::fabs(t) > 1e15)
        return std::nullopt;
    c.ts = static_cast<std::int64_t>(t);
    c.snap = *snap;
    if (const auto n = j.find("nombre"); n != j.end() && n->is_string())
        c.nombre = n->get<std::string>();
    if (c.nombre.empty())
        c.nombre = "Proyecto";
    return c;
}

static std::string escaparHtml(const std::string& s)
{
    std::string out;
    // Each character is replaced in a single pass, so an `&` produced by an earlier replacement is
    // never escaped twice; single quotes are left as they are.
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string textoOfertaHtml(const std::string& nombre, const std::string& edad)
{
    return "💾 Recuperamos trabajo sin guardar de la sesión anterior: <b>" + escaparHtml(nombre) + "</b> ("
        + escaparHtml(edad) + ").";
}

// ── the autosave ──

Autoguardado::Autoguardado(DiscoCopia disco, CalculadoraCopia calc, const Clock& clock, Scheduler* scheduler)
    : m_disco(std::move(disco)), m_calc(std::move(calc)), m_clock(clock), m_scheduler(scheduler)
{
}

Autoguardado::~Autoguardado()
{
    // Pending timers are cancelled because their callbacks capture `this`.
    if (m_scheduler) {
        for (auto id : {m_timer, m_retry})
            if (id)
                m_scheduler->cancel(id);
    }
}

void Autoguardado::iniciar()
{
    // The copy of the earlier session is read before anything could write over it.
    if (m_disco.leer) {
        // A failed read or unparseable text simply leaves no offer.
        const Result<std::string> texto = m_disco.leer();
        if (texto.ok())
            m_ofrecida = leerCopia(texto.value());
    }
    if (m_ofrecida) {
        m_oferta.visible = true;
        m_oferta.nombre = m_ofrecida->nombre;
        m_oferta.edad = edadCopia(m_clock.nowMs(), m_ofrecida->ts);
    }
    // The state at start counts as saved, so an unchanged project writes nothing until it is
    // edited.
    if (const std::optional<std::string> texto = textoActual()) {
        m_base = *texto;
        m_ultimo = m_base;
    }
    programar();
    if (m_oferta.visible && m_alCambiar)
        m_alCambiar();
}

void Autoguardado::programar()
{
    if (!m_scheduler)
        return;
    // The id is cleared before the step and the timer is re-armed after it, so the step repeats
    // until the destructor cancels it; without a scheduler there is no periodic step.
    m_timer = m_scheduler->schedule(AUTOSAVE_INTERVAL_MS, [this] {
        m_timer = 0;
        paso();
        programar();
    });
}

bool Autoguardado::paso()
{
    if (m_oferta.visible || m_aplicando) {
        // Remembers the skipped step so that closing the offer or finishing the recovery runs it
        // once.
        m_pendiente = true;
        return false;
    }
    const std::optional<std::string> texto = textoActual();
    if (!texto || texto->empty() || *texto == m_base || *texto == m_ultimo)
        return false;
    // Only a state that differs is taken whole, for its copy.
    const auto snap = m_calc.instantanea ? m_calc.instantanea() : std::nullopt;
    if (!snap)
        return false;
    m_ultimo = *texto;
    if (!m_disco.escribir)
        return false;
    // The pair from `instantanea` is (snapshot, name), hence `second` fills `nombre` and `first`
    // fills `snap`.
    return m_disco.escribir(textoCopia({m_clock.nowMs(), snap->second, snap->first}));
}

std::optional<std::string> Autoguardado::textoActual()
{
    if (m_calc.textoComparacion)
        return m_calc.textoComparacion();
    auto snap = m_calc.instantanea ? m_calc.instantanea() : std::nullopt;
    if (!snap)
        return std::nullopt;
    return textoComparacion(std::move(snap->first));
}

void Autoguardado::guardado()
{
    // With no readable state the baseline becomes empty.
    m_base = textoActual().value_or(std::string());
    m_ultimo = m_base;
}

void Autoguardado::descartarCopia()
{
    m_ultimo.clear();
    if (m_disco.borrar)
        m_disco.borrar();
}

void Autoguardado::cerrarOferta()
{
    m_oferta = {};
    m_ofrecida.reset();
    if (m_alCambiar)
        m_alCambiar();
}

void Autoguardado::recuperar(std::function<void(bool)> listo)
{
    if (!m_ofrecida)
        return;
    // The snapshot is copied first because `cerrarOferta` resets `m_ofrecida`.
    Json snap = m_ofrecida->snap;
    // Set before closing the offer, so any step during the retries is deferred instead of writing.
    m_aplicando = true;
    cerrarOferta();
    intentarAplicar(std::move(snap), 1, std::move(listo));
}

void Autoguardado::intentarAplicar(Json snap, int intento, std::function<void(bool)> listo)
{
    m_retry = 0;
    if (m_calc.aplicar && m_calc.aplicar(snap)) {
        // The copy stays on disk until the work is saved or discarded.
        guardado();
        m_aplicando = false;
        m_pendiente = false;
        if (listo)
            listo(true);
        return;
    }
    // After 30 tries 150 ms apart (about 4.35 s of waiting) or, without a scheduler, after the
    // first try, `listo` is told false.
    if (intento >= APPLY_TRIES || !m_scheduler) {
        m_aplicando = false;
        if (m_pendiente) {
            m_pendiente = false;
            paso();
        }
        if (listo)
            listo(false);
        return;
    }
    m_retry = m_scheduler->schedule(APPLY_RETRY_MS, [this, snap = std::move(snap), intento, listo]() mutable {
        intentarAplicar(std::move(snap), intento + 1, std::move(listo));
    });
}

void Autoguardado::descartar()
{
    // Only acts while the offer is shown, so a repeated confirmation does nothing.
    if (!m_oferta.visible)
        return;
    descartarCopia();
    cerrarOferta();
    // Work typed while the copy was offered is kept from now on.
    if (m_pendiente) {
        m_pendiente = false;
        paso();
    }
}

}  // namespace cx::shell
