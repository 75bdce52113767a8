#pragma once
// What the program and its PDF reader module (cx_pdf_texto.so, beside the executable) agree on:
// one C function, so neither side's C++ library details cross between them.
#include <cstddef>

#define CX_PDF_MODULO "cx_pdf_texto.so"
#define CX_PDF_FUNCION "cx_pdf_paginas"

enum { CX_PDF_BIEN = 0, CX_PDF_NO_ABRE = 1 };

// Calls `pagina` once per page, in order, with that page's text in UTF-8 (not terminated).
using CxPdfPaginas = int (*)(
    const char* datos, std::size_t largo, void (*pagina)(void* ctx, const char* texto, std::size_t largo), void* ctx);
