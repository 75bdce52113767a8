#include "module_registry.h"

#include <cctype>

namespace cx::shell {

const std::vector<ShellGroup>& SHELL_REGISTRY()
{
    static const std::vector<ShellGroup> groups = {
        {"ap", "Agua Potable", "#0080e0", "💧",
         {{"gastos", "Gastos Artefactos"}, {"medidor", "Medidor MAP"}, {"arranque", "Arranque AP"},
          {"perdidas", "P. Carga L. Equiv."}, {"cinetico", "P. Carga Cinético"}, {"bomba", "Bomba AP"},
          {"estanque", "Estanque AP"}}},
        {"ac", "Agua Caliente", "#f59e0b", "🔥", {{"acs", "Calentador ACS"}, {"solar", "Termo Solar SST"}}},
        {"as", "Aguas Servidas", "#8b5cf6", "🚽",
         {{"ueh", "UEH / Colectores"}, {"fosa", "Fosa Séptica"}, {"peas", "PEAS"}, {"humedal", "Humedal"}}},
        {"al", "Aguas Lluvias", "#06b6d4", "🌧️", {{"alluvias", "Aguas Lluvias"}}},
        {"op", "Obras Públicas", "#0d7a3a", "🏗️",
         {{"redap", "Agua Potable Redes"}, {"alcant", "Alcantarillado Autolavado"}}},
        {"seg", "Seguridad", "#ef4444", "🛡️",
         {{"rci", "Red Contra Incendio"}, {"nch2485", "NCh 2485"}, {"cubicacion", "Cubicación"}}},
        {"tools", "Herramientas", "#6b7280", "🧰",
         {{"presupuesto", "Presupuesto"}, {"reporte", "Informe General"}, {"checklist", "Checklist Antecedentes"}}},
    };
    return groups;
}

const ShellGroup* findGroup(const std::string& key)
{
    for (const ShellGroup& g : SHELL_REGISTRY())
        if (g.group == key)
            return &g;
    return nullptr;
}

const ShellModule* findShellModule(const std::string& tab, const ShellGroup** group)
{
    for (const ShellGroup& g : SHELL_REGISTRY())
        for (const ShellModule& m : g.modulos)
            if (m.tab == tab) {
                if (group)
                    *group = &g;
                return &m;
            }
    return nullptr;
}

const std::vector<SearchEntry>& searchList()
{
    static const std::vector<SearchEntry> list = [] {
        std::vector<SearchEntry> out;
        for (const ShellGroup& g : SHELL_REGISTRY())
            for (const ShellModule& m : g.modulos)
                out.push_back({m.tab, m.label, g.label, g.group, g.color});
        return out;
    }();
    return list;
}

// Lower case for the search: ASCII letters and the Spanish accented capitals.
static std::string lower(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == 0xC3 && i + 1 < s.size()) {
            unsigned char d = static_cast<unsigned char>(s[i + 1]);
            if (d >= 0x80 && d <= 0x9E && d != 0x97)
                d = static_cast<unsigned char>(d + 0x20);  // Á → á, Ñ → ñ …
            out += static_cast<char>(c);
            out += static_cast<char>(d);
            ++i;
        } else {
            out += static_cast<char>(std::tolower(c));
        }
    }
    return out;
}

std::vector<SearchEntry> searchModules(const std::string& query)
{
    const auto b = query.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    const auto e = query.find_last_not_of(" \t\r\n");
    const std::string q = lower(query.substr(b, e - b + 1));
    std::vector<SearchEntry> out;
    for (const SearchEntry& s : searchList()) {
        if (lower(s.label).find(q) != std::string::npos || lower(s.grupo).find(q) != std::string::npos)
            out.push_back(s);
        if (out.size() == 8)
            break;
    }
    return out;
}

std::string alertBadge(int count)
{
    if (count <= 0)
        return "";
    return count > 9 ? "9+" : std::to_string(count);
}

std::string screenTitle(const std::string& id)
{
    if (id == "inicio") return "Inicio";
    if (id == "calculadora") return "Calculadora";
    if (id == "perfil") return "Mi Perfil";
    if (id == "ayuda") return "Ayuda";
    return "";
}

} // namespace cx::shell
