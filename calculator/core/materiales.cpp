/*
 * Builds the pipe data the calculator shares: the built-in catalog of inner diameters, the
 * families that group it, the fitting K table and the sewer collector table, plus the choice lists
 * and reference columns derived from them. `Calculadora::MATERIALES` is the live catalog:
 * `saveDiametro` appends to it and `deleteCustomDiam` erases from it. Each change is followed by
 * `refreshMatSelectors`, a toast and `autoSave`. `addRefDiametros` declares the add card and the
 * reference grid and maps their button ids to the toggle and save functions, which talk to the
 * form only through the "diam-*" ids of the FieldStore.
 */
#include "materiales.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "calculadora.h"
#include "calculator/core/links.h"
#include "common/format.h"
#include "common/json_read.h"
#include "state.h"

namespace cx {

// Hazen–Williams C per family key. Any key not listed, "otro" among them, falls through to 150.
// For example, "cu" gives 130.
double getC(const std::string& familia)
{
    if (familia == "ppr")
        return 145;
    if (familia == "pvc")
        return 150;
    if (familia == "cu")
        return 130;
    if (familia == "hdpe")
        return 150;
    if (familia == "acero")
        return 120;
    return 150;
}

// The lambda runs once, on the first call, and its vector is returned by reference from then on.
// Each row becomes a Material whose C is `getC` of its family, with the trailing members left
// empty and false.
const std::vector<Material>& MATERIALES_BASE()
{
    // Inner diameters of the commercial series: PPR PN-20, PVC Tipo 10, copper type L,
    // HDPE PE100 and galvanised steel.
    static const std::vector<Material> base = [] {
        struct Row {
            const char* fam;
            const char* label;
            double dint;
        };
        // Rows are grouped by family and ascend by size. This is the catalog order that
        // `opcionesMaterial` and `refDiametros` keep within each family.
        static const Row rows[] = {
            {"ppr", "PPR 20mm", 16.2},
            {"ppr", "PPR 25mm", 20.4},
            {"ppr", "PPR 32mm", 26.2},
            {"ppr", "PPR 40mm", 32.6},
            {"ppr", "PPR 50mm", 40.8},
            {"ppr", "PPR 60mm", 48.4},
            {"ppr", "PPR 75mm", 61.4},
            {"ppr", "PPR 90mm", 73.6},
            {"ppr", "PPR 110mm", 90.0},
            {"pvc", "PVC T10 25mm (3/4\")", 22.0},
            {"pvc", "PVC T10 32mm (1\")", 28.4},
            {"pvc", "PVC T10 40mm (1¼\")", 36.0},
            {"pvc", "PVC T10 50mm (1½\")", 45.2},
            {"pvc", "PVC T10 63mm (2\")", 57.0},
            {"pvc", "PVC T10 75mm (2½\")", 67.8},
            {"pvc", "PVC T10 90mm (3\")", 81.4},
            {"pvc", "PVC T10 110mm (4\")", 99.4},
            {"pvc", "PVC T10 125mm (4½\")", 113.0},
            {"pvc", "PVC T10 140mm (5\")", 126.6},
            {"pvc", "PVC T10 160mm (6\")", 144.6},
            {"pvc", "PVC T10 200mm (8\")", 180.8},
            {"pvc", "PVC T10 250mm (10\")", 226.0},
            {"pvc", "PVC T10 315mm (12\")", 285.0},
            {"cu", "Cobre cu13 (1/2\")", 14.46},
            {"cu", "Cobre cu19 (3/4\")", 20.6},
            {"cu", "Cobre cu25 (1\")", 26.8},
            {"cu", "Cobre cu32 (1¼\")", 32.78},
            {"cu", "Cobre cu38 (1½\")", 38.8},
            {"cu", "Cobre cu50 (2\")", 51.04},
            {"cu", "Cobre cu63 (2½\")", 63.38},
            {"cu", "Cobre cu83 (3\")", 75.72},
            {"cu", "Cobre cu100 (4\")", 99.96},
            {"cu", "Cobre cu125 (5\")", 124.64},
            {"hdpe", "HDPE 20mm", 15.4},
            {"hdpe", "HDPE 25mm", 20.4},
            {"hdpe", "HDPE 32mm", 27.4},
            {"hdpe", "HDPE 40mm", 35.2},
            {"hdpe", "HDPE 50mm", 44.0},
            {"hdpe", "HDPE 63mm", 55.4},
            {"hdpe", "HDPE 75mm", 66.0},
            {"acero", "Acero galv. 1/2\"", 15.8},
            {"acero", "Acero galv. 3/4\"", 21.6},
            {"acero", "Acero galv. 1\"", 27.3},
            {"acero", "Acero galv. 1¼\"", 35.9},
            {"acero", "Acero galv. 1½\"", 41.2},
            {"acero", "Acero galv. 2\"", 52.7},
        };
        // The vector is filled in row order, so appended custom records always come after these.
        std::vector<Material> out;
        for (const Row& r : rows)
            out.push_back({r.label, r.fam, r.dint, getC(r.fam), std::nullopt, false, false});
        return out;
    }();
    return base;
}

}  // namespace cx

