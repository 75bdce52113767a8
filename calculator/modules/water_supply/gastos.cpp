/*
 * Keeps the cold ("af") and hot ("ac") fixture lists of the water supply module and the fixture
 * catalog they draw from. Each list row holds a fixture symbol, a quantity and a unit flow copied
 * from the catalog. Totals go into the field store: QI is the sum of quantity times flow, QMP
 * comes from cxQMPporPais, and both are then copied into "cc-" fields. The working catalog
 * calc.ARTS starts as a copy of the built-in table. Edited cells keep a snapshot so they can be
 * restored, custom fixtures are added from a form or merged from the stored team catalog, and the
 * custom entries can be exported or published as JSON. gastosModule declares the cards and wires
 * every action; its startup action fixes the order in which catalog, sample rows, totals and team
 * merge are loaded.
 */
#include "gastos.h"

#include <cmath>
#include <stdexcept>

#include <map>

#include "calculator/core/entradas.h"
#include "calculator/core/links.h"
#include "common/format.h"
#include "common/json_read.h"
#include "gastos_reporte.h"

namespace cx::gastos {

namespace {

// Labels for the fixture selector groups and for the add-card toggle. TOGGLE_OPEN and TOGGLE_CLOSE
// are swapped into the hidden "art-toggle" field as the card opens and closes.
const char* OPT_NONE = "— Seleccionar —";
const char* GROUP_RIDAA = "── RIDAA Anexo 3 ──";
const char* GROUP_FAB = "── Fabricante (personalizado) ──";
const char* TOGGLE_OPEN = "＋ Artefacto personalizado";
const char* TOGGLE_CLOSE = "✕ Cerrar";
const std::string COL_CANTIDAD = "Cantidad";  // the rows' quantity column, as headed and named in toasts

// Compares symbols ignoring ASCII case, so "wc" and "Wc" count as the same symbol. Duplicate
// checks use this rule, while fixtureBySymbol matches exactly.
bool sameSymbol(const std::string& a, const std::string& b)
{
    return toLowerAscii(a) == toLowerAscii(b);
}

// True when any catalog fixture, built-in or custom, already uses this symbol under the
// case-insensitive rule. saveArtefacto and cxMergeCatalogo rely on it to keep symbols distinct.
bool symbolExists(const Calculadora& calc, const std::string& simb)
{
    for (const Fixture& f : calc.ARTS)
        if (sameSymbol(f.simb, simb))
            return true;
    return false;
}

// Exact, case-sensitive lookup of the first fixture with this symbol, or nullptr. The pointer goes
// into calc.ARTS and is valid only until that vector is resized, so callers copy what they need at
// once.
const Fixture* fixtureBySymbol(const Calculadora& calc, const std::string& simb)
{
    for (const Fixture& f : calc.ARTS)
        if (f.simb == simb)
            return &f;
    return nullptr;
}

// Only the two list keys are accepted. Any other key throws invalid_argument, so rowsOf never
// falls back to the hot list by mistake.
void checkTipo(const std::string& tipo)
{
    if (tipo != "af" && tipo != "ac")
        throw std::invalid_argument("lista de artefactos desconocida: " + tipo);
}

// A number from outside (a typed text or a JSON member); anything else counts 0.
double coerce(const Json& v)
{
    if (v.is_number())
        return v.get<double>();
    // A string gives the first number parseFirstNumber finds in it, or 0 when it finds none.
    if (v.is_string())
        return parseFirstNumber(v.get<std::string>()).value_or(0.0);
    // true counts 1 and false 0. Null, arrays and objects fall through to the final 0.
    if (v.is_boolean())
        return v.get<bool>() ? 1 : 0;
    return 0;
}

// Reads the three UEH classes from a JSON array. Missing entries stay 0 and entries past the third
// are ignored, so [3, 5] gives {3, 5, 0}. A non-array gives all zeros.
std::array<double, 3> coerceUeh(const Json& v)
{
    std::array<double, 3> out{0, 0, 0};
    if (!v.is_array())
        return out;
    for (std::size_t i = 0; i < 3 && i < v.size(); ++i)
        out[i] = coerce(v[i]);
    return out;
}

// Notifies the four topics whose views list catalog fixtures (both flow lists, the catalog and
// UEH), after the catalog gains or loses a fixture.
void refreshLists(Calculadora& calc)
{
    calc.notify(topics::GASTOS_AF);
    calc.notify(topics::GASTOS_AC);
    calc.notify(topics::ARTS);
    calc.notify(topics::UEH);
}

}  // namespace

// Built once on first call and shared from then on. Startup copies it into calc.ARTS, so edits to
// the working catalog never reach this table. The Fixture fields a Row does not carry keep their
// default values.
const std::vector<Fixture>& ARTS_BASE()
{
    // RIDAA Anexo 3 (qi), NCh 2485 / Hunter classes (UEH); the simultaneous and Argentine
    // flows carry the nearest equivalent where those standards have no row of their own.
    static const std::vector<Fixture> base = [] {
        // Columns in order: name, symbol, cold and hot unit flow in L/min, UEH for classes 1 to 3,
        // then cesAF, cesAC, arAF, arAC, and the discharge diameter desc in mm.
        struct Row {
            const char* nombre;
            const char* simb;
            double qiAF, qiAC;
            std::array<double, 3> ueh;
            double cesAF, cesAC, arAF, arAC, desc;
        };
        static const Row rows[] = {
            {"Inodoro corriente", "Wc", 10, 0, {3, 5, 6}, 0.10, 0, 0.20, 0, 100},
            {"Inodoro con válvula automática", "Wcva", 10, 0, {3, 5, 6}, 1.25, 0, 1.50, 0, 100},
            {"Baño lluvia", "Bll", 10, 10, {2, 6, 6}, 0.20, 0.10, 0.12, 0.18, 50},
            {"Baño tina", "Bo", 15, 15, {3, 4, 4}, 0.30, 0.20, 0.12, 0.18, 40},
            {"Lavatorio", "Lo", 8, 8, {1, 2, 2}, 0.10, 0.065, 0.08, 0.12, 32},
            {"Bidet", "Bd", 6, 6, {1, 2, 2}, 0.10, 0.065, 0.08, 0.12, 32},
            {"Urinario corriente", "Ur", 6, 0, {1, 1, 1}, 0.04, 0, 0.15, 0, 50},
            {"Urinario con válvula automática", "Urva", 6, 0, {1, 1, 1}, 0.15, 0, 0.15, 0, 50},
            {"Lavaplatos", "Lp", 12, 12, {3, 3, 8}, 0.20, 0.10, 0.08, 0.12, 50},
            {"Lavadero", "Lv", 15, 15, {3, 6, 6}, 0.20, 0.10, 0.08, 0.12, 50},
            {"Lavacopas", "Lc", 12, 12, {3, 3, 8}, 0.20, 0.10, 0.08, 0.12, 50},
            {"Bebedero", "Be", 5, 0, {1, 1, 1}, 0.10, 0, 0.08, 0, 25},
            {"Salivera dentista", "Sd", 5, 0, {1, 1, 1}, 0.10, 0, 0.08, 0, 25},
            {"Llave de riego 13mm", "Llj13", 20, 0, {0, 0, 0}, 0.20, 0, 0.20, 0, 13},
            {"Llave de riego 19mm", "Llj19", 50, 0, {0, 0, 0}, 0.20, 0, 0.20, 0, 19},
            {"Urinario con cañería perforada", "Urcp", 10, 0, {1, 1, 1}, 0.15, 0, 0.15, 0, 50},
            {"Ducha con cañería perforada", "Dcp", 40, 0, {2, 4, 6}, 0.20, 0, 0.12, 0, 50},
            {"Máquina lavar vajillas", "Lvaj", 15, 15, {4, 6, 6}, 0.15, 0.10, 0.20, 0, 50},
            {"Máquina lavar ropas", "Mlav", 15, 15, {4, 6, 6}, 0.20, 0.15, 0.20, 0, 50},
            {"Refrigerador", "R", 8, 0, {1, 1, 1}, 0.10, 0, 0.10, 0, 13},
        };
        std::vector<Fixture> out;
        for (const Row& r : rows) {
            Fixture f;
            f.nombre = r.nombre;
            f.simb = r.simb;
            f.qiAF = r.qiAF;
            f.qiAC = r.qiAC;
            f.ueh = r.ueh;
            f.cesAF = r.cesAF;
            f.cesAC = r.cesAC;
            f.arAF = r.arAF;
            f.arAC = r.arAC;
            f.desc = r.desc;
            out.push_back(f);
        }
        return out;
    }();
    return base;
}

// Mutable access to one list's rows: "af" gives STATE.gastos.af and "ac" gives STATE.gastos.ac.
// Any other key throws through checkTipo.
std::vector<FixtureRow>& rowsOf(Calculadora& calc, const std::string& tipo)
{
    checkTipo(tipo);
    return tipo == "af" ? calc.STATE.gastos.af : calc.STATE.gastos.ac;
}

// Const twin of rowsOf, used by the form cells and other read-only callers, with the same key
// check.
const std::vector<FixtureRow>& rowsOf(const Calculadora& calc, const std::string& tipo)
{
    checkTipo(tipo);
    return tipo == "af" ? calc.STATE.gastos.af : calc.STATE.gastos.ac;
}

// QI is the plain sum of quantity times unit flow. For example, 9 Wc at 10 plus 12 Lo at 8 gives
// 90 + 96 = 186. QMP is handed to cxQMPporPais with the list key; it returns the value together
// with the method, input and unit it used.
TotalesLista totalesLista(const Calculadora& calc, const std::vector<FixtureRow>& rows, const std::string& tipo)
{
    TotalesLista t;
    for (const FixtureRow& r : rows)
        t.qi += r.cant * r.qi;
    t.qmp = cxQMPporPais(calc, rows, tipo);
    return t;
}

// Writes one list's totals into its fields: QI with one decimal, QMP with two, and the caption
// shown on the QMP box.
void calcGastosType(Calculadora& calc, const std::string& tipo)
{
    const auto& rows = rowsOf(calc, tipo);
    const TotalesLista t = totalesLista(calc, rows, tipo);
    FieldStore& fs = calc.fields();
    fs.setText("qi-" + tipo, fixed(t.qi, 1));
    fs.setText("qmp-" + tipo, fixed(t.qmp.qmp, 2));
    std::string label = "QMP (" + t.qmp.metodo + ")";
    // When QMP was not reached directly in L/min, the caption also shows the input and its unit.
    // "UG" inputs get no decimals and other units get two, so an input of 42 UG adds " · 42 UG"
    // after the method.
    if (t.qmp.unidad != "L/min")
        label += " · " + fixed(t.qmp.entrada, t.qmp.unidad == "UG" ? 0 : 2) + " " + t.qmp.unidad;
    fs.setText("qmp-lbl-" + tipo, label);
}

// Mirrors the four list totals into two "cc-" copies each, one plain and one with a "-c" suffix.
// It reads whatever the fields hold now, so it must run after calcGastosType has written them.
void copiarTotales(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    for (const char* id : {link::QI_AF, link::QMP_AF, link::QI_AC, link::QMP_AC}) {
        fs.setText(std::string("cc-") + id, fs.text(id));
        fs.setText(std::string("cc-") + id + "-c", fs.text(id));
    }
}

// Recomputes both lists and only then copies, because copiarTotales reads the fields these two
// calls have just written.
void calcGastos(Calculadora& calc)
{
    calcGastosType(calc, "af");
    calcGastosType(calc, "ac");
    copiarTotales(calc);
}

// ── rows ──

static void rowsChanged(Calculadora& calc, const std::string& tipo)
{
    // The edited list's topic is notified first so its rows redraw. Then only that list's totals
    // are recomputed, because the other list is unchanged.
    calc.notify("gastos." + tipo);
    // Only the edited list changes: its totals, then their copies.
    calcGastosType(calc, tipo);
    copiarTotales(calc);
    calc.autoSave();
}

// Appends a value-initialized row to the list and recomputes that list's totals.
void addArtRow(Calculadora& calc, const std::string& tipo)
{
    rowsOf(calc, tipo).push_back(FixtureRow{});
    rowsChanged(calc, tipo);
}

// Sets a row's fixture from a selector value. Empty clears the row's symbol, name and unit flow
// but keeps its quantity. A known symbol copies the fixture's name and the flow for this list
// (qiAC for "ac"). An unknown symbol, "Otro…" or an out-of-range index does nothing.
void selArt(Calculadora& calc, const std::string& tipo, std::size_t idx, const std::string& simb)
{
    auto& rows = rowsOf(calc, tipo);
    if (idx >= rows.size() || simb == OPTION_OTRO)
        return;  // "Otro…" leaves the row as it was
    FixtureRow& row = rows[idx];
    if (simb.empty()) {
        row.simb.clear();
        row.nombre.clear();
        row.qi = 0;
    } else {
        const Fixture* f = fixtureBySymbol(calc, simb);
        if (!f)
            return;
        row.simb = f->simb;
        row.nombre = f->nombre;
        // The unit flow is copied into the row. A later catalog edit therefore does not change
        // rows already chosen until their fixture is selected again.
        row.qi = tipo == "af" ? f->qiAF : f->qiAC;
    }
    rowsChanged(calc, tipo);
}

// The typed quantity is read through LecturaEntradas under the column heading. Invalid text leaves
// the row untouched. An empty reading or a valid negative value is stored as 0.
void updArtCant(Calculadora& calc, const std::string& tipo, std::size_t idx, const std::string& cantText)
{
    auto& rows = rowsOf(calc, tipo);
    if (idx >= rows.size())
        return;
    LecturaEntradas entradas(calc);
    const double v = entradas.numero(cantText, COL_CANTIDAD).value_or(0.0);
    if (!entradas.validas()) {
        calc.notify("gastos." + tipo);  // the cell shows back the quantity it had
        return;
    }
    rows[idx].cant = v > 0 ? v : 0;
    rowsChanged(calc, tipo);
}

// Erasing shifts later rows up by one index. An out-of-range index does nothing.
void delArtRow(Calculadora& calc, const std::string& tipo, std::size_t idx)
{
    auto& rows = rowsOf(calc, tipo);
    if (idx >= rows.size())
        return;
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(idx));
    rowsChanged(calc, tipo);
}

