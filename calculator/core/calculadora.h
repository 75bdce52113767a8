#pragma once
// The calculator view's model: state, catalogs, field store, registry and navigation,
// messages and clears. Testable without a window; the widgets in calculator/ui redraw
// from its notifications and hold no state of their own.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/services.h"
#include "field_store.h"
#include "form.h"
#include "pais.h"
#include "state.h"

namespace cx {

struct StartOptions {
    bool desktop = false;  // the shell hosts the view and drives its navigation
    std::string email;
    std::string nombre;
};

class Calculadora {
public:
    Calculadora(Services services, std::vector<ModuleDecl> modules);
    ~Calculadora();
    Calculadora(const Calculadora&) = delete;
    Calculadora& operator=(const Calculadora&) = delete;

    // ── model ──
    State STATE;
    StateCin STATE_CIN;
    std::vector<Fixture> ARTS;
    std::vector<Material> MATERIALES;
    // Lists of the project file whose modules keep them as records.
    Json nchRecintos = Json::array();  // NCh 2485 rooms
    Json cubicacion = Json::array();   // take-off items
    Json mapUsos = Json::array();      // uses rows of the meter: {tipo, dot, n}

    // What a module keeps beside STATE between its handlers (the last pump calculation, the
    // selected pump, …), by module key; made empty on first use and dropped with the view.
    template <class T>
    T& moduleState(const std::string& key)
    {
        std::any& slot = m_moduleState[key];
        if (!slot.has_value())
            slot = T{};
        return std::any_cast<T&>(slot);
    }

    // Normative profiles (built-in, then overridden from the platform) and the project's country.
    std::vector<PerfilPais> normasPais;
    struct PaisOpciones {
        std::string codigo;  // as stored; may be empty or unknown (then Chile applies)
        bool bomba = false;
        bool flux = false;
        int tipol = 1;
    } paisOpciones;

    // The offer to restore the recovery copy found at start-up.
    struct RecoveryOffer {
        bool visible = false;
        std::string nombre;  // "(sin nombre)" when the project has none
        std::string fecha;   // local date and time of the copy
        std::string copy;    // the copy as it was when offered
    };
    RecoveryOffer& recoveryOffer() { return m_recoveryOffer; }
    const RecoveryOffer& recoveryOffer() const { return m_recoveryOffer; }

    FieldStore& fields() { return m_fields; }
    const FieldStore& fields() const { return m_fields; }
    Services& services() { return m_services; }
    const Services& services() const { return m_services; }
    const std::vector<ModuleDecl>& modules() const { return m_modules; }
    const ModuleDecl* module(const std::string& key) const;
    // The declaration of a module's field (its label, kind, initial value), none for the view's own.
    const FieldDecl* fieldDecl(const std::string& id) const;

    // Runs the start-up order of the view.
    void start(const StartOptions& options);
    bool started() const { return m_started; }
    bool desktop() const { return m_desktop; }
    const std::string& userEmail() const { return m_email; }
    const std::string& userName() const { return m_nombre; }

    // ── navigation ──
    void navGo(const std::string& mod, const std::string& cat);
    void navToggle(const std::string& cat);
    void showPanel(const std::string& id);
    const std::string& openCategory() const { return m_openCategory; }
    const std::string& selectedModule() const { return m_selectedModule; }
    const std::string& visiblePanel() const { return m_visiblePanel; }

    // ── messages ──
    void showToast(const std::string& msg);
    bool toastVisible() const { return m_toastVisible; }
    const std::string& toastText() const { return m_toastText; }
    const std::vector<std::string>& toastHistory() const { return m_toastHistory; }

    // ── clear with confirmation ──
    void openClear(const std::string& panel);
    void answerClear(bool yes);  // "Sí, limpiar" / "Cancelar"
    bool clearBarVisible() const { return m_clearBarVisible; }
    const std::string& clearTarget() const { return m_clearTarget; }
    void setHasClearBar(bool has) { m_hasClearBar = has; }

    // ── reference-diagram overlays ──
    void abrirDiag(const std::string& id);
    void cerrarDiag(const std::string& id);
    void cerrarDiagAbierto();  // backdrop click or Escape
    const std::string& openDiagram() const { return m_openDiagram; }

    // ── handlers ──
    // Runs a module's action ("calcular" or a key of its actions) under the error report.
    void run(const std::string& module, const std::string& action);
    // A user typed `text` into field `id`: stores it and runs the work typing triggers.
    // False when no such field exists.
    bool typed(const std::string& id, const std::string& text);
    // Runs fn; any failure becomes the toast "Error: …" and a log line, and the view goes on.
    void guard(const std::string& where, const std::function<void()>& fn);

    // Schedules the recovery copy 1.5 s after the last change.
    void autoSave();
    void setRecoveryWriter(std::function<void()> writer) { m_recoveryWriter = std::move(writer); }
    bool autoSavedIndicator() const { return m_autoSavedIndicator; }

    // ── tutorial ──
    // Address of a module's tutorial page, empty when the module has none.
    std::string tutorialAddress(const std::string& module) const;
    void openTutorial(const std::string& module);

    // ── notifications for the widgets ──
    // Topics: "nav", "toast", "clearbar", "diag", "autosave", "gastos.af", "gastos.ac", "arts",
    // "visitas" and any a module publishes.
    int subscribe(std::function<void(const std::string& topic)> listener);
    void unsubscribe(int token);
    void notify(const std::string& topic);

    void log(const std::string& message);

private:
    std::map<std::string, std::any> m_moduleState;
    void declareBlocks(const std::vector<BlockDecl>& blocks);
    void doClear(const std::string& panel);
    void hideClearBar();
    void updateVisits();

    Services m_services;
    std::vector<ModuleDecl> m_modules;
    std::map<std::string, const FieldDecl*> m_fieldDecls;  // into m_modules, which never changes
    FieldStore m_fields;

    bool m_started = false;
    bool m_desktop = false;
    std::string m_email;
    std::string m_nombre;

    std::string m_openCategory;
    std::string m_selectedModule;
    std::string m_visiblePanel;

    std::string m_toastText;
    bool m_toastVisible = false;
    std::vector<std::string> m_toastHistory;
    Scheduler::TimerId m_toastTimer = 0;

    bool m_hasClearBar = true;
    bool m_clearBarVisible = false;
    std::string m_clearTarget;
    Scheduler::TimerId m_clearTimer = 0;

    std::string m_openDiagram;
    RecoveryOffer m_recoveryOffer;

    Scheduler::TimerId m_autoSaveTimer = 0;
    Scheduler::TimerId m_indicatorTimer = 0;
    bool m_autoSavedIndicator = false;
    std::function<void()> m_recoveryWriter;

    std::map<int, std::function<void(const std::string&)>> m_listeners;
    int m_nextToken = 1;
    // Deferred work holds a weak token so it does nothing once the model is gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    Scheduler::TimerId later(int ms, std::function<void()> fn);
};

// Setting of the tutorial pages' base address, and its default.
inline constexpr const char* TUTORIAL_BASE_KEY = "cx_tutorial_base";
inline constexpr const char* TUTORIAL_BASE_DEFAULT = "https://caudalix.cl/tutoriales/";

// Opens a maker's page in the browser; a toast when there is none or the browser cannot open.
void abrirWeb(Calculadora& calc, const std::string& direccion);

// Copies a text to the system clipboard; false when the clipboard refused it.
bool copiarTexto(Calculadora& calc, const std::string& texto);

}  // namespace cx
