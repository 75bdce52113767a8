/*
 * Computes a building's drainage fixture-unit (UEH) total and the minimum collector for it, and
 * also manages the fixture list, the invert check of a single stretch and a multi-stretch
 * collector profile. The fixture list lives in STATE.ueh. It can be filled from the Gastos panel's
 * rows and stays linked through STATE.uehLinked until it is edited by hand; after every change,
 * renderUEHRows recomputes the totals and picks the collector from COL_TBL. The profile is kept in
 * STATE.uehPerfil as the cells were typed, and perfilCalculado recomputes it on each draw,
 * carrying each stretch's end invert into the next stretch. uehModule declares the page's blocks
 * and connects its buttons, inputs and topic subscription to these functions.
 */
#include "ueh.h"

#include <algorithm>
#include <map>

#include "calculator/core/entradas.h"
#include "calculator/core/links.h"
#include "calculator/core/materiales.h"
#include "calculator/modules/water_supply/gastos.h"
#include "common/format.h"
#include "common/number.h"
#include "common/typed_input.h"
#include "ueh_reporte.h"

namespace cx::ueh {

namespace {

// This text is both the header of the quantity column and the label passed to entradas.numero when
// a typed quantity is read.
const char* COL_CANTIDAD = "Cantidad";
const char* SUB_INICIAL = "Pendiente 2% · NCh 3241";
const char* PREGUNTA_REEMPLAZO = "Esto reemplazará la tabla de UEH con los artefactos definidos en Gastos. ¿Continuar?";

// Searches the catalog linearly for the symbol and returns nullptr when no fixture has it; callers
// treat that as a symbol they cannot resolve.
const Fixture* fixtureBySymbol(const Calculadora& calc, const std::string& simb)
{
    for (const Fixture& f : calc.ARTS)
        if (f.simb == simb)
            return &f;
    return nullptr;
}

// A row of the list was edited by hand: the list no longer mirrors Gastos.
void filasEditadas(Calculadora& calc)
{
    // Clearing the link first stops the Gastos subscription in startup from overwriting the
    // hand-edited list.
    calc.STATE.uehLinked = false;
    renderUEHRows(calc);
    calc.autoSave();
}

// Applies the same filter as filasDesdeGastos: a symbol and a quantity above 0, in either the af
// or the ac list. A true result therefore means a sync will bring at least one row.
bool hayArtefactosEnGastos(const Calculadora& calc)
{
    for (const auto* lista : {&calc.STATE.gastos.af, &calc.STATE.gastos.ac})
        for (const FixtureRow& r : *lista)
            if (!r.simb.empty() && r.cant > 0)
                return true;
    return false;
}

// ── collector profile records (`STATE.uehPerfil`: the cells as typed) ──

std::string celda(const Json& fila, const char* key)
{
    // Returns the cell as text. A string comes back as stored and a number goes through
    // plainNumber; a missing key, null or any other type gives "", so the parsers always receive
    // text.
    auto it = fila.find(key);
    if (it == fila.end() || it->is_null())
        return "";
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_number())
        return plainNumber(it->get<double>());
    return "";
}

// Yields one stretch per stored row, in the same order. A row that is not an object still produces
// a default stretch, so the indices stay aligned with the rows of the table.
std::vector<TramoPerfil> tramosPerfil(const Calculadora& calc)
{
    std::vector<TramoPerfil> out;
    const Json& perfil = calc.STATE.uehPerfil;
    if (!perfil.is_array())
        return out;
    for (const Json& f : perfil) {
        TramoPerfil t;
        if (!f.is_object()) {
            out.push_back(t);
            continue;
        }
        // Any tipo other than "ud", including an empty one, counts as an interior stretch.
        t.tipo = celda(f, "tipo") == "ud" ? "ud" : "int";
        // A cell that does not parse leaves its optional empty, and perfilCalculado treats an
        // empty optional as a missing value.
        t.ct0 = parseTypedInput(celda(f, "ct0"));
        t.ct1 = parseTypedInput(celda(f, "ct1"));
        t.largo = parseTypedInput(celda(f, "long"));
        t.pend = parseTypedInput(celda(f, "pend"));
        out.push_back(t);
    }
    return out;
}

// Formats with two decimals, or returns the not-computed mark when there is no value.
std::string dos(std::optional<double> v)
{
    return v ? fixed(*v, 2) : std::string(NOT_COMPUTED);
}

}  // namespace

