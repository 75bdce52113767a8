#pragma once
// The local catalog: "normas.json" and the folder "normas" with one PDF per entry, both in the
// application-data folder. Adding extracts the PDF's text once; editing and removing never leave
// the catalog naming a missing or half-written PDF.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/result.h"
#include "common/services.h"
#include "norma.h"

namespace cx::normas {

using Hecho = Result<std::monostate>;

// The disk as the library uses it (the host commands in the program). Paths are absolute, UTF-8.
class ArchivosNormas {
public:
    virtual ~ArchivosNormas() = default;
    virtual bool existe(const std::string& ruta) = 0;
    virtual Result<std::string> leerTexto(const std::string& ruta) = 0;
    // Writes the whole file (a temporary file, then renamed over the target).
    virtual Hecho guardarTexto(const std::string& ruta, const std::string& contenido) = 0;
    virtual Result<std::string> leerBytes(const std::string& ruta) = 0;
    virtual Hecho escribirBytes(const std::string& ruta, std::string_view bytes) = 0;
    virtual Hecho asegurarCarpeta(const std::string& ruta) = 0;
    virtual Hecho renombrar(const std::string& desde, const std::string& hacia) = 0;
    // Nothing left at the path is success.
    virtual Hecho borrar(const std::string& ruta) = 0;
};

// The text layer of a PDF, page by page in reading order (the PDF library in the program).
class ExtractorTexto {
public:
    virtual ~ExtractorTexto() = default;
    // The text items of each page joined by single spaces; a failure when the bytes are no PDF
    // the library can open.
    virtual Result<std::vector<std::string>> paginas(std::string_view pdf) = 0;
};

// The pages' texts as one searchable text: each page ends with a line break, then every run of
// blanks becomes one space and the whole is trimmed.
std::string unirPaginas(const std::vector<std::string>& paginas);

struct TextoExtraido {
    std::string texto;  // empty on any failure
    int paginas = 0;
    bool abierto = false;  // the PDF library could open it
    // A PDF with pages and no text at all: scanned, no text layer. Its words cannot be found.
    bool sinTexto() const { return texto.empty(); }
};
TextoExtraido extraerTexto(ExtractorTexto& extractor, std::string_view pdf);

struct CamposNorma {
    std::string titulo, numero, categoria, descripcion;
};

inline constexpr const char* ARCHIVO_CATALOGO = "normas.json";
inline constexpr const char* CARPETA_PDF = "normas";
inline constexpr const char* SIN_TEXTO_BUSCABLE = "sin texto buscable";

class Biblioteca {
public:
    // `carpetaDatos`: the application-data folder. `azar` gives the random part of new ids.
    Biblioteca(ArchivosNormas& archivos, ExtractorTexto& extractor, std::string carpetaDatos, const Clock& reloj,
        std::function<std::uint32_t()> azar);

    // The PDF each sample gets on first use (empty bytes: none). Without it samples have no PDF.
    void setPdfDeMuestra(std::function<std::string(const Norma&)> fn) { m_pdfDeMuestra = std::move(fn); }

    std::string rutaCatalogo() const;
    std::string carpetaPdf() const;
    // Where the entry's own PDF copy lives: "{folder}/normas/{id}.pdf".
    std::string rutaPdf(const std::string& id) const;

    // The catalog; the four samples saved and given when there is none yet. A catalog that
    // exists but cannot be read or is not a list fails and is never replaced.
    Result<std::vector<Norma>> cargar();
    Hecho guardar(const std::vector<Norma>& normas);

    struct Cambio {
        std::vector<Norma> normas;  // the catalog after the change
        Norma norma;                // the entry added or edited
        bool sinTexto = false;      // a new PDF was stored without searchable text
    };
    // Stores the entry first in the catalog with its own copy of the PDF and its text.
    Result<Cambio> agregar(const std::string& rutaPdf, const CamposNorma& campos);
    // New fields and, when given, a PDF that replaces the entry's. Unknown id: nothing changes.
    Result<Cambio> editar(const std::string& id, const CamposNorma& campos, const std::optional<std::string>& nuevoPdf);
    // The catalog is saved without the entry before its PDF is removed.
    Result<std::vector<Norma>> eliminar(const std::string& id);
    // Swaps the entry with its neighbour (-1 up, +1 down) and saves.
    Result<std::vector<Norma>> mover(const std::string& id, int paso);

private:
    std::string fechaAhora() const;
    // The entry's PDF when it is the library's own copy (never a file elsewhere).
    std::optional<std::string> copiaPropia(const Norma& n) const;

    ArchivosNormas& m_archivos;
    ExtractorTexto& m_extractor;
    std::string m_carpeta;
    const Clock& m_reloj;
    std::function<std::uint32_t()> m_azar;
    std::function<std::string(const Norma&)> m_pdfDeMuestra;
};

// The address "Abrir en lector del sistema" hands over: the team entry's https address, else the
// entry's own PDF; nothing when it has neither.
std::optional<std::string> destinoExterno(const Norma& n);
// "Actual: {name}" and the published file's name: the last piece of a path.
std::string nombreDeArchivo(const std::string& ruta);
// The title a chosen PDF proposes: its name without a final ".pdf" in any letter case.
std::string tituloDesdeArchivo(const std::string& ruta);

}  // namespace cx::normas
