#pragma once
// The entities of a DXF file as the tests compare them: kind, layer, colour and the rest of the
// group codes in order.
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace cx::test {

struct EntidadDxf {
    std::string tipo;
    std::string capa;
    int color = 0;
    std::vector<std::pair<int, std::string>> valores;  // after the colour, subclass markers left out
    bool operator==(const EntidadDxf&) const = default;
};

inline std::vector<EntidadDxf> entidadesDxf(const std::string& archivo)
{
    std::vector<EntidadDxf> out;
    std::istringstream in(archivo);
    std::string c, v;
    bool dentro = false;
    while (std::getline(in, c) && std::getline(in, v)) {
        const int codigo = std::stoi(c);
        if (codigo == 2 && v == "ENTITIES" && out.empty()) {
            dentro = true;
            continue;
        }
        if (!dentro)
            continue;
        if (codigo == 0) {
            if (v == "ENDSEC")
                break;
            out.push_back({v, "", 0, {}});
        } else if (codigo == 8) {
            out.back().capa = v;
        } else if (codigo == 62) {
            out.back().color = std::stoi(v);
        } else if (codigo != 100) {
            out.back().valores.emplace_back(codigo, v);
        }
    }
    return out;
}

}  // namespace cx::test
