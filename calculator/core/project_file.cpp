/*
 * Saves, checks and opens project files and keeps the recovery copy. A snapshot is built from the
 * field store and the calculator's lists, and snapshotComparisonText gives the same content
 * without the moment, writing the growing lists straight from state. Opening first runs
 * problemaDelProyecto: the app tag, then nesting depth, then finite numbers, then member types
 * through Checker. applyChecked then writes the members in a fixed order, and a Respaldo backup is
 * applied again if anything throws. The recovery copy lives in the settings store under
 * RECOVERY_KEY and is written on save, on open and by writeRecoveryCopy; tryRestoreAutoSave offers
 * it back through the banner.
 */
#include "project_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "calculadora.h"
#include "calculator/core/links.h"
#include "common/number.h"
#include "demanda.h"

namespace cx {

namespace {

// A text member of the snapshot and the field it comes from, with its default.
struct TextField {
    // key names the member in the snapshot and id names the FieldStore field. def is both the
    // default the field is declared with and the text written in place of an empty field.
    const char* key;
    const char* id;
    const char* def;
};

// Project header: every default is empty, and declareProjectFields declares these fields only when
// they are absent.
const std::array<TextField, 6> PROYECTO = {{
    {"nombre", "globalProjectName", ""},
    {"proy", "rep-proyecto", ""},
    {"ubicacion", "rep-ubicacion", ""},
    {"proyectista", "rep-proyectista", ""},
    {"numero", "rep-numero", ""},
    {"etapa", "rep-etapa", ""},
}};

// Conditions of the two head-loss modules. Each group of four has the same defaults, so an empty
// field is saved as its default: an empty p-minima is written as "5".
const std::array<TextField, 8> CONDICIONES = {{
    {"pInicial", "p-inicial", "20"},
    {"pMinima", "p-minima", "5"},
    {"qmpIniP", "qmp-inicial-p", ""},
    {"matGlobal", "material-global", "PPR 40mm"},
    {"cinPIni", "cin-p-inicial", "20"},
    {"cinPMin", "cin-p-minima", "5"},
    {"cinQmpIni", "cin-qmp-ini", ""},
    {"cinMatGlob", "cin-material-global", "PPR 40mm"},
}};

const std::array<TextField, 6> FOSA = {{
    {"hab", "fosa-hab", ""},
    {"dot", "fosa-dot", ""},
    {"sob", "fosa-sobredim", ""},
    {"abs", "fosa-absorcion", ""},
    {"ram", "fosa-ramales", ""},
    {"anc", "fosa-ancho-dren", ""},
}};

const std::array<TextField, 5> ESTANQUE = {{
    {"usu", "est-usuarios", ""},
    {"dot", "est-dot", ""},
    {"tipo", "est-tipo", "1"},
    {"qi", "est-qi", ""},
    {"qmp", "est-qmp", ""},
}};

constexpr const char* MAP_EXIST_ON = "map-exist-on";  // "1" when the existing meter is ticked

// A missing field and an empty one both give the default. With def "1", an empty est-tipo is saved
// as "1", so the snapshot holds "1" instead of an empty value.
std::string textOr(const FieldStore& fs, const char* id, const char* def)
{
    const std::string& t = fs.text(id);
    return t.empty() ? std::string(def) : t;
}

// Writes one member per table row, keyed by its snapshot name. applyTextObject reads the same
// table back, so adding a row here adds it to both saving and opening.
template <std::size_t N>
Json textObject(const FieldStore& fs, const std::array<TextField, N>& table)
{
    Json o = Json::object();
    for (const TextField& f : table)
        o[f.key] = textOr(fs, f.id, f.def);
    return o;
}

// A row whose symbol and name are both empty has no "nombre" member. The filas lambda in
// snapshotComparisonText makes the same choice, so the two writings of a row must change together.
Json fixtureRowJson(const FixtureRow& r)
{
    Json o = {{"simb", r.simb}};
    if (!r.simb.empty() || !r.nombre.empty())
        o["nombre"] = r.nombre;
    o["cant"] = r.cant;
    o["qi"] = r.qi;
    return o;
}

// A missing manufacturer is written as null. The checker accepts null, and applyChecked reads it
// as no manufacturer.
Json optionalText(const std::optional<std::string>& t)
{
    return t ? Json(*t) : Json(nullptr);
}

// Saved fixtures always carry custom true. "qi", "central", "_modificado" and "_original" appear
// only when set, and applyChecked rebuilds each of them from whether it is present.
Json fixtureJson(const Fixture& f)
{
    Json o = {{"nombre", f.nombre}, {"simb", f.simb}, {"qiAF", f.qiAF}, {"qiAC", f.qiAC},
        {"ueh", {f.ueh[0], f.ueh[1], f.ueh[2]}}, {"desc", f.desc}, {"fabricante", optionalText(f.fabricante)},
        {"custom", true}};
    if (f.qi)
        o["qi"] = *f.qi;
    if (f.central)
        o["central"] = true;
    if (f.modificado)
        o["_modificado"] = true;
    if (f.original)
        o["_original"] = {{"qiAF", f.original->qiAF}, {"qiAC", f.original->qiAC}, {"desc", f.original->desc},
            {"ueh", {f.original->ueh[0], f.original->ueh[1], f.original->ueh[2]}}};
    return o;
}

// As fixtureJson: a material carries central only when it is set, and custom is always true.
Json materialJson(const Material& m)
{
    Json o = {{"label", m.label}, {"familia", m.familia}, {"dint", m.dint}, {"C", m.C},
        {"fabricante", optionalText(m.fabricante)}, {"custom", true}};
    if (m.central)
        o["central"] = true;
    return o;
}

// ── checking a document before anything of it is applied ──

class Checker {
public:
    // Only the first failure is kept: a later fail call leaves it as it is. The loops below stop
    // once ok() is false, so the message names the earliest bad member in the order the members
    // are walked.
    std::string problem;

