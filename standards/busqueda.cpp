/*
 * Implements IndiceNormas. At construction, each entry's text is folded once and summarized in two
 * bit filters: one for the whole text and one per 4096-byte block, both keyed by a 16-bit hash of
 * every three-byte run. A query first checks the folded head (title, number, category). It then
 * skips texts whose filter lacks any of the query's trigrams, and scans only the blocks whose
 * filter admits all of them. Answers to up to 48 recent queries are kept, most recent first. A
 * query that extends one of them re-examines only its matches, each from its earlier hit; an exact
 * repeat reuses the stored answer.
 */
#include "busqueda.h"

#include <algorithm>

namespace cx::normas {

namespace {
constexpr std::size_t CONSULTAS_GUARDADAS = 48;
constexpr std::size_t BITS_TRIGRAMAS = 1u << 16;

// Packs the three bytes into 24 bits, multiplies by a fixed odd constant in 32-bit arithmetic, and
// keeps the high 16 bits of the product as the key.
std::uint16_t claveTrigrama(const char* p)
{
    const std::uint32_t v = static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8)
        | (static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16);
    return static_cast<std::uint16_t>((v * 2654435761u) >> 16);
}

std::vector<std::uint16_t> clavesDe(std::string_view fija)
{
    std::vector<std::uint16_t> claves;
    // A fixed part shorter than three bytes gives no keys; buscarEn then scans the whole text, and
    // the filters let every text through.
    for (std::size_t i = 0; i + 3 <= fija.size(); ++i)
        claves.push_back(claveTrigrama(fija.data() + i));
    return claves;
}
}  // namespace

IndiceNormas::Trigramas::Trigramas(std::string_view plegado) : bits(BITS_TRIGRAMAS / 64, 0)
{
    for (std::size_t i = 0; i + 3 <= plegado.size(); ++i) {
        const std::uint16_t k = claveTrigrama(plegado.data() + i);
        // The high 10 bits of the key select one of 1024 words and the low 6 bits select the bit
        // within it.
        bits[k >> 6] |= std::uint64_t{1} << (k & 63);
    }
}

bool IndiceNormas::Trigramas::puedeTener(const std::vector<std::uint16_t>& claves) const
{
    // A text can hold the query only if every key's bit is set. A clear bit rules the text out;
    // set bits can still collide, so a pass only means the text must be scanned.
    for (const std::uint16_t k : claves)
        if (!(bits[k >> 6] & (std::uint64_t{1} << (k & 63))))
            return false;
    return true;
}

namespace {
constexpr std::size_t BLOQUE = 4096;
// A hit starting in a block may run this far past it: queries up to this length use the blocks.
constexpr std::size_t ALCANCE = 256;
// 4096 bits per block, kept as 64 words, because block keys are the 16-bit key shifted right by 4.
constexpr std::size_t PALABRAS_BLOQUE = (1u << 12) / 64;
}  // namespace

IndiceNormas::Bloques::Bloques(std::string_view plegado)
{
    // Rounds up: a 10000-byte text has 3 blocks, so 192 words in all.
    const std::size_t n = (plegado.size() + BLOQUE - 1) / BLOQUE;
    bits.assign(n * PALABRAS_BLOQUE, 0);
    for (std::size_t b = 0; b < n; ++b) {
        std::uint64_t* w = bits.data() + b * PALABRAS_BLOQUE;
        // Each block also records trigrams that start up to ALCANCE bytes into the next block, so
        // that a hit starting near its end is still admitted by its filter.
        const std::size_t fin = std::min(plegado.size(), (b + 1) * BLOQUE + ALCANCE);
        for (std::size_t i = b * BLOQUE; i + 3 <= fin; ++i) {
            const std::uint16_t k = claveTrigrama(plegado.data() + i) >> 4;
            w[k >> 6] |= std::uint64_t{1} << (k & 63);
        }
    }
}

std::size_t IndiceNormas::Bloques::cuantos() const
{
    return bits.size() / PALABRAS_BLOQUE;
}

bool IndiceNormas::Bloques::puedeTener(std::size_t bloque, const std::vector<std::uint16_t>& claves) const
{
    const std::uint64_t* w = bits.data() + bloque * PALABRAS_BLOQUE;
    for (const std::uint16_t clave : claves) {
        const std::uint16_t k = clave >> 4;
        if (!(w[k >> 6] & (std::uint64_t{1} << (k & 63))))
            return false;
    }
    return true;
}

std::optional<Aguja::Tramo> IndiceNormas::buscarEn(
    const Doc& d, const Aguja& aguja, const std::vector<std::uint16_t>& claves, std::size_t desde)
{
    const std::string& texto = d.texto.plegado();
    // A standard's number may be spread over blanks and dots in the text, and a query of one or
    // two letters has no trigram: those are looked for along the whole text.
    const std::size_t m = aguja.plana().size();
    // Number queries, queries without trigrams and queries longer than the overlap recorded per
    // block bypass the block filters and search the whole text from desde.
    if (aguja.esNumero() || claves.empty() || m > ALCANCE)
        return aguja.buscar(texto, desde);
    // Blocks before the one holding desde are skipped, because hits there were already ruled out.
    for (std::size_t b = desde / BLOQUE; b < d.bloques.cuantos(); ++b) {
        if (!d.bloques.puedeTener(b, claves))
            continue;
        // Only the hits that start inside this block: they end before its end + m.
        const std::size_t hasta = std::min(texto.size(), (b + 1) * BLOQUE + m - 1);
        if (auto t = aguja.buscar(std::string_view(texto).substr(0, hasta), std::max(desde, b * BLOQUE)))
            return t;
    }
    return std::nullopt;
}

