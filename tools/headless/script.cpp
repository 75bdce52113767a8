/*
 * Reads a JSON script into settings and a step list, replays those steps against a Calculadora,
 * and builds a JSON report of the calculator's state afterwards. parseScript fills the Script,
 * runSteps then drives the calculator with it, and report reads the result. Both parseScript and
 * runSteps stop at the first bad key or step, return false and leave a message in the error
 * out-parameter.
 */
#include "script.h"

#include "calculator/core/project_file.h"
#include "calculator/core/registry.h"

namespace cx::headless {

bool parseScript(const std::string& text, Script& out, std::string& error)
{
    Json doc = parseJson(text);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "El guion no es un objeto JSON válido.";
        return false;
    }
    // Keys add to whatever out already holds. An unknown key aborts, but keys handled before it
    // stay written.
    for (auto& [key, value] : doc.items()) {
        if (key == "steps") {
            if (!value.is_array()) {
                error = "\"steps\" debe ser una lista.";
                return false;
            }
            out.steps = value;
        } else if (key == "pais" || key == "bomba" || key == "flux") {
            // Non-string values are turned into text: booleans become "1" or "0", anything else
            // its JSON text, so 3 becomes "3". Each is stored as "cx_pais", "cx_bomba" or
            // "cx_flux".
            std::string v = value.is_string() ? value.get<std::string>()
                : value.is_boolean()          ? (value.get<bool>() ? "1" : "0")
                                              : value.dump();
            out.settings["cx_" + key] = v;
        } else {
            error = "Clave desconocida en el guion: " + key;
            return false;
        }
    }
    return true;
}

bool runSteps(Calculadora& calc, const Script& script, std::string& error)
{
    // A 1-based step counter, used only to prefix error messages, as in "Paso 3: ".
    int n = 0;
    for (const Json& step : script.steps) {
        ++n;
        const std::string where = "Paso " + std::to_string(n) + ": ";
        // A step looks like {"set": {...}}. Requiring exactly one key makes begin() that key.
        if (!step.is_object() || step.size() != 1) {
            error = where + "cada paso es un objeto con una sola clave.";
            return false;
        }
        const auto first = step.begin();
        const std::string kind = first.key();
        const Json& arg = first.value();
        if (kind == "set") {
            if (!arg.is_object()) {
                error = where + "\"set\" espera un objeto {campo: texto}.";
                return false;
            }
            for (auto& [id, value] : arg.items()) {
                // Non-string values go to the field as JSON text, so 2.5 is typed as "2.5".
                const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
                if (!calc.typed(id, text)) {
                    error = where + "campo desconocido: " + id;
                    return false;
                }
            }
        } else if (kind == "calcular" || kind == "limpiar") {
            // The module name is checked before either branch acts. "limpiar" opens the clear
            // dialog and then answers it with true.
            if (!arg.is_string() || !calc.module(arg.get<std::string>())) {
                error = where + "módulo desconocido: " + (arg.is_string() ? arg.get<std::string>() : arg.dump());
                return false;
            }
            if (kind == "calcular") {
                calc.run(arg.get<std::string>(), "calcular");
            } else {
                calc.openClear(arg.get<std::string>());
                calc.answerClear(true);
            }
        } else if (kind == "nav") {
            if (!arg.is_array() || arg.size() != 2 || !arg[0].is_string() || !arg[1].is_string()) {
                error = where + "\"nav\" espera [módulo, grupo].";
                return false;
            }
            calc.navGo(arg[0].get<std::string>(), arg[1].get<std::string>());
        } else if (kind == "run") {
            if (!arg.is_array() || arg.size() != 2 || !arg[0].is_string() || !arg[1].is_string()) {
                error = where + "\"run\" espera [módulo, acción].";
                return false;
            }
            const ModuleDecl* m = calc.module(arg[0].get<std::string>());
            const std::string action = arg[1].get<std::string>();
            // "calcular" is accepted for any known module even when it is not listed in its
            // actions.
            if (!m || (action != "calcular" && !m->actions.count(action))) {
                error = where + "acción desconocida: " + arg.dump();
                return false;
            }
            // Runs with the module's own key rather than the script's string.
            calc.run(m->key, action);
        } else if (kind == "apply") {
            // The argument is passed on as given, with no checks here.
            applySnapshot(calc, arg);
        } else {
            error = where + "paso desconocido: " + kind;
            return false;
        }
    }
    return true;
}

Json report(const Calculadora& calc)
{
    Json fields = Json::object();
    for (const auto& [id, f] : calc.fields().all()) {
        // An empty level name is reported as null rather than "".
        const char* level = levelName(f.level);
        fields[id] = {{"text", f.text}, {"level", *level ? Json(level) : Json(nullptr)}, {"visible", f.visible}};
    }
    Json toasts = Json::array();
    for (const std::string& t : calc.toastHistory())
        toasts.push_back(t);
    // Besides fields and toasts, the report also includes a full snapshot.
    return Json{{"fields", fields}, {"toasts", toasts}, {"snapshot", buildSnapshot(calc)}};
}

}  // namespace cx::headless