// Options in order: the empty "none" choice, built-in fixtures in the RIDAA group, custom ones
// marked with ⚙ in the manufacturer group, and "Otro…" only when otro is true.
std::vector<Option> fixtureOptions(const Calculadora& calc, bool otro)
{
    std::vector<Option> out;
    out.push_back({"", OPT_NONE, ""});
    for (const Fixture& f : calc.ARTS)
        if (!f.custom)
            out.push_back({f.simb, f.nombre, GROUP_RIDAA});
    for (const Fixture& f : calc.ARTS)
        if (f.custom)
            out.push_back({f.simb, f.nombre + " ⚙", GROUP_FAB});
    if (otro)
        out.push_back({OPTION_OTRO, "Otro…", ""});
    return out;
}

// ── catalog ──

void editarArtefacto(Calculadora& calc, std::size_t idx, const std::string& campo, const std::string& valor)
{
    // Edits one numeric cell of catalog fixture idx. campo picks the field, and the UEH fields get
    // a readable name for the toast. An unknown campo throws before any input is read, so
    // COLUMNAS.at below always finds its key.
    if (idx >= calc.ARTS.size())
        return;
    Fixture& f = calc.ARTS[idx];
    double* target = nullptr;
    std::string nombreCampo = campo;
    if (campo == "qiAF")
        target = &f.qiAF;
    else if (campo == "qiAC")
        target = &f.qiAC;
    else if (campo == "desc")
        target = &f.desc;
    else if (campo == "ueh1") {
        target = &f.ueh[0];
        nombreCampo = "UEH Cl.1";
    } else if (campo == "ueh2") {
        target = &f.ueh[1];
        nombreCampo = "UEH Cl.2";
    } else if (campo == "ueh3") {
        target = &f.ueh[2];
        nombreCampo = "UEH Cl.3";
    }
    if (!target)
        throw std::invalid_argument("campo de artefacto desconocido: " + campo);

    // The catalog's heading of the column edited.
    static const std::map<std::string, std::string> COLUMNAS = {{"qiAF", "QI AF (L/min)"}, {"qiAC", "QI AC (L/min)"},
        {"desc", "Ø desc. (mm)"}, {"ueh1", "UEH Cl.1"}, {"ueh2", "UEH Cl.2"}, {"ueh3", "UEH Cl.3"}};
    // The number is read under the catalog column heading, so any input warning names that column.
    // Invalid text changes nothing and only redraws the catalog.
    LecturaEntradas entradas(calc);
    const auto leido = entradas.numero(valor, COLUMNAS.at(campo));
    if (!entradas.validas()) {
        calc.notify(topics::ARTS);  // the cell shows back the value it had
        return;
    }
    // The snapshot is taken only before the first edit. After edits from 10 to 12 and then to 14,
    // a restore still brings back 10.
    if (!f.original)
        f.original = Fixture::Original{f.qiAF, f.qiAC, f.desc, f.ueh};
    // An empty reading stores 0. After the change, both list totals are recomputed and the state
    // is saved.
    double v = leido.value_or(0.0);
    if (v < 0)
        v = 0;  // the catalog cells have a minimum of 0
    *target = v;
    f.modificado = true;
    calc.notify(topics::ARTS);
    calc.showToast("✏ " + f.nombre + " — " + nombreCampo + " actualizado a " + plainNumber(v));
    calcGastos(calc);
    calc.autoSave();
}