    bool ok() const { return problem.empty(); }
    // With an empty where the message is just what. Otherwise the path is wrapped in «», as in
    // «tramos[2].lreal» no puede ser negativo.
    void fail(const std::string& where, const std::string& what)
    {
        if (problem.empty())
            problem = where.empty() ? what : "«" + where + "» " + what;
    }
    // Text fields hold the value as typed; a plain number is accepted as its text.
    void text(const Json& v, const std::string& where)
    {
        if (!v.is_string() && !v.is_number())
            fail(where, "debe ser un texto");
    }
    void number(const Json& v, const std::string& where)
    {
        if (!v.is_number())
            fail(where, "debe ser un número");
    }
    void boolean(const Json& v, const std::string& where)
    {
        if (!v.is_boolean())
            fail(where, "debe ser verdadero o falso");
    }
    // A number the file format cannot hold (infinite or not a number) is written as null and
    // would be refused on opening: a document that holds one is never written.
    // Every number of `v`, at any depth; the path ("tramos[3].lreal") is spelled only for the one
    // that fails (spelling it for every value cost as much as parsing the file).
    void finite(const Json& v, const std::string& where)
    {
        std::vector<Step> path;
        finiteAt(v, where, path);
    }
    // One level of the current path. key points into the Json being walked, which stays alive for
    // the whole recursion.
    struct Step {
        const std::string* key = nullptr;  // a member, or else an element
        std::size_t index = 0;
    };
    // Recurses depth-first, pushing a Step for each level and popping it afterwards, so path
    // always mirrors the route from the root to v. Only floats are tested, because only they can
    // be infinite or not a number. A failing value under where "" with steps {key tramos}, {index
    // 3}, {key lreal} is reported as tramos[3].lreal.
    void finiteAt(const Json& v, const std::string& where, std::vector<Step>& path)
    {
        if (v.is_number_float() && !std::isfinite(v.get<double>())) {
            std::string at = where;
            for (const Step& s : path)
                at = s.key ? (at.empty() ? *s.key : at + "." + *s.key) : at + "[" + std::to_string(s.index) + "]";
            fail(at, "no es un número finito");
        } else if (v.is_array()) {
            for (std::size_t i = 0; i < v.size() && ok(); ++i) {
                path.push_back({nullptr, i});
                finiteAt(v[i], where, path);
                path.pop_back();
            }
        } else if (v.is_object()) {
            for (auto it = v.begin(); it != v.end() && ok(); ++it) {
                path.push_back({&it.key(), 0});
                finiteAt(it.value(), where, path);
                path.pop_back();
            }
        }
    }
    void numberOrNull(const Json& v, const std::string& where)
    {
        if (!v.is_number() && !v.is_null())
            fail(where, "debe ser un número o vacío");
    }
    // A length, a flow or a count: the panels refuse a negative one as it is typed, and so does
    // a file (a numeric text, as older files hold, is read as its number).
    void nonNegative(const Json& v, const std::string& where)
    {
        // Only a value that yields a number is compared with zero. Any other kind of value leaves
        // x empty and passes this check, so "-2" fails and a boolean does not.
        std::optional<double> x;
        if (v.is_number())
            x = v.get<double>();
        else if (v.is_string())
            x = parseTypedNumber(v.get<std::string>());
        if (x && *x < 0)
            fail(where, "no puede ser negativo");
    }
    // Returns whether v is an object, so the caller can skip its members once it has failed.
    bool object(const Json& v, const std::string& where)
    {
        if (!v.is_object())
            fail(where, "debe ser un objeto");
        return v.is_object();
    }
    bool list(const Json& v, const std::string& where)
    {
        if (!v.is_array())
            fail(where, "debe ser una lista");
        return v.is_array();
    }
    // Optional members of an object with a checker each.
    template <class F>
    void member(const Json& obj, const char* key, const std::string& where, F check)
    {
        // A missing key is never a problem, because every snapshot member is optional. The path
        // grows as where.key for a nested member, or is just key at the top level.
        auto it = obj.find(key);
        if (it != obj.end())
            check(*it, where.empty() ? std::string(key) : where + "." + key);
    }
    template <class F>
    void each(const Json& v, const std::string& where, F check)
    {
        // A value that is not a list fails and stops here. The elements of a list are then checked
        // in order until the first failure.
        if (!list(v, where))
            return;
        for (std::size_t i = 0; i < v.size() && ok(); ++i)
            check(v[i], where + "[" + std::to_string(i) + "]");
    }
    // Checks that each element is a number, but not how many there are; uehIn later reads at most
    // the first three.
    void numbers3(const Json& v, const std::string& where)
    {
        if (!list(v, where))
            return;
        for (std::size_t i = 0; i < v.size(); ++i)
            number(v[i], where + "[" + std::to_string(i) + "]");
    }
    template <std::size_t N>
    void textObject(const Json& v, const std::string& where, const std::array<TextField, N>& table)
    {
        // Each table key that is present must be text; members that are not in the table are not
        // examined.
        if (!object(v, where))
            return;
        for (const TextField& f : table)
            member(v, f.key, where, [&](const Json& x, const std::string& w) { text(x, w); });
    }
};

// Checks each known top-level member against the shape applyChecked reads, and leaves unknown
// members alone. It must stay in step with applyChecked: a member read there with get<> or
// iterated there must be typed here, or the read throws and the open is rolled back.
void checkSnapshot(Checker& c, const Json& d)
{
    // Shared leaf checks, passed to member as callbacks.
    auto textMember = [&](const Json& x, const std::string& w) { c.text(x, w); };
    auto numberMember = [&](const Json& x, const std::string& w) { c.number(x, w); };
    auto booleanMember = [&](const Json& x, const std::string& w) { c.boolean(x, w); };
    auto anyObject = [&](const Json& x, const std::string& w) { c.object(x, w); };

    c.member(d, "proyecto", "", [&](const Json& v, const std::string& w) { c.textObject(v, w, PROYECTO); });
    c.member(d, "gastos", "", [&](const Json& v, const std::string& w) {
        if (!c.object(v, w))
            return;
        // "af" and "ac" are each optional; when present, each must be a list of objects.
        for (const char* tipo : {"af", "ac"})
            c.member(v, tipo, w, [&](const Json& rows, const std::string& wr) {
                c.each(rows, wr, [&](const Json& row, const std::string& wi) {
                    if (!c.object(row, wi))
                        return;
                    c.member(row, "simb", wi, textMember);
                    c.member(row, "nombre", wi, textMember);
                    c.member(row, "cant", wi, numberMember);
                    c.member(row, "qi", wi, numberMember);
                });
            });
    });
    c.member(d, "ueh", "", [&](const Json& v, const std::string& w) {
        c.each(v, w, [&](const Json& row, const std::string& wi) {
            if (!c.object(row, wi))
                return;
            c.member(row, "simb", wi, textMember);
            c.member(row, "nombre", wi, textMember);
            c.member(row, "cant", wi, numberMember);
            c.member(row, "ueh", wi, numberMember);
        });
    });
    // Stretches are read leniently member by member, but a negative length, flow or fitting count
    // would turn a loss into a pressure gain.
    auto nonNegative = [&](const Json& x, const std::string& w) { c.nonNegative(x, w); };
    for (const char* key : {"tramos", "tramosC"})
        c.member(d, key, "", [&](const Json& v, const std::string& w) {
            c.each(v, w, [&](const Json& t, const std::string& wi) {
                if (!c.object(t, wi))
                    return;
                for (const char* k : {"lreal", "qi"})
                    c.member(t, k, wi, nonNegative);
                c.member(t, "fit", wi, [&](const Json& fit, const std::string& wf) {
                    if (!fit.is_array())
                        return;  // read as three empty slots
                    // Only slots that are objects are examined, and only for their count.
                    for (std::size_t i = 0; i < fit.size(); ++i)
                        if (fit[i].is_object())
                            c.member(fit[i], "cant", wf + "[" + std::to_string(i) + "]", nonNegative);
                });
            });
        });
    // Each uses row must be an object. Its members are not checked, because mapUsos is stored
    // whole.
    c.member(d, "mapUsos", "", [&](const Json& v, const std::string& w) { c.each(v, w, anyObject); });
    // Take-off items: the texts shown, a quantity that is a number and never negative.
    c.member(d, "cubicacion", "", [&](const Json& v, const std::string& w) {
        c.each(v, w, [&](const Json& it, const std::string& wi) {
            if (!c.object(it, wi))
                return;
            for (const char* k : {"grupo", "desc", "ref", "unidad", "obs", "fuente"})
                c.member(it, k, wi, textMember);
            // Both checks run, but only the first failure is kept, so a text quantity is reported
            // as not being a number.
            c.member(it, "cantidad", wi, [&](const Json& x, const std::string& wx) {
                numberMember(x, wx);
                nonNegative(x, wx);
            });
            c.member(it, "editado", wi, booleanMember);
        });
    });
    // NCh 2485 rooms: the occupants, surface and fixture counts the verification reads.
    auto requisito = [&](const Json& a, const std::string& wa) {
        if (!c.object(a, wa))
            return;
        for (const char* k : {"nombre", "simb", "desc"})
            c.member(a, k, wa, textMember);
        for (const char* k : {"minPorN", "cada", "qi", "cantDeclarada"})
            c.member(a, k, wa, [&](const Json& x, const std::string& wx) {
                numberMember(x, wx);
                nonNegative(x, wx);
            });
    };
    c.member(d, "nchRecintos", "", [&](const Json& v, const std::string& w) {
        c.each(v, w, [&](const Json& r, const std::string& wr) {
            if (!c.object(r, wr))
                return;
            for (const char* k : {"nombre", "tipo"})
                c.member(r, k, wr, textMember);
            for (const char* k : {"usuarios", "sup"})
                c.member(r, k, wr, [&](const Json& x, const std::string& wx) {
                    numberMember(x, wx);
                    nonNegative(x, wx);
                });
            // Fixture requirements appear in two places, the room's own arts and its definition's
            // artefactos, and requisito checks both.
            c.member(r, "arts", wr, [&](const Json& a, const std::string& wa) { c.each(a, wa, requisito); });
            c.member(r, "def", wr, [&](const Json& def, const std::string& wd) {
                if (!c.object(def, wd))
                    return;
                c.member(def, "nombre", wd, textMember);
                c.member(def, "unidad_dot", wd, textMember);
                c.member(def, "dotacion", wd, numberMember);
                c.member(
                    def, "artefactos", wd, [&](const Json& a, const std::string& wa) { c.each(a, wa, requisito); });
            });
        });
    });
    c.member(d, "artsCustom", "", [&](const Json& v, const std::string& w) {
        c.each(v, w, [&](const Json& a, const std::string& wi) {
            if (!c.object(a, wi))
                return;
            c.member(a, "nombre", wi, textMember);
            c.member(a, "simb", wi, textMember);
            // desc is a number here, matching the numberIn read in applyChecked.
            for (const char* k : {"qiAF", "qiAC", "desc", "qi"})
                c.member(a, k, wi, numberMember);
            for (const char* k : {"custom", "central", "_modificado"})
                c.member(a, k, wi, booleanMember);
            c.member(a, "ueh", wi, [&](const Json& u, const std::string& wu) { c.numbers3(u, wu); });
            // fabricante is either null, meaning no manufacturer, or text.
            c.member(a, "fabricante", wi, [&](const Json& f, const std::string& wf) {
                if (!f.is_null())
                    c.text(f, wf);
            });
            c.member(a, "_original", wi, [&](const Json& o, const std::string& wo) {
                if (!c.object(o, wo))
                    return;
                for (const char* k : {"qiAF", "qiAC", "desc"})
                    c.member(o, k, wo, numberMember);
                c.member(o, "ueh", wo, [&](const Json& u, const std::string& wu) { c.numbers3(u, wu); });
            });
        });
    });
    c.member(d, "materialesCustom", "", [&](const Json& v, const std::string& w) {
        c.each(v, w, [&](const Json& m, const std::string& wi) {
            if (!c.object(m, wi))
                return;
            c.member(m, "label", wi, textMember);
            c.member(m, "familia", wi, textMember);
            c.member(m, "dint", wi, numberMember);
            c.member(m, "C", wi, numberMember);
            for (const char* k : {"custom", "central"})
                c.member(m, k, wi, booleanMember);
            c.member(m, "fabricante", wi, [&](const Json& f, const std::string& wf) {
                if (!f.is_null())
                    c.text(f, wf);
            });
        });
    });
    c.member(d, "condiciones", "", [&](const Json& v, const std::string& w) { c.textObject(v, w, CONDICIONES); });
    c.member(d, "map", "", [&](const Json& v, const std::string& w) {
        if (!c.object(v, w))
            return;
        c.member(v, "qmpInput", w, textMember);
        c.member(v, "existDiam", w, textMember);
        c.member(v, "existMm", w, textMember);
        c.member(v, "existOn", w, booleanMember);
    });
    c.member(d, "uehClase", "", textMember);
    c.member(d, "fosa", "", [&](const Json& v, const std::string& w) { c.textObject(v, w, FOSA); });
    c.member(d, "estanque", "", [&](const Json& v, const std::string& w) { c.textObject(v, w, ESTANQUE); });
}

// Nesting counted as the parser counts it: lists and objects, not the values inside them, so a
// document refused for its depth is refused with one message whichever check sees it first.
bool deeperThan(const Json& root, std::size_t limit)
{
    // A scalar root has no nesting, so it is never too deep.
    if (!root.is_structured())
        return false;
    // Walks with an explicit stack instead of recursion, counting the root as depth 1. For
    // example, {"a":[{}]} has depth 3, so it is deeper than a limit of 2.
    std::vector<std::pair<const Json*, std::size_t>> stack = {{&root, 1}};
    while (!stack.empty()) {
        auto [node, depth] = stack.back();
        stack.pop_back();
        if (depth > limit)
            return true;
        // Iterating an object yields its values, so keys never add to the depth.
        for (const Json& child : *node)
            if (child.is_structured())
                stack.push_back({&child, depth + 1});
    }
    return false;
}

// A text member given as a number keeps its digits: a project number 20240315001 stays
// "20240315001", never "2.024031500e+10".
std::string asText(const Json& v)
{
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_number_integer())
        return v.dump();
    // A whole float dumps with a trailing ".0", which is cut off: 5.0 gives "5" while 2.5 stays
    // "2.5".
    if (v.is_number_float()) {
        std::string t = v.dump();
        if (t.size() > 2 && t.compare(t.size() - 2, 2, ".0") == 0)
            t.resize(t.size() - 2);
        return t;
    }
    // null, booleans, lists and objects all read as empty text.
    return "";
}

template <std::size_t N>
void applyTextObject(FieldStore& fs, const Json& data, const char* key, const std::array<TextField, N>& table)
{
    // A missing group leaves every field as it is. A present group sets only the members it holds,
    // so the fields a partial group leaves out keep their current text.
    auto it = data.find(key);
    if (it == data.end())
        return;
    for (const TextField& f : table)
        if (auto m = it->find(f.key); m != it->end())
            fs.setText(f.id, asText(*m));
}

std::string textIn(const Json& obj, const char* key)
{
    auto it = obj.find(key);
    return it == obj.end() ? std::string() : asText(*it);
}

// A member that is absent or is not a number reads as 0.
double numberIn(const Json& obj, const char* key)
{
    auto it = obj.find(key);
    return it != obj.end() && it->is_number() ? it->get<double>() : 0.0;
}

std::array<double, 3> uehIn(const Json& obj)
{
    std::array<double, 3> out{0, 0, 0};
    auto it = obj.find("ueh");
    // A missing or non-list ueh gives three zeros. A shorter list leaves the remaining slots at 0,
    // and any elements past the third are ignored.
    if (it == obj.end() || !it->is_array())
        return out;
    for (std::size_t i = 0; i < 3 && i < it->size(); ++i)
        out[i] = (*it)[i].get<double>();
    return out;
}

// A member missing from a row reads as empty text or as 0.
std::vector<FixtureRow> fixtureRows(const Json& rows)
{
    std::vector<FixtureRow> out;
    for (const Json& r : rows)
        out.push_back({textIn(r, "simb"), textIn(r, "nombre"), numberIn(r, "cant"), numberIn(r, "qi")});
    return out;
}

// Pads a day or month to two digits: 7 gives "07".
std::string two(int n)
{
    return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

}  // namespace

// ── fields ──

void declareProjectFields(FieldStore& fields)
{
    // Header fields are declared only when they are not declared yet. The groups below are always
    // declared, with the defaults from their tables.
    for (const TextField& f : PROYECTO)
        if (!fields.has(f.id))
            fields.declare(f.id, "");
    for (const TextField& f : CONDICIONES)
        fields.declare(f.id, f.def);
    for (const TextField& f : FOSA)
        fields.declare(f.id, f.def);
    for (const TextField& f : ESTANQUE)
        fields.declare(f.id, f.def);
    // Meter fields. existOn is kept as the text "1" or "0", and snapshot writes it as a boolean.
    fields.declare("map-qmp-input", "");
    fields.declare(MAP_EXIST_ON, "0");
    fields.declare("map-exist-diam", "1");
    fields.declare("map-exist-mm", "");
    fields.declare("ueh-clase", "1");
}

// ── building ──

namespace {

Json fixtureRowsJson(const std::vector<FixtureRow>& rows)
{
    Json out = Json::array();
    // Reserves the whole list at once, because the rows grow with the building.
    out.get_ref<Json::array_t&>().reserve(rows.size());
    for (const FixtureRow& r : rows)
        out.push_back(fixtureRowJson(r));
    return out;
}

// The snapshot; without the stretch lists (null in their place) and with a blank moment when
// only its comparison text is wanted. `conFilas` false leaves null in place of the fixture rows
// too ("gastos"), so neither of the lists that grow with the building is copied.
Json snapshot(const Calculadora& calc, bool forComparison, bool conFilas = true)
{
    const FieldStore& fs = calc.fields();
    // Without a clock the moment is 0, so the saved timestamp is built from 0 and not from the
    // current time.
    const std::int64_t now = calc.services().clock ? calc.services().clock->nowMs() : 0;
    Json s = Json::object();
    s["version"] = SNAPSHOT_VERSION;
    // The comparison text leaves the moment empty, so two snapshots of an unchanged project
    // compare equal at any time.
    s["timestamp"] = forComparison ? std::string() : isoDateTimeUtc(now);
    s["app"] = SNAPSHOT_APP;
    s["proyecto"] = textObject(fs, PROYECTO);
    // Lists go in by moving: a braced list would copy them whole.
    Json gastos = Json::object();
    if (conFilas) {
        gastos["af"] = fixtureRowsJson(calc.STATE.gastos.af);
        gastos["ac"] = fixtureRowsJson(calc.STATE.gastos.ac);
    }
    // With conFilas false, "gastos" is null. snapshotComparisonText replaces that null, and
    // applyDocument erases it from its backup.
    s["gastos"] = conFilas ? std::move(gastos) : Json();
    Json ueh = Json::array();
    for (const UehRow& r : calc.STATE.ueh) {
        Json row = {{"simb", r.simb}, {"nombre", r.nombre}, {"cant", r.cant}};
        // A discharge row carries "ueh" only when it has units, and applyChecked reads the missing
        // member back as no units.
        if (r.ueh)
            row["ueh"] = *r.ueh;
        ueh.push_back(std::move(row));
    }
    s["ueh"] = std::move(ueh);
    // The stretch lists are taken whole from state, but only into a full snapshot.
    s["tramos"] = forComparison || !conFilas ? Json() : calc.STATE.tramos;
    s["tramosC"] = forComparison || !conFilas ? Json() : calc.STATE_CIN.tramos;
    Json arts = Json::array();
    // Only custom fixtures and materials are saved; the built-in catalogs are not.
    for (const Fixture& f : calc.ARTS)
        if (f.custom)
            arts.push_back(fixtureJson(f));
    s["artsCustom"] = std::move(arts);
    s["nchRecintos"] = calc.nchRecintos;
    s["cubicacion"] = calc.cubicacion;
    Json mats = Json::array();
    for (const Material& m : calc.MATERIALES)
        if (m.custom)
            mats.push_back(materialJson(m));
    s["materialesCustom"] = std::move(mats);
    s["condiciones"] = textObject(fs, CONDICIONES);
    // existOn becomes true only for the text "1". existDiam and ueh-clase fall back to "1", the
    // same as their declared defaults.
    s["map"] = {{"qmpInput", fs.text("map-qmp-input")}, {"existOn", fs.text(MAP_EXIST_ON) == "1"},
        {"existDiam", textOr(fs, "map-exist-diam", "1")}, {"existMm", fs.text("map-exist-mm")}};
    s["uehClase"] = textOr(fs, "ueh-clase", "1");
    s["fosa"] = textObject(fs, FOSA);
    s["estanque"] = textObject(fs, ESTANQUE);
    s["mapUsos"] = calc.mapUsos;
    return s;
}

}  // namespace

Json buildSnapshot(const Calculadora& calc)
{
    return snapshot(calc, false);
}

// Yields the text of a full snapshot with an empty moment. Members come in the snapshot object's
// own iteration order, and the rows and stretches are written from state where snapshot left null.
std::string snapshotComparisonText(const Calculadora& calc)
{
    // A JSON object dumps as its members in order, "key":value, between braces and commas. The
    // rows and the stretches are written straight from the state into the one text: building
    // them as a document first, dumping each part and joining the parts, made every opening and
    // every save of a large project pay for the whole project twice more.
    const Json s = snapshot(calc, true, false);
    std::string out;
    // Writes into out with no indentation and no ASCII escaping, the compact form a plain dump
    // gives, so each value reads as it would in a dump of the whole snapshot.
    nlohmann::detail::serializer<Json> escribir(nlohmann::detail::output_adapter<char>(out), ' ');
    const auto valor = [&](const Json& v) { escribir.dump(v, false, false, 0); };
    // One row object filled again for every row, so a row costs no allocation.
    Json conNombre = {{"simb", ""}, {"nombre", ""}, {"cant", 0.0}, {"qi", 0.0}};
    Json sinNombre = {{"simb", ""}, {"cant", 0.0}, {"qi", 0.0}};
    const auto filas = [&](const std::vector<FixtureRow>& rows) {
        out += '[';
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const FixtureRow& r = rows[i];
            // As fixtureRowJson: the name only for a row with a fixture or a name.
            Json& fila = r.simb.empty() && r.nombre.empty() ? sinNombre : conNombre;
            // get_ref writes into the string already held, so no new string node is created for
            // the row.
            fila["simb"].get_ref<std::string&>() = r.simb;
            if (&fila == &conNombre)
                fila["nombre"].get_ref<std::string&>() = r.nombre;
            fila["cant"] = r.cant;
            fila["qi"] = r.qi;
            if (i)
                out += ',';
            valor(fila);
        }
        out += ']';
    };
    out += '{';
    // Walking s keeps the member order of the snapshot. Only the three null placeholders are
    // replaced; every other member is dumped as snapshot built it.
    for (auto it = s.begin(); it != s.end(); ++it) {
        if (it != s.begin())
            out += ',';
        // The key is dumped as a Json string, so its quoting and escaping match a full dump.
        valor(Json(it.key()));
        out += ':';
        if (it.key() == "gastos") {
            out += "{\"af\":";
            filas(calc.STATE.gastos.af);
            out += ",\"ac\":";
            filas(calc.STATE.gastos.ac);
            out += '}';
        } else if (it.key() == "tramos") {
            valor(calc.STATE.tramos);
        } else if (it.key() == "tramosC") {
            valor(calc.STATE_CIN.tramos);
        } else {
            valor(it.value());
        }
    }
    out += '}';
    return out;
}

