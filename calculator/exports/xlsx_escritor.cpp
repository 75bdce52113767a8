// The spreadsheet writer module: libxlsxwriter behind the one C function of xlsx_escritor.h.
#include "xlsx_escritor.h"

#include <xlsxwriter.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>

namespace {

// Writes the reason only when there is a buffer with room for it; snprintf cuts the text to
// `largo` - 1 bytes and terminates it. With a null buffer or zero length the caller still gets the
// failure code, just no reason.
void razon(char* error, std::size_t largo, const char* texto)
{
    if (error && largo > 0)
        std::snprintf(error, largo, "%s", texto);
}

}  // namespace

// Exported with default visibility so the program can find it by name in the loaded module. It
// returns 0 on success and 1 on any failure.
extern "C" __attribute__((visibility("default"))) int cx_xlsx_escribir(const char* ruta, const char* hoja,
    const double* anchos, std::size_t nAnchos, const CxXlsxCelda* celdas, std::size_t nCeldas, char* error,
    std::size_t errorLargo)
{
    lxw_workbook* libro = workbook_new(ruta);
    if (!libro) {
        razon(error, errorLargo, "no se pudo crear el libro");
        return 1;
    }
    lxw_worksheet* ws = workbook_add_worksheet(libro, hoja);
    if (!ws) {
        // A name the format refuses (longer than 31 characters, or with []:*?/\).
        workbook_close(libro);
        razon(error, errorLargo, "nombre de hoja no válido");
        return 1;
    }
    // One format per (bold, decimals) the sheet uses.
    std::map<std::pair<bool, int>, lxw_format*> formatos;
    // Cells with neither bold nor fixed decimals get no format. The others share one format per
    // (bold, decimals) pair, created on first use and owned by the workbook: 2 decimals give
    // "0.00", 0 gives "0".
    const auto formato = [&](const CxXlsxCelda& x) -> lxw_format* {
        if (!x.negrita && x.decimales < 0)
            return nullptr;
        lxw_format*& f = formatos[{x.negrita != 0, x.decimales}];
        if (!f) {
            f = workbook_add_format(libro);
            if (x.negrita)
                format_set_bold(f);
            if (x.decimales >= 0)
                format_set_num_format(
                    f, (x.decimales == 0 ? std::string("0") : "0." + std::string(x.decimales, '0')).c_str());
        }
        return f;
    };
    // Widths go to columns 0 to nAnchos - 1 in order; columns past that keep the default width.
    for (std::size_t c = 0; c < nAnchos; ++c)
        worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), anchos[c], nullptr);
    for (std::size_t i = 0; i < nCeldas; ++i) {
        const CxXlsxCelda& x = celdas[i];
        const auto fila = static_cast<lxw_row_t>(x.fila);
        const auto col = static_cast<lxw_col_t>(x.columna);
        lxw_format* f = formato(x);
        // A formula wins, stored with the cell's number (0 when there is none); next comes a plain
        // number, then non-empty text. A cell with none of these writes nothing.
        if (x.formula && *x.formula)
            worksheet_write_formula_num(ws, fila, col, x.formula, f, x.tieneNumero ? x.numero : 0.0);
        else if (x.tieneNumero)
            worksheet_write_number(ws, fila, col, x.numero, f);
        else if (x.texto && *x.texto)
            worksheet_write_string(ws, fila, col, x.texto, f);
    }
    // Closing is the step that writes the file, so its status is the one that decides success.
    const lxw_error err = workbook_close(libro);
    if (err != LXW_NO_ERROR) {
        razon(error, errorLargo, lxw_strerror(err));
        return 1;
    }
    return 0;
}
