/*
 * Implements the library's file operations for the standards screen. Text reads and writes, folder
 * creation and deletion go to the host commands. Existence checks, binary reads and renames go to
 * the OS directly, and binary writes go to writeFileAtomically. Failures come back as a Result or
 * Hecho holding an OS error text or a fixed message rather than as exceptions.
 */
#include "archivos_host.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace cx::normas {

bool ArchivosHost::existe(const std::string& ruta)
{
    // Uses lstat, so the link itself is tested: a symbolic link whose target is gone still counts
    // as existing, while leerBytes below follows links through stat.
    struct stat st {};
    return ::lstat(ruta.c_str(), &st) == 0;
}

Result<std::string> ArchivosHost::leerTexto(const std::string& ruta)
{
    return m_host.readTextFile(ruta);
}

Hecho ArchivosHost::guardarTexto(const std::string& ruta, const std::string& contenido)
{
    return m_host.saveTextFile(ruta, contenido);
}

Result<std::string> ArchivosHost::leerBytes(const std::string& ruta)
{
    // The same checks as read_file_base64 (regular files within the size limit), without the
    // round trip through base64.
    struct stat st {};
    // stat follows links, so a link to a regular file passes the S_ISREG test just as the file
    // does.
    if (::stat(ruta.c_str(), &st) != 0)
        return Result<std::string>::failure(osErrorText(errno));
    if (!S_ISREG(st.st_mode))
        return Result<std::string>::failure(MSG_NO_ES_ARCHIVO);
    // This only rejects a file already known to be too large; the loop below checks again, because
    // the file can grow between stat and the reads.
    if (static_cast<std::size_t>(st.st_size) > MAX_BINARY_FILE_BYTES)
        return Result<std::string>::failure(mensajeTamanoMaximo(MAX_BINARY_FILE_BYTES));
    std::FILE* f = std::fopen(ruta.c_str(), "rb");
    if (!f)
        return Result<std::string>::failure(osErrorText(errno));
    std::string bytes;
    char buf[1 << 16];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        bytes.append(buf, n);
        // The running total is checked after each 64 KiB chunk, so memory use stays within one
        // chunk beyond the limit before the read stops.
        if (bytes.size() > MAX_BINARY_FILE_BYTES) {
            std::fclose(f);
            return Result<std::string>::failure(mensajeTamanoMaximo(MAX_BINARY_FILE_BYTES));
        }
    }
    const bool error = std::ferror(f);
    // errno is saved before fclose, which may overwrite it, so the reported error is the one from
    // the failed read.
    const int e = errno;
    std::fclose(f);
    if (error)
        return Result<std::string>::failure(osErrorText(e));
    return Result<std::string>::success(std::move(bytes));
}

Hecho ArchivosHost::escribirBytes(const std::string& ruta, std::string_view bytes)
{
    return writeFileAtomically(ruta, bytes);
}

Hecho ArchivosHost::asegurarCarpeta(const std::string& ruta)
{
    return m_host.ensureDir(ruta);
}

Hecho ArchivosHost::renombrar(const std::string& desde, const std::string& hacia)
{
    // std::rename on POSIX replaces an existing destination file; on failure the OS error text is
    // returned and nothing is moved.
    if (std::rename(desde.c_str(), hacia.c_str()) != 0)
        return Hecho::failure(osErrorText(errno));
    return Hecho::success({});
}

Hecho ArchivosHost::borrar(const std::string& ruta)
{
    return m_host.deleteFile(ruta);
}

}  // namespace cx::normas
