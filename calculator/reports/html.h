#pragma once
// The print document and the preview document: HTML inside the rich-text subset Qt lays out and
// prints (tables with cell colours, fonts in points, page breaks), so what is shown is what
// prints. Every text that comes from the user, a file or the platform is escaped here.
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "calculator/reports/informe.h"

namespace cx::report {

// Pictures a document refers to; whoever shows or prints it supplies them.
inline constexpr const char* IMG_LOGO = "cx-logo";                // the product's mark
inline constexpr const char* IMG_LOGO_EMISOR = "cx-logo-emisor";  // the issuer's logo (when stored)

struct OpcionesHtml {
    // Section marks left out: the heading and everything after it up to the next mark.
    std::set<std::size_t> ocultas;
};

// The print document (A4 landscape) for `Target::Print`, the preview document for
// `Target::Preview`.
std::string htmlDocumento(const Documento& d, const OpcionesHtml& opciones = {});

// The section marks of a document, in order: the text of each heading (H and H1), white space
// collapsed, trimmed, cut to 52 characters; "Sección {n}" when empty. The chips of the section
// selector carry these labels.
std::vector<std::string> marcasSecciones(const Documento& d);

// Upper case of a Spanish text (ASCII and the accented letters).
std::string mayusculas(const std::string& s);

// Colours of a rendering: the documents always print on paper; the on-screen summary follows the
// theme of the window.
struct Paleta {
    const char* fondo;
    const char* texto;
    const char* navy;  // title ink, bands
    const char* azul;  // values, accents
    const char* azulTitulo;
    const char* gris;
    const char* grisClaro;
    const char* grisEtiqueta;
    const char* borde;
    const char* filaAlterna;
    const char* filaAzul;
    const char* columnaCalculada;
    const char* cabeceraTabla;
    const char* verde;
    const char* verdeFondo;
    const char* ambar;
    const char* ambarFondo;
    const char* rojo;
    const char* rojoFondo;
};
inline constexpr Paleta PALETA_PAPEL{"#ffffff", "#1f2937", "#0f2744", "#1d4ed8", "#1e3a8a", "#6b7280", "#9ca3af",
    "#475569", "#cbd5e1", "#f8fafc", "#eff6ff", "#dbeafe", "#1e293b", "#15803d", "#dcfce7", "#b45309", "#fef3c7",
    "#b91c1c", "#fee2e2"};

// The blocks of one section as HTML, without the frame (the on-screen summary uses it).
std::string htmlBloques(const std::vector<Block>& blocks, Target target, const Paleta& paleta = PALETA_PAPEL);

}  // namespace cx::report
