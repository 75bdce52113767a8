#pragma once
// How a module's report sections read what the calculator shows: the text of a result, the value
// typed into an input, the shown text of a choice and the makers' catalog pages. Sections only
// read; they never write a field.
#include <string>

namespace cx {
class Calculadora;
}

namespace cx::report {

// Text of result field `id` as shown; "—" when the field is missing or empty.
std::string texto(const Calculadora& calc, const std::string& id);
// Value typed into input `id`; `siVacio` when the field is missing or empty ("—" by default).
std::string valor(const Calculadora& calc, const std::string& id, const std::string& siVacio = "—");
// Shown text of the option selected in choice `id`; the stored value when no declared option
// carries it, "—" when the field is missing or empty.
std::string eleccion(const Calculadora& calc, const std::string& id);
// Whether result field `id` holds a computed value (anything but empty and "—").
bool calculado(const Calculadora& calc, const std::string& id);

// Settings key of a maker's catalog page: "cx_catalogo_web_" and the maker's name in lower case,
// every character outside a–z and 0–9 written "_".
std::string claveCatalogo(const std::string& fabricante);
// The maker's catalog page from the settings store, `porDefecto` when none is set.
std::string direccionCatalogo(const Calculadora& calc, const std::string& fabricante, const std::string& porDefecto);

}  // namespace cx::report
