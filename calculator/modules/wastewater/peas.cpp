/*
 * Sizes a sewage pumping station (PEAS) as a chain of steps: flows by Harmon, wet well, head and
 * NPSH, pump power and standard motor, electrical supply, then a text memoria. Each step reads the
 * earlier results back from their displayed text (mostrado), so the steps share only the
 * FieldStore plus an Estado holding the preset flag and the pipe table rows. calcPEASCompleto runs
 * the steps in order; at the first that fails, limpiarDesde clears that step's results and all
 * later ones. The flow steps also run alone as inputs change: project type → preset → population →
 * Harmon. Catalogue, checklist, form pages and module wiring complete the panel.
 */
#include "peas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "calculator/core/entradas.h"
#include "calculator/core/form_bloques.h"
#include "calculator/core/project_file.h"
#include "calculator/modules/diagramas.h"
#include "calculator/modules/water_supply/mensajes.h"
#include "calculator/reports/emisor.h"
#include "calculator/reports/lectura.h"
#include "common/format.h"
#include "common/number.h"
#include "common/typed_input.h"
#include "peas_reporte.h"

namespace cx::peas {

namespace {

// MSG_POZO, MSG_HMT and MSG_BOMBA are the toasts a step shows when an earlier step's results are
// missing; calcPEASCompleto reads the current toast back as its reason to stop.
const char* const MSG_SIN_POBLACION = "Ingrese la población (N° viviendas × densidad) para calcular los caudales";
const char* const MSG_POZO = "Calcule primero los caudales (sub-módulo 1)";
const char* const MSG_HMT = "Calcule primero los caudales";
const char* const MSG_BOMBA = "Calcule primero caudales y HMT";
const char* const MSG_COMPLETO = "PEAS calculada completamente";
// Initial text of the memoria field; peasCopiarMemoria compares against it to tell that no memoria
// has been generated.
const char* const MEMORIA_INICIAL =
    "Calcule todos los sub-módulos y presione \"⚡ Calcular todo\" para generar la memoria.";
const char* const RECOM_INICIAL = "Calcule para obtener recomendación de bomba";
const char* const ESQUEMA_INICIAL = "Calcule para ver el esquema dimensional";

// The inputs "🗑 Limpiar" puts back to their initial values.
const char* const ENTRADAS[] = {"peas-tipo-proy", "peas-nviv", "peas-dens", "peas-pob", "peas-dot", "peas-cr",
    "peas-inf", "peas-period", "peas-config", "peas-tmin", "peas-tmax", "peas-forma-pozo", "peas-diam-pozo",
    "peas-pozo-L", "peas-pozo-B", "peas-h-libre", "peas-h-sum", "peas-hg", "peas-limp", "peas-dn-imp", "peas-mat-imp",
    "peas-C", "peas-kloc", "peas-hasp", "peas-pserv", "peas-altitud", "peas-onda", "peas-tv", "peas-tipo-bomba",
    "peas-eta-b", "peas-eta-m", "peas-fs", "peas-rpm", "peas-npshr", "peas-cat-compat", "peas-tension", "peas-cosphi",
    "peas-eta-vfd", "peas-genset"};

// What each step writes, in the order of the chain; a step that stops clears its own and the
// later ones, so no result stands on flows that are no longer shown.
const std::vector<std::string>& resultadosPaso(int paso)
{
    // The index is the step: 0 flows, 1 wet well, 2 head, 3 pump, 4 electrical, 5 memoria. Each
    // list holds a step's "r-" boxes and its "m-" detail rows. Step 1 also owns the drawn schema
    // and step 2 the water-hammer message.
    static const std::vector<std::vector<std::string>> t = {
        {"peas-r-P", "peas-r-H", "peas-r-Qmin", "peas-r-Qmed", "peas-r-Qmax", "peas-r-Qb", "peas-m-dot", "peas-m-cr",
            "peas-m-inf", "peas-m-Qmed", "peas-m-Qmax", "peas-m-Qmin", "peas-m-Qb", "peas-m-H"},
        {"peas-r-Vmin", "peas-r-Vutil", "peas-r-Tmin", "peas-r-Tmax", "peas-r-Tciclo", "peas-m-Vmin", "peas-m-Asec",
            "peas-m-Hutil", "peas-m-Htot", "peas-m-Vutil", "peas-m-Tretmin", "peas-m-Tretmax", "peas-m-Tciclo",
            "peas-m-Narr", "peas-badge-pozo", CAMPO_ESQUEMA},
        {"peas-r-Vimp", "peas-r-hflin", "peas-r-hfloc", "peas-r-HMT", "peas-m-DNimp", "peas-m-dint", "peas-m-V",
            "peas-m-J", "peas-m-hflin", "peas-m-hfloc", "peas-m-Hg", "peas-m-Pserv", "peas-m-HMT", "peas-m-Patm",
            "peas-m-hasp", "peas-m-hfasp", "peas-m-NPSHd", "peas-badge-vel", "peas-ariete"},
        {"peas-r-Ph", "peas-r-Pb", "peas-r-Pinst", "peas-m-Qbomba", "peas-m-HMTb", "peas-m-Ph", "peas-m-Pb",
            "peas-m-Pinst", "peas-m-PinstHP", "peas-m-Ns", "peas-m-TipoBomba", "peas-m-NPSHchk", "peas-m-motor",
            "peas-bomba-recom"},
        {"peas-el-P", "peas-el-S", "peas-el-I", "peas-el-Iarr", "peas-el-Sc", "peas-el-Gen", "peas-el-aviso"},
        {CAMPO_MEMORIA},
    };
    // Not range-checked: paso must lie in 0…5, which limpiarDesde keeps by looping below PASOS.
    return t[static_cast<std::size_t>(paso)];
}
// Must equal the number of lists above.
constexpr int PASOS = 6;

// Per-module state the Calculadora keeps under STATE_KEY.
struct Estado {
    // Set on first entry so the project-type preset is applied only once.
    bool presetAplicado = false;
    // Rows of the pipe comparison table, cached because the table block only returns them;
    // peasRenderTablaImpulsion refills them.
    std::vector<ResultRow> impulsion;
};
const char* const STATE_KEY = "peas";

// Resets step paso and every later one, so paso 2 clears head, pump, electrical and memoria but
// keeps flows and well.
void limpiarDesde(Calculadora& calc, int paso)
{
    FieldStore& fs = calc.fields();
    for (int p = paso; p < PASOS; ++p)
        for (const std::string& id : resultadosPaso(p))
            fs.reset(id);
    // The cached pipe rows depend on Q_b and the pipe inputs, so they go whenever the head step or
    // an earlier one is cleared.
    if (paso <= 2)
        calc.moduleState<Estado>(STATE_KEY).impulsion.clear();
    // All three topics are notified so detail tables, pipe table and catalogue redraw with the
    // cleared values.
    calc.notify(TOPIC_RESULTADOS);
    calc.notify(TOPIC_IMPULSION);
    calc.notify(TOPIC_CATALOGO);
}

// A typed number, or the field's initial value when it is empty or 0.
double oInicial(LecturaEntradas& in, const Calculadora& calc, const char* id)
{
    const auto v = in.numero(id);
    if (v && *v != 0)
        return *v;
    const FieldDecl* d = calc.fieldDecl(id);
    return d ? parseFirstNumber(d->initial).value_or(0) : 0;
}

// The number a result shows; 0 for "—".
double mostrado(const Calculadora& calc, const char* id)
{
    return parseFirstNumber(calc.fields().text(id)).value_or(0);
}

// The option value of a choice as a number, or its initial one.
double eleccionNum(const Calculadora& calc, const char* id)
{
    const auto v = parseFirstNumber(calc.fields().text(id));
    if (v && *v != 0)
        return *v;
    const FieldDecl* d = calc.fieldDecl(id);
    return d ? parseFirstNumber(d->initial).value_or(0) : 0;
}

// A value compared with its limit as it is shown.
double comoSeMuestra(double v, int decimales)
{
    const double f = std::pow(10.0, decimales);
    return std::round(v * f) / f;
}

// 62 repeats of a multi-byte box character; the memoria opens and closes with this line.
std::string regla()
{
    std::string r;
    for (int i = 0; i < 62; ++i)
        r += "═";
    return r;
}

}  // namespace

// ── flows ──

const std::vector<Preset>& PEAS_PRESETS()
{
    // Keyed by the option values of "peas-tipo-proy"; "custom" repeats the "viv" values.
    static const std::vector<Preset> t = {
        {"viv", 3.5, 200, 0.80, 15},
        {"edif", 2.8, 220, 0.80, 10},
        {"urban", 4.0, 180, 0.80, 20},
        {"indust", 1.0, 70, 0.70, 10},
        {"mix", 3.0, 200, 0.80, 15},
        {"custom", 3.5, 200, 0.80, 15},
    };
    return t;
}

// An unknown key falls back to the first entry, "viv".
const Preset& preset(const std::string& clave)
{
    for (const Preset& p : PEAS_PRESETS())
        if (clave == p.clave)
            return p;
    return PEAS_PRESETS().front();
}

// P in inhabitants. P = 175 gives 1 + 14/(4 + 0.418) ≈ 4.169 and P = 1000 gives 3.8; H tends to
// 4.5 as P falls to 0.
double harmon(double poblacion)
{
    return 1.0 + 14.0 / (4.0 + std::sqrt(poblacion / 1000.0));
}

// Flows in L/s. Defaults P = 175, 200 L/hab/d, Cr 0.80, 15 %: qm = 175·200·0.8/86 400 ≈ 0.324 and
// qi ≈ 0.049. That gives qt ≈ 0.373 (reported as Q medio), Qmax = 4.169·0.373 ≈ 1.554 and Qmin ≈
// 0.186; the pumping flow equals Qmax. Returns none for P ≤ 0 or NaN.
std::optional<Caudales> caudales(double p, double dot, double cr, double inf)
{
    if (!(p > 0))
        return std::nullopt;
    Caudales c;
    c.h = harmon(p);
    c.qm = p * dot * cr / 86400.0;
    c.qi = c.qm * inf / 100.0;
    c.qt = c.qm + c.qi;
    c.qmax = c.h * c.qt;
    c.qmin = 0.5 * c.qt;
    c.qb = c.qmax;
    return c;
}

// Populations listed in the Harmon reference table on the flows page.
const std::vector<int>& POBLACIONES_HARMON()
{
    static const std::vector<int> t = {50, 100, 200, 500, 1000, 2000, 5000, 10000, 50000};
    return t;
}

// ── wet well ──

double areaCircular(double diametro)
{
    return std::numbers::pi * diametro * diametro / 4.0;
}

// Inputs in L/s, minutes and metres. V_útil = A·h_útil equals V_min, and T_ret_min = V_útil/Q_b,
// so the minimum retention comes back as e.tMin. Defaults Q_b 1.554, Q_min 0.186, 10 min, Ø 1.5 m
// (1.767 m²): V ≈ 0.932 m³, h_útil ≈ 0.53 m, H_total ≈ 1.33 m. T_ret_max ≈ 83 min, the cycle ≈
// 40.6 min and about 1.5 starts per hour.
PozoResultado pozo(const PozoEntrada& e)
{
    PozoResultado r;
    const double qb = e.qb / 1000.0, qmin = e.qmin / 1000.0;  // m³/s
    r.vMin = qb * e.tMin * 60.0;
    r.hUtil = r.vMin / e.area;
    r.hTotal = r.hUtil + e.hLibre + e.hSum;
    r.vUtil = e.area * r.hUtil;
    r.tRetMin = r.vUtil / qb / 60.0;
    r.tRetMax = r.vUtil / qmin / 60.0;
    // Mean inflow between the pumping flow and the minimum one.
    const double qe = (qb + qmin) / 2.0;
    // The cycle is the drawdown at Q_b − Q_e plus the refill at Q_e. Q_b − Q_e equals (Q_b −
    // Q_min)/2, so the cycle is positive only when Q_b exceeds Q_min; calcPEASPozo rejects other
    // cases.
    r.tCiclo = (r.vUtil / (qb - qe) + r.vUtil / qe) / 60.0;
    r.arranques = 60.0 / r.tCiclo;
    return r;
}

// ── head ──

double diametroInterior(double dnMm)
{
    return dnMm * 0.97 / 1000.0;
}

// Hazen-Williams friction slope in m/m, with q in m³/s and d in m.
double gradienteHW(double q, double c, double d)
{
    return 10.67 * std::pow(q, 1.852) / (std::pow(c, 1.852) * std::pow(d, 4.87));
}

// Defaults are Q_b 1.554 L/s, DN 110, C 140, 100 m, 20 %, Hg 8 and 5 mca. They give v ≈ 0.17 m/s
// and J ≈ 3.8·10⁻⁴, so hf ≈ 0.038 + 0.008 m and HMT ≈ 13.05 mca. Local losses are a percentage of
// the linear ones.
HmtResultado hmt(const HmtEntrada& e)
{
    HmtResultado r;
    const double q = e.qb / 1000.0;
    r.d = diametroInterior(e.dn);
    r.v = q / areaCircular(r.d);
    r.j = gradienteHW(q, e.c, r.d);
    r.hfLin = r.j * e.largo;
    r.hfLoc = r.hfLin * e.kLocal / 100.0;
    r.hmt = e.hg + r.hfLin + r.hfLoc + e.pServ;
    // Standard atmosphere: 10.33 mca at sea level, scale height 8435 m.
    r.pAtm = 10.33 * std::exp(-e.altitud / 8435.0);
    // Suction loss is taken over twice the suction height, capped at 5 m; no suction means no
    // loss. At 500 m the atmosphere gives 10.33·e^(−500/8435) ≈ 9.74 mca.
    r.hfAsp = e.hAsp > 0 ? r.j * std::min(e.hAsp, 5.0) * 2.0 : 0.0;
    r.npshDisp = r.pAtm - e.hAsp - r.hfAsp - P_VAPOR;
    return r;
}

// The diameters compared in the pipe table, the same as the "peas-dn-imp" options.
const std::vector<int>& DN_IMPULSION()
{
    static const std::vector<int> t = {63, 75, 90, 110, 125, 160, 200, 250};
    return t;
}

// hf here folds the local losses in, where hmt keeps them as separate terms. Both velocity checks
// use the value at 3 decimals, as shown.
FilaImpulsion filaImpulsion(double qbLs, int dn, double largo, double c, double kLocal)
{
    FilaImpulsion f;
    const double q = qbLs / 1000.0;
    f.dn = dn;
    f.d = diametroInterior(dn);
    f.v = q / areaCircular(f.d);
    f.j = gradienteHW(q, c, f.d);
    f.hf = f.j * largo * (1.0 + kLocal / 100.0);
    const double v = comoSeMuestra(f.v, 3);
    f.autolavado = v >= V_AUTOLAVADO;
    f.cumple = f.autolavado && v <= V_MAXIMA;
    return f;
}

// Critical time 2L/a and the Joukowsky surge in mca. With L = 100 m and a = 1000 m/s, Tc = 0.2 s,
// so a 5 s closure is no risk; v = 0.17 m/s gives ΔH ≈ 17.7 mca.
Ariete ariete(double v, double largo, double onda, double tCierre)
{
    Ariete a;
    a.tc = 2.0 * largo / onda;
    a.dp = v * onda / 9.81;  // Joukowsky
    a.riesgo = tCierre < a.tc;
    return a;
}

// ── pump ──

std::string tipoPorNs(double ns)
{
    if (ns < 50)
        return "Centrífuga radial (Ns < 50)";
    if (ns < 150)
        return "Centrífuga mixta (Ns 50–150)";
    if (ns < 300)
        return "Flujo mixto / hélice (Ns 150–300)";
    return "Axial / flujo axial (Ns > 300)";
}

// Ph in kW from ρ·g·Q·H with ρ = 1000; efficiencies in percent. With the defaults (1.554 L/s,
// 13.05 mca, 65 %, 88 %, Fs 1.2): Ph ≈ 0.199, Pb ≈ 0.306 and P_inst ≈ 0.417 kW. Ns =
// 1450·√0.001554/13.05^0.75 ≈ 8.3, which is radial.
BombaResultado potencia(const BombaEntrada& e)
{
    BombaResultado r;
    const double q = e.qb / 1000.0;
    r.ph = 9.81 * 1000.0 * q * e.hmt / 1000.0;
    r.pb = r.ph / (e.etaB / 100.0);
    r.pinst = r.pb / (e.etaM / 100.0) * e.fs;
    r.hp = r.pinst / KW_POR_HP;
    r.ns = e.rpm * std::sqrt(q) / std::pow(e.hmt, 0.75);
    r.tipo = tipoPorNs(r.ns);
    return r;
}

const std::vector<double>& MOTORES_KW()
{
    static const std::vector<double> t = {1.1, 1.5, 2.2, 3.0, 4.0, 5.5, 7.5, 11, 15, 22};
    return t;
}

// Smallest standard motor not below the power: 0.417 kW → 1.1 kW. Above 22 kW there is none.
std::optional<double> motorNormalizado(double pinst)
{
    for (double kw : MOTORES_KW())
        if (kw >= pinst)
            return kw;
    return std::nullopt;
}

// Reference catalogue for the pump page; each row of the catalogue block carries its index here.
const std::vector<BombaCatalogo>& PEAS_BOMBAS()
{
    static const std::vector<BombaCatalogo> t = {
        {"Grundfos", "SE1.100.200.4.52H", 10, 8, 1.1, 50, "380V"},
        {"Grundfos", "SE1.180.200.4.52H", 18, 10, 1.5, 50, "380V"},
        {"Grundfos", "SE2.100.200.4.52H", 10, 14, 2.0, 50, "380V"},
        {"Grundfos", "SE3.110.250.4.52B", 30, 8, 3.0, 80, "380V"},
        {"Grundfos", "SL1.50.65.22.2.50B", 5, 8, 0.75, 50, "220V"},
        {"Grundfos", "SL1.80.100.75.4.50B", 8, 10, 0.75, 50, "380V"},
        {"Flygt", "N-3068 MT", 8, 8, 0.90, 50, "380V"},
        {"Flygt", "N-3085 MT", 15, 10, 1.5, 60, "380V"},
        {"Flygt", "N-3102 MT", 25, 10, 2.2, 65, "380V"},
        {"Flygt", "N-3127 MT", 40, 12, 4.0, 80, "380V"},
        {"Flygt", "N-3152 MT", 60, 14, 7.5, 100, "380V"},
        {"KSB", "Ama-Porter 501.1", 5, 6, 0.55, 50, "220V"},
        {"KSB", "Ama-Porter 1001.1", 10, 10, 1.1, 50, "380V"},
        {"KSB", "Ama-Porter 2001.1", 20, 8, 1.5, 65, "380V"},
        {"KSB", "Amarex KRT F 080", 35, 12, 3.0, 80, "380V"},
        {"Wilo", "Rexa FIT V05DA-121", 5, 10, 1.0, 50, "380V"},
        {"Wilo", "Rexa FIT V10DA-222", 10, 10, 2.2, 50, "380V"},
        {"Wilo", "Rexa UNI V06DA-223", 20, 14, 2.2, 65, "380V"},
        {"Hidrostal", "F6L-A AS", 10, 10, 1.5, 55, "380V"},
        {"Hidrostal", "F8L-B AS", 20, 12, 3.0, 65, "380V"},
        {"Hidrostal", "F10L-C AS", 40, 14, 5.5, 80, "380V"},
    };
    return t;
}

// Nominal flow at least 80 % of Q_b and head at least 90 % of the design HMT. At 1.554 L/s and
// 13.05 mca, a model needs ≥ 1.243 L/s and ≥ 11.7 mca.
bool compatible(const BombaCatalogo& b, double qb, double hmtDiseno)
{
    return b.qls >= 0.8 * qb && b.hmt >= 0.9 * hmtDiseno;
}

// Without a design point the result keeps catalogue order, or is empty when only compatible models
// are asked for. With one, compatible models come first, then by rising nominal flow; stable_sort
// keeps catalogue order between equal flows.
std::vector<std::size_t> ordenCatalogo(std::optional<double> qb, std::optional<double> hmtDiseno, bool solo)
{
    const auto& cat = PEAS_BOMBAS();
    std::vector<std::size_t> out;
    const bool punto = qb && hmtDiseno;
    for (std::size_t i = 0; i < cat.size(); ++i)
        if (!solo || (punto && compatible(cat[i], *qb, *hmtDiseno)))
            out.push_back(i);
    if (!punto)
        return out;
    std::stable_sort(out.begin(), out.end(), [&](std::size_t a, std::size_t b) {
        const bool ca = compatible(cat[a], *qb, *hmtDiseno), cb = compatible(cat[b], *qb, *hmtDiseno);
        if (ca != cb)
            return ca;
        return cat[a].qls < cat[b].qls;
    });
    return out;
}

// ── electrical supply ──

const std::vector<FilaConductor>& PEAS_COND()
{
    // Ampacity steps, amperes to mm², ascending, because seccionConductor takes the first match.
    static const std::vector<FilaConductor> t = {{10, 1.5}, {13, 2.5}, {16, 2.5}, {20, 4}, {25, 6}, {32, 10}, {40, 16},
        {50, 25}, {63, 35}, {80, 50}, {100, 70}, {125, 95}};
    return t;
}

// First row whose current reaches the load: 1.97 A → 1.5 mm², 10.1 A → 2.5 mm². Above 125 A there
// is none.
std::optional<double> seccionConductor(double corriente)
{
    for (const FilaConductor& f : PEAS_COND())
        if (f.amperes >= corriente)
            return f.mm2;
    return std::nullopt;
}

// 220 V is taken as single-phase and any other voltage as three-phase. Example, 1.1 kW at 380 V
// and cos φ 0.85: S ≈ 1.29 kVA and I = 1100/(√3·380·0.85) ≈ 1.97 A. The start current is ≈ 12.8 A
// and the generator 1.1·1.25/0.85 ≈ 1.62 kVA.
Electrico electrico(double motorKw, double tension, double cosPhi)
{
    Electrico e;
    e.p = motorKw;
    e.trifasico = tension != 220;
    e.s = motorKw / cosPhi;
    e.i = e.trifasico ? motorKw * 1000.0 / (std::sqrt(3.0) * tension * cosPhi) : motorKw * 1000.0 / (tension * cosPhi);
    e.iArranque = 6.5 * e.i;  // direct-on-line start, 6–7 × In
    // The conductor is chosen on the current rounded as displayed, so the section matches the
    // shown amperes.
    e.seccion = seccionConductor(comoSeMuestra(e.i, 1));
    e.generador = motorKw * 1.25 / cosPhi;
    return e;
}

// ── checklist ──

const std::vector<ItemChecklist>& CHECKLIST_DOCS()
{
    // The ids double as form fields and input handlers. peasActualizarChecklist counts them, and
    // its "/10" texts assume ten items per list.
    static const std::vector<ItemChecklist> t = {
        {"ck-peas-mem", "01", "Memoria de cálculo completa — caudales, pozo, HMT, bomba, eléctrico"},
        {"ck-peas-plan", "02", "Plano de emplazamiento — esc. 1:500 o 1:1000"},
        {"ck-peas-pdet", "03", "Plano planta y corte PEAS — esc. 1:50 o 1:100 (pozo + válvulas + caseta)"},
        {"ck-peas-imp", "04", "Perfil tubería de impulsión con cotas y accesorios"},
        {"ck-peas-elec", "05", "Diagrama eléctrico unifilar — tablero de control PEAS"},
        {"ck-peas-fich", "06", "Ficha técnica bomba — curva H-Q, rendimiento, NPSH, dimensiones"},
        {"ck-peas-dom", "07", "Certificado de dominio vigente del predio"},
        {"ck-peas-esv", "08", "Consulta de factibilidad aprobada por empresa sanitaria"},
        {"ck-peas-prof", "09", "Credencial profesional proyectista — título Ing. Civil o Ing. en Construcción"},
        {"ck-peas-sec", "10", "Aprobación eléctrica SEC — si incluye sala de grupo electrógeno"},
    };
    return t;
}

const std::vector<ItemChecklist>& CHECKLIST_CRITERIOS()
{
    static const std::vector<ItemChecklist> t = {
        {"ck-peas-qb", "11", "Q_bombeo ≥ Q_max_horario de la red tributaria"},
        {"ck-peas-config", "12", "Configuración 1+1 mínimo — 1 operando + 1 stand-by"},
        {"ck-peas-tret", "13", "T_retención 10–30 min cumplida — NCh 2572 Of.2000"},
        {"ck-peas-paso", "14", "Ø paso libre bomba ≥ 50 mm — sin triturador (NCh 3371)"},
        {"ck-peas-vel", "15", "V autolavado ≥ 0.6 m/s en tubería de impulsión"},
        {"ck-peas-rej", "16", "Cámara de rejas (paso ≤ 50 mm) ubicada antes del pozo"},
        {"ck-peas-vent", "17", "Ventilación pozo húmedo — extracción gases tóxicos H₂S"},
        {"ck-peas-acc", "18", "Acceso ≥ 1.0 m de ancho con tapa ciega o portón metálico"},
        {"ck-peas-gen", "19", "Grupo electrógeno o UPS con arranque automático"},
        {"ck-peas-tel", "20", "Telemetría / alarma remota conectada a control empresa sanitaria"},
    };
    return t;
}

// ── handlers: flows ──

void peasPreset(Calculadora& calc)
{
    // Overwrites density, dotation, Cr and infiltration with the preset, even typed values, then
    // recomputes population and flows.
    FieldStore& fs = calc.fields();
    const Preset& p = preset(fs.text("peas-tipo-proy"));
    fs.setText("peas-dens", plainNumber(p.densidad));
    fs.setText("peas-dot", plainNumber(p.dotacion));
    fs.setText("peas-cr", fixed(p.cr, 2));
    fs.setText("peas-inf", plainNumber(p.infiltracion));
    peasCalcPob(calc);
}

// Population = round(units × density), e.g. 50 × 3.5 → 175. An empty unit count is 0, not the
// initial value, and a non-finite product is written as 0.
void peasCalcPob(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    LecturaEntradas in(calc);
    const double n = in.numero("peas-nviv").value_or(0);
    const double dens = oInicial(in, calc, "peas-dens");
    if (!in.validas())
        return;
    const double p = std::round(n * dens);
    fs.setText("peas-pob", fixed(std::isfinite(p) ? p : 0, 0));
    peasCalcHarmon(calc);
}

// Runs on flow inputs and from calcPEASCompleto, which uses the return value. A zero population
// returns false without clearing shown flows. Boxes and detail rows get different decimals; later
// steps read "peas-r-Qb" and "peas-r-Qmin".
bool peasCalcHarmon(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    LecturaEntradas in(calc);
    const double p = in.numero("peas-pob").value_or(0);
    const double dot = oInicial(in, calc, "peas-dot");
    const double cr = oInicial(in, calc, "peas-cr");
    const double inf = oInicial(in, calc, "peas-inf");
    if (!in.validas())
        return false;
    const auto c = caudales(p, dot, cr, inf);
    if (!c)
        return false;
    if (!resultadosFinitos(calc, {c->h, c->qt, c->qmax}))
        return false;
    fs.setText("peas-r-P", fixed(p, 0));
    fs.setText("peas-r-H", fixed(c->h, 3));
    fs.setText("peas-r-Qmin", fixed(c->qmin, 3));
    fs.setText("peas-r-Qmed", fixed(c->qt, 3));
    fs.setText("peas-r-Qmax", fixed(c->qmax, 3));
    // The unit suffix does not disturb mostrado, which takes the first number.
    fs.setText("peas-r-Qb", fixed(c->qb, 3) + " L/s");
    fs.setText("peas-m-dot", plainNumber(dot) + " L/hab/día");
    fs.setText("peas-m-cr", fixed(cr, 2));
    fs.setText("peas-m-inf", plainNumber(inf) + "%");
    fs.setText("peas-m-Qmed", fixed(c->qt, 4) + " L/s");
    fs.setText("peas-m-Qmax", fixed(c->qmax, 4) + " L/s");
    fs.setText("peas-m-Qmin", fixed(c->qmin, 4) + " L/s");
    fs.setText("peas-m-Qb", fixed(c->qb, 4) + " L/s");
    fs.setText("peas-m-H", fixed(c->h, 4) + " (Harmon)");
    calc.notify(TOPIC_RESULTADOS);
    return true;
}

// ── handlers: wet well ──

bool calcPEASPozo(Calculadora& calc)
{
    // Reads the flows as shown, so the well follows whatever step 0 last wrote. The pit is
    // circular unless the shape choice is "rect", and the dimensions of the other shape are still
    // read.
    FieldStore& fs = calc.fields();
    const double qb = mostrado(calc, "peas-r-Qb");
    const double qmin = mostrado(calc, "peas-r-Qmin");
    if (!(qb > 0) || !(qmin > 0)) {
        calc.showToast(MSG_POZO);
        return false;
    }
    LecturaEntradas in(calc);
    PozoEntrada e;
    e.qb = qb;
    e.qmin = qmin;
    e.tMin = oInicial(in, calc, "peas-tmin");
    e.tMax = oInicial(in, calc, "peas-tmax");
    e.hLibre = oInicial(in, calc, "peas-h-libre");
    e.hSum = oInicial(in, calc, "peas-h-sum");
    const bool circular = fs.text("peas-forma-pozo") != "rect";
    const double diam = eleccionNum(calc, "peas-diam-pozo");
    const double largo = oInicial(in, calc, "peas-pozo-L");
    const double ancho = oInicial(in, calc, "peas-pozo-B");
    if (!in.validas())
        return false;
    // Rectangular area is L × B: 1.5 × 1.0 = 1.5 m² with the defaults.
    e.area = circular ? areaCircular(diam) : largo * ancho;
    const PozoResultado r = pozo(e);
    // A zero or negative cycle (Q_min ≥ Q_b) gets its own toast; other non-finite results stop
    // here too.
    if (!resultadosFinitos(calc, {r.vMin, r.hUtil, r.tRetMin, r.tRetMax, r.tCiclo, r.arranques}) || !(r.tCiclo > 0)) {
        if (r.tCiclo <= 0)
            calc.showToast("Revise los datos: el caudal mínimo debe ser menor que el de bombeo");
        return false;
    }
    fs.setText("peas-r-Vmin", fixed(r.vMin, 3));
    fs.setText("peas-r-Vutil", fixed(r.vUtil, 3));
    fs.setText("peas-r-Tmin", fixed(r.tRetMin, 1));
    fs.setText("peas-r-Tmax", fixed(r.tRetMax, 1));
    fs.setText("peas-r-Tciclo", fixed(r.tCiclo, 1));
    fs.setText("peas-m-Vmin", fixed(r.vMin, 3) + " m³");
    fs.setText("peas-m-Asec", fixed(e.area, 3) + " m²");
    fs.setText("peas-m-Hutil", fixed(r.hUtil, 2) + " m");
    fs.setText("peas-m-Htot", fixed(r.hTotal, 2) + " m");
    fs.setText("peas-m-Vutil", fixed(r.vUtil, 3) + " m³");
    fs.setText("peas-m-Tretmin", fixed(r.tRetMin, 2) + " min");
    fs.setText("peas-m-Tretmax", fixed(r.tRetMax, 2) + " min");
    fs.setText("peas-m-Tciclo", fixed(r.tCiclo, 2) + " min");
    fs.setText("peas-m-Narr", fixed(r.arranques, 1) + " arr/hora");

    // NCh 2572 limits, compared with the times as the boxes show them.
    const bool tMinOk = comoSeMuestra(r.tRetMin, 1) >= e.tMin;
    // With the defaults T_ret_max ≈ 83.4 min exceeds 30 and turns red with the septicity warning.
    const bool tMaxOk = comoSeMuestra(r.tRetMax, 1) <= e.tMax;
    // Six starts per hour is a fixed limit, not an input.
    const bool arrOk = comoSeMuestra(r.arranques, 1) <= 6;
    fs.setLevel("peas-r-Tmin", tMinOk ? Level::Green : Level::Red);
    fs.setLevel("peas-r-Tmax", tMaxOk ? Level::Green : Level::Red);
    if (tMinOk && tMaxOk && arrOk) {
        equipos::escribirMensaje(calc, "peas-badge-pozo", "✓ POZO CUMPLE NCh 2572 — T_ret y ciclo bombeo OK",
            Level::Green, {"✓ POZO CUMPLE NCh 2572"});
    } else {
        std::string t;
        // Joins the failing checks with " · ".
        auto agrega = [&t](const std::string& s) { t += (t.empty() ? "" : " · ") + s; };
        if (!tMinOk)
            agrega("T_ret_min < " + plainNumber(e.tMin) + " min — aumentar diámetro pozo");
        if (!tMaxOk)
            agrega("T_ret_max > " + plainNumber(e.tMax) + " min — riesgo septificación");
        if (!arrOk)
            agrega("Arranques > 6/h — ajustar V_útil");
        equipos::escribirMensaje(calc, "peas-badge-pozo", "✗ AJUSTAR: " + t, Level::Red, {"✗ AJUSTAR:"});
    }

    const std::string dim =
        circular ? "Ø " + fixed(diam, 2) + " m" : plainNumber(largo) + "×" + plainNumber(ancho) + " m";
    // Label and value in two columns; the labels counted in characters, not bytes.
    auto fila = [](const std::string& etiqueta, const std::string& valor, std::size_t ancho) {
        std::size_t n = 0;
        // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx), that is code points. "▲
        // Borde libre:" counts 14, so 13 spaces pad it to 27; a longer label still gets one space.
        for (unsigned char ch : etiqueta)
            n += (ch & 0xC0) != 0x80;
        return etiqueta + std::string(n < ancho ? ancho - n : 1, ' ') + valor + "\n";
    };
    std::string s;
    s += "POZO HÚMEDO PEAS — " + dim + "\n";
    s += fila("▲ Borde libre:", fixed(e.hLibre, 2) + " m", 27);
    s += "┤ NMA (nivel máx.)\n";
    s += fila("│ Altura útil (V_util):", fixed(r.hUtil, 2) + " m", 27);
    s += fila("│ V_útil:", fixed(r.vUtil, 3) + " m³", 27);
    s += "┤ NMO (nivel mín.)\n";
    s += fila("▼ Sumergencia bomba:", fixed(e.hSum, 2) + " m", 27);
    s += "⚙ BOMBA SUMERGIBLE AS\n";
    s += "\n";
    s += fila("H_total pozo:", fixed(r.hTotal, 2) + " m", 27);
    s += fila("Área sección:", fixed(e.area, 3) + " m²", 27);
    s += fila("T_retención min:", fixed(r.tRetMin, 1) + " min", 27);
    s += fila("T_retención max:", fixed(r.tRetMax, 1) + " min", 27);
    // Drops the last newline.
    s.pop_back();
    fs.setText(CAMPO_ESQUEMA, s);
    calc.notify(TOPIC_RESULTADOS);
    return true;
}

// ── handlers: head ──

bool calcPEASHMT(Calculadora& calc)
{
    // Needs only Q_b, not the well. It writes head, velocity badge and NPSH, then refreshes the
    // pipe table and the water-hammer check.
    FieldStore& fs = calc.fields();
    const double qb = mostrado(calc, "peas-r-Qb");
    if (!(qb > 0)) {
        calc.showToast(MSG_HMT);
        return false;
    }
    LecturaEntradas in(calc);
    HmtEntrada e;
    e.qb = qb;
    e.hg = oInicial(in, calc, "peas-hg");
    e.largo = oInicial(in, calc, "peas-limp");
    e.dn = eleccionNum(calc, "peas-dn-imp");
    e.c = oInicial(in, calc, "peas-C");
    e.kLocal = oInicial(in, calc, "peas-kloc");
    // A submersible pump has no suction: a typed 0 counts, only an empty field takes 2.0 m.
    e.hAsp = in.numero("peas-hasp").value_or(2.0);
    e.pServ = oInicial(in, calc, "peas-pserv");
    e.altitud = oInicial(in, calc, "peas-altitud");
    if (!in.validas())
        return false;
    const HmtResultado r = hmt(e);
    if (!resultadosFinitos(calc, {r.v, r.j, r.hmt, r.npshDisp}))
        return false;
    fs.setText("peas-r-Vimp", fixed(r.v, 3));
    fs.setText("peas-r-hflin", fixed(r.hfLin, 3));
    fs.setText("peas-r-hfloc", fixed(r.hfLoc, 3));
    fs.setText("peas-r-HMT", fixed(r.hmt, 2) + " mca");
    fs.setText("peas-m-DNimp", "DN " + plainNumber(e.dn) + " mm");
    fs.setText("peas-m-dint", fixed(r.d * 1000.0, 1) + " mm");
    fs.setText("peas-m-V", fixed(r.v, 3) + " m/s");
    fs.setText("peas-m-J", fixed(r.j, 6) + " m/m");
    fs.setText("peas-m-hflin", fixed(r.hfLin, 3) + " mca");
    fs.setText("peas-m-hfloc", fixed(r.hfLoc, 3) + " mca");
    fs.setText("peas-m-Hg", fixed(e.hg, 2) + " mca");
    fs.setText("peas-m-Pserv", fixed(e.pServ, 2) + " mca");
    fs.setText("peas-m-HMT", fixed(r.hmt, 2) + " mca");
    fs.setText("peas-m-Patm", fixed(r.pAtm, 2) + " mca");
    fs.setText("peas-m-hasp", fixed(e.hAsp, 2) + " m");
    fs.setText("peas-m-hfasp", fixed(r.hfAsp, 3) + " mca");
    fs.setText("peas-m-NPSHd", fixed(r.npshDisp, 2) + " m");

    const std::string v = "V=" + fixed(r.v, 3) + " m/s";
    const double vs = comoSeMuestra(r.v, 3);
    // The velocity band is tested at 3 decimals; the default 0.174 m/s is "Muy baja".
    if (vs >= V_AUTOLAVADO && vs <= V_MAXIMA) {
        equipos::escribirMensaje(calc, "peas-badge-vel",
            "✓ " + v + " — Velocidad OK (autolavado ≥ 0.6 m/s · ≤ 2.5 m/s)", Level::Green, {"✓ " + v});
        fs.setLevel("peas-r-Vimp", Level::Green);
    } else if (vs < V_AUTOLAVADO) {
        equipos::escribirMensaje(calc, "peas-badge-vel", "✗ " + v + " — Muy baja — riesgo sedimentación. Reducir DN.",
            Level::Red, {"✗ " + v});
        fs.setLevel("peas-r-Vimp", Level::Red);
    } else {
        equipos::escribirMensaje(calc, "peas-badge-vel", "✗ " + v + " — Muy alta — posible cavitación. Aumentar DN.",
            Level::Red, {"✗ " + v});
        fs.setLevel("peas-r-Vimp", Level::Red);
    }
    calc.notify(TOPIC_RESULTADOS);
    peasRenderTablaImpulsion(calc);
    return true;
}

// Reads length, C and k straight from the fields. Anything empty, zero, unreadable or infinite
// takes the declared initial, so the table never waits on the input check. The row matching the
// chosen DN is highlighted.
std::vector<ResultRow> filasImpulsion(Calculadora& calc)
{
    const double qb = mostrado(calc, "peas-r-Qb");
    if (!(qb > 0))
        return {};
    const FieldStore& fs = calc.fields();
    auto leer = [&calc, &fs](const char* id) {
        const auto v = parseTypedInput(fs.text(id));
        if (v && *v != 0 && std::isfinite(*v))
            return *v;
        const FieldDecl* d = calc.fieldDecl(id);
        return d ? parseFirstNumber(d->initial).value_or(0) : 0.0;
    };
    const double largo = leer("peas-limp"), c = leer("peas-C"), k = leer("peas-kloc");
    const double elegido = eleccionNum(calc, "peas-dn-imp");
    std::vector<ResultRow> out;
    for (int dn : DN_IMPULSION()) {
        const FilaImpulsion f = filaImpulsion(qb, dn, largo, c, k);
        const Tone tono = f.cumple ? Tone::Green : Tone::Red;
        ResultRow row{{{"DN " + std::to_string(dn) + " mm", Tone::Normal, true}, {fixed(f.d * 1000.0, 1)},
            {fixed(f.v, 3), tono}, {fixed(f.j, 5)}, {fixed(f.hf, 2)},
            {f.autolavado ? "✓ OK" : "✗ Baja", f.autolavado ? Tone::Green : Tone::Red},
            {f.cumple ? "✓ CUMPLE" : "✗", tono, true}}};
        // The diameter chosen for the design stands out as the design point.
        row.highlight = dn == static_cast<int>(elegido) ? Tone::Amber : Tone::Normal;
        out.push_back(std::move(row));
    }
    return out;
}

// Caches the rows in Estado for the table, then checks water hammer on the chosen DN. With no Q_b
// the rows are emptied and the water-hammer message stays as it was.
void peasRenderTablaImpulsion(Calculadora& calc)
{
    Estado& st = calc.moduleState<Estado>(STATE_KEY);
    st.impulsion = filasImpulsion(calc);
    if (st.impulsion.empty()) {
        calc.notify(TOPIC_IMPULSION);
        return;
    }
    LecturaEntradas in(calc);
    const double largo = oInicial(in, calc, "peas-limp");
    const double c = oInicial(in, calc, "peas-C");
    const double k = oInicial(in, calc, "peas-kloc");
    const double onda = oInicial(in, calc, "peas-onda");
    const double tv = oInicial(in, calc, "peas-tv");
    if (!in.validas())
        return;
    const FilaImpulsion f =
        filaImpulsion(mostrado(calc, "peas-r-Qb"), static_cast<int>(eleccionNum(calc, "peas-dn-imp")), largo, c, k);
    const Ariete a = ariete(f.v, largo, onda, tv);
    std::string t = "Tc crítico (2L/a): " + fixed(a.tc, 2) + " s | T_cierre válvula: " + plainNumber(tv) + " s\n";
    t += "Sobrepresión ariete (Joukowski): ΔP = V×a/g = " + fixed(a.dp, 1) + " mca\n";
    if (a.riesgo)
        equipos::escribirMensaje(calc, "peas-ariete",
            t + "Estado: ⚠ T_cierre < Tc — RIESGO GOLPE DE ARIETE. Usar válvula de alivio o cierre lento.", Level::Red,
            {"⚠ T_cierre < Tc — RIESGO GOLPE DE ARIETE."});
    else
        equipos::escribirMensaje(calc, "peas-ariete", t + "Estado: ✓ T_cierre ≥ Tc — Cierre suave, riesgo reducido.",
            Level::Green, {"✓ T_cierre ≥ Tc"});
    calc.notify(TOPIC_IMPULSION);
}

// ── handlers: pump ──

bool calcPEASBomba(Calculadora& calc)
{
    // The design head comes from the head step's detail field "peas-m-HMT", not its box, and
    // NPSH_disp from "peas-m-NPSHd".
    FieldStore& fs = calc.fields();
    const double qb = mostrado(calc, "peas-r-Qb");
    const double hmtDis = mostrado(calc, "peas-m-HMT");
    const auto npsh = parseFirstNumber(fs.text("peas-m-NPSHd"));
    if (!(qb > 0) || !(hmtDis > 0)) {
        calc.showToast(MSG_BOMBA);
        return false;
    }
    LecturaEntradas in(calc);
    BombaEntrada e;
    e.qb = qb;
    e.hmt = hmtDis;
    e.etaB = oInicial(in, calc, "peas-eta-b");
    e.etaM = oInicial(in, calc, "peas-eta-m");
    e.fs = oInicial(in, calc, "peas-fs");
    e.rpm = eleccionNum(calc, "peas-rpm");
    const double npshr = oInicial(in, calc, "peas-npshr");
    if (!in.validas())
        return false;
    const BombaResultado r = potencia(e);
    if (!resultadosFinitos(calc, {r.ph, r.pb, r.pinst, r.ns}))
        return false;
    fs.setText("peas-r-Ph", fixed(r.ph, 2));
    fs.setText("peas-r-Pb", fixed(r.pb, 2));
    fs.setText("peas-r-Pinst", fixed(r.pinst, 2) + " kW");
    fs.setText("peas-m-Qbomba", fixed(qb, 3) + " L/s = " + fixed(qb * 3.6, 2) + " m³/h");
    fs.setText("peas-m-HMTb", fixed(hmtDis, 2) + " mca");
    fs.setText("peas-m-Ph", fixed(r.ph, 3) + " kW");
    fs.setText("peas-m-Pb", fixed(r.pb, 3) + " kW");
    fs.setText("peas-m-Pinst", fixed(r.pinst, 2) + " kW");
    fs.setText("peas-m-PinstHP", fixed(r.hp, 2) + " HP");
    fs.setText("peas-m-Ns", fixed(r.ns, 0) + " rpm");
    fs.setText("peas-m-TipoBomba", r.tipo);

    // A missing NPSH text reads as 0.
    const double npshDisp = npsh.value_or(0);
    if (npshDisp >= 0) {
        // NPSH_disp must exceed the required NPSH by 0.5 m: NPSH_r 3.0 needs 3.5.
        const bool ok = npshDisp >= npshr + 0.5;
        fs.setText("peas-m-NPSHchk",
            fixed(npshDisp, 2) + " ≥ " + fixed(npshr + 0.5, 2) + " m — " + (ok ? "✓ OK" : "✗ INSUFICIENTE"));
        fs.setLevel("peas-m-NPSHchk", ok ? Level::Green : Level::Red);
    } else {
        fs.setText("peas-m-NPSHchk", " — Calcule HMT primero");
        fs.setLevel("peas-m-NPSHchk", Level::None);
    }

    // The motor is chosen on the power as displayed with two decimals.
    const std::optional<double> motor = motorNormalizado(comoSeMuestra(r.pinst, 2));
    const std::string punto = "Q=" + fixed(qb, 2) + " L/s · HMT=" + fixed(hmtDis, 1) + " mca.";
    if (motor) {
        fs.setText("peas-m-motor", plainNumber(*motor) + " kW (" + fixed(*motor / KW_POR_HP, 1) + " HP)");
        equipos::escribirMensaje(calc, "peas-bomba-recom",
            "Potencia calculada: " + fixed(r.pinst, 2) + " kW → Motor normalizado adoptado: " + plainNumber(*motor)
                + " kW (" + fixed(*motor / KW_POR_HP, 1) + " HP). " + punto
                + " Buscar bomba sumergible AS con paso libre ≥ 50 mm.",
            Level::Green, {"Motor normalizado adoptado:"});
    } else {
        // Beyond the largest standard motor nothing is adopted: the supply is not sized on a
        // motor that cannot drive the pump.
        fs.setText("peas-m-motor", NOT_COMPUTED);
        const double mayor = MOTORES_KW().back();
        equipos::escribirMensaje(calc, "peas-bomba-recom",
            "Potencia calculada: " + fixed(r.pinst, 2) + " kW → supera el mayor motor normalizado de la tabla ("
                + plainNumber(mayor) + " kW). " + punto
                + " Reparta el caudal entre más bombas operando o consulte al fabricante un equipo de mayor potencia.",
            Level::Red, {"supera el mayor motor normalizado"});
    }
    calc.notify(TOPIC_RESULTADOS);
    // The catalogue redraws for the new design point and the supply is resized on the adopted
    // motor; calcPEASCompleto never checks that second result.
    peasFiltrarBombas(calc);
    calcPEASElectrico(calc);
    return true;
}

// The catalogue block rebuilds its rows when notified, reading the filter and design point at that
// time.
void peasFiltrarBombas(Calculadora& calc)
{
    calc.notify(TOPIC_CATALOGO);
}

// ── handlers: electrical supply ──

bool calcPEASElectrico(Calculadora& calc)
{
    // Sizes on the adopted motor, not on the installed power. Returns quietly when the pump step
    // has not run. When no motor was adopted, it clears the six values but keeps the warning block
    // for its message.
    FieldStore& fs = calc.fields();
    auto limpiar = [&fs] {
        for (const char* id : {"peas-el-P", "peas-el-S", "peas-el-I", "peas-el-Iarr", "peas-el-Sc", "peas-el-Gen"}) {
            fs.reset(id);
        }
    };
    if (!(mostrado(calc, "peas-m-Pinst") > 0))
        return false;
    const double motor = mostrado(calc, "peas-m-motor");
    if (!(motor > 0)) {
        limpiar();
        equipos::escribirMensaje(calc, "peas-el-aviso",
            "✗ Sin motor normalizado para la potencia instalada (" + calc.fields().text("peas-m-Pinst") + ", mayor que "
                + plainNumber(MOTORES_KW().back())
                + " kW): el sistema eléctrico no se dimensiona. Revise la selección de bomba (sub-módulo 4).",
            Level::Red, {"✗ Sin motor normalizado"});
        calc.notify(TOPIC_RESULTADOS);
        return false;
    }
    LecturaEntradas in(calc);
    const double tension = eleccionNum(calc, "peas-tension");
    const double cosPhi = oInicial(in, calc, "peas-cosphi");
    if (!in.validas())
        return false;
    const Electrico e = electrico(motor, tension, cosPhi);
    if (!resultadosFinitos(calc, {e.s, e.i, e.generador}))
        return false;
    fs.setText("peas-el-P", fixed(e.p, 2) + " kW");
    fs.setText("peas-el-S", fixed(e.s, 2) + " kVA");
    fs.setText("peas-el-I", fixed(e.i, 1) + " A");
    fs.setText("peas-el-Iarr", fixed(e.iArranque, 1) + " A (arranque directo)");
    fs.setText("peas-el-Gen", fixed(e.generador, 1) + " kVA (× 1.25)");
    if (e.seccion) {
        fs.setText("peas-el-Sc", plainNumber(*e.seccion) + " mm² (I_nom=" + fixed(e.i, 1) + " A)");
        fs.setLevel("peas-el-Sc", Level::None);
        equipos::ocultarMensaje(calc, "peas-el-aviso");
    } else {
        // Beyond the conductor table the section shows "> largest mm²" in red, and the warning
        // explains why.
        const FilaConductor& mayor = PEAS_COND().back();
        fs.setText("peas-el-Sc", "> " + plainNumber(mayor.mm2) + " mm² (I_nom=" + fixed(e.i, 1) + " A)");
        fs.setLevel("peas-el-Sc", Level::Red);
        equipos::escribirMensaje(calc, "peas-el-aviso",
            "✗ La corriente nominal (" + fixed(e.i, 1) + " A) supera la tabla de conductores ("
                + plainNumber(mayor.amperes) + " A → " + plainNumber(mayor.mm2)
                + " mm²): dimensione el alimentador con la norma eléctrica (conductores en paralelo o mayor sección).",
            Level::Red, {"✗ La corriente nominal"});
    }
    calc.notify(TOPIC_RESULTADOS);
    return true;
}

// ── memoria ──

void peasGenerarMemoria(Calculadora& calc)
{
    // Assembles the memoria from the shown texts. A missing or blank field prints NOT_COMPUTED, so
    // a memoria can be built with steps missing. The signature prefers "pres-emisor-prof", then
    // the effective issuer's professional, and joins the non-empty company name, email and phone.
    FieldStore& fs = calc.fields();
    auto t = [&fs](const char* id) {
        const std::string& s = fs.has(id) ? fs.text(id) : std::string();
        return trim(s).empty() ? std::string(NOT_COMPUTED) : s;
    };
    const std::string r = regla();
    std::string m;
    auto linea = [&m](const std::string& s) { m += s + "\n"; };
    auto item = [&m](const std::string& s) { m += "   " + s + "\n"; };
    linea(r);
    linea("MEMORIA DE CÁLCULO — PEAS");
    linea("Planta Elevadora de Aguas Servidas");
    linea("NCh 3371 Of.2017 · NCh 2572 Of.2000 · NCh 692 Of.2000 · RIDAA D.S.N°50 MOP");
    linea("Fecha: " + getProjData(calc).fechaC);
    linea(r);
    linea("");
    linea("1. CAUDALES DE DISEÑO (Método Harmon — NCh 3241 / RIDAA)");
    item("Tipo de proyecto: " + t("peas-tipo-proy"));
    item("N° viviendas / unidades: " + t("peas-nviv"));
    item("Densidad hab/viv: " + t("peas-dens"));
    item("Población P: " + t("peas-r-P") + " hab");
    item("Dotación AP: " + t("peas-dot") + " L/hab/día");
    item("Coef. recuperación Cr: " + t("peas-cr"));
    item("Coef. infiltración: " + t("peas-inf") + " %");
    item("Coef. Harmon H = 1 + 14/(4+√(P/1000)) = " + t("peas-r-H"));
    item("Q_mínimo: " + t("peas-r-Qmin") + " L/s");
    item("Q_medio: " + t("peas-r-Qmed") + " L/s");
    item("Q_máx. horario: " + t("peas-r-Qmax") + " L/s");
    item("Q_bombeo adoptado: " + t("peas-r-Qb"));
    linea("");
    linea("2. POZO HÚMEDO (NCh 2572 Of.2000)");
    item("Configuración: " + t("peas-config"));
    // The dimension printed follows the current shape choice.
    item("Forma: " + t("peas-forma-pozo") + " — Ø/dim: "
        + (fs.text("peas-forma-pozo") == "rect" ? t("peas-pozo-L") + "×" + t("peas-pozo-B") : t("peas-diam-pozo"))
        + " m");
    item("V_mínimo requerido: " + t("peas-r-Vmin") + " m³");
    item("V_útil adoptado: " + t("peas-r-Vutil") + " m³");
    item("Altura útil H_útil: " + t("peas-m-Hutil"));
    item("Altura total H_total: " + t("peas-m-Htot"));
    // NCh 2572 asks 10 to 30 min of retention: each mark follows the time the well gives.
    auto marca = [&calc](
                     const char* id, bool cumple) { return report::calculado(calc, id) ? (cumple ? " ✓" : " ✗") : ""; };
    item("T_retención mín.: " + t("peas-r-Tmin") + " min (NCh 2572: ≥ 10 min"
        + marca("peas-r-Tmin", mostrado(calc, "peas-r-Tmin") >= 10) + ")");
    item("T_retención máx.: " + t("peas-r-Tmax") + " min (NCh 2572: ≤ 30 min"
        + marca("peas-r-Tmax", mostrado(calc, "peas-r-Tmax") <= 30) + ")");
    item("Ciclo bombeo: " + t("peas-r-Tciclo") + " min");
    item("Arranques/hora: " + t("peas-m-Narr"));
    linea("");
    linea("3. HMT Y PÉRDIDAS DE CARGA");
    item("Altura geométrica Hg: " + t("peas-hg") + " m");
    item("Tubería impulsión: DN " + t("peas-dn-imp") + " mm — L=" + t("peas-limp") + " m — C=" + t("peas-C"));
    item("Velocidad V: " + t("peas-m-V"));
    item("hf lineal: " + t("peas-m-hflin"));
    item("hf locales (" + t("peas-kloc") + "%): " + t("peas-m-hfloc"));
    item("P_servicio min: " + t("peas-pserv") + " mca");
    item("HMT TOTAL: " + t("peas-m-HMT"));
    item("NPSH disponible: " + t("peas-m-NPSHd"));
    linea("");
    linea("4. SELECCIÓN DE BOMBA");
    item("Tipo: " + t("peas-tipo-bomba") + " — Configuración: " + t("peas-config"));
    item("Q bombeo: " + t("peas-m-Qbomba"));
    item("HMT diseño: " + t("peas-m-HMTb"));
    item("η_bomba: " + t("peas-eta-b") + "% · η_motor: " + t("peas-eta-m") + "%");
    item("Potencia hidráulica Ph: " + t("peas-m-Ph"));
    item("Potencia eje Pb: " + t("peas-m-Pb"));
    item("Potencia instalada (× Fs=" + t("peas-fs") + "): " + t("peas-m-Pinst") + " = " + t("peas-m-PinstHP"));
    item("Motor normalizado adoptado: " + t("peas-m-motor"));
    item("Vel. específica Ns: " + t("peas-m-Ns") + " → " + t("peas-m-TipoBomba"));
    item("Verificación NPSH: " + t("peas-m-NPSHchk"));
    linea("");
    linea("5. SISTEMA ELÉCTRICO (sobre el motor adoptado)");
    item("Tensión: " + t("peas-tension") + " V · cos φ = " + t("peas-cosphi"));
    item("Potencia activa P: " + t("peas-el-P"));
    item("Potencia aparente S: " + t("peas-el-S"));
    item("Corriente nominal In: " + t("peas-el-I"));
    item("Corriente arranque: " + t("peas-el-Iarr"));
    item("Sección conductor: " + t("peas-el-Sc"));
    item("Generador recomendado: " + t("peas-el-Gen"));
    item("Grupo electrógeno: " + t("peas-genset"));
    linea("");
    linea(r);
    const report::Emisor em = report::getEmpresaEfectiva(calc);
    std::string profesional = fs.has("pres-emisor-prof") ? trim(fs.text("pres-emisor-prof")) : std::string();
    if (profesional.empty())
        profesional = em.profesional;
    linea("Elaborado por: " + (profesional.empty() ? std::string(NOT_COMPUTED) : profesional));
    std::string empresa;
    for (const std::string& s : {em.nombre, em.email, em.telefono})
        if (!s.empty())
            empresa += (empresa.empty() ? "" : " · ") + s;
    if (!empresa.empty())
        linea(empresa);
    // Closes with the rule and no trailing newline.
    m += r;
    fs.setText(CAMPO_MEMORIA, m);
}

void peasCopiarMemoria(Calculadora& calc)
{
    // Nothing is copied while the field is empty or still holds its initial text; otherwise the
    // toast tells whether copying worked.
    const std::string& texto = calc.fields().text(CAMPO_MEMORIA);
    if (texto.empty() || texto == MEMORIA_INICIAL) {
        calc.showToast("Presione \"⚡ Calcular todo\" para generar la memoria");
        return;
    }
    calc.showToast(copiarTexto(calc, texto) ? "Memoria copiada" : "Use Ctrl+A y Ctrl+C en el texto");
}

// ── checklist ──

void peasActualizarChecklist(Calculadora& calc)
{
    // An item counts when its text is non-empty and not "0". For example, 7 of 20 gives 35 %,
    // amber; below 30 % is red and from 60 % green. CAMPO_PCT keeps the bare percentage.
    FieldStore& fs = calc.fields();
    auto cuenta = [&fs](const std::vector<ItemChecklist>& lista) {
        int n = 0;
        for (const ItemChecklist& i : lista)
            n += !fs.text(i.id).empty() && fs.text(i.id) != "0";
        return n;
    };
    const int docs = cuenta(CHECKLIST_DOCS()), crit = cuenta(CHECKLIST_CRITERIOS());
    const int total = static_cast<int>(CHECKLIST_DOCS().size() + CHECKLIST_CRITERIOS().size());
    const int marcados = docs + crit;
    // lround of 100·marked/total, so 1 of 20 gives 5.
    const int pct = static_cast<int>(std::lround(100.0 * marcados / total));
    fs.setText(CAMPO_AVANCE,
        std::to_string(marcados) + " / " + std::to_string(total) + " ítems completados (" + std::to_string(pct) + "%)");
    fs.setLevel(CAMPO_AVANCE, pct < 30 ? Level::Red : pct < 60 ? Level::Amber : Level::Green);
    fs.setText(CAMPO_AVANCE_DOCS, "Documentos: " + std::to_string(docs) + "/10");
    fs.setText(CAMPO_AVANCE_CRIT, "Criterios técnicos: " + std::to_string(crit) + "/10");
    fs.setText(CAMPO_PCT, std::to_string(pct));
}

// ── the whole panel ──

void calcPEASCompleto(Calculadora& calc)
{
    // The chain stops at the first step that cannot run: every later step reads what the one
    // before just showed, never a result left from other data.
    auto detener = [&calc](int paso, const std::string& motivo) {
        // Clears from the failing step before the toast, so no later result stands on flows that
        // no longer apply, and the incomplete state is saved.
        limpiarDesde(calc, paso);
        calc.showToast("⚠ Cálculo incompleto: " + motivo);
        calc.autoSave();
    };
    LecturaEntradas in(calc);
    // Only the population is read here, so an empty panel gets a clear reason before any step
    // runs.
    const double p = in.numero("peas-pob").value_or(0);
    if (!in.validas())
        return;
    if (!(p > 0)) {
        detener(0, MSG_SIN_POBLACION);
        return;
    }
    // The reason is whatever toast is current, normally the failing step's own message.
    if (!peasCalcHarmon(calc))
        return detener(0, calc.toastText());
    if (!calcPEASPozo(calc))
        return detener(1, calc.toastText());
    if (!calcPEASHMT(calc))
        return detener(2, calc.toastText());
    if (!calcPEASBomba(calc))
        return detener(3, calc.toastText());
    // The memoria is written even when the electrical supply was skipped; the final toast tells
    // which case applies.
    peasGenerarMemoria(calc);
    if (report::calculado(calc, "peas-m-motor"))
        calc.showToast(MSG_COMPLETO);
    else
        calc.showToast("⚠ PEAS calculada sin sistema eléctrico: la potencia supera el mayor motor normalizado ("
            + plainNumber(MOTORES_KW().back()) + " kW)");
    calc.autoSave();
}

void peasSubTab(Calculadora& calc, const std::string& tab)
{
    // Selects the sub-tab the panel shows.
    calc.fields().setText(SUBTAB, tab);
}

// ── form ──

namespace {

// Local field helper: id, label, initial text, step, minimum and hint.
FieldDecl numero(
    const char* id, const char* etiqueta, const char* inicial, double step, double min = 0, const char* hint = "")
{
    return FieldDecl{.id = id, .label = etiqueta, .initial = inicial, .hint = hint, .step = step, .min = min};
}

// A row of a detail table: a field to show or, when campo is null, the fixed text.
struct Detalle {
    const char* etiqueta;
    const char* campo;  // nullptr: `fijo`
    const char* fijo = "";
};

// Rows "label: value" read from the module's fields; declares the fields it shows.
BlockDecl tablaDetalle(const std::string& nombre, std::vector<Detalle> filas)
{
    ResultTableBlock t;
    t.name = nombre;
    t.columns = {{"Dato", false}, {"Valor", true}};
    t.topics = {TOPIC_RESULTADOS};
    t.rowHeight = 30;
    t.rows = [filas](Calculadora& c) {
        std::vector<ResultRow> out;
        for (const Detalle& d : filas) {
            Tone tono = Tone::Normal;
            if (d.campo) {
                const Level l = c.fields().level(d.campo);
                tono = l == Level::Green ? Tone::Green : l == Level::Red ? Tone::Red : Tone::Normal;
            }
            out.push_back(
                ResultRow{{{d.etiqueta}, {d.campo ? c.fields().text(d.campo) : std::string(d.fijo), tono, true}}});
        }
        return out;
    };
    std::vector<FieldDecl> declara;
    for (const Detalle& d : filas)
        if (d.campo)
            declara.push_back(resultado(d.campo));
    return typedBlock(t, std::move(declara));
}

// A plain block of result boxes, nested inside cards.
BlockDecl cajas(std::vector<FieldDecl> resultados)
{
    BlockDecl fila;
    fila.fields = std::move(resultados);
    return fila;
}

std::vector<BlockDecl> paginaCaudales()
{
    std::vector<BlockDecl> out;
    BlockDecl datos = tarjeta("Datos de Diseño — Población y Dotación", "💧");
    datos.columns = 3;
    datos.fields = {
        FieldDecl{.id = "peas-tipo-proy",
            .label = "Tipo de proyecto",
            .kind = FieldKind::Choice,
            .initial = "viv",
            .options = {{"viv", "Conjunto habitacional / Loteo", ""}, {"edif", "Edificio / Condominio", ""},
                {"urban", "Área urbana (red pública)", ""}, {"indust", "Industrial / Comercial", ""},
                {"mix", "Uso mixto", ""}, {"custom", "Personalizado", ""}}},
        numero("peas-nviv", "N° viviendas / unidades", "50", 1),
        numero("peas-dens", "Densidad habitacional (hab/viv)", "3.5", 0.1),
        numero(
            "peas-pob", "Población total P (hab)", "175", 1, 0, "Se actualiza automáticamente desde N°viv × densidad"),
        numero("peas-dot", "Dotación agua potable (L/hab/día)", "200", 10, 0,
            "Vivienda: 180–220 · Edif: 200–250 · Industrial: 50–100"),
        numero("peas-cr", "Coef. recuperación aguas servidas (Cr)", "0.80", 0.05, 0.6,
            "RIDAA: 0.80 típico · Zona seca: 0.70 · Zona urbana densa: 0.85"),
        numero("peas-inf", "Coef. infiltración / aguas parásitas (%)", "15", 1, 0,
            "Red antigua: 15–25% · Red nueva PVC: 5–10%"),
        numero("peas-period", "Período de diseño (años)", "25", 1),
    };
    out.push_back(datos);

    BlockDecl res = tarjeta("Caudales de Diseño", "📊",
        "NCh 2572 / RIDAA: Q_bombeo ≥ Q_max_horario de la red tributaria · Configuración típica: 2 bombas (1 operando "
        "+ 1 stand-by). Cada bomba capaz de impulsar Q_bombeo total.");
    res.children.push_back(
        cajas({resultado("peas-r-Qb", "Q diseño de bombeo (= Q_max_hor)"), resultado("peas-r-P", "Población P", "hab"),
            resultado("peas-r-H", "Coef. Harmon H"), resultado("peas-r-Qmin", "Q_min", "L/s"),
            resultado("peas-r-Qmed", "Q_med", "L/s"), resultado("peas-r-Qmax", "Q_max hor.", "L/s")}));
    res.children.push_back(tablaDetalle("peas-caudales-detalle",
        {{"Dotación AP (L/hab/día):", "peas-m-dot"}, {"Coef. recuperación Cr:", "peas-m-cr"},
            {"Coef. infiltración (%):", "peas-m-inf"}, {"Q_medio diario (L/s):", "peas-m-Qmed"},
            {"Q_máx. horario (L/s):", "peas-m-Qmax"}, {"Q_min AS (L/s):", "peas-m-Qmin"},
            {"Q bombeo adoptado (L/s):", "peas-m-Qb"}, {"Coef. Harmon H:", "peas-m-H"}}));
    out.push_back(res);

    // The reference table is computed from harmon itself, so it always follows the formula: 1000
    // hab gives 3.800.
    std::vector<std::vector<std::string>> filasH;
    for (int p : POBLACIONES_HARMON()) {
        const double h = harmon(p);
        filasH.push_back({std::to_string(p), fixed(h, 3), fixed(h, 2) + "×Q_med"});
    }
    BlockDecl ref =
        tarjeta("Coeficiente de Harmon — Referencia", "📋", "H = 1 + 14 / (4 + √(P/1000)), P en habitantes.");
    ref.children.push_back(
        typedBlock(RefTableBlock{"peas-harmon-tabla", {"Población (hab)", "H Harmon", "Q_max hor."}, filasH}));
    out.push_back(ref);

    BlockDecl dot = tarjeta("Dotación y Coeficiente de Recuperación por Uso — Referencia", "📋");
    dot.children.push_back(typedBlock(RefTableBlock{"peas-dotacion-tabla", {"Tipo uso", "Dotación (L/hab/día)", "Cr"},
        {{"Vivienda unifamiliar", "150–200", "0.80"}, {"Edificio departamentos", "200–250", "0.80"},
            {"Hotel / Hostal", "200–300", "0.85"}, {"Oficinas", "50–80", "0.70"}, {"Industrial", "50–100", "0.70"},
            {"Mixto (viv+com)", "180–220", "0.80"}}}));
    out.push_back(dot);
    return out;
}

std::vector<BlockDecl> paginaPozo()
{
    std::vector<BlockDecl> out;
    out.push_back(bannerBloque(
        "NCh 2572 Of.2000 §6.2: V_min = Q_b × T_ret_min (T_ret_min ≥ 10 min) · T_ret_max = V_util / Q_min ≤ 30 min "
        "(septificación) · Ciclo bombeo: T_ciclo = V_util / (Q_b − Q_entrada) + V_util / Q_entrada · Período "
        "retención < 6 horas (NCh 3371 §6.2.2)"));
    BlockDecl datos = tarjeta("Datos del Pozo Húmedo", "🪣");
    datos.columns = 3;
    // Option values stay as written ("1.5") for eleccionNum; labels show two decimals.
    std::vector<Option> diametros;
    for (const char* d : {"1.0", "1.2", "1.5", "1.8", "2.0", "2.5", "3.0"})
        diametros.push_back({d, "Ø " + fixed(std::stod(d), 2) + " m", ""});
    // Hidden until the shape choice turns rectangular.
    FieldDecl largo = numero("peas-pozo-L", "Largo L (m)", "1.5", 0.1);
    largo.hidden = true;
    FieldDecl ancho = numero("peas-pozo-B", "Ancho B (m)", "1.0", 0.1);
    ancho.hidden = true;
    // "peas-tmin" and "peas-tmax" are also the limits the well badge tests against.
    datos.fields = {
        FieldDecl{.id = "peas-config",
            .label = "Configuración de bombas",
            .kind = FieldKind::Choice,
            .initial = "1_1",
            .options = {{"1_1", "1+1 (1 operando + 1 stand-by)", ""}, {"2_1", "2+1 (2 operando + 1 stand-by)", ""},
                {"1_0", "1+0 (1 sola bomba — domiciliario)", ""}}},
        numero("peas-tmin", "Tiempo retención mínimo T_ret_min (min)", "10", 1, 5,
            "NCh 2572: mínimo 10 min · Recomendado 15 min para PEAS medianas"),
        numero("peas-tmax", "Tiempo retención máximo permitido (min)", "30", 1, 15,
            "NCh 2572: máximo 30 min · Evita septificación del agua residual"),
        FieldDecl{.id = "peas-forma-pozo",
            .label = "Forma del pozo",
            .kind = FieldKind::Choice,
            .initial = "circ",
            .options = {{"circ", "Circular (más común)", ""}, {"rect", "Rectangular", ""}}},
        FieldDecl{.id = "peas-diam-pozo",
            .label = "Diámetro interior pozo (m)",
            .kind = FieldKind::Choice,
            .initial = "1.5",
            .options = diametros},
        largo,
        ancho,
        numero("peas-h-libre", "Altura libre sobre nivel máximo (m)", "0.50", 0.05, 0.30,
            "Borde libre NCh 2572: ≥ 0.30 m · Recomendado 0.50 m"),
        numero("peas-h-sum", "Profundidad sumergencia bomba (m)", "0.30", 0.05, 0.20,
            "Nivel mínimo hasta eje de bomba: ≥ 0.20–0.30 m"),
    };
    out.push_back(datos);

    BlockDecl res = tarjeta("Volumen y Tiempos de Retención", "📊");
    res.children.push_back(cajas({resultado("peas-r-Vmin", "V_mín pozo", "m³"),
        resultado("peas-r-Vutil", "V_útil adoptado", "m³"), resultado("peas-r-Tmin", "T_ret_min", "min"),
        resultado("peas-r-Tmax", "T_ret_max", "min"), resultado("peas-r-Tciclo", "T_ciclo", "min")}));
    res.children.push_back(equipos::bloqueMensaje("peas-badge-pozo", "Calcule primero"));
    res.children.push_back(tablaDetalle("peas-pozo-detalle",
        {{"V_mínimo (Q_b × T_min) (m³):", "peas-m-Vmin"}, {"Área sección pozo (m²):", "peas-m-Asec"},
            {"Altura útil H_util (m):", "peas-m-Hutil"}, {"Altura total H_total (m):", "peas-m-Htot"},
            {"V_útil adoptado (m³):", "peas-m-Vutil"}, {"T_retención mín. (Q_util/Q_b) (min):", "peas-m-Tretmin"},
            {"T_retención máx. (V_util/Q_min) (min):", "peas-m-Tretmax"}, {"T_ciclo bombeo (min):", "peas-m-Tciclo"},
            {"N° arranques/hora motor:", "peas-m-Narr"}}));
    out.push_back(res);

    BlockDecl esquema = tarjeta("Esquema Dimensional del Pozo", "📐");
    esquema.children.push_back(typedBlock(
        WidgetBlock{ESQUEMA}, {FieldDecl{.id = CAMPO_ESQUEMA, .kind = FieldKind::Line, .initial = ESQUEMA_INICIAL}}));
    out.push_back(esquema);

    BlockDecl ref = tarjeta("Diámetros de Pozo — Referencia", "📋");
    ref.children.push_back(
        typedBlock(RefTableBlock{"peas-pozo-ref", {"Diámetro Ø", "Área (m²)", "V por metro (m³/m)", "Uso típico"},
            {{"Ø 1.00 m", "0.785", "0.785", "Q_b ≤ 3 L/s"}, {"Ø 1.20 m", "1.131", "1.131", "Q_b 3–5 L/s"},
                {"Ø 1.50 m", "1.767", "1.767", "Q_b 5–15 L/s"}, {"Ø 1.80 m", "2.545", "2.545", "Q_b 10–25 L/s"},
                {"Ø 2.00 m", "3.142", "3.142", "Q_b 15–40 L/s"}, {"Ø 2.50 m", "4.909", "4.909", "Q_b 30–80 L/s"},
                {"Ø 3.00 m", "7.069", "7.069", "Q_b > 50 L/s"}}}));
    out.push_back(ref);
    return out;
}

std::vector<BlockDecl> paginaHmt()
{
    std::vector<BlockDecl> out;
    BlockDecl datos = tarjeta("Datos del Sistema", "📐");
    datos.columns = 3;
    // The "2.0" initial of "peas-hasp" matches the value calcPEASHMT takes for an empty field.
    datos.fields = {
        numero("peas-hg", "Altura geométrica Hg (m)", "8.0", 0.1, 0,
            "Diferencia de cotas: descarga − nivel mín. agua pozo"),
        numero("peas-limp", "Longitud tubería impulsión L (m)", "100", 1),
        FieldDecl{.id = "peas-dn-imp",
            .label = "DN tubería impulsión (mm)",
            .kind = FieldKind::Choice,
            .initial = "110",
            .options = {{"63", "DN 63 mm (2½\")", ""}, {"75", "DN 75 mm (3\")", ""}, {"90", "DN 90 mm", ""},
                {"110", "DN 110 mm (4\")", ""}, {"125", "DN 125 mm (5\")", ""}, {"160", "DN 160 mm (6\")", ""},
                {"200", "DN 200 mm (8\")", ""}, {"250", "DN 250 mm (10\")", ""}}},
        FieldDecl{.id = "peas-mat-imp",
            .label = "Material / Rugosidad C (Hazen-Williams)",
            .kind = FieldKind::Choice,
            .initial = "140",
            .options = {{"150", "HDPE / PVC PN (C=150)", ""}, {"140", "PVC presión estándar (C=140)", ""},
                {"130", "Cobre tipo K (C=130)", ""}, {"120", "Acero galvanizado (C=120)", ""},
                {"100", "Hierro fundido nuevo (C=100)", ""}, {"90", "Hierro fundido antiguo (C=90)", ""}}},
        numero("peas-C", "C Hazen-Williams manual", "140", 5, 80),
        numero("peas-kloc", "Factor pérdidas locales k (% de hf lineal)", "20", 1, 5,
            "Válvula retención + codo + válvula compuerta: 15–25% · Con filtro: 25–40%"),
        numero("peas-hasp", "Altura de aspiración h_asp (m)", "2.0", 0.1, 0,
            "Desde nivel mín. agua hasta eje bomba. ≤ 7 m (NBE). Bomba sumergible: 0."),
        numero("peas-pserv", "Presión mínima en punto de descarga (mca)", "5.0", 0.5, 0,
            "Presión en cámara de llegada o cabecera de colector receptor"),
        numero("peas-altitud", "Altitud del sitio (m.s.n.m.)", "500", 10, 0,
            "Para corrección de presión atmosférica (cálculo NPSH)"),
    };
    out.push_back(datos);

    BlockDecl res = tarjeta("Altura Manométrica Total", "📊");
    res.children.push_back(cajas(
        {resultado("peas-r-HMT", "HMT = Hg + hf_total + P_serv_min"), resultado("peas-r-Vimp", "V tubería", "m/s"),
            resultado("peas-r-hflin", "hf lineal", "mca"), resultado("peas-r-hfloc", "hf local", "mca")}));
    res.children.push_back(equipos::bloqueMensaje("peas-badge-vel", "Calcule para verificar velocidad"));
    res.children.push_back(tablaDetalle("peas-hmt-detalle",
        {{"DN impulsión:", "peas-m-DNimp"}, {"Ø int. aprox (mm):", "peas-m-dint"}, {"Velocidad V (m/s):", "peas-m-V"},
            {"Gradiente J (m/m):", "peas-m-J"}, {"hf lineal (mca):", "peas-m-hflin"},
            {"hf locales (mca):", "peas-m-hfloc"}, {"Hg (mca):", "peas-m-Hg"}, {"P_serv_min (mca):", "peas-m-Pserv"},
            {"HMT TOTAL (mca):", "peas-m-HMT"}}));
    out.push_back(res);

    BlockDecl npsh = tarjeta("NPSH Disponible", "💨", "NPSH_disp = P_atm − h_asp − hf_asp − P_vapor");
    npsh.children.push_back(tablaDetalle("peas-npsh-detalle",
        {{"P_atm (mca) a altitud:", "peas-m-Patm"}, {"h_asp (mca):", "peas-m-hasp"},
            {"hf aspiración (mca):", "peas-m-hfasp"}, {"P_vapor 20°C (mca):", nullptr, "0.24"},
            {"NPSH_disp (m):", "peas-m-NPSHd"},
            {"Criterio: NPSH_r + 0.5 m ≤ NPSH_disp", nullptr, "Verificar con curva bomba"}}));
    out.push_back(npsh);
    return out;
}

std::vector<BlockDecl> paginaBomba()
{
    std::vector<BlockDecl> out;
    BlockDecl datos = tarjeta("Parámetros de Selección", "⚙️");
    datos.columns = 3;
    datos.fields = {
        FieldDecl{.id = "peas-tipo-bomba",
            .label = "Tipo de bomba",
            .kind = FieldKind::Choice,
            .initial = "sumerg",
            .options = {{"sumerg", "Sumergible AS (estándar)", ""}, {"seco", "Cámara seca (centrífuga horizontal)", ""},
                {"trit", "Sumergible con triturador", ""}}},
        numero("peas-eta-b", "Rendimiento bomba η_b (%)", "65", 1, 40,
            "Bomba sumergible AS pequeña: 50–65% · Mediana: 60–75%"),
        numero("peas-eta-m", "Rendimiento motor η_m (%)", "88", 1, 70, "Motor estándar IE2: 85–90% · IE3: 88–93%"),
        numero("peas-fs", "Factor de servicio Fs", "1.20", 0.05, 1.10,
            "NCh 692: Fs ≥ 1.15 · Recomendado 1.20–1.25 para AS"),
        FieldDecl{.id = "peas-rpm",
            .label = "Velocidad de giro bomba N (rpm)",
            .kind = FieldKind::Choice,
            .initial = "1450",
            .options = {{"960", "960 rpm (6 polos)", ""}, {"1450", "1450 rpm (4 polos)", ""},
                {"2900", "2900 rpm (2 polos)", ""}}},
        numero("peas-npshr", "NPSH_r (m) — dato fabricante", "3.0", 0.1, 0.5),
    };
    out.push_back(datos);

    BlockDecl res = tarjeta("Potencia y Motor", "📊");
    res.children.push_back(cajas({resultado("peas-r-Pinst", "Potencia instalada (motor + Fs)"),
        resultado("peas-r-Ph", "P. hidráulica", "kW"), resultado("peas-r-Pb", "P. eje Pb", "kW")}));
    res.children.push_back(equipos::bloqueMensaje("peas-bomba-recom", RECOM_INICIAL));
    res.children.push_back(tablaDetalle("peas-bomba-detalle",
        {{"Q diseño bomba (L/s / m³/h):", "peas-m-Qbomba"}, {"HMT diseño (mca):", "peas-m-HMTb"},
            {"P_hidráulica Ph (kW):", "peas-m-Ph"}, {"P_eje Pb = Ph/η_b (kW):", "peas-m-Pb"},
            {"P_inst = Pb/η_m × Fs (kW):", "peas-m-Pinst"}, {"P_inst (HP):", "peas-m-PinstHP"},
            {"Motor normalizado adoptado:", "peas-m-motor"}, {"Vel. específica Ns (rpm):", "peas-m-Ns"},
            {"Tipo de bomba recomendado:", "peas-m-TipoBomba"}, {"NPSH_disp vs NPSH_r + 0.5 m:", "peas-m-NPSHchk"}}));
    out.push_back(res);

    BlockDecl cat = tarjeta("Catálogo Bombas Sumergibles AS — Referencia Chile", "📦",
        "✅ compatible: Q nominal ≥ 0.8 × Q_bombeo y HMT nominal ≥ 0.9 × HMT de diseño. Datos referenciales: verifique "
        "la curva H-Q del fabricante.");
    cat.columns = 2;
    // "1" restricts the catalogue to compatible models; "" shows all.
    cat.fields = {FieldDecl{.id = "peas-cat-compat",
        .label = "Solo compatibles",
        .kind = FieldKind::Choice,
        .options = {{"", "Todas", ""}, {"1", "Solo ✅ compatibles", ""}}}};
    cat.children.push_back(typedBlock(catalogoBloque()));
    out.push_back(cat);
    return out;
}

std::vector<BlockDecl> paginaImpulsion()
{
    std::vector<BlockDecl> out;
    out.push_back(bannerBloque(
        "NCh 3371 §6.4 / NCh 692: Ø_min impulsión sin triturador = 55 mm · Con triturador = 40 mm · Velocidad mínima "
        "de autolavado V_autolav ≥ 0.6 m/s (evita sedimentación) · V recomendada 0.8–2.5 m/s · Golpe de ariete: "
        "verificar si L > 100 m o ΔV > 1.5 m/s"));
    BlockDecl tabla = tarjeta("Verificación Tubería de Impulsión", "🔧",
        "Tabla calculada para Q_bombeo del sub-módulo 1. Seleccionar DN donde V ≥ 0.6 m/s y V ≤ 2.5 m/s.");
    ResultTableBlock t;
    t.name = "peas-tabla-impulsion";
    t.columns = {{"DN (mm)", false}, {"Ø int (mm)", true}, {"V (m/s)", true}, {"J (m/m)", true}, {"hf (mca)", true},
        {"V_autolav", false}, {"Estado", false}};
    t.topics = {TOPIC_IMPULSION};
    t.rowHeight = 30;
    t.empty = "Presione \"⚡ Calcular todo\" para comparar los diámetros";
    // The table only returns the rows cached in Estado.
    t.rows = [](Calculadora& c) { return c.moduleState<Estado>(STATE_KEY).impulsion; };
    tabla.children.push_back(typedBlock(t));
    out.push_back(tabla);

    BlockDecl ariete = tarjeta("Golpe de Ariete — Verificación Preliminar", "🌊");
    ariete.columns = 2;
    ariete.fields = {
        numero("peas-onda", "Velocidad de onda sísmica a (m/s)", "1000", 50, 200,
            "PVC: 300–500 · HDPE: 200–400 · Acero: 900–1200"),
        numero("peas-tv", "Tiempo cierre válvula (s)", "5", 0.5, 0.5),
    };
    ariete.children.push_back(equipos::bloqueMensaje("peas-ariete"));
    out.push_back(ariete);

    out.push_back(tarjeta("Accesorios mínimos impulsión", "🔩",
        "En salida de bomba: Válvula de retención (antirretorno) — tipo bola o disco partido · Válvula de compuerta "
        "(corte) — para mantenimiento · Manómetro con llave de despiche\nEn punto alto impulsión: Ventosa — para "
        "expulsión de aire y admisión vacío\nEn llegada: Válvula de compuerta · Caudalímetro (recomendado — NCh 692)"));
    return out;
}

std::vector<BlockDecl> paginaElectrico()
{
    std::vector<BlockDecl> out;
    BlockDecl datos = tarjeta("Alimentación Eléctrica", "⚡",
        "Potencia, corriente, conductor y generador se dimensionan sobre el motor normalizado adoptado en el "
        "sub-módulo 4.");
    datos.columns = 2;
    datos.fields = {
        FieldDecl{.id = "peas-tension",
            .label = "Tensión de alimentación",
            .kind = FieldKind::Choice,
            .initial = "380",
            .options = {{"220", "220 V / 1Ø (pequeña PEAS)", ""}, {"380", "380 V / 3Ø (estándar)", ""},
                {"660", "660 V / 3Ø (grande)", ""}}},
        numero("peas-cosphi", "Factor de potencia cos φ", "0.85", 0.01, 0.6),
        numero("peas-eta-vfd", "Rendimiento del variador VFD (%)", "97", 1),
        FieldDecl{.id = "peas-genset",
            .label = "¿Incluir grupo electrógeno?",
            .kind = FieldKind::Choice,
            .initial = "si",
            .options = {{"no", "No (red estable)", ""}, {"si", "Sí (NCh 692 recomendado)", ""},
                {"ups", "UPS + arranque automático", ""}}},
    };
    out.push_back(datos);

    BlockDecl res = tarjeta("Sistema Eléctrico", "📊");
    res.children.push_back(equipos::bloqueMensaje("peas-el-aviso"));
    res.children.push_back(tablaDetalle("peas-electrico-detalle",
        {{"Potencia activa P (kW):", "peas-el-P"}, {"Potencia aparente S (kVA):", "peas-el-S"},
            {"Corriente nominal I (A):", "peas-el-I"}, {"Corriente arranque (A) ~6–7×In:", "peas-el-Iarr"},
            {"Sección mínima conductor (mm²):", "peas-el-Sc"}, {"P generador recomendado (kVA):", "peas-el-Gen"}}));
    out.push_back(res);

    out.push_back(tarjeta("Equipos de Control y Protección", "🛡",
        "Tablero eléctrico PEAS debe incluir: Interruptor general seccionador · Fusibles o disyuntor termomagnético "
        "por bomba · Protección diferencial (30 mA para personal) · Relé térmico (protección sobrecarga motor) · Relé "
        "de nivel (electrodos o flotador) — arranque/parada · Relé de alarma nivel máximo (desborde) · Temporizador "
        "anti-ciclo rápido (≥ 10 min entre arranques) · Contador horario operación por bomba · Selector "
        "manual/automático/parada · Luz piloto: operación / falla / alarma · Arrancador suave o variador VFD (≥ 4 kW)\n"
        "Instrumentación mínima: Nivel pozo húmedo: 4 electrodos (parada-seg / arranque / stop-alto / alarma) · "
        "Manómetro línea impulsión · Caudalímetro (recomendado NCh 692) · Detector de inundación sala de bombas"));
    return out;
}

std::vector<BlockDecl> paginaChecklist()
{
    std::vector<BlockDecl> out;
    out.push_back(bannerBloque(
        "Requisitos presentación proyecto PEAS ante empresa sanitaria (ESSAL/ESVAL/Aguas Andinas): Según Reglamento "
        "Concesiones Sanitarias D.S.N°1199/2004 y Manual Técnico de cada empresa."));
    BlockDecl checklist = tarjeta("Checklist Presentación ante Empresa Sanitaria", "✅");
    std::vector<FieldDecl> ck;
    // Each checklist item is a text field; CAMPO_PCT is hidden and only carries the number.
    for (const auto* lista : {&CHECKLIST_DOCS(), &CHECKLIST_CRITERIOS()})
        for (const ItemChecklist& i : *lista)
            ck.push_back(FieldDecl{.id = i.id, .label = i.texto, .kind = FieldKind::Text});
    ck.push_back(FieldDecl{.id = CAMPO_AVANCE, .kind = FieldKind::Line, .initial = "0 / 20 ítems completados"});
    ck.push_back(FieldDecl{.id = CAMPO_AVANCE_DOCS, .kind = FieldKind::Line, .initial = "Documentos: 0/10"});
    ck.push_back(FieldDecl{.id = CAMPO_AVANCE_CRIT, .kind = FieldKind::Line, .initial = "Criterios técnicos: 0/10"});
    ck.push_back(FieldDecl{.id = CAMPO_PCT, .kind = FieldKind::Line, .initial = "0", .hidden = true});
    checklist.children.push_back(typedBlock(WidgetBlock{CHECKLIST}, std::move(ck)));
    out.push_back(checklist);

    BlockDecl memoria = tarjeta("Resumen Ejecutivo — Memoria PEAS", "📄");
    memoria.buttons = {{"📋 Copiar memoria", "Copia la memoria al portapapeles", "peasCopiar", false, ""}};
    memoria.children.push_back(typedBlock(
        WidgetBlock{MEMORIA}, {FieldDecl{.id = CAMPO_MEMORIA, .kind = FieldKind::Line, .initial = MEMORIA_INICIAL}}));
    out.push_back(memoria);
    return out;
}

}  // namespace

// A design point exists only when both Q_b and the design HMT are computed. Without one, each
// verdict cell is a grey dash and asking for compatible models leaves the table empty.
CatalogBlock catalogoBloque()
{
    CatalogBlock cfg;
    cfg.name = "peas-catalogo";
    cfg.columns = {
        "Marca", "Modelo", "Q (L/s)", "HMT (mca)", "P motor (kW)", "Ø paso (mm)", "Tipo", "Voltaje", "Cumple"};
    cfg.verdict = 8;
    cfg.flexible = {6};
    cfg.topic = TOPIC_CATALOGO;
    cfg.empty = "Ningún modelo del catálogo cubre el punto de diseño";
    cfg.rows = [](Calculadora& calc) {
        const FieldStore& fs = calc.fields();
        std::optional<double> qb, h;
        if (report::calculado(calc, "peas-r-Qb") && report::calculado(calc, "peas-m-HMT")) {
            qb = parseFirstNumber(fs.text("peas-r-Qb"));
            h = parseFirstNumber(fs.text("peas-m-HMT"));
        }
        std::vector<CatalogRow> out;
        for (std::size_t i : ordenCatalogo(qb, h, fs.text("peas-cat-compat") == "1")) {
            const BombaCatalogo& b = PEAS_BOMBAS()[i];
            CatalogCell cumple{"—", Tone::Grey, false};
            const bool si = qb && h && compatible(b, *qb, *h);
            // This cell is the verdict column, index 8.
            if (qb && h)
                cumple = si ? CatalogCell{"✅", Tone::Green, true} : CatalogCell{"❌", Tone::Red, false};
            out.push_back(CatalogRow{i, b.marca,
                {{b.modelo, Tone::Normal, true}, {plainNumber(b.qls)}, {plainNumber(b.hmt)}, {fixed(b.kw, 2)},
                    {std::to_string(b.paso)}, {"Sumergible AS"}, {b.volt}, cumple},
                "", si});
        }
        return out;
    };
    return cfg;
}

ModuleDecl peasModule()
{
    ModuleDecl m;
    m.available = true;
    m.report = peasReporte;
    m.toolbar.diagram = true;
    m.toolbar.diagramId = "diag-peas";
    m.toolbar.limpiar = true;
    m.toolbar.calcular = true;
    m.toolbar.calcularText = "⚡ Calcular todo";
    m.toolbar.excel = true;
    m.toolbar.pdf = true;
    m.toolbar.word = true;

    m.blocks.push_back(bannerBloque(
        "Marco normativo: NCh 3371 Of.2017 (Sistema elevación AS domiciliaria) · NCh 2572 Of.2000 (Pozo húmedo PEAS) "
        "· NCh 692 Of.2000 (Plantas elevadoras AP/AS) · RIDAA D.S.N°50 MOP Art.61°–65° · Manual ESVAL/ESSAL/Aguas "
        "Andinas — Criterios diseño PEAS"));
    m.blocks.push_back(subTabs(SUBTAB,
        {
            SubTabDecl{"caudal", "💧 1. Caudales", paginaCaudales()},
            SubTabDecl{"pozo", "🪣 2. Pozo Húmedo", paginaPozo()},
            SubTabDecl{"hmt", "📐 3. HMT y Pérdidas", paginaHmt()},
            SubTabDecl{"bomba", "⚙️ 4. Selección Bomba", paginaBomba()},
            SubTabDecl{"impulsion", "🔧 5. Tubería Impulsión", paginaImpulsion()},
            SubTabDecl{"electrico", "⚡ 6. Sistema Eléctrico", paginaElectrico()},
            SubTabDecl{"checklist", "✅ 7. Checklist ESSAL", paginaChecklist()},
        }));

    m.diagrams.push_back(DiagramDecl{"diag-peas", "⬆️ Planta Elevadora de Aguas Servidas — Corte Esquemático",
        diagramas::dibujo("peas"),
        "NCh 2572: T_ret 10–30 min, máx. 6 arranques/hora · NCh 3371: paso libre ≥ 50 mm, V_autolavado ≥ 0.6 m/s · "
        "NCh 692: configuración 1 + 1, válvula de retención y compuerta por bomba, caudalímetro, respaldo eléctrico "
        "(grupo electrógeno o UPS con arranque automático)."});

    m.calcular = [](Calculadora& c) { calcPEASCompleto(c); };
    m.actions["diagrama"] = [](Calculadora& c) { c.abrirDiag("diag-peas"); };
    m.actions["peasCopiar"] = [](Calculadora& c) { peasCopiarMemoria(c); };
    m.onInput["peas-tipo-proy"] = [](Calculadora& c) { peasPreset(c); };
    for (const char* id : {"peas-nviv", "peas-dens"})
        m.onInput[id] = [](Calculadora& c) { peasCalcPob(c); };
    for (const char* id : {"peas-pob", "peas-dot", "peas-cr", "peas-inf"})
        m.onInput[id] = [](Calculadora& c) { peasCalcHarmon(c); };
    // Material option values are C numbers, so the manual C follows the choice.
    m.onInput["peas-mat-imp"] = [](Calculadora& c) { c.fields().setText("peas-C", c.fields().text("peas-mat-imp")); };
    m.onInput["peas-forma-pozo"] = [](Calculadora& c) {
        FieldStore& fs = c.fields();
        const bool rect = fs.text("peas-forma-pozo") == "rect";
        fs.setVisible("peas-diam-pozo", !rect);
        fs.setVisible("peas-pozo-L", rect);
        fs.setVisible("peas-pozo-B", rect);
    };
    m.onInput["peas-cat-compat"] = [](Calculadora& c) { peasFiltrarBombas(c); };
    for (const auto* lista : {&CHECKLIST_DOCS(), &CHECKLIST_CRITERIOS()})
        for (const ItemChecklist& i : *lista)
            m.onInput[i.id] = [](Calculadora& c) { peasActualizarChecklist(c); };
    m.entry = [](Calculadora& c) {
        peasSubTab(c, "caudal");
        // The project type's preset fills the panel once; after that what the user typed stays,
        // and only choosing a project type applies a preset again.
        Estado& st = c.moduleState<Estado>(STATE_KEY);
        if (!st.presetAplicado) {
            st.presetAplicado = true;
            peasPreset(c);
        }
    };
    // Resets inputs and checklist, shows the diameter again, clears every result and recounts. The
    // preset flag stays set, so re-entering does not reapply the preset.
    m.clear = [](Calculadora& c) {
        FieldStore& fs = c.fields();
        for (const char* id : ENTRADAS)
            fs.reset(id);
        for (const auto* lista : {&CHECKLIST_DOCS(), &CHECKLIST_CRITERIOS()})
            for (const ItemChecklist& i : *lista)
                fs.reset(i.id);
        // Back to the visibility of the circular shape.
        for (const char* id : {"peas-diam-pozo", "peas-pozo-L", "peas-pozo-B"})
            fs.setVisible(id, std::string(id) == "peas-diam-pozo");
        limpiarDesde(c, 0);
        peasActualizarChecklist(c);
    };
    return m;
}

}  // namespace cx::peas
