#include "extractor_pdf.h"

#include <limits>
#include <memory>
#include <mutex>

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

namespace cx::normas {

namespace {

// The library reports damaged objects on standard error; a damaged PDF is answered through the
// result instead, so those lines are dropped.
void callarPoppler()
{
    static std::once_flag una;
    std::call_once(una, [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

}  // namespace

// Poppler's text layout in reading order (neither physical columns nor raw content order): the
// same engine and order as pdftotext, inside the process, so a large library is read as fast as
// the command reads it and with the same words.
Result<std::vector<std::string>> ExtractorPdf::paginas(std::string_view pdf)
{
    using R = Result<std::vector<std::string>>;
    callarPoppler();
    if (pdf.empty() || pdf.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return R::failure("No se pudo abrir el PDF.");
    std::unique_ptr<poppler::document> doc(
        poppler::document::load_from_raw_data(pdf.data(), static_cast<int>(pdf.size())));
    if (!doc || doc->is_locked())
        return R::failure("No se pudo abrir el PDF.");
    const int n = doc->pages();
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int p = 0; p < n; ++p) {
        std::unique_ptr<poppler::page> pagina(doc->create_page(p));
        if (!pagina) {
            out.emplace_back();
            continue;
        }
        const poppler::byte_array utf8 =
            pagina->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
        std::string t(utf8.begin(), utf8.end());
        // Line and page breaks are blanks: the pages' texts are joined and folded afterwards.
        for (char& c : t)
            if (c == '\n' || c == '\r' || c == '\f')
                c = ' ';
        out.push_back(std::move(t));
    }
    return R::success(std::move(out));
}

}  // namespace cx::normas
