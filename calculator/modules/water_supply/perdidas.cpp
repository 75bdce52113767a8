#include "perdidas.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "common/format.h"
#include "perdidas_reporte.h"

namespace cx::perdidas {

namespace {

constexpr const char* KEY = "perdidas";
const tramos::IdsCondiciones CONDICIONES{"p-inicial", "p-minima", "qmp-inicial-p"};
const tramos::IdsResultados RESULTADOS{"perd-total", "pres-min-r", "vel-max-r"};

// The first record of family ppr: the pipe of a new stretch when the global one is unknown.
std::size_t primerPpr(const Calculadora& calc)
{
    for (std::size_t i = 0; i < calc.MATERIALES.size(); ++i)
        if (calc.MATERIALES[i].familia == "ppr")
            return i;
    return 0;
}

Json& lista(Calculadora& calc)
{
    if (!calc.STATE.tramos.is_array())
        calc.STATE.tramos = Json::array();
    return calc.STATE.tramos;
}

void cambiado(Calculadora& calc)
{
    renderTramos(calc);
    calc.autoSave();
}

} // namespace

double jHazenWilliams(double qs, double C, double D)
{
    if (!(qs > 0) || !(D > 0) || !(C > 0))
        return 0;
    return 10.67 * std::pow(qs, 1.852) / (std::pow(C, 1.852) * std::pow(D, 4.87));
}

Cadena calcCadena(const std::vector<tramos::Tramo>& lista, const tramos::Limites& lim,
                  const std::vector<Material>& catalogo)
{
    Cadena c;
    c.lim = lim;
    c.presFinal = lim.p0;
    c.tramos.reserve(lista.size());
    std::unordered_map<std::string, double> coef;
    for (const Material& m : catalogo)
        coef.emplace(m.label, m.C);  // the first record of a label wins, as the lookup by label does

    double sumH = 0;
    double heredada = lim.p0;
    for (const tramos::Tramo& t : lista) {
        ResTramo r;
        r.leq = tramos::redondear(t.lreal * FACTOR_LEQ, 4);
        r.flujo = tramos::caudalDiseno(t, lim.qglobal);
        r.piHeredada = heredada;
        r.piFijo = t.pIniManual.has_value();
        r.pi = r.piFijo ? *t.pIniManual : heredada;
        r.d = tramos::diametroMm(t);
        auto it = coef.find(t.mat);
        r.C = it != coef.end() ? it->second : coefTramo({}, t.mat, t.familia, t.C);
        const double D = r.d / 1000;
        const double qs = r.flujo.q / 60000;
        r.V = tramos::velocidad(r.flujo.q, r.d);
        r.J = jHazenWilliams(qs, r.C, D);
        r.h = r.J * r.leq;
        sumH += r.h;
        r.pAcum = sumH;
        r.pf = r.pi - r.h - t.alt;
        heredada = r.pf;
        r.velOk = tramos::velocidadOk(r.V, lim);
        r.presionOk = r.pf >= lim.pmin;
        r.estado = tramos::estadoDe(r.velOk, r.presionOk);
        c.velMax = std::max(c.velMax, r.V);
        c.presFinal = r.pf;
        c.tramos.push_back(r);
    }
    c.perdTotal = sumH;
    return c;
}

Cadena calcularTramosCompleto(const Calculadora& calc)
{
    return calcCadena(tramos::leerTramos(calc.STATE.tramos), tramos::leerLimites(calc, CONDICIONES), calc.MATERIALES);
}

std::vector<TramoExport> calcTramosExport(const Calculadora& calc)
{
    using tramos::redondear;
    const std::vector<tramos::Tramo> lista = tramos::leerTramos(calc.STATE.tramos);
    const Cadena c = calcCadena(lista, tramos::leerLimites(calc, CONDICIONES), calc.MATERIALES);
    std::vector<TramoExport> out;
    out.reserve(lista.size());
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const tramos::Tramo& t = lista[i];
        const ResTramo& r = c.tramos[i];
        TramoExport e;
        e.de = t.de;
        e.a = t.a;
        e.lReal = t.lreal;
        e.lEquiv = r.leq;
        e.mat = t.mat.empty() ? std::string(NOT_COMPUTED) : t.mat;
        e.C = r.C;
        e.dint = r.d;
        e.qi = t.qi;
        e.qmp = redondear(r.flujo.q, 4);
        e.qmpV = r.flujo.q;
        e.qmpMode = tramos::modoExport(r.flujo.modo);
        e.pIniT = redondear(r.pi, 4);
        e.alt = t.alt;
        e.vel = redondear(r.V, 4);
        e.J = redondear(r.J, 6);
        e.perd = redondear(r.h, 4);
        e.pAcum = redondear(r.pAcum, 4);
        e.pFin = redondear(r.pf, 4);
        e.velOK = r.velOk;
        e.pOK = r.presionOk;
        e.estado = tramos::estadoExport(r.estado);
        out.push_back(e);
    }
    return out;
}

