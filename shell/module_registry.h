#pragma once
// The shell's launcher of calculator modules: seven groups in sidebar order (from the
// calculator's registry), and the flat search list derived from them. Plain C++, so it is tested without a window.
#include <string>
#include <vector>

namespace cx::shell {

struct ShellModule {
    std::string tab;  // the calculator's module key
    std::string label;
};

struct ShellGroup {
    std::string group;  // the calculator's group key
    std::string label;
    std::string color;
    std::string icon;
    std::vector<ShellModule> modulos;
};

const std::vector<ShellGroup>& SHELL_REGISTRY();
const ShellGroup* findGroup(const std::string& key);
const ShellModule* findShellModule(const std::string& tab, const ShellGroup** group = nullptr);

struct SearchEntry {
    std::string tab;
    std::string label;
    std::string grupo;  // the group's label
    std::string groupKey;
    std::string color;
};

const std::vector<SearchEntry>& searchList();
// Entries whose label or group label contains the trimmed, lower-cased query, in registry
// order, at most 8. An empty query has no results.
std::vector<SearchEntry> searchModules(const std::string& query);

// Badge of the alert bell: "" for none, the count, or "9+" above 9.
std::string alertBadge(int count);

// Top-level screens.
inline constexpr const char* SCREENS[] = {
    "inicio", "calculadora", "proyectos", "normas", "perfil", "novedades", "ayuda"};
std::string screenTitle(const std::string& id);  // header title, "" for screens that carry their own

}  // namespace cx::shell
