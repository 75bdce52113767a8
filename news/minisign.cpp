/*
 * Reads minisign public keys and verifies signatures with libsodium. Both the key and the
 * signature text first pass through textoMinisign, which accepts the file itself or that file in
 * base64, and are then split into lines. The key's second line decodes to 42 bytes: a two-byte
 * tag, an 8-byte id and a 32-byte key. The signature's second line decodes to 74 bytes: the tag,
 * the id and a 64-byte signature. Its third line is the trusted comment, and its fourth is the
 * global signature over the signature plus that comment.
 */
#include "minisign.h"

#include <sodium.h>

#include <cstring>
#include <optional>
#include <vector>

namespace cx::news {

namespace {

inline constexpr const char* MSG_FIRMA_ILEGIBLE = "La firma de la actualización no se puede leer.";
inline constexpr const char* MSG_CLAVE_ILEGIBLE = "La clave pública de actualizaciones no se puede leer.";
inline constexpr const char* MSG_OTRA_CLAVE = "La actualización está firmada con otra clave.";
inline constexpr const char* MSG_FIRMA_INVALIDA = "La firma de la actualización no es válida.";

bool iniciarSodium()
{
    // The static runs sodium_init once; a failure is cached too, and every later call then fails.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

std::optional<std::vector<unsigned char>> base64(std::string_view texto)
{
    // size/4×3 rounds down; the +3 covers lengths that are not a multiple of four, such as ignored
    // whitespace.
    std::vector<unsigned char> out(texto.size() / 4 * 3 + 3);
    std::size_t n = 0;
    // Spaces, tabs and line breaks are skipped; n receives the decoded length.
    if (sodium_base642bin(
            out.data(), out.size(), texto.data(), texto.size(), " \t\r\n", &n, nullptr, sodium_base64_VARIANT_ORIGINAL)
        != 0)
        return std::nullopt;
    out.resize(n);
    return out;
}

std::vector<std::string_view> lineas(std::string_view texto)
{
    std::vector<std::string_view> out;
    // A trailing newline adds no empty last line, while "a\n\nb" gives "a", "" and "b"; empty text
    // gives none.
    while (!texto.empty()) {
        const std::size_t fin = texto.find('\n');
        std::string_view l = texto.substr(0, fin);
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        out.push_back(l);
        if (fin == std::string_view::npos)
            break;
        texto.remove_prefix(fin + 1);
    }
    return out;
}

bool empieza(std::string_view s, std::string_view prefijo)
{
    // substr clamps, so a text shorter than the prefix simply compares unequal.
    return s.substr(0, prefijo.size()) == prefijo;
}

// The text itself when it is a minisign file, else the text it encodes in base64.
std::optional<std::string> textoMinisign(std::string_view texto)
{
    if (empieza(texto, "untrusted comment:"))
        return std::string(texto);
    const auto bytes = base64(texto);
    if (!bytes)
        return std::nullopt;
    std::string s(bytes->begin(), bytes->end());
    // Decoded bytes must also start with the header, so arbitrary base64 is rejected.
    if (!empieza(s, "untrusted comment:"))
        return std::nullopt;
    return s;
}

}  // namespace

Result<ClavePublica> leerClavePublica(std::string_view texto)
{
    if (!iniciarSodium())
        return Result<ClavePublica>::failure(MSG_CLAVE_ILEGIBLE);
    const auto archivo = textoMinisign(texto);
    if (!archivo)
        return Result<ClavePublica>::failure(MSG_CLAVE_ILEGIBLE);
    const std::vector<std::string_view> ls = lineas(*archivo);
    if (ls.size() < 2)
        return Result<ClavePublica>::failure(MSG_CLAVE_ILEGIBLE);
    const auto bytes = base64(ls[1]);
    // "Ed", the key id, the key.
    if (!bytes || bytes->size() != 42 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd')
        return Result<ClavePublica>::failure(MSG_CLAVE_ILEGIBLE);
    ClavePublica c;
    // Bytes 2 to 9 are the id and bytes 10 to 41 the key.
    std::memcpy(c.keyId.data(), bytes->data() + 2, 8);
    std::memcpy(c.clave.data(), bytes->data() + 10, 32);
    return Result<ClavePublica>::success(c);
}

std::string keyIdTexto(const std::array<unsigned char, 8>& id)
{
    static const char* hex = "0123456789ABCDEF";
    std::string s;
    // For example, id bytes 34 12 followed by six zeros print as 0000000000001234.
    for (int i = 7; i >= 0; --i) {  // stored little-endian
        s += hex[id[static_cast<std::size_t>(i)] >> 4];
        s += hex[id[static_cast<std::size_t>(i)] & 15];
    }
    return s;
}

Result<bool> verificarFirma(std::string_view datos, std::string_view firma, const ClavePublica& clave)
{
    if (!iniciarSodium())
        return Result<bool>::failure(MSG_FIRMA_ILEGIBLE);
    const auto archivo = textoMinisign(firma);
    if (!archivo)
        return Result<bool>::failure(MSG_FIRMA_ILEGIBLE);
    const std::vector<std::string_view> ls = lineas(*archivo);
    // The third line must carry the exact prefix, including its trailing space.
    if (ls.size() < 4 || !empieza(ls[2], "trusted comment: "))
        return Result<bool>::failure(MSG_FIRMA_ILEGIBLE);
    const auto sig = base64(ls[1]);
    const auto global = base64(ls[3]);
    if (!sig || sig->size() != 74 || !global || global->size() != crypto_sign_BYTES)
        return Result<bool>::failure(MSG_FIRMA_ILEGIBLE);
    // "ED" marks data pre-hashed with BLAKE2b and "Ed" data signed whole; any other tag is
    // unreadable.
    const bool prehash = (*sig)[0] == 'E' && (*sig)[1] == 'D';
    const bool entero = (*sig)[0] == 'E' && (*sig)[1] == 'd';
    if (!prehash && !entero)
        return Result<bool>::failure(MSG_FIRMA_ILEGIBLE);
    // The key id is checked before any cryptography, so a different key gets its own message.
    if (std::memcmp(sig->data() + 2, clave.keyId.data(), 8) != 0)
        return Result<bool>::failure(MSG_OTRA_CLAVE);
    const unsigned char* s = sig->data() + 10;

    int r;
    if (prehash) {
        // An unkeyed BLAKE2b hash of the largest size, which the signature then covers instead of
        // the data.
        unsigned char h[crypto_generichash_BYTES_MAX];
        crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(datos.data()), datos.size(), nullptr, 0);
        r = crypto_sign_verify_detached(s, h, sizeof h, clave.clave.data());
    } else {
        r = crypto_sign_verify_detached(
            s, reinterpret_cast<const unsigned char*>(datos.data()), datos.size(), clave.clave.data());
    }
    if (r != 0)
        return Result<bool>::failure(MSG_FIRMA_INVALIDA);

    // The trusted comment (time stamp, file name) is signed together with the signature.
    const std::string_view comentario = ls[2].substr(std::strlen("trusted comment: "));
    // The global message is the 64 signature bytes followed by the comment text after its prefix.
    std::vector<unsigned char> global_msg(s, s + crypto_sign_BYTES);
    global_msg.insert(global_msg.end(), comentario.begin(), comentario.end());
    if (crypto_sign_verify_detached(global->data(), global_msg.data(), global_msg.size(), clave.clave.data()) != 0)
        return Result<bool>::failure(MSG_FIRMA_INVALIDA);
    return Result<bool>::success(true);
}

}  // namespace cx::news