// ── families, fittings, collectors, choices, reference and the user's own diameters ──

namespace cx {

namespace {

// Each toggle line switches between its open and close text, so it always names the action the
// next click performs.
const char* REF_TOGGLE_OPEN = "▼ expandir";
const char* REF_TOGGLE_CLOSE = "▲ contraer";
const char* ADD_TOGGLE_OPEN = "＋ Agregar diámetro";
const char* ADD_TOGGLE_CLOSE = "✕ Cerrar";

// Label prefixes the reference drops to show the nominal size.
const char* const NOMINAL_PREFIXES[] = {"PPR ", "PVC T10 ", "Cobre ", "HDPE ", "Acero galv. ", "Otro "};

// Compares after trimming and ASCII lower-casing, so " ppr 25MM" matches "PPR 25mm".
// `saveDiametro` uses it to reject a duplicate label that differs only in case or spacing.
bool sameLabel(const std::string& a, const std::string& b)
{
    return toLowerAscii(trim(a)) == toLowerAscii(trim(b));
}

}  // namespace

// This order sets the groups of every material choice and the columns of the reference. "otro" has
// an empty prefix, so `saveDiametro` uses the typed nominal alone as its label.
const std::vector<Familia>& FAMILIAS()
{
    static const std::vector<Familia> f = {
        {"ppr", "PPR", "PPR PN-20", "PPR PN-20  (C=145)", "PPR"},
        {"pvc", "PVC Tipo 10", "PVC Tipo 10", "PVC Tipo 10  (C=150)", "PVC T10"},
        {"cu", "Cobre", "Cobre", "Cobre  (C=130)", "Cobre"},
        {"hdpe", "HDPE", "HDPE", "HDPE  (C=150)", "HDPE"},
        {"acero", "Acero Galv.", "Acero Galv.", "Acero galv.  (C=120)", "Acero galv."},
        {"otro", "Otro", "Otro", "Otro (especificar C)", ""},
    };
    return f;
}

// Linear search by exact key. Returns nullptr for a key not in the table.
const Familia* familiaPorKey(const std::string& key)
{
    for (const Familia& f : FAMILIAS())
        if (key == f.key)
            return &f;
    return nullptr;
}

// `FITTING_NINGUNO` comes first, with K 0, so the fitting choice opens on "no fitting".
const std::vector<Fitting>& FITTINGS()
{
    // Singular loss coefficients K of the usual fittings of a supply network.
    static const std::vector<Fitting> f = {
        {FITTING_NINGUNO, 0},
        {"Codo 90°", 0.9},
        {"Codo 45°", 0.4},
        {"Curva 90°", 0.4},
        {"Curva 45°", 0.2},
        {"Curva 22°30\"", 0.1},
        {"T, paso directo", 0.6},
        {"T, salida lateral", 1.3},
        {"T, salida bilateral", 1.8},
        {"Ampliación gradual", 0.3},
        {"Entrada normal en tubo", 0.5},
        {"Entrada en borda", 1.0},
        {"Válvula de ángulo, abierta", 5.0},
        {"Válvula compuerta, abierta", 0.2},
        {"Válvula tipo globo, abierta", 10.0},
        {"Válvula de pie", 1.75},
        {"Válvula de retención", 2.5},
        {"Válvula de bola paso total", 0.2},
        {"Válvula de bola paso estándar", 0.2},
    };
    return f;
}

// Exact label match against the table. Returns nullptr when nothing matches.
const Fitting* fittingPorLabel(const std::string& label)
{
    for (const Fitting& f : FITTINGS())
        if (label == f.label)
            return &f;
    return nullptr;
}

// The K is written through `plainNumber`. The label doubles as the option value, so
// `fittingPorLabel` can find the fitting again from a stored choice.
std::string fittingTexto(const Fitting& f)
{
    return std::string(f.label) + " (K=" + plainNumber(f.K) + ")";
}

// Rows ascend by diameter and by u2; `colectorPara` relies on this to return the smallest
// collector that fits.
const std::vector<ColectorFila>& COL_TBL()
{
    // Largest discharge-unit load of a sewer collector by diameter and slope (RIDAA collectors).
    static const std::vector<ColectorFila> t = {
        {50, 3, 4},
        {75, 14, 20},
        {100, 45, 66},
        {125, 100, 140},
        {150, 216, 305},
        {200, 575, 815},
    };
    return t;
}

// Returns the first row whose u2 is at least the load. A load of 50 passes 45 and stops at the 125
// mm row. A load above 575 gets the 200 mm row, whose u2 is then below the load.
const ColectorFila& colectorPara(double carga)
{
    for (const ColectorFila& f : COL_TBL())
        if (f.u2 >= carga)
            return f;
    return COL_TBL().back();
}

// Exact, case-sensitive label, and the first match wins. The pointer aims into the vector, so any
// later push_back or erase on that vector can leave it dangling.
const Material* materialPorLabel(const std::vector<Material>& catalogo, const std::string& label)
{
    for (const Material& m : catalogo)
        if (m.label == label)
            return &m;
    return nullptr;
}

// Order of precedence: a catalog record with this label wins, then the stretch's own C if it is
// positive, then the family's C. A stretch whose deleted diameter left C 140 gets 140; with no C
// and an empty family it gets `getC("ppr")`, 145.
double coefTramo(const std::vector<Material>& catalogo, const std::string& mat, const std::string& familia,
    std::optional<double> propio)
{
    if (const Material* m = materialPorLabel(catalogo, mat))
        return m->C;
    if (propio && *propio > 0)
        return *propio;
    return getC(familia.empty() ? std::string("ppr") : familia);
}

// Walks the catalog once per family, so groups follow FAMILIAS order and records keep catalog
// order inside each. Value and text are both the full label.
std::vector<Option> opcionesMaterial(const std::vector<Material>& catalogo)
{
    std::vector<Option> out;
    for (const Familia& f : FAMILIAS())
        for (const Material& m : catalogo)
            if (m.familia == f.key)
                out.push_back({m.label, m.label, f.nombre});
    // Records of a family key outside the table still get a place, under "Otro".
    for (const Material& m : catalogo)
        if (!familiaPorKey(m.familia))
            out.push_back({m.label, m.label, "Otro"});
    return out;
}

// A fixed list, independent of the catalog. Its labels are the same strings as built-in records,
// so `materialPorLabel` resolves them.
std::vector<Option> opcionesMaterialGlobal(bool conHdpe)
{
    std::vector<Option> out;
    for (const char* l : {"PPR 25mm", "PPR 32mm", "PPR 40mm", "PPR 50mm", "PPR 75mm"})
        out.push_back({l, l, "PPR"});
    // The PVC sizes read without their inch equivalent.
    for (const char* l : {"PVC T10 25mm (3/4\")", "PVC T10 32mm (1\")", "PVC T10 40mm (1¼\")", "PVC T10 50mm (1½\")",
             "PVC T10 63mm (2\")"}) {
        const std::string label = l;
        // The shown text stops at the first " (", so "PVC T10 32mm (1\")" reads "PVC T10 32mm".
        // The value keeps the full label.
        out.push_back({label, label.substr(0, label.find(" (")), "PVC Tipo 10"});
    }
    for (const char* l : {"Cobre cu19 (3/4\")", "Cobre cu25 (1\")", "Cobre cu32 (1¼\")"})
        out.push_back({l, l, "Cobre"});
    if (conHdpe)
        for (const char* l : {"HDPE 25mm", "HDPE 32mm", "HDPE 40mm"})
            out.push_back({l, l, "HDPE"});
    return out;
}

// The group is empty, so the choice is flat. Its value is the label, which `fittingPorLabel` looks
// up.
std::vector<Option> opcionesFitting()
{
    std::vector<Option> out;
    for (const Fitting& f : FITTINGS())
        out.push_back({f.label, fittingTexto(f), ""});
    return out;
}

// ── reference ──

std::string nominalDe(const Material& m)
{
    // Drops the first prefix that the label starts with, but only if the label is longer than it.
    // "Cobre cu19 (3/4\")" gives "cu19 (3/4\")". A label with no known prefix comes back whole.
    for (const char* p : NOMINAL_PREFIXES) {
        const std::string prefix = p;
        if (m.label.size() > prefix.size() && m.label.compare(0, prefix.size(), prefix) == 0)
            return m.label.substr(prefix.size());
    }
    return m.label;
}

// Families with no records get no column. The inner diameter is written with one decimal by
// `fixed`.
std::vector<RefColumna> refDiametros(const std::vector<Material>& catalogo)
{
    std::vector<RefColumna> out;
    for (const Familia& f : FAMILIAS()) {
        RefColumna col;
        col.familia = f.key;
        // Built-in records first, then the added ones.
        for (int pass = 0; pass < 2; ++pass)
            for (const Material& m : catalogo)
                if (m.familia == f.key && m.custom == (pass == 1))
                    col.filas.push_back({m.label, nominalDe(m), fixed(m.dint, 1), m.custom, m.fabricante});
        if (col.filas.empty())
            continue;
        // The heading carries the C of the family's first record in catalog order.
        const Material* first = nullptr;
        // The family's first record in catalog order, built-in or custom. It always exists here,
        // because `filas` was non-empty.
        for (const Material& m : catalogo)
            if (!first && m.familia == f.key)
                first = &m;
        // For example "PPR PN-20 · C=145" for the PPR column. In the "otro" column only the first
        // record's C is shown, even when later records carry other values.
        col.titulo = std::string(f.nombreRef) + " · C=" + plainNumber(first->C);
        out.push_back(std::move(col));
    }
    return out;
}

// ── the user's own diameters ──

void toggleRefDiametros(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // The body's current visibility decides the direction; the toggle line then names the opposite
    // action.
    const bool open = !fs.visible("diam-ref-body");
    fs.setVisible("diam-ref-body", open);
    fs.setText("diam-ref-toggle", open ? REF_TOGGLE_CLOSE : REF_TOGGLE_OPEN);
}

void elegirFamiliaDiametro(Calculadora& calc)
{
    // Runs on input of the family choice, as wired in `addRefDiametros`. C is asked for only when
    // the family's C cannot come from `getC`.
    calc.fields().setVisible("diam-c", calc.fields().text("diam-familia") == "otro");
}

void toggleAddDiametro(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // Opening clears earlier inputs and the error, resets the family to ppr and hides C to match.
    // Closing leaves the inputs as typed. "Cancelar" shares this action id, so it closes the card
    // the same way.
    const bool open = !fs.visible("diam-card");
    if (open) {
        for (const char* id : {"diam-c", "diam-nominal", "diam-dint", "diam-fab", "diam-error"})
            fs.setText(id, "");
        fs.setText("diam-familia", "ppr");
        fs.setVisible("diam-c", false);
    }
    fs.setVisible("diam-card", open);
    fs.setText("diam-toggle", open ? ADD_TOGGLE_CLOSE : ADD_TOGGLE_OPEN);
}

void mostrarRefDiametros(Calculadora& calc)
{
    // Shows the section only; the grid and the card keep their own visibility.
    calc.fields().setVisible(REF_DIAM_ID, true);
}

void refreshMatSelectors(Calculadora& calc)
{
    // The redraw is done by whatever listens to `topics::MATERIALES`.
    calc.notify(topics::MATERIALES);
}

void saveDiametro(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    std::string fam = fs.text("diam-familia");
    const Familia* familia = familiaPorKey(fam);
    // An unknown family text falls back to ppr, which is in FAMILIAS, so `familia` is not null
    // after this.
    if (!familia) {
        fam = "ppr";
        familia = familiaPorKey(fam);
    }
    const bool otro = fam == "otro";
    const std::string nominal = trim(fs.text("diam-nominal"));
    const std::optional<double> dint = parseTypedNumber(fs.text("diam-dint"));
    const std::optional<double> cTyped = parseTypedNumber(fs.text("diam-c"));
    std::string error;
    // Checks run in order and the first failure wins. For "otro", an empty C fails the presence
    // check and C 40 fails the range check. Writing `!(x > 0)` also rejects NaN.
    if (nominal.empty())
        error = "⚠ El diámetro nominal es obligatorio.";
    else if (!dint || !(*dint > 0))
        error = "⚠ El Ø interior debe ser mayor a 0.";
    else if (otro && (!cTyped || !(*cTyped > 0)))
        error = "⚠ Debe ingresar el coeficiente C para materiales personalizados.";
    else if (otro && (*cTyped < 50 || *cTyped > 200))
        error = "⚠ El coeficiente C de Hazen-Williams debe estar entre 50 y 200.";
    // Built-in families get prefix, a space, then the nominal: ppr with "25mm" gives "PPR 25mm",
    // which the duplicate check then finds among the built-in records.
    const std::string label = trim(otro ? nominal : std::string(familia->prefijo) + " " + nominal);
    if (error.empty())
        for (const Material& m : calc.MATERIALES)
            if (sameLabel(m.label, label)) {
                error = "⚠ El diámetro \"" + label + "\" ya existe en el catálogo.";
                break;
            }
    // The message goes to "diam-error" and the card stays open with its inputs, so the user can
    // correct them.
    if (!error.empty()) {
        fs.setText("diam-error", error);
        return;
    }
    Material m;
    m.label = label;
    m.familia = fam;
    m.dint = *dint;
    // The typed C only for "otro". Otherwise the family C, so a custom PPR diameter gets 145.
    m.C = otro ? *cTyped : getC(fam);
    const std::string fab = trim(fs.text("diam-fab"));
    if (!fab.empty())
        m.fabricante = fab;
    // `custom` is what lets `deleteCustomDiam` remove the record and puts it in the second pass of
    // `refDiametros`.
    m.custom = true;
    // push_back may reallocate MATERIALES, which invalidates Material pointers taken earlier.
    calc.MATERIALES.push_back(m);
    fs.setText("diam-error", "");
    fs.setVisible("diam-card", false);
    fs.setText("diam-toggle", ADD_TOGGLE_OPEN);
    refreshMatSelectors(calc);
    calc.showToast("✓ Diámetro \"" + label + "\" (Ø" + plainNumber(*dint) + "mm) agregado al catálogo");
    calc.autoSave();
}

std::vector<UsoDiametro> tramosQueUsan(const Calculadora& calc, const std::string& label)
{
    std::vector<UsoDiametro> out;
    for (int c = 0; c < 2; ++c) {
        // Chain 0 is STATE.tramos and chain 1 is STATE_CIN.tramos. A list that is not an array is
        // skipped.
        const Json& list = c == 0 ? calc.STATE.tramos : calc.STATE_CIN.tramos;
        if (!list.is_array())
            continue;
        // `indice` is the zero-based position in the array; entries that are not objects still
        // take up a position.
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& rec = list[i];
            if (rec.is_object() && memberText(rec, "mat") == label)
                out.push_back({c == 1, i, memberText(rec, "de"), memberText(rec, "a")});
        }
    }
    return out;
}

