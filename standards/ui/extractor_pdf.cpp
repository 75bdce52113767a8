#include "extractor_pdf.h"

#include <string>

#include "lector_pdf.h"
#include "common/modulo.h"

namespace cx::normas {

namespace {

struct Lector {
    CxPdfPaginas paginas = nullptr;
    std::string error;
};

// The reader module, loaded the first time a PDF is read.
const Lector& lector()
{
    static const Lector l = [] {
        Lector r;
        r.paginas = reinterpret_cast<CxPdfPaginas>(funcionDeModulo(CX_PDF_MODULO, CX_PDF_FUNCION, r.error));
        return r;
    }();
    return l;
}

}  // namespace

Result<std::vector<std::string>> ExtractorPdf::paginas(std::string_view pdf)
{
    using R = Result<std::vector<std::string>>;
    const Lector& l = lector();
    if (!l.paginas)
        return R::failure(l.error);
    std::vector<std::string> out;
    const int r = l.paginas(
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