// ── totals and collector ──

double uehPorArtefacto(const Calculadora& calc, const UehRow& row, int k)
{
    // k is the class index 0–2, standing for classes 1–3; any other k gives 0 UEH.
    if (k < 0 || k > 2)
        return 0;
    // The catalog's value wins over the row's own ueh. The stored value, or 0, is used only for a
    // row with no symbol or with a symbol the catalog lacks.
    const Fixture* f = row.simb.empty() ? nullptr : fixtureBySymbol(calc, row.simb);
    if (f)
        return f->ueh[static_cast<std::size_t>(k)];
    return row.ueh.value_or(0.0);
}

Totales totalesUeh(const Calculadora& calc, int k)
{
    Totales t;
    for (const UehRow& r : calc.STATE.ueh) {
        // Both the count and the UEH are summed from quantities that may be fractional. Example:
        // if the catalog gives Wc 5 and Lo 2 for the class, 2 Wc and 3 Lo give 5 fixtures and 2×5
        // + 3×2 = 16 UEH.
        t.artefactos += r.cant;
        t.ueh += r.cant * uehPorArtefacto(calc, r, k);
    }
    return t;
}

Colector colectorMinimo(double totalUeh)
{
    const ColectorFila& f = colectorPara(totalUeh);
    // excede compares the total with u2 of the last table row, the 2 % capacity. When it is true,
    // d does not describe a collector that can be adopted.
    return {f.d, totalUeh > COL_TBL().back().u2};
}

int claseIndice(const Calculadora& calc)
{
    // Takes the first number in ueh-clase, or 2 when there is none, clamps it to 1–3 and shifts it
    // to 0–2. Example: "3" gives 2, and "7" is clamped to 3 and also gives 2.
    const int clase = static_cast<int>(parseFirstNumber(calc.fields().text("ueh-clase")).value_or(2.0));
    return std::clamp(clase, 1, 3) - 1;
}

void renderUEHRows(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // The totals depend on the selected class, which is why a change of ueh-clase also calls this
    // function through onInput.
    const Totales t = totalesUeh(calc, claseIndice(calc));
    const Colector c = colectorMinimo(t.ueh);
    const std::string total = plainNumber(t.ueh);
    fs.setText("ueh-nartefactos", plainNumber(t.artefactos));
    fs.setText("ueh-total", total);
    if (c.excede) {
        // Beyond the last row of the table there is no collector to adopt: the design needs a
        // larger diameter or a steeper slope, justified apart.
        const ColectorFila& ultimo = COL_TBL().back();
        // Instead of a diameter, the box shows "> <last d> mm" in red, and its caption names the
        // table's maximum capacity.
        fs.setText("ueh-diam", "> " + std::to_string(ultimo.d) + " mm");
        fs.setText("ueh-diam-sub",
            "Para " + total + " UEH excede la tabla (máx. " + plainNumber(ultimo.u2) + " UEH con Ø "
                + std::to_string(ultimo.d) + " mm · Pendiente 2%)");
        fs.setLevel("ueh-diam", Level::Red);
    } else {
        fs.setText("ueh-diam", std::to_string(c.d) + " mm");
        fs.setText("ueh-diam-sub", "Para " + total + " UEH · Pendiente 2%");
        // Setting Level None clears any red left over from an earlier excess.
        fs.setLevel("ueh-diam", Level::None);
    }
    // The row table redraws only after the totals are written; the badge is refreshed last from
    // STATE.uehLinked.
    calc.notify(TOPIC_FILAS);
    uehLinkBadge(calc);
}

void uehLinkBadge(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    const bool linked = calc.STATE.uehLinked;
    fs.setText("ueh-link-badge", linked ? "🔗 Vinculado a Gastos" : "✎ Edición manual");
    fs.setLevel("ueh-link-badge", linked ? Level::Green : Level::None);
}

// ── link with Gastos ──

