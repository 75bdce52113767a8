/*
 * Plugs the kinetic method into the shared stretch-chain engine in tramos. METODO() builds, once,
 * a descriptor saying where the stretches are stored, which fields hold the conditions and
 * results, the default material and the per-stretch loss rule. Every public handler below passes
 * that descriptor to the matching tramos function. calcCadena supplies the rule: Darcy–Weisbach
 * friction plus three fitting slots. calcTramosExportC reruns the chain to build rounded export
 * records, and cineticoModule declares the panel, including a collapsible table of K coefficients.
 */
#include "cinetico.h"

#include <algorithm>
#include <cmath>

#include "cinetico_reporte.h"
#include "common/format.h"

namespace cx::cinetico {

namespace {

constexpr const char* KEY = "cinetico";
constexpr std::size_t PPR_32 = 2;  // the catalog's third record, PPR 32mm
const char* K_TOGGLE_OPEN = "▼ expandir";
const char* K_TOGGLE_CLOSE = "▲ contraer";

// Resets the stored value to an empty array whenever it is not an array (for instance null on
// first use). This lets the engine always treat it as a list, though any non-array content is
// discarded.
Json& lista(Calculadora& calc)
{
    if (!calc.STATE_CIN.tramos.is_array())
        calc.STATE_CIN.tramos = Json::array();
    return calc.STATE_CIN.tramos;
}

}  // namespace

const tramos::Metodo& METODO()
{
    // A function-local static, built on first call and shared by every handler. The condition ids
    // listed here must match the fields declared in cineticoModule, or the engine will read values
    // that do not exist.
    static const tramos::Metodo m{
        .key = KEY,
        .topic = TOPIC,
        .lista = lista,
        .leer = [](const Calculadora& c) -> const Json& { return c.STATE_CIN.tramos; },
        .condiciones = {"cin-p-inicial", "cin-p-minima", "cin-qmp-ini"},
        .resultados = {"cin-perd-total", "cin-pres-min-r", "cin-vel-max-r"},
        .nombresCondiciones = {"Presión nodo inicial", "Presión mínima", "QMP inicial"},
        .materialGlobal = "cin-material-global",
        .materialInicial = [](const Calculadora&) { return PPR_32; },
        .conFittings = true,
        .calcular = [](const std::vector<tramos::Tramo>& l, const tramos::Limites& lim,
                        const Calculadora&) { return calcCadena(l, lim); },
        .anotar = nullptr,
    };
    return m;
}

// For example, V = 1.5 m/s gives 2.25 / 19.62 ≈ 0.115 m.
double alturaVelocidad(double V)
{
    return V * V / (2 * G);
}

// The substitute diameter keeps a zero D from dividing by zero. For example, L 10 m, D 0.02 m and
// hv 0.115 m give 0.02 × 500 × 0.115 = 1.15 m.
double perdidaDarcy(double L, double D, double hv)
{
    return F_DARCY * (L / (D != 0 ? D : 0.001)) * hv;
}

Cadena calcCadena(const std::vector<tramos::Tramo>& lista, const tramos::Limites& lim)
{
    // The engine supplies each stretch with r already holding V and d. The lambda fills hv, hD and
    // hk[0..2], then returns the stretch's total loss.
    return tramos::calcCadena(lista, lim, [](const tramos::Tramo& t, ResTramo& r) {
        r.hv = alturaVelocidad(r.V);
        // r.d is in millimetres, so it is converted to metres before the Darcy term.
        r.hD = perdidaDarcy(t.lreal, r.d / 1000, r.hv);
        double h = r.hD;
        for (std::size_t k = 0; k < 3; ++k) {
            // Each slot adds K × count × hv, so an empty slot with K or count 0 adds nothing. For
            // example, two elbows with K 0.9 at hv 0.115 m give 0.207 m.
            r.hk[k] = t.fit[k].K * t.fit[k].cant * r.hv;
            h += r.hk[k];
        }
        return h;
    });
}

Cadena calcularTramosCompleto(const Calculadora& calc)
{
    return tramos::calcular(calc, METODO());
}

std::vector<TramoExportC> calcTramosExportC(const Calculadora& calc)
{
    using tramos::redondear;
    // Recomputes the chain from the stored stretches and the current condition fields, so the
    // export does not depend on what the table last rendered.
    const std::vector<tramos::Tramo> lista = tramos::leerTramos(calc.STATE_CIN.tramos);
    const Cadena c = calcCadena(lista, tramos::leerLimites(calc, METODO().condiciones));
    std::vector<TramoExportC> out;
    out.reserve(lista.size());
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const tramos::Tramo& t = lista[i];
        // Relies on the chain returning one result per input stretch, in the same order.
        const ResTramo& r = c.tramos[i];
        TramoExportC e;
        e.de = t.de;
        e.a = t.a;
        e.mat = t.mat.empty() ? std::string(NOT_COMPUTED) : t.mat;
        e.dint = r.d;
        e.qmpV = r.flujo.q;
        e.lreal = t.lreal;
        e.alt = t.alt;
        // Computed losses and pressures are rounded to 4 decimals for export, while dint, qmpV,
        // lreal and alt pass through as they are.
        e.pIniT = redondear(r.pi, 4);
        for (std::size_t k = 0; k < 3; ++k) {
            const tramos::Slot& s = t.fit[k];
            e.fits[k] = {s.label.empty() ? std::string(NOT_COMPUTED) : s.label, s.K, s.cant, redondear(r.hk[k], 4)};
        }
        e.vel = redondear(r.V, 4);
        e.hfD = redondear(r.hD, 4);
        e.hfTot = redondear(r.h, 4);
        e.pFin = redondear(r.pf, 4);
        e.pAcum = redondear(r.pAcum, 4);
        e.velOK = r.velOk;
        e.pOK = r.presionOk;
        e.estado = tramos::estadoExport(r.estado);
        out.push_back(e);
    }
    return out;
}

