/*
 * Reads the team's standards from the platform, and publishes or withdraws standards there.
 * leerNormasEquipo turns the platform's JSON answer into Norma entries marked as central.
 * PublicadorNormas builds a request body (publish with the PDF in base64, or remove by id), reads
 * the publication key asynchronously from the secret store, adds it to the body, posts it, and
 * reports the outcome through its callback. A shared flag cleared in the destructor lets late
 * callbacks return without touching a destroyed publisher.
 */
#include "equipo.h"

#include "common/format.h"
#include "common/json_read.h"

namespace cx::normas {

std::vector<Norma> leerNormasEquipo(const Json& respuesta)
{
    std::vector<Norma> out;
    const Json* lista = memberOf(respuesta, "normas");
    if (!lista || !lista->is_array())
        return out;
    for (const Json& item : *lista) {
        if (!item.is_object())
            continue;
        Norma n;
        // The prefix keeps team ids apart from local ones, and camposQuitar strips it again before
        // sending.
        n.id = "central-" + memberText(item, "id");
        n.titulo = memberText(item, "titulo");
        n.numero = memberText(item, "numero");
        n.descripcion = memberText(item, "descripcion");
        n.fecha = memberText(item, "fecha");
        n.url = memberText(item, "url");
        n.categoria = memberText(item, "categoria");
        if (n.categoria.empty())
            n.categoria = "General";
        n.central = true;
        // Entries without an address, or whose address fails direccionSegura, are dropped, so
        // every team entry has something to open.
        if (n.url.empty() || !direccionSegura(n.url))
            continue;
        out.push_back(std::move(n));
    }
    return out;
}

void cargarNormasEquipo(PlatformApi& plataforma, std::function<void(std::vector<Norma>)> listo)
{
    plataforma.get(RUTA_NORMAS_EQUIPO, [listo = std::move(listo)](const Result<Json>& r) {
        // A failed request gives an empty list, the same as a team with no standards.
        listo(r.ok() ? leerNormasEquipo(r.value()) : std::vector<Norma>{});
    });
}

std::string base64(std::string_view bytes)
{
    static constexpr char A[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Whole three-byte groups become four characters; for example, "Man" gives "TWFu".
    for (; i + 2 < bytes.size(); i += 3) {
        const auto v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8)
            | static_cast<unsigned char>(bytes[i + 2]);
        out += {A[(v >> 18) & 63], A[(v >> 12) & 63], A[(v >> 6) & 63], A[v & 63]};
    }
    // One leftover byte gives two characters and "==" ("M" gives "TQ=="); two leftover bytes give
    // three characters and "=" ("Ma" gives "TWE=").
    if (const std::size_t resto = bytes.size() - i; resto > 0) {
        const auto v = (static_cast<unsigned char>(bytes[i]) << 16)
            | (resto == 2 ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0);
        out += {A[(v >> 18) & 63], A[(v >> 12) & 63], resto == 2 ? A[(v >> 6) & 63] : '=', '='};
    }
    return out;
}

Json camposPublicar(const Norma& n, std::string_view pdf)
{
    // The file name sent is the last piece of the local path, or "norma.pdf" when there is none.
    const std::string nombre = n.archivo.empty() ? "" : nombreDeArchivo(n.archivo);
    return Json{{"accion", "norma"}, {"titulo", n.titulo}, {"numero", n.numero}, {"categoria", n.categoria},
        {"descripcion", n.descripcion}, {"pdfBase64", base64(pdf)},
        {"filename", nombre.empty() ? "norma.pdf" : nombre}};
}

Json camposQuitar(const Norma& equipo)
{
    std::string id = equipo.id;
    // Removes the 8-character "central-" prefix that leerNormasEquipo added, giving back the
    // platform's own id.
    if (id.starts_with("central-"))
        id.erase(0, 8);
    return Json{{"accion", "norma_eliminar"}, {"id", id}};
}

PublicadorNormas::PublicadorNormas(PlatformApi& plataforma, SecretStore& claves, ArchivosNormas& archivos)
    : m_plataforma(plataforma), m_claves(claves), m_archivos(archivos), m_vivo(std::make_shared<bool>(true))
{
}

PublicadorNormas::~PublicadorNormas()
{
    *m_vivo = false;
}

void PublicadorNormas::publicar(const Norma& n, Listo listo)
{
    // Both checks report synchronously, before publicar returns, unlike the replies that come
    // through enviar.
    if (n.archivo.empty()) {
        listo(Result<bool>::failure(SIN_PDF_PARA_PUBLICAR));
        return;
    }
    auto pdf = m_archivos.leerBytes(n.archivo);
    if (!pdf.ok()) {
        listo(Result<bool>::failure(PDF_ILEGIBLE));
        return;
    }
    enviar(camposPublicar(n, pdf.value()), NO_SE_PUDO_PUBLICAR, std::move(listo));
}

void PublicadorNormas::quitar(const Norma& equipo, Listo listo)
{
    enviar(camposQuitar(equipo), NO_SE_PUDO_QUITAR, std::move(listo));
}

void PublicadorNormas::enviar(Json campos, const char* siFalla, Listo listo)
{
    std::weak_ptr<bool> vivo = m_vivo;
    // Held by a shared pointer so the callback can carry the fields and move their values into the
    // body.
    auto campos_ = std::make_shared<Json>(std::move(campos));
    m_claves.readPublishKey([this, vivo, campos_, siFalla, listo](std::optional<std::string> clave) {
        // The publisher was destroyed while the key was being read: listo is not called.
        if (vivo.expired() || !*vivo.lock())
            return;
        // A missing key, or one that is only blanks, fails without contacting the platform.
        if (!clave || trim(*clave).empty()) {
            listo(Result<bool>::failure(FALTA_CLAVE_PUBLICACION));
            return;
        }
        Json cuerpo = {{"secret", *clave}};
        for (auto it = campos_->begin(); it != campos_->end(); ++it)
            cuerpo[it.key()] = std::move(it.value());
        // The body carries the key: the platform client sends it over https only.
        m_plataforma.post(RUTA_PUBLICAR, cuerpo, true, [vivo, siFalla, listo](const Result<Json>& r) {
            if (vivo.expired() || !*vivo.lock())
                return;
            if (!r.ok()) {
                // A failure with no message is reported as the platform being offline.
                listo(Result<bool>::failure(r.error().empty() ? PLATFORM_OFFLINE : r.error()));
                return;
            }
            const Json* ok = memberOf(r.value(), "ok");
            // Success requires an explicit boolean "ok" that is true; anything else uses the
            // server's "error" text, or the action's own message when that is empty.
            if (ok && ok->is_boolean() && ok->get<bool>()) {
                listo(Result<bool>::success(true));
                return;
            }
            const std::string error = memberText(r.value(), "error");
            listo(Result<bool>::failure(error.empty() ? siFalla : error));
        });
    });
}

}  // namespace cx::normas
