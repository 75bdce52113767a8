/*
 * Folds UTF-8 text so that case, accents, ligatures and runs of blanks stop mattering, then finds
 * queries in the folded text. plegar and TextoPlegado both fold through plegarCaracter, so their
 * outputs agree, and TextoPlegado keeps marks that let aOriginal map a folded offset back to the
 * original. An Aguja built from plegarConsulta's output searches with hallar, an SSE2 or AVX2
 * scan. A query holding a figure is found by its anchor and then checked outward by verificar.
 * fragmento cuts the snippet from the original around the mapped offsets.
 */
#include "plegado.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace cx::normas {

namespace {

// U+00C0 to U+017F: the plain letters each one reads as; empty keeps the character.
constexpr const char* LATINAS[192] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   //
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "", "ss",     //
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   //
    "d", "n", "o", "o", "o", "o", "o", "", "o", "u", "u", "u", "u", "y", "", "y",      //
    "a", "a", "a", "a", "a", "a", "c", "c", "c", "c", "c", "c", "c", "c", "d", "d",    //
    "d", "d", "e", "e", "e", "e", "e", "e", "e", "e", "e", "e", "g", "g", "g", "g",    //
    "g", "g", "g", "g", "h", "h", "h", "h", "i", "i", "i", "i", "i", "i", "i", "i",    //
    "i", "i", "ij", "ij", "j", "j", "k", "k", "k", "l", "l", "l", "l", "l", "l", "l",  //
    "l", "l", "l", "n", "n", "n", "n", "n", "n", "n", "", "", "o", "o", "o", "o",      //
    "o", "o", "oe", "oe", "r", "r", "r", "r", "r", "r", "s", "s", "s", "s", "s", "s",  //
    "s", "s", "t", "t", "t", "t", "t", "t", "u", "u", "u", "u", "u", "u", "u", "u",    //
    "u", "u", "u", "u", "w", "w", "y", "y", "y", "z", "z", "z", "z", "z", "z", "s",    //
};

// U+FB00 to U+FB06, the ligatures PDF text layers are full of.
constexpr const char* LIGADURAS[7] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};

constexpr std::uint32_t INVALIDO = 0xFFFFFFFFu;

// The code point at `i` and its length in bytes; an invalid byte is one byte of INVALIDO.
std::size_t decodificar(std::string_view s, std::size_t i, std::uint32_t& cp)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    // Length from the lead byte; continuation bytes and 0xC0/0xC1 give 0 and count as invalid.
    int n = b0 >= 0xF0 && b0 < 0xF8 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC2 && b0 < 0xE0 ? 2 : 0;
    // A sequence cut off by the end of the text is invalid too, and only its lead byte is
    // consumed.
    if (n == 0 || i + n > s.size()) {
        cp = INVALIDO;
        return 1;
    }
    // Keeps the payload bits of the lead byte. Example: C3 A9 gives 0x03, then (0x03 << 6) | 0x29
    // = 0xE9.
    std::uint32_t v = b0 & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
    for (int k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        // A bad continuation byte consumes only the lead byte, so that byte is decoded afresh
        // next.
        if ((b & 0xC0) != 0x80) {
            cp = INVALIDO;
            return 1;
        }
        v = (v << 6) | (b & 0x3F);
    }
    cp = v;
    return static_cast<std::size_t>(n);
}

bool esBlanco(std::uint32_t cp)
{
    return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\r' || cp == '\f' || cp == '\v' || cp == 0xA0
        || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x3000;
}

// What one character folds to, or null to keep its bytes; "" drops it. A blank is " ".
const char* pliegue(std::uint32_t cp, char& ascii)
{
    if (cp < 0x80) {
        if (esBlanco(cp))
            return " ";
        ascii = (cp >= 'A' && cp <= 'Z') ? static_cast<char>(cp + 32) : static_cast<char>(cp);
        return &ascii;  // one byte; see the caller
    }
    if (esBlanco(cp))
        return " ";
    if (cp == 0xAD || cp == 0x200B || cp == 0xFEFF)  // soft hyphen, zero-width space, byte-order mark
        return "";
    // Indexed by cp - 0xC0; an empty entry gives null, so the character's own bytes are kept.
    if (cp >= 0xC0 && cp < 0x180)
        return LATINAS[cp - 0xC0][0] ? LATINAS[cp - 0xC0] : nullptr;
    if (cp >= 0xFB00 && cp <= 0xFB06)
        return LIGADURAS[cp - 0xFB00];
    // Both hyphens become ASCII "-", which number matching treats as a separator.
    if (cp == 0x2010 || cp == 0x2011)
        return "-";
    return nullptr;
}

