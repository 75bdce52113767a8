#pragma once
// A one-sheet Office Open XML workbook built as data and written whole (libxlsxwriter). A
// computed cell may carry its formula; its value is stored beside it, so a reader that does not
// recalculate still shows the number.
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"

namespace cx::xlsx {

struct Celda {
    std::string texto;             // a text cell when `numero` is empty
    std::optional<double> numero;  // a number cell
    std::string formula;           // "=B2*C2": stored with `numero` as its computed value
    bool negrita = false;
};

struct Hoja {
    std::string nombre;                     // at most 31 characters
    std::vector<double> anchos;             // column widths in characters, from column A
    std::vector<std::vector<Celda>> filas;  // an empty row stays empty
};

inline Celda texto(std::string t, bool negrita = false)
{
    return Celda{std::move(t), std::nullopt, "", negrita};
}
inline Celda numero(double v)
{
    return Celda{"", v, "", false};
}

// The workbook's bytes, or why it could not be written.
Result<std::string> escribir(const Hoja& hoja);

}  // namespace cx::xlsx