std::vector<UehRow> filasDesdeGastos(const Calculadora& calc)
{
    // Merges the Gastos rows of both lists by symbol, af first and then ac. Output keeps the order
    // in which each symbol was first seen; pos maps each symbol to its index in out.
    std::vector<UehRow> out;
    std::map<std::string, std::size_t> pos;
    for (const auto* lista : {&calc.STATE.gastos.af, &calc.STATE.gastos.ac}) {
        for (const FixtureRow& r : *lista) {
            if (r.simb.empty() || !(r.cant > 0))
                continue;
            if (auto it = pos.find(r.simb); it != pos.end()) {
                // A repeated symbol keeps the larger quantity, not the sum. Example: Lo 3 in af
                // and Lo 2 in ac give a single Lo row with 3.
                out[it->second].cant = std::max(out[it->second].cant, r.cant);
                continue;
            }
            const Fixture* f = fixtureBySymbol(calc, r.simb);
            pos[r.simb] = out.size();
            // The name comes from the catalog; a symbol missing from the catalog becomes its own
            // name.
            out.push_back({r.simb, f ? f->nombre : r.simb, r.cant});
        }
    }
    return out;
}

void syncUEHfromGastos(Calculadora& calc, bool silent)
{
    std::vector<UehRow> filas = filasDesdeGastos(calc);
    // When there is nothing to bring, the current list and its link state stay as they were.
    if (filas.empty()) {
        if (!silent)
            calc.showToast("No hay artefactos con cantidad en Gastos.");
        return;
    }
    // The count must be taken here, because the move that follows leaves filas unusable.
    const std::size_t n = filas.size();
    calc.STATE.ueh = std::move(filas);
    // Setting the link makes every later redraw of the Gastos rows sync the list again.
    calc.STATE.uehLinked = true;
    renderUEHRows(calc);
    calc.autoSave();
    if (!silent)
        calc.showToast("UEH actualizado: " + std::to_string(n) + " artefacto(s) traídos de Gastos");
}

void syncUEHfromGastosBtn(Calculadora& calc)
{
    if (!hayArtefactosEnGastos(calc)) {
        calc.showToast("Primero defina artefactos en el panel Gastos.");
        return;
    }
    // Replaces the list without asking when nothing would be lost (the list is empty or already
    // mirrors Gastos) or when there is no prompt service.
    if (calc.STATE.ueh.empty() || calc.STATE.uehLinked || !calc.services().prompt) {
        syncUEHfromGastos(calc, false);
        return;
    }
    // The answer arrives later, so the callback captures calc by reference and runs the sync
    // inside calc.guard. A "no" leaves the list unchanged.
    calc.services().prompt->confirm(PREGUNTA_REEMPLAZO, [&calc](bool yes) {
        if (yes)
            calc.guard("ueh: traer desde Gastos", [&calc] { syncUEHfromGastos(calc, false); });
    });
}

// ── rows ──

void addUEHRow(Calculadora& calc)
{
    // The new row has no symbol; adding it counts as a hand edit, so the list is unlinked.
    calc.STATE.ueh.push_back(UehRow{});
    filasEditadas(calc);
}

void selUEH(Calculadora& calc, std::size_t idx, const std::string& simb)
{
    if (idx >= calc.STATE.ueh.size())
        return;
    UehRow& row = calc.STATE.ueh[idx];
    // An empty choice clears the row's fixture. A symbol the catalog lacks is ignored, and in that
    // case the row is neither changed nor unlinked.
    if (simb.empty()) {
        row.simb.clear();
        row.nombre.clear();
    } else {
        const Fixture* f = fixtureBySymbol(calc, simb);
        if (!f)
            return;
        row.simb = f->simb;
        row.nombre = f->nombre;
    }
    filasEditadas(calc);
}

void updUEHCant(Calculadora& calc, std::size_t idx, const std::string& cantText)
{
    if (idx >= calc.STATE.ueh.size())
        return;
    // An empty cell reads as 0. Unreadable text makes validas() false, and then the row keeps its
    // old quantity.
    LecturaEntradas entradas(calc);
    const double v = entradas.numero(cantText, COL_CANTIDAD).value_or(0.0);
    if (!entradas.validas()) {
        calc.notify(TOPIC_FILAS);  // the cell shows back the quantity it had
        return;
    }
    calc.STATE.ueh[idx].cant = v;
    filasEditadas(calc);
}

void delUEHRow(Calculadora& calc, std::size_t idx)
{
    if (idx >= calc.STATE.ueh.size())
        return;
    // Erasing shifts every later index down by one; filasEditadas then redraws the table with the
    // new indices.
    calc.STATE.ueh.erase(calc.STATE.ueh.begin() + static_cast<std::ptrdiff_t>(idx));
    filasEditadas(calc);
}

// ── invert check ──

