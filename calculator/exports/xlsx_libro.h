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
    int decimales = -1;  // shown with this many decimals; -1 for the reader's general format
};

struct Hoja {
    std::string nombre;                     // at most 31 characters
    std::vector<double> anchos;             // column widths in characters, from column A
    std::vector<std::vector<Celda>> filas;  // an empty row stays empty
};

inline Celda texto(std::string t, bool negrita = false)
{
    return Celda{std::move(t), std::nullopt, "", negrita, -1};
}
inline Celda numero(double v)
{
    return Celda{"", v, "", false, -1};
}
// A computed number with its formula, shown with `decimales` decimals.
inline Celda formula(std::string f, double valor, int decimales)
{
    return Celda{"", valor, std::move(f), false, decimales};
}

// The workbook's bytes, or why it could not be written.
Result<std::string> escribir(const Hoja& hoja);

}  // namespace cx::xlsx
