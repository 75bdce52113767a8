#include "busqueda.h"

namespace cx::normas {

namespace {
constexpr std::size_t CONSULTAS_GUARDADAS = 48;
constexpr std::size_t BITS_TRIGRAMAS = 1u << 16;

std::uint16_t claveTrigrama(const char* p)
{
    const std::uint32_t v = static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8)
        | (static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16);
    return static_cast<std::uint16_t>((v * 2654435761u) >> 16);
}

std::vector<std::uint16_t> clavesDe(std::string_view fija)
{
    std::vector<std::uint16_t> claves;
    for (std::size_t i = 0; i + 3 <= fija.size(); ++i)
        claves.push_back(claveTrigrama(fija.data() + i));
    return claves;
}
}  // namespace

IndiceNormas::Trigramas::Trigramas(std::string_view plegado) : bits(BITS_TRIGRAMAS / 64, 0)
{
    for (std::size_t i = 0; i + 3 <= plegado.size(); ++i) {
        const std::uint16_t k = claveTrigrama(plegado.data() + i);
        bits[k >> 6] |= std::uint64_t{1} << (k & 63);
    }
}

bool IndiceNormas::Trigramas::puedeTener(const std::vector<std::uint16_t>& claves) const
{
    for (const std::uint16_t k : claves)
        if (!(bits[k >> 6] & (std::uint64_t{1} << (k & 63))))
            return false;
    return true;
}

IndiceNormas::IndiceNormas(std::vector<Norma> normas) : m_normas(std::move(normas))
{
    m_docs.reserve(m_normas.size());
    for (const Norma& n : m_normas) {
        TextoPlegado texto(n.texto);
        Trigramas trigramas(texto.plegado());
        m_docs.push_back(
            {plegar(n.titulo + " " + n.numero + " " + n.categoria), std::move(texto), std::move(trigramas)});
    }
}

void IndiceNormas::intercambiar(std::size_t a, std::size_t b)
{
    if (a >= m_normas.size() || b >= m_normas.size())
        return;
    std::swap(m_normas[a], m_normas[b]);
    std::swap(m_docs[a], m_docs[b]);
    m_recientes.clear();
}

std::vector<Resultado> IndiceNormas::buscar(const std::string& consulta)
{
    std::vector<Resultado> out;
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
            const Estado previo = base ? base->estados[i] : Estado{1, 0, 0};
            if (previo.donde == 0)
                continue;
            const Doc& d = m_docs[i];
            if (aguja.contenidaEn(d.cabeza)) {
                estados[i] = {1, 0, 0};
                continue;
            }
            if (!d.trigramas.puedeTener(claves))
                continue;
            const std::size_t desde = previo.donde == 2 ? previo.pos : 0;
            if (auto t = aguja.buscar(d.texto.plegado(), desde))
                estados[i] = {2, t->inicio, t->fin};
        }
        m_recientes.push_front({aguja, estados});
        if (m_recientes.size() > CONSULTAS_GUARDADAS)
            m_recientes.pop_back();
    }

    for (std::size_t i = 0; i < estados.size(); ++i) {
        const Estado& e = estados[i];
        if (e.donde == 1) {
            out.push_back({i, std::nullopt, 0, 0});
        } else if (e.donde == 2) {
            const std::string& t = m_normas[i].texto;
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
