// The PDF text reader as a module of its own, loaded the first time a standard is read: Poppler
// and the libraries it brings (image codecs, colour management, NSS) would otherwise be mapped
// and relocated at every start of the program, a sixth of a bare window's start-up.
#include <cstddef>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include "lector_pdf.h"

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
// the command reads it and with the same words. Each page's text goes to `pagina` in order.
extern "C" __attribute__((visibility("default"))) int cx_pdf_paginas(
    const char* datos, std::size_t largo, void (*pagina)(void* ctx, const char* texto, std::size_t largo), void* ctx)
{
    try {
        callarPoppler();
        if (!datos || largo == 0 || largo > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            return CX_PDF_NO_ABRE;
        std::unique_ptr<poppler::document> doc(poppler::document::load_from_raw_data(datos, static_cast<int>(largo)));
        if (!doc || doc->is_locked())
            return CX_PDF_NO_ABRE;
        const int n = doc->pages();
        for (int p = 0; p < n; ++p) {
            std::unique_ptr<poppler::page> hoja(doc->create_page(p));
            if (!hoja) {
                pagina(ctx, "", 0);
                continue;
            }
            const poppler::byte_array utf8 =
                hoja->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
            pagina(ctx, utf8.data(), utf8.size());
        }
        return CX_PDF_BIEN;
    } catch (...) {
        return CX_PDF_NO_ABRE;  // nothing thrown crosses into the program
    }
}