// Puts back the snapshot taken by editarArtefacto and drops it. Returns false for a fixture never
// edited, which lets callers count restorations and skip the toast.
static bool restore(Fixture& f)
{
    if (!f.original)
        return false;
    f.qiAF = f.original->qiAF;
    f.qiAC = f.original->qiAC;
    f.desc = f.original->desc;
    f.ueh = f.original->ueh;
    f.original.reset();
    f.modificado = false;
    return true;
}

// Out-of-range or unedited fixtures return before any notify, toast or save.
void resetArtefacto(Calculadora& calc, std::size_t idx)
{
    if (idx >= calc.ARTS.size() || !restore(calc.ARTS[idx]))
        return;
    calc.notify(topics::ARTS);
    calc.showToast("↺ " + calc.ARTS[idx].nombre + " — valores RIDAA restaurados");
    calc.autoSave();
}

// Restores every edited fixture and reports how many. The catalog topic is notified and the state
// saved even when none had changed.
void resetAllArtefactos(Calculadora& calc)
{
    int n = 0;
    for (Fixture& f : calc.ARTS)
        if (restore(f))
            ++n;
    calc.notify(topics::ARTS);
    if (n > 0)
        calc.showToast("↺ " + std::to_string(n) + " artefacto(s) restaurados a valores RIDAA");
    else
        calc.showToast("No hay valores modificados que restaurar");
    calc.autoSave();
}

