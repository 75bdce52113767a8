#include "cinetico.h"

#include <algorithm>
#include <cmath>

#include "common/format.h"
#include "cinetico_reporte.h"

namespace cx::cinetico {

namespace {

constexpr const char* KEY = "cinetico";
const tramos::IdsCondiciones CONDICIONES{"cin-p-inicial", "cin-p-minima", "cin-qmp-ini"};
const tramos::IdsResultados RESULTADOS{"cin-perd-total", "cin-pres-min-r", "cin-vel-max-r"};
constexpr std::size_t PPR_32 = 2;  // the catalog's third record, PPR 32mm
const char* K_TOGGLE_OPEN = "▼ expandir";
const char* K_TOGGLE_CLOSE = "▲ contraer";

Json& lista(Calculadora& calc)
{
    if (!calc.STATE_CIN.tramos.is_array())
        calc.STATE_CIN.tramos = Json::array();
    return calc.STATE_CIN.tramos;
}

void cambiado(Calculadora& calc)
{
    renderTramosC(calc);
    calc.autoSave();
}

} // namespace

double alturaVelocidad(double V)
{
    return V * V / (2 * G);
}

double perdidaDarcy(double L, double D, double hv)
{
    return F_DARCY * (L / (D != 0 ? D : 0.001)) * hv;
}

Cadena calcCadena(const std::vector<tramos::Tramo>& lista, const tramos::Limites& lim)
{
    Cadena c;
    c.lim = lim;
    c.presFinal = lim.p0;
    c.tramos.reserve(lista.size());
    double sumH = 0;
    double heredada = lim.p0;
    for (const tramos::Tramo& t : lista) {
        ResTramo r;
        r.flujo = tramos::caudalDiseno(t, lim.qglobal);
        r.piHeredada = heredada;
        r.piFijo = t.pIniManual.has_value();
        r.pi = r.piFijo ? *t.pIniManual : heredada;
        r.d = tramos::diametroMm(t);
        r.V = tramos::velocidad(r.flujo.q, r.d);
        r.hv = alturaVelocidad(r.V);
        r.hD = perdidaDarcy(t.lreal, r.d / 1000, r.hv);
        r.hT = r.hD;
        for (std::size_t k = 0; k < 3; ++k) {
            r.hk[k] = t.fit[k].K * t.fit[k].cant * r.hv;
            r.hT += r.hk[k];
        }
        sumH += r.hT;
        r.pAcum = sumH;
        r.pf = r.pi - r.hT - t.alt;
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
    return calcCadena(tramos::leerTramos(calc.STATE_CIN.tramos), tramos::leerLimites(calc, CONDICIONES));
}

std::vector<TramoExportC> calcTramosExportC(const Calculadora& calc)
{
    using tramos::redondear;
    const std::vector<tramos::Tramo> lista = tramos::leerTramos(calc.STATE_CIN.tramos);
    const Cadena c = calcCadena(lista, tramos::leerLimites(calc, CONDICIONES));
    std::vector<TramoExportC> out;
    out.reserve(lista.size());
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const tramos::Tramo& t = lista[i];
        const ResTramo& r = c.tramos[i];
        TramoExportC e;
        e.de = t.de;
        e.a = t.a;
        e.mat = t.mat.empty() ? std::string(NOT_COMPUTED) : t.mat;
        e.dint = r.d;
        e.qmpV = r.flujo.q;
        e.lreal = t.lreal;
        e.alt = t.alt;
        e.pIniT = redondear(r.pi, 4);
        for (std::size_t k = 0; k < 3; ++k) {
            const tramos::Slot& s = t.fit[k];
            e.fits[k] = {s.label.empty() ? std::string(NOT_COMPUTED) : s.label, s.K, s.cant, redondear(r.hk[k], 4)};
        }
        e.vel = redondear(r.V, 4);
        e.hfD = redondear(r.hD, 4);
        e.hfTot = redondear(r.hT, 4);
        e.pFin = redondear(r.pf, 4);
        e.pAcum = redondear(r.pAcum, 4);
        e.velOK = r.velOk;
        e.pOK = r.presionOk;
        e.estado = tramos::estadoExport(r.estado);
        out.push_back(e);
    }
    return out;
}

Json toJson(const TramoExportC& t)
{
    Json fits = Json::array();
    for (const FitExport& f : t.fits)
        fits.push_back({{"label", f.label}, {"K", f.K}, {"cant", f.cant}, {"hf", f.hf}});
    return Json{{"de", t.de},       {"a", t.a},         {"mat", t.mat},     {"dint", t.dint},
                {"qmpV", t.qmpV},   {"lreal", t.lreal}, {"alt", t.alt},     {"pIniT", t.pIniT},
                {"fits", fits},     {"vel", t.vel},     {"hfD", t.hfD},     {"hfTot", t.hfTot},
                {"pFin", t.pFin},   {"pAcum", t.pAcum}, {"velOK", t.velOK}, {"pOK", t.pOK},
                {"estado", t.estado}};
}

void renderTramosC(Calculadora& calc)
{
    const Cadena c = calcularTramosCompleto(calc);
    tramos::escribirResultados(calc, RESULTADOS, c.perdTotal, c.presFinal, c.velMax, c.lim);
    if (calc.visiblePanel() == KEY)
        calc.notify(TOPIC);
}

void addTramoCinetico(Calculadora& calc)
{
    const Material& m = tramos::materialNuevoTramo(calc, "cin-material-global", PPR_32);
    lista(calc).push_back(tramos::nuevoTramo(m, true));
    cambiado(calc);
}

void removeTramoCinetico(Calculadora& calc, std::size_t i)
{
    Json& l = lista(calc);
    if (i >= l.size())
        return;
    l.erase(i);
    cambiado(calc);
}

bool editTramoC(Calculadora& calc, std::size_t i, const std::string& campo, const std::string& texto)
{
    if (!tramos::editarCampo(calc, lista(calc), i, campo, texto))
        return false;
    cambiado(calc);
    return true;
}

bool selMatTramoC(Calculadora& calc, std::size_t i, const std::string& label)
{
    if (!tramos::elegirMaterial(calc, lista(calc), i, label))
        return false;
    cambiado(calc);
    return true;
}

bool selFitting(Calculadora& calc, std::size_t i, std::size_t slot, const std::string& label)
{
    if (!tramos::elegirFitting(calc, lista(calc), i, slot, label))
        return false;
    cambiado(calc);
    return true;
}

bool updFitCant(Calculadora& calc, std::size_t i, std::size_t slot, const std::string& texto)
{
    if (!tramos::editarCantidad(calc, lista(calc), i, slot, texto))
        return false;
    cambiado(calc);
    return true;
}

void syncQMPcinetico(Calculadora& calc)
{
    if (!tramos::copiarQmpGastos(calc, "cin-qmp-ini"))
        return;
    renderTramosC(calc);
    calc.showToast("QMP sincronizado desde Gastos AF");
    calc.autoSave();
}

ModuleDecl cineticoModule()
{
    ModuleDecl m;
    m.report = cineticoReporte;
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
        FieldDecl{.id = "cin-p-inicial", .label = "Presión Nodo Inicial (mca)", .kind = FieldKind::Number,
                  .initial = "20", .step = 0.1},
        FieldDecl{.id = "cin-p-minima", .label = "Presión Mínima Admisible (mca)", .kind = FieldKind::Number,
                  .initial = "5", .step = 0.1},
        FieldDecl{.id = "cin-qmp-ini", .label = "QMP inicial (L/min) — auto NCh2485", .kind = FieldKind::Number,
                  .initial = "", .placeholder = "Auto AF", .step = 0.01},
        FieldDecl{.id = "cin-material-global", .label = "Material nuevo tramo", .kind = FieldKind::Choice,
                  .initial = "PPR 40mm", .options = opcionesMaterialGlobal(false)},
    };
    BlockDecl copias;
    copias.title = "Gastos de la instalación — desde módulo Gastos AF";
    copias.buttons = {{"↗ Gastos Artefactos", "Abrir el módulo Gastos Artefactos", "ir-gastos", false, ""}};
    copias.fields = {
        FieldDecl{.id = "cc-qi-af-c", .label = "QI Total — AF", .kind = FieldKind::Result, .unit = "L/min"},
        FieldDecl{.id = "cc-qmp-af-c", .label = "QMP — AF", .kind = FieldKind::Result, .unit = "L/min"},
        FieldDecl{.id = "cc-qi-ac-c", .label = "QI Total — AC", .kind = FieldKind::Result, .unit = "L/min"},
        FieldDecl{.id = "cc-qmp-ac-c", .label = "QMP — AC", .kind = FieldKind::Result, .unit = "L/min"},
        FieldDecl{.id = "cin-cc-nota", .kind = FieldKind::Line,
                  .initial = "Los valores se actualizan al calcular en Gastos Artefactos — QMP = 1.7391 × QI^0.6891 "
                             "(NCh 2485)"},
    };
    cond.children.push_back(copias);
    m.blocks.push_back(cond);