// Appends the folded form of the character at `i` (length `len`); returns the bytes added.
std::size_t plegarCaracter(std::string_view s, std::size_t i, std::size_t len, std::uint32_t cp, std::string& out)
{
    char ascii = 0;
    const char* p = cp == INVALIDO ? nullptr : pliegue(cp, ascii);
    // This test must come before strlen, because `ascii` is a single char with no terminator after
    // it.
    if (p == &ascii) {
        out.push_back(ascii);
        return 1;
    }
    if (!p) {
        out.append(s.data() + i, len);
        return len;
    }
    // Blanks collapse against the last byte already written, so a blank after a space adds nothing
    // and returns 0.
    if (p[0] == ' ') {
        if (!out.empty() && out.back() == ' ')
            return 0;
        out.push_back(' ');
        return 1;
    }
    // Covers multi-letter folds such as ligatures; an empty fold returns 0, and the character
    // vanishes.
    const std::size_t n = std::strlen(p);
    out.append(p, n);
    return n;
}

// A mark every 256 original bytes bounds how much aOriginal has to fold again.
constexpr std::size_t PASO_MARCAS = 256;

bool esDigito(char c)
{
    return c >= '0' && c <= '9';
}
bool esSeparador(char c)
{
    return c == ' ' || c == '.' || c == '-';
}
// Between these two characters of a number, separators of the text are skipped.
bool saltable(char a, char b)
{
    // False when either query character is itself a separator, so such a pair is matched exactly.
    return !esSeparador(a) && !esSeparador(b) && !(esDigito(a) && esDigito(b));
}

}  // namespace

std::string plegar(std::string_view texto)
{
    std::string out;
    out.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size();) {
        std::uint32_t cp;
        const std::size_t len = decodificar(texto, i, cp);
        plegarCaracter(texto, i, len, cp, out);
        i += len;
    }
    return out;
}

std::string plegarConsulta(std::string_view consulta)
{
    std::string p = plegar(consulta);
    // Blanks are already collapsed, so at most one space remains at each end. An all-blank query
    // becomes empty.
    const std::size_t a = p.find_first_not_of(' ');
    if (a == std::string::npos)
        return "";
    return p.substr(a, p.find_last_not_of(' ') - a + 1);
}

TextoPlegado::TextoPlegado(std::string_view original)
{
    m_plegado.reserve(original.size());
    std::size_t siguiente = 0;
    std::string& out = m_plegado;
    for (std::size_t i = 0; i < original.size();) {
        // Marks fall only at character starts, because `i` advances a whole character at a time.
        // Their folded offsets never decrease, which the binary search in aOriginal relies on.
        if (i >= siguiente) {
            m_marcas.emplace_back(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(out.size()));
            siguiente = i + PASO_MARCAS;
        }
        // Most of a text is ASCII: letters and figures straight through.
        const auto c = static_cast<unsigned char>(original[i]);
        // Gives the same bytes plegarCaracter would for these characters, without decoding.
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        if (c >= 'A' && c <= 'Z') {
            out.push_back(static_cast<char>(c + 32));
            ++i;
            continue;
        }
        std::uint32_t cp;
        const std::size_t len = decodificar(original, i, cp);
        plegarCaracter(original, i, len, cp, out);
        i += len;
    }
}

std::size_t TextoPlegado::aOriginal(std::string_view original, std::size_t pos) const
{
    if (pos >= m_plegado.size() || m_marcas.empty())
        return original.size();
    // Finds the first mark whose folded offset is above `pos`; stepping back gives the last mark
    // at or before it.
    auto it = std::upper_bound(m_marcas.begin(), m_marcas.end(), pos,
        [](std::size_t p, const std::pair<std::uint32_t, std::uint32_t>& m) { return p < m.second; });
    if (it != m_marcas.begin())
        --it;
    std::size_t o = it->first, f = it->second;
    // Fold again from the mark, with the blank state the folded text had there.
    std::string tramo;
    // Seeds the refold with the space the real fold had just written. Without it, a blank right
    // after the mark would emit a space the real fold collapsed, shifting every offset by one.
    // `base` discounts the seed.
    if (f > 0 && m_plegado[f - 1] == ' ')
        tramo.push_back(' ');
    const std::size_t base = tramo.size();
    while (o < original.size()) {
        std::uint32_t cp;
        const std::size_t len = decodificar(original, o, cp);
        const std::size_t antes = tramo.size();
        plegarCaracter(original, o, len, cp, tramo);
        const std::size_t agregados = tramo.size() - antes;
        // Returns the first character whose output reaches past `pos`, skipping characters that
        // added nothing. Example: "ﬁx" folds to "fix"; pos 1 falls in the ligature and maps to
        // byte 0, and pos 2 maps to byte 3.
        if (pos < f + (tramo.size() - base) && agregados > 0)
            return o;
        o += len;
    }
    return original.size();
}

