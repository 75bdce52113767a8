#pragma once
// The shell's two safety nets, wired to the window: the error reports (every capture's sink,
// the red banner, the crash an earlier run left behind) and the autosave of unsaved work with
// its recovery banner (timer, the calculator's debounced copy, focus loss and closing).
#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "bridge.h"
#include "errores.h"
#include "perfil.h"
#include "recuperacion.h"

namespace cx::shell {

class ShellWindow;
class ErrorBanner;
class RecoveryBanner;

// A publication key read or written through it is also hidden from reports and the log.
class HiddenPublishKeys : public PublishKeyStore {
public:
    HiddenPublishKeys(PublishKeyStore& inner, Ocultador& ocultador) : m_inner(inner), m_ocultador(ocultador) {}
    void read(std::function<void(std::optional<std::string>)> done) override;
    void write(const std::string& key, Done done) override;
    void remove(Done done) override { m_inner.remove(std::move(done)); }

private:
    PublishKeyStore& m_inner;
    Ocultador& m_ocultador;
};

struct SafetyNetsSetup {
    QString dataFolder;       // where "cx-autosave.json" lives (the application-data folder)
    std::string crashMarker;  // what the crash handler of the last run left (empty: it ended well)
    Ocultador* ocultador = nullptr;
};

class SafetyNets : public QObject {
public:
    // `window` is the top-level window whose focus loss and closing run the autosave step.
    SafetyNets(Calculadora& calc, CalculatorBridge& bridge, SettingsStore& settings, ShellWindow& shell,
        QWidget* window, SafetyNetsSetup setup);
    ~SafetyNets() override;

    ReporteErrores& reportes() { return *m_reportes; }
    Autoguardado& autoguardado() { return *m_auto; }
    QString autosavePath() const { return m_path; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Calculadora& m_calc;
    CalculatorBridge& m_bridge;
    QString m_path;
    std::unique_ptr<ReporteErrores> m_reportes;
    std::unique_ptr<Autoguardado> m_auto;
    ErrorBanner* m_errorBanner = nullptr;
    RecoveryBanner* m_recoveryBanner = nullptr;
};

}  // namespace cx::shell