// Opens or closes the add card by flipping its current visibility. Opening clears every form field
// and the error line, so a previous entry does not come back.
void toggleAddArtefacto(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    const bool open = !fs.visible("art-card");
    if (open) {
        for (const char* id : {"art-nombre", "art-simb", "art-desc", "art-qiAF", "art-qiAC", "art-ueh1", "art-ueh2",
                 "art-ueh3", "art-fab", "art-error"})
            fs.setText(id, "");
    }
    fs.setVisible("art-card", open);
    fs.setText("art-toggle", open ? TOGGLE_CLOSE : TOGGLE_OPEN);
}

static void closeAddCard(Calculadora& calc)
{
    calc.fields().setVisible("art-card", false);
    calc.fields().setText("art-toggle", TOGGLE_OPEN);
}

// Checks run in order: input warnings, then name, symbol, QI AF greater than 0, and duplicate
// symbol. Only the first failure is written to "art-error". The !(qiAF > 0) form also rejects a
// NaN value.
void saveArtefacto(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    const std::string nombre = trim(fs.text("art-nombre"));
    const std::string simb = trim(fs.text("art-simb"));
    LecturaEntradas entradas(calc);
    const auto desc = entradas.numero("art-desc");
    const double qiAF = entradas.numero("art-qiAF").value_or(0.0);
    const auto qiAC = entradas.numero("art-qiAC");
    const auto ueh1 = entradas.numero("art-ueh1");
    const auto ueh2 = entradas.numero("art-ueh2");
    const auto ueh3 = entradas.numero("art-ueh3");
    if (!entradas.validas()) {
        fs.setText("art-error", "⚠ " + entradas.aviso() + ".");
        return;
    }
    std::string error;
    if (nombre.empty())
        error = "⚠ El nombre del artefacto es obligatorio.";
    else if (simb.empty())
        error = "⚠ La simbología es obligatoria.";
    else if (!(qiAF > 0))
        error = "⚠ El QI Agua Fría debe ser mayor a 0.";
    else if (symbolExists(calc, simb))
        error = "⚠ La simbología \"" + simb + "\" ya existe en el catálogo.";
    if (!error.empty()) {
        fs.setText("art-error", error);
        return;
    }
    Fixture f;
    f.nombre = nombre;
    f.simb = utf8Prefix(simb, 8);
    f.qiAF = qiAF;
    // Optional fields left empty are stored as 0. A blank manufacturer leaves fabricante unset.
    f.qiAC = qiAC.value_or(0.0);
    f.ueh = {ueh1.value_or(0.0), ueh2.value_or(0.0), ueh3.value_or(0.0)};
    f.desc = desc.value_or(0.0);
    const std::string fab = trim(fs.text("art-fab"));
    if (!fab.empty())
        f.fabricante = fab;
    f.custom = true;
    // After appending, the card is closed and every fixture list is refreshed, so the new fixture
    // appears in the selectors.
    calc.ARTS.push_back(f);
    fs.setText("art-error", "");
    closeAddCard(calc);
    refreshLists(calc);
    calc.showToast("✓ Artefacto \"" + nombre + "\" agregado al catálogo");
    calc.autoSave();
}

// Only custom fixtures can be deleted; built-in ones return at once.
void deleteCustomArt(Calculadora& calc, std::size_t idx)
{
    if (idx >= calc.ARTS.size() || !calc.ARTS[idx].custom)
        return;
    // The symbol is copied because idx may point at another fixture by the time the answer
    // arrives. The lambda searches by symbol instead.
    const std::string simb = calc.ARTS[idx].simb;
    const std::string question = "¿Eliminar \"" + calc.ARTS[idx].nombre + "\" del catálogo personalizado?";
    auto remove = [&calc, simb](bool yes) {
        if (!yes)
            return;
        // The catalog may have changed while the question was open: find the fixture again.
        for (std::size_t i = 0; i < calc.ARTS.size(); ++i) {
            if (calc.ARTS[i].custom && calc.ARTS[i].simb == simb) {
                calc.ARTS.erase(calc.ARTS.begin() + static_cast<std::ptrdiff_t>(i));
                refreshLists(calc);
                calc.showToast("Artefacto eliminado del catálogo");
                calc.autoSave();
                return;
            }
        }
    };
    // With a prompt service, deletion waits for confirmation and runs inside calc.guard. Without
    // one, it happens at once. Both lambdas hold calc by reference, so calc must outlive the
    // question.
    if (calc.services().prompt)
        calc.services().prompt->confirm(
            question, [&calc, remove](bool yes) { calc.guard("gastos: eliminar artefacto", [&] { remove(yes); }); });
    else
        remove(true);
}

