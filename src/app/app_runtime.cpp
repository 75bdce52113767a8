#include "app_runtime.h"

#include <QDir>
#include <QFile>
#include <utility>

#include "calculator/core/project_file.h"
#include "calculator/modules/modules.h"
#include "common/ui/theme.h"
#include "host/app_context.h"
#include "host/error_capture.h"
#include "main_window.h"
#include "organizer/informe.h"
#include "shell/perfil.h"
#include "shell/safety_nets.h"
#include "shell/startup.h"

namespace cx {

AppRuntime::AppRuntime(const RuntimeOptions& options)
{
    m_welcomeTour = options.welcomeTour;
    m_settings = options.settingsFile.isEmpty() ? std::make_unique<QtSettingsStore>()
                                                : std::make_unique<QtSettingsStore>(options.settingsFile);
    // The recovery copy of the open project is rewritten after every change: a file of its own
    // in the application-data folder (beside a given settings file for tests and the headless
    // tool), never inside the settings file.
    m_settings->keepInOwnFile(RECOVERY_KEY,
        options.settingsFile.isEmpty() ? QDir(appDataFolder()).filePath("recuperacion.json")
                                       : options.settingsFile + ".recuperacion.json");
    // The document checklist's entries (attached PDFs in base64 among them) in files of their own.
    m_settings->keepPrefixInOwnFolder("cx_chk_",
        options.settingsFile.isEmpty() ? QDir(appDataFolder()).filePath("checklist")
                                       : options.settingsFile + ".checklist");
    // The company that heads the projects report, its logo (up to 2 MB) among its data.
    m_settings->keepInOwnFile(organizer::EMPRESA_KEY,
        options.settingsFile.isEmpty() ? QDir(appDataFolder()).filePath("empresa.json")
                                       : options.settingsFile + ".empresa.json");
    // What the start-up changes in the settings (visit counters, country) is written once.
    QtSettingsStore::Hold hold(*m_settings);
    // With a given settings file (tests, the headless tool) the standards library keeps its
    // catalog and PDFs beside it too, never in the user's folder.
    if (!options.settingsFile.isEmpty())
        m_dataFolder = options.settingsFile + ".datos";
    m_appData = options.settingsFile.isEmpty() ? appDataFolder() : options.settingsFile + ".datos";
    QDir().mkpath(m_appData);
    // No secret reaches the log or an error report: the settings values named as keys or
    // passwords are known before anything can log them (the publication key among them, before
    // it moves to the keychain).
    for (const std::string& key : m_settings->keys())
        if (shell::Ocultador::claveSecreta(key))
            if (auto value = m_settings->get(key))
                m_ocultador.agregar(*value);
    m_logger = std::make_unique<FileLogger>(QDir(m_appData).filePath("caudalix.log"));
    m_logger->setFilter([this](const std::string& line) { return m_ocultador.limpiar(line); });
    routeQtMessagesTo(m_logger.get());
    m_crashMarker = installCrashHandler(QFile::encodeName(QDir(m_appData).filePath("cx-fallo.txt")).toStdString());
    m_platform = std::make_unique<QtPlatformClient>(*m_settings, m_logger.get());
    m_dialogs = options.dialogs ? options.dialogs : &m_nativeDialogs;
    m_documents = std::make_unique<DocumentSaver>(*m_dialogs, m_logger.get());
    m_sources = std::make_unique<QtDocumentSource>(*m_dialogs);

    Services s;
    s.settings = m_settings.get();
    s.clock = &m_clock;
    s.scheduler = &m_scheduler;
    s.logger = m_logger.get();
    s.platform = m_platform.get();
    s.secrets = &m_secrets;
    s.documents = m_documents.get();
    s.sources = m_sources.get();
    s.prompt = options.prompt ? options.prompt : &m_nativePrompt;
    m_calc = makeCalculadora(s);
    m_bridge = std::make_unique<shell::CalculatorBridge>(*m_calc, *m_settings, *m_dialogs, m_host);

    // An older settings file may still hold the publication key in clear: move it to the keychain.
    m_secrets.migrateFromSettings(*m_settings, [](bool, const QString&) {});
    if (options.startCalculator) {
        // The shell hosts the calculator: desktop mode, navigation from the sidebar.
        StartOptions start;
        start.desktop = true;
        const shell::Perfil perfil = shell::leerPerfil(*m_settings);
        start.email = perfil.email;
        start.nombre = perfil.nombre;
        m_calc->start(start);
    }
    // Background start-up of the shell: the group catalog for the calculator's next start.
    shell::fetchSharedCatalog(*m_platform, *m_settings);
}

AppRuntime::~AppRuntime()
{
    routeQtMessagesTo(nullptr);
    m_safety.reset();
    m_window.reset();
    m_calc.reset();
}

MainWindow& AppRuntime::window()
{
    if (!m_window) {
        // The window's own start (profile role, last version seen) writes the settings once.
        QtSettingsStore::Hold hold(*m_settings);
        m_window = std::make_unique<MainWindow>();
        m_window->setShell(new shell::ShellWindow(*m_calc, *m_bridge, *m_settings, m_window.get()));
        m_publishKeys = std::make_unique<shell::KeychainPublishKeys>(m_secrets);
        m_hiddenKeys = std::make_unique<shell::HiddenPublishKeys>(*m_publishKeys, m_ocultador);
        m_window->shell()->setPublishKeys(m_hiddenKeys.get());
        m_window->shell()->setDataFolder(m_dataFolder);
        // The self-update exists only in builds that name their update endpoint.
        const UpdaterConfig updates = updaterConfigOfBuild();
        if (!updates.endpoint.isEmpty()) {
            m_updater = std::make_unique<Updater>(updates);
            m_window->shell()->setUpdater(m_updater.get());
        }
        // The tour first: an "updated" notice waits until it is closed.
        if (m_welcomeTour)
            m_window->shell()->startTour();
        m_window->shell()->startNews();
        m_window->shell()->refreshProjectAlerts();
        shell::SafetyNetsSetup nets;
        nets.dataFolder = m_appData;
        nets.crashMarker = std::exchange(m_crashMarker, std::string());
        nets.ocultador = &m_ocultador;
        m_safety = std::make_unique<shell::SafetyNets>(
            *m_calc, *m_bridge, *m_settings, *m_window->shell(), m_window.get(), std::move(nets));
        m_nativeDialogs.setParentWindow(m_window.get());
        m_nativePrompt.setParentWindow(m_window.get());
    }
    return *m_window;
}

}  // namespace cx
