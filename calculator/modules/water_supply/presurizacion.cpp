/*
 * Advises how to pressurise the supply, sizes a hydropneumatic tank, counts duty pumps and filters
 * a fixed pump catalogue against the pump's design point. Six yes/no answers, stored as "1"/"0"
 * text fields, are scored by presurRecommend and turned by proponer into a title and reasons.
 * calcPresurizacion reads those answers together with the tank inputs and the last pump result
 * from bomba::estado, writes every result field and message, and runs again on each input. The
 * catalogue block builds its rows, selection and technical sheet on demand from the current
 * filters and design point; bomRenderCatalogo only refreshes the notice and notifies
 * TOPIC_CATALOGO.
 */
#include "presurizacion.h"

#include <algorithm>
#include <cmath>

#include "calculator/core/entradas.h"
#include "calculator/modules/water_supply/bomba.h"
#include "calculator/modules/water_supply/mensajes.h"
#include "common/format.h"
#include "common/number.h"
#include "common/typed_input.h"

namespace cx::presurizacion {

namespace {

// Hidden field holding the selected catalogue index as text; bombaCatalogoSeleccionada parses it
// back.
const char* SEL_FIELD = "bom-cat-sel";
const char* AVISO_CATALOGO = "bom-cat-aviso";
const char* AVISO_SIN_CALCULO = "💡 Calcule primero para ver la compatibilidad con su punto de diseño.";
const char* ESTANQUE = "Estanque hidroneumático";
const char* PRESS_CONTROL = "Controlador electrónico de presión (press control)";
const char* VFD = "Variador de frecuencia (VFD)";

// Case-sensitive substring search; an empty word list gives false.
bool contieneAlguna(const std::string& texto, std::initializer_list<const char*> palabras)
{
    for (const char* p : palabras)
        if (texto.find(p) != std::string::npos)
            return true;
    return false;
}

// The separator goes only between parts: an empty vector gives an empty string, and a single part
// comes back unchanged.
std::string unir(const std::vector<std::string>& partes, const char* sep)
{
    std::string out;
    for (const std::string& p : partes)
        out += (out.empty() ? "" : sep) + p;
    return out;
}

// "+12" or "-5": a margin that may fall short of the design value keeps its own sign.
std::string conSigno(double v)
{
    // fixed(v, 0) already carries the minus for negatives, so only the other margins get a "+":
    // 23.6 gives "+24" and -4.9 gives "-5".
    const std::string t = fixed(v, 0);
    return t.front() == '-' ? t : "+" + t;
}

}  // namespace

// ── answers and proposal ──

const std::vector<Pregunta>& PREGUNTAS()
{
    // Each entry is a key, the question text and the initial answer; only budget starts as yes.
    // The keys become field suffixes through campoRespuesta and must match the keys read in
    // leerRespuestas.
    static const std::vector<Pregunta> t = {
        {"constP", "¿Se exige presión constante en la entrega?", false},
        {"varQ", "¿El caudal varía mucho durante el día?", false},
        {"hours", "¿Muchas horas de operación diarias?", false},
        {"hammer", "¿Preocupa el golpe de ariete / arranque brusco?", false},
        {"space", "¿Espacio limitado para un estanque grande?", false},
        {"budget", "¿Inversión inicial acotada?", true},
    };
    return t;
}

std::string campoRespuesta(const std::string& clave)
{
    return "presur-ans-" + clave;
}

Respuestas leerRespuestas(const FieldStore& fs)
{
    // Only the exact text "1" counts as yes; empty or any other text is no.
    auto si = [&fs](const char* clave) { return fs.text(campoRespuesta(clave)) == "1"; };
    Respuestas r;
    r.constP = si("constP");
    r.varQ = si("varQ");
    r.hours = si("hours");
    r.hammer = si("hammer");
    r.space = si("space");
    r.budget = si("budget");
    return r;
}

// Each yes adds points to one side, and a no to constP or varQ gives the tank one point. The
// variador score ranges 0–11 and the tanque score 0–4. With the defaults (only budget yes), tanque
// = 1+1+2 = 4 and variador = 0. A no to constP adds a point but no reason, so razones can hold
// fewer entries than there are scoring answers.
Puntaje presurRecommend(const Respuestas& r)
{
    Puntaje p;
    if (r.constP) {
        p.variador += 3;
        p.razones.push_back("se exige presión constante → el variador la mantiene punto a punto");
    } else {
        p.tanque += 1;
    }
    if (r.varQ) {
        p.variador += 2;
        p.razones.push_back("caudal variable → el variador ajusta velocidad a la demanda");
    } else {
        p.tanque += 1;
        p.razones.push_back("demanda estable/intermitente → el estanque absorbe bien los pulsos");
    }
    if (r.hours) {
        p.variador += 2;
        p.razones.push_back("muchas horas de uso → ahorro energético en carga parcial");
    }
    if (r.hammer) {
        p.variador += 2;
        p.razones.push_back("arranque suave reduce golpe de ariete");
    }
    if (r.space) {
        p.variador += 2;
        p.razones.push_back("espacio limitado → estanque pequeño o ninguno");
    }
    if (r.budget) {
        p.tanque += 2;
        p.razones.push_back("inversión inicial acotada → el estanque es más económico");
    }
    return p;
}

Propuesta proponer(const Respuestas& r, double pinstKw)
{
    const Puntaje p = presurRecommend(r);
    Propuesta out;
    out.tanque = p.tanque;
    out.variador = p.variador;
    // The installed power as it is shown (two decimals) is what the user compares with the limit.
    const double kw = parseFirstNumber(fixed(pinstKw, 2)).value_or(0);
    out.pressControl = kw > 0 && kw <= PRESS_CONTROL_MAX_KW;
    // Takes, in the order the reasons were added, at most three reasons that contain any of the
    // keywords; if none match, it returns an empty string.
    auto porque = [&p](std::initializer_list<const char*> palabras) {
        std::vector<std::string> elegidas;
        for (const std::string& razon : p.razones)
            if (elegidas.size() < 3 && contieneAlguna(razon, palabras))
                elegidas.push_back(razon);
        return elegidas.empty() ? std::string() : "Porque " + unir(elegidas, "; ") + ".";
    };
    // On a tie (for example 4–4), the combined proposal cites the first two reasons, whichever
    // side each one favoured.
    if (p.variador == p.tanque) {
        out.solucion = Solucion::Combinado;
        out.titulo = "Estanque + electrónico (combinado)";
        std::vector<std::string> dos(p.razones.begin(), p.razones.begin() + std::min<std::size_t>(2, p.razones.size()));
        out.razones = std::string("Caso equilibrado: un control electrónico (")
            + (out.pressControl ? "press control" : "variador")
            + ") con un estanque pequeño de estabilización suele ser lo más robusto. " + unir(dos, "; ") + ".";
    } else if (p.variador > p.tanque) {
        out.solucion = Solucion::Electronico;
        out.titulo = out.pressControl ? PRESS_CONTROL : VFD;
        out.razones = porque({"variador", "presión", "energético", "ariete", "espacio"});
        // Which power note is added depends on out.pressControl; with zero power neither note is
        // added.
        if (out.pressControl)
            out.razones +=
                " Apto para esta potencia (" + fixed(kw, 2) + " kW ≤ " + fixed(PRESS_CONTROL_MAX_KW, 1) + " kW).";
        else if (pinstKw > 0)
            out.razones += " Para " + fixed(kw, 2) + " kW conviene variador: supera en "
                + fixed(kw - PRESS_CONTROL_MAX_KW, 2) + " kW el máximo de " + fixed(PRESS_CONTROL_MAX_KW, 1)
                + " kW de un press control.";
    } else {
        out.solucion = Solucion::Estanque;
        out.titulo = ESTANQUE;
        out.razones = porque({"estanque", "económic", "intermitente"});
    }
    return out;
}

// ── hydropneumatic tank and pump count ──

std::optional<TanqueHidro> dimensionarTanque(double qLmin, double ponBar, double poffBar, double tSeg)
{
    // Sizing is refused unless OFF > ON > 0, the flow is positive and the run time is positive.
    // Because each comparison is negated, NaN inputs are refused too.
    if (!(poffBar > ponBar) || !(ponBar > 0) || !(qLmin > 0) || !(tSeg > 0))
        return std::nullopt;
    TanqueHidro t;
    // Drawdown in litres is L/min × seconds / 60; for example, 100 L/min for 60 s gives 100 L.
    t.vd = qLmin * tSeg / 60.0;
    // Boyle with absolute pressures: the share of the tank the water may take between cut-in and cut-out.
    t.aceptacion = (poffBar - ponBar) / (poffBar + P_ATM_BAR);
    // Total volume = drawdown / acceptance, so bringing OFF closer to ON shrinks the acceptance
    // and enlarges the tank.
    t.vt = t.vd / t.aceptacion;
    // Precharge sits 0.14 bar below cut-in and never goes negative: an ON of 2.0 bar gives 1.86
    // bar.
    t.precarga = std::max(0.0, ponBar - 0.14);
    // Starts per hour = 15 / run minutes: 60 s gives 15 and 120 s gives 7.5.
    t.arranques = 15.0 / (tSeg / 60.0);
    return t;
}

// Duty pumps by flow band in L/min: up to 180 → 1, up to 600 → 2, up to 1800 → 3, above that → 4.
// The bounds are inclusive, so 180 gives 1 and 181 gives 2. Zero, negative or NaN flow gives 0,
// which the caller shows as not computed.
int bombasEnServicio(double qLmin)
{
    if (!(qLmin > 0))
        return 0;
    if (qLmin <= 180)
        return 1;
    if (qLmin <= 600)
        return 2;
    if (qLmin <= 1800)
        return 3;
    return 4;
}

// ── catalog ──

const std::vector<BombaCat>& BOMBAS_CATALOGO()
{
    static const char* GRU = "https://www.grundfos.com";
    static const char* PED = "https://www.pedrollo.com";
    static const char* DAB = "https://www.dabpumps.com";
    static const char* EBA = "https://www.ebara.com";
    static const char* WIL = "https://wilo.com";
    static const char* HID = "https://www.hidrostal.com";
    static const char* M = "Multietapa";
    static const char* C = "Centrífuga";
    static const char* S = "Sumergible";
    static const char* P = "Periférica";
    // Models are identified by their position in this vector: FilaBomba::indice and the hidden
    // selection field store that index, so reordering or inserting entries changes which model a
    // stored selection points to.
    static const std::vector<BombaCat> t = {
        {"Grundfos", "CM1-3", M, 25, 35, 12, 28, 0.25, 48, 2.0, 2850, "220/380V",
            "Agua potable domiciliaria · Acero inox AISI 304", GRU},
        {"Grundfos", "CM3-5", M, 60, 62, 40, 50, 0.55, 55, 2.5, 2850, "220/380V",
            "Presurización edificios · IP55 Clase F", GRU},
        {"Grundfos", "CM5-5", M, 100, 65, 70, 55, 0.75, 58, 2.5, 2850, "220/380V", "Edificios medianos · Motor IP55",
            GRU},
        {"Grundfos", "CM5-7", M, 100, 85, 70, 72, 1.10, 60, 2.8, 2850, "220/380V", "Alta presión · Acero inox", GRU},
        {"Grundfos", "CM10-3", M, 200, 50, 150, 42, 1.10, 62, 3.0, 2850, "220/380V",
            "Alto caudal · Edificios comerciales", GRU},
        {"Grundfos", "CM10-5", M, 200, 75, 150, 65, 1.50, 63, 3.0, 2850, "220/380V", "Presurización media-alta", GRU},
        {"Grundfos", "CM15-3", M, 300, 52, 220, 44, 1.50, 64, 3.2, 2850, "380V", "Edificios de altura · Trifásico",
            GRU},
        {"Grundfos", "CM25-2", M, 450, 38, 350, 30, 2.20, 65, 3.5, 2850, "380V", "Gran caudal · Trifásico IE3", GRU},
        {"Grundfos", "CR3-10", M, 60, 95, 40, 80, 0.75, 56, 2.5, 2850, "220/380V",
            "Vertical · Presurización alta · Acero inox", GRU},
        {"Grundfos", "CR5-8", M, 110, 110, 80, 95, 1.50, 60, 3.0, 2850, "380V", "Vertical · Edificios alta presión",
            GRU},
        {"Grundfos", "SP5A-10", S, 120, 88, 80, 74, 1.10, 57, 0, 2850, "220/380V", "Pozo profundo · Acero inox 304",
            GRU},
        {"Grundfos", "SP8A-8", S, 180, 96, 140, 82, 2.20, 60, 0, 2850, "380V", "Pozo profundo · Trifásico", GRU},
        {"Pedrollo", "CPm130", C, 100, 35, 60, 28, 0.37, 45, 2.0, 2850, "220V",
            "Domiciliario · Acero inox AISI 304 · IP44", PED},
        {"Pedrollo", "CPm158", C, 120, 42, 80, 36, 0.55, 48, 2.0, 2850, "220V", "Domiciliario · Bajo nivel ruido", PED},
        {"Pedrollo", "CPm620", C, 120, 38, 80, 30, 0.75, 50, 2.5, 2850, "220V", "Residencial · 1 HP · 220V/60Hz", PED},
        {"Pedrollo", "CPm650", C, 140, 45, 95, 38, 1.10, 52, 2.5, 2850, "220V", "Residencial · 1.5 HP · Boca 1¼\"",
            PED},
        {"Pedrollo", "F32-160", C, 600, 52, 400, 44, 3.00, 65, 3.0, 2900, "380V", "Industrial · Alto caudal · IE3",
            PED},
        {"Pedrollo", "F50-160", C, 900, 62, 650, 54, 5.50, 67, 3.5, 2900, "380V",
            "Industrial · Gran caudal · Trifásico IE3", PED},
        {"Pedrollo", "HFm5A", C, 300, 50, 200, 42, 1.50, 58, 2.5, 2900, "220/380V",
            "Inox AISI 304 · Agua potable · IP55", PED},
        {"Pedrollo", "HFm7A", C, 500, 60, 350, 52, 2.20, 61, 3.0, 2900, "380V", "Inox AISI 304 · Industrial · IP55",
            PED},
        {"DAB", "JETCOM120M", P, 50, 48, 25, 38, 0.37, 38, 1.5, 2850, "220V",
            "Autocebante · Domiciliario · 220V monofásico", DAB},
        {"DAB", "K35-100T", C, 250, 55, 170, 46, 1.50, 58, 2.5, 2850, "380V", "Monobloc · Hierro fund. · Uso civil",
            DAB},
        {"DAB", "K50-200T", C, 500, 70, 350, 60, 3.00, 63, 3.0, 2850, "380V", "Monobloc · Gran caudal · IE3", DAB},
        {"DAB", "ESYBOX25", M, 120, 80, 80, 68, 1.50, 62, 2.5, 2850, "220V",
            "Variador integrado · Presión constante · Smart", DAB},
        {"DAB", "ESYBOX45", M, 270, 95, 180, 80, 2.20, 65, 3.0, 2850, "220/380V",
            "Variador integrado · Presión constante", DAB},
        {"DAB", "CM80-20T", M, 300, 130, 200, 110, 4.00, 64, 3.5, 2850, "380V", "Alta presión · Multietapa horizontal",
            DAB},
        {"Ebara", "3M32-125", C, 250, 35, 150, 28, 0.75, 52, 2.0, 2900, "220/380V",
            "Monobloc · Hierro fund. · Agua potable AP", EBA},
        {"Ebara", "3M40-160", C, 500, 55, 320, 46, 2.20, 62, 2.5, 2900, "380V",
            "Monobloc · Trifásico IE3 · Alta eficiencia", EBA},
        {"Ebara", "3M50-200", C, 900, 68, 600, 58, 5.50, 65, 3.0, 2900, "380V", "Gran caudal · Industrial · IP55", EBA},
        {"Ebara", "EVM5-5", M, 120, 120, 80, 100, 2.20, 60, 3.0, 2850, "380V", "Vertical multietapa · Alta presión",
            EBA},
        {"Ebara", "3S4P-7", S, 150, 60, 100, 50, 1.10, 55, 0, 2850, "220/380V", "Sumergible pozo · 4\" · Acero inox",
            EBA},
        {"Ebara", "3S4P-11", S, 150, 95, 100, 80, 2.20, 58, 0, 2850, "380V", "Sumergible pozo · 4\" · Alta presión",
            EBA},
        {"Wilo", "PB201EA", C, 60, 35, 35, 28, 0.20, 42, 1.5, 2850, "220V", "Domiciliario · Autocebante · Compacta",
            WIL},
        {"Wilo", "PB400EA", C, 100, 48, 60, 40, 0.37, 46, 2.0, 2850, "220V", "Domiciliario · Presurización pequeña",
            WIL},
        {"Wilo", "Medana CH1-L.404", M, 200, 62, 130, 52, 1.10, 58, 2.5, 2850, "220/380V",
            "Horizontal multietapa · Agua potable · IE3", WIL},
        {"Wilo", "Helix V1010", M, 350, 110, 250, 95, 3.00, 62, 3.0, 2850, "380V",
            "Vertical multietapa · Alta presión · IE3", WIL},
        {"Wilo", "NL50-125", C, 600, 55, 420, 46, 4.00, 65, 3.0, 2900, "380V",
            "Normalizada ISO · Trifásico · Gran caudal", WIL},
        {"Hidrostal", "S40-160B", C, 200, 38, 130, 30, 0.75, 52, 2.0, 2900, "220/380V",
            "Fabricación local · Agua potable · Monobloc", HID},
        {"Hidrostal", "S50-160B", C, 350, 42, 230, 35, 1.50, 58, 2.5, 2900, "220/380V",
            "Fabricación local · Uso civil/industrial", HID},
        {"Hidrostal", "S65-200B", C, 600, 58, 420, 50, 3.00, 63, 3.0, 2900, "380V",
            "Industrial · Trifásico · Gran caudal", HID},
        {"Hidrostal", "S80-250B", C, 1000, 75, 720, 64, 7.50, 66, 3.5, 2900, "380V",
            "Gran industrial · Distribución red", HID},
    };
    return t;
}

Compat compatibilidad(const BombaCat& b, const Diseno& d)
{
    // A model is compatible when its nominal head reaches 90 % of HMT, its nominal flow reaches 80
    // % of the design flow and its maximum flow covers the design flow. For HMT 50 and Q 100, a
    // model with hNom 45, qNom 80 and qMax 100 passes; the same model with qMax 99 fails.
    return b.hNom >= 0.90 * d.hmt && b.qNom >= 0.80 * d.q && b.qMax >= d.q ? Compat::Si : Compat::No;
}

std::optional<double> puntaje(const BombaCat& b, const Diseno& d)
{
    // Sum of the relative head and flow distances; lower means closer. The denominators never drop
    // below 1, which avoids dividing by zero. Example: hNom 62, hmt 50, qNom 40, q 50 → 12/50 +
    // 10/50 = 0.44. The returned optional always holds a value.
    return std::fabs(b.hNom - d.hmt) / std::max(d.hmt, 1.0) + std::fabs(b.qNom - d.q) / std::max(d.q, 1.0);
}

std::vector<FilaBomba> filtrarCatalogo(const FiltroBombas& f, const std::optional<Diseno>& d)
{
    const auto& cat = BOMBAS_CATALOGO();
    std::vector<FilaBomba> out;
    for (std::size_t i = 0; i < cat.size(); ++i) {
        const BombaCat& b = cat[i];
        // An empty filter text means no filtering; otherwise brand and type must match exactly.
        if ((!f.marca.empty() && f.marca != b.marca) || (!f.tipo.empty() && f.tipo != b.tipo))
            continue;
        FilaBomba fila{i, Compat::Indeterminada, std::nullopt};
        if (d) {
            fila.compat = compatibilidad(b, *d);
            fila.puntaje = puntaje(b, *d);
        }
        // Without a design point every row stays Indeterminada, so the compatible-only filter then
        // removes every row.
        if (f.soloCompatibles && fila.compat != Compat::Si)
            continue;
        out.push_back(fila);
    }
    // Compatible rows come first, then rows are ordered by closeness. A missing score counts as
    // 999, so without a design point the stable sort keeps catalogue order.
    std::stable_sort(out.begin(), out.end(), [](const FilaBomba& a, const FilaBomba& b) {
        const bool ca = a.compat == Compat::Si, cb = b.compat == Compat::Si;
        if (ca != cb)
            return ca;
        return a.puntaje.value_or(999) < b.puntaje.value_or(999);
    });
    return out;
}

std::pair<std::string, std::string> textoCumple(const BombaCat& b, const std::optional<Diseno>& d)
{
    // Non-positive or NaN design values are treated as not yet calculated, which also keeps the
    // percentage divisions below from dividing by zero.
    if (!d || !(d->hmt > 0) || !(d->q > 0))
        return {"Calcule primero", ""};
    if (compatibilidad(b, *d) == Compat::Si) {
        // Margins are percentages over the design values: hNom 62 over an HMT of 50 gives +24 %.
        const double mh = (b.hNom - d->hmt) / d->hmt * 100.0;
        const double mq = (b.qNom - d->q) / d->q * 100.0;
        return {"✅ Sí", "H" + conSigno(mh) + "% · Q" + conSigno(mq) + "%"};
    }
    // Every incompatible model gets at least one mark. A short maximum flow is marked ⬆Qmáx only
    // when the nominal flow already covers the design flow; otherwise ⬆Q covers it.
    std::vector<std::string> falta;
    if (b.hNom < d->hmt)
        falta.push_back("⬆H");
    if (b.qNom < d->q)
        falta.push_back("⬆Q");
    if (b.qMax < d->q && b.qNom >= d->q)
        falta.push_back("⬆Qmáx");
    return {"❌ No", unir(falta, " ")};
}

std::vector<LineaFicha> fichaBomba(const BombaCat& b)
{
    return {
        {"Fabricante", b.marca},
        {"Modelo", b.modelo},
        {"Tipo", b.tipo},
        {"Q máx.", plainNumber(b.qMax) + " L/min"},
        {"H máx.", plainNumber(b.hMax) + " mca"},
        {"Q nominal", plainNumber(b.qNom) + " L/min"},
        {"H nominal", plainNumber(b.hNom) + " mca"},
        {"Potencia", fixed(b.potKW, 2) + " kW  /  " + fixed(b.potKW * bomba::KW_A_HP, 2) + " HP"},
        {"η máx.", plainNumber(b.etaMax) + "%"},
        {"NPSHr", b.npshR > 0 ? plainNumber(b.npshR) + " m" : std::string("— (sumergible)")},
        {"Velocidad", plainNumber(b.rpm) + " rpm"},
        {"Voltaje", b.voltaje},
    };
}

std::vector<Verificacion> verificar(const BombaCat& b, const Diseno& d)
{
    // Uses the same head and flow thresholds as compatibilidad, plus power of at least 90 % of the
    // installed power and an NPSH margin above 0.5 m. An npshR of 0 passes the NPSH check
    // outright.
    return {
        {"H nominal vs HMT diseño", plainNumber(b.hNom) + " mca ≥ " + fixed(d.hmt, 1) + " mca", b.hNom >= 0.9 * d.hmt},
        {"Q nominal vs Q diseño", plainNumber(b.qNom) + " L/min ≥ " + fixed(d.q, 1) + " L/min",
            b.qNom >= 0.8 * d.q && b.qMax >= d.q},
        {"Potencia vs P.inst.", fixed(b.potKW, 2) + " kW vs " + fixed(d.pinst, 2) + " kW requeridos",
            b.potKW >= 0.9 * d.pinst},
        {"NPSH disponible vs requerido", fixed(d.npshd, 2) + " m disp. vs " + plainNumber(b.npshR) + " m req.",
            b.npshR == 0 || d.npshd > b.npshR + 0.5},
    };
}

std::string veredictoFicha(const std::vector<Verificacion>& v)
{
    // Every check must pass; an empty list would also count as compatible.
    const bool todas = std::all_of(v.begin(), v.end(), [](const Verificacion& x) { return x.ok; });
    return todas ? "✅ Bomba COMPATIBLE con el sistema diseñado" : "⚠ Bomba INSUFICIENTE — revisar selección";
}

// ── handlers ──

std::optional<Diseno> disenoActual(Calculadora& calc)
{
    // A design point exists only after the pump module has stored a result.
    const auto& c = bomba::estado(calc).ultimo;
    if (!c)
        return std::nullopt;
    return Diseno{c->hmt, c->q, c->pinst, c->npshd};
}

bool calcPresurizacion(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    const auto& ultimo = bomba::estado(calc).ultimo;
    // Before the pump is calculated, the flow typed into it; text that is no number is no flow
    // (the pump's own calculation refuses it).
    double q = ultimo ? ultimo->q : parseTypedInput(fs.text("bom-q")).value_or(0);
    // Negative or NaN flow becomes 0, so the later branches can test q == 0 for "no flow".
    if (!(q > 0))
        q = 0;
    // Without a pump result the power is 0, which rules out press control in proponer.
    const double pinst = ultimo ? ultimo->pinst : 0;

    const Propuesta p = proponer(leerRespuestas(fs), pinst);
    fs.setText("presur-score-tank", std::to_string(p.tanque));
    fs.setText("presur-score-vfd", std::to_string(p.variador));
    fs.setText("presur-reco-title", p.titulo);
    fs.setText("presur-reco-why", p.razones);
    // Combinado is also written as "estanque"; only the pure electronic solution is written as
    // "electronico".
    fs.setText("presur-reco-sol", p.solucion == Solucion::Electronico ? "electronico" : "estanque");

    // Hydropneumatic tank.
    LecturaEntradas entradas(calc);
    const double pon = entradas.numero("presur-pon").value_or(0);
    const double poff = entradas.numero("presur-poff").value_or(0);
    const auto tTexto = entradas.numero("presur-trun");
    // The run time falls back to 60 s when it is absent or not positive.
    const double t = tTexto && *tTexto > 0 ? *tTexto : 60;
    std::optional<TanqueHidro> tanque;
    // The tank is sized only when the reader reports valid entries; otherwise the three results
    // are cleared and the message asks for numbers.
    if (entradas.validas())
        tanque = dimensionarTanque(q, pon, poff, t);
    if (!entradas.validas()) {
        for (const char* id : {"presur-vdraw", "presur-vtank", "presur-vpre"})
            fs.setText(id, NOT_COMPUTED);
        equipos::escribirMensaje(
            calc, "presur-tank-alert", "Revise las presiones y el tiempo de marcha: deben ser números.", Level::Amber);
    } else if (!tanque) {
        for (const char* id : {"presur-vdraw", "presur-vtank", "presur-vpre"})
            fs.setText(id, NOT_COMPUTED);
        // With q == 0 the missing pump flow is blamed; any other refusal from dimensionarTanque is
        // reported as a pressure problem.
        equipos::escribirMensaje(calc, "presur-tank-alert",
            q == 0 ? "Calcule primero la bomba (se necesita el caudal Q)."
                   : "Revise las presiones: el corte OFF debe ser mayor que el ON.",
            Level::Amber);
    } else {
        const std::string vt = fixed(tanque->vt, 0);
        fs.setText("presur-vdraw", fixed(tanque->vd, 0));
        fs.setText("presur-vtank", vt);
        fs.setText("presur-vpre", fixed(tanque->precarga, 1));
        const std::string arranques = fixed(tanque->arranques, 0);
        // A tank above 500 L is reported as bulky and an electronic control is suggested, with the
        // volume highlighted.
        if (tanque->vt > 500)
            equipos::escribirMensaje(calc, "presur-tank-alert",
                "Estanque de " + vt + " L resulta voluminoso para Q=" + fixed(q, 0)
                    + " L/min → suele convenir un control electrónico (o subir el tiempo de marcha / "
                      "acercar las presiones). Arranques estimados: "
                    + arranques + "/h.",
                Level::Amber, {vt + " L", "control electrónico"});
        else
            equipos::escribirMensaje(calc, "presur-tank-alert",
                "✓ Estanque de " + vt + " L · precarga " + fixed(tanque->precarga, 1) + " bar · arranques ≈ "
                    + arranques + "/h.",
                Level::Green, {vt + " L"});
    }

    // NCh 2794 Table 1: duty pumps by the design flow, plus one standby.
    const int n = bombasEnServicio(q);
    // With n == 0 (no flow) both counts stay NOT_COMPUTED; otherwise one standby pump is added to
    // the duty count.
    fs.setText("presur-nch-duty", n > 0 ? std::to_string(n) : std::string(NOT_COMPUTED));
    fs.setText("presur-nch-total", n > 0 ? std::to_string(n + 1) : std::string(NOT_COMPUTED));
    // The note follows the proposal: a VFD-only solution gets the variable-speed note instead of
    // the table count, while press control and tank solutions get the count.
    if (n == 0)
        equipos::escribirMensaje(
            calc, "presur-nch-note", "Calcule la bomba para determinar el caudal de diseño (QMP).", Level::Amber);
    else if (p.solucion == Solucion::Electronico && !p.pressControl)
        equipos::escribirMensaje(calc, "presur-nch-note",
            "Con velocidad variable (VFD) la Tabla 1 no es exigible, pero la norma exige siempre 1 "
            "bomba de reserva. Configuración típica: 1 en servicio + 1 de reserva en alternancia.",
            Level::None, {"velocidad variable (VFD)", "siempre 1 bomba de reserva"});
    else
        equipos::escribirMensaje(calc, "presur-nch-note",
            "Tabla 1 (QMP = " + fixed(q, 0) + " L/min): " + std::to_string(n)
                + " bomba(s) en servicio + 1 de reserva = " + std::to_string(n + 1) + " en total.",
            Level::None, {" " + std::to_string(n) + " bomba", "1 de reserva", std::to_string(n + 1) + " en total"});
    // The result reports only whether the entries were valid, not whether the tank could be sized.
    return entradas.validas();
}

FiltroBombas filtroActual(const Calculadora& calc)
{
    const FieldStore& fs = calc.fields();
    // The compatible-only filter is on only for the exact value "compat".
    return {fs.text("bom-cat-marca"), fs.text("bom-cat-tipo"), fs.text("bom-cat-compat") == "compat"};
}

void bomRenderCatalogo(Calculadora& calc)
{
    // Clears the notice once a design point exists; notifying the topic makes the table rebuild
    // its rows.
    calc.fields().setText(AVISO_CATALOGO, disenoActual(calc) ? "" : AVISO_SIN_CALCULO);
    calc.notify(TOPIC_CATALOGO);
}

void bomSeleccionarCatalogo(Calculadora& calc, std::size_t idx)
{
    // An out-of-range index is ignored and nothing is notified.
    if (idx >= BOMBAS_CATALOGO().size())
        return;
    calc.fields().setText(SEL_FIELD, std::to_string(idx));
    calc.notify(TOPIC_CATALOGO);
}

std::optional<std::size_t> bombaCatalogoSeleccionada(const Calculadora& calc)
{
    const auto v = parseFirstNumber(calc.fields().text(SEL_FIELD));
    // Non-numeric, negative or too-large text yields no selection; a fractional value such as 3.7
    // is truncated to 3 by the cast.
    if (!v || *v < 0 || *v >= static_cast<double>(BOMBAS_CATALOGO().size()))
        return std::nullopt;
    return static_cast<std::size_t>(*v);
}

void responder(Calculadora& calc, const std::string& clave, bool si)
{
    // Writes the answer as "1" or "0", the only forms leerRespuestas tells apart.
    calc.typed(campoRespuesta(clave), si ? "1" : "0");
}

CatalogBlock catalogoBloque()
{
    CatalogBlock cfg;
    cfg.name = "bom-catalogo";
    cfg.columns = {"Marca", "Modelo", "Tipo", "Q máx\n(L/min)", "H máx\n(mca)", "Q\nnominal\n(L/min)",
        "H\nnominal\n(mca)", "Poten-\ncia\n(kW)", "Poten-\ncia\n(HP)", "η máx\n(%)", "NPSHr\n(m)", "Voltaje",
        "Cumple\ndiseño", "Ficha\ntécnica"};
    cfg.webColumn = true;
    cfg.flexible = {1, 2, 11};
    // Column 12 is "Cumple diseño"; the flexible columns 1, 2 and 11 are Modelo, Tipo and Voltaje.
    cfg.verdict = 12;
    cfg.topic = presurizacion::TOPIC_CATALOGO;
    cfg.empty = "Sin bombas con los filtros seleccionados";
    cfg.rows = [](Calculadora& calc) {
        const auto d = presurizacion::disenoActual(calc);
        std::vector<CatalogRow> out;
        for (const presurizacion::FilaBomba& f : presurizacion::filtrarCatalogo(presurizacion::filtroActual(calc), d)) {
            const presurizacion::BombaCat& b = presurizacion::BOMBAS_CATALOGO()[f.indice];
            const auto [arriba, abajo] = presurizacion::textoCumple(b, d);
            const Tone tono = f.compat == presurizacion::Compat::Si ? Tone::Green
                : f.compat == presurizacion::Compat::No             ? Tone::Red
                                                                    : Tone::Grey;
            // The brand is passed separately, and the twelve cells start at Modelo to match
            // columns 1–12. The last cell joins the status and the margins or missing marks on two
            // lines.
            out.push_back(CatalogRow{f.indice, std::string(b.marca),
                {{std::string(b.modelo), Tone::Normal, true}, {std::string(b.tipo)}, {plainNumber(b.qMax)},
                    {plainNumber(b.hMax)}, {plainNumber(b.qNom)}, {plainNumber(b.hNom)}, {fixed(b.potKW, 2)},
                    {fixed(b.potKW * bomba::KW_A_HP, 2)}, {plainNumber(b.etaMax)},
                    {b.npshR > 0 ? plainNumber(b.npshR) : std::string("—")}, {std::string(b.voltaje)},
                    {abajo.empty() ? arriba : arriba + "\n" + abajo, tono, f.compat == presurizacion::Compat::Si}},
                std::string(b.web), f.compat == presurizacion::Compat::Si});
        }
        return out;
    };
    cfg.select = [](Calculadora& calc, std::size_t i) { presurizacion::bomSeleccionarCatalogo(calc, i); };
    cfg.sheet = [](Calculadora& calc) -> std::optional<CatalogSheet> {
        const auto sel = presurizacion::bombaCatalogoSeleccionada(calc);
        if (!sel)
            return std::nullopt;
        const presurizacion::BombaCat& b = presurizacion::BOMBAS_CATALOGO()[*sel];
        CatalogSheet f;
        f.title = "📋 Ficha Técnica — Bomba Seleccionada";
        for (const auto& l : presurizacion::fichaBomba(b))
            f.lines.push_back({l.campo, l.valor});
        // The checks and the verdict appear only when a design point exists; without one, the
        // sheet shows the model data alone.
        if (const auto d = presurizacion::disenoActual(calc)) {
            const auto v = presurizacion::verificar(b, *d);
            for (const auto& x : v)
                f.checks.emplace_back(x.criterio, x.resultado, x.ok);
            f.verdict = presurizacion::veredictoFicha(v);
            f.verdictOk = std::all_of(v.begin(), v.end(), [](const auto& x) { return x.ok; });
        }
        f.notes = std::string(b.obs);
        f.web = std::string(b.web);
        return f;
    };
    return cfg;
}

// ── form ──

void agregarBloques(ModuleDecl& m)
{
    BlockDecl prop;
    prop.title = "Propuesta de Presurización";
    prop.marker = "🔧";
    BlockDecl banner;
    banner.kind = BlockDecl::Kind::Banner;
    banner.title = "Recomienda estanque hidroneumático o variador (presión constante) según el uso, y dimensiona el "
                   "estanque. Se usa el caudal Q del cálculo de arriba.";
    prop.children.push_back(banner);
    BlockDecl preguntas;
    preguntas.kind = BlockDecl::Kind::Typed;
    preguntas.content = WidgetBlock{CUESTIONARIO};
    // Each question gets a line field whose id comes from campoRespuesta, initialised to "1" or
    // "0" from PREGUNTAS.
    for (const Pregunta& p : PREGUNTAS())
        preguntas.fields.push_back(
            FieldDecl{.id = campoRespuesta(p.clave), .kind = FieldKind::Line, .initial = p.inicial ? "1" : "0"});
    prop.children.push_back(preguntas);
    BlockDecl reco;
    reco.kind = BlockDecl::Kind::Typed;
    reco.content = WidgetBlock{RECOMENDACION};
    for (const char* id :
        {"presur-reco-title", "presur-reco-why", "presur-score-tank", "presur-score-vfd", "presur-reco-sol"})
        reco.fields.push_back(FieldDecl{.id = id, .kind = FieldKind::Line});
    prop.children.push_back(reco);

    BlockDecl tanque;
    tanque.title = "Dimensionamiento del estanque";
    tanque.marker = "📦";
    tanque.columns = 3;
    tanque.fields = {
        FieldDecl{.id = "presur-pon",
            .label = "Presión corte ON (bar)",
            .kind = FieldKind::Number,
            .initial = "2.0",
            .step = 0.1,
            .min = 0},
        FieldDecl{.id = "presur-poff",
            .label = "Presión corte OFF (bar)",
            .kind = FieldKind::Number,
            .initial = "3.5",
            .step = 0.1,
            .min = 0},
        FieldDecl{.id = "presur-trun",
            .label = "Tiempo mínimo de marcha por ciclo (seg)",
            .kind = FieldKind::Number,
            .initial = "60",
            .step = 5,
            .min = 10},
        FieldDecl{.id = "presur-vdraw", .label = "Vol. útil", .kind = FieldKind::Result, .unit = "L"},
        FieldDecl{.id = "presur-vtank", .label = "Estanque", .kind = FieldKind::Result, .unit = "L"},
        FieldDecl{.id = "presur-vpre", .label = "Precarga", .kind = FieldKind::Result, .unit = "bar"},
    };
    // The note restates the assumptions used in dimensionarTanque: the Boyle acceptance, the
    // precharge offset and the starts estimate.
    tanque.children.push_back(equipos::bloqueMensaje("presur-tank-alert", "", "",
        "Supuesto: factor de aceptación (Boyle) con precarga ≈ ON−0.14 bar; arranques ≈ 15/(t_marcha en min) por "
        "hora."));
    prop.children.push_back(tanque);
    m.blocks.push_back(prop);

    BlockDecl num;
    num.title = "Número de bombas — NCh 2794 Of. 2003";
    num.marker = "🔢";
    num.fields = {
        FieldDecl{
            .id = "presur-nch-duty", .label = "En servicio (Tabla 1)", .kind = FieldKind::Result, .unit = "bombas"},
        FieldDecl{.id = "presur-nch-total", .label = "Total con reserva", .kind = FieldKind::Result, .unit = "bombas"},
    };
    num.children.push_back(equipos::bloqueMensaje("presur-nch-note", "", "",
        "NCh 2794 Of.2003, Tabla 1 (mínimo, excluida la de reserva): 0–180 L/min → 1 · 181–600 → 2 · 601–1 800 → 3 · "
        "> 1 800 → 4. Con bombas de velocidad variable la tabla no es exigible, pero siempre se considera 1 bomba de "
        "reserva."));
    m.blocks.push_back(num);

    BlockDecl cat;
    cat.title = "Catálogo de Bombas — Grundfos · Pedrollo · DAB · Ebara · Wilo · Hidrostal";
    cat.marker = "📚";
    cat.hint = "Las bombas ✅ son compatibles con el punto de diseño calculado";
    cat.columns = 3;
    FieldDecl sel{.id = SEL_FIELD, .kind = FieldKind::Line};
    sel.hidden = true;
    cat.fields = {
        FieldDecl{.id = "bom-cat-marca",
            .label = "Marca",
            .kind = FieldKind::Choice,
            .initial = "",
            .options = {{"", "Todas", ""}, {"Grundfos", "Grundfos", ""}, {"Pedrollo", "Pedrollo", ""},
                {"DAB", "DAB Pumps", ""}, {"Ebara", "Ebara", ""}, {"Wilo", "Wilo", ""},
                {"Hidrostal", "Hidrostal", ""}}},
        FieldDecl{.id = "bom-cat-tipo",
            .label = "Tipo",
            .kind = FieldKind::Choice,
            .initial = "",
            .options = {{"", "Todos", ""}, {"Multietapa", "Multietapa", ""}, {"Centrífuga", "Centrífuga monoetapa", ""},
                {"Sumergible", "Sumergible", ""}, {"Periférica", "Periférica", ""}}},
        FieldDecl{.id = "bom-cat-compat",
            .label = "Solo compatibles",
            .kind = FieldKind::Choice,
            .initial = "todas",
            .options = {{"todas", "Mostrar todas", ""}, {"compat", "Solo compatibles ✅", ""}}},
        sel,
        FieldDecl{.id = "bom-cat-pie",
            .kind = FieldKind::Line,
            .initial = "Fuentes: catálogos técnicos Grundfos, Pedrollo, DAB Pumps, Ebara, Wilo e Hidrostal · "
                       "Datos según catálogos técnicos 60 Hz · Verificar disponibilidad y curvas exactas con "
                       "distribuidor"},
    };
    // Until the pump is calculated there is no design point to check the models against.
    cat.children.push_back(equipos::bloqueMensaje(AVISO_CATALOGO, AVISO_SIN_CALCULO));
    BlockDecl tabla;
    tabla.kind = BlockDecl::Kind::Typed;
    tabla.content = catalogoBloque();
    cat.children.push_back(tabla);
    m.blocks.push_back(cat);

    // Answers and tank inputs rerun the whole calculation; the three catalogue filters only
    // refresh the catalogue.
    auto recalcular = [](Calculadora& c) { calcPresurizacion(c); };
    for (const Pregunta& p : PREGUNTAS())
        m.onInput[campoRespuesta(p.clave)] = recalcular;
    for (const char* id : {"presur-pon", "presur-poff", "presur-trun"})
        m.onInput[id] = recalcular;
    for (const char* id : {"bom-cat-marca", "bom-cat-tipo", "bom-cat-compat"})
        m.onInput[id] = [](Calculadora& c) { bomRenderCatalogo(c); };
}

}  // namespace cx::presurizacion
