#include "xlsx_libro.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "common/modulo.h"
#include "xlsx_escritor.h"

namespace cx::xlsx {

namespace {

// The writer works on a file: it goes in a folder of this program's own (unpredictable name, open
// to this user only) inside the system's temporary folder, never under a fixed name there, where
// another user could have left a link to one of ours.
std::optional<std::filesystem::path> carpetaPrivada()
{
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    std::string plantilla = ((ec ? std::filesystem::path(".") : dir) / "cx-libro-XXXXXX").string();
    if (!::mkdtemp(plantilla.data()))
        return std::nullopt;
    return std::filesystem::path(plantilla);
}

}  // namespace

Result<std::string> escribir(const Hoja& hoja)
{
    using R = Result<std::string>;
    // The writer module, loaded the first time a workbook is written.
    static const Entrada<CxXlsxEscribir> escritor = entradaDeModulo<CxXlsxEscribir>(CX_XLSX_MODULO, CX_XLSX_FUNCION);
    if (!escritor.funcion)
        return R::failure(escritor.error);
    std::vector<CxXlsxCelda> celdas;
    for (std::size_t r = 0; r < hoja.filas.size(); ++r)
        for (std::size_t c = 0; c < hoja.filas[r].size(); ++c) {
            const Celda& x = hoja.filas[r][c];
            celdas.push_back(CxXlsxCelda{r, c, x.texto.c_str(), x.formula.c_str(), x.numero.value_or(0.0),
                x.numero.has_value() ? 1 : 0, x.negrita ? 1 : 0, x.decimales});
        }
    const auto carpeta = carpetaPrivada();
    if (!carpeta)
        return R::failure("no se pudo crear una carpeta temporal para el libro");
    const std::filesystem::path ruta = *carpeta / "libro.xlsx";
    char error[256] = "";
    const int escrito = escritor.funcion(ruta.c_str(), hoja.nombre.c_str(), hoja.anchos.data(), hoja.anchos.size(),
        celdas.data(), celdas.size(), error, sizeof error);
    std::string bytes;
    bool leido = false;
    if (escrito == 0) {
        std::ifstream in(ruta, std::ios::binary);
        std::ostringstream out;
        if (in.is_open()) {
            out << in.rdbuf();
            leido = !in.bad();
            bytes = std::move(out).str();
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(*carpeta, ec);
    if (escrito != 0)
        return R::failure(error);
    if (!leido)
        return R::failure("no se pudo leer el libro escrito");
    return R::success(std::move(bytes));
}

}  // namespace cx::xlsx