    BlockDecl tabla;
    tabla.title = "Tramos — Método Cinético (3 fittings por tramo)";
    tabla.marker = "⚡";
    tabla.buttons = {{"+ Agregar tramo", "", "add", true, ""}};
    BlockDecl grid;
    grid.kind = BlockDecl::Kind::Typed;
    grid.content = WidgetBlock{TABLA_TRAMOS};
    tabla.children.push_back(grid);
    tabla.fields = {
        FieldDecl{.id = "cin-leyenda", .kind = FieldKind::Line,
                  .initial = "🟢 En norma   🟡 Al límite   🔴 Fuera de norma   · pasa el cursor sobre cada resultado "
                             "para ver la norma"},
        FieldDecl{.id = "cin-perd-total", .label = "Pérdida Total Acumulada", .kind = FieldKind::Result, .unit = "mca"},
        FieldDecl{.id = "cin-pres-min-r", .label = "Presión Mínima en Destino", .kind = FieldKind::Result,
                  .unit = "mca"},
        FieldDecl{.id = "cin-vel-max-r", .label = "Velocidad Máxima", .kind = FieldKind::Result, .unit = "m/s"},
    };
    m.blocks.push_back(tabla);

    BlockDecl ks;
    ks.title = "Tabla de Coeficientes K — Fittings y Singularidades";
    ks.marker = "🔩";
    ks.buttons = {{"", "Mostrar u ocultar la tabla de coeficientes K", "k-toggle", false, "cin-k-toggle"}};
    FieldDecl kToggle{.id = "cin-k-toggle", .kind = FieldKind::Line, .initial = K_TOGGLE_OPEN};
    kToggle.hidden = true;
    ks.fields = {kToggle};
    BlockDecl kBody;
    kBody.kind = BlockDecl::Kind::Typed;
    kBody.id = "cin-k-body";
    kBody.hidden = true;
    kBody.content = WidgetBlock{TABLA_K};
    ks.children.push_back(kBody);
    m.blocks.push_back(ks);

