#pragma once
// The library's search: a plain scan of the stored texts, folded once when the catalog is
// loaded so that no keystroke folds anything. While the user types, each new letter narrows the
// previous answer: only the standards that still matched are looked at again, each from its
// previous first hit, and the answers of the last queries are kept for the backspace.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "norma.h"
#include "plegado.h"

namespace cx::normas {

struct Resultado {
    std::size_t indice = 0;  // position in the searched list
    // Set when the query was found in the text and not in the title, number or category.
    std::optional<std::string> fragmento;
    // Where in the entry's text the hit lies (byte offsets), when it was found there.
    std::size_t inicio = 0, fin = 0;
};

// Search over a fixed list of entries (the catalog as loaded, or the team standards).
class IndiceNormas {
public:
    IndiceNormas() = default;
    explicit IndiceNormas(std::vector<Norma> normas);

    const std::vector<Norma>& normas() const { return m_normas; }
    // Results in the entries' order. An empty query gives every entry without a fragment. An
    // entry matches when its title, number and category joined by spaces hold the query (no
    // fragment then), else when its text does (with the fragment around the first hit).
    std::vector<Resultado> buscar(const std::string& consulta);
    // Swaps two entries (a move in the catalog) without folding anything again.
    void intercambiar(std::size_t a, std::size_t b);
    // Forgets the answers kept for the typing (the next query starts from nothing).
    void olvidarConsultas() { m_recientes.clear(); }

private:
    // Which three-byte sequences a folded text holds, hashed into 2^16 bits: a query with a
    // sequence the text lacks is not looked for in it at all.
    struct Trigramas {
        std::vector<std::uint64_t> bits;
        explicit Trigramas(std::string_view plegado);
        bool puedeTener(const std::vector<std::uint16_t>& claves) const;
    };
    // The same, per stretch of the text: which trigrams start in each block of BLOQUE bytes
    // (or in the few bytes after it that a hit starting inside it may reach), in 2^12 bits each.
    // A long text whose words are common everywhere is then scanned only where all of the
    // query's trigrams lie close together.
    struct Bloques {
        std::vector<std::uint64_t> bits;
        explicit Bloques(std::string_view plegado);
        std::size_t cuantos() const;
        bool puedeTener(std::size_t bloque, const std::vector<std::uint16_t>& claves) const;
    };
    struct Doc {
        std::string cabeza;  // folded "titulo numero categoria"
        TextoPlegado texto;
        Trigramas trigramas;
        Bloques bloques;
    };
    // The first hit at or after `desde` in a text, looked for only in the blocks that can hold it.
    static std::optional<Aguja::Tramo> buscarEn(
        const Doc& d, const Aguja& aguja, const std::vector<std::uint16_t>& claves, std::size_t desde);
    // Per entry: 0 no match, 1 in the head, 2 in the text at `pos` (folded offset).
    struct Estado {
        unsigned char donde = 0;
        std::size_t pos = 0, fin = 0;
    };
    struct Consulta {
        Aguja aguja;
        std::vector<Estado> estados;
    };

    std::vector<Norma> m_normas;
    std::vector<Doc> m_docs;
    std::list<Consulta> m_recientes;  // most recent first
};

// The same search on a list, without keeping anything (the rule in one call).
std::vector<Resultado> buscarNormas(const std::vector<Norma>& normas, const std::string& consulta);

}  // namespace cx::normas
