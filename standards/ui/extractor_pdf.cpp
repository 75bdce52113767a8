#include "extractor_pdf.h"

#include <string>

#include "common/modulo.h"
#include "lector_pdf.h"

namespace cx::normas {

Result<std::vector<std::string>> ExtractorPdf::paginas(std::string_view pdf)
{
    using R = Result<std::vector<std::string>>;
    // The reader module, loaded the first time a PDF is read.
    static const Entrada<CxPdfPaginas> lector = entradaDeModulo<CxPdfPaginas>(CX_PDF_MODULO, CX_PDF_FUNCION);
    if (!lector.funcion)
        return R::failure(lector.error);
    std::vector<std::string> out;
    const int r = lector.funcion(
        pdf.data(), pdf.size(),
        [](void* ctx, const char* texto, std::size_t largo) {
            std::string t(texto, largo);
            // Line and page breaks are blanks: the pages' texts are joined and folded afterwards.
            for (char& c : t)
                if (c == '\n' || c == '\r' || c == '\f')
                    c = ' ';
            static_cast<std::vector<std::string>*>(ctx)->push_back(std::move(t));
        },
        &out);
    if (r != CX_PDF_BIEN)
        return R::failure("No se pudo abrir el PDF.");
    return R::success(std::move(out));
}

}  // namespace cx::normas
