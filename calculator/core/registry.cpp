/*
 * Holds the calculator's fixed registry of categories and modules, with lookups by key. Each table
 * is built on the first call to its accessor and returned by reference. The category rows carry a
 * key, a label, a colour code, the key of a module in that category and an icon; each module row
 * names its category by key. findCategory and findModule return pointers into those static tables,
 * which stay valid for the rest of the program, and the string helpers turn a key into text,
 * giving an empty string when no key matches.
 */
#include "registry.h"

#include <map>

namespace cx {

const std::vector<CategoryInfo>& CATEGORIES()
{
    // A function-local static is initialised once, on the first call, even if that call comes from
    // several threads at once. The fourth string of each row is a key present in MODULES, so
    // CAT_FIRST_MOD("tools") yields "presupuesto".
    static const std::vector<CategoryInfo> cats = {
        {"ap", "Agua Potable", "#0080e0", "gastos", "💧"},
        {"ac", "Agua Caliente", "#f59e0b", "acs", "🔥"},
        {"as", "Aguas Servidas", "#8b5cf6", "ueh", "🚽"},
        {"al", "Aguas Lluvias", "#06b6d4", "alluvias", "🌧️"},
        {"op", "Obras Públicas", "#0d7a3a", "redap", "🏗️"},
        {"seg", "Seguridad", "#ef4444", "rci", "🛡️"},
        {"tools", "Herramientas", "#6b7280", "presupuesto", "🧰"},
    };
    return cats;
}

const std::vector<ModuleInfo>& MODULES()
{
    // The sixth value is true only for "checklist". The rows keep the menu order, grouped by
    // category key: ap, ac, as, al, op, seg, tools.
    static const std::vector<ModuleInfo> mods = {
        {"gastos", "ap", "📊 Gastos Artefactos", "Gastos por Artefacto (AF / AC)", "gastos-artefactos-af-ac", false,
            "Gastos Artefactos"},
        {"medidor", "ap", "🔧 Medidor MAP", "Cálculo del Medidor (MAP)", "medidor-map", false, "Medidor MAP"},
        {"arranque", "ap", "🚰 Arranque AP", "Arranque de Agua Potable — Pérdida de Carga", "arranque-ap", false,
            "Arranque AP"},
        {"perdidas", "ap", "⚡ P.Carga L.Equiv.", "Pérdidas de Carga — Long. Equivalente", "perdida-carga-l-equivalente",
            false, "P. Carga L. Equiv."},
        {"cinetico", "ap", "⚡ P.Carga Cinético", "Pérdidas de Carga — Método Cinético (Bernoulli + accesorios K)",
            "perdida-carga-cinetica", false, "P. Carga Cinético"},
        {"bomba", "ap", "💧 Bomba AP", "⚙️ Dimensionamiento de Bomba AP", "bomba-ap", false, "Bomba AP"},
        {"estanque", "ap", "🏗️ Estanque AP", "Dimensionamiento Estanque AP (NCh 2794)", "estanque-ap", false,
            "Estanque AP"},
        {"acs", "ac", "🌡️ Calentador ACS", "Calentador Agua Caliente Sanitaria — Calefón y Termo", "calefon-acs",
            false, "Calentador ACS"},
        {"solar", "ac", "☀️ Termo Solar SST", "Sistema Solar Térmico (SST) — Termo Solar", "termo-solar-sst", false,
            "Termo Solar SST"},
        {"ueh", "as", "🏠 UEH / Colectores", "Unidades Equivalentes Hunter (UEH) / Colectores AS", "ueh-aguas-servidas",
            false, "UEH / Colectores"},
        {"fosa", "as", "🌱 Fosa Séptica", "Módulo Sanitario — Fosa Séptica y Elementos Complementarios", "fosa-septica",
            false, "Fosa Séptica"},
        {"peas", "as", "⬆️ PEAS", "PEAS — Planta Elevadora de Aguas Servidas", "planta-elevadora-peas", false,
            "PEAS"},
        {"humedal", "as", "🌿 Humedal", "Humedal Depurador de Aguas Residuales", "humedal-artificial", false, "Humedal"},
        {"alluvias", "al", "🌧️ Aguas Lluvias",
            "Aguas Lluvias Domiciliaria — Canaletas, Bajadas, Sumideros y Drenes", "aguas-lluvias", false,
            "Aguas Lluvias"},
        {"redap", "op", "🚰 Agua Potable Redes", "Agua Potable Redes", "", false, "Agua Potable Redes"},
        {"alcant", "op", "🛢️ Alcantarillado Autolavado", "Alcantarillado Autolavado", "", false,
            "Alcantarillado Autolavado"},
        {"rci", "seg", "🔥 Red Contra Incendio", "🔥 Red Contra Incendio — Gabinetes (NCh 935) + Rociadores (NFPA 13)",
            "red-contra-incendio", false, "Red Contra Incendio"},
        {"nch2485", "seg", "📋 NCh 2485", "📋 Verificación NCh 2485 — Artefactos y Dotaciones Mínimas",
            "verificacion-nch-2485", false, "NCh 2485"},
        {"cubicacion", "seg", "📦 Cubicación", "📦 Cubicación — Materiales, Piezas Especiales y Cantidades",
            "cubicacion-materiales", false, "Cubicación"},
        {"presupuesto", "tools", "💰 Presupuesto", "Presupuesto / Cotización de Servicios", "presupuesto-apu", false,
            "Presupuesto"},
        {"reporte", "tools", "📋 Informe General", "Memoria de Cálculo — Informe General", "informe-general-eett", false,
            "Informe General"},
        {"checklist", "tools", "✅ Checklist Antecedentes", "✅ CHECKLIST DE ANTECEDENTES", "checklist-antecedentes",
            true, "Checklist Antecedentes"},
    };
    return mods;
}

const CategoryInfo* findCategory(const std::string& key)
{
    // A linear scan that returns the first row whose key matches exactly, with case counting, so
    // "AP" finds nothing.
    for (const auto& c : CATEGORIES())
        if (c.key == key)
            return &c;
    return nullptr;
}

const ModuleInfo* findModule(const std::string& key)
{
    // Same scan over the twenty-two modules. The returned pointer addresses the static vector's
    // element, never a copy.
    for (const auto& m : MODULES())
        if (m.key == key)
            return &m;
    return nullptr;
}

std::string CAT_FIRST_MOD(const std::string& category)
{
    const CategoryInfo* c = findCategory(category);
    // An unknown category gives an empty string rather than null, e.g. "xx" → "".
    return c ? c->firstModule : std::string();
}

std::string MOD_NAMES(const std::string& key)
{
    // This map is separate from the modules' last column and does not always agree with it. For
    // example, "solar" gives "Termo Solar" here but "Termo Solar SST" there. "redap", "alcant" and
    // "checklist" have no entry, so they give an empty string.
    static const std::map<std::string, std::string> names = {
        {"gastos", "Gastos Artefactos"},
        {"medidor", "Medidor MAP"},
        {"arranque", "Arranque AP"},
        {"perdidas", "P.Carga L.Equiv."},
        {"cinetico", "P.Carga Cinético"},
        {"bomba", "Bomba AP"},
        {"estanque", "Estanque AP"},
        {"acs", "Calentador ACS"},
        {"solar", "Termo Solar"},
        {"ueh", "UEH/Colectores"},
        {"fosa", "Fosa Séptica"},
        {"peas", "PEAS"},
        {"humedal", "Humedal"},
        {"alluvias", "Aguas Lluvias"},
        {"rci", "RCI"},
        {"nch2485", "NCh 2485"},
        {"cubicacion", "Cubicación"},
        {"presupuesto", "Presupuesto"},
        {"reporte", "Informe General"},
    };
    // find avoids operator[], which would insert into a const map and does not compile.
    auto it = names.find(key);
    return it == names.end() ? std::string() : it->second;
}

std::string CAT_NAMES(const std::string& key)
{
    if (key == "op")
        return "";  // the public-works category has no short name of its own
    // Any other key yields the category's label, e.g. "seg" → "Seguridad"; an unknown key yields
    // an empty string.
    const CategoryInfo* c = findCategory(key);
    return c ? c->label : std::string();
}

}  // namespace cx
