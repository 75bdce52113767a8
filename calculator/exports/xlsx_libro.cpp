#include "xlsx_libro.h"

#include <xlsxwriter.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace cx::xlsx {

namespace {

// libxlsxwriter writes to a file; a private name in the system's temporary folder, removed after.
std::filesystem::path rutaTemporal()
{
    static std::atomic<unsigned> contador{0};
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    return (ec ? std::filesystem::path(".") : dir)
        / ("cx-libro-" + std::to_string(::getpid()) + "-" + std::to_string(contador++) + ".xlsx");
}

}  // namespace

Result<std::string> escribir(const Hoja& hoja)
{
    const std::filesystem::path ruta = rutaTemporal();
    lxw_workbook* libro = workbook_new(ruta.string().c_str());
    if (!libro)
        return Result<std::string>::failure("no se pudo crear el libro");
    lxw_worksheet* ws = workbook_add_worksheet(libro, hoja.nombre.c_str());
    // One format per (bold, decimals) the sheet uses.
    std::map<std::pair<bool, int>, lxw_format*> formatos;
    const auto formato = [&](const Celda& x) -> lxw_format* {
        if (!x.negrita && x.decimales < 0)
            return nullptr;
        lxw_format*& f = formatos[{x.negrita, x.decimales}];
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
    for (std::size_t c = 0; c < hoja.anchos.size(); ++c)
        worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), hoja.anchos[c], nullptr);
    for (std::size_t r = 0; r < hoja.filas.size(); ++r) {
        for (std::size_t c = 0; c < hoja.filas[r].size(); ++c) {
            const Celda& x = hoja.filas[r][c];
            const auto fila = static_cast<lxw_row_t>(r);
            const auto col = static_cast<lxw_col_t>(c);
            lxw_format* f = formato(x);
            if (!x.formula.empty())
                worksheet_write_formula_num(ws, fila, col, x.formula.c_str(), f, x.numero.value_or(0.0));
            else if (x.numero)
                worksheet_write_number(ws, fila, col, *x.numero, f);
            else if (!x.texto.empty())
                worksheet_write_string(ws, fila, col, x.texto.c_str(), f);
        }
    }
    const lxw_error err = workbook_close(libro);
    if (err != LXW_NO_ERROR) {
        std::error_code ec;
        std::filesystem::remove(ruta, ec);
        return Result<std::string>::failure(lxw_strerror(err));
    }
    std::ifstream in(ruta, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::error_code ec;
    std::filesystem::remove(ruta, ec);
    if (!in && !in.eof())
        return Result<std::string>::failure("no se pudo leer el libro escrito");
    return Result<std::string>::success(bytes.str());
}

}  // namespace cx::xlsx