Cotas cotas(double ct, double largo, double pendiente, double prof)
{
    // cre is the start invert (terrain level minus depth). crs falls from it by slope% × length,
    // and hFin is the end depth measured from the same terrain level. Example with the defaults
    // 100, 10, 2 and 0.6: cre 99.400, crs 99.200, hIni 0.600, hFin 0.800.
    Cotas c;
    c.cre = ct - prof;
    c.crs = c.cre - pendiente / 100.0 * largo;
    c.hIni = prof;
    c.hFin = ct - c.crs;
    return c;
}

void calcCotas(Calculadora& calc)
{
    LecturaEntradas entradas(calc);
    // An empty field or a 0 takes its default.
    const auto leer = [&entradas](const char* id, double porDefecto) {
        const auto v = entradas.numero(id);
        return v && *v != 0 ? *v : porDefecto;
    };
    const double ct = leer("cota-ct", 100), largo = leer("cota-l", 10), pend = leer("cota-pend", 2),
                 prof = leer("cota-prof", 0.6);
    // When any field could not be read, nothing is written and the previous results stay on
    // screen.
    if (!entradas.validas())
        return;
    const Cotas c = cotas(ct, largo, pend, prof);
    FieldStore& fs = calc.fields();
    fs.setText("cota-r-cre", fixed(c.cre, 3));
    fs.setText("cota-r-crs", fixed(c.crs, 3));
    fs.setText("cota-r-hini", fixed(c.hIni, 3));
    fs.setText("cota-r-hfin", fixed(c.hFin, 3));
    calc.autoSave();
}

// ── collector profile ──

std::vector<TramoCalculado> perfilCalculado(std::optional<double> r0, const std::vector<TramoPerfil>& tramos)
{
    // Walks the stretches in order with radier carried between them: the first stretch starts at
    // r0 and every later one at the previous stretch's end invert. A stretch missing its slope or
    // length gets no r1, and through the carry every following stretch then has no inverts either.
    std::vector<TramoCalculado> out;
    std::optional<double> radier = r0;
    for (const TramoPerfil& t : tramos) {
        TramoCalculado c;
        c.r0 = radier;
        if (c.r0 && t.pend && t.largo)
            c.r1 = *c.r0 - *t.pend / 100.0 * *t.largo;
        if (t.ct0 && c.r0)
            c.profIni = *t.ct0 - *c.r0;
        if (t.ct1 && c.r1)
            c.profFin = *t.ct1 - *c.r1;
        // Without a slope, the state is the not-computed mark and tono keeps its default.
        if (!t.pend) {
            c.estado = NOT_COMPUTED;
        } else {
            // Household sewers: 3 %–15 % inside the property, 3 %–33 % from the last chamber to the
            // public collector; below 3 % only when justified.
            const double limite = t.tipo == "ud" ? 33 : 15;
            // The 3 % floor is the same for both types; only the upper limit depends on tipo.
            // Example: 20 % is OK for a "ud" stretch but red for an interior one.
            if (*t.pend < 3) {
                c.estado = "Justificar (<3%)";
                c.tono = Tone::Amber;
            } else if (*t.pend > limite) {
                c.estado = t.tipo == "ud" ? "Revisar (>33%)" : "Revisar (>15%)";
                c.tono = Tone::Red;
            } else {
                c.estado = "OK";
                c.tono = Tone::Green;
            }
        }
        radier = c.r1;
        out.push_back(c);
    }
    return out;
}

void uehPerfilRender(Calculadora& calc)
{
    // The empty-list hint shows when the profile is not an array or has no rows.
    const bool vacio = !calc.STATE.uehPerfil.is_array() || calc.STATE.uehPerfil.empty();
    calc.fields().setVisible("ueh-perfil-vacio", vacio);
    // Every profile change redraws the table and is saved at once.
    calc.notify(TOPIC_PERFIL);
    calc.autoSave();
}

void uehPerfilAdd(Calculadora& calc)
{
    Json& perfil = calc.STATE.uehPerfil;
    if (!perfil.is_array())
        perfil = Json::array();
    Json fila = {{"tipo", "int"}, {"ct0", ""}, {"ct1", ""}, {"long", ""}, {"pend", ""}};
    // A new stretch continues the last one: it takes the same type, and its start terrain level is
    // the last row's end level, copied as text that may be empty.
    if (!perfil.empty() && perfil.back().is_object()) {
        fila["tipo"] = celda(perfil.back(), "tipo") == "ud" ? "ud" : "int";
        fila["ct0"] = celda(perfil.back(), "ct1");
    }
    perfil.push_back(fila);
    uehPerfilRender(calc);
}

