/*
 * Keeps a JSON catalog of standards, plus one PDF copy per entry under the data folder, through
 * the ArchivosNormas disk interface. Each change reloads the catalog with cargar, alters the list
 * in memory, and writes it back whole with guardar. File steps are ordered so that the catalog is
 * saved only after the file it names is in place, and a file is removed only after the catalog
 * stops naming it. A PDF's text is extracted once, when the file is added or replaced, and
 * unirPaginas flattens it into one line. Free helpers pick the address to open and derive names
 * from paths.
 */
#include "biblioteca.h"

#include <algorithm>

#include "common/format.h"
#include "common/json.h"

namespace cx::normas {

std::string unirPaginas(const std::vector<std::string>& paginas)
{
    std::string out;
    // One extra byte per page is reserved for the line break that each page ends with.
    std::size_t total = 0;
    for (const std::string& p : paginas)
        total += p.size() + 1;
    out.reserve(total);
    // Starting as true means blanks before the first visible character emit nothing.
    bool blanco = true;  // drops the leading blanks
    // A blank only emits a space when the previous character was visible, so a run of blanks
    // collapses to one space. For example, pages " a  b" and "c\n" become "a b c " here, and the
    // trailing space is removed below.
    const auto agregar = [&](char c) {
        const bool esBlanco = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
        if (esBlanco) {
            if (!blanco)
                out.push_back(' ');
            blanco = true;
        } else {
            out.push_back(c);
            blanco = false;
        }
    };
    for (const std::string& p : paginas) {
        for (const char c : p)
            agregar(c);
        // The page break is fed as a blank, so the last word of one page and the first word of the
        // next are separated by exactly one space.
        agregar('\n');
    }
    // At most one trailing space can remain, because blanks never emit two spaces in a row.
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

TextoExtraido extraerTexto(ExtractorTexto& extractor, std::string_view pdf)
{
    TextoExtraido t;
    auto r = extractor.paginas(pdf);
    // On failure the result keeps its defaults: abierto false, zero pages and empty text, so
    // sinTexto() is true too.
    if (!r.ok())
        return t;
    t.abierto = true;
    t.paginas = static_cast<int>(r.value().size());
    t.texto = unirPaginas(r.value());
    return t;
}

Biblioteca::Biblioteca(ArchivosNormas& archivos, ExtractorTexto& extractor, std::string carpetaDatos,
    const Clock& reloj, std::function<std::uint32_t()> azar)
    : m_archivos(archivos), m_extractor(extractor), m_carpeta(std::move(carpetaDatos)), m_reloj(reloj),
      m_azar(std::move(azar))
{
}

std::string Biblioteca::rutaCatalogo() const
{
    return m_carpeta + "/" + ARCHIVO_CATALOGO;
}
std::string Biblioteca::carpetaPdf() const
{
    return m_carpeta + "/" + CARPETA_PDF;
}
std::string Biblioteca::rutaPdf(const std::string& id) const
{
    return carpetaPdf() + "/" + nombreArchivoPdf(id);
}

std::string Biblioteca::fechaAhora() const
{
    return isoDateTimeUtc(m_reloj.nowMs());
}

std::optional<std::string> Biblioteca::copiaPropia(const Norma& n) const
{
    // Only a path that this library would give the id counts as its own copy. A file chosen
    // elsewhere, or an id that is not usable as a file name, yields nothing, so eliminar never
    // deletes it.
    if (!idSeguroParaArchivo(n.id) || n.archivo != rutaPdf(n.id))
        return std::nullopt;
    return n.archivo;
}

Result<std::vector<Norma>> Biblioteca::cargar()
{
    using R = Result<std::vector<Norma>>;
    const std::string ruta = rutaCatalogo();
    // A missing catalog is the first use. A catalog that exists but fails to read or parse returns
    // a failure below and is not replaced with samples.
    if (!m_archivos.existe(ruta)) {
        std::vector<Norma> ejemplos = normasEjemplo();
        // A sample gets a PDF only when the provider returns non-empty bytes and the write
        // succeeds; otherwise its archivo is left as normasEjemplo set it.
        if (m_pdfDeMuestra && m_archivos.asegurarCarpeta(carpetaPdf()).ok()) {
            for (Norma& n : ejemplos) {
                const std::string bytes = m_pdfDeMuestra(n);
                if (!bytes.empty() && m_archivos.escribirBytes(rutaPdf(n.id), bytes).ok())
                    n.archivo = rutaPdf(n.id);
            }
        }
        guardar(ejemplos);  // a failure leaves the samples for this visit only
        return R::success(ejemplos);
    }
    auto texto = m_archivos.leerTexto(ruta);
    if (!texto.ok())
        return R::failure(texto.error());
    const Json j = parseJson(texto.value());
    if (!j.is_array())
        return R::failure("El catálogo de normas está dañado (no es una lista JSON válida).");
    std::vector<Norma> normas;
    normas.reserve(j.size());
    // Items that deJson rejects are dropped silently, so one bad entry does not fail the whole
    // catalog.
    for (const Json& item : j) {
        Norma n;
        if (deJson(item, n))
            normas.push_back(std::move(n));
    }
    return R::success(std::move(normas));
}

Hecho Biblioteca::guardar(const std::vector<Norma>& normas)
{
    // The result is ignored because a missing folder also makes guardarTexto fail, and that
    // failure is what the caller receives.
    m_archivos.asegurarCarpeta(m_carpeta);  // a failure shows in the save below
    return m_archivos.guardarTexto(rutaCatalogo(), catalogoATexto(normas));
}

Result<Biblioteca::Cambio> Biblioteca::agregar(const std::string& rutaOrigen, const CamposNorma& campos)
{
    using R = Result<Cambio>;
    // The source file is read before anything else, so an unreadable file changes nothing on disk.
    auto bytes = m_archivos.leerBytes(rutaOrigen);
    if (!bytes.ok())
        return R::failure(bytes.error());
    auto catalogo = cargar();
    if (!catalogo.ok())
        return R::failure(catalogo.error());
    const TextoExtraido extraido = extraerTexto(m_extractor, bytes.value());

    Norma n;
    // The id combines the current time with the injected random part, so two entries added in the
    // same millisecond still differ unless azar repeats.
    n.id = nuevoIdNorma(m_reloj.nowMs(), m_azar());
    n.titulo = campos.titulo;
    n.numero = campos.numero;
    n.categoria = campos.categoria;
    n.descripcion = campos.descripcion;
    n.fecha = fechaAhora();
    n.archivo = rutaPdf(n.id);
    n.texto = extraido.texto;

    if (auto r = m_archivos.asegurarCarpeta(carpetaPdf()); !r.ok())
        return R::failure(r.error());
    // The copy is written whole under its final name, which nothing else uses yet.
    if (auto r = m_archivos.escribirBytes(n.archivo, bytes.value()); !r.ok())
        return R::failure(r.error());
    std::vector<Norma> normas = std::move(catalogo.value());
    // New entries go first in the list.
    normas.insert(normas.begin(), n);
    if (auto r = guardar(normas); !r.ok()) {
        // The copy is only removed when the catalog could not be saved, so a saved catalog always
        // names a written file.
        m_archivos.borrar(n.archivo);  // no copy the catalog does not name
        return R::failure(r.error());
    }
    return R::success({std::move(normas), std::move(n), extraido.sinTexto()});
}

Result<Biblioteca::Cambio> Biblioteca::editar(
    const std::string& id, const CamposNorma& campos, const std::optional<std::string>& nuevoPdf)
{
    using R = Result<Cambio>;
    auto catalogo = cargar();
    if (!catalogo.ok())
        return R::failure(catalogo.error());
    std::vector<Norma> normas = std::move(catalogo.value());
    const auto it = std::find_if(normas.begin(), normas.end(), [&](const Norma& n) { return n.id == id; });
    // An unknown id is a success that saves nothing: the catalog is returned unchanged with an
    // empty Norma and sinTexto false.
    if (it == normas.end())
        return R::success({std::move(normas), Norma{}, false});

    Norma& n = *it;
    n.titulo = campos.titulo;
    n.numero = campos.numero;
    n.categoria = campos.categoria;
    n.descripcion = campos.descripcion;
    n.fecha = fechaAhora();
    // Without a new PDF only the fields and date change; the stored file, text and ejemplo flag
    // stay as they were.
    if (!nuevoPdf) {
        if (auto r = guardar(normas); !r.ok())
            return R::failure(r.error());
        Norma editada = n;
        return R::success({std::move(normas), std::move(editada), false});
    }

    // The id becomes a file name, so an id that is unsafe for that is refused before any file is
    // touched.
    if (!idSeguroParaArchivo(id))
        return R::failure("El identificador de la norma no permite guardar su PDF.");
    auto bytes = m_archivos.leerBytes(*nuevoPdf);
    if (!bytes.ok())
        return R::failure(bytes.error());
    const TextoExtraido extraido = extraerTexto(m_extractor, bytes.value());
    const std::string destino = rutaPdf(id);
    // The new file takes the name "{destino}.nuevo", and the current one is parked as
    // "{destino}.anterior" until the catalog is saved.
    const std::string nuevo = destino + ".nuevo";
    const std::string anterior = destino + ".anterior";
    if (auto r = m_archivos.asegurarCarpeta(carpetaPdf()); !r.ok())
        return R::failure(r.error());
    // The new PDF is written whole beside the old one, then takes its name; the old one stays
    // aside until the catalog naming the new text is saved, and comes back if that fails.
    if (auto r = m_archivos.escribirBytes(nuevo, bytes.value()); !r.ok()) {
        // Removes whatever part of the write reached the disk.
        m_archivos.borrar(nuevo);
        return R::failure(r.error());
    }
    const bool habiaPdf = m_archivos.existe(destino);
    if (habiaPdf) {
        if (auto r = m_archivos.renombrar(destino, anterior); !r.ok()) {
            m_archivos.borrar(nuevo);
            return R::failure(r.error());
        }
    }
    // Undoes the swap: the parked old file goes back under its name, or, when there was none, the
    // new file at destino is deleted.
    const auto devolver = [&] {
        if (habiaPdf)
            m_archivos.renombrar(anterior, destino);
        else
            m_archivos.borrar(destino);
    };
    if (auto r = m_archivos.renombrar(nuevo, destino); !r.ok()) {
        m_archivos.borrar(nuevo);
        devolver();
        return R::failure(r.error());
    }
    n.texto = extraido.texto;
    n.archivo = destino;
    // An entry whose PDF the user replaced is no longer treated as a sample.
    n.ejemplo = false;
    if (auto r = guardar(normas); !r.ok()) {
        devolver();
        return R::failure(r.error());
    }
    // The old copy is dropped only once the catalog naming the new text has been saved.
    if (habiaPdf)
        m_archivos.borrar(anterior);
    Norma editada = n;
    return R::success({std::move(normas), std::move(editada), extraido.sinTexto()});
}

Result<std::vector<Norma>> Biblioteca::eliminar(const std::string& id)
{
    using R = Result<std::vector<Norma>>;
    auto catalogo = cargar();
    if (!catalogo.ok())
        return catalogo;
    std::vector<Norma> normas = std::move(catalogo.value());
    const auto it = std::find_if(normas.begin(), normas.end(), [&](const Norma& n) { return n.id == id; });
    if (it == normas.end())
        return R::success(std::move(normas));
    // Taken before erase, which invalidates it.
    const std::optional<std::string> pdf = copiaPropia(*it);
    normas.erase(it);
    if (auto r = guardar(normas); !r.ok())
        return R::failure(r.error());
    if (pdf)
        m_archivos.borrar(*pdf);  // a failure leaves an unnamed file, never a dangling entry
    return R::success(std::move(normas));
}

Result<std::vector<Norma>> Biblioteca::mover(const std::string& id, int paso)
{
    using R = Result<std::vector<Norma>>;
    auto catalogo = cargar();
    if (!catalogo.ok())
        return catalogo;
    std::vector<Norma> normas = std::move(catalogo.value());
    const auto it = std::find_if(normas.begin(), normas.end(), [&](const Norma& n) { return n.id == id; });
    if (it == normas.end())
        return R::success(std::move(normas));
    const auto i = static_cast<long>(it - normas.begin());
    // Only the sign of paso counts: any negative value moves up one, and zero or any positive
    // value moves down one.
    const long j = i + (paso < 0 ? -1 : 1);
    // Moving past either end, for example index 0 with paso -1, returns the catalog unchanged
    // without saving.
    if (j < 0 || j >= static_cast<long>(normas.size()))
        return R::success(std::move(normas));
    std::swap(normas[static_cast<std::size_t>(i)], normas[static_cast<std::size_t>(j)]);
    guardar(normas);  // the order shown stands for this visit even when the save fails
    return R::success(std::move(normas));
}

std::optional<std::string> destinoExterno(const Norma& n)
{
    // A team address takes precedence: when it fails direccionSegura the result is nothing, even
    // if the entry also has a file.
    if (!n.url.empty())
        return direccionSegura(n.url) ? std::optional<std::string>(n.url) : std::nullopt;
    if (!n.archivo.empty())
        return n.archivo;
    return std::nullopt;
}

std::string nombreDeArchivo(const std::string& ruta)
{
    // Both separators are accepted, so "C:\x\a.pdf" and "/x/a.pdf" both give "a.pdf"; a path with
    // neither is returned whole.
    const std::size_t p = ruta.find_last_of("/\\");
    return p == std::string::npos ? ruta : ruta.substr(p + 1);
}

std::string tituloDesdeArchivo(const std::string& ruta)
{
    std::string nombre = nombreDeArchivo(ruta);
    // The suffix is compared case-insensitively, so "Informe.PDF" gives "Informe", and a name that
    // is exactly ".pdf" gives an empty title.
    if (nombre.size() >= 4 && toLowerAscii(nombre.substr(nombre.size() - 4)) == ".pdf")
        nombre.resize(nombre.size() - 4);
    return nombre;
}

}  // namespace cx::normas
