#pragma once
// Team standards: what administrators published on the platform, fetched on every visit and
// never stored; publishing an entry and removing a team entry with the publication key.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "biblioteca.h"
#include "common/services.h"
#include "norma.h"

namespace cx::normas {

inline constexpr const char* RUTA_NORMAS_EQUIPO = "/api/calculadora/normas";
inline constexpr const char* RUTA_PUBLICAR = "/api/calculadora/publicar";
inline constexpr const char* SIN_PDF_PARA_PUBLICAR = "Esta norma no tiene PDF para publicar.";
inline constexpr const char* PDF_ILEGIBLE = "No se pudo leer el PDF.";
inline constexpr const char* NO_SE_PUDO_PUBLICAR = "No se pudo publicar.";
inline constexpr const char* NO_SE_PUDO_QUITAR = "No se pudo quitar.";
inline constexpr const char* FALTA_CLAVE_PUBLICACION = "Falta la clave de publicación.";

// Team entries of an answer {normas: [...]}: "central-" + the item's id, its texts, "General"
// when it has no category; items without an https address are left out (nothing could open them).
std::vector<Norma> leerNormasEquipo(const Json& respuesta);
// GET of the team standards; any failure gives an empty list.
void cargarNormasEquipo(PlatformApi& plataforma, std::function<void(std::vector<Norma>)> listo);

std::string base64(std::string_view bytes);

// The fields of the publishing request (without the key).
Json camposPublicar(const Norma& n, std::string_view pdf);
Json camposQuitar(const Norma& equipo);

// Publishes and removes with the key from the keychain. Every answer arrives once, and none
// after this object is gone.
class PublicadorNormas {
public:
    using Listo = std::function<void(const Result<bool>&)>;
    PublicadorNormas(PlatformApi& plataforma, SecretStore& claves, ArchivosNormas& archivos);
    ~PublicadorNormas();
    PublicadorNormas(const PublicadorNormas&) = delete;
    PublicadorNormas& operator=(const PublicadorNormas&) = delete;

    void publicar(const Norma& n, Listo listo);
    void quitar(const Norma& equipo, Listo listo);

private:
    void enviar(Json campos, const char* siFalla, Listo listo);
    PlatformApi& m_plataforma;
    SecretStore& m_claves;
    ArchivosNormas& m_archivos;
    std::shared_ptr<bool> m_vivo;
};

}  // namespace cx::normas
