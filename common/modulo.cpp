/*
 * Finds an entry point in a shared module kept beside the running executable, opening it with
 * every symbol bound at once and looking the entry point up by name.
 */
#include "modulo.h"

#include <dlfcn.h>

#include <filesystem>

namespace cx {

void* funcionDeModulo(const char* modulo, const char* funcion, std::string& error)
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When /proc/self/exe cannot be read, the module is sought relative to the current directory.
    const std::filesystem::path ruta = (ec ? std::filesystem::path(".") : exe.parent_path()) / modulo;
    void* h = dlopen(ruta.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* e = dlerror();
        error = std::string("No se pudo cargar ") + modulo + ": " + (e ? e : "?");
        return nullptr;
    }
    void* f = dlsym(h, funcion);
    // The module opened but lacks the symbol, so it is reported as built for another version.
    if (!f)
        error = std::string(modulo) + " no es de esta versión del programa.";
    return f;
}

}  // namespace cx