void uehPerfilSet(Calculadora& calc, std::size_t idx, const std::string& key, const std::string& text)
{
    Json& perfil = calc.STATE.uehPerfil;
    if (!perfil.is_array() || idx >= perfil.size())
        return;
    // A row that is not an object is replaced by an empty object before the cell is set, which
    // discards whatever that row held.
    if (!perfil[idx].is_object())
        perfil[idx] = Json::object();
    // The cell is stored as the typed text; it is parsed only when the profile is computed.
    perfil[idx][key] = text;
    uehPerfilRender(calc);
}

void uehPerfilDel(Calculadora& calc, std::size_t idx)
{
    Json& perfil = calc.STATE.uehPerfil;
    if (!perfil.is_array() || idx >= perfil.size())
        return;
    perfil.erase(perfil.begin() + static_cast<std::ptrdiff_t>(idx));
    uehPerfilRender(calc);
}

// ── form ──

namespace {

RowListBlock filasBloque()
{
    // These indices must follow the order of b.columns below, because cell and edit switch on
    // them.
    enum Col { ART, SIMB, CANT, UNIT, TOTAL, DEL };
    using K = RowColumn::Kind;
    using A = RowColumn::Align;
    RowListBlock b;
    b.name = "ueh-rows";
    b.topics = {TOPIC_FILAS, topics::ARTS};
    b.columns = {
        {"Artefacto", K::Choice, 0, A::Left, "ueh-sel"},
        {"Símb.", K::Fixed, 70, A::Center, ""},
        {COL_CANTIDAD, K::Number, 96, A::Right, "ueh-cant"},
        {"UEH/u", K::Fixed, 80, A::Right, ""},
        {"Total UEH", K::Fixed, 90, A::Right, ""},
        {"", K::Delete, 44, A::Center, ""},
    };
    b.deleteTip = "Quitar fila";
    b.count = [](const Calculadora& c) { return c.STATE.ueh.size(); };
    b.cell = [](const Calculadora& c, std::size_t r, std::size_t col) -> std::string {
        const UehRow& row = c.STATE.ueh[r];
        // Every cell reads UEH per unit with the class selected at that moment.
        const double u = uehPorArtefacto(c, row, claseIndice(c));
        switch (col) {
        case ART: return row.simb;
        case SIMB: return row.simb.empty() ? std::string(NOT_COMPUTED) : row.simb;
        // A quantity of 0 shows as an empty cell.
        case CANT: return row.cant == 0 ? std::string() : plainNumber(row.cant);
        case UNIT: return plainNumber(u);
        case TOTAL: return plainNumber(row.cant * u);
        default: return "";
        }
    };
    b.options = [](const Calculadora& c, std::size_t) { return gastos::fixtureOptions(c, false); };
    // Only the fixture and quantity columns accept edits; the other columns ignore them.
    b.edit = [](Calculadora& c, std::size_t r, std::size_t col, const std::string& text) {
        if (col == ART)
            selUEH(c, r, text);
        else if (col == CANT)
            updUEHCant(c, r, text);
    };
    b.remove = [](Calculadora& c, std::size_t r) { delUEHRow(c, r); };
    return b;
}

// Each stretch on two lines, so the profile fits the panel's narrowest width: its label over its
// state, the inverts and the depths at the start over those at the end.
RowListBlock perfilBloque()
{
    enum Col { TRAMO, TIPO, CT0, CT1, LARGO, PEND, RADIER, PROF, DEL };
    // CLAVES maps the editable column indices 1–5 (TIPO to PEND) to the keys stored in each row;
    // index 0 is not used.
    static const char* const CLAVES[] = {"", "tipo", "ct0", "ct1", "long", "pend"};
    using K = RowColumn::Kind;
    using A = RowColumn::Align;
    RowListBlock b;
    b.name = "ueh-perfil";
    b.topics = {TOPIC_PERFIL};
    b.columns = {
        {"Tramo · Estado", K::Fixed, 0, A::Left, ""},
        {"Tipo", K::Choice, 116, A::Left, "ueh-perfil-tipo"},
        {"CT ini (m)", K::Number, 70, A::Right, "ueh-perfil-ct0"},
        {"CT fin (m)", K::Number, 70, A::Right, "ueh-perfil-ct1"},
        {"Long (m)", K::Number, 60, A::Right, "ueh-perfil-long"},
        {"Pend (%)", K::Number, 60, A::Right, "ueh-perfil-pend"},
        {"Radier (m)", K::Fixed, 78, A::Right, ""},
        {"Prof (m)", K::Fixed, 64, A::Right, ""},
        {"", K::Delete, 40, A::Center, ""},
    };
    b.deleteTip = "Quitar tramo";
    b.lines = [](const Calculadora&, std::size_t) { return 2; };
    b.count = [](const Calculadora& c) { return c.STATE.uehPerfil.is_array() ? c.STATE.uehPerfil.size() : 0; };
    b.cell = [](const Calculadora& c, std::size_t r, std::size_t col) -> std::string {
        const Json& fila = c.STATE.uehPerfil[r];
        if (col >= TIPO && col <= PEND) {
            // A missing or unknown tipo shows as "int", matching how tramosPerfil reads it.
            const std::string v = fila.is_object() ? celda(fila, CLAVES[col]) : std::string();
            return col == TIPO && v != "ud" ? "int" : v;
        }
        // The whole profile is recomputed for each computed cell, because a stretch's inverts
        // depend on every stretch before it.
        const auto calc = perfilCalculado(parseTypedInput(c.fields().text("ueh-perfil-r0")), tramosPerfil(c));
        const TramoCalculado& t = calc[r];
        switch (col) {
        // Chamber labels count from 1, so row 0 reads "C1 → C2", with the row's state on the
        // second line.
        case TRAMO: return "C" + std::to_string(r + 1) + " → C" + std::to_string(r + 2) + "\n" + t.estado;
        case RADIER: return dos(t.r0) + "\n" + dos(t.r1);
        case PROF: return dos(t.profIni) + "\n" + dos(t.profFin);
        default: return "";
        }
    };
    b.tip = [](const Calculadora&, std::size_t, std::size_t col) -> std::string {
        if (col == RADIER)
            return "Cota radier al inicio (arriba) y al final (abajo) del tramo";
        if (col == PROF)
            return "Profundidad al inicio (arriba) y al final (abajo): cota terreno − cota radier";
        return "";
    };
    b.options = [](const Calculadora&, std::size_t) {
        return std::vector<Option>{{"int", "Interior", ""}, {"ud", "UD→Colector", ""}};
    };
    b.edit = [](Calculadora& c, std::size_t r, std::size_t col, const std::string& text) {
        if (col >= TIPO && col <= PEND)
            uehPerfilSet(c, r, CLAVES[col], text);
    };
    b.remove = [](Calculadora& c, std::size_t r) { uehPerfilDel(c, r); };
    b.tint = [](const Calculadora& c, std::size_t r) {
        const auto calc = perfilCalculado(parseTypedInput(c.fields().text("ueh-perfil-r0")), tramosPerfil(c));
        // Only amber and red states tint a row; OK and not-computed rows keep the normal tint.
        return r < calc.size() && calc[r].tono != Tone::Green ? calc[r].tono : Tone::Normal;
    };
    return b;
}

// COL_TBL with the collector adopted for the total tinted; none when the total exceeds the table.
ResultTableBlock tablaColectores()
{
    ResultTableBlock t;
    t.name = "ueh-col-tbl";
    t.columns = {{"Ø colector (mm)", true}, {"UEH máx. p=2%", true}, {"UEH máx. p=4%", true}};
    t.topics = {TOPIC_FILAS};
    t.rows = [](Calculadora& c) {
        // Reads the total back from the ueh-total text instead of recomputing it. While that field
        // shows the not-computed mark, no row is highlighted.
        const Colector adoptado = colectorMinimo(parseFirstNumber(c.fields().text("ueh-total")).value_or(0.0));
        const bool calculado = c.fields().text("ueh-total") != NOT_COMPUTED;
        std::vector<ResultRow> rows;
        for (const ColectorFila& f : COL_TBL()) {
            ResultRow r{{{std::to_string(f.d)}, {plainNumber(f.u2)}, {plainNumber(f.u4)}}};
            // At most one row turns green: the one whose diameter matches the adopted collector,
            // and none when the total exceeds the table.
            if (calculado && !adoptado.excede && f.d == adoptado.d)
                r.highlight = Tone::Green;
            rows.push_back(std::move(r));
        }
        return rows;
    };
    return t;
}

RefTableBlock tablaReferencia()
{
    // The reference table is display only; the totals take their values from the catalog in
    // calc.ARTS, not from here.
    return {"ueh-ref-tbl", {"Artefacto", "Símb.", "Ø desc (mm)", "Clase 1", "Clase 2", "Clase 3"},
        {
            {"Inodoro con estanque", "Wc", "100", "3", "5", "6"},
            {"Lavatorio", "Lo", "32", "1", "2", "2"},
            {"Baño tina", "B°", "40", "3", "4", "4"},
            {"Baño lluvia", "Bll", "50", "2", "6", "6"},
            {"Urinario", "Ur", "50", "1", "1", "1"},
            {"Lavaplatos", "Lp", "50", "3", "3", "8"},
            {"Lavadero", "Lv", "50", "3", "6", "6"},
            {"Lavadora", "Mlv", "50", "6", "6", "6"},
        }};
}

}  // namespace

