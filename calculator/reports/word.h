#pragma once
// The Word calculation report: the document model written in the HTML markup word processors open
// as a document (UTF-8 with a byte-order mark, the Office and Word namespaces, the page set-up in
// the style block), saved as ".doc". Every text from the user, a file or the platform is escaped
// here, never by the caller.
#include <string>

#include "calculator/reports/informe.h"

namespace cx::report {

// The type a Word document is offered with.
inline constexpr const char* TIPO_WORD = "application/msword;charset=utf-8";

// The closing note of the executive summary exported alone.
inline constexpr const char* NOTA_FIN_RESUMEN =
    "Fin del Resumen Ejecutivo. Para el detalle completo, exporte la Memoria de Cálculo.";

// The frame every Word document shares: byte-order mark, namespaces, the document marker that
// opens it in print view at 100 %, the title and the style block (page set-up included), then
// the body inside the page section.
std::string marcoWord(const std::string& titulo, const std::string& estilos, const std::string& cuerpo);

// The Word report of a document armed for `Target::Word`: cover, data page, the sections, and the
// footer with the issuer's credit and the norms applied.
std::string wordDocumento(const Documento& d);

// The Word title of a key ("Memoria de Cálculo Completa" for `all`, "Cálculo Hidráulico" for an
// unknown key).
std::string tituloWord(const std::string& clave);

// "Caudalix_{key}_{project}.doc": the project field, "Proyecto" when empty, every character
// outside A–Z, a–z, 0–9, "_" and "-" written "_".
std::string nombreArchivoWord(const std::string& prefijo, const std::string& proyecto);

// One character "_" for each code point outside A–Z, a–z, 0–9, "_" and "-".
std::string nombreSeguro(const std::string& s);

}  // namespace cx::report
