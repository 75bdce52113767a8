#pragma once
// The program's own modules live beside its executable and are loaded by their full path (never
// searched for along the library path), once, and never unloaded. A library that only one feature
// needs (Poppler, Qt PDF, the spreadsheet writer) lives in such a module, loaded the first time the
// feature is used, instead of being loaded and relocated at every start.
#include <string>

namespace cx {

// The module's entry point `funcion`, or null with the reason in `error`.
void* funcionDeModulo(const char* modulo, const char* funcion, std::string& error);

// An entry point of type F (a C function pointer) and, when it is missing, why.
template <typename F>
struct Entrada {
    F funcion = nullptr;
    std::string error;
};

template <typename F>
Entrada<F> entradaDeModulo(const char* modulo, const char* funcion)
{
    Entrada<F> e;
    e.funcion = reinterpret_cast<F>(funcionDeModulo(modulo, funcion, e.error));
    return e;
}

}  // namespace cx