    addRefDiametros(m);

    m.calcular = [](Calculadora& c) { renderTramosC(c); };
    m.entry = [](Calculadora& c) {
        mostrarRefDiametros(c);
        tramos::updateCondicionesContorno(c);
        renderTramosC(c);
    };
    m.clear = [](Calculadora& c) {
        c.STATE_CIN.tramos = Json::array();
        tramos::limpiarResultados(c, RESULTADOS);
        if (c.visiblePanel() == KEY)
            renderTramosC(c);
        c.notify(TOPIC);
    };
    m.actions["add"] = [](Calculadora& c) { addTramoCinetico(c); };
    m.actions["sync-qmp"] = [](Calculadora& c) { syncQMPcinetico(c); };
    m.actions["ir-gastos"] = [](Calculadora& c) { c.navGo("gastos", "ap"); };
    m.actions["k-toggle"] = [](Calculadora& c) {
        const bool open = !c.fields().visible("cin-k-body");
        c.fields().setVisible("cin-k-body", open);
        c.fields().setText("cin-k-toggle", open ? K_TOGGLE_CLOSE : K_TOGGLE_OPEN);
    };
    m.actions["startup"] = [](Calculadora& c) {
        // A project opened or restored brings its own stretches: its totals are computed at once.
        c.subscribe([&c](const std::string& topic) {
            if (topic != "tramos")
                return;
            c.guard("cinetico: proyecto", [&c] {
                if (!c.STATE_CIN.tramos.empty() || c.fields().computed("cin-perd-total"))
                    renderTramosC(c);
            });
        });
    };
    auto typedCondicion = [](const char* id, const char* nombre, const char* usa) {
        return [id, nombre, usa](Calculadora& c) {
            tramos::avisarCondicion(c, id, nombre, usa);
            renderTramosC(c);
            c.autoSave();
        };
    };
    m.onInput["cin-p-inicial"] = typedCondicion("cin-p-inicial", "Presión nodo inicial", "20 mca");
    m.onInput["cin-p-minima"] = typedCondicion("cin-p-minima", "Presión mínima", "5 mca");
    m.onInput["cin-qmp-ini"] = typedCondicion("cin-qmp-ini", "QMP inicial", "el QMP de Gastos AF");
    m.onInput["cin-material-global"] = [](Calculadora& c) { c.autoSave(); };
    return m;
}

} // namespace cx::cinetico