// ── applying ──

namespace {

ApplyOutcome applyDocument(Calculadora& calc, const Json& data, Json* movable);

}  // namespace

// Checks and applies a document the caller keeps; its stretch lists are copied into state.
ApplyOutcome applySnapshot(Calculadora& calc, const Json& data)
{
    return applyDocument(calc, data, nullptr);
}

// Takes the document over, so its stretch lists are moved into state instead of copied. data then
// holds null in the members that were moved.
ApplyOutcome applySnapshot(Calculadora& calc, Json&& data)
{
    return applyDocument(calc, data, &data);
}

namespace {

// The project as it was before a document is applied. The fixture rows and the stretches, the
// lists that grow with the building, are not copied: those the document replaces are moved here
// as it replaces them, and those it leaves alone stay where they are. Copying a large project's
// rows made opening a second project take twice as long as the first.
struct Respaldo {
    Json resto;  // the snapshot without "gastos", "tramos" and "tramosC"
    // Set only for a list the document replaced. An empty optional means the current list was
    // never touched and needs no restoring.
    std::optional<std::vector<FixtureRow>> af, ac;
    std::optional<Json> tramos, tramosC;

    // The document that brings the project back: the snapshot with the lists that were replaced.
    Json documento() &&
    {
        // Consumes the backup by moving resto and the lists out of it, so documento is meant to
        // run once.
        Json d = std::move(resto);
        // "gastos" carries only the lists that were replaced. A document that held only af
        // restores {"gastos":{"af":[...]}} and leaves ac, never touched, as it is.
        if (af || ac) {
            Json gastos = Json::object();
            if (af)
                gastos["af"] = fixtureRowsJson(*af);
            if (ac)
                gastos["ac"] = fixtureRowsJson(*ac);
            d["gastos"] = std::move(gastos);
        }
        if (tramos)
            d["tramos"] = std::move(*tramos);
        if (tramosC)
            d["tramosC"] = std::move(*tramosC);
        return d;
    }
};

void applyChecked(Calculadora& calc, const Json& data, Json* movable, Respaldo* respaldo);

// `movable`, when given, is `data` itself, whose lists may be moved out once it is checked.
ApplyOutcome applyDocument(Calculadora& calc, const Json& data, Json* movable)
{
    // Nothing in the project changes until the whole document passes problemaDelProyecto. A
    // problem is shown to the user and also returned to the caller.
    if (const std::string problema = problemaDelProyecto(data); !problema.empty()) {
        calc.showToast(problema);
        return {false, problema};
    }
    // Every member read below has been checked. Should anything still fail while applying, the
    // project as it was comes back whole, so a file never half-opens.
    Respaldo antes{snapshot(calc, false, false)};
    // Erasing the null placeholders keeps the restore from writing null over lists the failed open
    // never replaced.
    for (const char* lista : {"gastos", "tramos", "tramosC"})
        antes.resto.erase(lista);
    try {
        applyChecked(calc, data, movable, &antes);
    } catch (const std::exception& e) {
        calc.log(std::string("abrir proyecto: ") + e.what());
        try {
            Json anterior = std::move(antes).documento();
            // The restore applies the backup with movable set, so its lists move back, and with no
            // backup of its own.
            applyChecked(calc, anterior, &anterior, nullptr);
        } catch (const std::exception& e2) {
            // A failure while restoring is only logged; either way the caller is told the open
            // failed.
            calc.log(std::string("restaurar proyecto anterior: ") + e2.what());
        }
        calc.showToast(MSG_NO_SE_PUDO_ABRIR);
        return {false, MSG_NO_SE_PUDO_ABRIR};
    }
    return {true, ""};
}

// Writes a checked document into the calculator in numbered steps. A member missing from the
// document leaves its state as it is, except uehLinked, which is always cleared. respaldo, when
// given, receives each growing list just before that list is replaced.
void applyChecked(Calculadora& calc, const Json& data, Json* movable, Respaldo* respaldo)
{
    FieldStore& fs = calc.fields();
    // 2. Project header.
    applyTextObject(fs, data, "proyecto", PROYECTO);

    // 3. Custom fixtures not yet in the catalog (exact symbol).
    if (auto it = data.find("artsCustom"); it != data.end()) {
        // A custom fixture is added only when its symbol is not empty and no fixture, built-in or
        // custom, already has that symbol. A fixture that is already there is kept as it is and is
        // not updated.
        for (const Json& a : *it) {
            const std::string simb = textIn(a, "simb");
            if (simb.empty())
                continue;
            const bool present =
                std::any_of(calc.ARTS.begin(), calc.ARTS.end(), [&](const Fixture& f) { return f.simb == simb; });
            if (present)
                continue;
            Fixture f;
            f.nombre = textIn(a, "nombre");
            f.simb = simb;
            f.qiAF = numberIn(a, "qiAF");
            f.qiAC = numberIn(a, "qiAC");
            f.ueh = uehIn(a);
            f.desc = numberIn(a, "desc");
            if (auto fab = a.find("fabricante"); fab != a.end() && !fab->is_null())
                f.fabricante = asText(*fab);
            f.custom = true;
            // value() with a default reads a missing flag as false.
            f.central = a.value("central", false) == true;
            f.modificado = a.value("_modificado", false) == true;
            if (auto o = a.find("_original"); o != a.end())
                f.original =
                    Fixture::Original{numberIn(*o, "qiAF"), numberIn(*o, "qiAC"), numberIn(*o, "desc"), uehIn(*o)};
            // The fixture's working flow starts as its cold-water flow.
            f.qi = f.qiAF;
            calc.ARTS.push_back(f);
        }
        // Notified whenever the member is present, even when nothing was added.
        calc.notify(topics::ARTS);
    }

    // 4. A list present in the file replaces the current one, even when empty, so opening one
    //    project after another never carries the first one's rooms or take-off into the second.
    if (auto it = data.find("cubicacion"); it != data.end()) {
        calc.cubicacion = *it;
        calc.notify(topics::CUBICACION);
    }
    if (auto it = data.find("nchRecintos"); it != data.end()) {
        calc.nchRecintos = *it;
        calc.notify(topics::NCH_RECINTOS);
    }

    // 5. Custom diameters not yet in the pipe catalog.
    if (auto it = data.find("materialesCustom"); it != data.end()) {
        for (const Json& m : *it) {
            const std::string label = textIn(m, "label");
            if (label.empty())
                continue;
            // As with fixtures, an existing label is kept and the file's entry is skipped.
            const bool present = std::any_of(
                calc.MATERIALES.begin(), calc.MATERIALES.end(), [&](const Material& x) { return x.label == label; });
            if (present)
                continue;
            Material mat;
            mat.label = label;
            mat.familia = textIn(m, "familia");
            // An empty family falls back to "otro". That family also picks the default C when the
            // file gives none.
            if (mat.familia.empty())
                mat.familia = "otro";
            mat.dint = numberIn(m, "dint");
            // A C given in the file wins. Without one, getC supplies the family's coefficient, so
            // a file can keep a C that differs from its family's.
            mat.C = m.contains("C") ? numberIn(m, "C") : getC(mat.familia);
            if (auto fab = m.find("fabricante"); fab != m.end() && !fab->is_null())
                mat.fabricante = asText(*fab);
            mat.custom = true;
            mat.central = m.value("central", false) == true;
            calc.MATERIALES.push_back(mat);
        }
        calc.notify(topics::MATERIALES);
    }

    // 6. Calculation state.
    if (auto it = data.find("gastos"); it != data.end()) {
        for (auto [key, list, backup] : {std::tuple{"af", &calc.STATE.gastos.af, respaldo ? &respaldo->af : nullptr},
                 std::tuple{"ac", &calc.STATE.gastos.ac, respaldo ? &respaldo->ac : nullptr}}) {
            if (auto rows = it->find(key); rows != it->end()) {
                // The new rows are built before the old ones move out. If building throws, the
                // current list is still whole and is not part of the backup.
                std::vector<FixtureRow> nuevas = fixtureRows(*rows);
                // Without a respaldo, as while restoring, the old rows are simply dropped.
                if (backup)
                    *backup = std::move(*list);
                *list = std::move(nuevas);
            }
        }
    }
    // An opened project's discharge list wins over the link with Gastos, which the Gastos rows
    // just loaded would otherwise rebuild it from: the link is off.
    calc.STATE.uehLinked = false;
    // A present ueh list replaces the current rows. When it is absent, the rows stay, but the link
    // is still off.
    if (auto it = data.find("ueh"); it != data.end()) {
        calc.STATE.ueh.clear();
        for (const Json& r : *it) {
            UehRow row{textIn(r, "simb"), textIn(r, "nombre"), numberIn(r, "cant"), std::nullopt};
            // A ueh that is not a number leaves the row without units.
            if (auto u = r.find("ueh"); u != r.end() && u->is_number())
                row.ueh = u->get<double>();
            calc.STATE.ueh.push_back(std::move(row));
        }
    }
    for (auto [key, list, backup] : {std::tuple{"tramos", &calc.STATE.tramos, respaldo ? &respaldo->tramos : nullptr},
             std::tuple{"tramosC", &calc.STATE_CIN.tramos, respaldo ? &respaldo->tramosC : nullptr}}) {
        // Only the stretch lists present in the document are replaced, and a present one replaces
        // the current list even when it is empty or null.
        if (!data.contains(key))
            continue;
        if (backup)
            *backup = std::move(*list);
        // When data is movable, the list is moved out and data keeps null in that member. data is
        // the same object, and nothing reads that member after this.
        if (movable)
            *list = std::move((*movable)[key]);
        else
            *list = data[key];
    }

    // 7. Boundary conditions of the head-loss modules.
    applyTextObject(fs, data, "condiciones", CONDICIONES);

    // 8–9. Meter inputs and uses rows.
    if (auto it = data.find("map"); it != data.end()) {
        if (auto v = it->find("qmpInput"); v != it->end())
            fs.setText("map-qmp-input", asText(*v));
        if (auto v = it->find("existOn"); v != it->end())
            fs.setText(MAP_EXIST_ON, v->get<bool>() ? "1" : "0");
        if (auto v = it->find("existDiam"); v != it->end())
            fs.setText("map-exist-diam", asText(*v));
        if (auto v = it->find("existMm"); v != it->end())
            fs.setText("map-exist-mm", asText(*v));
        calc.notify(topics::MAP);
    }
    if (auto it = data.find("mapUsos"); it != data.end()) {
        calc.mapUsos = *it;
        calc.notify("mapUsos");
    }

    // 10. Discharge class, septic tank and storage tank inputs.
    if (auto it = data.find("uehClase"); it != data.end())
        fs.setText("ueh-clase", asText(*it));
    applyTextObject(fs, data, "fosa", FOSA);
    applyTextObject(fs, data, "estanque", ESTANQUE);

    // 11. Redraw the fixture lists (recomputing the Gastos totals) and the discharge units.
    calc.notify(topics::GASTOS_AF);
    calc.notify(topics::GASTOS_AC);
    calc.notify(topics::UEH);
    calc.run("gastos", "calcular");
    // The head-loss chains read the Gastos QMP: they hear of their new stretches after it.
    calc.notify(topics::TRAMOS);
}

}  // namespace

