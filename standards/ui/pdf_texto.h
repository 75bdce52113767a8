#pragma once
// PDF documents with a real text layer, written by the program itself: the built-in samples of
// the library, and the documents its tests and benchmark search.
#include <string>
#include <vector>

namespace cx::normas {

struct PaginaPdf {
    std::string titulo;                 // drawn bold at the top; may be empty
    std::vector<std::string> parrafos;  // wrapped to the page's width
};

// An A4 PDF with one page per item (text that does not fit is cut, never moved on), set in
// DejaVu Sans of `puntos` points, as bytes. Empty when the writer failed.
std::string pdfDeTexto(const std::string& tituloDocumento, const std::vector<PaginaPdf>& paginas, double puntos = 9.5);
// A PDF whose pages carry only drawings: no text layer at all (a scan, as far as search goes).
std::string pdfSinTexto(int paginas);

}  // namespace cx::normas
