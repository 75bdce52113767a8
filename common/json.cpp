#include "common/json.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace cx {

namespace {

// Builds the document from the parser's events, each container once at its end and at its exact
// size. The plain parse grows every object and list a member at a time: an object of nine members
// is allocated five times and its members moved four, which is most of the time a large project
// takes to read, and the spare room it leaves stays allocated as long as the document lives.
class Constructor {
public:
    bool null() { return valor(Json(nullptr)); }
    bool boolean(bool v) { return valor(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return valor(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return valor(Json(v)); }
    bool number_float(Json::number_float_t v, const std::string&) { return valor(Json(v)); }
    bool string(std::string& v) { return valor(Json(v)); }
    bool binary(Json::binary_t&) { return false; }  // a JSON text has none
    bool key(std::string& k)
    {
        m_claves.push_back(k);
        return true;
    }
    bool start_object(std::size_t) { return abrir(); }
    bool start_array(std::size_t) { return abrir(); }
    bool end_object();
    bool end_array();
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    bool demasiadoHondo() const { return m_hondo; }
    Json resultado() { return m_valores.size() == 1 ? std::move(m_valores.front()) : Json(Json::value_t::discarded); }

private:
    struct Nivel {
        std::size_t valores;  // where its members start in m_valores
        std::size_t claves;   // and their names in m_claves
    };

    bool valor(Json&& v)
    {
        m_valores.push_back(std::move(v));
        return true;
    }
    bool abrir()
    {
        if (m_niveles.size() >= static_cast<std::size_t>(JSON_MAX_DEPTH)) {
            m_hondo = true;
            return false;
        }
        m_niveles.push_back({m_valores.size(), m_claves.size()});
        return true;
    }

    std::vector<Json> m_valores;        // the members of every container still open, in order
    std::vector<std::string> m_claves;  // the names of the open objects' members
    std::vector<Nivel> m_niveles;       // the containers open, outermost first
    bool m_hondo = false;
};

bool Constructor::end_array()
{
    const Nivel nivel = m_niveles.back();
    m_niveles.pop_back();
    Json lista(Json::value_t::array);
    auto& elementos = lista.get_ref<Json::array_t&>();
    elementos.reserve(m_valores.size() - nivel.valores);
    for (std::size_t i = nivel.valores; i < m_valores.size(); ++i)
        elementos.push_back(std::move(m_valores[i]));
    m_valores.resize(nivel.valores);
    return valor(std::move(lista));
}

bool Constructor::end_object()
{
    const Nivel nivel = m_niveles.back();
    m_niveles.pop_back();
    const std::size_t n = m_valores.size() - nivel.valores;
    Json objeto(Json::value_t::object);
    // The members as the vector they are (the map's own operator[] looks a name up).
    auto& miembros = static_cast<Json::object_t::Container&>(objeto.get_ref<Json::object_t&>());
    miembros.reserve(n);  // never moved again: the views below stay valid
    // A name given twice keeps its first place and takes its last value. Small objects look
    // through their few members; a large one keeps an index, so no text makes this quadratic.
    constexpr std::size_t POCOS = 16;
    std::unordered_map<std::string_view, std::size_t> indice;
    for (std::size_t i = 0; i < n; ++i) {
        std::string& clave = m_claves[nivel.claves + i];
        Json& v = m_valores[nivel.valores + i];
        std::size_t donde = miembros.size();
        if (n <= POCOS) {
            for (std::size_t j = 0; j < miembros.size(); ++j)
                if (miembros[j].first == clave) {
                    donde = j;
                    break;
                }
        } else if (auto it = indice.find(clave); it != indice.end()) {
            donde = it->second;
        }
        if (donde < miembros.size()) {
            miembros[donde].second = std::move(v);
        } else {
            miembros.emplace_back(std::move(clave), std::move(v));
            if (n > POCOS)
                indice.emplace(miembros.back().first, donde);
        }
    }
    m_valores.resize(nivel.valores);
    m_claves.resize(nivel.claves);
    return valor(std::move(objeto));
}

}  // namespace

Json parseJson(std::string_view text, bool* tooDeep)
{
    Constructor c;
    const bool ok = Json::sax_parse(text.begin(), text.end(), &c);
    if (tooDeep)
        *tooDeep = c.demasiadoHondo();
    return ok ? c.resultado() : Json(Json::value_t::discarded);
}

}  // namespace cx