// Cuts the leading warning off a checker message so that it can follow another warning. The longer
// prefix is tried first: "⚠ Archivo no válido: «x» debe ser un texto" becomes "«x» debe ser un
// texto", and any other "⚠ …" message loses only the sign.
std::string sinAviso(const std::string& mensaje)
{
    for (const std::string aviso : {"⚠ Archivo no válido: ", "⚠ "})
        if (mensaje.rfind(aviso, 0) == 0)
            return mensaje.substr(aviso.size());
    return mensaje;
}

// Runs the checks in a fixed order and returns the first problem found; an empty string means the
// document can be applied. Something that is not an object, or that has another app tag, gives the
// other-file message. Then come nesting beyond JSON_MAX_DEPTH, non-finite numbers anywhere, and
// finally member shapes.
std::string problemaDelProyecto(const Json& data)
{
    // A missing app tag reads as null here.
    if (!data.is_object() || data.value("app", Json()) != SNAPSHOT_APP)
        return MSG_OTRO_ARCHIVO;
    if (deeperThan(data, JSON_MAX_DEPTH))
        return MSG_DEMASIADO_ANIDADO;
    Checker check;
    check.finite(data, "");
    if (check.ok())
        checkSnapshot(check, data);
    return check.ok() ? std::string() : "⚠ Archivo no válido: " + check.problem;
}

