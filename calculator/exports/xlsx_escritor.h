#pragma once
// What the program and its spreadsheet writer module (cx_xlsx_escritor.so, beside the executable)
// agree on: one C function over plain records, so neither side's C++ library details cross between
// them. libxlsxwriter (and the cryptography library it brings) is loaded the first time a workbook
// is written, not at every start.
#include <cstddef>

#define CX_XLSX_MODULO "cx_xlsx_escritor.so"
#define CX_XLSX_FUNCION "cx_xlsx_escribir"

// One cell of the sheet. A number cell has `tieneNumero`; a computed one also its `formula` (the
// number is its stored value); otherwise a text cell, left empty when `texto` is empty.
struct CxXlsxCelda {
    std::size_t fila;
    std::size_t columna;
    const char* texto;
    const char* formula;
    double numero;
    int tieneNumero;
    int negrita;
    int decimales;  // -1 for the reader's general format
};

// Writes a one-sheet workbook to the file `ruta`: 0 when written, otherwise the reason in `error`
// (cut to `errorLargo` bytes, terminated).
using CxXlsxEscribir = int (*)(const char* ruta, const char* hoja, const double* anchos, std::size_t nAnchos,
    const CxXlsxCelda* celdas, std::size_t nCeldas, char* error, std::size_t errorLargo);
