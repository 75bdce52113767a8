/*
 * Loads and saves the project list of the data folder so that several computers sharing it through
 * a synchronisation service do not lose each other's work. Every public operation starts from
 * `leer`, which gathers the deletion list, the main file and any side copies into one `Leido`
 * snapshot. It then changes that snapshot and hands it to `escribir` (and to `escribirEliminados`
 * when deleting). The two caches carry the last text and parse of each file from one call to the
 * next, and side copies are removed only after the file that absorbed them has been written.
 */
#include "project_store.h"

#include <algorithm>

namespace cx::organizer {

namespace {

// Callers check for `Missing` before this, so a file that is absent never reaches it as an empty
// list.
Result<Json> listaDe(const FileRead& r, const std::string& archivo)
{
    if (r.state == FileRead::State::Unreadable)
        return Result<Json>::failure(mensajeArchivoIlegible(archivo, r.error));
    const Json v = parseJson(r.text);
    if (v.is_discarded())
        return Result<Json>::failure(mensajeArchivoIlegible(archivo, "su contenido no es JSON válido"));
    if (!v.is_array())
        return Result<Json>::failure(mensajeArchivoIlegible(archivo, "no contiene una lista de proyectos"));
    return Result<Json>::success(v);
}

// Drops the last five characters, the ".json" of the names it is given: "proyectos.json" becomes
// "proyectos".
std::string sinExtension(const std::string& archivo)
{
    return archivo.substr(0, archivo.size() - 5);
}

// Returns the first record with that id as a pointer into `lista`; callers insert into `lista`
// only when it returned null, so the pointer never outlives a reallocation.
Proyecto* buscar(Lista& lista, const std::string& id)
{
    for (Proyecto& p : lista)
        if (esProyecto(p) && idDe(p) == id)
            return &p;
    return nullptr;
}

}  // namespace

// Example: "proyectos (1).json" against "proyectos.json" gives stem "proyectos" (9 characters), a
// length of 18 > 14, a matching prefix, ".json" and then ' ', so true. "proyectosX.json" fails on
// 'X', and the file itself fails on the first test.
bool esCopiaEnConflicto(const std::string& nombre, const std::string& archivo)
{
    const std::string raiz = sinExtension(archivo);
    // The length test demands at least one character between the stem and the extension, which
    // also keeps the index read below in range.
    if (nombre == archivo || nombre.size() <= raiz.size() + 5 || nombre.compare(0, raiz.size(), raiz) != 0)
        return false;
    std::string ext = nombre.substr(nombre.size() - 5);
    // The extension is compared in lower case, so "proyectos (1).JSON" also counts.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const char siguiente = nombre[raiz.size()];
    return ext == ".json"
        && (siguiente == ' ' || siguiente == '(' || siguiente == '-' || siguiente == '_' || siguiente == '.');
}

std::string mensajeArchivoIlegible(const std::string& archivo, const std::string& motivo)
{
    return "No se pudo leer «" + archivo + "» en la carpeta de datos (" + motivo
        + "). El archivo no se modificará ni se reemplazará. Si la carpeta es compartida, espere a que "
          "termine de sincronizar y revise que el archivo no esté abierto en otro programa; si está dañado, "
          "recupere una versión anterior desde el historial de versiones de Drive u OneDrive.";
}

// The text is deterministic for a given list, which lets `escribir` compare it with what was read;
// with `replace`, invalid UTF-8 is substituted instead of making the dump throw.
std::string textoLista(const Lista& lista)
{
    return Json(lista).dump(2, ' ', false, Json::error_handler_t::replace);
}

ProjectStore::ProjectStore(DataFolder& folder, const Clock& clock, bool equipo)
    : m_folder(folder), m_clock(clock), m_equipo(equipo)
{
}

// A hit needs a good read whose text equals a non-empty cached text, so the first read always
// parses. A failed parse leaves the cache as it was.
Result<Json> ProjectStore::parsear(const FileRead& r, const std::string& archivo, Cache& cache) const
{
    if (r.state == FileRead::State::Ok && !cache.texto.empty() && r.text == cache.texto)
        return Result<Json>::success(cache.valor);
    auto v = listaDe(r, archivo);
    if (v) {
        cache.texto = r.text;
        cache.valor = v.value();
    }
    return v;
}

// The deletions are read first so their ids are known before the main list is filtered. The folder
// is listed once and the same names serve both searches for copies.
Result<ProjectStore::Leido> ProjectStore::leer() const
{
    Leido l;
    const std::vector<std::string> nombres = m_folder.list("");
    const FileRead el = m_folder.read(ARCHIVO_ELIMINADOS);
    l.faltaEliminados = el.state == FileRead::State::Missing;
    if (!l.faltaEliminados) {
        auto v = parsear(el, ARCHIVO_ELIMINADOS, m_cacheEliminados);
        if (!v)
            return Result<Leido>::failure(v.error());
        l.eliminados = v.value();
    }
    std::vector<Json> copiasEl;
    for (const std::string& n : nombres)
        if (esCopiaEnConflicto(n, ARCHIVO_ELIMINADOS))
            if (auto v = listaDe(m_folder.read(n), n)) {
                copiasEl.push_back(v.value());
                l.copiasEliminados.push_back(n);
            }
    for (const Json& copia : copiasEl)
        for (const Json& e : copia)
            l.eliminados.push_back(e);
    // Deduplicates by id, keeping the first occurrence, which is the main file's before any
    // copy's; entries without an id are dropped.
    Json unicos = Json::array();
    for (const Json& e : l.eliminados)
        if (esProyecto(e) && l.idsEliminados.insert(idDe(e)).second)
            unicos.push_back(e);
    l.eliminados = unicos;

    const FileRead principal = m_folder.read(ARCHIVO_PROYECTOS);
    l.faltaPrincipal = principal.state == FileRead::State::Missing;
    Lista lista;
    if (!l.faltaPrincipal) {
        auto v = parsear(principal, ARCHIVO_PROYECTOS, m_cacheProyectos);
        if (!v)
            return Result<Leido>::failure(v.error());
        // Kept so that `escribir` can skip a write whose text would be identical.
        l.textoPrincipal = principal.text;
        lista.reserve(v.value().size());
        for (Json& p : v.value())
            lista.push_back(std::move(p));
    }
    for (const std::string& n : nombres)
        if (esCopiaEnConflicto(n, ARCHIVO_PROYECTOS))
            // A copy that does not read (still downloading, damaged) is left where it is.
            if (auto v = listaDe(m_folder.read(n), n)) {
                lista = fusionarListas(lista, v.value().get<Lista>());
                l.copias.push_back(n);
            }
    ordenCanonico(lista);
    // Records whose id is in the deletion list are left out, and `habiaEliminados` asks `cargar`
    // to rewrite the file without them.
    for (Json& p : lista)
        if (esProyecto(p) && l.idsEliminados.count(idDe(p)))
            l.habiaEliminados = true;
        else
            l.lista.push_back(std::move(p));
    return Result<Leido>::success(std::move(l));
}

// The copies are removed only after the write succeeds, since their entries already sit in
// `l.eliminados`; on failure they stay for the next read.
Result<std::monostate> ProjectStore::escribirEliminados(Leido& l)
{
    const std::string texto = Json(l.eliminados).dump(2);
    if (auto w = m_folder.write(ARCHIVO_ELIMINADOS, texto); !w)
        return w;
    // Seeding the cache with the exact text written lets the next read hit it without parsing.
    m_cacheEliminados = {texto, l.eliminados};
    l.faltaEliminados = false;
    for (const std::string& n : l.copiasEliminados)
        m_folder.remove(n);
    l.copiasEliminados.clear();
    return Result<std::monostate>::success({});
}

Result<Lista> ProjectStore::escribir(Leido& l, Lista lista)
{
    // Also drops the record `eliminar` has just added to `idsEliminados`, even though `l.lista`
    // still holds it.
    std::erase_if(lista, [&](const Json& p) { return esProyecto(p) && l.idsEliminados.count(idDe(p)); });
    ordenCanonico(lista);
    const std::string texto = textoLista(lista);
    // An unchanged text is not rewritten, so a save that changes nothing does not touch the shared
    // file.
    if (l.faltaPrincipal || texto != l.textoPrincipal) {
        // The folder itself may not exist on first use.
        m_folder.ensureDir("");
        if (auto w = m_folder.write(ARCHIVO_PROYECTOS, texto); !w)
            return Result<Lista>::failure(w.error());
        l.textoPrincipal = texto;
        l.faltaPrincipal = false;
        m_cacheProyectos = {texto, Json(lista)};  // what the next poll will most likely read
    }
    // Only once their records are in the file.
    for (const std::string& n : l.copias)
        m_folder.remove(n);
    l.copias.clear();
    return Result<Lista>::success(std::move(lista));
}

Result<Lista> ProjectStore::cargar()
{
    // The samples require the main file and its copies to be absent, a local folder and no
    // deletion file. `m_muestras` becomes true only when they were actually written.
    auto r = leer();
    if (!r)
        return Result<Lista>::failure(r.error());
    Leido& l = r.value();
    if (l.faltaPrincipal && l.copias.empty()) {
        // Only a local folder never used before gets the samples: a shared folder may simply not
        // have been downloaded yet, and a folder that had projects keeps its deletions.
        if (m_equipo || !l.faltaEliminados)
            return Result<Lista>::success({});
        Lista muestras = proyectosDeMuestra(m_clock);
        m_muestras = escribir(l, muestras).ok();
        return Result<Lista>::success(std::move(muestras));
    }
    // Both rewrites run only when there is something to absorb. Their results are ignored, so the
    // list is returned even when they fail.
    if (!l.copiasEliminados.empty())
        escribirEliminados(l);
    if (!l.copias.empty() || l.habiaEliminados)
        escribir(l, l.lista);  // a failure leaves the copies for the next load
    return Result<Lista>::success(std::move(l.lista));
}

// A record whose id is in the deletion list is refused, not recreated.
Result<Lista> ProjectStore::guardar(const Proyecto& p)
{
    auto r = leer();
    if (!r)
        return Result<Lista>::failure(r.error());
    Leido& l = r.value();
    const std::string id = idDe(p);
    if (l.idsEliminados.count(id))
        return Result<Lista>::failure(MSG_PROYECTO_ELIMINADO);
    Proyecto nuevo = p;
    Lista lista = l.lista;
    Proyecto* actual = buscar(lista, id);
    // A new record is stamped against an empty value and placed first before `escribir` applies
    // `ordenCanonico`.
    sellar(actual ? *actual : Json(), nuevo, m_clock.nowMs());
    if (actual)
        *actual = nuevo;
    else
        lista.insert(lista.begin(), nuevo);
    return escribir(l, std::move(lista));
}

Result<Lista> ProjectStore::guardarEdicion(const Proyecto& base, const Proyecto& mio, const Resolver& resolver)
{
    auto r = leer();
    if (!r)
        return Result<Lista>::failure(r.error());
    Leido& l = r.value();
    const std::string id = idDe(mio);
    if (l.idsEliminados.count(id))
        return Result<Lista>::failure(MSG_PROYECTO_ELIMINADO);
    Lista lista = l.lista;
    Proyecto* actual = buscar(lista, id);
    // A record already in the file has the edit merged into its current version; a missing one
    // takes the edited copy as it is.
    Proyecto nuevo = actual ? fusionarEdicion(base, mio, *actual, resolver) : mio;
    // A record missing from the file is stamped against what the editor opened, so that the
    // members the user did not touch do not pass for new changes.
    sellar(actual ? *actual : base, nuevo, m_clock.nowMs());
    if (actual)
        *actual = nuevo;
    else
        lista.insert(lista.begin(), nuevo);
    return escribir(l, std::move(lista));
}

Result<Lista> ProjectStore::eliminar(const std::string& id, const std::string& autor)
{
    auto r = leer();
    if (!r)
        return Result<Lista>::failure(r.error());
    Leido& l = r.value();
    // Deleting an id twice adds no second entry, but both files are still written.
    if (l.idsEliminados.insert(id).second) {
        Json e = {{"id", id}, {"fecha", isoDesdeMs(m_clock.nowMs())}};
        if (!autor.empty())
            e["autor"] = autor;
        l.eliminados.push_back(e);
    }
    // The deletion is recorded before the list loses the record: a crash in between leaves a
    // record that the next load removes, never one that comes back.
    if (auto w = escribirEliminados(l); !w)
        return Result<Lista>::failure(w.error());
    return escribir(l, l.lista);
}

Result<Lista> ProjectStore::cambiarEstado(
    const std::string& id, const std::string& estado, const std::string& autor, bool* escrito)
{
    // Cleared first, so every early return leaves `escrito` false.
    if (escrito)
        *escrito = false;
    auto r = leer();
    if (!r)
        return Result<Lista>::failure(r.error());
    Leido& l = r.value();
    Lista lista = l.lista;
    Proyecto* actual = buscar(lista, id);
    // A missing record or an unchanged state returns the current list successfully without
    // writing.
    if (!actual || texto(*actual, "estado") == estado)
        return Result<Lista>::success(std::move(lista));
    Proyecto nuevo = *actual;
    nuevo["estado"] = estado;
    Json hist = nuevo.contains("historial") && nuevo["historial"].is_array() ? nuevo["historial"] : Json::array();
    // The history is kept newest first, and a `historial` that is not an array is replaced with a
    // fresh one.
    hist.insert(hist.begin(), entradaHistorial(m_clock.nowMs(), "Estado → " + estado, autor));
    nuevo["historial"] = hist;
    sellar(*actual, nuevo, m_clock.nowMs());
    *actual = nuevo;
    auto w = escribir(l, std::move(lista));
    if (escrito)
        *escrito = w.ok();
    return w;
}

}  // namespace cx::organizer