// ── file name, dates, header data ──

std::string projectFileName(const std::string& nombre, const CivilDate& today)
{
    std::string base = nombre.empty() ? std::string("Proyecto") : nombre;
    std::string clean;
    // Every byte of a multi-byte letter counts once as "a character other than A–Z, a–z, 0–9".
    for (std::size_t i = 0; i < base.size();) {
        const unsigned char c = static_cast<unsigned char>(base[i]);
        std::size_t len = 1;
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        const bool keep = len == 1 && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
        clean += keep ? static_cast<char>(c) : '_';
        i += len;
    }
    // The name ends with the day written as dd-mm-yyyy, then ".json"; an empty name uses
    // "Proyecto".
    return "Caudalix_" + clean + "_" + shortNumericDateEsCl(today) + ".json";
}

std::string shortNumericDateEsCl(const CivilDate& d)
{
    return two(d.day) + "-" + two(d.month) + "-" + std::to_string(d.year);
}

std::string longDateEsCl(const CivilDate& d)
{
    static const char* months[] = {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto",
        "septiembre", "octubre", "noviembre", "diciembre"};
    // A month outside 1–12 shows as enero, so the table is never read out of range.
    const int m = d.month >= 1 && d.month <= 12 ? d.month - 1 : 0;
    return two(d.day) + " de " + months[m] + " de " + std::to_string(d.year);
}

