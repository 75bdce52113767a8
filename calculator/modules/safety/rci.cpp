/*
 * Sizes a building's fire-fighting water network in two ways: hose cabinets, under the NCh 935
 * texts shown on its page, and sprinklers by NFPA 13 area–density. Pure functions
 * (calcularGabinetes, calcularRociadores and their helpers for velocity, pipe choice,
 * Hazen–Williams loss and pump power) turn a filled Datos struct into a Resultado. The anonymous
 * `gabinetes` and `rociadores` read the form through LecturaEntradas, call those functions, write
 * the result fields and store the result in the module state "rci". The result tables read that
 * state through ultimoGabinetes and ultimoRociadores and are rebuilt on TOPIC, so each entry point
 * notifies only after the state is stored. limpiar empties fields and state, and rciModule wires
 * the sub-tabs, diagram and actions together.
 */
#include "rci.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "calculator/core/entradas.h"
#include "calculator/core/form_bloques.h"
#include "calculator/modules/diagramas.h"
#include "calculator/modules/water_supply/mensajes.h"
#include "common/format.h"
#include "rci_reporte.h"

namespace cx::rci {

namespace {

const char* const SUBTAB = "rci-subtab";
const char* const NOTA_PRESION = "roc-pres-nota";

// The results' texts carry their units ("10.22 kW (13.70 HP)", "65 mm"), so their boxes show no
// unit caption of their own.
const char* const RESULTADOS_GAB[] = {
    "gab-n-total", "gab-n-piso", "gab-q-dis", "gab-hmt", "gab-pot", "gab-pot-jock", "gab-diam-red", "gab-vel-red"};
// limpiar resets every id in RESULTADOS_GAB and RESULTADOS_ROC to NOT_COMPUTED and clears its
// level.
const char* const RESULTADOS_ROC[] = {
    "roc-n-total", "roc-n-simult", "roc-q-dis", "roc-pres-roc", "roc-hmt", "roc-pot", "roc-diam-col", "roc-reserva"};
const char* const NUMEROS_GAB[] = {
    "gab-sup", "gab-pisos", "gab-altura", "gab-h-desf", "gab-long-mang", "gab-hf-red", "gab-pmin"};
const char* const NUMEROS_ROC[] = {
    "roc-area", "roc-densidad", "roc-area-op", "roc-sep", "roc-altura", "roc-h-desf", "roc-hf-red"};

// The last successful result of each calculation; each stays empty until its calculation succeeds,
// and limpiar empties both again.
struct Estado {
    std::optional<ResultadoGabinetes> gabinetes;
    std::optional<ResultadoRociadores> rociadores;
};

// The result tables and the report reach this state through ultimoGabinetes and ultimoRociadores,
// which take it from the module state under the key "rci".
Estado& estado(Calculadora& calc)
{
    return calc.moduleState<Estado>("rci");
}

// A count that covers `x`, without a rounding error of the division adding one more.
int cubrir(double x)
{
    // Values up to 1e-9 above an integer round down to it. A quotient of 3.0000000001 gives 3, not
    // 4, while 1.13 still gives 2.
    return static_cast<int>(std::ceil(x - 1e-9));
}

// Picks the first candidate that meets both the minimum and vMax. When none does, diametro stays
// empty and the velocity is computed for the last, largest candidate, so candidatos must not be
// empty.
Tuberia elegir(const std::vector<Diametro>& candidatos, double q, double vMax, double minimo = 0.0)
{
    Tuberia t;
    t.diametro = primerDiametro(candidatos, q, vMax, minimo);
    t.velocidad = velocidad(q, t.diametro ? t.diametro->interior : candidatos.back().interior);
    return t;
}

// A stretch's pipe: at least what NCh 935 Table 3 asks for the cabinets it feeds, and as much
// more as keeps the velocity within 3.5 m/s. The main pipe is the first stretch.
TramoGabinetes tramo(std::string nombre, int gabinetes, double q)
{
    // For example, 4 cabinets take at least 63.5 mm from Table 3. At 500 L/min that pipe runs at
    // 0.00833 / 0.003167 ≈ 2.63 m/s, which is within 3.5, so 65 mm is chosen.
    return TramoGabinetes{std::move(nombre), gabinetes, q,
        elegir(DIAMETROS_RED_GABINETES(), q, V_MAX_GABINETES, diametroTabla(gabinetes).interior)};
}

std::string potenciaTexto(double kw)
{
    return fixed(kw, 2) + " kW (" + fixed(kw * HP_POR_KW, 2) + " HP)";
}

std::string nominalTexto(const Tuberia& t)
{
    return t.diametro ? std::to_string(t.diametro->nominal) + " mm" : std::string(NINGUN_DIAMETRO);
}

// The value typed into `id`; `porDefecto` when it is empty or 0.
double oDefecto(LecturaEntradas& e, const char* id, double porDefecto)
{
    // A typed 0 also falls back to the default, so a default such as 10 mca of network losses
    // cannot be set to zero.
    const auto v = e.numero(id);
    return v && *v != 0.0 ? *v : porDefecto;
}

void ocultarCajasGabinetes(FieldStore& fs)
{
    fs.setVisible("gab-estanque-box", false);
    fs.setVisible("gab-bomba-box", false);
}

}  // namespace

// Each row gives the largest cabinet count it serves and the diameter for it. The 999 row catches
// every larger count.
const std::vector<FilaDiametroGabinetes>& GAB_DIAM_TBL()
{
    static const std::vector<FilaDiametroGabinetes> t = {
        {2, {50.8, 50}}, {4, {63.5, 65}}, {8, {80.0, 80}}, {16, {102.3, 100}}, {999, {154.1, 150}}};
    return t;
}

// Takes the first row whose limit reaches the count: 5 cabinets skip 2 and 4 and get 80 mm. Counts
// above 999 also fall to the last row.
Diametro diametroTabla(int gabinetes)
{
    for (const FilaDiametroGabinetes& f : GAB_DIAM_TBL())
        if (f.hasta >= gabinetes)
            return f.diametro;
    return GAB_DIAM_TBL().back().diametro;
}

// The densities (L/min/m²) and operating areas (m²) match the reference table shown on the
// sprinkler page.
const std::vector<Riesgo>& RIESGO_NFPA()
{
    static const std::vector<Riesgo> t = {
        {"LH", 2.04, 139, 30, "Ligero (LH)"},
        {"OH1", 4.07, 139, 60, "Ordinario G1 (OH1)"},
        {"OH2", 6.10, 139, 60, "Ordinario G2 (OH2)"},
        {"EH1", 8.15, 232, 90, "Extra G1 (EH1)"},
        {"EH2", 12.2, 372, 90, "Extra G2 (EH2)"},
    };
    return t;
}

std::optional<Riesgo> riesgo(const std::string& clave)
{
    for (const Riesgo& r : RIESGO_NFPA())
        if (clave == r.clave)
            return r;
    return std::nullopt;
}

// An unknown risk key gets 60 minutes.
int duracion(const std::string& clave)
{
    const auto r = riesgo(clave);
    return r ? r->duracion : 60;
}

// These K values are the ones named in the labels of the roc-tipo choice.
double kFactor(const std::string& tipo)
{
    if (tipo == "ESFR")
        return 202;
    if (tipo == "especial")
        return 115;
    return 80;  // estándar, lateral and any other
}

const std::vector<Diametro>& DIAMETROS_RED_GABINETES()
{
    static const std::vector<Diametro> t = {{50.8, 50}, {63.5, 65}, {80.0, 80}, {102.3, 100}, {154.1, 150}};
    return t;
}

const std::vector<Diametro>& DIAMETROS_COLECTOR()
{
    static const std::vector<Diametro> t = {
        {50.8, 50}, {63.5, 65}, {80.0, 80}, {102.3, 100}, {154.1, 150}, {205.0, 200}};
    return t;
}

const std::vector<Diametro>& DIAMETROS_RAMAL()
{
    static const std::vector<Diametro> t = {{25.0, 25}, {32.0, 32}, {40.0, 40}, {50.8, 50}, {63.5, 65}, {80.0, 80}};
    return t;
}

// Converts L/min to m³/s by dividing by 60000 (1000 L/m³ × 60 s) and mm to m, then takes v = Q /
// (πd²/4). For example, 500 L/min in 63.5 mm gives about 2.63 m/s.
double velocidad(double qLmin, double dMm)
{
    const double d = dMm / 1000.0;
    return qLmin / 60000.0 / (std::numbers::pi * d * d / 4.0);
}

// The candidate lists run in ascending order, so the first match is the smallest pipe that fits.
// It returns nullopt when every candidate is under `minimo` or too fast.
std::optional<Diametro> primerDiametro(
    const std::vector<Diametro>& candidatos, double qLmin, double vMax, double minimo)
{
    for (const Diametro& d : candidatos)
        if (d.interior >= minimo && velocidad(qLmin, d.interior) <= vMax)
            return d;
    return std::nullopt;
}

// Hydraulic power in kW is γ·Q·H with γ = 9810 N/m³; 500 L/min against 60 mca gives 4.905 kW. That
// value is then divided by RENDIMIENTO and multiplied by FACTOR_INSTALADA.
double potenciaInstalada(double qLmin, double hMca)
{
    const double hidraulica = 9810.0 * (qLmin / 60000.0) * hMca / 1000.0;
    return hidraulica / RENDIMIENTO * FACTOR_INSTALADA;
}

// Hazen–Williams in SI units with C = 150: hf = 10.67·Q^1.852 / (C^1.852·D^4.87)·L, with Q in m³/s
// and D in m, giving metres of water column.
double perdidaHazen(double qLmin, double dMm, double largo)
{
    const double q = qLmin / 60000.0;
    const double d = dMm / 1000.0;
    return 10.67 * std::pow(q, 1.852) / (std::pow(150.0, 1.852) * std::pow(d, 4.87)) * largo;
}

ResultadoGabinetes calcularGabinetes(const DatosGabinetes& d)
{
    ResultadoGabinetes r;
    // A cabinet covers half the circle its hose reaches, 75 % of the hose's length.
    const double radio = d.longManguera * 0.75;
    // With a 30 m hose the radius is 22.5 m and a cabinet covers π·506.25·0.5 ≈ 795 m².
    r.areaGabinete = std::numbers::pi * radio * radio * 0.5;
    // Each floor's share of the surface is covered separately. 1000 m² over 5 floors is 200 / 795
    // ≈ 0.25, which gives 1 cabinet per floor and 5 in total. pisos must be at least 1.
    r.porPiso = cubrir(d.superficie / d.pisos / r.areaGabinete);
    r.total = r.porPiso * d.pisos;
    r.simultaneos = d.industrial ? 3 : 2;
    // Two cabinets at the 250 L/min per cabinet stated in the banner give 500 L/min.
    r.q = Q_GABINETE * r.simultaneos;
    // Worst floor + network + 8 mca in the hose + 5 mca in fittings + pressure at the cabinet.
    r.h = d.hDesf + d.hfRed + 8.0 + 5.0 + d.pMin;
    r.potencia = potenciaInstalada(r.q, r.h);
    // The jockey pump is sized for 10 % of the design flow at the same head.
    r.potenciaJockey = potenciaInstalada(0.10 * r.q, r.h);
    // L/min × minutes / 1000 gives m³. With the 30 minutes stated in the diagram note, 500 L/min
    // needs 15 m³, and 18 m³ is recommended.
    r.volMin = r.q * MINUTOS_RESERVA_GABINETES / 1000.0;
    r.volRec = 1.2 * r.volMin;
    // The main pipe and the riser carry the cabinets that run together; a floor's branch two
    // cabinets and a cabinet's own branch one.
    const int enUso = r.porPiso * r.simultaneos;
    // enUso only sets each stretch's Table 3 minimum. The main pipe and the riser both carry the
    // full design flow r.q.
    r.tramos = {
        tramo("Acometida principal", enUso, r.q),
        tramo("Bajante principal", enUso, r.q),
        tramo("Ramal piso (2 gab.)", 2, 2 * Q_GABINETE),
        tramo("Derivación gabinete", 1, Q_GABINETE),
    };
    // The main network pipe shown in gab-diam-red is the first stretch's pipe.
    r.red = r.tramos.front().tuberia;
    return r;
}

ResultadoRociadores calcularRociadores(const DatosRociadores& d)
{
    ResultadoRociadores r;
    r.k = kFactor(d.tipo);
    // Sprinklers are laid on a square grid, so each one covers spacing²: 3 m gives 9 m².
    r.areaRociador = d.separacion * d.separacion;
    r.total = cubrir(d.area / r.areaRociador);
    // With the defaults, 500 / 9 ≈ 55.6 gives 56 sprinklers in total, and 139 / 9 ≈ 15.4 gives 16
    // working together.
    r.simultaneos = cubrir(d.areaOp / r.areaRociador);
    r.qRociador = d.densidad * r.areaRociador;
    // Each sprinkler delivers 4.07 × 9 = 36.63 L/min, while the design flow 4.07 × 139 = 565.7
    // L/min comes from the operating area, not from 16 × 36.63.
    r.q = d.densidad * d.areaOp;
    // P = (q/K)², but a sprinkler is never designed below its minimum pressure.
    r.presionCalculada = std::pow(r.qRociador / r.k, 2);
    // With K = 80, (36.63/80)² ≈ 0.21 bar, which is below the minimum, so the minimum pressure is
    // used.
    r.presion = std::max(r.presionCalculada, P_MIN_ROCIADOR);
    // The extra 10 mca is added to the worst floor, the network losses and the sprinkler's
    // pressure head.
    r.h = d.hDesf + d.hfRed + r.presion * MCA_POR_BAR + 10.0;
    r.potencia = potenciaInstalada(r.q, r.h);
    r.duracion = duracion(d.riesgo);
    // For example, 565.7 L/min over 60 minutes gives about 33.9 m³.
    r.reserva = r.q * r.duracion / 1000.0;
    // The collector has no minimum diameter; only velocity decides it, up to the 200 mm candidate.
    r.colector = elegir(DIAMETROS_COLECTOR(), r.q, V_MAX_ROCIADORES);
    // This is ceiling division: with 4 sprinklers per branch, 16 need 4 branches and 17 need 5.
    r.nRamales = (r.simultaneos + ROCIADORES_POR_RAMAL - 1) / ROCIADORES_POR_RAMAL;
    // Only the first RAMALES_LISTADOS branches are listed; nRamales keeps the full count.
    for (int i = 1; i <= std::min(r.nRamales, RAMALES_LISTADOS); ++i) {
        Ramal ramal;
        ramal.numero = i;
        // The last branch takes the remainder: 17 sprinklers at 4 per branch leave 1 for branch 5.
        ramal.rociadores = std::min(ROCIADORES_POR_RAMAL, r.simultaneos - ROCIADORES_POR_RAMAL * (i - 1));
        ramal.q = ramal.rociadores * r.qRociador;
        ramal.tuberia = elegir(DIAMETROS_RAMAL(), ramal.q, V_MAX_ROCIADORES);
        // The loss is taken over 5 m of branch, and only when a diameter fits; otherwise hf stays
        // empty and the table shows "—".
        if (ramal.tuberia.diametro)
            ramal.hf = perdidaHazen(ramal.q, ramal.tuberia.diametro->interior, 5.0);
        r.ramales.push_back(ramal);
    }
    return r;
}

// The pointer is into the module state and stays valid only until the next successful calculation
// or limpiar replaces it. It is nullptr before any success.
const ResultadoGabinetes* ultimoGabinetes(Calculadora& calc)
{
    const auto& g = estado(calc).gabinetes;
    return g ? &*g : nullptr;
}

const ResultadoRociadores* ultimoRociadores(Calculadora& calc)
{
    const auto& r = estado(calc).rociadores;
    return r ? &*r : nullptr;
}

namespace {

// Sizes the cabinets from the form; false when the data size nothing (its toast shown).
bool gabinetes(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    LecturaEntradas e(calc);
    DatosGabinetes d;
    // The surface is read without a default, so a missing or zero value can be reported instead of
    // replaced.
    const auto sup = e.numero("gab-sup");
    // The floor count is truncated and clamped to at least 1, so 2.7 gives 2 and 0 falls back to
    // 1. This keeps the per-floor division finite.
    d.pisos = std::max(1, static_cast<int>(oDefecto(e, "gab-pisos", 1)));
    // The building height is read and its value discarded; the field's hint says it is only a
    // reference.
    e.numero("gab-altura");
    d.hDesf = oDefecto(e, "gab-h-desf", 0);
    d.longManguera = oDefecto(e, "gab-long-mang", 30);
    d.hfRed = oDefecto(e, "gab-hf-red", 10);
    d.pMin = oDefecto(e, "gab-pmin", 35);
    // Any invalid input stops the calculation before a field is written or the state is touched.
    if (!e.validas())
        return false;
    // The negated comparison also rejects NaN.
    if (!sup || !(*sup > 0)) {
        calc.showToast("Ingrese la superficie del edificio");
        return false;
    }
    d.superficie = *sup;
    d.industrial = fs.text("gab-ocupacion") == "industrial";
    const ResultadoGabinetes r = calcularGabinetes(d);
    // A non-finite result leaves the previous fields and stored state as they were.
    if (!resultadosFinitos(calc, {r.h, r.potencia, static_cast<double>(r.total)}))
        return false;
    fs.setText("gab-n-total", std::to_string(r.total));
    fs.setText("gab-n-piso", std::to_string(r.porPiso) + " por piso");
    fs.setText("gab-q-dis", fixed(r.q, 0) + " (" + std::to_string(r.simultaneos) + " simult.)");
    fs.setText("gab-hmt", fixed(r.h, 1));
    fs.setText("gab-pot", potenciaTexto(r.potencia));
    fs.setText("gab-pot-jock", fixed(r.potenciaJockey, 2) + " kW");
    fs.setText("gab-diam-red", nominalTexto(r.red));
    // The diameter is marked red when no pipe keeps the main stretch within 3.5 m/s.
    fs.setLevel("gab-diam-red", r.red.diametro ? Level::None : Level::Red);
    fs.setText("gab-vel-red", r.red.diametro ? fixed(r.red.velocidad, 2) + " m/s" : std::string(NOT_COMPUTED));
    const std::string q = fixed(r.q, 0);
    fs.setText("gab-est-tiempo", "Tiempo reserva: " + std::to_string(MINUTOS_RESERVA_GABINETES) + " min");
    fs.setText("gab-est-q", "Caudal diseño: " + q + " L/min");
    fs.setText("gab-est-vmin", "Vol. mínimo: " + fixed(r.volMin, 1) + " m³");
    fs.setText("gab-est-vrec", "Vol. recomendado (+20%): " + fixed(r.volRec, 1) + " m³");
    fs.setText("gab-bomba-rec", fixed(r.potencia, 1) + " kW — Centrífuga c/arranque automático");
    fs.setText("gab-bomba-sub", "Q=" + q + " L/min · HMT=" + fixed(r.h, 1) + " mca · η=70%");
    // The reserve and pump boxes appear only after a success; limpiar hides them again.
    fs.setVisible("gab-estanque-box", true);
    fs.setVisible("gab-bomba-box", true);
    // The result is stored before the caller notifies TOPIC, so the stretch table redraws from it.
    estado(calc).gabinetes = r;
    return true;
}

bool rociadores(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    LecturaEntradas e(calc);
    DatosRociadores d;
    const auto area = e.numero("roc-area");
    d.densidad = oDefecto(e, "roc-densidad", 4.07);
    d.areaOp = oDefecto(e, "roc-area-op", 139);
    d.separacion = oDefecto(e, "roc-sep", 3.0);
    e.numero("roc-altura");
    d.hDesf = oDefecto(e, "roc-h-desf", 10);
    d.hfRed = oDefecto(e, "roc-hf-red", 15);
    if (!e.validas())
        return false;
    if (!area || !(*area > 0)) {
        calc.showToast("Ingrese el área a proteger");
        return false;
    }
    d.area = *area;
    // An unknown sprinkler type falls back to K = 80; an unknown risk gets 60 minutes, and its key
    // stands in for the name shown.
    d.riesgo = fs.text("roc-riesgo");
    d.tipo = fs.text("roc-tipo");
    const ResultadoRociadores r = calcularRociadores(d);
    if (!resultadosFinitos(calc, {r.h, r.potencia, r.reserva, static_cast<double>(r.total)}))
        return false;
    fs.setText("roc-n-total", std::to_string(r.total));
    fs.setText("roc-n-simult", std::to_string(r.simultaneos) + " roc.");
    fs.setText("roc-q-dis", fixed(r.q, 1));
    fs.setText("roc-pres-roc", fixed(r.presion, 2) + " bar (" + fixed(r.presion * MCA_POR_BAR, 1) + " mca)");
    // The note is hidden again when the computed pressure reaches the minimum, so a note from an
    // earlier run does not stay on screen.
    if (r.presionCalculada < P_MIN_ROCIADOR)
        equipos::escribirMensaje(calc, NOTA_PRESION,
            "La presión que da el caudal por rociador, (q/K)² = " + fixed(r.presionCalculada, 2)
                + " bar, es menor que la mínima de NFPA 13: se adopta 0.52 bar (5.3 mca) en el rociador.",
            Level::Amber, {"se adopta 0.52 bar"});
    else
        equipos::ocultarMensaje(calc, NOTA_PRESION);
    fs.setText("roc-hmt", fixed(r.h, 1));
    fs.setText("roc-pot", potenciaTexto(r.potencia));
    fs.setText("roc-diam-col", nominalTexto(r.colector));
    fs.setLevel("roc-diam-col", r.colector.diametro ? Level::None : Level::Red);
    fs.setText("roc-reserva", fixed(r.reserva, 1));
    const auto rg = riesgo(d.riesgo);
    fs.setText("roc-sistema-txt",
        std::string(rg ? rg->nombre : d.riesgo) + " — " + std::to_string(r.simultaneos) + " rociadores simultáneos");
    fs.setText("roc-sistema-sub",
        "Densidad: " + plainNumber(d.densidad) + " L/min/m² · Área op.: " + plainNumber(d.areaOp)
            + " m² · Duración: " + std::to_string(r.duracion) + " min");
    fs.setVisible("roc-resultado-box", true);
    estado(calc).rociadores = r;
    return true;
}

}  // namespace

// Notification, the toast and autosave happen only when the calculation succeeds.
void calcGabinetes(Calculadora& calc)
{
    if (!gabinetes(calc))
        return;
    calc.notify(TOPIC);
    calc.showToast("✓ Cálculo de gabinetes completado");
    calc.autoSave();
}

void calcRociadores(Calculadora& calc)
{
    if (!rociadores(calc))
        return;
    calc.notify(TOPIC);
    calc.showToast("✓ Cálculo de rociadores completado");
    calc.autoSave();
}

// Choosing a risk overwrites any typed density and operating area with the table's values. An
// unrecognised key leaves them untouched.
void actualizarDensidad(Calculadora& calc)
{
    const auto r = riesgo(calc.fields().text("roc-riesgo"));
    if (!r)
        return;
    FieldStore& fs = calc.fields();
    fs.setText("roc-densidad", plainNumber(r->densidad));
    fs.setText("roc-area-op", plainNumber(r->areaOp));
    fs.setText("roc-densidad-ref",
        std::string(r->nombre) + ": " + plainNumber(r->densidad)
            + " L/min/m² — Área operación: " + plainNumber(r->areaOp) + " m²");
}

void rciTab(Calculadora& calc, const std::string& tab)
{
    // Any tab other than "roc" selects the cabinet page.
    calc.fields().setText(SUBTAB, tab == "roc" ? "roc" : "gab");
}

namespace {

// ── form ──

FieldDecl numero(const char* id, const char* etiqueta, const char* inicial, double step, double min,
    const char* hint = "", const char* placeholder = "")
{
    return FieldDecl{.id = id,
        .label = etiqueta,
        .kind = FieldKind::Number,
        .initial = inicial,
        .hint = hint,
        .placeholder = placeholder,
        .step = step,
        .min = min};
}

FieldDecl linea(const char* id, const char* inicial = "")
{
    return FieldDecl{.id = id, .kind = FieldKind::Line, .initial = inicial};
}

// The cell shows one of three verdicts: no pipe fits, within the velocity limit, or over it
// (`excede`).
ResultCell estadoCelda(const Tuberia& t, double vMax, const char* excede)
{
    if (!t.diametro)
        return {std::string("✗ ") + NINGUN_DIAMETRO, Tone::Red, true};
    if (t.velocidad <= vMax)
        return {"✓ OK", Tone::Green, true};
    return {excede, Tone::Red, true};
}

std::string interiorTexto(const Tuberia& t)
{
    return t.diametro ? plainNumber(t.diametro->interior) : std::string("—");
}

std::string velocidadCelda(const Tuberia& t)
{
    return t.diametro ? fixed(t.velocidad, 2) : std::string("—");
}

std::string nominalCelda(const Tuberia& t)
{
    return t.diametro ? std::to_string(t.diametro->nominal) : std::string("—");
}

BlockDecl tablaTramos()
{
    ResultTableBlock t;
    t.name = "gab-tramos-tbody";
    t.columns = {{"Tramo"}, {"Gabinetes alimentados", true}, {"Q tramo (L/min)", true}, {"Ø nominal (mm)", true},
        {"Ø int. (mm)", true}, {"Vel. (m/s)", true}, {"Estado"}};
    t.topics = {TOPIC};
    t.empty = "Calcule primero";
    // Rows are rebuilt from the stored result each time TOPIC is notified. The table is empty,
    // showing "Calcule primero", until a calculation succeeds or after limpiar.
    t.rows = [](Calculadora& calc) {
        std::vector<ResultRow> out;
        if (const ResultadoGabinetes* r = ultimoGabinetes(calc))
            for (const TramoGabinetes& s : r->tramos)
                out.push_back(ResultRow{{{s.nombre}, {std::to_string(s.gabinetes)}, {fixed(s.q, 0)},
                    {nominalCelda(s.tuberia), Tone::Normal, true}, {interiorTexto(s.tuberia)},
                    {velocidadCelda(s.tuberia)}, estadoCelda(s.tuberia, V_MAX_GABINETES, "✗ V>3.5")}});
        return out;
    };
    return typedBlock(t);
}

BlockDecl tablaRamales()
{
    ResultTableBlock t;
    t.name = "roc-ramales-tbody";
    t.columns = {{"Ramal"}, {"N° roc.", true}, {"Q ramal (L/min)", true}, {"Ø nominal (mm)", true},
        {"Vel. (m/s)", true}, {"hf ramal (mca)", true}, {"Estado"}};
    t.topics = {TOPIC};
    t.empty = "Calcule primero";
    t.rows = [](Calculadora& calc) {
        std::vector<ResultRow> out;
        if (const ResultadoRociadores* r = ultimoRociadores(calc))
            for (const Ramal& s : r->ramales)
                out.push_back(ResultRow{{{"Ramal " + std::to_string(s.numero)}, {std::to_string(s.rociadores)},
                    {fixed(s.q, 1)}, {nominalCelda(s.tuberia), Tone::Normal, true}, {velocidadCelda(s.tuberia)},
                    {s.hf ? fixed(*s.hf, 2) : std::string("—")}, estadoCelda(s.tuberia, V_MAX_ROCIADORES, "✗ V>3.0")}});
        return out;
    };
    return typedBlock(t);
}

std::vector<BlockDecl> paginaGabinetes()
{
    std::vector<BlockDecl> out;
    out.push_back(bannerBloque("NCh 935 Of.97 · Caudal por gabinete: 250 L/min (manguera 38mm) · Presión mínima: 35 "
                               "mca · Gabinetes simultáneos: 2 · Velocidad máx.: 3.5 m/s"));
    BlockDecl datos = tarjeta("Datos del Edificio", "🏢");
    datos.columns = 4;
    datos.fields = {
        numero("gab-sup", "Superficie total cubierta (m²)", "1000", 10, 0),
        numero("gab-pisos", "N° de pisos", "5", 1, 1),
        numero("gab-altura", "Altura total edificio (m)", "15", 0.5, 0, "Referencia; no interviene en el cálculo"),
        numero("gab-h-desf", "Altura piso más desfavorable (m)", "12", 0.5, 0),
        FieldDecl{.id = "gab-ocupacion",
            .label = "Tipo de ocupación",
            .kind = FieldKind::Choice,
            .initial = "oficinas",
            .hint = "Industrial / Bodega: 3 gabinetes simultáneos",
            .options = {{"residencial", "Residencial / Vivienda", ""}, {"oficinas", "Oficinas / Comercio", ""},
                {"industrial", "Industrial / Bodega", ""}, {"salud", "Salud / Educación", ""},
                {"hotel", "Hotel / Hostal", ""}}},
        numero("gab-long-mang", "Longitud máx. manguera por gabinete (m)", "30", 5, 15),
        numero("gab-hf-red", "Pérdidas estimadas red distribución (mca)", "10", 0.5, 0,
            "Incluye pérdidas en tuberías y accesorios"),
        numero("gab-pmin", "Presión mínima requerida en gabinete (mca)", "35", 1, 20),
    };
    // The button's action name "gabinetes" matches the key registered in rciModule's actions.
    datos.buttons = {{"⚡ Calcular Sistema de Gabinetes", "", "gabinetes", true, ""}};
    out.push_back(datos);

    BlockDecl res = tarjeta("Resultados — Gabinetes", "📊");
    res.columns = 4;
    res.fields = {
        resultado("gab-n-total", "N° gabinetes requeridos", "uds."),
        resultado("gab-n-piso", "Gabinetes por piso", ""),
        resultado("gab-q-dis", "Caudal diseño (2 simult.)", "L/min"),
        resultado("gab-hmt", "HMT bomba principal", "mca"),
        resultado("gab-pot", "Potencia bomba principal", ""),
        resultado("gab-pot-jock", "Potencia bomba jockey", ""),
        resultado("gab-diam-red", "Ø red principal (mm)", ""),
        resultado("gab-vel-red", "Vel. red principal", ""),
    };
    out.push_back(res);

    BlockDecl estanque = tarjeta("Estanque de Reserva contra Incendio", "🏗");
    estanque.id = "gab-estanque-box";
    estanque.hidden = true;
    estanque.fields = {linea("gab-est-tiempo"), linea("gab-est-q"), linea("gab-est-vmin"), linea("gab-est-vrec")};
    out.push_back(estanque);

    BlockDecl bomba = tarjeta("Bomba Recomendada", "⚙️");
    bomba.id = "gab-bomba-box";
    bomba.hidden = true;
    // The duty point captions the recommended pump.
    FieldDecl sub = linea("gab-bomba-sub");
    // The duty-point line is hidden as a field of its own and shown as the caption of
    // gab-bomba-rec instead.
    sub.hidden = true;
    FieldDecl rec = resultado("gab-bomba-rec", "", "");
    rec.captionField = "gab-bomba-sub";
    bomba.fields = {sub, rec};
    out.push_back(bomba);

    BlockDecl tramos = tarjeta("Diámetros por Tramo (NCh 935 Tabla 3)", "📏",
        "Cada tramo toma al menos el diámetro de la Tabla 3 para los gabinetes que alimenta, y uno mayor si la "
        "velocidad superaría 3.5 m/s. La acometida es la red principal.");
    tramos.children.push_back(tablaTramos());
    out.push_back(tramos);
    return out;
}

std::vector<BlockDecl> paginaRociadores()
{
    std::vector<BlockDecl> out;
    out.push_back(bannerBloque("NFPA 13 Ed.2022 · Diseño por área-densidad · Área operación: 139–372 m² según riesgo "
                               "· Presión mínima rociador: 0.52 bar (5.3 mca)"));
    BlockDecl datos = tarjeta("Datos del Proyecto", "🏗️");
    datos.columns = 3;
    datos.fields = {
        FieldDecl{.id = "roc-riesgo",
            .label = "Clasificación de riesgo NFPA 13",
            .kind = FieldKind::Choice,
            .initial = "OH1",
            .options = {{"LH", "Ligero (Light Hazard) — LH", ""},
                {"OH1", "Ordinario Grupo 1 (OH1) — Oficinas, escuelas", ""},
                {"OH2", "Ordinario Grupo 2 (OH2) — Comercio, restaurantes", ""},
                {"EH1", "Extra Grupo 1 (EH1) — Bodega estantes bajos", ""},
                {"EH2", "Extra Grupo 2 (EH2) — Bodega estantes altos", ""}}},
        numero("roc-area", "Área total a proteger (m²)", "500", 10, 0),
        numero("roc-densidad", "Densidad diseño (L/min/m²)", "4.1", 0.1, 0),
        numero("roc-area-op", "Área de operación diseño (m²)", "139", 1, 50),
        numero("roc-sep", "Separación entre rociadores (m)", "3.0", 0.1, 1.5),
        numero(
            "roc-altura", "Altura de montaje rociadores (m)", "3.0", 0.1, 0, "Referencia; no interviene en el cálculo"),
        FieldDecl{.id = "roc-tipo",
            .label = "Tipo de rociador",
            .kind = FieldKind::Choice,
            .initial = "estandar",
            .options = {{"estandar", "Estándar colgante (K=80)", ""}, {"ESFR", "ESFR — Early Suppression (K=202)", ""},
                {"lateral", "Lateral de pared (K=80)", ""}, {"especial", "Especial (K=115)", ""}}},
        numero("roc-h-desf", "Altura piso más desfavorable (m)", "10", 0.5, 0),
        numero("roc-hf-red", "Pérdidas en red distribución (mca)", "15", 0.5, 0),
        linea("roc-densidad-ref", "OH1: 4.1 L/min/m² — Área operación: 139 m²"),
    };
    datos.buttons = {{"⚡ Calcular Sistema de Rociadores", "", "rociadores", true, ""}};
    out.push_back(datos);

    BlockDecl res = tarjeta("Resultados — Rociadores NFPA 13", "📊");
    res.columns = 4;
    res.fields = {
        resultado("roc-n-total", "N° rociadores totales", "uds."),
        resultado("roc-n-simult", "N° rociadores simultáneos", ""),
        resultado("roc-q-dis", "Caudal diseño total", "L/min"),
        resultado("roc-pres-roc", "Presión en rociador k", ""),
        resultado("roc-hmt", "HMT bomba principal", "mca"),
        resultado("roc-pot", "Potencia bomba principal", ""),
        resultado("roc-diam-col", "Ø colector principal (mm)", ""),
        resultado("roc-reserva", "Reserva de agua (m³)", "m³"),
    };
    // This is where escribirMensaje writes the minimum-pressure note.
    res.children.push_back(equipos::bloqueMensaje(NOTA_PRESION));
    out.push_back(res);

    BlockDecl sistema = tarjeta("Sistema Diseñado", "✅");
    sistema.id = "roc-resultado-box";
    sistema.hidden = true;
    FieldDecl sistemaSub = linea("roc-sistema-sub");
    sistemaSub.hidden = true;
    FieldDecl sistemaTxt = resultado("roc-sistema-txt", "", "");
    sistemaTxt.captionField = "roc-sistema-sub";
    sistema.fields = {sistemaSub, sistemaTxt};
    out.push_back(sistema);

    BlockDecl ramales = tarjeta("Dimensionamiento de Ramales", "📏",
        "Ramales de hasta 4 rociadores (se listan hasta 6) · Hazen–Williams C = 150 sobre 5 m de ramal · Velocidad "
        "máx.: 3.0 m/s");
    ramales.children.push_back(tablaRamales());
    out.push_back(ramales);

    BlockDecl ref = tarjeta("Referencia Densidades NFPA 13", "📋");
    ref.children.push_back(equipos::bloqueTablaRef("roc-ref-densidades",
        {{"Riesgo", "Densidad (L/min/m²)", "Área operación (m²)", "N° roc. simult."},
            {{"Ligero (LH)", "2.04", "139", "7–10"}, {"Ordinario G1 (OH1)", "4.07", "139", "12–15"},
                {"Ordinario G2 (OH2)", "6.1", "139", "15–20"}, {"Extra G1 (EH1)", "8.15", "232", "20–30"},
                {"Extra G2 (EH2)", "12.2", "372", "30–40"}}}));
    out.push_back(ref);
    return out;
}

// Only results, boxes, the note and the stored state are reset; the inputs keep their values. The
// notification empties both tables.
void limpiar(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    for (const char* id : RESULTADOS_GAB) {
        fs.setText(id, NOT_COMPUTED);
        fs.setLevel(id, Level::None);
    }
    for (const char* id : RESULTADOS_ROC) {
        fs.setText(id, NOT_COMPUTED);
        fs.setLevel(id, Level::None);
    }
    ocultarCajasGabinetes(fs);
    fs.setVisible("roc-resultado-box", false);
    equipos::ocultarMensaje(calc, NOTA_PRESION);
    estado(calc) = Estado{};
    calc.notify(TOPIC);
}

}  // namespace

ModuleDecl rciModule()
{
    ModuleDecl m;
    m.available = true;
    m.report = rciReporte;
    m.toolbar.diagram = true;
    m.toolbar.diagramId = "diag-rci";
    m.toolbar.limpiar = true;
    m.toolbar.calcular = true;
    m.toolbar.calcularText = "⚡ Calcular todo";
    m.toolbar.excel = true;
    m.toolbar.pdf = true;
    m.toolbar.word = true;

    m.blocks.push_back(subTabs(SUBTAB,
        {
            SubTabDecl{"gab", "🚒 Gabinetes NCh 935", paginaGabinetes()},
            SubTabDecl{"roc", "💧 Rociadores NFPA 13", paginaRociadores()},
        }));

    m.diagrams.push_back(DiagramDecl{"diag-rci", "🔥 Red Contra Incendio — Gabinetes NCh 935 y Rociadores NFPA 13",
        diagramas::dibujo("rci"),
        "NCh 935 Of.97: 250 L/min por gabinete, 2 simultáneos (3 en industria), presión mínima 35 mca, reserva de "
        "30 min · NFPA 13 Ed.2022: caudal = densidad × área de operación, presión en el rociador (q/K)² y nunca menor "
        "que 0.52 bar, reserva por la duración del riesgo · Bomba: η = 70 %, potencia instalada × 1.25."});

    // Both calculations run even when the first fails, and each failure shows its own message.
    // TOPIC is notified and autosave runs once if either one succeeds.
    m.calcular = [](Calculadora& c) {
        const bool gab = gabinetes(c);
        const bool roc = rociadores(c);
        if (!gab && !roc)
            return;
        c.notify(TOPIC);
        if (gab && roc)
            c.showToast("✓ Cálculo de gabinetes y rociadores completado");
        else
            c.showToast(gab ? "✓ Cálculo de gabinetes completado" : "✓ Cálculo de rociadores completado");
        c.autoSave();
    };
    m.actions["gabinetes"] = [](Calculadora& c) { calcGabinetes(c); };
    m.actions["rociadores"] = [](Calculadora& c) { calcRociadores(c); };
    m.actions["diagrama"] = [](Calculadora& c) { c.abrirDiag("diag-rci"); };
    // Changing the risk refills the density and operating area as soon as the choice changes.
    m.onInput["roc-riesgo"] = [](Calculadora& c) { actualizarDensidad(c); };
    m.clear = limpiar;
    return m;
}

}  // namespace cx::rci
