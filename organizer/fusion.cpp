/*
 * Merges versions of project records held as JSON objects that carry logical stamps. Each record
 * keeps a map of stamps under SELLOS, keyed by member name or by list name, "/" and item key, and
 * a map of removal stamps under QUITADOS. sellar updates those maps when a record is saved against
 * its previous version. fusionarVersiones combines two copies member by member by those stamps,
 * and fusionarListas applies it to two lists by id before sorting them. fusionarEdicion makes a
 * three-way merge of an editor's copy against the base it opened and the record now in the file,
 * and asks a resolver when both sides changed.
 */
#include "fusion.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace cx::organizer {

namespace {

using Opt = std::optional<Json>;

// The three arrays merged item by item rather than as one value; esListaItem names the same three.
constexpr const char* LISTAS_ITEM[] = {"tareas", "checklist", "archivos"};

bool esListaItem(const std::string& k)
{
    return k == "tareas" || k == "checklist" || k == "archivos";
}

// Members merged by rules of their own rather than as one value.
bool esReservado(const std::string& k)
{
    return k == "id" || k == SELLOS || k == QUITADOS || k == "updatedAt" || k == "createdAt" || k == "historial"
        || esListaItem(k);
}

std::string volcado(const Json& v)
{
    return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}
std::string volcado(const Opt& v)
{
    // A missing value dumps to a control character that no JSON text starts with, so an absent
    // value never compares equal to a present one.
    return v ? volcado(*v) : std::string("\x01");
}

Opt miembro(const Json& obj, const std::string& k)
{
    if (!obj.is_object())
        return std::nullopt;
    const auto it = obj.find(k);
    return it == obj.end() ? Opt() : Opt(*it);
}

void poner(Json& obj, const std::string& k, const Opt& v)
{
    if (v)
        obj[k] = *v;
    else
        obj.erase(k);
}

std::int64_t msActualizado(const Json& p)
{
    const auto it = p.find("updatedAt");
    if (it == p.end() || !it->is_string())
        return 0;
    // A missing, non-string or unparsable updatedAt counts as time 0, the oldest.
    return msDesdeIso(it->get<std::string>()).value_or(0);
}

bool esLegado(const Json& p)
{
    // A record with no stamp map, or with one that is not an object, is treated as legacy.
    return !p.contains(SELLOS) || !p[SELLOS].is_object();
}

// The logical time of a member's or item's last change. Records this program never wrote
// count every member as changed when the record was.
std::int64_t sello(const Json& p, const std::string& clave)
{
    if (esLegado(p))
        return msActualizado(p);
    const Json& s = p[SELLOS];
    const auto it = s.find(clave);
    // In a stamped record, a key without an integer stamp has stamp 0.
    return it != s.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

std::optional<std::int64_t> quitado(const Json& p, const std::string& clave)
{
    const auto q = p.find(QUITADOS);
    if (q == p.end() || !q->is_object())
        return std::nullopt;
    const auto it = q->find(clave);
    return it != q->end() && it->is_number_integer() ? std::optional(it->get<std::int64_t>()) : std::nullopt;
}

// Tasks are keyed by id, checklist items by their text and files by their path; anything else is
// keyed by its compact dump.
std::string claveItem(const std::string& lista, const Json& item)
{
    if (lista == "tareas" && item.is_object() && item.contains("id") && item["id"].is_string())
        return item["id"].get<std::string>();
    if (lista == "checklist" && item.is_object() && item.contains("texto") && item["texto"].is_string())
        return item["texto"].get<std::string>();
    if (lista == "archivos" && item.is_string())
        return item.get<std::string>();
    return volcado(item);
}

struct Items {
    std::vector<std::string> orden;
    std::map<std::string, Json> porClave;
};

Items items(const Json& p, const std::string& lista)
{
    Items r;
    const auto it = p.find(lista);
    if (it == p.end() || !it->is_array())
        return r;
    for (const Json& item : *it) {
        const std::string k = claveItem(lista, item);
        // Only the first item with a given key is kept, so two checklist items with the same text
        // reduce to one.
        if (r.porClave.emplace(k, item).second)
            r.orden.push_back(k);
    }
    return r;
}

std::string claveHistorial(const Json& e)
{
    if (!e.is_object())
        return volcado(e);
    auto t = [&](const char* k) { return e.contains(k) && e[k].is_string() ? e[k].get<std::string>() : ""; };
    // Two entries count as the same when date, text and author all match; the separator keeps
    // "ab"+"c" apart from "a"+"bc".
    return t("fecha") + '\x1f' + t("texto") + '\x1f' + t("autor");
}

std::int64_t msHistorial(const Json& e)
{
    if (!e.is_object() || !e.contains("fecha") || !e["fecha"].is_string())
        return 0;
    return msDesdeIso(e["fecha"].get<std::string>()).value_or(0);
}

// The union of two histories, newest first; equal dates keep the order they came in.
Json unirHistorial(const Json& a, const Json& b)
{
    Json out = Json::array();
    std::set<std::string> vistas;
    for (const Json* h : {&a, &b})
        if (h->is_array())
            for (const Json& e : *h)
                if (vistas.insert(claveHistorial(e)).second)
                    out.push_back(e);
    std::stable_sort(
        out.begin(), out.end(), [](const Json& x, const Json& y) { return msHistorial(x) > msHistorial(y); });
    return out;
}

// Which of two versions wins a member: the later stamp, then the later-updated record, then
// the larger text, so that the choice never depends on the order they are given in.
bool ganaA(std::int64_t sa, const Json& a, const Opt& va, std::int64_t sb, const Json& b, const Opt& vb)
{
    // Tuples compare element by element, so a later stamp wins whatever the record dates. A full
    // tie needs equal dumps, and then either side gives the same value.
    return std::make_tuple(sa, msActualizado(a), volcado(va)) >= std::make_tuple(sb, msActualizado(b), volcado(vb));
}

void ponerSello(Json& sellos, const std::string& k, std::int64_t v)
{
    // Keeps the larger stamp, so merging stamp maps never moves a stamp back.
    if (!sellos.contains(k) || !sellos[k].is_number_integer() || sellos[k].get<std::int64_t>() < v)
        sellos[k] = v;
}

Json unirMapas(const Json& a, const Json& b)
{
    Json out = Json::object();
    for (const Json* m : {&a, &b})
        if (m->is_object())
            for (auto it = m->begin(); it != m->end(); ++it)
                if (it->is_number_integer())
                    ponerSello(out, it.key(), it->get<std::int64_t>());
    return out;
}

std::int64_t maxSello(const Json& sellos, const Json& quitados)
{
    std::int64_t m = 0;
    for (const Json* s : {&sellos, &quitados})
        if (s->is_object())
            for (const Json& v : *s)
                if (v.is_number_integer())
                    m = std::max(m, v.get<std::int64_t>());
    return m;
}

std::vector<std::string> clavesMiembros(std::initializer_list<const Json*> objs)
{
    std::vector<std::string> out;
    std::set<std::string> vistas;
    for (const Json* o : objs)
        if (o->is_object())
            for (auto it = o->begin(); it != o->end(); ++it)
                if (vistas.insert(it.key()).second)
                    out.push_back(it.key());
    return out;
}

std::string etiquetaItem(const std::string& lista, const Json& item)
{
    if (lista == "tareas") {
        const std::string t = item.is_object() && item.contains("texto") && item["texto"].is_string()
            ? item["texto"].get<std::string>()
            : "";
        return t.empty() ? "Tarea sin descripción" : "Tarea «" + t + "»";
    }
    if (lista == "checklist")
        return "Ítem de checklist «" + claveItem(lista, item) + "»";
    std::string f = claveItem(lista, item);
    const auto corte = f.find_last_of("/\\");
    return "Archivo «" + (corte == std::string::npos ? f : f.substr(corte + 1)) + "»";
}

}  // namespace

std::string etiquetaCampo(const std::string& campo)
{
    static const std::map<std::string, std::string> ETIQUETAS{{"nombre", "Nombre"}, {"cliente", "Cliente"},
        {"tipo", "Tipo"}, {"ubicacion", "Ubicación"}, {"estado", "Estado"}, {"prioridad", "Prioridad"},
        {"responsable", "Responsable"}, {"revisor", "Revisor"}, {"fechaInicio", "Inicio programado"},
        {"fechaEntrega", "Término programado"}, {"fechaInicioReal", "Inicio real"},
        {"fechaTerminoReal", "Término real"}, {"fechaRevision", "Revisión"}, {"observaciones", "Observaciones"}};
    const auto it = ETIQUETAS.find(campo);
    // A member without a label is shown by its raw key.
    return it == ETIQUETAS.end() ? campo : it->second;
}

Proyecto fusionarVersiones(const Proyecto& a, const Proyecto& b)
{
    // Identical copies are returned unchanged, without adding stamp maps.
    if (a == b)
        return a;
    // The record updated later is the winner for member order and the id. Equal dates fall back to
    // the dumps, so merging a with b or b with a picks the same winner.
    const bool aGana = std::make_pair(msActualizado(a), volcado(a)) >= std::make_pair(msActualizado(b), volcado(b));
    const Proyecto& w = aGana ? a : b;
    const Proyecto& o = aGana ? b : a;
    Json sellos = unirMapas(miembro(a, SELLOS).value_or(Json()), miembro(b, SELLOS).value_or(Json()));
    const Json quitados = unirMapas(miembro(a, QUITADOS).value_or(Json()), miembro(b, QUITADOS).value_or(Json()));
    Proyecto out = Json::object();
    // The winner's keys come first, so the result keeps its member order, followed by keys only
    // the other copy has.
    for (const std::string& k : clavesMiembros({&w, &o})) {
        if (k == SELLOS || k == QUITADOS)
            continue;
        if (k == "id") {
            out[k] = w[k];
        } else if (k == "updatedAt") {
            // Keeps the later updatedAt, preferring a's on a tie.
            out[k] = msActualizado(a) >= msActualizado(b) ? miembro(a, k).value_or(b[k]) : b[k];
        } else if (k == "createdAt") {
            const Opt ca = miembro(a, k), cb = miembro(b, k);
            // Takes the value with the smaller dump, which for ISO strings in one format is the
            // earlier time; when one side lacks it, the other's is used.
            out[k] = !ca ? *cb : !cb ? *ca : std::min(volcado(*ca), volcado(*cb)) == volcado(*ca) ? *ca : *cb;
        } else if (k == "historial") {
            out[k] = unirHistorial(miembro(w, k).value_or(Json()), miembro(o, k).value_or(Json()));
        } else if (esListaItem(k)) {
            // The winner's items are walked first so their order is kept, then the items only the
            // other copy has.
            const Items ia = items(a, k), ib = items(b, k), iw = aGana ? ia : ib, io = aGana ? ib : ia;
            Json lista = Json::array();
            std::set<std::string> hechas;
            for (const Items* orden : {&iw, &io})
                for (const std::string& clave : orden->orden) {
                    if (!hechas.insert(clave).second)
                        continue;
                    const std::string s = k + "/" + clave;
                    const auto pa = ia.porClave.find(clave), pb = ib.porClave.find(clave);
                    const bool enA = pa != ia.porClave.end(), enB = pb != ib.porClave.end();
                    // An item absent from a copy gets -1, below any real stamp, so the other
                    // copy's stamp decides.
                    const std::int64_t sa = enA ? sello(a, s) : -1, sb = enB ? sello(b, s) : -1;
                    ponerSello(sellos, s, std::max(sa, sb));
                    // An item whose newest stamp is not later than its removal in either copy is
                    // dropped. Example: stamp 10 with removal 12 drops it, while a re-add stamped
                    // 13 keeps it.
                    if (const auto q = quitado(a, s).value_or(-1); std::max(sa, sb) <= q)
                        continue;
                    if (const auto q = quitado(b, s).value_or(-1); std::max(sa, sb) <= q)
                        continue;
                    if (enA && enB)
                        lista.push_back(ganaA(sa, a, pa->second, sb, b, pb->second) ? pa->second : pb->second);
                    else
                        lista.push_back(enA ? pa->second : pb->second);
                }
            out[k] = lista;
        } else {
            const Opt va = miembro(a, k), vb = miembro(b, k);
            const std::int64_t sa = sello(a, k), sb = sello(b, k);
            // Example: nombre stamped 20 in a and 15 in b keeps a's value even if b was updated
            // later. A winning side without the member erases it.
            poner(out, k, ganaA(sa, a, va, sb, b, vb) ? va : vb);
            ponerSello(sellos, k, std::max(sa, sb));
        }
    }
    // The maps merged at the start replace any copied ones; QUITADOS gains nothing during the
    // walk.
    out[SELLOS] = sellos;
    out[QUITADOS] = quitados;
    return out;
}

void ordenCanonico(Lista& lista)
{
    std::stable_sort(lista.begin(), lista.end(), [](const Proyecto& x, const Proyecto& y) {
        // Projects come before every other entry, and non-projects keep their order. Projects sort
        // newest createdAt first, then by id.
        const bool px = esProyecto(x), py = esProyecto(y);
        if (px != py)
            return px;
        if (!px)
            return false;
        const auto cx = msDesdeIso(texto(x, "createdAt")).value_or(0),
                   cy = msDesdeIso(texto(y, "createdAt")).value_or(0);
        if (cx != cy)
            return cx > cy;
        return idDe(x) < idDe(y);
    });
}

Lista fusionarListas(const Lista& a, const Lista& b)
{
    Lista out;
    std::map<std::string, std::size_t> porId;
    std::set<std::string> otros;
    for (const Lista* l : {&a, &b})
        for (const Json& v : *l) {
            if (!esProyecto(v)) {
                // Non-project entries are kept once each, compared by their dump.
                if (otros.insert(volcado(v)).second)
                    out.push_back(v);
                continue;
            }
            // The first copy of an id keeps its slot; every later copy with that id, even one from
            // the same list, is merged into it.
            const auto [it, nuevo] = porId.emplace(idDe(v), out.size());
            if (nuevo)
                out.push_back(v);
            else
                out[it->second] = fusionarVersiones(out[it->second], v);
        }
    ordenCanonico(out);
    return out;
}

void sellar(const Json& prev, Proyecto& next, std::int64_t nowMs)
{
    const bool hayPrevio = prev.is_object();
    Json sellos =
        unirMapas(miembro(next, SELLOS).value_or(Json()), hayPrevio ? miembro(prev, SELLOS).value_or(Json()) : Json());
    Json quitados = unirMapas(
        miembro(next, QUITADOS).value_or(Json()), hayPrevio ? miembro(prev, QUITADOS).value_or(Json()) : Json());
    // A previous record without stamps gets each ordinary member and item stamped with its
    // updatedAt, so they keep the time they last had instead of 0.
    if (hayPrevio && esLegado(prev)) {
        const std::int64_t base = msActualizado(prev);
        for (const std::string& k : clavesMiembros({&prev}))
            if (!esReservado(k))
                ponerSello(sellos, k, base);
        for (const char* l : LISTAS_ITEM)
            for (const std::string& c : items(prev, l).orden)
                ponerSello(sellos, std::string(l) + "/" + c, base);
    }
    // The new stamp is at least one above every existing stamp, so it wins even when this
    // machine's clock runs behind. Example: nowMs 100 with a highest stamp of 250 gives 251.
    const std::int64_t s = std::max(nowMs, maxSello(sellos, quitados) + 1);
    const Json vacio = Json::object();
    const Json& p = hayPrevio ? prev : vacio;
    for (const std::string& k : clavesMiembros({&p, &next}))
        if (!esReservado(k) && (!hayPrevio || volcado(miembro(p, k)) != volcado(miembro(next, k))))
            sellos[k] = s;
    for (const char* l : LISTAS_ITEM) {
        const Items ip = items(p, l), in = items(next, l);
        for (const auto& [c, item] : in.porClave) {
            const auto it = ip.porClave.find(c);
            if (!hayPrevio || it == ip.porClave.end() || volcado(it->second) != volcado(item))
                sellos[std::string(l) + "/" + c] = s;
        }
        // An item in prev but not in next records its removal at the new stamp; its entry in
        // sellos stays.
        for (const auto& [c, item] : ip.porClave)
            if (!in.porClave.count(c))
                quitados[std::string(l) + "/" + c] = s;
    }
    next.erase(SELLOS);
    next.erase(QUITADOS);
    // updatedAt is set from the real time, not from the stamp, which can be larger.
    next["updatedAt"] = isoDesdeMs(nowMs);
    next[SELLOS] = sellos;
    next[QUITADOS] = quitados;
}

namespace {

// The three-way choice for one value: untouched here takes the file's, untouched there (or
// changed alike) takes mine, otherwise the user decides.
// A file older than what the editor opened (a service that delivered an earlier version) is no
// colleague's change: the user's value stands without a question. An equal stamp with another
// value is a change by an older copy of the program, which keeps the stamps it read: asked.
Opt elegir(const Opt& m, const Opt& b, const Opt& t, bool suyoEsPosterior, const std::function<bool()>& preguntar)
{
    const std::string dm = volcado(m), db = volcado(b), dt = volcado(t);
    // Example: base "A", mine "A", file "B" keeps the file's "B"; mine "C", file "A" keeps "C";
    // mine "C", file "B" with a file stamp not older than the base's asks.
    if (dm == db)
        return t;
    if (dt == db || dt == dm || !suyoEsPosterior)
        return m;
    return preguntar() ? m : t;
}

}  // namespace

Proyecto fusionarEdicion(const Proyecto& base, const Proyecto& mio, const Proyecto& actual, const Resolver& resolver)
{
    if (!actual.is_object())
        return mio;  // not in the file yet: a new record
    // Starts from the editor's copy, so reserved members come from it unless replaced below.
    Proyecto out = mio;
    for (const std::string& k : clavesMiembros({&mio, &actual, &base})) {
        if (esReservado(k))
            continue;
        const Opt m = miembro(mio, k), b = miembro(base, k), t = miembro(actual, k);
        // The file counts as a colleague's change only when its stamp for the member is not older
        // than the base's.
        poner(out, k, elegir(m, b, t, sello(actual, k) >= sello(base, k), [&] {
            return resolver(Conflicto{k, etiquetaCampo(k), m.value_or(Json()), t.value_or(Json())});
        }));
    }
    for (const char* l : LISTAS_ITEM) {
        const Items im = items(mio, l), ib = items(base, l), it = items(actual, l);
        Json lista = Json::array();
        std::set<std::string> hechas;
        for (const Items* orden : {&im, &it})
            for (const std::string& c : orden->orden) {
                if (!hechas.insert(c).second)
                    continue;
                auto en = [&](const Items& x) {
                    const auto f = x.porClave.find(c);
                    return f == x.porClave.end() ? Opt() : Opt(f->second);
                };
                const Opt m = en(im), b = en(ib), t = en(it);
                const std::string s = std::string(l) + "/" + c;
                const Opt v = elegir(m, b, t, sello(actual, s) >= sello(base, s), [&] {
                    // The label uses my item, or the file's when mine removed it; a true answer
                    // from the resolver keeps mine.
                    return resolver(Conflicto{std::string(l) + "/" + c, etiquetaItem(l, m ? *m : *t),
                        m.value_or(Json()), t.value_or(Json())});
                });
                // An empty choice means the item is removed from the list.
                if (v)
                    lista.push_back(*v);
            }
        // A list that neither copy had and that stays empty is not added.
        if (lista.empty() && !mio.contains(l) && !actual.contains(l))
            out.erase(l);
        else
            out[l] = lista;
    }
    out["historial"] =
        unirHistorial(miembro(mio, "historial").value_or(Json()), miembro(actual, "historial").value_or(Json()));
    // createdAt and both stamp maps come from the file's record, or are removed when it lacks
    // them.
    for (const char* k : {"createdAt", SELLOS, QUITADOS})
        poner(out, k, miembro(actual, k));
    return out;
}

std::vector<Conflicto> conflictosDeEdicion(const Proyecto& base, const Proyecto& mio, const Proyecto& actual)
{
    std::vector<Conflicto> out;
    // Runs the merge with a resolver that records each conflict and keeps mine, so the result
    // lists every question the merge would ask.
    fusionarEdicion(base, mio, actual, [&](const Conflicto& c) {
        out.push_back(c);
        return true;
    });
    return out;
}

}  // namespace cx::organizer