static CivilDate todayOf(const Calculadora& calc)
{
    const Clock* clock = calc.services().clock;
    // Without a clock, the day is a default CivilDate.
    if (!clock)
        return {};
    const std::int64_t now = clock->nowMs();
    return civilFromMs(now, clock->utcOffsetMinutes(now));
}

ProjData getProjData(const Calculadora& calc)
{
    const FieldStore& fs = calc.fields();
    // A blank field shows as a dash in headers.
    auto orDash = [&](const char* id) {
        const std::string t = trim(fs.text(id));
        return t.empty() ? std::string("—") : t;
    };
    ProjData p;
    p.proj = trim(fs.text("globalProjectName"));
    // A blank project name shows the app's name.
    if (p.proj.empty())
        p.proj = "Caudalix";
    p.proy = orDash("rep-proyecto");
    p.ubi = orDash("rep-ubicacion");
    p.ing = orDash("rep-proyectista");
    p.num = orDash("rep-numero");
    p.etapa = orDash("rep-etapa");
    const CivilDate today = todayOf(calc);
    p.fecha = longDateEsCl(today);
    p.fechaC = shortNumericDateEsCl(today);
    return p;
}

// ── recent list ──

void cxPushRecent(Calculadora& calc, const std::string& nombreIn)
{
    SettingsStore* s = calc.services().settings;
    // Without a settings store there is no recent list, and nothing is done.
    if (!s)
        return;
    std::string nombre = trim(nombreIn);
    if (nombre.empty())
        nombre = "Proyecto sin nombre";
    Json list = Json::array();
    // A stored value that does not parse, or is not a list, is replaced by a fresh list.
    if (auto stored = s->get(RECENT_KEY)) {
        Json parsed = parseJson(*stored);
        if (parsed.is_array())
            list = parsed;
    }
    Json out = Json::array();
    const std::int64_t now = calc.services().clock ? calc.services().clock->nowMs() : 0;
    // The project just used goes first. Older entries follow in their stored order, skipping
    // non-objects and entries with the same name, until there are RECENT_MAX entries in all. With
    // a cap of 5, a project saved again moves to the top and at most four others remain.
    out.push_back({{"nombre", nombre}, {"fecha", isoDateTimeUtc(now)}});
    for (const Json& e : list) {
        if (out.size() >= RECENT_MAX)
            break;
        if (!e.is_object() || (e.contains("nombre") && e["nombre"] == nombre))
            continue;
        out.push_back(e);
    }
    s->set(RECENT_KEY, out.dump());
}