Json toJson(const TramoExport& t)
{
    return Json{{"de", t.de},       {"a", t.a},         {"lReal", t.lReal}, {"lEquiv", t.lEquiv},
                {"mat", t.mat},     {"C", t.C},         {"dint", t.dint},   {"qi", t.qi},
                {"qmp", t.qmp},     {"qmpV", t.qmpV},   {"qmpMode", t.qmpMode}, {"pIniT", t.pIniT},
                {"alt", t.alt},     {"vel", t.vel},     {"J", t.J},         {"perd", t.perd},
                {"pAcum", t.pAcum}, {"pFin", t.pFin},   {"velOK", t.velOK}, {"pOK", t.pOK},
                {"estado", t.estado}};
}

void renderTramos(Calculadora& calc)
{
    const Cadena c = calcularTramosCompleto(calc);
    tramos::escribirResultados(calc, RESULTADOS, c.perdTotal, c.presFinal, c.velMax, c.lim);
    if (calc.visiblePanel() != KEY)
        return;
    // A drawn stretch carries what this drawing computed for it.
    Json& l = lista(calc);
    for (std::size_t i = 0; i < l.size() && i < c.tramos.size(); ++i) {
        if (!l[i].is_object())
            continue;
        l[i]["lequiv"] = tramos::numero(c.tramos[i].leq);
        l[i]["_qmpCalc"] = c.tramos[i].flujo.q;
        l[i]["_qmpAuto"] = c.tramos[i].flujo.qauto;
    }
    calc.notify(TOPIC);
}

void addTramo(Calculadora& calc)
{
    const Material& m = tramos::materialNuevoTramo(calc, "material-global", primerPpr(calc));
    lista(calc).push_back(tramos::nuevoTramo(m, false));
    cambiado(calc);
}

void removeTramo(Calculadora& calc, std::size_t i)
{
    Json& l = lista(calc);
    if (i >= l.size())
        return;
    l.erase(i);
    cambiado(calc);
}

bool editTramo(Calculadora& calc, std::size_t i, const std::string& campo, const std::string& texto)
{
    if (!tramos::editarCampo(calc, lista(calc), i, campo, texto))
        return false;
    cambiado(calc);
    return true;
}

bool selMatTramo(Calculadora& calc, std::size_t i, const std::string& label)
{
    if (!tramos::elegirMaterial(calc, lista(calc), i, label))
        return false;
    cambiado(calc);
    return true;
}

void syncQMPfromGastosP(Calculadora& calc)
{
    if (!tramos::copiarQmpGastos(calc, "qmp-inicial-p"))
        return;
    renderTramos(calc);
    calc.showToast("QMP sincronizado desde Gastos AF");
    calc.autoSave();
}