static std::string listaDeUsos(const std::vector<UsoDiametro>& usos)
{
    // Names at most six stretches per chain. Eight uses in one chain list six names, then " y 2
    // más".
    constexpr std::size_t MAX_NAMED = 6;
    std::string out;
    for (int c = 0; c < 2; ++c) {
        std::vector<std::string> names;
        std::size_t total = 0;
        for (const UsoDiametro& u : usos) {
            if (u.cinetico != (c == 1))
                continue;
            ++total;
            if (names.size() == MAX_NAMED)
                continue;
            // The shown number is one-based. A missing endpoint reads "?", and when both are
            // missing the parentheses are left out.
            std::string n = "n.º " + std::to_string(u.indice + 1);
            if (!u.de.empty() || !u.a.empty())
                n += " (" + (u.de.empty() ? std::string("?") : u.de) + " → " + (u.a.empty() ? std::string("?") : u.a)
                    + ")";
            names.push_back(n);
        }
        if (names.empty())
            continue;
        // Chains are joined by "; ", L.Equiv before Cinético.
        if (!out.empty())
            out += "; ";
        out += c == 0 ? "P.Carga L.Equiv. " : "P.Carga Cinético ";
        for (std::size_t i = 0; i < names.size(); ++i)
            out += (i ? ", " : "") + names[i];
        if (total > names.size())
            out += " y " + std::to_string(total - names.size()) + " más";
    }
    return out;
}

