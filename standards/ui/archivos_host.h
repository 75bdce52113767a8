/*
 * Adapts the library's ArchivosNormas interface to the host commands. It keeps only a reference to
 * the HostCommands it is given, so that object must outlive this adapter.
 */
#pragma once
// The library's files through the host commands (whole writes through a temporary file).
#include "host/host_commands.h"
#include "standards/biblioteca.h"

namespace cx::normas {

class ArchivosHost : public ArchivosNormas {
public:
    explicit ArchivosHost(const HostCommands& host) : m_host(host) {}
    bool existe(const std::string& ruta) override;
    Result<std::string> leerTexto(const std::string& ruta) override;
    Hecho guardarTexto(const std::string& ruta, const std::string& contenido) override;
    Result<std::string> leerBytes(const std::string& ruta) override;
    Hecho escribirBytes(const std::string& ruta, std::string_view bytes) override;
    Hecho asegurarCarpeta(const std::string& ruta) override;
    Hecho renombrar(const std::string& desde, const std::string& hacia) override;
    Hecho borrar(const std::string& ruta) override;

private:
    // Borrowed, not owned; every delegating method calls through it.
    const HostCommands& m_host;
};

}  // namespace cx::normas
