#pragma once
// The seam between the shell and the calculator view: navigation, theme, project files
// through native dialogs and the recent-projects list. The shell reaches the calculator only
// through navGo, buildSnapshot, applySnapshot and cxSetPais.
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "calculator/core/calculadora.h"
#include "host/file_dialogs.h"

namespace cx {
class HostCommands;
}

namespace cx::shell {

struct BridgeOutcome {
    enum Kind { Done, Cancelled, Failed } kind = Cancelled;
    QString path;
    QString error;
};

// "Caudalix_" + the name with every character other than a–z, digits, á é í ó ú ñ (either
// case) and the space replaced by "_", trimmed ("Proyecto" when empty) + ".json".
std::string suggestedProjectFileName(const std::string& nombre);

class CalculatorBridge {
public:
    CalculatorBridge(Calculadora& calc, SettingsStore& settings, FileDialogs& dialogs, HostCommands& host);

    // Shows a module (a new request re-runs the navigation even for the module on screen).
    void navigate(const std::string& tab, const std::string& group);

    BridgeOutcome saveProject();
    BridgeOutcome openProject();
    BridgeOutcome openProjectByPath(const QString& path);

    // The snapshot and its project name ("Proyecto" when it has none).
    std::optional<std::pair<Json, std::string>> currentSnapshot();
    // The comparison text of the project as it stands (see snapshotComparisonText); none when it
    // cannot be read.
    std::optional<std::string> currentComparisonText();
    // Records a project in the recent list; false when the list could not be stored.
    bool pushRecent(const std::string& nombre, const std::string& path);

    // Told after a project file was written (true) or opened (false) through the bridge.
    void setProjectFileListener(std::function<void(bool saved)> fn) { m_projectFile = std::move(fn); }

    FileDialogs& dialogs() { return m_dialogs; }
    HostCommands& host() { return m_host; }

private:
    Calculadora& m_calc;
    SettingsStore& m_settings;
    FileDialogs& m_dialogs;
    HostCommands& m_host;
    std::function<void(bool)> m_projectFile;
};

}  // namespace cx::shell