// ── group catalog ──

Json catalogoPersonalizado(const Calculadora& calc)
{
    // Collects only the custom fixtures and materials, using the member names cxMergeCatalogo
    // reads back. A missing manufacturer is written as JSON null.
    Json artefactos = Json::array();
    for (const Fixture& f : calc.ARTS) {
        if (!f.custom)
            continue;
        artefactos.push_back({{"nombre", f.nombre}, {"simb", f.simb}, {"qiAF", f.qiAF}, {"qiAC", f.qiAC},
            {"ueh", {f.ueh[0], f.ueh[1], f.ueh[2]}}, {"desc", f.desc},
            {"fabricante", f.fabricante ? Json(*f.fabricante) : Json(nullptr)}});
    }
    Json materiales = Json::array();
    for (const Material& m : calc.MATERIALES) {
        if (!m.custom)
            continue;
        materiales.push_back({{"label", m.label}, {"familia", m.familia}, {"dint", m.dint}, {"C", m.C},
            {"fabricante", m.fabricante ? Json(*m.fabricante) : Json(nullptr)}});
    }
    return Json{{"artefactos", artefactos}, {"materiales", materiales}};
}

void cxExportarCatalogo(Calculadora& calc)
{
    Json doc = catalogoPersonalizado(calc);
    // n and m are counted before "exportado" is added. Without a clock, the timestamp is built
    // from 0 ms. A missing documents service throws after the empty check.
    const std::size_t n = doc["artefactos"].size();
    const std::size_t m = doc["materiales"].size();
    if (n == 0 && m == 0) {
        calc.showToast("No hay artefactos ni materiales personalizados para exportar.");
        return;
    }
    doc["exportado"] = isoDateTimeUtc(calc.services().clock ? calc.services().clock->nowMs() : 0);
    if (!calc.services().documents)
        throw std::runtime_error("no hay dónde guardar documentos");
    calc.services().documents->offerDocument(
        "Caudalix_Catalogo.json", doc.dump(2), [&calc, n, m](const DocumentResult& r) {
            // Only a save or a failure produces a toast; a cancelled dialog ends silently.
            switch (r.outcome) {
            case DocumentOutcome::Saved:
                calc.showToast("Catálogo exportado: " + std::to_string(n) + " artefacto(s), " + std::to_string(m)
                    + " material(es).");
                break;
            case DocumentOutcome::Failed: calc.showToast("No se pudo guardar el catálogo: " + r.error); break;
            case DocumentOutcome::Cancelled: break;
            }
        });
}

// Publishing needs custom entries, both the secrets and platform services, and a non-blank key. A
// missing service and a blank key end with the same administrator toast.
void cxPublicarCatalogo(Calculadora& calc)
{
    Json doc = catalogoPersonalizado(calc);
    const std::size_t n = doc["artefactos"].size();
    if (n == 0 && doc["materiales"].empty()) {
        calc.showToast("No hay artefactos ni materiales personalizados para publicar.");
        return;
    }
    Services& s = calc.services();
    if (!s.secrets || !s.platform) {
        calc.showToast("Publicar al equipo está reservado a administradores.");
        return;
    }
    // doc and n are captured by value because the key arrives after this function has returned.
    // calc is held by reference and must outlive both callbacks.
    s.secrets->readPublishKey([&calc, doc, n](std::optional<std::string> key) {
        calc.guard("gastos: publicar catálogo", [&] {
            const std::string secret = key ? trim(*key) : std::string();
            if (secret.empty()) {
                calc.showToast("Publicar al equipo está reservado a administradores.");
                return;
            }
            calc.showToast("Publicando catálogo…");
            Json body = {{"secret", secret}, {"accion", "catalogo"}, {"artefactos", doc["artefactos"]},
                {"materiales", doc["materiales"]}};
            calc.services().platform->post("/api/calculadora/publicar", body, true, [&calc, n](const Result<Json>& r) {
                if (!r.ok()) {
                    // The offline error is shown exactly as returned; any other error gets the "No
                    // se pudo publicar" prefix.
                    calc.showToast(r.error() == PLATFORM_OFFLINE ? r.error() : "No se pudo publicar: " + r.error());
                    return;
                }
                const Json& a = r.value();
                // Success requires the reply's "ok" member to be exactly true. Otherwise the
                // reply's "error" text is shown when it is a string, and an empty reason when it
                // is not.
                if (a.value("ok", false) == true) {
                    calc.showToast("✓ Catálogo publicado al equipo: " + std::to_string(n) + " artefacto(s).");
                    return;
                }
                const auto err = a.find("error");
                calc.showToast("No se pudo publicar: "
                    + (err != a.end() && err->is_string() ? err->get<std::string>() : std::string()));
            });
        });
    });
}

