#pragma once
#include <string>
#include <vector>

namespace cx {

struct CategoryInfo {
    std::string key;
    std::string label;
    std::string color;
    std::string firstModule;  // CAT_FIRST_MOD
    std::string icon;         // the group's symbol in the shell's sidebar
};

struct ModuleInfo {
    std::string key;
    std::string category;
    std::string navText;
    std::string panelTitle;
    std::string tutorialPage;
    bool headingCard = false;
    std::string launcherLabel;  // the module's name in the shell's sidebar and tool search
};

// Categories in navigation order.
const std::vector<CategoryInfo>& CATEGORIES();
// All 22 modules in navigation order.
const std::vector<ModuleInfo>& MODULES();

const CategoryInfo* findCategory(const std::string& key);
const ModuleInfo* findModule(const std::string& key);
std::string CAT_FIRST_MOD(const std::string& category);
// Short display name of a module (MOD_NAMES) and of a category (CAT_NAMES); empty when none.
std::string MOD_NAMES(const std::string& key);
std::string CAT_NAMES(const std::string& key);

}  // namespace cx
