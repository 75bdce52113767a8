/*
 * Converts library entries to and from their JSON records and writes the whole catalog as text.
 * aJson and deJson are counterparts, and deJson tolerates missing members. It also maps a category
 * to its colour and builds the built-in samples once. New identifiers come from a time and a
 * random number, and identifiers and addresses are checked before they serve as file names or are
 * opened.
 */
#include "norma.h"

#include <cctype>
#include <string_view>

#include "common/json_read.h"

namespace cx::normas {

// Empty or unset optional members are left out: descripcion and archivo when empty, ejemplo when
// false. url is written together with central only for a team entry, so any other entry's url is
// dropped.
Json aJson(const Norma& n)
{
    Json j = Json::object();
    j["id"] = n.id;
    j["titulo"] = n.titulo;
    j["numero"] = n.numero;
    j["categoria"] = n.categoria;
    if (!n.descripcion.empty())
        j["descripcion"] = n.descripcion;
    j["fecha"] = n.fecha;
    if (!n.archivo.empty())
        j["archivo"] = n.archivo;
    j["texto"] = n.texto;
    if (n.ejemplo)
        j["ejemplo"] = true;
    if (n.central) {
        j["url"] = n.url;
        j["central"] = true;
    }
    return j;
}

bool deJson(const Json& j, Norma& out)
{
    if (!j.is_object())
        return false;
    // Resets every member first, so nothing from an earlier value of `out` survives a member
    // missing here.
    out = Norma{};
    out.id = memberText(j, "id");
    out.titulo = memberText(j, "titulo");
    out.numero = memberText(j, "numero");
    out.categoria = memberText(j, "categoria");
    out.descripcion = memberText(j, "descripcion");
    out.fecha = memberText(j, "fecha");
    out.archivo = memberText(j, "archivo");
    out.texto = memberText(j, "texto");
    const Json* e = memberOf(j, "ejemplo");
    // Only a JSON boolean true sets the flag; a string "true" or the number 1 reads as false, and
    // the same holds for central below.
    out.ejemplo = e && e->is_boolean() && e->get<bool>();
    out.url = memberText(j, "url");
    const Json* c = memberOf(j, "central");
    out.central = c && c->is_boolean() && c->get<bool>();
    return true;
}

std::string catalogoATexto(const std::vector<Norma>& normas)
{
    Json lista = Json::array();
    for (const Norma& n : normas)
        lista.push_back(aJson(n));
    // Non-ASCII text is kept as UTF-8 rather than escaped, and invalid UTF-8 is replaced instead
    // of making the dump throw.
    return lista.dump(2, ' ', false, Json::error_handler_t::replace);
}

const char* colorCategoria(const std::string& categoria)
{
    for (const Categoria& c : CATEGORIAS)
        if (categoria == c.nombre)
            return c.color;
    // Any name not in the list, an empty one included, falls back to the last category.
    return CATEGORIAS.back().color;
}

const std::vector<Norma>& normasEjemplo()
{
    // Built once on the first call and kept for the program's life, so the returned reference
    // stays valid.
    static const std::vector<Norma> ejemplos = [] {
        const char* fecha = "2024-01-01T00:00:00.000Z";
        std::vector<Norma> v;
        auto add = [&](const char* id, const char* titulo, const char* numero, const char* cat, const char* texto) {
            Norma n;
            n.id = id;
            n.titulo = titulo;
            n.numero = numero;
            n.categoria = cat;
            n.fecha = fecha;
            n.texto = texto;
            n.ejemplo = true;
            v.push_back(std::move(n));
        };
        add("seed-ridaa", "RIDAA — Reglamento de Instalaciones Domiciliarias de Agua Potable y Alcantarillado",
            "DS MOP 50", "Agua Potable",
            "RIDAA reglamento instalaciones domiciliarias de agua potable y alcantarillado dotaciones presiones "
            "diámetros artefactos sanitarios uniones aparatos red interior arranque medidor.");
        add("seed-2485", "NCh 2485 — Instalaciones domiciliarias de agua potable. Diseño y cálculo", "NCh 2485",
            "Agua Potable",
            "NCh 2485 diseño y cálculo de instalaciones domiciliarias de agua potable gasto máximo probable "
            "unidades de equivalencia hidráulica pérdida de carga velocidad.");
        add("seed-1105", "NCh 1105 — Alcantarillado de aguas servidas. Diseño y cálculo de redes", "NCh 1105",
            "Alcantarillado",
            "NCh 1105 alcantarillado de aguas servidas diseño y cálculo de redes colectores pendientes unidades de "
            "descarga ventilación cámaras de inspección.");
        add("seed-nfpa13", "NFPA 13 — Standard for the Installation of Sprinkler Systems", "NFPA 13", "Incendio",
            "NFPA 13 instalación de sistemas de rociadores automáticos red contra incendio densidad área de "
            "operación gabinetes red húmeda caudal presión.");
        return v;
    }();
    return ejemplos;
}

// Digits are prepended, and the do-while gives "0" for zero. Example: 71 gives 71 % 36 = 35, "z",
// then 71 / 36 = 1, "1", so "1z".
std::string base36(std::uint64_t value)
{
    const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string out;
    do {
        out.insert(out.begin(), digits[value % 36]);
        value /= 36;
    } while (value);
    return out;
}

std::string nuevoIdNorma(std::int64_t ms, std::uint32_t aleatorio)
{
    // A negative time counts as 0, and the random part is reduced to 0..999999. Example: ms 0 and
    // aleatorio 1000035 give 35, so "n_0_z".
    return "n_" + base36(static_cast<std::uint64_t>(ms < 0 ? 0 : ms)) + "_" + base36(aleatorio % 1000000);
}

bool idSeguroParaArchivo(const std::string& id)
{
    if (id.empty() || id.size() > 120)
        return false;
    for (const char c : id)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

bool direccionSegura(const std::string& url)
{
    constexpr std::string_view esquema = "https://";
    if (url.size() <= esquema.size() || url.size() > 4096)
        return false;
    for (std::size_t i = 0; i < esquema.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != esquema[i])
            return false;
    const std::string resto = url.substr(esquema.size());
    const std::string autoridad = resto.substr(0, resto.find_first_of("/?#"));
    if (autoridad.empty() || autoridad.find('@') != std::string::npos)
        return false;
    // Checked over the whole address: a space, a control character, DEL or a backslash anywhere
    // refuses it.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '\\')
            return false;
    return true;
}

std::string nombreArchivoPdf(const std::string& id)
{
    return id + ".pdf";
}

}  // namespace cx::normas
