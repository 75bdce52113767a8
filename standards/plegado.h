#pragma once
// How the library compares texts as engineers type them: case and accents do not count
// ("perdida" finds "pérdida", "diseno" finds "diseño"), runs of blanks are one space, the PDF
// ligatures read as their letters ("ﬁ" is "fi"), and in a standard's number the blanks, dots and
// hyphens between letters and figures do not count ("NCh2485" finds "NCh 2485", "DS MOP 50" finds
// "D.S. MOP 50"), while "2.5" is never "25".
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cx::normas {

// Lower case, accents and ñ to the plain letter, ligatures split, blanks collapsed to one space
// (leading and trailing blanks kept as one space each). Invalid UTF-8 bytes are kept as they are.
std::string plegar(std::string_view texto);
// plegar() and trimmed: the form of a query.
std::string plegarConsulta(std::string_view consulta);

// A folded text and where its pieces came from in the original, to cut snippets from the
// original text at a hit found in the folded one.
class TextoPlegado {
public:
    TextoPlegado() = default;
    explicit TextoPlegado(std::string_view original);

    const std::string& plegado() const { return m_plegado; }
    // Byte offset in the original of the character that gave the folded byte at `pos`
    // (the original's size for the folded size). `original` must be the text given to the constructor.
    std::size_t aOriginal(std::string_view original, std::size_t pos) const;

private:
    std::string m_plegado;
    // Every few hundred original bytes, at a character's start: (original offset, folded offset).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_marcas;
};

// A folded query as matched against folded texts. With a figure in it, it is read as a
// standard's number: the blanks, dots and hyphens of the text between two of its letters or a
// letter and a figure are skipped (at most three at a time), never between two figures.
class Aguja {
public:
    explicit Aguja(std::string consultaPlegada);

    bool vacia() const { return m_plana.empty(); }
    bool esNumero() const { return m_numero; }
    const std::string& plana() const { return m_plana; }
    const std::string& compacta() const { return m_compacta; }

    struct Tramo {
        std::size_t inicio = 0, fin = 0;  // folded byte offsets, [inicio, fin)
    };
    // What any hit holds exactly as typed (the whole query, or a number's anchor).
    std::string_view fija() const
    {
        return m_numero ? std::string_view(m_compacta).substr(m_anclaInicio, m_anclaLargo) : std::string_view(m_plana);
    }
    // The first hit starting at or after `desde` in a folded text.
    std::optional<Tramo> buscar(std::string_view heno, std::size_t desde = 0) const;
    // The first hit inside a short folded text such as a title (same rule).
    bool contenidaEn(std::string_view heno) const { return buscar(heno).has_value(); }
    // True when every hit of `otra` is also a hit of this needle starting at the same place
    // (this needle is a prefix of it under the same rule): results of this one narrow to it.
    bool esPrefijoDe(const Aguja& otra) const;

private:
    std::optional<Tramo> verificar(std::string_view heno, std::size_t anclaEn) const;
    std::string m_plana;
    std::string m_compacta;
    bool m_numero = false;
    std::size_t m_anclaInicio = 0, m_anclaLargo = 0;  // the longest run of letters or of figures
};

// The piece of `original` around the hit [inicio, fin) (byte offsets at character starts):
// from 40 characters before the hit to 60 after it, trimmed, with "…" before it when it does
// not start at the beginning and "…" after it always.
std::string fragmento(std::string_view original, std::size_t inicio, std::size_t fin);

// Length in characters of a UTF-8 text (invalid bytes count one each).
std::size_t caracteres(std::string_view texto);

}  // namespace cx::normas