void deleteCustomDiam(Calculadora& calc, const std::string& label)
{
    const Material* m = materialPorLabel(calc.MATERIALES, label);
    // Built-in records, and labels not in the catalog, return without asking.
    if (!m || !m->custom)
        return;  // built-in records stay
    // Counted when the question is built; the removal re-checks the catalog and re-scans every
    // stretch, because both may change before the answer.
    const std::vector<UsoDiametro> usos = tramosQueUsan(calc, label);
    std::string question = "¿Eliminar \"" + label + "\" del catálogo?\n";
    if (usos.empty()) {
        question += "Si hay tramos usando este diámetro, quedarán con el valor previo.";
    } else {
        question += "Lo usan " + std::to_string(usos.size()) + " tramo(s): " + listaDeUsos(usos) + ".\n"
            + "Esos tramos conservarán su Ø interior (" + plainNumber(m->dint) + " mm) y su C (" + plainNumber(m->C)
            + ").";
    }
    // Captures `label` by value, so the closure stays valid while the question is open.
    auto remove = [&calc, label](bool yes) {
        if (!yes)
            return;
        // The catalog may have changed while the question was open: find the record again.
        auto it = std::find_if(calc.MATERIALES.begin(), calc.MATERIALES.end(),
            [&](const Material& x) { return x.custom && x.label == label; });
        if (it == calc.MATERIALES.end())
            return;
        // The record is copied before erase, because `it` is invalid afterwards.
        const Material gone = *it;
        calc.MATERIALES.erase(it);
        // Stretches that used it keep what they copied and the coefficient they were computed with.
        for (Json* list : {&calc.STATE.tramos, &calc.STATE_CIN.tramos}) {
            if (!list->is_array())
                continue;
            for (Json& rec : *list) {
                if (!rec.is_object() || memberText(rec, "mat") != label)
                    continue;
                rec["C"] = gone.C;
                if (!(memberNumber(rec, "dint") > 0))
                    rec["dint"] = gone.dint;
                if (memberText(rec, "familia").empty())
                    rec["familia"] = gone.familia;
            }
        }
        refreshMatSelectors(calc);
        calc.showToast("Diámetro \"" + label + "\" eliminado");
        calc.autoSave();
    };
    // With a prompt service, removal waits for the answer and runs inside `guard`, so a failure is
    // reported under "materiales: eliminar diámetro". Without one, the record is removed at once,
    // without asking.
    if (calc.services().prompt)
        calc.services().prompt->confirm(
            question, [&calc, remove](bool yes) { calc.guard("materiales: eliminar diámetro", [&] { remove(yes); }); });
    else
        remove(true);
}