ModuleDecl perdidasModule()
{
    ModuleDecl m;
    m.report = perdidasReporte;
    m.available = true;
    m.toolbar.limpiar = true;
    m.toolbar.calcular = true;

    BlockDecl banner;
    banner.kind = BlockDecl::Kind::Typed;
    banner.content = WidgetBlock{FORMULA};
    m.blocks.push_back(banner);

    BlockDecl cond;
    cond.title = "Condiciones de Contorno";
    cond.marker = "🎯";
    cond.columns = 4;
    cond.buttons = {{"↔ AF", "Usar QMP calculado de Gastos AF", "sync-qmp", false, ""}};
    cond.fields = {
        FieldDecl{.id = "p-inicial", .label = "Presión en Nodo Inicial (mca)", .kind = FieldKind::Number,
                  .initial = "20", .hint = "Presión disponible en inicio de red", .step = 0.1},
        FieldDecl{.id = "p-minima", .label = "Presión Mínima Admisible (mca)", .kind = FieldKind::Number,
                  .initial = "5", .hint = "P mín. en último artefacto (Art. 38 RIDAA)", .step = 0.1},
        FieldDecl{.id = "qmp-inicial-p", .label = "QMP Tramo 1 — L/min (auto desde QI si vacío)",
                  .kind = FieldKind::Number, .initial = "", .hint = "Cada tramo calcula su propio QMP desde QI ingresado",
                  .placeholder = "Auto NCh2485", .step = 0.01},
        FieldDecl{.id = "material-global", .label = "Material tubería global (nuevo tramo)", .kind = FieldKind::Choice,
                  .initial = "PPR 40mm", .options = opcionesMaterialGlobal(true)},
    };
    BlockDecl copias;
    copias.title = "Gastos de la instalación — desde módulo Gastos AF";
    copias.buttons = {{"↗ Gastos Artefactos", "Abrir el módulo Gastos Artefactos", "ir-gastos", false, ""}};
    copias.fields = {
        FieldDecl{.id = "cc-qi-af", .label = "QI Total — AF", .kind = FieldKind::Result, .unit = "L/min"},
        FieldDecl{.id = "cc-qmp-af", .label = "QMP — AF", .kind = FieldKind::Result, .unit = "L/min"},
        FieldDecl{.id = "cc-qi-ac", .label = "QI Total — AC", .kind = FieldKind::Result, .unit = "L/min"},
        FieldDecl{.id = "cc-qmp-ac", .label = "QMP — AC", .kind = FieldKind::Result, .unit = "L/min"},
        FieldDecl{.id = "perd-cc-nota", .kind = FieldKind::Line,
                  .initial = "Los valores se actualizan al calcular en Gastos Artefactos — QMP = 1.7391 × QI^0.6891 "
                             "(NCh 2485)"},
    };
    cond.children.push_back(copias);
    m.blocks.push_back(cond);

    BlockDecl tabla;
    tabla.title = "Tramos de Cálculo";
    tabla.marker = "📐";
    tabla.buttons = {{"+ Agregar tramo", "", "add", true, ""}};
    BlockDecl grid;
    grid.kind = BlockDecl::Kind::Typed;
    grid.content = WidgetBlock{TABLA_TRAMOS};
    tabla.children.push_back(grid);
    tabla.fields = {
        FieldDecl{.id = "perd-leyenda", .kind = FieldKind::Line,
                  .initial = "🟢 En norma   🟡 Al límite   🔴 Fuera de norma   · pasa el cursor sobre cada resultado "
                             "para ver la norma"},
        FieldDecl{.id = "perd-total", .label = "Pérdida Total Acumulada", .kind = FieldKind::Result, .unit = "mca"},
        FieldDecl{.id = "pres-min-r", .label = "Presión Mínima en Destino", .kind = FieldKind::Result, .unit = "mca"},
        FieldDecl{.id = "vel-max-r", .label = "Velocidad Máxima", .kind = FieldKind::Result, .unit = "m/s"},
    };
    m.blocks.push_back(tabla);

    addRefDiametros(m);

    m.calcular = [](Calculadora& c) { renderTramos(c); };
    m.entry = [](Calculadora& c) {
        mostrarRefDiametros(c);
        tramos::updateCondicionesContorno(c);
        renderTramos(c);
    };
    m.clear = [](Calculadora& c) {
        c.STATE.tramos = Json::array();
        tramos::limpiarResultados(c, RESULTADOS);
        if (c.visiblePanel() == KEY)
            renderTramos(c);
        c.notify(TOPIC);
    };
    m.actions["add"] = [](Calculadora& c) { addTramo(c); };
    m.actions["sync-qmp"] = [](Calculadora& c) { syncQMPfromGastosP(c); };
    m.actions["ir-gastos"] = [](Calculadora& c) { c.navGo("gastos", "ap"); };
    m.actions["startup"] = [](Calculadora& c) {
        // A project opened or restored brings its own stretches: its totals are computed at once,
        // so the modules that read them never see those of the work that was open before.
        c.subscribe([&c](const std::string& topic) {
            if (topic != "tramos")
                return;
            c.guard("perdidas: proyecto", [&c] {
                if (!c.STATE.tramos.empty() || c.fields().computed("perd-total"))
                    renderTramos(c);
            });
        });
    };
    auto typedCondicion = [](const char* id, const char* nombre, const char* usa) {
        return [id, nombre, usa](Calculadora& c) {
            tramos::avisarCondicion(c, id, nombre, usa);
            renderTramos(c);
            c.autoSave();
        };
    };
    m.onInput["p-inicial"] = typedCondicion("p-inicial", "Presión en nodo inicial", "20 mca");
    m.onInput["p-minima"] = typedCondicion("p-minima", "Presión mínima", "5 mca");
    m.onInput["qmp-inicial-p"] = typedCondicion("qmp-inicial-p", "QMP tramo 1", "el QMP de Gastos AF");
    m.onInput["material-global"] = [](Calculadora& c) { c.autoSave(); };
    return m;
}

} // namespace cx::perdidas
