#pragma once
// The program's own modules live beside its executable and are loaded by their full path (never
// searched for along the library path), once, and never unloaded.
#include <string>

namespace cx::normas {

// The module's entry point `funcion`, or null with the reason in `error`.
void* funcionDeModulo(const char* modulo, const char* funcion, std::string& error);

}  // namespace cx::normas