void addRefDiametros(ModuleDecl& m)
{
    m.referenciaDiametros = true;
    BlockDecl sec;
    sec.id = REF_DIAM_ID;
    sec.title = "Referencia Diámetros Interiores — Datos sanitarios";
    sec.marker = "📏";
    // The header buttons use the ids "diam-ref-toggle" and "diam-toggle", the same ids as the
    // hidden line fields whose text the toggle functions rewrite.
    sec.buttons = {
        {"", "Mostrar u ocultar la tabla de diámetros interiores", "diam-ref-toggle", false, "diam-ref-toggle"},
        {"", "", "diam-toggle", false, "diam-toggle"},
    };
    FieldDecl refToggle{.id = "diam-ref-toggle", .kind = FieldKind::Line, .initial = REF_TOGGLE_OPEN};
    refToggle.hidden = true;
    FieldDecl addToggle{.id = "diam-toggle", .kind = FieldKind::Line, .initial = ADD_TOGGLE_OPEN};
    addToggle.hidden = true;
    sec.fields = {refToggle, addToggle};

    BlockDecl add;
    add.id = "diam-card";
    // Starts hidden, which matches the first click of `toggleAddDiametro` opening it.
    add.hidden = true;
    add.title = "＋ Diámetro Personalizado";
    add.hint = "Ingrese según ficha técnica del fabricante. Quedará disponible en el selector de materiales.";
    add.columns = 3;
    std::vector<Option> familias;
    for (const Familia& f : FAMILIAS())
        familias.push_back({f.key, f.opcion, ""});
    // Declared with min 50, while `saveDiametro` enforces 50 to 200 itself when saving.
    FieldDecl c{.id = "diam-c",
        .label = "Coef. Hazen-Williams (C) *",
        .kind = FieldKind::Number,
        .placeholder = "Ej: 140",
        .step = 1,
        .min = 50};
    c.hidden = true;
    add.fields = {
        FieldDecl{.id = "diam-familia",
            .label = "Material / Familia *",
            .kind = FieldKind::Choice,
            .initial = "ppr",
            .options = familias},
        c,
        FieldDecl{.id = "diam-nominal", .label = "Diámetro Nominal *", .kind = FieldKind::Text, .maxLength = 40},
        FieldDecl{.id = "diam-dint",
            .label = "Ø Interior (mm) *",
            .kind = FieldKind::Number,
            .hint = "Según ficha técnica",
            .step = 0.01,
            .min = 1},
        FieldDecl{
            .id = "diam-fab", .label = "Fabricante / Referencia (opcional)", .kind = FieldKind::Text, .maxLength = 60},
        FieldDecl{.id = "diam-error", .kind = FieldKind::Line},
    };
    // "Cancelar" runs the same toggle as the header button, so it closes the open card.
    add.buttons = {{"✓ Agregar al catálogo", "", "diam-save", true, ""}, {"Cancelar", "", "diam-toggle", false, ""}};
    sec.children.push_back(add);

    BlockDecl grid;
    grid.kind = BlockDecl::Kind::Typed;
    grid.id = "diam-ref-body";
    grid.hidden = true;
    // The grid is a typed widget of kind REF_DIAMETROS, hidden until the reference toggle opens
    // it.
    grid.content = WidgetBlock{REF_DIAMETROS};
    sec.children.push_back(grid);
    m.blocks.push_back(sec);

    // These keys must equal the button ids above for the clicks to reach their functions.
    m.actions["diam-ref-toggle"] = [](Calculadora& c) { toggleRefDiametros(c); };
    m.actions["diam-toggle"] = [](Calculadora& c) { toggleAddDiametro(c); };
    m.actions["diam-save"] = [](Calculadora& c) { saveDiametro(c); };
    m.onInput["diam-familia"] = [](Calculadora& c) { elegirFamiliaDiametro(c); };
}

}  // namespace cx