// Merges the stored team catalog into the working lists. It returns silently when there is no
// settings service, no stored "cx_catalogo", or text that does not parse to an object. Fixtures
// with an empty or already used symbol are skipped, and so are materials with an empty or existing
// label.
void cxMergeCatalogo(Calculadora& calc)
{
    SettingsStore* settings = calc.services().settings;
    if (!settings)
        return;
    auto stored = settings->get("cx_catalogo");
    if (!stored)
        return;
    Json doc = parseJson(*stored);
    if (doc.is_discarded() || !doc.is_object())
        return;

    int addedArts = 0;
    int addedMats = 0;
    if (auto it = doc.find("artefactos"); it != doc.end() && it->is_array()) {
        for (const Json& a : *it) {
            if (!a.is_object())
                continue;
            const std::string simb = trim(memberText(a, "simb"));
            if (simb.empty() || symbolExists(calc, simb))
                continue;
            Fixture f;
            f.nombre = memberText(a, "nombre");
            // A fixture without a name takes its symbol as its name.
            if (f.nombre.empty())
                f.nombre = simb;
            f.simb = simb;
            // Numbers go through coerce, so a null member counts 0 just like a missing one, and
            // true counts 1.
            f.qiAF = a.contains("qiAF") ? coerce(a["qiAF"]) : 0;
            f.qiAC = a.contains("qiAC") ? coerce(a["qiAC"]) : 0;
            f.ueh = coerceUeh(a.contains("ueh") ? a["ueh"] : Json());
            f.desc = a.contains("desc") ? coerce(a["desc"]) : 0;
            const std::string fab = memberText(a, "fabricante");
            if (!fab.empty())
                f.fabricante = fab;
            f.custom = true;
            f.central = true;
            calc.ARTS.push_back(f);
            ++addedArts;
        }
    }
    if (auto it = doc.find("materiales"); it != doc.end() && it->is_array()) {
        for (const Json& m : *it) {
            if (!m.is_object())
                continue;
            const std::string label = memberText(m, "label");
            if (label.empty())
                continue;
            // Material labels are compared exactly, unlike fixture symbols, which are compared
            // ignoring case.
            bool exists = false;
            for (const Material& x : calc.MATERIALES)
                exists = exists || x.label == label;
            if (exists)
                continue;
            Material mat;
            mat.label = label;
            mat.familia = memberText(m, "familia");
            if (mat.familia.empty())
                mat.familia = "otro";
            mat.dint = m.contains("dint") ? coerce(m["dint"]) : 0;
            // Without a "C" member the coefficient comes from getC of the family. A missing family
            // becomes "otro" first, so getC("otro") is used.
            mat.C = m.contains("C") ? coerce(m["C"]) : getC(mat.familia);
            const std::string fab = memberText(m, "fabricante");
            if (!fab.empty())
                mat.fabricante = fab;
            mat.custom = true;
            mat.central = true;
            calc.MATERIALES.push_back(mat);
            ++addedMats;
        }
    }
    // When nothing was added, no view is refreshed and no toast is shown.
    if (addedArts == 0 && addedMats == 0)
        return;
    refreshLists(calc);
    calc.notify(topics::MATERIALES);
    const std::string msg = "Catálogo del equipo: +" + std::to_string(addedArts) + " artefacto(s), +"
        + std::to_string(addedMats) + " material(es).";
    // With a scheduler, the toast waits 1200 ms; without one, it shows at once.
    if (calc.services().scheduler)
        calc.services().scheduler->schedule(1200, [&calc, msg] { calc.showToast(msg); });
    else
        calc.showToast(msg);
}

// Loads the sample data: six cold rows, one hot row and five UEH rows, and empties the tramos of
// both STATE and STATE_CIN. Names and flows come from calc.ARTS, so the catalog must be loaded
// first. An unknown symbol keeps the symbol as its name and gets flow 0.
void cargarEjemplo(Calculadora& calc)
{
    auto row = [&calc](const char* simb, double cant, bool hot) {
        const Fixture* f = fixtureBySymbol(calc, simb);
        return FixtureRow{simb, f ? f->nombre : simb, cant, f ? (hot ? f->qiAC : f->qiAF) : 0};
    };
    calc.STATE.gastos.af = {row("Wc", 9, false), row("Lo", 12, false), row("Bll", 6, false), row("Ur", 4, false),
        row("Llj13", 1, false), row("Lp", 1, false)};
    calc.STATE.gastos.ac = {row("Bll", 6, true)};
    calc.STATE.ueh = {{"Wc", "Inodoro corriente", 10}, {"Lo", "Lavatorio", 12}, {"Bll", "Baño lluvia", 6},
        {"Lp", "Lavaplatos", 2}, {"Ur", "Urinario corriente", 4}};
    calc.STATE.tramos = Json::array();
    calc.STATE_CIN.tramos = Json::array();
}

// ── form ──

RowListBlock filasBloque(const std::string& tipo)
{
    // These indices follow the order of b.columns below, and cell and edit switch on them.
    enum Col { ART, SIMB, CANT, QI, TOTAL, DEL };
    using K = RowColumn::Kind;
    using A = RowColumn::Align;
    RowListBlock b;
    b.name = "gastos-rows-" + tipo;
    b.topics = {"gastos." + tipo, topics::ARTS};
    b.columns = {
        {"Artefacto", K::Choice, 0, A::Left, "art-sel-" + tipo},
        {"Símb.", K::Fixed, 70, A::Center, ""},
        {COL_CANTIDAD, K::Number, 96, A::Right, "art-cant-" + tipo},
        {"QI unit.", K::Fixed, 80, A::Right, ""},
        {"QI Total", K::Fixed, 86, A::Right, ""},
        {"", K::Delete, 44, A::Center, ""},
    };
    b.deleteTip = "Quitar fila";
    // Rows are read live by index on every call, so the count and the cells always follow the
    // current list.
    b.count = [tipo](const Calculadora& c) { return rowsOf(c, tipo).size(); };
    b.cell = [tipo](const Calculadora& c, std::size_t r, std::size_t col) -> std::string {
        const FixtureRow& row = rowsOf(c, tipo)[r];
        switch (col) {
        case ART: return row.simb;
        // A row with no fixture shows NOT_COMPUTED in the symbol column; the selector column
        // returns the empty symbol.
        case SIMB: return row.simb.empty() ? std::string(NOT_COMPUTED) : row.simb;
        case CANT: return plainNumber(row.cant);
        case QI: return plainNumber(row.qi);
        case TOTAL: return plainNumber(row.cant * row.qi);
        default: return "";
        }
    };
    b.options = [](const Calculadora& c, std::size_t) { return fixtureOptions(c); };
    // Only the fixture and quantity columns are editable; edits to other columns are ignored.
    b.edit = [tipo](Calculadora& c, std::size_t r, std::size_t col, const std::string& text) {
        if (col == ART)
            selArt(c, tipo, r, text);
        else if (col == CANT)
            updArtCant(c, tipo, r, text);
    };
    b.remove = [tipo](Calculadora& c, std::size_t r) { delArtRow(c, tipo, r); };
    return b;
}