// ── saving and opening ──

void saveProject(Calculadora& calc)
{
    const Json snap = buildSnapshot(calc);
    // A file its own opening would refuse is never written, nor reported as saved.
    if (const std::string problema = problemaDelProyecto(snap); !problema.empty()) {
        calc.showToast("⚠ No se pudo guardar el proyecto: " + sinAviso(problema));
        return;
    }
    const std::string nombre = calc.fields().text("globalProjectName");
    // The recent list and the recovery copy are written before the document is offered, so they
    // change even when the user then cancels or the save fails.
    cxPushRecent(calc, nombre);
    const std::string text = snap.dump(2);
    const std::string fname = projectFileName(trim(nombre), todayOf(calc));
    // The recovery copy is compact, while the file is indented by two spaces.
    if (calc.services().settings)
        calc.services().settings->set(RECOVERY_KEY, snap.dump());
    // A missing document service is thrown to the caller, after the recent list and the recovery
    // copy have already been written.
    if (!calc.services().documents)
        throw std::runtime_error("no hay dónde guardar documentos");
    // The callback outlives this call, so fname is captured by value while calc is captured by
    // reference. Outcomes other than Saved and Failed show no message.
    calc.services().documents->offerDocument(fname, text, [&calc, fname](const DocumentResult& r) {
        if (r.outcome == DocumentOutcome::Saved)
            calc.showToast("💾 Proyecto guardado: " + fname);
        else if (r.outcome == DocumentOutcome::Failed)
            calc.showToast("⚠ No se pudo guardar el proyecto: " + r.error);
    });
}

