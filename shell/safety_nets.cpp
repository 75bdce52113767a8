/*
 * Connects the calculator and the shell window to error reporting and to the autosave. The
 * constructor builds `ReporteErrores` from the core services and settings and routes the global
 * error sink and guard listener into it. It then builds `Autoguardado` over the host's file
 * commands and the calculator bridge, after moving any copy left in the settings store into the
 * file. It adds the two banners and hooks the calculator's change copy, project file events and
 * window deactivation or closing to the autosave step, calling `iniciar` last. The destructor
 * unhooks every callback that captures `this`.
 */
#include "safety_nets.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSysInfo>
#include <QtGlobal>

#include "calculator/core/guard_listener.h"
#include "calculator/core/project_file.h"
#include "error_banner.h"
#include "host/app_context.h"
#include "host/error_capture.h"
#include "host/host_commands.h"
#include "recovery_banner.h"
#include "shell_window.h"

namespace cx::shell {

namespace {
// A text member of a JSON object, empty when missing or not a text.
std::string textoDe(const Json& o, const char* key)
{
    // Anything that is not an object, such as null, gives the empty text.
    if (!o.is_object())
        return "";
    const auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

void HiddenPublishKeys::read(std::function<void(std::optional<std::string>)> done)
{
    // Each key read from the inner store is first passed to `m_ocultador`, then handed on
    // unchanged.
    m_inner.read([this, done = std::move(done)](std::optional<std::string> key) {
        if (key)
            m_ocultador.agregar(*key);
        done(std::move(key));
    });
}

void HiddenPublishKeys::write(const std::string& key, Done done)
{
    // The key is registered before the write, whether or not the write succeeds.
    m_ocultador.agregar(key);
    m_inner.write(key, std::move(done));
}

SafetyNets::SafetyNets(Calculadora& calc, CalculatorBridge& bridge, SettingsStore& settings, ShellWindow& shell,
    QWidget* window, SafetyNetsSetup setup)
    : m_calc(calc), m_bridge(bridge)
{
    const Services& s = calc.services();
    // An empty `dataFolder` in the setup falls back to `appDataFolder()`.
    const QString folder = setup.dataFolder.isEmpty() ? appDataFolder() : setup.dataFolder;
    m_path = QDir(folder).filePath(AUTOSAVE_FILE);

    // ── error reports ──
    ReporteErrores::Entorno e;
    e.plataforma = s.platform;
    e.preguntas = s.prompt;
    e.tareas = s.scheduler;
    e.reloj = s.clock;
    e.registro = s.logger;
    e.ocultador = setup.ocultador;
    const Clock* clock = s.clock;
    SettingsStore* store = &settings;
    // Evaluated for each report, so the e-mail is the profile's at that moment; with no clock the
    // time is 0.
    e.datos = [clock, store] {
        DatosReporte d;
        d.version = AppConfig::version().toStdString();
        d.email = leerPerfil(*store).email;
        d.ua = QString("Caudalix/%1 (Qt %2; %3)")
                   .arg(AppConfig::version(), qVersion(), QSysInfo::prettyProductName())
                   .toStdString();
        d.ahoraMs = clock ? clock->nowMs() : 0;
        return d;
    };
    // The support address is read from settings on each use, falling back to the default.
    e.soporte = [store] { return store->get(SOPORTE_KEY).value_or(SOPORTE_POR_OMISION); };
    m_reportes = std::make_unique<ReporteErrores>(std::move(e));
    m_errorBanner = new ErrorBanner(*m_reportes, &shell);
    m_reportes->alCambiar([this] { m_errorBanner->refresh(); });

    // Errors from anywhere and guarded calculator failures end in the same report list; for the
    // latter, the place takes the place of a stack.
    setErrorSink([this](const std::string& mensaje, const std::string& stack, const char* origen) {
        m_reportes->reportar(mensaje, stack, origen);
    });
    setGuardListener([this](const std::string& mensaje, const std::string& donde) {
        m_reportes->reportar(mensaje, "en " + donde, ORIGEN_CALCULADORA);
    });

    // ── autosave and recovery ──
    HostCommands* host = &bridge.host();
    // Paths are converted with the local file-name encoding before crossing to the host commands.
    const std::string path = QFile::encodeName(m_path).toStdString();
    const std::string dir = QFile::encodeName(QFileInfo(m_path).absolutePath()).toStdString();
    DiscoCopia disco;
    disco.leer = [host, path] { return host->readTextFile(path); };
    disco.escribir = [host, path, dir](const std::string& texto) {
        (void)host->ensureDir(dir);  // a failure shows in the write
        return host->saveTextFile(path, texto).ok();
    };
    disco.borrar = [host, path] { (void)host->deleteFile(path); };
    CalculadoraCopia copia;
    copia.instantanea = [this] { return m_bridge.currentSnapshot(); };
    copia.textoComparacion = [this] { return m_bridge.currentComparisonText(); };
    copia.aplicar = [this](const Json& snap) {
        bool ok = false;
        // `ok` stays false unless `applySnapshot` reports the snapshot as applied inside the
        // guard.
        m_calc.guard("recuperar trabajo", [&] { ok = applySnapshot(m_calc, snap).applied; });
        return ok;
    };
    // One copy of the work: the calculator's own (its store entry) is not kept beside this one.
    // What an older version left there becomes this copy when there is none yet, and goes, so
    // the calculator never makes a second offer.
    if (const auto older = settings.get(RECOVERY_KEY)) {
        const Json snap = parseJson(*older);
        // The old entry becomes the file copy only when it is an object and no file can be read
        // yet; its time comes from its ISO `timestamp`, else now.
        if (snap.is_object() && !host->readTextFile(path).ok()) {
            CopiaAutoguardado c;
            c.snap = snap;
            const QDateTime when =
                QDateTime::fromString(QString::fromStdString(textoDe(snap, "timestamp")), Qt::ISODate);
            c.ts = when.isValid() ? when.toMSecsSinceEpoch() : s.clock->nowMs();
            c.nombre = snap.contains("proyecto") ? textoDe(snap["proyecto"], "nombre") : std::string();
            if (c.nombre.empty())
                c.nombre = "Proyecto";
            // The old entry is removed only after the copy was written, so a failed write keeps it
            // for the next start.
            if (disco.escribir(textoCopia(c)))
                settings.remove(RECOVERY_KEY);
        } else {
            // A non-object entry, or one superseded by an existing file, is simply dropped.
            settings.remove(RECOVERY_KEY);
        }
    }
    // Built after the migration, so `iniciar` reads the migrated copy.
    m_auto = std::make_unique<Autoguardado>(std::move(disco), std::move(copia), *s.clock, s.scheduler);
    QPointer<ShellWindow> shellPtr(&shell);
    m_recoveryBanner = new RecoveryBanner(
        *m_auto, s.prompt,
        [shellPtr](bool ok) {
            if (!shellPtr)
                return;
            // A successful recovery opens the module; a refusal shows a failure message instead.
            if (ok)
                shellPtr->openModule("gastos", "ap");
            else
                shellPtr->flash(false, "No se pudo recuperar el trabajo de la sesión anterior.");
        },
        &shell);
    m_auto->alCambiar([this] { m_recoveryBanner->refresh(); });
    shell.addBanner(m_recoveryBanner);
    shell.addBanner(m_errorBanner);

    // The calculator's debounced copy after every change runs the same step.
    m_calc.setRecoveryWriter([this] { m_auto->paso(); });
    // Saving, opening or recovering makes the current work the baseline, but only a save deletes
    // the copy.
    m_bridge.setProjectFileListener([this](bool saved) {
        m_auto->guardado();
        if (saved)
            m_auto->descartarCopia();
    });
    if (window)
        window->installEventFilter(this);
    // Runs after every hook and banner is in place, since it may notify the banner straight away.
    m_auto->iniciar();

    // A crash of the last run is reported as the first error of this one.
    if (const auto fallo = leerMarcaFallo(setup.crashMarker))
        m_reportes->reportar(fallo->mensaje, fallo->stack, fallo->origen);
}

SafetyNets::~SafetyNets()
{
    // Each callback capturing `this` is cleared before the members it uses are destroyed.
    setErrorSink({});
    setGuardListener({});
    m_calc.setRecoveryWriter({});
    m_bridge.setProjectFileListener({});
    m_reportes->alCambiar({});
    m_auto->alCambiar({});
}

bool SafetyNets::eventFilter(QObject* watched, QEvent* event)
{
    // Losing focus or closing flushes the work through the step; the event is still passed on,
    // never consumed.
    if (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::Close)
        m_auto->paso();
    return QObject::eventFilter(watched, event);
}

}  // namespace cx::shell
