#pragma once
// Verification of minisign signatures (Ed25519, the file signed whole or pre-hashed with
// BLAKE2b-512), as the maker signs every installer it publishes. No Qt.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

namespace cx::news {

struct ClavePublica {
    std::array<unsigned char, 8> keyId{};
    std::array<unsigned char, 32> clave{};
};

// A public key from the text of a minisign ".pub" file (an "untrusted comment:" line, then the
// key in base64), or from that text itself encoded in base64 as the build stores it.
Result<ClavePublica> leerClavePublica(std::string_view texto);

// The key id as minisign prints it (16 hexadecimal digits, most significant byte first).
std::string keyIdTexto(const std::array<unsigned char, 8>& id);

// Checks `datos` against the text of a ".minisig" file (or that text in base64): the signature's
// key id must be the key's, the signature must verify, and so must the global signature over the
// trusted comment. The error says which check failed, in words the user may read.
Result<bool> verificarFirma(std::string_view datos, std::string_view firma, const ClavePublica& clave);

}  // namespace cx::news
