/*
 * Builds the shell's launcher data from the calculator's category and module registries: groups in
 * category order, each with its modules, and a flat search list derived from those groups. Both
 * lists are built once on first use and returned by reference, and the lookup and search functions
 * walk them in that order.
 */
#include "module_registry.h"

#include <cctype>

#include "calculator/core/registry.h"

namespace cx::shell {

// Derived from the calculator's registry, so the module list is kept in one place.
const std::vector<ShellGroup>& SHELL_REGISTRY()
{
    // Built on the first call. Every category becomes a group, even one with no modules, and
    // modules keep MODULES order.
    static const std::vector<ShellGroup> groups = [] {
        std::vector<ShellGroup> out;
        for (const CategoryInfo& c : CATEGORIES()) {
            ShellGroup g{c.key, c.label, c.color, c.icon, {}};
            for (const ModuleInfo& m : MODULES())
                if (m.category == c.key)
                    g.modulos.push_back({m.key, m.launcherLabel});
            out.push_back(std::move(g));
        }
        return out;
    }();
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
                // The group out-parameter is optional and is written only on a match.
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
        // A 0xC3 lead byte starts a two-byte UTF-8 letter, whose second byte is lowered by 0x20
        // within the capitals range, except 0x97 (×). Other bytes go through tolower one at a
        // time.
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
    // The query is trimmed and lowered once and labels are lowered per entry, so "  AGUA " matches
    // a label containing "Agua".
    const std::string q = lower(query.substr(b, e - b + 1));
    std::vector<SearchEntry> out;
    for (const SearchEntry& s : searchList()) {
        if (lower(s.label).find(q) != std::string::npos || lower(s.grupo).find(q) != std::string::npos)
            out.push_back(s);
        // The cap is checked after each push, so at most 8 come back, in registry order.
        if (out.size() == 8)
            break;
    }
    return out;
}

std::string alertBadge(int count)
{
    if (count <= 0)
        return "";
    // 12 gives "9+" and 3 gives "3"; zero or a negative count gives no badge.
    return count > 9 ? "9+" : std::to_string(count);
}

std::string screenTitle(const std::string& id)
{
    if (id == "inicio")
        return "Inicio";
    if (id == "calculadora")
        return "Calculadora";
    if (id == "perfil")
        return "Mi Perfil";
    if (id == "ayuda")
        return "Ayuda";
    return "";
}

}  // namespace cx::shell