ModuleDecl uehModule()
{
    ModuleDecl m;
    m.available = true;
    m.report = uehReporte;
    m.toolbar.limpiar = true;
    m.toolbar.calcular = true;
    m.toolbar.excel = true;
    m.toolbar.pdf = true;
    m.toolbar.word = true;

    BlockDecl clase;
    clase.title = "Clase de edificación";
    clase.marker = "🏠";
    clase.fields = {FieldDecl{.id = "ueh-clase",
        .label = "Clase de instalación",
        .kind = FieldKind::Choice,
        .initial = "2",
        .options = {{"1", "Clase 1 — Viviendas unifamiliares / Privados", ""},
            {"2", "Clase 2 — Servicios comunes oficinas/fábricas", ""},
            {"3", "Clase 3 — Edificios públicos / Hoteles / Comercial", ""}}}};
    m.blocks.push_back(clase);

    BlockDecl filas;
    filas.title = "Artefactos sanitarios — descargas";
    filas.marker = "🚽";
    filas.hint = "Trae los artefactos del panel Gastos (defina solo la clase arriba). Si está vinculado, se actualiza "
                 "solo al cambiar los gastos; si edita a mano, se desvincula.";
    filas.fields = {FieldDecl{.id = "ueh-link-badge", .kind = FieldKind::Line, .initial = "✎ Edición manual"}};
    filas.buttons = {{"+ Agregar", "", "add", false, ""},
        {"🔄 Traer desde Gastos", "Traer los artefactos definidos en el panel Gastos", "sync", false, ""}};
    filas.children.push_back(typedBlock(filasBloque()));
    m.blocks.push_back(filas);

    BlockDecl resultados;
    resultados.title = "Resultados";
    resultados.marker = "📏";
    FieldDecl diamSub{.id = "ueh-diam-sub", .kind = FieldKind::Line, .initial = SUB_INICIAL};
    diamSub.hidden = true;  // the caption of the collector box
    FieldDecl diam{.id = "ueh-diam", .label = "", .kind = FieldKind::Result};
    // The diameter box shows ueh-diam-sub as its caption, and renderUEHRows rewrites that caption
    // with each total.
    diam.captionField = "ueh-diam-sub";
    resultados.fields = {
        FieldDecl{.id = "ueh-nartefactos", .label = "Total artefactos", .kind = FieldKind::Result, .unit = "unidades"},
        FieldDecl{.id = "ueh-total", .label = "Total UEH", .kind = FieldKind::Result},
        diamSub,
        diam,
    };
    m.blocks.push_back(resultados);

    BlockDecl colectores;
    colectores.title = "Colector Recomendado";
    colectores.marker = "🛢";
    colectores.hint = "NCh 3241 · capacidad del colector en UEH según diámetro y pendiente; el cálculo usa p=2%.";
    colectores.children.push_back(typedBlock(tablaColectores()));
    m.blocks.push_back(colectores);

    BlockDecl cotasCard;
    cotasCard.title = "Verificación de Cotas";
    cotasCard.marker = "📐";
    cotasCard.columns = 4;
    cotasCard.fields = {
        FieldDecl{.id = "cota-ct", .label = "Cota Terreno CT (m)", .kind = FieldKind::Number, .initial = "100"},
        FieldDecl{.id = "cota-l", .label = "Longitud tramo (m)", .kind = FieldKind::Number, .initial = "10"},
        FieldDecl{.id = "cota-pend", .label = "Pendiente (%)", .kind = FieldKind::Number, .initial = "2"},
        FieldDecl{.id = "cota-prof", .label = "Profundidad inicio (m)", .kind = FieldKind::Number, .initial = "0.6"},
        FieldDecl{.id = "cota-r-cre", .label = "CRE inicio", .kind = FieldKind::Result, .unit = "m snm"},
        FieldDecl{.id = "cota-r-crs", .label = "CRS final", .kind = FieldKind::Result, .unit = "m snm"},
        FieldDecl{.id = "cota-r-hini", .label = "H inicio", .kind = FieldKind::Result, .unit = "m prof."},
        FieldDecl{.id = "cota-r-hfin", .label = "H final", .kind = FieldKind::Result, .unit = "m prof."},
    };
    cotasCard.buttons = {{"Calcular cotas", "", "cotas", true, ""}};
    m.blocks.push_back(cotasCard);

    BlockDecl perfil;
    perfil.title = "Colector entre cámaras (perfil)";
    perfil.marker = "〰";
    perfil.hint = "Recomendación de pendientes (domiciliario): interior de la propiedad 3%–15% · UD → colector 3%–33%. "
                  "Pendientes < 3% se permiten siempre que se justifiquen. El radier se arrastra entre cámaras; "
                  "profundidad = cota terreno − cota radier.";
    perfil.fields = {
        FieldDecl{.id = "ueh-perfil-r0",
            .label = "Cota radier inicial — 1ª cámara (m)",
            .kind = FieldKind::Number,
            .placeholder = "ej: 99.20"},
        FieldDecl{
            .id = "ueh-perfil-vacio", .kind = FieldKind::Line, .initial = "Pulse \"+ Agregar tramo\" para empezar."},
    };
    perfil.buttons = {{"+ Agregar tramo", "", "perfil-add", false, ""}};
    perfil.children.push_back(typedBlock(perfilBloque()));
    m.blocks.push_back(perfil);

    BlockDecl ref;
    ref.title = "Tabla UEH por Artefacto — RIDAA Anexo 3";
    ref.marker = "📋";
    ref.children.push_back(typedBlock(tablaReferencia()));
    m.blocks.push_back(ref);

    // Calcular only redraws the UEH totals; the invert check and the profile have their own
    // buttons and inputs.
    m.calcular = [](Calculadora& c) { renderUEHRows(c); };
    m.onInput["ueh-clase"] = [](Calculadora& c) { renderUEHRows(c); };
    m.onInput["ueh-perfil-r0"] = [](Calculadora& c) { uehPerfilRender(c); };
    m.actions["add"] = [](Calculadora& c) { addUEHRow(c); };
    m.actions["sync"] = [](Calculadora& c) { syncUEHfromGastosBtn(c); };
    m.actions["cotas"] = [](Calculadora& c) { calcCotas(c); };
    m.actions["perfil-add"] = [](Calculadora& c) { uehPerfilAdd(c); };
    // Entering the page with an empty list while Gastos has rows syncs silently and links the
    // list; in every other case it just redraws.
    m.entry = [](Calculadora& c) {
        if (c.STATE.ueh.empty() && hayArtefactosEnGastos(c)) {
            syncUEHfromGastos(c, true);
            return;
        }
        renderUEHRows(c);
    };
    // Clearing empties the fixture list and resets the four invert results to the not-computed
    // mark. It leaves the link flag, the invert inputs and the profile as they were.
    m.clear = [](Calculadora& c) {
        c.STATE.ueh.clear();
        renderUEHRows(c);
        for (const char* id : {"cota-r-cre", "cota-r-crs", "cota-r-hini", "cota-r-hfin"})
            c.fields().setText(id, NOT_COMPUTED);
    };
    m.actions["startup"] = [](Calculadora& c) {
        // While linked, the list follows every redraw of the Gastos rows; a new catalog, a loaded
        // project or a catalog edit recomputes the totals.
        c.subscribe([&c](const std::string& topic) {
            // A redraw of the Gastos lists re-syncs only while the list is linked. UEH and ARTS
            // topics only recompute the totals. Each piece of work runs inside calc.guard under
            // its own label.
            if (topic == topics::GASTOS_AF || topic == topics::GASTOS_AC) {
                if (c.STATE.uehLinked)
                    c.guard("ueh: vínculo con Gastos", [&c] { syncUEHfromGastos(c, true); });
            } else if (topic == topics::UEH || topic == topics::ARTS) {
                c.guard("ueh: totales", [&c] { renderUEHRows(c); });
            }
        });
    };
    return m;
}

}  // namespace cx::ueh
