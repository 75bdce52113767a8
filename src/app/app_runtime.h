#pragma once
// Everything one run of the program holds: the host services, the calculator model and the
// main window. main(), the headless companion and the widget tests assemble it the same way.
#include <QString>
#include <memory>

#include "calculator/core/calculadora.h"
#include "host/document_saver.h"
#include "host/document_source.h"
#include "host/file_dialogs.h"
#include "host/host_commands.h"
#include "host/qt_services.h"
#include "host/updater.h"
#include "platform/platform_client.h"
#include "platform/secret_store.h"
#include "shell/bridge.h"
#include "shell/errores.h"

namespace cx {

class MainWindow;
namespace shell {
class KeychainPublishKeys;
class HiddenPublishKeys;
class SafetyNets;
}

struct RuntimeOptions {
    QString settingsFile;            // empty: the user's settings
    FileDialogs* dialogs = nullptr;  // null: the native dialogs
    UserPrompt* prompt = nullptr;    // null: native message boxes
    bool startCalculator = true;
    bool welcomeTour = true;  // the tour at start when not completed (off for pictures and timings)
};

class AppRuntime {
public:
    explicit AppRuntime(const RuntimeOptions& options = {});
    ~AppRuntime();

    Calculadora& calc() { return *m_calc; }
    SettingsStore& settings() { return *m_settings; }
    QtScheduler& scheduler() { return m_scheduler; }
    QtPlatformClient& platform() { return *m_platform; }
    shell::CalculatorBridge& bridge() { return *m_bridge; }
    // The error reports and the autosave, once the window exists.
    shell::SafetyNets* safetyNets() { return m_safety.get(); }
    // The application-data folder of this run (beside a given settings file for tests and the
    // headless tool): the diagnostic log, the autosave copy and the crash marker.
    const QString& appData() const { return m_appData; }
    // The main window, created on first use.
    MainWindow& window();

private:
    std::unique_ptr<QtSettingsStore> m_settings;
    SystemClock m_clock;
    QtScheduler m_scheduler;
    std::unique_ptr<FileLogger> m_logger;
    std::unique_ptr<QtPlatformClient> m_platform;
    KeychainSecretStore m_secrets;
    NativeFileDialogs m_nativeDialogs;
    std::unique_ptr<DocumentSaver> m_documents;
    std::unique_ptr<QtDocumentSource> m_sources;
    QtUserPrompt m_nativePrompt;
    std::unique_ptr<Calculadora> m_calc;
    HostCommands m_host;
    std::unique_ptr<shell::CalculatorBridge> m_bridge;
    std::unique_ptr<shell::KeychainPublishKeys> m_publishKeys;
    std::unique_ptr<shell::HiddenPublishKeys> m_hiddenKeys;
    shell::Ocultador m_ocultador;
    std::string m_crashMarker;
    QString m_appData;
    std::unique_ptr<shell::SafetyNets> m_safety;
    std::unique_ptr<Updater> m_updater;
    bool m_welcomeTour = true;
    std::unique_ptr<MainWindow> m_window;
    FileDialogs* m_dialogs;
    QString m_dataFolder;  // the standards library's folder when a settings file is given
};

}  // namespace cx