IndiceNormas::IndiceNormas(std::vector<Norma> normas) : m_normas(std::move(normas))
{
    m_docs.reserve(m_normas.size());
    for (const Norma& n : m_normas) {
        TextoPlegado texto(n.texto);
        Trigramas trigramas(texto.plegado());
        Bloques bloques(texto.plegado());
        m_docs.push_back({plegar(n.titulo + " " + n.numero + " " + n.categoria), std::move(texto), std::move(trigramas),
            std::move(bloques)});
    }
}

void IndiceNormas::intercambiar(std::size_t a, std::size_t b)
{
    if (a >= m_normas.size() || b >= m_normas.size())
        return;
    std::swap(m_normas[a], m_normas[b]);
    std::swap(m_docs[a], m_docs[b]);
    // The stored answers are indexed by position, so a swap invalidates them.
    m_recientes.clear();
}

std::vector<Resultado> IndiceNormas::buscar(const std::string& consulta)
{
    std::vector<Resultado> out;
    // A query that folds to nothing lists every entry in order with no fragment.
    Aguja aguja(plegarConsulta(consulta));
    if (aguja.vacia()) {
        out.reserve(m_normas.size());
        for (std::size_t i = 0; i < m_normas.size(); ++i)
            out.push_back({i, std::nullopt, 0, 0});
        return out;
    }

    // The longest recent query this one extends: its misses stay misses, its hits start no later.
    const Consulta* base = nullptr;
    for (auto it = m_recientes.begin(); it != m_recientes.end(); ++it) {
        if (!it->aguja.esPrefijoDe(aguja))
            continue;
        // An exact repeat ends the scan: it becomes the base, and its answer is copied below
        // without searching.
        if (it->aguja.plana() == aguja.plana()) {  // asked again (a backspace): move it to the front
            m_recientes.splice(m_recientes.begin(), m_recientes, it);
            base = &m_recientes.front();
            break;
        }
        if (!base || it->aguja.plana().size() > base->aguja.plana().size())
            base = &*it;
    }

    std::vector<Estado> estados(m_docs.size());
    const std::vector<std::uint16_t> claves = clavesDe(aguja.fija());
    if (base && base->aguja.plana() == aguja.plana()) {
        estados = base->estados;
    } else {
        for (std::size_t i = 0; i < m_docs.size(); ++i) {
            // With no base, every entry starts as a possible match searched from offset 0. Entries
            // the base ruled out stay out, because a longer query cannot match where a shorter
            // prefix did not.
            const Estado previo = base ? base->estados[i] : Estado{1, 0, 0};
            if (previo.donde == 0)
                continue;
            const Doc& d = m_docs[i];
            // A head match takes precedence over the text, and its state carries no position.
            if (aguja.contenidaEn(d.cabeza)) {
                estados[i] = {1, 0, 0};
                continue;
            }
            if (!d.trigramas.puedeTener(claves))
                continue;
            // Only a text hit gives a starting point; the extended query's first hit cannot start
            // before the prefix's first hit.
            const std::size_t desde = previo.donde == 2 ? previo.pos : 0;
            if (auto t = buscarEn(d, aguja, claves, desde))
                estados[i] = {2, t->inicio, t->fin};
        }
        m_recientes.push_front({aguja, estados});
        // Keeps at most CONSULTAS_GUARDADAS answers by dropping the oldest.
        if (m_recientes.size() > CONSULTAS_GUARDADAS)
            m_recientes.pop_back();
    }

    for (std::size_t i = 0; i < estados.size(); ++i) {
        const Estado& e = estados[i];
        if (e.donde == 1) {
            out.push_back({i, std::nullopt, 0, 0});
        } else if (e.donde == 2) {
            const std::string& t = m_normas[i].texto;
            // Folded offsets are mapped back to byte offsets in the stored text, so the fragment
            // and offsets refer to the unfolded text.
            const std::size_t a = m_docs[i].texto.aOriginal(t, e.pos);
            // The end of the hit: the start of the character after its last folded byte.
            const std::size_t b =
                e.fin >= m_docs[i].texto.plegado().size() ? t.size() : m_docs[i].texto.aOriginal(t, e.fin);
            out.push_back({i, fragmento(t, a, b), a, b});
        }
    }
    return out;
}

std::vector<Resultado> buscarNormas(const std::vector<Norma>& normas, const std::string& consulta)
{
    IndiceNormas indice(normas);
    return indice.buscar(consulta);
}

}  // namespace cx::normas
