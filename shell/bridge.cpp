/*
 * Connects the shell's commands to the calculator: navigation, reading the current project as a
 * snapshot, saving and opening project files, and keeping the recent-projects list in the settings
 * store. Save and open both run the calculator work inside m_calc.guard and read or write the file
 * through the host. They then record the project in the recent list and tell the project-file
 * listener; a recent list that cannot be stored is only logged. A dismissed dialog returns a
 * BridgeOutcome left at its default kind, Cancelled.
 */
#include "bridge.h"

#include <algorithm>
#include <cctype>

#include "calculator/core/project_file.h"
#include "calculator/core/registry.h"
#include "common/format.h"
#include "host/host_commands.h"

namespace cx::shell {

namespace {
// The single filter both file dialogs get, so saved and opened projects share the .json extension.
const std::vector<FileFilter> PROJECT_FILTER = {{"Proyecto Caudalix", {"json"}}};
}  // namespace

std::string suggestedProjectFileName(const std::string& nombre)
{
    static const char* kept[] = {"á", "é", "í", "ó", "ú", "ñ", "Á", "É", "Í", "Ó", "Ú", "Ñ"};
    std::string out;
    for (std::size_t i = 0; i < nombre.size();) {
        const unsigned char c = static_cast<unsigned char>(nombre[i]);
        // The UTF-8 lead byte sets the sequence length (0xF0 and up 4, 0xE0 3, 0xC0 2, else 1),
        // and the min keeps a sequence cut off by the end of the text from reading past it.
        // Example: "Obra #2 ñ" keeps "Obra ", turns "#" into "_" and keeps "2 ñ", giving
        // "Caudalix_Obra _2 ñ.json".
        std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        len = std::min(len, nombre.size() - i);
        const std::string ch = nombre.substr(i, len);
        bool keep = false;
        if (len == 1)
            keep = std::isalnum(c) != 0 || c == ' ';
        else
            for (const char* k : kept)
                keep = keep || ch == k;
        out += keep ? ch : "_";
        i += len;
    }
    out = trim(out);
    return "Caudalix_" + (out.empty() ? std::string("Proyecto") : out) + ".json";
}

CalculatorBridge::CalculatorBridge(Calculadora& calc, SettingsStore& settings, FileDialogs& dialogs, HostCommands& host)
    : m_calc(calc), m_settings(settings), m_dialogs(dialogs), m_host(host)
{
}

void CalculatorBridge::navigate(const std::string& tab, const std::string& group)
{
    m_calc.guard("navegación", [&] { m_calc.navGo(tab, group); });
    // The reference table of inner diameters shows only on the panels that declare it.
    const ModuleDecl* decl = m_calc.module(tab);
    // A tab that names no known module gives a null decl, so the field is hidden.
    m_calc.fields().setVisible("ref-diam-details", decl && decl->referenciaDiametros);
}

std::optional<std::string> CalculatorBridge::currentComparisonText()
{
    std::optional<std::string> out;
    // out is set only if the guarded call runs to its end, so an empty optional tells the caller
    // the snapshot could not be taken.
    m_calc.guard("instantánea", [&] { out = snapshotComparisonText(m_calc); });
    return out;
}

std::optional<std::pair<Json, std::string>> CalculatorBridge::currentSnapshot()
{
    std::optional<std::pair<Json, std::string>> out;
    m_calc.guard("instantánea", [&] {
        Json s = buildSnapshot(m_calc);
        std::string nombre;
        // Each level is checked before it is read, so a snapshot with no project object or a
        // non-string name falls back to "Proyecto" instead of failing.
        if (s.contains("proyecto") && s["proyecto"].contains("nombre") && s["proyecto"]["nombre"].is_string())
            nombre = trim(s["proyecto"]["nombre"].get<std::string>());
        out = std::make_pair(std::move(s), nombre.empty() ? std::string("Proyecto") : nombre);
    });
    return out;
}

bool CalculatorBridge::pushRecent(const std::string& nombreIn, const std::string& path)
{
    std::string nombre = trim(nombreIn);
    if (nombre.empty())
        nombre = "Proyecto sin nombre";
    // Stored text that is missing, not JSON or not an array is treated as an empty list.
    Json list = Json::array();
    if (auto stored = m_settings.get(RECENT_KEY)) {
        Json parsed = parseJson(*stored);
        if (parsed.is_array())
            list = parsed;
    }
    const std::int64_t now = m_calc.services().clock ? m_calc.services().clock->nowMs() : 0;
    Json out = Json::array();
    Json entry = {{"nombre", nombre}, {"fecha", isoDateTimeUtc(now)}};
    if (!path.empty())
        entry["path"] = path;
    // The new entry goes first, and stored entries follow in order until RECENT_MAX are kept.
    // Non-objects and any entry with the same name or the same path are skipped, so saving "Obra
    // A" again drops its old entry even when it had another path.
    out.push_back(entry);
    for (const Json& e : list) {
        if (out.size() >= RECENT_MAX)
            break;
        if (!e.is_object())
            continue;
        if (e.value("nombre", Json()) == nombre)
            continue;
        if (!path.empty() && e.value("path", Json()) == path)
            continue;
        out.push_back(e);
    }
    return m_settings.set(RECENT_KEY, out.dump());
}

BridgeOutcome CalculatorBridge::saveProject()
{
    BridgeOutcome r;
    const auto snap = currentSnapshot();
    if (!snap) {
        r.kind = BridgeOutcome::Failed;
        r.error = "No se pudo leer el proyecto.";
        return r;
    }
    // A file its own opening would refuse is never written, nor reported as saved.
    if (const std::string problema = problemaDelProyecto(snap->first); !problema.empty()) {
        r.kind = BridgeOutcome::Failed;
        r.error = QString::fromStdString("No se pudo guardar el proyecto: " + sinAviso(problema));
        return r;
    }
    // The file-name suggestion uses the raw stored name; the recent list below uses the trimmed
    // name from currentSnapshot.
    const std::string nombre = snap->first["proyecto"].value("nombre", "");
    const auto path = m_dialogs.saveFile(
        "Guardar proyecto", QString::fromStdString(suggestedProjectFileName(nombre)), PROJECT_FILTER);
    if (!path)
        return r;  // cancelled: nothing to say
    const auto written = m_host.saveTextFile(path->toStdString(), snap->first.dump(2));
    if (!written.ok()) {
        r.kind = BridgeOutcome::Failed;
        r.error = QString::fromStdString(written.error());
        return r;
    }
    // The file is saved: a recent list that cannot be stored does not make it a failure.
    if (!pushRecent(snap->second, path->toStdString()))
        m_calc.log("No se pudo actualizar la lista de proyectos recientes");
    if (m_projectFile)
        m_projectFile(true);
    r.kind = BridgeOutcome::Done;
    r.path = *path;
    return r;
}

BridgeOutcome CalculatorBridge::openProject()
{
    const auto path = m_dialogs.openFile("Abrir proyecto", PROJECT_FILTER);
    if (!path)
        return {};
    return openProjectByPath(*path);
}

BridgeOutcome CalculatorBridge::openProjectByPath(const QString& path)
{
    BridgeOutcome r;
    // Every early return below is a failure, so the kind starts as Failed and turns Done only at
    // the end.
    r.kind = BridgeOutcome::Failed;
    const auto text = m_host.readTextFile(path.toStdString());
    if (!text.ok()) {
        r.error = QString::fromStdString(text.error());
        return r;
    }
    bool tooDeep = false;
    Json data = parseJson(text.value(), &tooDeep);
    if (data.is_discarded()) {
        r.error = tooDeep ? MSG_DEMASIADO_ANIDADO : "El archivo no es JSON válido.";
        return r;
    }
    ApplyOutcome applied;
    std::string nombre;  // read before the document's lists are moved into the state
    if (data.contains("proyecto") && data["proyecto"].is_object() && data["proyecto"].contains("nombre")
        && data["proyecto"]["nombre"].is_string())
        nombre = trim(data["proyecto"]["nombre"].get<std::string>());
    // If the guarded call does not finish, applied keeps its default value, and a failure without
    // a message gets the generic one.
    m_calc.guard("abrir proyecto", [&] { applied = applySnapshot(m_calc, std::move(data)); });
    if (!applied.applied) {
        r.error = QString::fromStdString(applied.message.empty() ? "No se pudo abrir el proyecto." : applied.message);
        return r;
    }
    // The recent list and the listener (told false) are touched only after the snapshot was
    // applied.
    if (!pushRecent(nombre.empty() ? "Proyecto" : nombre, path.toStdString()))
        m_calc.log("No se pudo actualizar la lista de proyectos recientes");
    if (m_projectFile)
        m_projectFile(false);
    r.kind = BridgeOutcome::Done;
    r.path = path;
    return r;
}

}  // namespace cx::shell
