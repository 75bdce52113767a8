#pragma once
// The update manifest "latest.json" the maker publishes beside each release: the version, its
// notes and date, and per platform the installer's address and its minisign signature.
//
//   {"version": "1.2.0", "notes": "…", "pub_date": "2026-12-01",
//    "platforms": {"linux-x86_64": {"url": "https://…", "signature": "<.minisig text or base64>"}}}
//
// No Qt.
#include <optional>
#include <string>

#include "common/result.h"

namespace cx::news {

struct Actualizacion {
    std::string actual;   // the running version
    std::string version;  // the offered one
    std::string notas;
    std::string fecha;
    std::string url;    // the installer for this platform
    std::string firma;  // its signature
};

// The update the manifest offers to `plataforma`, or nothing when its version is not newer than
// `actual`. A manifest that cannot be read, or names no installer for the platform, fails.
Result<std::optional<Actualizacion>> leerManifiesto(
    const std::string& texto, const std::string& plataforma, const std::string& actual);

}  // namespace cx::news