bool loadProjectText(Calculadora& calc, const std::string& text, const std::string& fileName)
{
    bool tooDeep = false;
    const Json data = parseJson(text, &tooDeep);
    // Depth is checked first, so a file that is too deep gets its own message rather than the
    // general read error.
    if (tooDeep) {
        calc.showToast(MSG_DEMASIADO_ANIDADO);
        return false;
    }
    if (data.is_discarded()) {
        calc.showToast("⚠ Error al leer el archivo JSON");
        return false;
    }
    // A refused document has already shown its message in applyDocument.
    if (!applySnapshot(calc, data).applied)
        return false;
    std::string nombre;
    if (auto p = data.find("proyecto"); p != data.end())
        nombre = trim(textIn(*p, "nombre"));
    // Without a name in its header, the project is listed under the file's name.
    if (nombre.empty())
        nombre = fileName;
    cxPushRecent(calc, nombre);
    calc.showToast("📂 Proyecto \"" + nombre + "\" cargado correctamente");
    // The recovery copy becomes the text as it was read, not a fresh snapshot.
    if (calc.services().settings)
        calc.services().settings->set(RECOVERY_KEY, text);
    return true;
}

void loadProject(Calculadora& calc)
{
    DocumentSource* source = calc.services().sources;
    if (!source)
        throw std::runtime_error("no hay cómo abrir archivos");
    // Only an outcome of Saved, the success outcome here, reaches loadProjectText; Failed shows
    // the error, and any other outcome does nothing.
    source->openTextDocument("json", [&calc](const OpenedDocument& doc) {
        calc.guard("abrir proyecto", [&] {
            if (doc.outcome == DocumentOutcome::Failed)
                calc.showToast("⚠ Error al leer el archivo JSON: " + doc.error);
            else if (doc.outcome == DocumentOutcome::Saved)
                loadProjectText(calc, doc.text, doc.name);
        });
    });
}

// ── recovery copy ──

void writeRecoveryCopy(Calculadora& calc)
{
    // Without a settings store, no copy is written.
    if (SettingsStore* s = calc.services().settings)
        s->set(RECOVERY_KEY, buildSnapshot(calc).dump());
}

// ISO 8601 UTC instant → milliseconds; false when it is not one.
static bool parseInstant(const std::string& iso, std::int64_t& ms)
{
    CivilDate d;
    // Only the first 19 characters are read, as YYYY-MM-DDTHH:MM:SS. Fractions and any zone suffix
    // are ignored, and the time is taken as UTC.
    if (iso.size() < 19 || !parseIsoDate(iso.substr(0, 10), d) || iso[10] != 'T')
        return false;
    int h = 0, mi = 0, s = 0;
    if (std::sscanf(iso.c_str() + 11, "%2d:%2d:%2d", &h, &mi, &s) != 3)
        return false;
    // Days from the civil date (inverse of civilFromMs).
    const int y = d.year - (d.month <= 2);
    // Years are counted from March so that the leap day ends a year. era is the 400-year cycle,
    // rounded down for negative years, and yoe is the year within it, 0–399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: March gives 0 and April 31. Month 1 maps to 10, giving 306 +
    // day − 1.
    const unsigned doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    // Days within the era: 365 per year, plus one every 4 years, less one every 100.
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era holds 146097 days. 719468 shifts the count from its March-based start to the Unix
    // epoch, which gives day 0.
    const long long days = static_cast<long long>(era) * 146097 + doe - 719468;
    // For example, day 1 at 01:02:03 gives ((24+1)·60+2)·60000 + 3000 = 90123000 ms.
    ms = ((days * 24 + h) * 60 + mi) * 60000LL + s * 1000LL;
    return true;
}

// Offers the recovery copy at start-up, but only when it parses as an object with a text
// timestamp. The offer keeps the raw text, so what it restores does not follow later writes to the
// store.
void tryRestoreAutoSave(Calculadora& calc)
{
    SettingsStore* s = calc.services().settings;
    if (!s)
        return;
    const auto stored = s->get(RECOVERY_KEY);
    if (!stored)
        return;
    const Json data = parseJson(*stored);
    if (!data.is_object() || !data.contains("timestamp") || !data["timestamp"].is_string())
        return;
    Calculadora::RecoveryOffer& offer = calc.recoveryOffer();
    offer.copy = *stored;
    std::string nombre;
    if (auto p = data.find("proyecto"); p != data.end() && p->is_object())
        nombre = trim(textIn(*p, "nombre"));
    offer.nombre = nombre.empty() ? "(sin nombre)" : nombre;
    std::int64_t ms = 0;
    const std::string ts = data["timestamp"].get<std::string>();
    // With a parsed instant and a clock, the moment is shown in local time; otherwise the raw
    // timestamp text is shown.
    if (parseInstant(ts, ms) && calc.services().clock) {
        const int off = calc.services().clock->utcOffsetMinutes(ms);
        const CivilDate d = civilFromMs(ms, off);
        // Local time of day in milliseconds. In C++ the remainder of a negative value is negative,
        // hence the correction. For example, 3723000 ms gives 01:02:03.
        long long local = (ms + off * 60000LL) % 86400000LL;
        if (local < 0)
            local += 86400000LL;
        offer.fecha = shortNumericDateEsCl(d) + ", " + two(static_cast<int>(local / 3600000)) + ":"
            + two(static_cast<int>(local / 60000 % 60)) + ":" + two(static_cast<int>(local / 1000 % 60));
    } else {
        offer.fecha = ts;
    }
    offer.visible = true;
    calc.notify(topics::RECOVERY);
}

void restoreAutoSave(Calculadora& calc)
{
    Calculadora::RecoveryOffer& offer = calc.recoveryOffer();
    // Without a visible offer there is nothing to restore.
    if (!offer.visible)
        return;
    // The copy offered is the one restored: the recovery copy of the current work, written
    // since the banner appeared, must not take its place.
    const std::string copy = offer.copy;
    // The banner closes before the copy is applied, so it stays closed even when the restore
    // fails.
    offer = {};
    calc.notify(topics::RECOVERY);
    const Json data = parseJson(copy);
    bool ok = false;
    // A copy that no longer parses counts as a failed restore, and so does a document that
    // applySnapshot refuses.
    calc.guard("restaurar sesión", [&] { ok = !data.is_discarded() && applySnapshot(calc, data).applied; });
    calc.showToast(ok ? "↩ Sesión restaurada correctamente" : "⚠ Error al restaurar");
}

void dismissBanner(Calculadora& calc)
{
    // Dismissing drops the offered copy from the banner; the copy in the settings store is not
    // touched here.
    calc.recoveryOffer() = {};
    calc.notify(topics::RECOVERY);
}

}  // namespace cx
