/*
 * Reads, edits and computes a chain of pipe stretches, driven by a Metodo that supplies the JSON
 * list, the field ids, the loss rule and the panel key. Stretches are stored as JSON records:
 * leerTramos turns them into Tramo values, leerLimites reads the boundary conditions from the
 * fields, and calcCadena walks the stretches in order, carrying each final pressure into the next
 * start. Each edit handler changes one record and re-renders and autosaves only when the edit was
 * accepted. render writes the three results with their levels and, only while the method's panel
 * is visible, annotates the table and notifies its topic. declararPanel and declararHandlers build
 * the blocks and wire actions and inputs to these functions.
 */
#include "tramos.h"

#include <algorithm>
#include <cmath>

#include "calculator/core/demanda.h"
#include "calculator/core/links.h"
#include "calculator/core/pais.h"
#include "calculator/modules/water_supply/gastos.h"
#include "common/format.h"
#include "common/json_read.h"
#include "common/typed_input.h"

namespace cx::tramos {

namespace {

// Longest node name kept by editarCampo for "de" and "a", counted by utf8Prefix on the trimmed
// text.
constexpr std::size_t MAX_NODE_CHARS = 40;

// A number member; a numeric text (as an older file may hold) reads as typed.
std::optional<double> numberOpt(const Json& rec, const char* key)
{
    return memberNumberOpt(rec, key, parseTypedNumber);
}

// Absent or unreadable members read as 0, so a damaged record still computes instead of being
// dropped.
double numberOf(const Json& rec, const char* key)
{
    return numberOpt(rec, key).value_or(0.0);
}

// A boundary condition as the user typed it, read like every typed number: "1e999" is no
// pressure (never an infinite one that would pass every check), and the panel says so.
std::optional<double> leerNumero(const std::string& text)
{
    return parseTypedInput(text);
}

// An empty fitting slot: no fitting, K 0 and quantity 0, so it adds nothing to a loss rule that
// multiplies K by quantity.
Json slotVacio()
{
    return Json{{"label", FITTING_NINGUNO}, {"K", 0}, {"cant", 0}};
}

// The record's `fit` made exactly what the file format says: three slot objects.
Json& slotsDe(Json& rec)
{
    // A missing or non-array `fit` is replaced by an empty array, then padded with empty slots up
    // to three; a non-object entry becomes an empty slot, so slot indices 0..2 can always be
    // written.
    Json& fit = rec["fit"];
    if (!fit.is_array())
        fit = Json::array();
    while (fit.size() < 3)
        fit.push_back(slotVacio());
    for (Json& s : fit)
        if (!s.is_object())
            s = slotVacio();
    return fit;
}

// Null for a non-array list, an index past the end or a non-object entry; every edit function
// returns false on null, so nothing is rendered or saved.
Json* recordAt(Json& lista, std::size_t i)
{
    if (!lista.is_array() || i >= lista.size() || !lista[i].is_object())
        return nullptr;
    return &lista[i];
}

}  // namespace

Tramo leerTramo(const Json& rec)
{
    Tramo t;
    // A non-object entry yields a default Tramo rather than being skipped, so indices in the
    // result stay aligned with the JSON list.
    if (!rec.is_object())
        return t;
    t.de = memberText(rec, "de");
    t.a = memberText(rec, "a");
    t.mat = memberText(rec, "mat");
    t.familia = memberText(rec, "familia");
    t.lreal = numberOf(rec, "lreal");
    t.dint = numberOf(rec, "dint");
    t.qi = numberOf(rec, "qi");
    t.alt = numberOf(rec, "alt");
    t.qmpManual = numberOpt(rec, "qmpManual");
    t.pIniManual = numberOpt(rec, "pIniManual");
    t.C = numberOpt(rec, "C");
    if (const Json* fit = memberOf(rec, "fit"); fit && fit->is_array()) {
        // Only the first three slots are read; a non-object slot keeps its default, and an empty
        // label is shown as FITTING_NINGUNO.
        for (std::size_t k = 0; k < 3 && k < fit->size(); ++k) {
            const Json& s = (*fit)[k];
            if (!s.is_object())
                continue;
            const std::string label = memberText(s, "label");
            t.fit[k].label = label.empty() ? std::string(FITTING_NINGUNO) : label;
            t.fit[k].K = numberOf(s, "K");
            t.fit[k].cant = numberOf(s, "cant");
        }
    }
    return t;
}

std::vector<Tramo> leerTramos(const Json& list)
{
    std::vector<Tramo> out;
    if (!list.is_array())
        return out;
    out.reserve(list.size());
    for (const Json& rec : list)
        out.push_back(leerTramo(rec));
    return out;
}

const char* modoExport(Modo m)
{
    switch (m) {
    case Modo::Manual: return "manual";
    case Modo::NCh2485: return "NCh2485";
    // Global breaks out so that it and any value outside the enum share the return below.
    case Modo::Global: break;
    }
    return "global";
}

const char* modoEtiqueta(Modo m)
{
    switch (m) {
    case Modo::Manual: return "✎ manual";
    case Modo::NCh2485: return "▶ NCh2485";
    case Modo::Global: break;
    }
    return "▶ global";
}

const char* estadoTexto(Estado e)
{
    switch (e) {
    case Estado::Ok: return "✓ OK";
    case Estado::PresionBaja: return "✗ P.Baja";
    case Estado::Velocidad: break;
    }
    return "⚠ Vel";
}

const char* estadoExport(Estado e)
{
    switch (e) {
    case Estado::Ok: return "OK";
    case Estado::PresionBaja: return "P.INSUF";
    case Estado::Velocidad: break;
    }
    return "VEL.ERR";
}

// The flow is chosen by priority: a positive manual QMP, then the NCh 2485 flow from the stretch's
// own QI, then the global flow. qauto is computed even when the manual value wins, so both are
// available to the caller.
Flujo caudalDiseno(const Tramo& t, double qglobal)
{
    Flujo f;
    // NCh 2485 whatever the country: the stretch's own installed flow.
    f.qauto = t.qi > 0 ? qmpHunter(t.qi) : 0;
    if (t.qmpManual && *t.qmpManual > 0) {
        f.q = *t.qmpManual;
        f.modo = Modo::Manual;
    } else if (f.qauto > 0) {
        f.q = f.qauto;
        f.modo = Modo::NCh2485;
    } else {
        f.q = qglobal;
        f.modo = Modo::Global;
    }
    return f;
}

double diametroMm(const Tramo& t)
{
    // A stretch with no positive inner diameter is computed as 22 mm.
    return t.dint > 0 ? t.dint : 22;
}

// Continuity V = Q/A with Q taken from L/min to m³/s and D from mm to m. Example: 60 L/min in 22
// mm gives qs = 0.001 m³/s, A = 0.00038013 m², V ≈ 2.63 m/s. A zero diameter gives 0 instead of
// dividing by zero.
double velocidad(double qLmin, double dMm)
{
    const double D = dMm / 1000;
    const double A = M_PI * D * D / 4;
    const double qs = qLmin / 60000;
    return A > 0 ? qs / A : 0;
}

bool velocidadOk(double v, const Limites& lim)
{
    // Both limits are inclusive: a velocity equal to vmin or vmax passes.
    return v >= lim.vmin && v <= lim.vmax;
}

Estado estadoDe(bool velOk, bool presionOk)
{
    // Low pressure outranks velocity: a stretch failing both is reported as PresionBaja.
    if (!presionOk)
        return Estado::PresionBaja;
    return velOk ? Estado::Ok : Estado::Velocidad;
}

double redondear(double v, int decimals)
{
    // Example: redondear(2.718, 1) scales to 27.18, rounds to 27 and returns 2.7.
    const double f = std::pow(10.0, decimals);
    return std::round(v * f) / f;
}

Limites leerLimites(const Calculadora& calc, const IdsCondiciones& ids)
{
    const FieldStore& fs = calc.fields();
    Limites lim;
    // An empty, unreadable or zero initial pressure falls back to 20 mca and the minimum to 5 mca;
    // a negative typed value is kept.
    const double p0 = leerNumero(fs.text(ids.pIni)).value_or(0.0);
    lim.p0 = p0 != 0 ? p0 : 20;
    const double pmin = leerNumero(fs.text(ids.pMin)).value_or(0.0);
    lim.pmin = pmin != 0 ? pmin : 5;
    const double typed = leerNumero(fs.text(ids.qmpIni)).value_or(0.0);
    const double gastos = fs.num(link::QMP_AF);
    // The typed QMP wins when positive, otherwise the QMP computed in Gastos AF, otherwise 0,
    // which leaves stretches without their own flow at zero.
    lim.qglobal = typed > 0 ? typed : gastos > 0 ? gastos : 0;
    lim.vmax = cxPerfil(calc).vmaxRed.value_or(3.0);
    return lim;
}

void escribirResultados(
    Calculadora& calc, const IdsResultados& ids, double perdTotal, double presFinal, double velMax, const Limites& lim)
{
    FieldStore& fs = calc.fields();
    fs.setText(ids.perd, fixed(perdTotal, 3));
    fs.setText(ids.pres, fixed(presFinal, 3));
    fs.setText(ids.vel, fixed(velMax, 3));

    const PerfilPais& p = cxPerfil(calc);
    // Red below pmin, amber within 1 mca above it, green otherwise. Example with pmin 5: 4.9 is
    // red, 5.4 amber, 6.0 green. The level uses the boundary pmin while the tooltip quotes the
    // country profile's pmin when it has one.
    const Level lp = presFinal < lim.pmin ? Level::Red : presFinal < lim.pmin + 1 ? Level::Amber : Level::Green;
    std::string tip =
        p.norma + " · presión mín. " + plainNumber(p.pmin.value_or(lim.pmin)) + " mca en el artefacto más desfavorable";
    if (p.pminBomba)
        tip += " (" + plainNumber(*p.pminBomba) + " con bomba/elevación)";
    if (p.pini)
        tip += "; presión inicial " + plainNumber(*p.pini) + " mca";
    tip += ". Valor: " + fixed(presFinal, 2) + " mca";
    cxSem(calc, ids.pres, lp, tip);

    // Velocity is graded only against the upper limit; no lower bound is passed.
    const Level lv = cxSemLevel(velMax, std::nullopt, lim.vmax);
    cxSem(calc, ids.vel, lv,
        p.norma + " · velocidad máxima ≤ " + fixed(lim.vmax, 1) + " m/s. Valor: " + fixed(velMax, 2) + " m/s");
}

void limpiarResultados(Calculadora& calc, const IdsResultados& ids)
{
    for (const char* id : {ids.perd, ids.pres, ids.vel}) {
        // NOT_COMPUTED with no level, so an empty chain never shows a stale or green value.
        calc.fields().setText(id, NOT_COMPUTED);
        cxSem(calc, id, Level::None, "");
    }
}

Json numero(double v)
{
    // Whole finite values under 1e15 are stored as integers, so 22 is written as 22 and not 22.0;
    // the bound keeps the cast inside the int64 range.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return Json(static_cast<std::int64_t>(v));
    return Json(v);
}

// The null overrides mean automatic flow and inherited pressure; only the fitting layout carries
// the three empty slots that slotsDe and leerTramo expect.
Json nuevoTramo(const Material& m, bool conFittings)
{
    if (!conFittings)
        return Json{{"de", ""}, {"a", ""}, {"lreal", 0}, {"mat", m.label}, {"dint", numero(m.dint)},
            {"familia", m.familia}, {"qi", 0}, {"qmpManual", nullptr}, {"pIniManual", nullptr}, {"alt", 0}};
    return Json{{"de", ""}, {"a", ""}, {"mat", m.label}, {"dint", numero(m.dint)}, {"familia", m.familia}, {"qi", 0},
        {"qmpManual", nullptr}, {"pIniManual", nullptr}, {"lreal", 0}, {"alt", 0},
        {"fit", Json::array({slotVacio(), slotVacio(), slotVacio()})}};
}

const Material& materialNuevoTramo(const Calculadora& calc, const char* fieldId, std::size_t fallback)
{
    // The material named in the global field first, then the method's default index, then the
    // first base material, so a reference is always returned.
    if (const Material* m = materialPorLabel(calc.MATERIALES, calc.fields().text(fieldId)))
        return *m;
    if (fallback < calc.MATERIALES.size())
        return calc.MATERIALES[fallback];
    return MATERIALES_BASE().front();
}

bool editarCampo(Calculadora& calc, Json& lista, std::size_t i, const std::string& campo, const std::string& texto)
{
    Json* rec = recordAt(lista, i);
    if (!rec)
        return false;
    // Node names are trimmed and cut to MAX_NODE_CHARS, never parsed.
    if (campo == "de" || campo == "a") {
        (*rec)[campo] = utf8Prefix(trim(texto), MAX_NODE_CHARS);
        return true;
    }
    const bool override = campo == "qmpManual" || campo == "pIniManual";
    // Only these five numeric fields may be edited; any other name is refused without a toast.
    if (!override && campo != "lreal" && campo != "qi" && campo != "alt")
        return false;
    const std::string t = trim(texto);
    // Blank text clears the field: null returns an override to automatic, 0 resets the others.
    if (t.empty()) {
        (*rec)[campo] = override ? Json(nullptr) : Json(0);
        return true;
    }
    const std::optional<double> v = parseTypedNumber(t);
    std::string error;
    // The negated test on qmpManual also refuses NaN. alt and pIniManual accept negative values.
    if (!v)
        error = "⚠ \"" + utf8Prefix(t, 24) + "\" no es un número; se mantiene el valor anterior.";
    else if (campo == "lreal" && *v < 0)
        error = "⚠ La longitud real no puede ser negativa; se mantiene el valor anterior.";
    else if (campo == "qi" && *v < 0)
        error = "⚠ El QI no puede ser negativo; se mantiene el valor anterior.";
    else if (campo == "qmpManual" && !(*v > 0))
        error = "⚠ El QMP manual debe ser mayor a 0 (vacío = automático NCh 2485).";
    // On any error the toast is shown and false returned, so the old value stays and the caller
    // neither renders nor saves.
    if (!error.empty()) {
        calc.showToast(error);
        return false;
    }
    (*rec)[campo] = numero(*v);
    return true;
}

bool elegirMaterial(Calculadora& calc, Json& lista, std::size_t i, const std::string& label)
{
    Json* rec = recordAt(lista, i);
    const Material* m = materialPorLabel(calc.MATERIALES, label);
    if (!rec || !m)
        return false;
    (*rec)["mat"] = m->label;
    (*rec)["dint"] = numero(m->dint);
    (*rec)["familia"] = m->familia;
    // With C gone, leerTramo reads no C for this stretch.
    rec->erase("C");  // the catalog record gives the coefficient again
    return true;
}

bool elegirFitting(Calculadora&, Json& lista, std::size_t i, std::size_t slot, const std::string& label)
{
    Json* rec = recordAt(lista, i);
    const Fitting* f = fittingPorLabel(label);
    if (!rec || !f || slot >= 3)
        return false;
    // slotsDe repairs the slot layout before writing, so an old record without `fit` gains its
    // three slots here.
    Json& s = slotsDe(*rec)[slot];
    s["label"] = f->label;
    s["K"] = numero(f->K);
    // An existing quantity is kept when the fitting changes; a new slot starts at 0.
    if (!s.contains("cant"))
        s["cant"] = 0;
    return true;
}

bool editarCantidad(Calculadora& calc, Json& lista, std::size_t i, std::size_t slot, const std::string& texto)
{
    Json* rec = recordAt(lista, i);
    if (!rec || slot >= 3)
        return false;
    const std::string t = trim(texto);
    double cant = 0;
    if (!t.empty()) {
        const std::optional<double> v = parseTypedNumber(t);
        // The quantity must be a whole number from 0 to 1000; blank text resets it to 0.
        if (!v || *v < 0 || *v != std::floor(*v) || *v > 1000) {
            calc.showToast(
                "⚠ La cantidad de accesorios debe ser un número entero entre 0 y 1000; se mantiene la anterior.");
            return false;
        }
        cant = *v;
    }
    slotsDe(*rec)[slot]["cant"] = numero(cant);
    return true;
}

void updateCondicionesContorno(Calculadora& calc)
{
    gastos::copiarTotales(calc);
}

bool copiarQmpGastos(Calculadora& calc, const char* fieldId)
{
    const std::string t = calc.fields().text(link::QMP_AF);
    // Nothing is copied while Gastos AF has not computed its QMP; the text is copied unchanged, so
    // the field reads exactly as shown there.
    if (trim(t).empty() || t == NOT_COMPUTED)
        return false;
    calc.fields().setText(fieldId, t);
    return true;
}

void avisarCondicion(Calculadora& calc, const char* fieldId, const char* nombre, const char* usa)
{
    const std::string t = trim(calc.fields().text(fieldId));
    // Silent for blank or readable text; only unreadable text is reported, naming the value used
    // instead.
    if (t.empty() || leerNumero(t))
        return;
    calc.showToast(std::string("⚠ ") + nombre + ": \"" + utf8Prefix(t, 24) + "\" no es un número; se usa " + usa + ".");
}

// ── the chain ──

Cadena calcCadena(const std::vector<Tramo>& lista, const Limites& lim, const ReglaPerdida& regla)
{
    Cadena c;
    c.lim = lim;
    c.presFinal = lim.p0;
    c.tramos.reserve(lista.size());
    double sumH = 0;
    // The pressure handed from stretch to stretch; a manual initial pressure replaces it for that
    // stretch only, and the chain continues from that stretch's final pressure.
    double heredada = lim.p0;
    for (const Tramo& t : lista) {
        ResTramo r;
        r.flujo = caudalDiseno(t, lim.qglobal);
        r.piHeredada = heredada;
        r.piFijo = t.pIniManual.has_value();
        r.pi = r.piFijo ? *t.pIniManual : heredada;
        r.d = diametroMm(t);
        r.V = velocidad(r.flujo.q, r.d);
        // The loss rule runs after flow, pressure, diameter and velocity are filled in, since it
        // receives the partly built result.
        r.h = regla(t, r);
        sumH += r.h;
        r.pAcum = sumH;
        // Example: pi 20 mca, loss 1.5 and rise 3 m give pf 15.5, which the next stretch inherits.
        // With no stretches presFinal stays at p0.
        r.pf = r.pi - r.h - t.alt;
        heredada = r.pf;
        r.velOk = velocidadOk(r.V, lim);
        r.presionOk = r.pf >= lim.pmin;
        r.estado = estadoDe(r.velOk, r.presionOk);
        c.velMax = std::max(c.velMax, r.V);
        c.presFinal = r.pf;
        c.tramos.push_back(r);
    }
    c.perdTotal = sumH;
    return c;
}

Cadena calcular(const Calculadora& calc, const Metodo& m)
{
    return m.calcular(leerTramos(m.leer(calc)), leerLimites(calc, m.condiciones), calc);
}

void render(Calculadora& calc, const Metodo& m)
{
    // Results are written even when the panel is hidden, because other modules read these fields.
    const Cadena c = calcular(calc, m);
    // With no stretch nothing is computed: "—" and no level, never a green pressure or velocity.
    if (c.tramos.empty())
        limpiarResultados(calc, m.resultados);
    else
        escribirResultados(calc, m.resultados, c.perdTotal, c.presFinal, c.velMax, c.lim);
    // The table annotation and the topic notice go only to the visible panel of this method.
    if (calc.visiblePanel() != m.key)
        return;
    if (m.anotar)
        m.anotar(m.lista(calc), c);
    calc.notify(m.topic);
}

namespace {

void cambiado(Calculadora& calc, const Metodo& m)
{
    render(calc, m);
    calc.autoSave();
}

// Renders and autosaves only when the edit was accepted, and passes the result on to the caller.
bool siCambia(Calculadora& calc, const Metodo& m, bool ok)
{
    if (ok)
        cambiado(calc, m);
    return ok;
}

}  // namespace

void agregar(Calculadora& calc, const Metodo& m)
{
    // New stretches take the material chosen in the panel's global material field.
    const Material& mat = materialNuevoTramo(calc, m.materialGlobal, m.materialInicial(calc));
    m.lista(calc).push_back(nuevoTramo(mat, m.conFittings));
    cambiado(calc, m);
}

void quitar(Calculadora& calc, const Metodo& m, std::size_t i)
{
    Json& l = m.lista(calc);
    // An index past the end is ignored without rendering or saving.
    if (i >= l.size())
        return;
    l.erase(i);
    cambiado(calc, m);
}

bool editar(Calculadora& calc, const Metodo& m, std::size_t i, const std::string& campo, const std::string& texto)
{
    return siCambia(calc, m, editarCampo(calc, m.lista(calc), i, campo, texto));
}

bool editarMaterial(Calculadora& calc, const Metodo& m, std::size_t i, const std::string& label)
{
    return siCambia(calc, m, elegirMaterial(calc, m.lista(calc), i, label));
}

bool editarFitting(Calculadora& calc, const Metodo& m, std::size_t i, std::size_t slot, const std::string& label)
{
    return siCambia(calc, m, elegirFitting(calc, m.lista(calc), i, slot, label));
}

bool editarCantidadFitting(
    Calculadora& calc, const Metodo& m, std::size_t i, std::size_t slot, const std::string& texto)
{
    return siCambia(calc, m, editarCantidad(calc, m.lista(calc), i, slot, texto));
}

void sincronizarQmp(Calculadora& calc, const Metodo& m)
{
    // Without a computed QMP in Gastos AF nothing is rendered, saved or announced.
    if (!copiarQmpGastos(calc, m.condiciones.qmpIni))
        return;
    render(calc, m);
    calc.showToast("QMP sincronizado desde Gastos AF");
    calc.autoSave();
}

BlockDecl bloqueCopias(const std::string& sufijo, const char* notaId)
{
    BlockDecl copias;
    copias.title = "Gastos de la instalación — desde módulo Gastos AF";
    copias.buttons = {{"↗ Gastos Artefactos", "Abrir el módulo Gastos Artefactos", "ir-gastos", false, ""}};
    auto copia = [&sufijo](const char* id, const char* label) {
        // Ids are "cc-" plus the link id plus the suffix, so each panel holds its own copies of
        // the four totals.
        return FieldDecl{
            .id = std::string("cc-") + id + sufijo, .label = label, .kind = FieldKind::Result, .unit = "L/min"};
    };
    copias.fields = {
        copia(link::QI_AF, "QI Total — AF"),
        copia(link::QMP_AF, "QMP — AF"),
        copia(link::QI_AC, "QI Total — AC"),
        copia(link::QMP_AC, "QMP — AC"),
        FieldDecl{.id = notaId,
            .kind = FieldKind::Line,
            .initial = "Los valores se actualizan al calcular en Gastos Artefactos — QMP = 1.7391 × QI^0.6891 "
                       "(NCh 2485)"},
    };
    return copias;
}

std::vector<FieldDecl> camposResultado(const Metodo& m, const char* leyendaId)
{
    const IdsResultados& ids = m.resultados;
    return {
        FieldDecl{.id = leyendaId,
            .kind = FieldKind::Line,
            .initial = "🟢 En norma   🟡 Al límite   🔴 Fuera de norma   · pase el cursor sobre cada resultado "
                       "para ver la norma"},
        FieldDecl{.id = ids.perd, .label = "Pérdida Total Acumulada", .kind = FieldKind::Result, .unit = "mca"},
        FieldDecl{.id = ids.pres, .label = "Presión Mínima en Destino", .kind = FieldKind::Result, .unit = "mca"},
        FieldDecl{.id = ids.vel, .label = "Velocidad Máxima", .kind = FieldKind::Result, .unit = "m/s"},
    };
}

void declararPanel(ModuleDecl& decl, const Metodo& m, const Panel& panel)
{
    decl.available = true;
    decl.toolbar.limpiar = true;
    decl.toolbar.calcular = true;
    decl.toolbar.excel = true;
    decl.toolbar.pdf = true;
    decl.toolbar.word = true;
    // Block order on the panel: the formula widget, the boundary conditions with the copied totals
    // inside, the stretch table with its results, then any extra blocks.
    decl.blocks.push_back(typedBlock(WidgetBlock{panel.formula}));

    BlockDecl cond;
    cond.title = "Condiciones de Contorno";
    cond.marker = "🎯";
    cond.columns = 4;
    cond.buttons = {{"↔ AF", "Usar QMP calculado de Gastos AF", "sync-qmp", false, ""}};
    cond.fields = panel.condiciones;
    cond.children.push_back(bloqueCopias(panel.sufijoCopias, panel.notaCopias.c_str()));
    decl.blocks.push_back(cond);

    BlockDecl tabla;
    tabla.title = panel.tituloTabla;
    tabla.marker = panel.marcaTabla;
    tabla.buttons = {{"+ Agregar tramo", "", "add", true, ""}};
    tabla.children.push_back(typedBlock(WidgetBlock{panel.tabla}));
    tabla.fields = camposResultado(m, panel.leyenda.c_str());
    decl.blocks.push_back(tabla);
    for (const BlockDecl& b : panel.adicionales)
        decl.blocks.push_back(b);

    addRefDiametros(decl);
    declararHandlers(decl, m);
}

void declararHandlers(ModuleDecl& decl, const Metodo& m)
{
    // Every handler keeps this pointer, so the Metodo must outlive the declaration.
    const Metodo* metodo = &m;
    decl.calcular = [metodo](Calculadora& c) { render(c, *metodo); };
    decl.entry = [metodo](Calculadora& c) {
        mostrarRefDiametros(c);
        updateCondicionesContorno(c);
        render(c, *metodo);
    };
    decl.clear = [metodo](Calculadora& c) {
        // The list is emptied and the results cleared; the render only happens while the panel is
        // visible, and the topic is notified either way.
        metodo->lista(c) = Json::array();
        limpiarResultados(c, metodo->resultados);
        if (c.visiblePanel() == metodo->key)
            render(c, *metodo);
        c.notify(metodo->topic);
    };
    decl.actions["add"] = [metodo](Calculadora& c) { agregar(c, *metodo); };
    decl.actions["sync-qmp"] = [metodo](Calculadora& c) { sincronizarQmp(c, *metodo); };
    decl.actions["ir-gastos"] = [](Calculadora& c) { c.navGo("gastos", "ap"); };
    decl.actions["startup"] = [metodo](Calculadora& c) {
        // A project opened or restored brings its own stretches: its totals are computed at once,
        // so the modules that read them never see those of the work that was open before.
        c.subscribe([&c, metodo](const std::string& topic) {
            if (topic != topics::TRAMOS)
                return;
            c.guard(std::string(metodo->key) + ": proyecto", [&c, metodo] {
                // A project with stretches, or one whose earlier results are still showing, is
                // recomputed; an empty project with no results is left as is.
                if (!metodo->leer(c).empty() || c.fields().computed(metodo->resultados.perd))
                    render(c, *metodo);
            });
        });
    };
    const IdsCondiciones& ids = m.condiciones;
    const std::array<std::pair<const char*, const char*>, 3> condiciones = {{
        {ids.pIni, "20 mca"},
        {ids.pMin, "5 mca"},
        {ids.qmpIni, "el QMP de Gastos AF"},
    }};
    for (std::size_t k = 0; k < condiciones.size(); ++k) {
        const char* id = condiciones[k].first;  // named, not bound: lambdas capture them
        const char* usa = condiciones[k].second;
        const char* nombre = m.nombresCondiciones[k];
        // Each condition field warns about unreadable text, recomputes the chain and saves on
        // every input.
        decl.onInput[id] = [metodo, id, nombre, usa](Calculadora& c) {
            avisarCondicion(c, id, nombre, usa);
            render(c, *metodo);
            c.autoSave();
        };
    }
    // The global material only seeds new stretches, so changing it saves without recomputing.
    decl.onInput[m.materialGlobal] = [](Calculadora& c) { c.autoSave(); };
}

}  // namespace cx::tramos