RowListBlock catalogoBloque()
{
    // CAMPOS follows the same order as QIAF to UEH3, so col - QIAF picks the field name. For
    // example, UEH2 (7) - QIAF (3) = 4 selects "ueh2".
    enum Col { FUENTE, NOMBRE, SIMB, QIAF, QIAC, DESC, UEH1, UEH2, UEH3, ACCION };
    static const char* const CAMPOS[] = {"qiAF", "qiAC", "desc", "ueh1", "ueh2", "ueh3"};
    using K = RowColumn::Kind;
    using A = RowColumn::Align;
    RowListBlock b;
    b.name = "arts-catalog";
    b.topics = {topics::ARTS};
    b.rowHeight = 34;
    b.maxVisibleRows = 0;  // the whole catalog, the panel scrolls
    const auto numero = [](const char* title, int width) {
        RowColumn c{title, K::Number, width, A::Right, ""};
        c.plain = true;
        return c;
    };
    b.columns = {{"Fuente", K::Fixed, 104, A::Left, ""}, {"Artefacto", K::Fixed, 0, A::Left, ""},
        {"Símb.", K::Fixed, 64, A::Center, ""}, numero("QI AF (L/min)", 100), numero("QI AC (L/min)", 100),
        numero("Ø desc. (mm)", 100), numero("UEH Cl.1", 76), numero("UEH Cl.2", 76), numero("UEH Cl.3", 76),
        {"", K::Action, 44, A::Center, ""}};
    b.count = [](const Calculadora& c) { return c.ARTS.size(); };
    b.cell = [](const Calculadora& c, std::size_t r, std::size_t col) -> std::string {
        const Fixture& f = c.ARTS[r];
        switch (col) {
        case FUENTE: return f.custom ? "⚙ Fabricante" : "RIDAA";
        case NOMBRE: {
            std::string name = f.nombre + (f.modificado ? " ✏" : "");
            if (f.custom && f.fabricante)
                name += "\n" + *f.fabricante;
            return name;
        }
        case SIMB: return f.simb;
        case QIAF: return plainNumber(f.qiAF);
        case QIAC: return plainNumber(f.qiAC);
        case DESC: return plainNumber(f.desc);
        case UEH1:
        case UEH2:
        // col - UEH1 maps the three UEH columns onto indices 0 to 2.
        case UEH3: return plainNumber(f.ueh[col - UEH1]);
        case ACCION: return f.custom ? "✕" : "↺";
        default: return "";
        }
    };
    b.edit = [](Calculadora& c, std::size_t r, std::size_t col, const std::string& text) {
        if (col >= QIAF && col <= UEH3)
            editarArtefacto(c, r, CAMPOS[col - QIAF], text);
    };
    // The last cell restores a built-in fixture or deletes a custom one.
    b.act = [](Calculadora& c, std::size_t r) {
        if (c.ARTS[r].custom)
            deleteCustomArt(c, r);
        else
            resetArtefacto(c, r);
    };
    b.tip = [](const Calculadora& c, std::size_t r, std::size_t col) -> std::string {
        const Fixture& f = c.ARTS[r];
        if (col == ACCION)
            return f.custom ? "Eliminar artefacto personalizado" : "Restaurar valores RIDAA originales";
        if (col == NOMBRE)
            return f.modificado ? "Valores modificados" : "";
        return col >= QIAF && col <= UEH3 ? "Doble clic para editar" : "";
    };
    b.tint = [](const Calculadora& c, std::size_t r) { return c.ARTS[r].modificado ? Tone::Amber : Tone::Normal; };
    // Two lines are used for a custom fixture with a manufacturer, matching the second line the
    // name cell adds.
    b.lines = [](const Calculadora& c, std::size_t r) { return c.ARTS[r].custom && c.ARTS[r].fabricante ? 2 : 1; };
    return b;
}