// The key names here are what the JSON consumers read, so renaming a field in TramoExportC must
// not change them.
Json toJson(const TramoExportC& t)
{
    Json fits = Json::array();
    for (const FitExport& f : t.fits)
        fits.push_back({{"label", f.label}, {"K", f.K}, {"cant", f.cant}, {"hf", f.hf}});
    return Json{{"de", t.de}, {"a", t.a}, {"mat", t.mat}, {"dint", t.dint}, {"qmpV", t.qmpV}, {"lreal", t.lreal},
        {"alt", t.alt}, {"pIniT", t.pIniT}, {"fits", fits}, {"vel", t.vel}, {"hfD", t.hfD}, {"hfTot", t.hfTot},
        {"pFin", t.pFin}, {"pAcum", t.pAcum}, {"velOK", t.velOK}, {"pOK", t.pOK}, {"estado", t.estado}};
}

void renderTramosC(Calculadora& calc)
{
    tramos::render(calc, METODO());
}

void addTramoCinetico(Calculadora& calc)
{
    tramos::agregar(calc, METODO());
}

void removeTramoCinetico(Calculadora& calc, std::size_t i)
{
    tramos::quitar(calc, METODO(), i);
}

bool editTramoC(Calculadora& calc, std::size_t i, const std::string& campo, const std::string& texto)
{
    return tramos::editar(calc, METODO(), i, campo, texto);
}

bool selMatTramoC(Calculadora& calc, std::size_t i, const std::string& label)
{
    return tramos::editarMaterial(calc, METODO(), i, label);
}

bool selFitting(Calculadora& calc, std::size_t i, std::size_t slot, const std::string& label)
{
    return tramos::editarFitting(calc, METODO(), i, slot, label);
}

bool updFitCant(Calculadora& calc, std::size_t i, std::size_t slot, const std::string& texto)
{
    return tramos::editarCantidadFitting(calc, METODO(), i, slot, texto);
}

void syncQMPcinetico(Calculadora& calc)
{
    tramos::sincronizarQmp(calc, METODO());
}

ModuleDecl cineticoModule()
{
    ModuleDecl m;
    m.followsCountry = true;
    m.computedField = "cin-perd-total";
    m.report = cineticoReporte;

    BlockDecl ks;
    ks.title = "Tabla de Coeficientes K — Accesorios y Singularidades";
    ks.marker = "🔩";
    // The button's action id "k-toggle" is bound in m.actions below; the hidden field cin-k-toggle
    // holds the label the button shows.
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

    tramos::Panel panel{
        .formula = FORMULA,
        .tabla = TABLA_TRAMOS,
        .condiciones =
            {
                FieldDecl{.id = "cin-p-inicial",
                    .label = "Presión Nodo Inicial (mca)",
                    .kind = FieldKind::Number,
                    .initial = "20",
                    .step = 0.1},
                FieldDecl{.id = "cin-p-minima",
                    .label = "Presión Mínima Admisible (mca)",
                    .kind = FieldKind::Number,
                    .initial = "5",
                    .step = 0.1},
                FieldDecl{.id = "cin-qmp-ini",
                    .label = "QMP inicial (L/min) — auto NCh2485",
                    .kind = FieldKind::Number,
                    .initial = "",
                    .placeholder = "Auto AF",
                    .step = 0.01},
                FieldDecl{.id = "cin-material-global",
                    .label = "Material nuevo tramo",
                    .kind = FieldKind::Choice,
                    .initial = "PPR 40mm",
                    .options = opcionesMaterialGlobal(false)},
            },
        .sufijoCopias = "-c",
        .notaCopias = "cin-cc-nota",
        .tituloTabla = "Tramos — Método Cinético (3 accesorios por tramo)",
        .marcaTabla = "⚡",
        .leyenda = "cin-leyenda",
        .adicionales = {ks},
    };
    tramos::declararPanel(m, METODO(), panel);
    m.actions["k-toggle"] = [](Calculadora& c) {
        // Flips the current visibility of the body, which starts hidden, so the first press opens
        // the table and switches the label to the collapse text.
        const bool open = !c.fields().visible("cin-k-body");
        c.fields().setVisible("cin-k-body", open);
        c.fields().setText("cin-k-toggle", open ? K_TOGGLE_CLOSE : K_TOGGLE_OPEN);
    };
    return m;
}

}  // namespace cx::cinetico