Aguja::Aguja(std::string consultaPlegada) : m_plana(std::move(consultaPlegada))
{
    m_numero = std::any_of(m_plana.begin(), m_plana.end(), esDigito);
    if (!m_numero)
        return;
    const std::string& s = m_plana;
    // Separators are dropped except between two figures, where they stay as typed: "d.s. mop 50"
    // compacts to "dsmop50", "2.5 mm" to "2.5mm".
    for (std::size_t i = 0; i < s.size();) {
        if (!esSeparador(s[i])) {
            m_compacta.push_back(s[i++]);
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && esSeparador(s[j]))
            ++j;
        if (!m_compacta.empty() && j < s.size() && esDigito(m_compacta.back()) && esDigito(s[j]))
            m_compacta.append(s, i, j - i);  // "2.5" stays "2.5", never "25"
        i = j;
    }
    // The anchor: the longest run of figures (with the separators kept between them), which the
    // text must hold exactly as typed.
    for (std::size_t i = 0; i < m_compacta.size();) {
        if (!esDigito(m_compacta[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < m_compacta.size()
            && (esDigito(m_compacta[j])
                || (esSeparador(m_compacta[j]) && j + 1 < m_compacta.size() && esDigito(m_compacta[j + 1]))))
            ++j;
        // Only figure runs are measured, and strictly longer wins, so the first of equal runs is
        // kept. Example: "nch2485" anchors at 3 with length 4.
        if (j - i > m_anclaLargo) {
            m_anclaInicio = i;
            m_anclaLargo = j - i;
        }
        i = j;
    }
}

std::optional<Aguja::Tramo> Aguja::verificar(std::string_view h, std::size_t ancla) const
{
    const std::string& c = m_compacta;
    // Backwards from the anchor.
    std::size_t j = ancla;  // the text position of c[k + 1]
    // Matches the query characters before the anchor from right to left. Example: "nch2485"
    // anchored at 4 in "nch 2485": the space before "2" is skipped, "h" matches at 2, then "c" and
    // "n" match, giving [0, 8).
    for (std::size_t k = m_anclaInicio; k-- > 0;) {
        if (j == 0)
            return std::nullopt;
        std::size_t p = j - 1;
        if (h[p] != c[k] && saltable(c[k], c[k + 1])) {
            int saltos = 0;
            // `p` stops at 0, so the text's first byte is never skipped.
            while (saltos < 3 && p > 0 && esSeparador(h[p])) {
                --p;
                ++saltos;
            }
        }
        if (h[p] != c[k])
            return std::nullopt;
        j = p;
    }
    const std::size_t inicio = j;
    // Forwards after it.
    std::size_t e = ancla + m_anclaLargo;  // the text position after c[k - 1]
    for (std::size_t k = m_anclaInicio + m_anclaLargo; k < c.size(); ++k) {
        std::size_t p = e;
        // The same rule going forwards, between the previous and the current query character.
        if (p < h.size() && h[p] != c[k] && saltable(c[k - 1], c[k])) {
            int saltos = 0;
            while (saltos < 3 && p < h.size() && esSeparador(h[p])) {
                ++p;
                ++saltos;
            }
        }
        if (p >= h.size() || h[p] != c[k])
            return std::nullopt;
        e = p + 1;
    }
    return Tramo{inicio, e};
}

namespace {

// The first place at or after `desde` where `aguja` (two bytes or more) stands in `heno`. Sixteen
// (or thirty-two) places are tried at once: those whose first and last bytes are the needle's, and
// only those are compared in full. In a text of common words this keeps the scan at memory speed
// whatever the query, where a search that jumps on the last byte alone stalls every few steps.
std::size_t hallarSSE2(std::string_view heno, std::size_t desde, std::string_view aguja)
{
    // hallar guarantees a needle of at least two bytes that fits in the text from `desde`.
    const std::size_t m = aguja.size(), n = heno.size();
    const char* h = heno.data();
    const __m128i primero = _mm_set1_epi8(aguja[0]);
    const __m128i ultimo = _mm_set1_epi8(aguja[m - 1]);
    std::size_t i = desde;
    // Both loads stay inside the text; the second starts m - 1 bytes later and still ends by n.
    for (; i + m - 1 + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1));
        auto mascara = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, primero), _mm_cmpeq_epi8(b, ultimo))));
        while (mascara) {
            const auto k = static_cast<std::size_t>(__builtin_ctz(mascara));
            // The first and last bytes already match, so only the m - 2 bytes between them are
            // compared; for m = 2 every candidate is a hit. Lowest bits are tried first, so the
            // leftmost hit wins.
            if (std::memcmp(h + i + k + 1, aguja.data() + 1, m - 2) == 0)
                return i + k;
            mascara &= mascara - 1;
        }
    }
    // Positions too close to the end for a full block are tried one at a time.
    for (; i + m <= n; ++i)
        if (h[i] == aguja[0] && std::memcmp(h + i + 1, aguja.data() + 1, m - 1) == 0)
            return i;
    return std::string_view::npos;
}

