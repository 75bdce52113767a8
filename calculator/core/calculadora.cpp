/*
 * The calculator's core: it declares the field of every registered module's blocks, runs module
 * handlers inside guard() so a thrown exception becomes a log line and a toast, and tells
 * subscribers by topic what changed. start() runs once after construction: visits, country, each
 * module's "startup" action, the country profile, the recovery offer, then the Gastos panel.
 * Delayed work goes through later(), whose callbacks check a shared alive flag the destructor
 * clears. The toast, the clear bar, the recovery copy and its indicator each keep one timer, and a
 * new request cancels the pending one.
 */
#include "calculadora.h"

#include <cmath>

#include <exception>

#include "calculator/core/guard_listener.h"
#include "calculator/core/links.h"
#include "common/format.h"
#include "project_file.h"
#include "registry.h"

namespace cx {

namespace {
constexpr int TOAST_MS = 2500;
constexpr int CLEAR_BAR_MS = 8000;
constexpr int RECOVERY_DEBOUNCE_MS = 1500;
constexpr int AUTOSAVE_INDICATOR_MS = 2500;
}  // namespace

// Depth first: a block's own fields before those of its children. The pointers point into the
// declarations they were given, so for m_modules they stay valid while those declarations are not
// changed.
void collectFields(const std::vector<BlockDecl>& blocks, std::vector<const FieldDecl*>& out)
{
    for (const BlockDecl& b : blocks) {
        for (const FieldDecl& f : b.fields)
            out.push_back(&f);
        collectFields(b.children, out);
    }
}

// The hidden Choice field holds the key of the open page. Its options are copied from `t.key`
// before the key is moved into the page, so that order matters. With no tabs the field keeps its
// default initial value.
BlockDecl subTabs(std::string fieldId, std::vector<SubTabDecl> tabs)
{
    BlockDecl bar;
    bar.kind = BlockDecl::Kind::Tabs;
    FieldDecl f;
    f.id = std::move(fieldId);
    f.kind = FieldKind::Choice;
    f.hidden = true;
    for (SubTabDecl& t : tabs) {
        f.options.push_back(Option{t.key, t.label});
        BlockDecl page;
        page.key = std::move(t.key);
        page.title = std::move(t.label);
        page.children = std::move(t.blocks);
        bar.children.push_back(std::move(page));
    }
    if (!bar.children.empty())
        f.initial = bar.children.front().key;
    bar.fields.push_back(std::move(f));
    return bar;
}

BlockDecl typedBlock(BlockContent content, std::vector<FieldDecl> fields)
{
    BlockDecl b;
    b.kind = BlockDecl::Kind::Typed;
    b.content = std::move(content);
    b.fields = std::move(fields);
    return b;
}

// Runs after the fields are declared, so a block id that is also a field id keeps that field's
// initial text and visibility; only ids not yet declared start empty, and hidden if the block is.
void Calculadora::declareBlocks(const std::vector<BlockDecl>& blocks)
{
    for (const BlockDecl& b : blocks) {
        if (!b.id.empty() && !m_fields.has(b.id)) {
            m_fields.declare(b.id, "");
            if (b.hidden)
                m_fields.setVisible(b.id, false);
        }
        declareBlocks(b.children);
    }
}

// Fields the view owns come first, then each module's in registry order; for a duplicate id,
// emplace keeps the first declaration in m_fieldDecls.
Calculadora::Calculadora(Services services, std::vector<ModuleDecl> modules)
    : m_services(services), m_modules(std::move(modules))
{
    // The header's project name and the footer's visit counter belong to the view itself.
    m_fields.declare("globalProjectName", "");
    m_fields.declare("vis-total", NOT_COMPUTED);
    m_fields.declare("vis-mias", NOT_COMPUTED);
    m_fields.declare("vis-hoy", NOT_COMPUTED);
    m_fields.declare("vis-primera", "");
    declareProjectFields(m_fields);
    // The reference table of inner diameters: shown by the shell only beside the head-loss
    // and service-connection panels.
    m_fields.declare("ref-diam-details", "");
    m_fields.setVisible("ref-diam-details", false);

    for (const ModuleDecl& m : m_modules) {
        std::vector<const FieldDecl*> decls;
        collectFields(m.blocks, decls);
        for (const FieldDecl* f : decls) {
            m_fieldDecls.emplace(f->id, f);
            // A result starts "—" unless it declares a fixed text (a row that never changes).
            const bool sinTexto = f->kind == FieldKind::Result && f->initial.empty();
            m_fields.declare(f->id, sinTexto ? std::string(NOT_COMPUTED) : f->initial);
            if (f->hidden)
                m_fields.setVisible(f->id, false);
        }
        declareBlocks(m.blocks);
    }
    // Each calculator starts with no articles and the base material list.
    ARTS.clear();
    MATERIALES = MATERIALES_BASE();
}

// The flag is cleared first, so a callback the scheduler has already queued does nothing; then
// each timer still pending (non-zero id) is cancelled.
Calculadora::~Calculadora()
{
    *m_alive = false;
    if (m_services.scheduler) {
        for (auto id : {m_toastTimer, m_clearTimer, m_autoSaveTimer, m_indicatorTimer})
            if (id)
                m_services.scheduler->cancel(id);
    }
}

// Returns 0, and fn never runs, when there is no scheduler; 0 is also what every timer member
// holds when nothing is pending.
Scheduler::TimerId Calculadora::later(int ms, std::function<void()> fn)
{
    if (!m_services.scheduler)
        return 0;
    std::weak_ptr<bool> alive = m_alive;
    return m_services.scheduler->schedule(ms, [alive, fn = std::move(fn)] {
        if (auto a = alive.lock(); a && *a)
            fn();
    });
}

// Linear search in registry order; nullptr for an unknown key.
const ModuleDecl* Calculadora::module(const std::string& key) const
{
    for (const ModuleDecl& m : m_modules)
        if (m.key == key)
            return &m;
    return nullptr;
}

const FieldDecl* Calculadora::fieldDecl(const std::string& id) const
{
    auto it = m_fieldDecls.find(id);
    return it == m_fieldDecls.end() ? nullptr : it->second;
}

void Calculadora::log(const std::string& message)
{
    if (m_services.logger)
        m_services.logger->log(message);
}

// ── start-up ──

void Calculadora::start(const StartOptions& options)
{
    // The email is trimmed and lowercased so the same address always compares equal.
    m_desktop = options.desktop;
    m_email = toLowerAscii(trim(options.email));
    m_nombre = options.nombre;

    // 1. The visit counter is updated while the view loads.
    guard("visitas", [this] { updateVisits(); });

    // The country and its options, before any module computes with them.
    cxLeerPais(*this);
    // On the desktop, a settings store with no stored country gets "cl" before the modules start.
    if (m_desktop && m_services.settings && !m_services.settings->get(PAIS_KEY))
        cxSetPais(*this, "cl");

    // 2–5. Start-up data, catalogs and first computations of each module, in registry order.
    for (const ModuleDecl& m : m_modules)
        if (m.actions.count("startup"))
            run(m.key, "startup");

    // 4. Country profile: pressures pre-filled, overrides from the platform, refresh.
    guard("perfil normativo", [this] {
        cxPrefillPresion(*this);
        cxRefrescarPais(*this);
    });
    if (m_services.platform) {
        std::weak_ptr<bool> alive = m_alive;
        // The reply may come after destruction, hence the alive check before touching fields.
        m_services.platform->get("/api/calculadora/normas-pais", [this, alive](const Result<Json>& r) {
            if (auto a = alive.lock(); !a || !*a)
                return;
            if (r.ok() && r.value().contains("paises"))
                guard("perfil normativo remoto", [&] { cxAplicarNormasRemotas(*this, r.value()["paises"]); });
        });
    }

    // The recovery copy of every change, and the offer of the last one 800 ms from now.
    m_recoveryWriter = [this] { writeRecoveryCopy(*this); };
    // The writer is set before the first autoSave() can fire, and the recovery offer waits 800 ms
    // so the view has loaded.
    later(800, [this] { guard("recuperación", [this] { tryRestoreAutoSave(*this); }); });

    // 6. The Gastos panel is the visible one from the start, under the category `ap`.
    m_openCategory = "ap";
    m_selectedModule = "gastos";
    m_visiblePanel = "gastos";
    m_started = true;
    notify(topics::NAV);
}

// A count read from outside (the settings file, the platform) is used only when it is a whole
// number a counter can hold: 1e300 or 2^64 − 1 would convert to nonsense ("-0", "-1").
static std::optional<long long> visitCount(std::optional<double> v)
{
    // 3.0 gives 3; 2.5, −1, NaN or 1e16 give nullopt, and the callers then count from 0.
    if (!v || !std::isfinite(*v) || *v < 0 || *v > 1e15 || *v != std::floor(*v))
        return std::nullopt;
    return static_cast<long long>(*v);
}

void Calculadora::updateVisits()
{
    SettingsStore* s = m_services.settings;
    // Without settings or a clock nothing is counted and the fields keep "—".
    if (!s || !m_services.clock)
        return;
    const std::int64_t now = m_services.clock->nowMs();
    const CivilDate today = civilFromMs(now, m_services.clock->utcOffsetMinutes(now));
    const std::string todayIso = isoDate(today);

    long long mine = 0;
    if (auto v = s->get("caudalix_mis_visitas"))
        mine = visitCount(parseFirstNumber(*v)).value_or(0);
    ++mine;
    s->set("caudalix_mis_visitas", std::to_string(mine));

    CivilDate first = today;
    auto storedFirst = s->get("caudalix_primera_visita");
    // A missing or unreadable first date is replaced by today and stored.
    if (!storedFirst || !parseIsoDate(*storedFirst, first)) {
        first = today;
        s->set("caudalix_primera_visita", todayIso);
    }

    long long todayCount = 1;
    // The day's counter continues only while the stored date is today: a stored "4" for today
    // becomes 5; another date, or an unreadable count, starts at 1.
    if (s->get("caudalix_hoy_fecha").value_or("") == todayIso)
        todayCount = visitCount(parseFirstNumber(s->get("caudalix_visitas_hoy").value_or("0"))).value_or(0) + 1;
    s->set("caudalix_hoy_fecha", todayIso);
    s->set("caudalix_visitas_hoy", std::to_string(todayCount));

    m_fields.setText("vis-mias", thousands(mine));
    m_fields.setText("vis-hoy", thousands(todayCount));
    m_fields.setText("vis-primera", "1ª visita: " + shortDateEsCl(first));

    if (m_services.platform) {
        std::weak_ptr<bool> alive = m_alive;
        m_services.platform->get("/api/calculadora/visita", [this, alive](const Result<Json>& r) {
            if (auto a = alive.lock(); !a || !*a)
                return;
            // The total stays "—" unless the platform answers with a number visitCount accepts.
            std::string text = NOT_COMPUTED;
            if (r.ok() && r.value().contains("total") && r.value()["total"].is_number())
                if (const auto total = visitCount(r.value()["total"].get<double>()))
                    text = thousands(*total);
            m_fields.setText("vis-total", text);
            notify(topics::VISITAS);
        });
    }
    // Listeners see the local counts at once; the platform's reply notifies a second time with the
    // total.
    notify(topics::VISITAS);
}

// ── navigation ──

void Calculadora::navToggle(const std::string& cat)
{
    const ModuleInfo* selected = findModule(m_selectedModule);
    // Toggling the category of the selected module only opens it, keeping the module; any other
    // category goes to its first module.
    if (selected && selected->category == cat) {
        m_openCategory = cat;
        notify(topics::NAV);
        return;
    }
    navGo(CAT_FIRST_MOD(cat), cat);
}

void Calculadora::navGo(const std::string& mod, const std::string& cat)
{
    m_openCategory = cat;
    m_selectedModule = mod;
    showPanel(mod);
}

void Calculadora::showPanel(const std::string& id)
{
    const ModuleDecl* m = module(id);
    // An unknown id leaves no panel visible but still notifies; the module's entry handler runs
    // after the view has heard of the change.
    m_visiblePanel = m ? id : std::string();
    notify(topics::NAV);
    if (m && m->entry) {
        guard(id + ": entrada", [this, m] { m->entry(*this); });
    }
}

// ── messages ──

void Calculadora::showToast(const std::string& msg)
{
    m_toastText = msg;
    m_toastVisible = true;
    // Every toast is kept in the history, also those replaced before they hid; the hide timer
    // restarts with each one.
    m_toastHistory.push_back(msg);
    if (m_toastTimer && m_services.scheduler)
        m_services.scheduler->cancel(m_toastTimer);
    m_toastTimer = later(TOAST_MS, [this] {
        m_toastTimer = 0;
        m_toastVisible = false;
        notify(topics::TOAST);
    });
    notify(topics::TOAST);
}

static GuardListener& guardListener()
{
    // Function-local static: one listener shared by every Calculadora.
    static GuardListener listener;
    return listener;
}

void setGuardListener(GuardListener listener)
{
    guardListener() = std::move(listener);
}

void Calculadora::guard(const std::string& where, const std::function<void()>& fn)
{
    std::string message;
    try {
        fn();
        return;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "falla desconocida";
    }
    log("Error en " + where + ": " + message);
    // The log gets the whole message, the toast only its first 60 bytes, cut on a UTF-8 boundary.
    showToast("Error: " + utf8Prefix(message, 60));
    if (const GuardListener& listener = guardListener()) {
        try {
            listener(message, where);
        } catch (...) {
            // A failing listener must not turn one error into two.
        }
    }
}

// ── clear ──

void Calculadora::openClear(const std::string& panel)
{
    // Without a clear bar the panel is cleared at once; otherwise the bar waits 8 s for an answer,
    // and opening it again retargets it and restarts the wait.
    if (!m_hasClearBar) {
        doClear(panel);
        return;
    }
    if (m_clearTimer && m_services.scheduler)
        m_services.scheduler->cancel(m_clearTimer);
    m_clearTarget = panel;
    m_clearBarVisible = true;
    m_clearTimer = later(CLEAR_BAR_MS, [this] {
        m_clearTimer = 0;
        hideClearBar();
    });
    notify(topics::CLEARBAR);
}

void Calculadora::answerClear(bool yes)
{
    if (!m_clearBarVisible)
        return;
    // Copied because hideClearBar() empties m_clearTarget.
    const std::string target = m_clearTarget;
    hideClearBar();
    if (yes)
        doClear(target);
}

void Calculadora::hideClearBar()
{
    if (m_clearTimer && m_services.scheduler)
        m_services.scheduler->cancel(m_clearTimer);
    m_clearTimer = 0;
    m_clearTarget.clear();
    m_clearBarVisible = false;
    notify(topics::CLEARBAR);
}

void Calculadora::doClear(const std::string& panel)
{
    const ModuleDecl* m = module(panel);
    if (!m || !m->clear) {
        log("Limpiar: el módulo " + panel + " no tiene nada que limpiar");
        return;
    }
    // `ok` is set only if m->clear returned without throwing.
    bool ok = false;
    guard(panel + ": limpiar", [&] {
        m->clear(*this);
        ok = true;
    });
    // Only a clear that really happened is reported as done.
    if (!ok)
        return;
    autoSave();
    showToast("✓ Módulo limpiado correctamente");
}

// ── diagrams ──

void Calculadora::abrirDiag(const std::string& id)
{
    m_openDiagram = id;
    notify(topics::DIAG);
}

void Calculadora::cerrarDiag(const std::string& id)
{
    // Closing a diagram other than the open one is ignored.
    if (m_openDiagram != id)
        return;
    m_openDiagram.clear();
    notify(topics::DIAG);
}

void Calculadora::cerrarDiagAbierto()
{
    if (m_openDiagram.empty())
        return;
    m_openDiagram.clear();
    notify(topics::DIAG);
}

// ── handlers ──

void Calculadora::run(const std::string& moduleKey, const std::string& action)
{
    const ModuleDecl* m = module(moduleKey);
    if (!m)
        return;
    const Handler* h = nullptr;
    // "calcular" prefers the module's calcular handler and falls back to an action of that name;
    // an unknown module or action does nothing.
    if (action == "calcular" && m->calcular)
        h = &m->calcular;
    else if (auto it = m->actions.find(action); it != m->actions.end())
        h = &it->second;
    if (!h)
        return;
    guard(moduleKey + ": " + action, [this, h] { (*h)(*this); });
}

bool Calculadora::typed(const std::string& id, const std::string& text)
{
    // An undeclared id is refused and no handler runs.
    if (!m_fields.has(id))
        return false;
    m_fields.setText(id, text);
    // The project header is part of the project file: typing in it schedules the recovery copy.
    static const char* header[] = {
        "globalProjectName", "rep-proyecto", "rep-ubicacion", "rep-proyectista", "rep-numero", "rep-etapa"};
    for (const char* h : header)
        if (id == h)
            autoSave();
    // Every module with an onInput handler for this id runs it, in registry order, each under its
    // own guard.
    for (const ModuleDecl& m : m_modules) {
        auto it = m.onInput.find(id);
        if (it != m.onInput.end()) {
            const Handler& h = it->second;
            guard(m.key + ": " + id, [this, &h] { h(*this); });
        }
    }
    return true;
}

void Calculadora::autoSave()
{
    // Debounce: three edits within 1.5 s write one copy, 1.5 s after the last; the indicator shows
    // only after a write that did not throw, for 2.5 s.
    if (m_autoSaveTimer && m_services.scheduler)
        m_services.scheduler->cancel(m_autoSaveTimer);
    m_autoSaveTimer = later(RECOVERY_DEBOUNCE_MS, [this] {
        m_autoSaveTimer = 0;
        if (!m_recoveryWriter)
            return;
        bool ok = false;
        guard("autoguardado", [&] {
            m_recoveryWriter();
            ok = true;
        });
        if (!ok)
            return;
        m_autoSavedIndicator = true;
        notify(topics::AUTOSAVE);
        if (m_indicatorTimer && m_services.scheduler)
            m_services.scheduler->cancel(m_indicatorTimer);
        m_indicatorTimer = later(AUTOSAVE_INDICATOR_MS, [this] {
            m_indicatorTimer = 0;
            m_autoSavedIndicator = false;
            notify(topics::AUTOSAVE);
        });
    });
}

// ── tutorial ──

std::string Calculadora::tutorialAddress(const std::string& moduleKey) const
{
    const ModuleInfo* info = findModule(moduleKey);
    if (!info || info->tutorialPage.empty())
        return "";
    const std::string& page = info->tutorialPage;
    if (page.rfind("http://", 0) == 0 || page.rfind("https://", 0) == 0)
        return page;
    std::string base = TUTORIAL_BASE_DEFAULT;
    // A stored base counts only when it is non-empty after trimming; a missing final slash is
    // added, so base "docs" and page "gastos" give "docs/gastos".
    if (m_services.settings)
        if (auto b = m_services.settings->get(TUTORIAL_BASE_KEY); b && !trim(*b).empty())
            base = trim(*b);
    if (base.back() != '/')
        base += '/';
    return base + page;
}

void Calculadora::openTutorial(const std::string& moduleKey)
{
    const std::string address = tutorialAddress(moduleKey);
    if (address.empty()) {
        showToast("Tutorial no disponible para este módulo");
        return;
    }
    if (!m_services.prompt || !m_services.prompt->openAddress(address))
        showToast("No se pudo abrir el navegador.");
}

// ── notifications ──

int Calculadora::subscribe(std::function<void(const std::string&)> listener)
{
    // Tokens only grow and are never reused, so unsubscribing a stale token removes nothing.
    const int token = m_nextToken++;
    m_listeners.emplace(token, std::move(listener));
    return token;
}

void Calculadora::unsubscribe(int token)
{
    m_listeners.erase(token);
}

void Calculadora::notify(const std::string& topic)
{
    // The tokens are copied first so a listener may unsubscribe itself or others during the loop;
    // removed ones are skipped, and one added during the loop is not called for this topic.
    std::vector<int> tokens;
    for (const auto& [token, _] : m_listeners)
        tokens.push_back(token);
    for (int token : tokens)
        if (auto it = m_listeners.find(token); it != m_listeners.end())
            it->second(topic);
}

void abrirWeb(Calculadora& calc, const std::string& direccion)
{
    // An empty address gets a toast and never reaches the prompt.
    if (direccion.empty()) {
        calc.showToast("Este fabricante no tiene una página registrada");
        return;
    }
    UserPrompt* prompt = calc.services().prompt;
    if (!prompt || !prompt->openAddress(direccion))
        calc.showToast("No se pudo abrir el navegador.");
}

bool copiarTexto(Calculadora& calc, const std::string& texto)
{
    UserPrompt* prompt = calc.services().prompt;
    // False when there is no prompt or the copy fails.
    return prompt && prompt->copyText(texto);
}

}  // namespace cx