// Declares the module: an introduction banner, one card per list, and the catalog card with its
// add form. It also declares the action keys the buttons name and the handlers for calculate,
// clear and startup.
ModuleDecl gastosModule()
{
    ModuleDecl m;
    m.followsCountry = true;
    m.report = gastosReporte;
    m.available = true;
    m.toolbar.limpiar = true;
    m.toolbar.calcular = true;
    m.toolbar.excel = true;
    m.toolbar.pdf = true;
    m.toolbar.word = true;

    BlockDecl banner;
    banner.kind = BlockDecl::Kind::Banner;
    banner.children.push_back(typedBlock(WidgetBlock{FORMULA_QMP}));
    banner.title =
        "Ingrese los artefactos según Anexo 3 RIDAA. QMP se calcula con la fórmula oficial RIDAA / NCh 2485:";
    m.blocks.push_back(banner);

    // Each list card gets its rows, an "add-af" or "add-ac" button, a hidden caption that
    // calcGastosType writes, and the QI and QMP results.
    for (const std::string tipo : {"af", "ac"}) {
        BlockDecl card;
        card.title = tipo == "af" ? "Agua Fría (AF)" : "Agua Caliente (AC)";
        card.marker = tipo == "af" ? "🔵" : "🔴";
        card.children.push_back(typedBlock(filasBloque(tipo)));
        card.buttons.push_back({"+ Agregar artefacto", "", "add-" + tipo, false, ""});
        FieldDecl lbl{.id = "qmp-lbl-" + tipo, .label = "", .kind = FieldKind::Line, .initial = "QMP (NCh 2485)"};
        lbl.hidden = true;  // the caption of the QMP box; not drawn on its own
        card.fields.push_back(lbl);
        card.fields.push_back(
            FieldDecl{.id = "qi-" + tipo, .label = "QI Total", .kind = FieldKind::Result, .unit = "L/min"});
        FieldDecl qmp{.id = "qmp-" + tipo, .label = "", .kind = FieldKind::Result, .unit = "L/min"};
        qmp.captionField = "qmp-lbl-" + tipo;
        card.fields.push_back(qmp);
        m.blocks.push_back(card);
        // tipo is a per-iteration copy and is captured by value, so each add action keeps its own
        // list key.
        m.actions["add-" + tipo] = [tipo](Calculadora& c) { addArtRow(c, tipo); };
    }

    BlockDecl catalog;
    catalog.title = "Referencia Gastos Unitarios — Anexo 3 RIDAA";
    catalog.buttons = {
        {"↺ Restaurar todo", "Restaurar todos los valores RIDAA originales", "reset-all", false, ""},
        {"", "", "toggle-custom", false, "art-toggle"},
        {"⬇ Exportar catálogo", "Descargue sus artefactos/materiales personalizados como archivo", "export", false, ""},
        {"☁ Publicar al equipo", "Publique sus artefactos/materiales al equipo (todos los reciben)", "publish", false,
            ""},
    };
    // The second catalog button names "art-toggle" instead of having text. This hidden field holds
    // the label that toggleAddArtefacto swaps.
    FieldDecl toggle{.id = "art-toggle", .kind = FieldKind::Line, .initial = TOGGLE_OPEN};
    toggle.hidden = true;
    catalog.fields.push_back(toggle);

    BlockDecl add;
    // This id is the one toggleAddArtefacto and closeAddCard test and set visible.
    add.id = "art-card";
    add.hidden = true;
    add.title = "＋ Artefacto Personalizado — Fabricante";
    add.hint = "Ingrese los datos según ficha técnica. Quedará disponible en los selectores AF, AC y UEH.";
    add.columns = 3;
    add.fields = {
        FieldDecl{.id = "art-nombre", .label = "Nombre del artefacto *", .kind = FieldKind::Text},
        FieldDecl{.id = "art-simb", .label = "Simbología *", .kind = FieldKind::Text, .maxLength = 8},
        FieldDecl{.id = "art-desc", .label = "Ø descarga (mm)", .kind = FieldKind::Number, .step = 1, .min = 0},
        FieldDecl{.id = "art-qiAF",
            .label = "QI Agua Fría (L/min) *",
            .kind = FieldKind::Number,
            .hint = "Según fabricante",
            .step = 0.1,
            .min = 0},
        FieldDecl{.id = "art-qiAC",
            .label = "QI Agua Caliente (L/min)",
            .kind = FieldKind::Number,
            .placeholder = "0 si no usa AC",
            .step = 0.1,
            .min = 0},
        FieldDecl{.id = "art-fab", .label = "Fabricante / Referencia", .kind = FieldKind::Text},
        FieldDecl{.id = "art-ueh1", .label = "UEH Clase 1", .kind = FieldKind::Number, .step = 1, .min = 0},
        FieldDecl{.id = "art-ueh2", .label = "UEH Clase 2", .kind = FieldKind::Number, .step = 1, .min = 0},
        FieldDecl{.id = "art-ueh3", .label = "UEH Clase 3", .kind = FieldKind::Number, .step = 1, .min = 0},
        FieldDecl{.id = "art-error", .kind = FieldKind::Line},
    };
    add.buttons = {
        {"✓ Agregar al catálogo", "", "save-custom", true, ""}, {"Cancelar", "", "toggle-custom", false, ""}};
    catalog.children.push_back(add);

    catalog.children.push_back(typedBlock(catalogoBloque()));
    m.blocks.push_back(catalog);

    m.calcular = [](Calculadora& c) { calcGastos(c); };
    // Empties both lists and resets their four totals to NOT_COMPUTED. The "cc-" copies and the
    // QMP captions keep their last values.
    m.clear = [](Calculadora& c) {
        c.STATE.gastos.af.clear();
        c.STATE.gastos.ac.clear();
        c.notify(topics::GASTOS_AF);
        c.notify(topics::GASTOS_AC);
        for (const char* id : {"qi-af", "qmp-af", "qi-ac", "qmp-ac"})
            c.fields().setText(id, NOT_COMPUTED);
    };
    m.actions["reset-all"] = [](Calculadora& c) { resetAllArtefactos(c); };
    m.actions["toggle-custom"] = [](Calculadora& c) { toggleAddArtefacto(c); };
    m.actions["save-custom"] = [](Calculadora& c) { saveArtefacto(c); };
    m.actions["export"] = [](Calculadora& c) { cxExportarCatalogo(c); };
    m.actions["publish"] = [](Calculadora& c) { cxPublicarCatalogo(c); };
    // Order matters: the base catalog comes before the sample rows, which look up names in it,
    // then the lists are refreshed and computed. The team merge runs last, so its fixtures follow
    // the built-ins and any duplicate symbols are skipped.
    m.actions["startup"] = [](Calculadora& c) {
        c.ARTS = ARTS_BASE();
        cargarEjemplo(c);
        refreshLists(c);
        calcGastos(c);
        cxMergeCatalogo(c);
    };
    return m;
}

}  // namespace cx::gastos