// Only this function is compiled for AVX2; hallar calls it only when the processor reports AVX2.
__attribute__((target("avx2"))) std::size_t hallarAVX2(std::string_view heno, std::size_t desde, std::string_view aguja)
{
    const std::size_t m = aguja.size(), n = heno.size();
    const char* h = heno.data();
    const __m256i primero = _mm256_set1_epi8(aguja[0]);
    const __m256i ultimo = _mm256_set1_epi8(aguja[m - 1]);
    std::size_t i = desde;
    for (; i + m - 1 + 32 <= n; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(h + i + m - 1));
        auto mascara = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, primero), _mm256_cmpeq_epi8(b, ultimo))));
        while (mascara) {
            const auto k = static_cast<std::size_t>(__builtin_ctz(mascara));
            if (std::memcmp(h + i + k + 1, aguja.data() + 1, m - 2) == 0)
                return i + k;
            mascara &= mascara - 1;
        }
    }
    // The tail that is too short for a 32-byte block goes to the SSE2 scan.
    return hallarSSE2(heno, i, aguja);
}

std::size_t hallar(std::string_view heno, std::size_t desde, std::string_view aguja)
{
    if (aguja.empty() || desde > heno.size() || heno.size() - desde < aguja.size())
        return std::string_view::npos;
    // A single byte goes to memchr, because the block scans need the first and last positions to
    // differ.
    if (aguja.size() == 1) {
        const void* p = std::memchr(heno.data() + desde, aguja[0], heno.size() - desde);
        return p ? static_cast<std::size_t>(static_cast<const char*>(p) - heno.data()) : std::string_view::npos;
    }
    // Detected once, on the first call with a needle of two bytes or more.
    static const bool conAvx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return conAvx2 ? hallarAVX2(heno, desde, aguja) : hallarSSE2(heno, desde, aguja);
}

}  // namespace

std::optional<Aguja::Tramo> Aguja::buscar(std::string_view heno, std::size_t desde) const
{
    if (m_plana.empty() || desde > heno.size())
        return std::nullopt;
    if (!m_numero) {
        const std::size_t i = hallar(heno, desde, m_plana);
        if (i == std::string_view::npos)
            return std::nullopt;
        return Tramo{i, i + m_plana.size()};
    }
    const std::string_view ancla = std::string_view(m_compacta).substr(m_anclaInicio, m_anclaLargo);
    // Each place the anchor appears is verified. Verification can reach back before `desde`, so
    // such hits are refused and the scan resumes one byte past that anchor.
    for (std::size_t desdeAncla = desde; desdeAncla < heno.size();) {
        const std::size_t i = hallar(heno, desdeAncla, ancla);
        if (i == std::string_view::npos)
            return std::nullopt;
        if (auto t = verificar(heno, i); t && t->inicio >= desde)
            return t;
        desdeAncla = i + 1;
    }
    return std::nullopt;
}

bool Aguja::esPrefijoDe(const Aguja& otra) const
{
    // A number needle and a plain one are never prefixes of each other.
    if (m_numero != otra.m_numero)
        return false;
    if (!m_numero)
        return otra.m_plana.starts_with(m_plana);
    return otra.m_compacta.starts_with(m_compacta);
}

std::size_t caracteres(std::string_view texto)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < texto.size();) {
        std::uint32_t cp;
        i += decodificar(texto, i, cp);
        ++n;
    }
    return n;
}

std::string fragmento(std::string_view original, std::size_t inicio, std::size_t fin)
{
    inicio = std::min(inicio, original.size());
    fin = std::clamp(fin, inicio, original.size());
    std::size_t b = inicio;
    // Steps back up to 40 characters, passing continuation bytes so `b` lands on a character
    // start.
    for (int k = 0; k < 40 && b > 0; ++k) {
        --b;
        while (b > 0 && (static_cast<unsigned char>(original[b]) & 0xC0) == 0x80)
            --b;
    }
    std::size_t e = inicio;
    // Counts the hit's characters plus 60, so a 5-character hit takes 65 characters from `inicio`.
    const std::size_t hasta = caracteres(original.substr(inicio, fin - inicio)) + 60;
    for (std::size_t k = 0; k < hasta && e < original.size(); ++k) {
        std::uint32_t cp;
        e += decodificar(original, e, cp);
    }
    std::string_view pieza = original.substr(b, e - b);
    const auto blanco = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    // Trims ASCII blanks only; a no-break space at either end stays.
    while (!pieza.empty() && blanco(pieza.front()))
        pieza.remove_prefix(1);
    while (!pieza.empty() && blanco(pieza.back()))
        pieza.remove_suffix(1);
    std::string out = b > 0 ? "…" : "";
    out.append(pieza);
    out += "…";
    return out;
}

}  // namespace cx::normas
