/*
 * Computes pressure losses along a chain of pipe stretches by handing this module's description to
 * the generic tramos engine. METODO gives the engine the state list, the condition and result
 * fields, the global material and the per-stretch loss, and each public handler just forwards to
 * the engine with it. The loss of a stretch is Hazen-Williams friction over an equivalent length,
 * with no fittings added. calcTramosExport reruns the chain on the stored stretches to build
 * export rows, and perdidasModule declares the panel and passes it to tramos::declararPanel.
 */
#include "perdidas.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "calculator/core/links.h"
#include "common/format.h"
#include "perdidas_reporte.h"

namespace cx::perdidas {

namespace {

constexpr const char* KEY = "perdidas";

// The first record of family ppr: the pipe of a new stretch when the global one is unknown.
std::size_t primerPpr(const Calculadora& calc)
{
    // When no record has family ppr the result is 0, which then names whatever record comes first,
    // not a ppr one.
    for (std::size_t i = 0; i < calc.MATERIALES.size(); ++i)
        if (calc.MATERIALES[i].familia == "ppr")
            return i;
    return 0;
}

Json& lista(Calculadora& calc)
{
    // Any state that is not an array is replaced by an empty array before the engine gets the
    // reference.
    if (!calc.STATE.tramos.is_array())
        calc.STATE.tramos = Json::array();
    return calc.STATE.tramos;
}

// A drawn stretch carries what this drawing computed for it.
void anotar(Json& l, const Cadena& c)
{
    // Walks only as far as both the stored list and the computed results reach, and skips entries
    // that are not objects. lequiv goes through tramos::numero; the two flow keys are written raw.
    for (std::size_t i = 0; i < l.size() && i < c.tramos.size(); ++i) {
        if (!l[i].is_object())
            continue;
        l[i]["lequiv"] = tramos::numero(c.tramos[i].leq);
        l[i]["_qmpCalc"] = c.tramos[i].flujo.q;
        l[i]["_qmpAuto"] = c.tramos[i].flujo.qauto;
    }
}

}  // namespace

const tramos::Metodo& METODO()
{
    // A function-local static, built on the first call, so every handler passes the engine the
    // same description.
    static const tramos::Metodo m{
        .key = KEY,
        .topic = TOPIC,
        .lista = lista,
        .leer = [](const Calculadora& c) -> const Json& { return c.STATE.tramos; },
        .condiciones = {"p-inicial", "p-minima", "qmp-inicial-p"},
        .resultados = {"perd-total", "pres-min-r", "vel-max-r"},
        .nombresCondiciones = {"Presión en nodo inicial", "Presión mínima", "QMP tramo 1"},
        .materialGlobal = "material-global",
        .materialInicial = primerPpr,
        .conFittings = false,
        .calcular = [](const std::vector<tramos::Tramo>& l, const tramos::Limites& lim,
                        const Calculadora& c) { return calcCadena(l, lim, c.MATERIALES); },
        .anotar = anotar,
    };
    return m;
}

double jHazenWilliams(double qs, double C, double D)
{
    // A zero, negative or NaN flow, coefficient or diameter gives a gradient of 0; the negated
    // comparisons also catch NaN.
    if (!(qs > 0) || !(D > 0) || !(C > 0))
        return 0;
    // Hazen-Williams in SI units, with qs in m³/s and D in m, giving metres of head per metre of
    // pipe. For example qs = 0.001, C = 150 and D = 0.02 give 10.67·2.78e-6 / (10720·5.33e-9),
    // about 0.52 m/m.
    return 10.67 * std::pow(qs, 1.852) / (std::pow(C, 1.852) * std::pow(D, 4.87));
}

Cadena calcCadena(
    const std::vector<tramos::Tramo>& lista, const tramos::Limites& lim, const std::vector<Material>& catalogo)
{
    std::unordered_map<std::string, double> coef;
    for (const Material& m : catalogo)
        coef.emplace(m.label, m.C);  // the first record of a label wins, as the lookup by label does
    return tramos::calcCadena(lista, lim, [&coef](const tramos::Tramo& t, ResTramo& r) {
        // The equivalent length is the real length times FACTOR_LEQ, rounded to 4 decimals before
        // it multiplies J.
        r.leq = tramos::redondear(t.lreal * FACTOR_LEQ, 4);
        auto it = coef.find(t.mat);
        // A label missing from the catalog falls back to coefTramo with an empty catalog, using
        // the stretch's family and its own C.
        r.C = it != coef.end() ? it->second : coefTramo({}, t.mat, t.familia, t.C);
        // Dividing by 60000 turns L/min into m³/s, and dividing by 1000 turns mm into m, so 60
        // L/min becomes 0.001 m³/s.
        r.J = jHazenWilliams(r.flujo.q / 60000, r.C, r.d / 1000);
        // The lambda returns the stretch's friction loss in metres, J times the equivalent length.
        return r.J * r.leq;
    });
}

Cadena calcularTramosCompleto(const Calculadora& calc)
{
    return tramos::calcular(calc, METODO());
}

std::vector<TramoExport> calcTramosExport(const Calculadora& calc)
{
    using tramos::redondear;
    // This path only reads: the chain is computed straight from the stored stretches and the
    // condition fields, and nothing is annotated back into the state.
    const std::vector<tramos::Tramo> lista = tramos::leerTramos(calc.STATE.tramos);
    const Cadena c = calcCadena(lista, tramos::leerLimites(calc, METODO().condiciones), calc.MATERIALES);
    std::vector<TramoExport> out;
    out.reserve(lista.size());
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const tramos::Tramo& t = lista[i];
        // c.tramos is indexed in step with lista.
        const ResTramo& r = c.tramos[i];
        TramoExport e;
        e.de = t.de;
        e.a = t.a;
        e.lReal = t.lreal;
        e.lEquiv = r.leq;
        // An empty material label is exported as NOT_COMPUTED.
        e.mat = t.mat.empty() ? std::string(NOT_COMPUTED) : t.mat;
        e.C = r.C;
        e.dint = r.d;
        e.qi = t.qi;
        // qmp is rounded to 4 decimals for display, while qmpV keeps the unrounded flow.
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
    return Json{{"de", t.de}, {"a", t.a}, {"lReal", t.lReal}, {"lEquiv", t.lEquiv}, {"mat", t.mat}, {"C", t.C},
        {"dint", t.dint}, {"qi", t.qi}, {"qmp", t.qmp}, {"qmpV", t.qmpV}, {"qmpMode", t.qmpMode}, {"pIniT", t.pIniT},
        {"alt", t.alt}, {"vel", t.vel}, {"J", t.J}, {"perd", t.perd}, {"pAcum", t.pAcum}, {"pFin", t.pFin},
        {"velOK", t.velOK}, {"pOK", t.pOK}, {"estado", t.estado}};
}

void renderTramos(Calculadora& calc)
{
    tramos::render(calc, METODO());
}

void addTramo(Calculadora& calc)
{
    tramos::agregar(calc, METODO());
}

void removeTramo(Calculadora& calc, std::size_t i)
{
    tramos::quitar(calc, METODO(), i);
}

bool editTramo(Calculadora& calc, std::size_t i, const std::string& campo, const std::string& texto)
{
    return tramos::editar(calc, METODO(), i, campo, texto);
}

bool selMatTramo(Calculadora& calc, std::size_t i, const std::string& label)
{
    return tramos::editarMaterial(calc, METODO(), i, label);
}

void syncQMPfromGastosP(Calculadora& calc)
{
    tramos::sincronizarQmp(calc, METODO());
}

ModuleDecl perdidasModule()
{
    ModuleDecl m;
    m.followsCountry = true;
    m.computedField = link::PERD_TOTAL;
    m.report = perdidasReporte;
    // The condition field ids match METODO's condiciones and materialGlobal, and that match is how
    // the engine reads their values back.
    tramos::Panel panel{
        .formula = FORMULA,
        .tabla = TABLA_TRAMOS,
        .condiciones =
            {
                FieldDecl{.id = "p-inicial",
                    .label = "Presión en Nodo Inicial (mca)",
                    .kind = FieldKind::Number,
                    .initial = "20",
                    .hint = "Presión disponible en inicio de red",
                    .step = 0.1},
                FieldDecl{.id = "p-minima",
                    .label = "Presión Mínima Admisible (mca)",
                    .kind = FieldKind::Number,
                    .initial = "5",
                    .hint = "P mín. en último artefacto (Art. 38 RIDAA)",
                    .step = 0.1},
                FieldDecl{.id = "qmp-inicial-p",
                    .label = "QMP Tramo 1 — L/min (auto desde QI si vacío)",
                    .kind = FieldKind::Number,
                    .initial = "",
                    .hint = "Cada tramo calcula su propio QMP desde QI ingresado",
                    .placeholder = "Auto NCh2485",
                    .step = 0.01},
                FieldDecl{.id = "material-global",
                    .label = "Material tubería global (nuevo tramo)",
                    .kind = FieldKind::Choice,
                    .initial = "PPR 40mm",
                    .options = opcionesMaterialGlobal(true)},
            },
        .sufijoCopias = "",
        .notaCopias = "perd-cc-nota",
        .tituloTabla = "Tramos de Cálculo",
        .marcaTabla = "📐",
        .leyenda = "perd-leyenda",
    };
    tramos::declararPanel(m, METODO(), panel);
    return m;
}

}  // namespace cx::perdidas
