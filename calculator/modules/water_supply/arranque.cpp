/*
 * Sizes a drinking-water connection and its meter. Hazen–Williams loss over the equivalent length,
 * the elevation difference and the meter loss add up to a total, which is checked against
 * LIMITE_MCA; the velocity is checked against the active country's profile. calcArranque reads the
 * panel and takes the flow from arr-qmp, or else from the meter module, then from Gastos. It
 * builds an Entrada, runs calcular, and writes the results and verdict messages, plus a table of
 * commercial diameters when either check fails. The module state Estado holds the DN option list,
 * the recommendation rows, the last flow text the panel copied and whether manual meter mode was
 * the user's own choice. The sync, refresh and entry handlers use that copied text to tell a
 * copied flow from a typed one.
 */
#include "arranque.h"

#include <cmath>

#include "arranque_reporte.h"
#include "calculator/core/entradas.h"
#include "calculator/core/links.h"
#include "calculator/core/materiales.h"
#include "calculator/core/pais.h"
#include "calculator/modules/water_supply/medidor.h"
#include "calculator/modules/water_supply/mensajes.h"
#include "common/format.h"

namespace cx::arranque {

namespace {

constexpr double PI = 3.14159265358979323846;
// Texts the clear puts back, matching the form's initial values.
const char* BADGE_INICIAL = "Calcule primero";
const char* DINT_INICIAL = "Diámetro interior = 26.2 mm";

// Inputs the clear puts back to their initial values.
const char* const ENTRADAS[] = {"arr-material", "arr-dn", "arr-lreal", "arr-mayor", "arr-mayor-custom", "arr-qmp",
    "arr-alt", "arr-dn-map", "arr-map-modo", "arr-jmap-manual"};
// Result and reference fields the clear resets to their initial state.
const char* const RESULTADOS[] = {"arr-r-qmp", "arr-r-vel", "arr-r-leq", "arr-r-J", "arr-r-hfarr", "arr-r-hfcot",
    "arr-r-K", "arr-r-Jmap", "arr-r-hfarr2", "arr-r-Jmap2", "arr-r-total", "arr-ref-qmp", "arr-ref-dn"};

// A limit of the profile as the tooltips write it: one decimal at least, a decimal point as in
// every technical value.
std::string limite(double v)
{
    // Whole tenths print with exactly one decimal, other values as they are. 1.5 gives "1.5", 2
    // gives "2.0", 1.25 gives "1.25".
    return std::fabs(v * 10 - std::round(v * 10)) < 1e-9 ? fixed(v, 1) : plainNumber(v);
}

// The flow the meter module adopted, when it has been computed.
std::optional<double> qmpDelMedidor(const FieldStore& fs)
{
    // A value the meter module shows but has not computed is ignored, and so are zero and negative
    // flows.
    if (!fs.computed(link::MAP_QMP))
        return std::nullopt;
    const auto q = fs.numOpt(link::MAP_QMP);
    return q && *q > 0 ? q : std::nullopt;
}

// The Gastos QMP when Gastos has computed it; its "—" is a missing flow, never 0.
std::optional<double> qmpDeGastos(const FieldStore& fs)
{
    // No sign check here; caudalAutomatico turns a non-positive Gastos flow into 0.
    return fs.computed(link::QMP_AF) ? fs.numOpt(link::QMP_AF) : std::nullopt;
}

// delMedidor tells sincronizar which module's text to show as the flow reference.
struct FuenteQ {
    double q = 0;
    bool delMedidor = false;
};
// The design flow when arr-qmp is empty: the meter's QMP, else the Gastos QMP, else 0.
FuenteQ caudalAutomatico(const FieldStore& fs)
{
    // The meter's flow wins whenever it is computed and positive.
    if (auto q = qmpDelMedidor(fs))
        return {*q, true};
    // A missing or non-positive Gastos flow gives 0, which calcArranque rejects with a toast.
    const double g = qmpDeGastos(fs).value_or(0);
    return {g > 0 ? g : 0, false};
}

// Copies the meter's adopted QMP, else the Gastos QMP, into arr-qmp: the toast naming the source,
// nothing when neither is computed.
std::optional<std::string> copiarQmp(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    std::optional<double> q = qmpDelMedidor(fs);
    std::string aviso = "QMP sincronizado desde Medidor MAP";
    if (!q) {
        q = qmpDeGastos(fs);
        // The toast follows the fallback, so it always names the module the flow came from.
        aviso = "QMP sincronizado desde Gastos AF";
    }
    if (!q)
        return std::nullopt;
    // Two decimals, e.g. 37.456 becomes "37.46". The same text is kept in qmpCopiado so later
    // calls can tell this copy from a flow the user typed, by comparing the field's text.
    const std::string texto = fixed(*q, 2);
    fs.setText("arr-qmp", texto);
    estado(calc).qmpCopiado = texto;
    return aviso;
}

// The meter's DN and how its loss is taken follow the adopted meter: by the RIDAA formula when its
// DN has a K, by the makers' table when it has none. A makers' table the user chose is kept.
void seguirMedidor(Calculadora& calc, int dn)
{
    FieldStore& fs = calc.fields();
    // Any DN listed in ARR_K_MAP, including DN 50 whose K is empty, is written to arr-dn-map. A DN
    // outside the table, such as 63, leaves arr-dn-map as it was and forces manual mode.
    if (const KMedidor* k = kMedidor(dn)) {
        fs.setText("arr-dn-map", std::to_string(k->dn));
        if (!estado(calc).manualPropio)
            fs.setText("arr-map-modo", "formula");
    } else {
        fs.setText("arr-map-modo", "manual");
    }
    // Re-evaluates whether the manual J_MAP field shows. For DN 50 it does, because that entry has
    // no K even when the mode reads formula.
    arrToggleMapModo(calc);
}

}  // namespace

// ── tables ──

const std::vector<MaterialArranque>& ARR_MATERIALES()
{
    // The third value is the Hazen–Williams C that calcArranque and the recommendation use.
    static const std::vector<MaterialArranque> t = {
        {"pvc", "PVC sanitario Tipo 10 (C=140)", 140},
        {"hdpe", "HDPE PN16 (C=150)", 150},
        {"cu", "Cobre tipo K (C=130)", 130},
        {"acero", "Acero galvanizado (C=120)", 120},
        {"ppr", "PPR (C=150)", 150},
        {"inox", "Acero inoxidable (C=100)", 100},
    };
    return t;
}

std::string nombreMaterial(const MaterialArranque& m)
{
    // Cuts the text at its first " (", e.g. "PVC sanitario Tipo 10 (C=140)" becomes "PVC sanitario
    // Tipo 10"; a text without it is returned whole.
    std::string t = m.texto;
    const auto p = t.find(" (");
    return p == std::string::npos ? t : t.substr(0, p);
}

const MaterialArranque* materialArranque(const std::string& familia)
{
    for (const MaterialArranque& m : ARR_MATERIALES())
        if (familia == m.familia)
            return &m;
    // Null for an unknown family. arrActualizarC then falls back to copper, and calcArranque to C
    // = 130.
    return nullptr;
}

const std::vector<OpcionDn>& DN_GENERICOS()
{
    // Each valor is an inner diameter in mm as text. arr-dn holds it, and calcArranque and
    // arrActualizarDint parse it.
    static const std::vector<OpcionDn> t = {
        {"13.0", "DN 13 mm — ø int 13.0 mm"},
        {"19.1", "DN 19 mm (¾\") — ø int 19.1 mm"},
        {"26.2", "DN 25 mm (1\") — ø int 26.2 mm"},
        {"37.2", "DN 38 mm (1½\") — ø int 37.2 mm"},
        {"50.8", "DN 50 mm (2\") — ø int 50.8 mm"},
        {"63.0", "DN 63 mm (2½\") — ø int 63.0 mm"},
        {"75.0", "DN 75 mm (3\") — ø int 75.0 mm"},
    };
    return t;
}

std::vector<OpcionDn> opcionesDnFamilia(const std::vector<Material>& catalogo, const std::string& familia)
{
    std::vector<OpcionDn> out;
    for (const Material& m : catalogo) {
        // Skips other families and records whose inner diameter is not positive (including NaN).
        if (m.familia != familia || !(m.dint > 0))
            continue;
        // The option's value is the inner diameter itself, so calcArranque reads the diameter
        // straight from arr-dn.
        const std::string d = plainNumber(m.dint);
        out.push_back({d, m.label + " — ø int " + d + " mm"});
    }
    return out;
}

const std::vector<KMedidor>& ARR_K_MAP()
{
    // The fourth value is K for J_MAP = K × Q^1.852 with Q in L/min. DN 50 has none, so its loss
    // must be typed from the maker's table.
    static const std::vector<KMedidor> t = {
        {13, "DN 13 mm (1/2\") — K = 0.000300", 0.000300},
        {19, "DN 19 mm (3/4\") — K = 0.000150", 0.000150},
        {25, "DN 25 mm (1\") — K = 0.000070", 0.000070},
        {38, "DN 38 mm (1.5\") — K = 0.000020", 0.000020},
        {50, "DN 50 mm (2\") — tabla fabricante", std::nullopt},
    };
    return t;
}

const KMedidor* kMedidor(int dn)
{
    for (const KMedidor& k : ARR_K_MAP())
        if (k.dn == dn)
            return &k;
    // Null for a DN outside the table; callers treat that as needing a manual J_MAP.
    return nullptr;
}

const std::vector<DiamComercial>& ARR_DIAMS_COMERCIALES()
{
    // The inner diameters the recommendation tries, the same seven values as DN_GENERICOS.
    static const std::vector<DiamComercial> t = {
        {"DN 13 mm", 13.0},
        {"DN 19 mm", 19.1},
        {"DN 25 mm (1\")", 26.2},
        {"DN 38 mm (1½\")", 37.2},
        {"DN 50 mm (2\")", 50.8},
        {"DN 63 mm", 63.0},
        {"DN 75 mm", 75.0},
    };
    return t;
}

// ── hydraulics ──

double hazenWilliamsJ(double qM3s, double dM, double C)
{
    // A non-positive or NaN flow, diameter or C gives J = 0 instead of dividing by zero.
    if (!(qM3s > 0) || !(dM > 0) || !(C > 0))
        return 0;
    // Hazen–Williams in SI units, giving J in m/m. For example 30 L/min (0.0005 m³/s) in 26.2 mm
    // with C = 130 gives about 0.05 m/m.
    return 10.67 * std::pow(qM3s, 1.852) / (std::pow(C, 1.852) * std::pow(dM, 4.87));
}

double velocidad(double qLmin, double dMm)
{
    const double D = dMm / 1000.0;
    if (!(D > 0))
        return 0;
    // L/min divided by 60000 gives m³/s, then divided by the pipe area. 30 L/min in 26.2 mm (area
    // about 5.39e-4 m²) gives about 0.93 m/s.
    return (qLmin / 60000.0) / (PI * D * D / 4.0);
}

double perdidaMedidor(double K, double qLmin)
{
    // Q stays in L/min. With K = 0.00007 and Q = 30, 30^1.852 is about 544, so the loss is about
    // 0.038 mca.
    return qLmin > 0 ? K * std::pow(qLmin, 1.852) : 0;
}

Resultado calcular(const Entrada& e)
{
    Resultado r;
    // Equivalent length is the real length times the fittings factor, e.g. 6 m × 1.30 = 7.8 m.
    r.leq = e.L * e.factor;
    r.V = velocidad(e.Q, e.dMm);
    r.J = hazenWilliamsJ(e.Q / 60000.0, e.dMm / 1000.0, e.C);
    r.hA = r.J * r.leq;
    r.hZ = e.z;  // a rise adds loss, a fall takes it away
    // With a K the meter loss comes from the formula, otherwise the typed J is used as is.
    r.Jm = e.K ? perdidaMedidor(*e.K, e.Q) : e.jManual;
    r.total = r.hA + r.hZ + r.Jm;
    // A total exactly at the limit still complies; the margin is negative when it fails.
    r.cumple = r.total <= LIMITE_MCA;
    r.margen = LIMITE_MCA - r.total;
    return r;
}

Veredicto veredictoDe(const Resultado& r)
{
    if (!r.cumple)
        return Veredicto::NoCumple;
    // A complying total whose margin is below MARGEN_AMBAR is reported as at the limit instead of
    // complying.
    return r.margen >= MARGEN_AMBAR ? Veredicto::Cumple : Veredicto::AlLimite;
}

std::string textoVeredicto(const Resultado& r)
{
    switch (veredictoDe(r)) {
    case Veredicto::Cumple: return "✓ CUMPLE — Margen: " + fixed(r.margen, 3) + " mca";
    case Veredicto::AlLimite: return "⚠ AL LÍMITE — Margen: " + fixed(r.margen, 3) + " mca (< 0.5)";
    case Veredicto::NoCumple: break;
    }
    // Only a failing total reaches here; its negative margin is shown as a positive excess.
    return "✗ NO CUMPLE — Excede en: " + fixed(std::fabs(r.margen), 3) + " mca";
}

std::vector<FilaRecomendacion> recomendacion(
    const Entrada& e, double hMedidor, std::optional<double> vmin, std::optional<double> vmax)
{
    std::vector<FilaRecomendacion> out;
    // One row per commercial diameter, all with the same flow, length, factor, C, elevation and
    // meter loss; only the pipe loss and velocity change.
    for (const DiamComercial& d : ARR_DIAMS_COMERCIALES()) {
        FilaRecomendacion f;
        f.label = d.label;
        f.V = velocidad(e.Q, d.dint);
        f.J = hazenWilliamsJ(e.Q / 60000.0, d.dint / 1000.0, e.C);
        f.hA = f.J * e.L * e.factor;
        f.total = f.hA + e.z + hMedidor;
        // The same velocity limits as the connection's own verdict: one limit, one verdict.
        f.velOk = f.V >= vmin.value_or(0.3) && (!vmax || f.V <= *vmax);
        f.totalOk = f.total <= LIMITE_MCA;
        f.cumple = f.totalOk && f.velOk;
        out.push_back(f);
    }
    return out;
}

Estado& estado(Calculadora& calc)
{
    // Lazily fills an empty DN list with the generic one, so every caller sees a non-empty list.
    Estado& e = calc.moduleState<Estado>("arranque");
    if (e.dnLista.empty())
        e.dnLista = DN_GENERICOS();
    return e;
}

const std::vector<OpcionDn>& listaDn(Calculadora& calc)
{
    return estado(calc).dnLista;
}

// ── handlers ──

void arrToggleMayor(Calculadora& calc)
{
    // The custom factor field shows only while the factor choice is "custom".
    calc.fields().setVisible("arr-mayor-custom", calc.fields().text("arr-mayor") == "custom");
}

void arrToggleMapModo(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    const auto dn = parseFirstNumber(fs.text("arr-dn-map"));
    const KMedidor* k = dn ? kMedidor(static_cast<int>(*dn)) : nullptr;
    // J_MAP is typed when manual mode is chosen or when the meter's DN has a table entry without
    // K. A DN outside the table in formula mode keeps the field hidden.
    fs.setVisible("arr-jmap-manual", fs.text("arr-map-modo") == "manual" || (k && !k->K));
}

void arrPoblarDN(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    const std::vector<OpcionDn> nueva = opcionesDnFamilia(calc.MATERIALES, fs.text("arr-material"));
    if (nueva.empty())
        return;  // a family without catalog records keeps the list it has
    Estado& e = estado(calc);
    e.dnLista = nueva;
    const std::string previo = fs.text("arr-dn");
    bool esta = false;
    // The user's diameter is kept when the new family offers it; otherwise the first option is
    // selected.
    for (const OpcionDn& o : nueva)
        esta = esta || o.valor == previo;
    if (!esta)
        fs.setText("arr-dn", nueva.front().valor);
    // Lets the DN widget redraw from the replaced list.
    calc.notify(TOPIC_DN);
}

void arrActualizarDint(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    const std::string valor = fs.text("arr-dn");
    // An unparsable diameter shows the 26.2 mm default, the same calcArranque uses.
    const double d = parseFirstNumber(valor).value_or(26.2);
    // The one velocity limit of the country, the same the velocity box and the recommendation use.
    const std::optional<double> vmax = cxPerfil(calc).vmax;
    // Example: "Ø interior = 26.2 mm — Vel. máx: 2.5 m/s"; with no maximum in the profile only the
    // diameter shows.
    fs.setText("arr-dint-info",
        "Ø interior = " + plainNumber(d) + " mm" + (vmax ? " — Vel. máx: " + limite(*vmax) + " m/s" : std::string()));
}

void arrActualizarC(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    const MaterialArranque* m = materialArranque(fs.text("arr-material"));
    // An unknown family shows copper, the form's initial choice.
    if (!m)
        m = materialArranque("cu");
    fs.setText("arr-c-info", "C Hazen-Williams = " + plainNumber(m->C) + " — " + nombreMaterial(*m));
    // Order matters: the DN list is repopulated first, because that may replace arr-dn, which the
    // diameter line then reads.
    arrPoblarDN(calc);
    arrActualizarDint(calc);
}

void arrSyncQMP(Calculadora& calc)
{
    calc.showToast(copiarQmp(calc).value_or("Calcule primero Gastos AF o el Medidor MAP"));
}

void arrSyncDNMap(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // The adopted meter's size read as a number, so "125 mm" never passes for DN 25.
    const auto dn = medidor::dnAdoptado(fs.text(link::MAP_RESULT));
    if (!dn) {
        calc.showToast("Calcule el Medidor MAP primero");
        return;
    }
    seguirMedidor(calc, *dn);
    // Any DN in ARR_K_MAP counts as synchronised here, including DN 50 without K; only DNs outside
    // the table get the manual prompt.
    if (kMedidor(*dn)) {
        calc.showToast("DN medidor sincronizado desde módulo MAP");
        return;
    }
    // A meter outside the formula's table goes by its maker's loss.
    calc.showToast(
        "Medidor de " + std::to_string(*dn) + " mm sin coeficiente K: ingrese J_MAP según la tabla del fabricante");
}

namespace {

// The flow and the meter taken from their modules; on entering the panel a flow the user typed
// is kept (only an empty flow, or the one the panel copied last, follows its source).
void sincronizar(Calculadora& calc, bool respetarEscrito)
{
    const std::string escrito = trim(calc.fields().text("arr-qmp"));
    // respetarEscrito is false for "sync-all", which always copies. On entry only an empty flow or
    // the one copied last is replaced.
    if (!respetarEscrito || escrito.empty() || escrito == estado(calc).qmpCopiado)
        arrSyncQMP(calc);
    arrSyncDNMap(calc);
    FieldStore& fs = calc.fields();
    const FuenteQ q = caudalAutomatico(fs);
    // The reference shows the source's text, chosen with the same priority as the automatic flow;
    // with neither computed it shows the Gastos field.
    fs.setText("arr-ref-qmp", q.delMedidor ? fs.text(link::MAP_QMP) : fs.text(link::QMP_AF));
    fs.setText("arr-ref-dn", fs.text(link::MAP_RESULT));
}

}  // namespace

void arrSyncAll(Calculadora& calc)
{
    sincronizar(calc, false);
}

void arrRefrescar(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // A flow the panel copied (from the meter, else from Gastos) follows its source, and the
    // meter's DN follows the meter.
    const std::string copiado = estado(calc).qmpCopiado;
    // Short-circuits: the flow is re-copied only if it still equals the last copy, and the meter
    // DN follows only when that copy succeeded. The calculation below always runs.
    if (!copiado.empty() && fs.text("arr-qmp") == copiado && copiarQmp(calc))
        if (const auto dn = medidor::dnAdoptado(fs.text(link::MAP_RESULT)))
            seguirMedidor(calc, *dn);
    calcArranque(calc);
}

void calcArranque(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    Entrada e;
    const MaterialArranque* mat = materialArranque(fs.text("arr-material"));
    // An unknown material falls back to C = 130.
    e.C = mat ? mat->C : 130;
    const double d = parseFirstNumber(fs.text("arr-dn")).value_or(0);
    // A missing or non-positive diameter falls back to 26.2 mm.
    e.dMm = d > 0 ? d : 26.2;

    const auto dnMap = parseFirstNumber(fs.text("arr-dn-map"));
    // An unparsable meter DN falls back to the DN 25 entry.
    const KMedidor* k = dnMap ? kMedidor(static_cast<int>(*dnMap)) : kMedidor(25);
    // Manual when chosen, when the DN is outside the table, or when its entry has no K; k is
    // therefore non-null with a K whenever this is false.
    const bool manual = fs.text("arr-map-modo") == "manual" || !k || !k->K;
    const bool factorPropio = fs.text("arr-mayor") == "custom";

    // The custom factor and the manual J are read only when they apply, so a hidden field never
    // blocks the calculation when validas() fails.
    LecturaEntradas entradas(calc);
    const auto L = entradas.numero("arr-lreal");
    std::optional<double> f;
    if (factorPropio)
        f = entradas.numero("arr-mayor-custom");
    const auto qTyped = entradas.numero("arr-qmp");
    e.z = entradas.numero("arr-alt").value_or(0);
    std::optional<double> jTyped;
    if (manual)
        jTyped = entradas.numero("arr-jmap-manual");
    if (!entradas.validas())
        return;

    // A negative length stops with a toast; 0 or empty takes the 6 m default below.
    if (L && *L < 0) {
        calc.showToast("⚠ La longitud real del arranque no puede ser negativa");
        return;
    }
    e.L = L && *L > 0 ? *L : 6;

    if (factorPropio) {
        // 0 or empty means the 1.30 default; any other value outside 1.0–3.0, e.g. 3.5, stops with
        // a toast.
        if (f && *f != 0 && (*f < 1.0 || *f > 3.0)) {
            calc.showToast("⚠ El factor personalizado debe estar entre 1.0 y 3.0");
            return;
        }
        e.factor = f && *f != 0 ? *f : 1.30;
    } else {
        // A preset choice is parsed from its text; an unparsable one gives 1.30.
        e.factor = parseFirstNumber(fs.text("arr-mayor")).value_or(1.30);
    }

    if (qTyped && *qTyped < 0) {
        calc.showToast("⚠ El QMP de diseño debe ser un número positivo (L/min)");
        return;
    }
    // A positive typed flow wins; 0 or empty uses the meter's flow, then the Gastos flow.
    e.Q = qTyped && *qTyped > 0 ? *qTyped : caudalAutomatico(fs).q;
    if (!(e.Q > 0)) {
        calc.showToast("Ingrese QMP o calcule primero el módulo Gastos / Medidor MAP");
        return;
    }

    if (manual) {
        // An empty manual J counts as 0, i.e. no meter loss.
        const double j = jTyped.value_or(0);
        if (j < 0) {
            calc.showToast("⚠ La pérdida del medidor ingresada no puede ser negativa");
            return;
        }
        e.jManual = j;
    } else {
        // Safe to dereference: not manual implies k and k->K are present.
        e.K = k->K;
    }

    const Resultado r = calcular(e);
    // Any non-finite value stops before a field is written.
    if (!resultadosFinitos(calc, {r.V, r.J, r.hA, r.Jm, r.total}))
        return;
    fs.setText("arr-r-qmp", fixed(e.Q, 2));
    fs.setText("arr-r-vel", fixed(r.V, 3));
    fs.setText("arr-r-leq", fixed(r.leq, 2));
    fs.setText("arr-r-J", fixed(r.J, 6));
    fs.setText("arr-r-hfarr", fixed(r.hA, 3));
    fs.setText("arr-r-hfcot", fixed(r.hZ, 3));
    // "Tabla fab." marks a loss taken from the typed J instead of a K.
    fs.setText("arr-r-K", e.K ? fixed(*e.K, 6) : std::string("Tabla fab."));
    fs.setText("arr-r-Jmap", fixed(r.Jm, 3));
    // The total block repeats the pipe and meter losses shown above.
    fs.setText("arr-r-hfarr2", fixed(r.hA, 3));
    fs.setText("arr-r-Jmap2", fixed(r.Jm, 3));
    fs.setText("arr-r-total", fixed(r.total, 3));

    const Veredicto v = veredictoDe(r);
    // Cumple maps to green, AlLimite to amber and NoCumple to red, for both the total and the
    // badge.
    const Level nivel = v == Veredicto::Cumple ? Level::Green : v == Veredicto::AlLimite ? Level::Amber : Level::Red;
    fs.setLevel("arr-r-total", nivel);
    equipos::escribirMensaje(calc, "arr-badge", textoVeredicto(r), nivel, {textoVeredicto(r)});

    // Velocity against the active country's profile.
    const PerfilPais& p = cxPerfil(calc);
    const Level vel = cxSemLevel(r.V, p.vmin, p.vmax);
    // A missing limit prints as "0.0" in the message, though velOk below ignores it.
    const std::string lim = limite(p.vmin.value_or(0)) + " – " + limite(p.vmax.value_or(0));
    cxSem(calc, "arr-r-vel", vel, p.norma + " · velocidad admisible " + lim + " m/s. Valor: " + fixed(r.V, 3) + " m/s");
    const char* estadoVel = vel == Level::Green ? "✓ En norma"
        : vel == Level::Amber                   ? "⚠ Cerca del límite"
                                                : "✗ Fuera de norma";
    equipos::escribirMensaje(calc, "arr-vel-box",
        "Velocidad en arranque: " + fixed(r.V, 3) + " m/s — " + estadoVel + " (" + lim + " m/s · " + p.norma
            + ") (según la normativa del país)",
        vel, {"Velocidad en arranque:"});
    // Each limit applies only when the profile defines it.
    const bool velOk = (!p.vmin || r.V >= *p.vmin) && (!p.vmax || r.V <= *p.vmax);

    Estado& st = estado(calc);
    // A failing total or a velocity outside the profile opens the recommendation, computed with
    // this calculation's meter loss.
    if (!r.cumple || !velOk) {
        st.filasRec = recomendacion(e, r.Jm, p.vmin, p.vmax);
        fs.setVisible("arr-rec-card", true);
    } else {
        st.filasRec.clear();
        fs.setVisible("arr-rec-card", false);
    }
    // Notified either way, so the table redraws with the new rows or empties.
    calc.notify(TOPIC_REC);

    // The reference shows the flow actually used, which may be a typed one.
    fs.setText("arr-ref-qmp", fixed(e.Q, 2));
    fs.setText("arr-ref-dn", fs.text(link::MAP_RESULT));
    // The toast follows the total alone; the velocity verdict shows only in its own box.
    calc.showToast(r.cumple ? "✓ Arranque CUMPLE ≤ 5 mca" : "⚠ Arranque NO CUMPLE — revisar diámetro");
    calc.autoSave();
}

// ── form ──

namespace {

// The commercial diameters as the panel's result table: a diameter that complies is tinted.
ResultTableBlock tablaRecomendacion()
{
    // The rows are rebuilt from Estado::filasRec each time TOPIC_REC fires. The velocity and total
    // cells are tinted by their own checks, and the row is highlighted only when both pass.
    ResultTableBlock b;
    b.name = "arr-recom";
    b.columns = {{"DN propuesto"}, {"Vel (m/s)", true}, {"J (m/m)", true}, {"hf arranque (mca)", true},
        {"Total (mca)", true}, {"Estado"}};
    b.topics = {TOPIC_REC};
    b.rows = [](Calculadora& calc) {
        std::vector<ResultRow> filas;
        for (const FilaRecomendacion& f : estado(calc).filasRec) {
            const auto tono = [](bool ok) { return ok ? Tone::Green : Tone::Red; };
            ResultRow r;
            r.cells = {{f.label}, {fixed(f.V, 3), tono(f.velOk)}, {fixed(f.J, 6)}, {fixed(f.hA, 3)},
                {fixed(f.total, 3), tono(f.totalOk)}, {f.cumple ? "✓ CUMPLE" : "✗ No cumple", tono(f.cumple), true}};
            r.highlight = f.cumple ? Tone::Green : Tone::Normal;
            filas.push_back(std::move(r));
        }
        return filas;
    };
    return b;
}

}  // namespace

// Declares the panel. followsCountry and the country subscription below keep the velocity limits
// current, and arr-r-total is the field that marks the module as computed.
ModuleDecl arranqueModule()
{
    ModuleDecl m;
    m.followsCountry = true;
    m.computedField = "arr-r-total";
    m.report = arranqueReporte;
    m.available = true;
    m.toolbar.limpiar = true;
    m.toolbar.calcular = true;
    m.toolbar.excel = true;
    m.toolbar.pdf = true;
    m.toolbar.word = true;

    BlockDecl banner;
    banner.kind = BlockDecl::Kind::Banner;
    banner.title =
        "Base normativa: Art. 52° RIDAA (D.S. N°50 MOP) · ORD N°2898/07 SISS · NCh 2485 Of.2000 · "
        "Límite total arranque + medidor: ≤ 5 mca (exigencia empresas sanitarias ESSAL/ESVAL/Aguas Andinas).";
    m.blocks.push_back(banner);

    std::vector<Option> materiales;
    for (const MaterialArranque& mat : ARR_MATERIALES())
        materiales.push_back({mat.familia, mat.texto, ""});

    BlockDecl tuberia;
    tuberia.title = "Tubería del arranque";
    tuberia.marker = "🚰";
    tuberia.columns = 2;
    tuberia.fields = {
        FieldDecl{.id = "arr-material",
            .label = "Material del arranque",
            .kind = FieldKind::Choice,
            .initial = "cu",
            .options = materiales},
        FieldDecl{.id = "arr-c-info", .kind = FieldKind::Line, .initial = "C Hazen-Williams = 130 — Cobre tipo K"},
        FieldDecl{.id = "arr-dint-info", .kind = FieldKind::Line, .initial = DINT_INICIAL},
    };
    BlockDecl dn;
    dn.kind = BlockDecl::Kind::Typed;
    dn.content = WidgetBlock{DN};
    dn.fields.push_back(
        FieldDecl{.id = "arr-dn", .label = "Diámetro nominal arranque", .kind = FieldKind::Line, .initial = "26.2"});
    tuberia.children.push_back(dn);
    m.blocks.push_back(tuberia);

    BlockDecl datos;
    datos.title = "Longitud, caudal y cota";
    datos.marker = "📏";
    datos.columns = 3;
    datos.buttons.push_back(
        {"↔ MAP", "Toma el QMP adoptado en el Medidor MAP (o el de Gastos AF)", "sync-qmp", false, ""});
    // Starts hidden; arrToggleMayor shows it for the "custom" factor.
    FieldDecl custom{.id = "arr-mayor-custom",
        .label = "Factor personalizado",
        .kind = FieldKind::Number,
        .initial = "1.30",
        .hint = "Entre 1.0 y 3.0",
        .step = 0.01,
        .min = 1.0};
    custom.hidden = true;
    datos.fields = {
        FieldDecl{.id = "arr-lreal",
            .label = "Longitud real arranque (m)",
            .kind = FieldKind::Number,
            .initial = "6",
            .hint = "Desde eje tubería pública hasta llave de paso post-medidor",
            .step = 0.5,
            .min = 0.5},
        FieldDecl{.id = "arr-mayor",
            .label = "Factor de mayoración por accesorios",
            .kind = FieldKind::Choice,
            .initial = "1.30",
            .options = {{"1.20", "x1.20 — Arranque simple (1 codo + válvula)", ""},
                {"1.30", "x1.30 — Arranque estándar (2 codos + válvula)", ""},
                {"1.40", "x1.40 — Con reductor + 2 codos + válvula", ""},
                {"1.50", "x1.50 — Arranque complejo (filtro + codos + válvula)", ""},
                {"custom", "Personalizado…", ""}}},
        custom,
        FieldDecl{.id = "arr-qmp",
            .label = "QMP de diseño (L/min)",
            .kind = FieldKind::Number,
            .hint = "Si queda vacío, se usa el QMP del módulo Medidor MAP",
            .placeholder = "Auto desde MAP",
            .step = 0.01,
            .min = 0},
        FieldDecl{.id = "arr-alt",
            .label = "Dif. de cota z (m)",
            .kind = FieldKind::Number,
            .initial = "0",
            .hint = "Positivo = sube. Cota medidor menos cota empalme red",
            .step = 0.1},
    };
    m.blocks.push_back(datos);

    std::vector<Option> kOpts;
    for (const KMedidor& k : ARR_K_MAP())
        kOpts.push_back({std::to_string(k.dn), k.texto, ""});
    BlockDecl medidor;
    medidor.title = "Pérdida de Carga en Medidor MAP";
    medidor.marker = "🔧";
    medidor.columns = 3;
    medidor.buttons.push_back(
        {"Sincronizar desde módulo MAP", "Toma el DN del medidor adoptado", "sync-dn", false, ""});
    BlockDecl formula;
    formula.kind = BlockDecl::Kind::Banner;
    formula.title = "Fórmula RIDAA: J_MAP = K x QMP^1.852 (K según DN · solo DN menor o igual a 38 mm · QMP en L/min)";
    medidor.children.push_back(formula);
    FieldDecl jman{.id = "arr-jmap-manual",
        .label = "J_MAP ingresado (mca)",
        .kind = FieldKind::Number,
        .initial = "1.5",
        .hint = "Pérdida de carga según tabla del fabricante del medidor",
        .step = 0.01,
        .min = 0};
    // Starts hidden; arrToggleMapModo shows it when the meter loss must be typed.
    jman.hidden = true;
    medidor.fields = {
        FieldDecl{.id = "arr-dn-map",
            .label = "DN medidor adoptado",
            .kind = FieldKind::Choice,
            .initial = "25",
            .options = kOpts},
        FieldDecl{.id = "arr-map-modo",
            .label = "Modo cálculo medidor",
            .kind = FieldKind::Choice,
            .initial = "formula",
            .options = {{"formula", "Fórmula RIDAA (DN menor o igual a 38 mm)", ""},
                {"manual", "Ingreso manual (tabla fabricante)", ""}}},
        jman,
    };
    m.blocks.push_back(medidor);

    BlockDecl ref;
    ref.title = "Referencia Módulo MAP";
    ref.marker = "🔗";
    ref.buttons.push_back({"Sincronizar todo desde módulo MAP", "", "sync-all", false, ""});
    ref.fields = {
        FieldDecl{.id = "arr-ref-qmp", .label = "QMP instalación", .kind = FieldKind::Result, .unit = "L/min"},
        FieldDecl{
            .id = "arr-ref-dn", .label = "DN Medidor adoptado", .kind = FieldKind::Result, .unit = "desde módulo MAP"},
    };
    m.blocks.push_back(ref);

    BlockDecl res;
    res.title = "Resultados";
    res.marker = "📊";
    res.fields = {
        FieldDecl{.id = "arr-r-qmp", .label = "Q diseño", .kind = FieldKind::Result, .unit = "L/min"},
        FieldDecl{.id = "arr-r-vel", .label = "Vel.", .kind = FieldKind::Result, .unit = "m/s"},
        FieldDecl{.id = "arr-r-leq", .label = "L equiv.", .kind = FieldKind::Result, .unit = "m"},
        FieldDecl{.id = "arr-r-J", .label = "J (m/m)", .kind = FieldKind::Result},
        FieldDecl{.id = "arr-r-hfarr", .label = "hf arranque", .kind = FieldKind::Result, .unit = "mca"},
        FieldDecl{.id = "arr-r-hfcot", .label = "hf cota", .kind = FieldKind::Result, .unit = "mca"},
        FieldDecl{.id = "arr-r-K", .label = "K medidor", .kind = FieldKind::Result},
        FieldDecl{.id = "arr-r-Jmap", .label = "J medidor", .kind = FieldKind::Result, .unit = "mca"},
    };
    m.blocks.push_back(res);

    BlockDecl total;
    total.title = "PÉRDIDA TOTAL — ARRANQUE + MEDIDOR";
    total.marker = "Σ";
    total.fields = {
        FieldDecl{.id = "arr-r-hfarr2", .label = "Pérdida tubería", .kind = FieldKind::Result, .unit = "mca"},
        FieldDecl{.id = "arr-r-Jmap2", .label = "+ Pérdida medidor", .kind = FieldKind::Result, .unit = "mca"},
        FieldDecl{.id = "arr-r-total", .label = "= Total", .kind = FieldKind::Result, .unit = "mca"},
    };
    m.blocks.push_back(total);
    // The verdict badge, reset by the clear to BADGE_INICIAL with no level.
    m.blocks.push_back(equipos::bloqueMensaje("arr-badge", BADGE_INICIAL, "", "Límite SISS ORD 2898/07: máximo 5 mca"));
    m.blocks.push_back(equipos::bloqueMensaje("arr-vel-box"));
    m.blocks.push_back(equipos::bloqueLeyenda());

    BlockDecl rec;
    rec.id = "arr-rec-card";
    rec.hidden = true;
    rec.title = "Recomendación de Diámetro";
    rec.marker = "💡";
    rec.children.push_back(typedBlock(tablaRecomendacion()));
    rec.fields.push_back(FieldDecl{.id = "arr-rec-nota",
        .kind = FieldKind::Line,
        .initial = "Tabla calculada con mismo QMP, L_equiv y material. Aumento de diámetro "
                   "reduce pérdida de carga."});
    m.blocks.push_back(rec);

    // The inner-diameter reference of the pipe catalog shows under this panel too.
    addRefDiametros(m);

    m.calcular = [](Calculadora& c) { calcArranque(c); };
    m.refresh = [](Calculadora& c) { arrRefrescar(c); };
    // On entering: the diameter reference, then the flow and meter sync (a typed flow is kept),
    // then the C line, which also repopulates the DN list and the diameter line.
    m.entry = [](Calculadora& c) {
        mostrarRefDiametros(c);
        sincronizar(c, true);
        arrActualizarC(c);
    };
    // "🗑 Limpiar": inputs back to their initial values (the diameter list back to the generic
    // one it starts with), results back to "—".
    m.clear = [](Calculadora& c) {
        // Resets the inputs and results, then puts back the info lines, the state and both
        // widgets, hides the messages and tooltip, and re-applies both visibility toggles to the
        // reset values.
        FieldStore& fs = c.fields();
        for (const char* id : ENTRADAS)
            fs.reset(id);
        for (const char* id : RESULTADOS)
            fs.reset(id);
        fs.setText("arr-c-info", "C Hazen-Williams = 130 — Cobre tipo K");
        fs.setText("arr-dint-info", DINT_INICIAL);
        Estado& st = estado(c);
        st.dnLista = DN_GENERICOS();
        st.filasRec.clear();
        st.manualPropio = false;
        st.qmpCopiado.clear();
        c.notify(TOPIC_DN);
        c.notify(TOPIC_REC);
        fs.setText("arr-badge-em", "");
        fs.setText("arr-badge", BADGE_INICIAL);
        fs.setLevel("arr-badge", Level::None);
        fs.setVisible("arr-badge", true);
        equipos::ocultarMensaje(c, "arr-vel-box");
        fs.setTooltip("arr-r-vel", "");
        fs.setVisible("arr-rec-card", false);
        arrToggleMayor(c);
        arrToggleMapModo(c);
    };
    m.actions["sync-qmp"] = [](Calculadora& c) { arrSyncQMP(c); };
    m.actions["sync-dn"] = [](Calculadora& c) { arrSyncDNMap(c); };
    // Forces the flow copy even over a typed value, then refreshes the C, DN list and diameter
    // lines.
    m.actions["sync-all"] = [](Calculadora& c) {
        arrSyncAll(c);
        arrActualizarC(c);
    };
    m.actions["startup"] = [](Calculadora& c) {
        // Creates the module state before the subscription can use it.
        estado(c);
        // The catalog of pipes or the country may change while the panel keeps its list.
        c.subscribe([&c](const std::string& topic) {
            if (topic == topics::MATERIALES)
                c.guard("arranque: diámetros", [&c] {
                    // A list still equal to the generic one is not switched to the catalog's on a
                    // catalog change; only a family list is refreshed.
                    if (listaDn(c) != DN_GENERICOS())
                        arrPoblarDN(c);
                    arrActualizarDint(c);
                });
            else if (topic == topics::PAIS)
                c.guard("arranque: perfil", [&c] { arrActualizarDint(c); });
        });
    };
    m.onInput["arr-material"] = [](Calculadora& c) { arrActualizarC(c); };
    m.onInput["arr-dn"] = [](Calculadora& c) { arrActualizarDint(c); };
    m.onInput["arr-mayor"] = [](Calculadora& c) { arrToggleMayor(c); };
    m.onInput["arr-map-modo"] = [](Calculadora& c) {
        // Only a choice of the user's keeps the makers' table when the meter is synchronised.
        estado(c).manualPropio = c.fields().text("arr-map-modo") == "manual";
        arrToggleMapModo(c);
    };
    m.onInput["arr-dn-map"] = [](Calculadora& c) { arrToggleMapModo(c); };
    return m;
}

}  // namespace cx::arranque
