/*
 * Computes the rainwater panel in five steps tied together by one design flow: the rational-method
 * flow from a city's IDF coefficients, a gutter's Manning capacity, downpipes checked against a
 * table of commercial DN, the storage an infiltration drain needs over several storm durations,
 * and an inlet grate with its collector. Each handler reads its inputs through LecturaEntradas,
 * writes result fields and calls terminar. The gutter, downpipe and inlet checks read the flow
 * back from the shown field "al-m-Q", so step 1 must run first. The drain keeps its last input and
 * iteration in module state for its table. The intensity follows the IDF table unless the user
 * types over it.
 */
#include "alluvias.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "alluvias_reporte.h"
#include "calculator/core/entradas.h"
#include "calculator/core/form_bloques.h"
#include "calculator/modules/diagramas.h"
#include "calculator/modules/water_supply/mensajes.h"
#include "common/format.h"
#include "common/number.h"
#include "common/typed_input.h"

namespace cx::alluvias {

namespace {

// Holds the open sub-tab. limpiar skips this field so that clearing keeps the current page in
// view, and entry sets it back to "caudal".
const char* const SUBTAB = "al-subtab";
const char* const MSG_CAUDAL = "Ingrese intensidad y área";
const char* const MSG_COMPLETO = "Aguas Lluvias calculado correctamente";
const char* const SIN_CAUDAL = "Calcule caudal primero";
// Used only in the grate's orifice flow √(2·g·h).
constexpr double G = 9.81;  // m/s²

// Santiago's duration coefficients stand in for a city missing from the table.
constexpr double CD_SIN_CIUDAD[4] = {2.4, 1.56, 1.0, 0.63};

// The alerts of the drain, in the order they are listed: their message fields.
const char* const ALERTAS[] = {
    "dr-alerta-1", "dr-alerta-2", "dr-alerta-3", "dr-alerta-4", "dr-alerta-5", "dr-alerta-6"};

// A number typed into an input, or its fallback when empty or 0.
double oFallback(const std::optional<double>& v, double fallback)
{
    // A typed 0 counts as empty. For example, a slope of "0" in can-S becomes 0.005, and an n of 0
    // becomes 0.013, so Manning's 1/n never receives a zero from the form.
    return v && *v != 0 ? *v : fallback;
}

// Whole units of a typed number (years, minutes), or the fallback when there is none.
int entero(const std::string& texto, int fallback)
{
    // Empty text, a non-number, ±infinity and NaN all give the fallback.
    const auto v = parseTypedInput(texto);
    if (!v || !std::isfinite(*v))
        return fallback;
    // Clamping before the cast keeps the conversion to int in range, and trunc drops the fraction
    // toward zero. So "7.9" gives 7, "-2.5" gives -2, and "0.4" truncates to 0 and therefore gets
    // the fallback.
    const int n = static_cast<int>(std::trunc(std::clamp(*v, -1e6, 1e6)));
    return n == 0 ? fallback : n;
}

// The design flow as the first sub-tab shows it (3 decimals); none before it was computed.
std::optional<double> caudalDiseno(const Calculadora& calc)
{
    const auto q = calc.fields().numOpt("al-m-Q");
    // A missing value, zero, a negative or NaN all count as no flow yet, and the later checks then
    // show their "compute first" texts.
    if (!q || !(*q > 0))
        return std::nullopt;
    return q;
}

// A step's results are written: the tables read them again and the recovery copy follows.
void terminar(Calculadora& calc)
{
    // Subscribers of TOPIC_RESULTADOS, the detail and indicator tables, rebuild before the
    // recovery copy is saved.
    calc.notify(TOPIC_RESULTADOS);
    calc.autoSave();
}

UltimoDren& estadoDren(Calculadora& calc)
{
    // Holds one UltimoDren per calculator under the key "alluvias". calcDrenAL writes it, the
    // iteration table reads it and limpiar resets it.
    return calc.moduleState<UltimoDren>("alluvias");
}

// What the panel last wrote into the intensity from the table; a text typed over it is kept when
// the panel is shown again.
std::string& intensidadDeTabla(Calculadora& calc)
{
    // This text is compared exactly with the field's text, so the table value must be written with
    // the same formatting (fixed, 1 decimal) everywhere it is set.
    return calc.moduleState<std::string>("alluvias.idf");
}

}  // namespace

// ── IDF ──

const std::vector<CiudadIDF>& AL_IDF()
{
    // Each row holds a key, a display name, the base 1-hour rainfall in mm, four duration
    // coefficients and five frequency coefficients. The duration coefficients are read at the
    // positions of DURACIONES_CD and the frequency coefficients at the positions of PERIODOS_CF.
    // The "custom" row backs the manual option and is left out of the reference table.
    static const std::vector<CiudadIDF> t = {
        {"santiago", "Santiago (RM)", 17.0, {2.40, 1.56, 1.00, 0.63}, {1.0, 1.40, 1.72, 2.14, 2.86}},
        {"valparaiso", "Valparaíso (V)", 16.0, {2.35, 1.52, 1.00, 0.64}, {1.0, 1.38, 1.70, 2.12, 2.82}},
        {"rancagua", "Rancagua (VI)", 16.5, {2.38, 1.54, 1.00, 0.63}, {1.0, 1.39, 1.71, 2.13, 2.84}},
        {"talca", "Talca (VII)", 18.0, {2.42, 1.58, 1.00, 0.62}, {1.0, 1.41, 1.73, 2.16, 2.88}},
        {"concepcion", "Concepción (VIII)", 22.0, {2.50, 1.62, 1.00, 0.62}, {1.0, 1.38, 1.68, 2.08, 2.76}},
        {"temuco", "Temuco (IX)", 25.0, {2.55, 1.65, 1.00, 0.61}, {1.0, 1.37, 1.66, 2.06, 2.72}},
        {"valdivia", "Valdivia (XIV)", 28.0, {2.58, 1.67, 1.00, 0.60}, {1.0, 1.36, 1.65, 2.04, 2.70}},
        {"ptomontt", "Puerto Montt (X)", 30.0, {2.60, 1.68, 1.00, 0.60}, {1.0, 1.35, 1.64, 2.02, 2.68}},
        {"coyhaique", "Coyhaique (XI)", 20.0, {2.45, 1.58, 1.00, 0.62}, {1.0, 1.38, 1.70, 2.10, 2.78}},
        {"puntaarenas", "Punta Arenas (XII)", 12.0, {2.30, 1.50, 1.00, 0.65}, {1.0, 1.36, 1.67, 2.07, 2.75}},
        {"custom", "Manual", 20.0, {2.40, 1.56, 1.00, 0.63}, {1.0, 1.40, 1.72, 2.14, 2.86}},
    };
    return t;
}

const CiudadIDF* ciudadIDF(const std::string& clave)
{
    // A linear search by exact key; an unknown key gives nullptr. The returned pointer points into
    // the static table and stays valid for the whole run.
    for (const CiudadIDF& c : AL_IDF())
        if (clave == c.clave)
            return &c;
    return nullptr;
}

double coefDuracion(const CiudadIDF* ciudad, double tc)
{
    const double* cd = ciudad ? ciudad->cd : CD_SIN_CIUDAD;
    // Durations outside the table's range take the end coefficient; there is no extrapolation.
    if (tc <= DURACIONES_CD[0])
        return cd[0];
    if (tc >= DURACIONES_CD[3])
        return cd[3];
    // Between two listed durations, Cd is interpolated linearly in log(duration). At the geometric
    // mean of d1 and d2 the result is the midpoint, e.g. 1.28 between Santiago's 1.56 and 1.00.
    for (int i = 0; i < 3; ++i) {
        const double d1 = DURACIONES_CD[i], d2 = DURACIONES_CD[i + 1];
        if (d1 <= tc && tc <= d2)
            return cd[i] + (cd[i + 1] - cd[i]) * (std::log(tc) - std::log(d1)) / (std::log(d2) - std::log(d1));
    }
    // A NaN tc fails every comparison above and ends here with the last coefficient.
    return cd[3];
}

double coefFrecuencia(const CiudadIDF& ciudad, int periodo)
{
    // Only an exact match of the period counts. A period missing from PERIODOS_CF, such as 3
    // years, gets 1.0, which leaves the base intensity unchanged.
    for (int i = 0; i < 5; ++i)
        if (PERIODOS_CF[i] == periodo)
            return ciudad.cf[i];
    return 1.0;
}

double intensidadIDF(const CiudadIDF& ciudad, int periodo, int tc)
{
    // I = P1h·Cd·Cf in mm/h. Santiago's 17 mm, at the duration where Cd is 1.00 and the second
    // listed period (Cf 1.40), gives 23.8 mm/h.
    return ciudad.p1h * coefDuracion(&ciudad, tc) * coefFrecuencia(ciudad, periodo);
}

double caudalRacional(double c, double i, double a)
{
    return c * i * a / 3600.0;
}

// ── gutter ──

Forma formaDe(const std::string& clave)
{
    if (clave == "rect")
        return Forma::Rectangular;
    if (clave == "trap")
        return Forma::Trapezoidal;
    if (clave == "vee")
        return Forma::EnV;
    // Any other key, "semi" included, is semicircular, which is also the form's default.
    return Forma::Semicircular;
}

Seccion calcularCanaleta(const CanaletaEntrada& e)
{
    Seccion s;
    // Each shape fills in the area and the wetted perimeter at the given depth. The semicircle is
    // taken full to its rim, from its diameter alone.
    switch (e.forma) {
    case Forma::Semicircular: {
        const double r = e.d / 2;
        s.area = std::numbers::pi * r * r / 2;
        s.perimetro = std::numbers::pi * r;
        break;
    }
    case Forma::Rectangular:
        s.area = e.b * e.y;
        s.perimetro = e.b + 2 * e.y;
        break;
    case Forma::Trapezoidal:
        // A trapezoid of base bt, depth yt and side slope zt (horizontal per vertical); each
        // sloped side is yt·√(1+zt²) long.
        s.area = (e.bt + e.zt * e.yt) * e.yt;
        s.perimetro = e.bt + 2 * e.yt * std::sqrt(1 + e.zt * e.zt);
        break;
    case Forma::EnV: {
        // Half the included angle, in radians: 2θ = 90° gives 45°. A depth of 0.10 m then has area
        // 0.10²·tan 45° = 0.01 m² and perimeter 2·0.10/cos 45° ≈ 0.283 m.
        const double a = e.theta / 2 * std::numbers::pi / 180;
        s.area = e.yv * e.yv * std::tan(a);
        s.perimetro = 2 * e.yv / std::cos(a);
        break;
    }
    }
    // oFallback replaces a zero dimension typed in the form, and calcCanaleta still checks that
    // all five results are finite before showing them.
    s.rh = s.area / s.perimetro;
    // Manning in SI units, with V in m/s and Q converted from m³/s to L/s. The default semicircle
    // (D 0.15 m, n 0.013, S 0.005) has A ≈ 0.00884 m², Rh 0.0375 m, V ≈ 0.609 m/s and Q ≈ 5.38
    // L/s.
    s.v = 1 / e.n * std::pow(s.rh, 2.0 / 3.0) * std::sqrt(e.s);
    s.q = s.area * s.v * 1000;
    return s;
}

// ── downpipes ──

const std::vector<FilaBajada>& AL_BAJADAS()
{
    // Each row holds the DN, the inner diameter in mm, and the capacity per downpipe in L/s for
    // PVC and for zinc. It ends with a roof-area text and a use text, shown only in the reference
    // table.
    static const std::vector<FilaBajada> t = {
        {75, 72, 1.8, 2.0, "~25", "Vivienda muy pequeña"},
        {110, 107, 5.2, 5.8, "~75", "Vivienda / Dpto. estándar"},
        {125, 121, 7.5, 8.2, "~110", "Casa grande / Comercio"},
        {160, 154, 14, 15, "~200", "Edificio pequeño / Industrial"},
        {200, 193, 24, 26, "~350", "Gran superficie"},
    };
    return t;
}

Bajada calcularBajada(double n, int dn, double qDiseno, int bajadas)
{
    const auto& tabla = AL_BAJADAS();
    // A DN missing from the table falls back to DN 110. The loop keeps the last match, and each DN
    // appears once.
    const FilaBajada* fila = &tabla[1];
    for (const FilaBajada& f : tabla)
        if (f.dn == dn)
            fila = &f;
    Bajada b;
    b.dInt = fila->dInt;
    const std::string dnTxt = "DN " + std::to_string(fila->dn);
    // Manning's n picks the column. Exactly 0.010 (within 1e-9) is zinc. Anything else up to
    // 0.011, values below 0.010 included, is PVC. Rougher walls scale the PVC figure by 0.011/n,
    // so DN 110 at n 0.013 carries 5.2·0.011/0.013 ≈ 4.40 L/s.
    if (std::abs(n - 0.010) < 1e-9) {
        b.qCap = fila->qZinc;
        b.regla = "Tabla DN comerciales, " + dnTxt + " zinc: " + plainNumber(fila->qZinc) + " L/s por bajada";
    } else if (n <= 0.011 + 1e-9) {
        b.qCap = fila->qPvc;
        b.regla = "Tabla DN comerciales, " + dnTxt + " PVC: " + plainNumber(fila->qPvc) + " L/s por bajada";
    } else {
        // A rougher wall carries less in the same section, in Manning's proportion.
        b.qCap = fila->qPvc * 0.011 / n;
        b.regla = "Tabla DN comerciales, " + dnTxt + " PVC × 0.011/" + fixed(n, 3) + " (rugosidad): " + fixed(b.qCap, 2)
            + " L/s por bajada";
    }
    // The velocity is the table capacity over the inner section: DN 110 PVC carries 5.2 L/s
    // through Ø 107 mm (0.00899 m²), about 0.58 m/s.
    const double d = b.dInt / 1000;
    b.v = b.qCap / 1000 / (std::numbers::pi * d * d / 4);
    // A count below 1 is taken as one downpipe.
    const int n_ = std::max(1, bajadas);
    b.qPorBajada = qDiseno / n_;
    // The smallest count whose capacities add up to the design flow. The 1e-9 stops an exact
    // multiple from rounding up: 10.4 L/s over 5.2 L/s must give 2, not 3 from a quotient a hair
    // above 2. With no flow, one downpipe is still required.
    b.minimas = qDiseno > 0 ? std::max(1, static_cast<int>(std::ceil(qDiseno / b.qCap - 1e-9))) : 1;
    return b;
}

// ── drain ──

FilaIteracion volumenesDren(const DrenEntrada& e, double t)
{
    FilaIteracion f;
    // The duration in whole minutes, for display and the alerts; h is the same duration in hours,
    // for the volumes.
    f.t = static_cast<int>(std::lround(t));
    f.h = t / 60.0;
    f.cd = coefDuracion(e.ciudad, t);
    const double cf = e.ciudad ? coefFrecuencia(*e.ciudad, e.periodo) : 1.4;
    const double p1h = e.ciudad ? e.ciudad->p1h : 20;
    f.i = p1h * f.cd * cf;
    // Volumes in m³ over the duration. C·I·A·h/1000 arrives, k·A_inf·h/1000 infiltrates, and
    // storage is their difference, never below 0. With C 0.70, I 20 mm/h, A 100 m² and h 0.5, 0.7
    // m³ arrives while 80 mm/h over 100 m² infiltrates 4 m³, so nothing is stored.
    f.vafl = e.c * f.i * e.area * f.h / 1000;
    f.vinf = e.k / 1000 * e.areaInf * f.h;
    f.valm = std::max(0.0, f.vafl - f.vinf);
    return f;
}

Dren iterarDren(const DrenEntrada& e)
{
    Dren d;
    // critica indexes the first row with the greatest storage. The strict > keeps the shorter
    // duration on a tie, and if no row stores anything the first row stays critical.
    for (int t : DURACIONES_DREN) {
        d.filas.push_back(volumenesDren(e, t));
        if (d.filas.back().valm > d.filas[d.critica].valm)
            d.critica = d.filas.size() - 1;
    }
    return d;
}

Zanja zanjaDren(double valm, double b, double z, double hmin)
{
    Zanja r;
    // The trench is never shallower than 1.0 m, whatever smaller minimum is typed; the default
    // 0.80 gives 1.0 m.
    r.h = std::max(hmin, 1.0);
    // A side slope of 0 is read as 0.5. With b 0.60, z 0.5 and h 1.0, the section is (0.60 +
    // 0.5)·1.0 = 1.1 m², so 2.2 m³ of storage needs a trench 2 m long; vexc then equals the
    // storage volume again.
    r.seccion = (b + (z == 0 ? 0.5 : z) * r.h) * r.h;
    r.largo = r.seccion > 0 ? valm / r.seccion : 0;
    r.vexc = r.largo * r.seccion;
    return r;
}

const std::vector<CuboModular>& AL_CUBOS()
{
    // Each entry holds a key, a name, the cube side in m (0 for the non-cubic units) and the
    // volume in L. Further plan dimensions in m follow, which the non-cubic units use.
    static const std::vector<CuboModular> t = {
        {"insytec_s", "Cubo INSYTEC S", 0.30, 27, 0, 0, 0},
        {"insytec_m", "Cubo INSYTEC M", 0.40, 64, 0, 0, 0},
        {"insytec_l", "Cubo INSYTEC L", 0.60, 216, 0, 0, 0},
        {"nidaflow", "Nidaflow NF-100", 0, 24, 0.60, 0.40, 0.10},
        {"graffdrain", "Graf Drain-e3", 0, 72, 0.40, 0.60, 0.30},
    };
    return t;
}

const CuboModular* cuboDe(const std::string& clave)
{
    for (const CuboModular& c : AL_CUBOS())
        if (clave == c.clave)
            return &c;
    // For an unknown key calcDrenAL falls back to "insytec_m".
    return nullptr;
}

Cubos cubosDren(double valm, const CuboModular& cubo, double porosidad)
{
    Cubos c;
    // A unit's usable volume in m³ is its nominal volume times the porosity fraction. 64 L at 0.95
    // is 0.0608 m³, so 1.0 m³ of storage needs ceil(16.45) = 17 units.
    c.vUtil = cubo.volL / 1000 * porosidad;
    c.n = valm > 0 && c.vUtil > 0 ? static_cast<int>(std::ceil(valm / c.vUtil - 1e-9)) : 0;
    // The plan side is the cube's side, else the unit's w, else 0.40 m.
    const double lado = cubo.dim > 0 ? cubo.dim : (cubo.w > 0 ? cubo.w : 0.40);
    // Units are laid out in a square with ceil(√n) units per side, 5×5 for 17; the 1e-9 keeps a
    // perfect square such as 16 at 4×4. The plan area is that grid times the side squared:
    // 25·0.40² = 4.0 m².
    c.lado = static_cast<int>(std::ceil(std::sqrt(double(c.n)) - 1e-9));
    c.areaPlan = c.lado * c.lado * lado * lado;
    return c;
}

EstadoDren evaluarDren(const Dren& d)
{
    EstadoDren r;
    // With no rows, the default EstadoDren comes back unchanged.
    if (d.filas.empty())
        return r;
    const FilaIteracion& f = d.filas[d.critica];
    // Every judgement uses the critical duration. The ground infiltrates well when it takes at
    // least 70% of the inflow, any stored volume calls for a drain, and storage below 0.5 m³
    // counts as small.
    r.infiltraBien = f.vinf >= 0.7 * f.vafl;
    r.requiere = f.valm > 0;
    r.pequeno = f.valm < 0.5;
    // The branches are tried in order. With non-negative volumes, poor infiltration always leaves
    // some storage, so "◎ VERIFICAR" is what remains for good infiltration with 0.5 m³ or more
    // stored.
    if (r.infiltraBien && !r.requiere) {
        r.estado = "✓ SIN DREN";
        r.nota = "Terreno absorbe todo";
        r.tono = Tone::Green;
    } else if (r.infiltraBien && r.pequeno) {
        r.estado = "⚡ DREN MÍNIMO";
        r.nota = "Cubo/zanja pequeña";
        r.tono = Tone::Amber;
    } else if (!r.infiltraBien && r.requiere) {
        r.estado = "✗ DREN REQUERIDO";
        r.nota = "Vol. almac. significativo";
        r.tono = Tone::Red;
    } else {
        r.estado = "◎ VERIFICAR";
        r.nota = "Revisar parámetros";
        r.tono = Tone::Blue;
    }
    // Each check adds at most one alert, six in all, matching the six fields of ALERTAS; the order
    // here is the order shown.
    if (f.valm > 2.0)
        r.alertas.push_back({Tone::Red, "⚠ Vol. almacenamiento >2.0 m³ — considerar varias zanjas o cubos en serie"});
    if (f.vinf < 0.3 * f.vafl)
        r.alertas.push_back(
            {Tone::Red, "✗ Baja capacidad de infiltración — verificar tipo de terreno o aumentar área filtrante"});
    if (f.i > 50)
        r.alertas.push_back({Tone::Amber,
            "⚡ Intensidad de diseño alta (>50 mm/h) — verificar período de retorno para uso domiciliario"});
    if (r.requiere && f.valm < 0.05)
        r.alertas.push_back(
            {Tone::Green, "✓ Vol. almacenamiento muy pequeño — puede omitirse con pendiente hacia zona verde"});
    if (r.infiltraBien && f.valm == 0)
        r.alertas.push_back(
            {Tone::Green, "✓ Terreno absorbe toda el agua lluvia — no se requiere dren ni cubo de almacenamiento"});
    if (f.t >= 90)
        r.alertas.push_back({Tone::Amber,
            "⚡ Duración crítica larga (" + std::to_string(f.t)
                + " min) — lluvia prolongada. Revisar almacenamiento para eventos sostenidos"});
    return r;
}

// ── inlet ──

Sumidero calcularSumidero(double l, double b, double h, double cd, double dnMm, double s)
{
    Sumidero r;
    r.area = l * b;
    // Orifice flow through the grate, Q = Cd·L·B·√(2g·h), in L/s. The defaults (0.60 × 0.60 m, h
    // 0.05 m, Cd 0.65) give about 232 L/s.
    r.qRej = cd * l * b * std::sqrt(2 * G * h) * 1000;
    // The collector's inner diameter is taken as 97% of DN, flowing full, with n 0.013 and Rh =
    // D/4. DN 160 at S 0.01 gives about 0.88 m/s and 16.7 L/s.
    const double d = dnMm * 0.97 / 1000;
    const double a = std::numbers::pi * d * d / 4;
    r.vCol = 1 / 0.013 * std::pow(d / 4, 2.0 / 3.0) * std::sqrt(s);
    r.qCol = a * r.vCol * 1000;
    return r;
}

// ── handlers ──

namespace {

// Tone::Blue and Tone::Normal have no level and map to Level::None; tablaIndicadores turns that
// back into blue.
Level nivelDe(Tone t)
{
    switch (t) {
    case Tone::Green: return Level::Green;
    case Tone::Amber: return Level::Amber;
    case Tone::Red: return Level::Red;
    default: return Level::None;
    }
}

std::string rotuloIDF(const CiudadIDF& c, int periodo, int tc, const std::string& intensidad)
{
    return std::string("IDF: ") + c.nombre + " · T=" + std::to_string(periodo) + "a · tc=" + std::to_string(tc)
        + "min → I=" + intensidad + " mm/h";
}

}  // namespace

void alActualizarIDF(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // A key missing from AL_IDF leaves both intensity and label untouched. "custom" is in the
    // table, so it writes the Manual row's intensity like any city.
    const CiudadIDF* c = ciudadIDF(fs.text("al-ciudad"));
    if (!c)
        return;
    // When empty or zero these default to 5 years and 10 minutes, the same values the calculation
    // uses.
    const int periodo = entero(fs.text("al-periodo"), 5);
    const int tc = entero(fs.text("al-tc"), 10);
    const std::string i = fixed(intensidadIDF(*c, periodo, tc), 1);
    // Remembered before writing, so the input handlers can tell the table's value apart from one
    // the user typed.
    intensidadDeTabla(calc) = i;
    fs.setText("al-intensidad", i);
    fs.setText("al-idf-label", rotuloIDF(*c, periodo, tc, i));
}

namespace {

// The period and the duration refresh the intensity too, unless the user typed one of their own.
void alRefrescarSiDeTabla(Calculadora& calc)
{
    const std::string& actual = calc.fields().text("al-intensidad");
    // The comparison runs before alActualizarIDF rewrites the field. An empty field counts as the
    // table's, so clearing it and then changing the period brings the table value back.
    if (trim(actual).empty() || actual == intensidadDeTabla(calc))
        alActualizarIDF(calc);
}

void alIntensidadEscrita(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // Runs on each edit of the intensity. Text equal to the table's is left alone. An emptied
    // field restores the label's initial text. Anything else gets a label naming the table's value
    // for comparison.
    if (fs.text("al-intensidad") == intensidadDeTabla(calc))
        return;
    if (trim(fs.text("al-intensidad")).empty()) {
        fs.reset("al-idf-label");
        return;
    }
    fs.setText("al-idf-label",
        "Intensidad ingresada por usted; la tabla IDF da " + intensidadDeTabla(calc)
            + " mm/h (cambie la ciudad para volver a ella)");
}

}  // namespace

bool calcCaudalAL(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // Every input is read before validas() is asked, so the check covers all of them.
    LecturaEntradas entradas(calc);
    const double i = entradas.numero("al-intensidad").value_or(0);
    const double a = entradas.numero("al-area").value_or(0);
    // The C used always comes from the manual field; the coefficient choice only copies its number
    // there.
    const double c = oFallback(entradas.numero("al-c-val"), 0.70);
    if (!entradas.validas())
        return false;
    // The negated comparisons also turn away NaN.
    if (!(i > 0) || !(a > 0)) {
        calc.showToast(MSG_CAUDAL);
        return false;
    }
    const std::string clave = fs.text("al-ciudad");
    // The IDF data only fill in the memo; the flow uses the intensity in the field, whether it
    // came from the table or was typed. For an unknown city the memo shows its key, Cf 1.0,
    // Santiago's Cd and no base rainfall.
    const CiudadIDF* ciudad = ciudadIDF(clave);
    const int periodo = entero(fs.text("al-periodo"), 5);
    const int tc = entero(fs.text("al-tc"), 10);
    const double q = caudalRacional(c, i, a);
    if (!resultadosFinitos(calc, {q}))
        return false;
    fs.setText("al-r-I", fixed(i, 1));
    fs.setText("al-r-C", fixed(c, 2));
    fs.setText("al-r-A", fixed(a, 0));
    fs.setText("al-r-Q", fixed(q, 2));
    fs.setText("al-r-Qm3", fixed(q / 1000, 5));
    fs.setText("al-m-ciudad", ciudad ? ciudad->nombre : clave);
    fs.setText("al-m-T", std::to_string(periodo) + " años");
    fs.setText("al-m-tc", std::to_string(tc) + " min");
    fs.setText("al-m-cf", fixed(ciudad ? coefFrecuencia(*ciudad, periodo) : 1.0, 3));
    fs.setText("al-m-cd", fixed(coefDuracion(ciudad, tc), 3));
    fs.setText("al-m-Ibase", ciudad ? plainNumber(ciudad->p1h) : std::string(NOT_COMPUTED));
    fs.setText("al-m-Ides", fixed(i, 2) + " mm/h");
    // caudalDiseno reads this text back for the gutter, downpipe and inlet checks, so its format
    // decides the flow they use.
    fs.setText("al-m-Q", fixed(q, 3) + " L/s");
    fs.setText("al-m-Qm3", fixed(q / 1000, 6) + " m³/s");
    terminar(calc);
    return true;
}

bool calcCanaleta(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    LecturaEntradas en(calc);
    CanaletaEntrada e;
    // The dimensions of every shape are read, not only the chosen one's, so validas() judges them
    // all.
    e.forma = formaDe(fs.text("can-forma"));
    e.b = oFallback(en.numero("can-b"), 0.15);
    e.y = oFallback(en.numero("can-y"), 0.10);
    e.d = oFallback(en.numero("can-D"), 0.15);
    e.bt = oFallback(en.numero("can-bt"), 0.15);
    e.zt = oFallback(en.numero("can-zt"), 1.0);
    e.yt = oFallback(en.numero("can-yt"), 0.10);
    e.theta = oFallback(en.numero("can-theta"), 90);
    e.yv = oFallback(en.numero("can-yv"), 0.10);
    e.n = oFallback(en.numero("can-n"), 0.013);
    e.s = oFallback(en.numero("can-S"), 0.005);
    // Read only so that validas() checks it; the length takes no part in the result.
    en.numero("can-largo");
    if (!en.validas())
        return false;
    const Seccion s = calcularCanaleta(e);
    if (!resultadosFinitos(calc, {s.area, s.perimetro, s.rh, s.v, s.q}))
        return false;
    fs.setText("can-r-A", fixed(s.area, 4) + " m²");
    fs.setText("can-r-P", fixed(s.perimetro, 3) + " m");
    fs.setText("can-r-Rh", fixed(s.rh, 4) + " m");
    fs.setText("can-r-V", fixed(s.v, 3) + " m/s");
    fs.setText("can-r-Q", fixed(s.q, 2) + " L/s");
    fs.setText("can-r-Qcan", fixed(s.q, 2) + " L/s");
    const auto qd = caudalDiseno(calc);
    // Without a design flow, the verdict goes back to not computed with no level.
    if (!qd) {
        fs.setText("can-r-Qdes", "Calcule Q racional primero");
        fs.setText("can-r-estado", NOT_COMPUTED);
        fs.setLevel("can-r-estado", Level::None);
    } else {
        const std::string qdTxt = fixed(*qd, 2);
        fs.setText("can-r-Qdes", qdTxt + " L/s (del cálculo Q racional)");
        // Compared as both are shown, with 2 decimals.
        const bool cumple = parseFirstNumber(fixed(s.q, 2)).value_or(0) >= parseFirstNumber(qdTxt).value_or(0);
        fs.setText("can-r-estado", cumple ? "✓ CUMPLE Q ≥ " + qdTxt + " L/s" : "✗ INSUFICIENTE — aumentar sección");
        fs.setLevel("can-r-estado", cumple ? Level::Green : Level::Red);
    }
    terminar(calc);
    return true;
}

bool calcBajadaAL(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    LecturaEntradas en(calc);
    // The choice value looks like "0.011|circ". Its leading number is Manning's n, and the shape
    // after "|" is not read here, so the rectangular zinc option counts as zinc at n 0.010.
    const double nMat = oFallback(parseFirstNumber(fs.text("baj-material")), 0.011);
    const int dn = static_cast<int>(oFallback(parseFirstNumber(fs.text("baj-dn")), 110));
    // Fractions truncate, and anything below 1 becomes one downpipe.
    const int n = std::max(1, static_cast<int>(oFallback(en.numero("baj-n"), 2)));
    // Height and roof area are read only so that validas() checks them; neither takes part in the
    // result.
    en.numero("baj-h");
    en.numero("baj-area");
    if (!en.validas())
        return false;
    const auto qd = caudalDiseno(calc);
    // Without a flow, the figures are computed for 0 L/s: 0 per downpipe and a minimum of one
    // downpipe. The badge then asks for the flow first.
    const Bajada b = calcularBajada(nMat, dn, qd.value_or(0), n);
    fs.setText("baj-r-Q", fixed(b.qPorBajada, 2));
    fs.setText("baj-r-Qcap", fixed(b.qCap, 2));
    fs.setText("baj-m-dn", std::to_string(dn) + " mm (Ø int. " + plainNumber(b.dInt) + " mm)");
    fs.setText("baj-m-q", fixed(b.qPorBajada, 3) + " L/s por bajada");
    fs.setText("baj-m-qcap", fixed(b.qCap, 3) + " L/s");
    fs.setText("baj-m-v", fixed(b.v, 3) + " m/s");
    fs.setText("baj-m-n",
        std::to_string(b.minimas) + (b.minimas == 1 ? " bajada mínima" : " bajadas mínimas") + " (capacidad de tabla)");
    fs.setText("baj-m-regla", b.regla);
    if (!qd) {
        fs.setText("baj-badge", SIN_CAUDAL);
        fs.setLevel("baj-badge", Level::None);
    } else {
        // Compared as both are shown: the flow per downpipe and the capacity, 3 decimals.
        const bool cumple = fs.num("baj-m-q") <= fs.num("baj-m-qcap");
        fs.setText("baj-badge", cumple ? "✓ DN " + std::to_string(dn) + " mm CUMPLE" : "✗ Aumentar DN o N° bajadas");
        fs.setLevel("baj-badge", cumple ? Level::Green : Level::Red);
    }
    terminar(calc);
    return true;
}

bool calcDrenAL(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    LecturaEntradas en(calc);
    DrenEntrada e;
    // City and period are those of sub-panel 1; an unknown city reaches volumenesDren as nullptr.
    e.ciudad = ciudadIDF(fs.text("al-ciudad"));
    e.periodo = entero(fs.text("al-periodo"), 5);
    e.area = oFallback(en.numero("dr-area"), 100);
    e.c = oFallback(en.numero("dr-C"), 0.70);
    e.k = oFallback(en.numero("dr-inf"), 80);
    // An empty or zero infiltration surface takes the catchment area.
    e.areaInf = oFallback(en.numero("dr-area-inf"), e.area);
    const double b = oFallback(en.numero("dr-b"), 0.60);
    // Empty and 0 both end up as a side slope of 0.5: here through value_or, and in zanjaDren by
    // its own rule.
    const auto zTxt = en.numero("dr-z");
    const double hmin = oFallback(en.numero("dr-hmin"), 0.80);
    // The percentage becomes a fraction: 95 gives 0.95.
    const double por = oFallback(en.numero("dr-porosidad"), 95) / 100;
    if (!en.validas())
        return false;
    const Dren d = iterarDren(e);
    const FilaIteracion& f = d.filas[d.critica];
    const double valm = d.valm();
    if (!resultadosFinitos(calc, {f.vafl, f.vinf, valm}))
        return false;
    fs.setText("dr-r-Valm", fixed(valm, 3));
    fs.setText("dr-r-Vinf", fixed(f.vinf, 3));
    fs.setText("dr-r-Vafl", fixed(f.vafl, 3));

    const std::string sistema = fs.text("dr-sistema");
    // Computed for every system but shown only for "zanja" and "ambos".
    const Zanja z = zanjaDren(valm, b, zTxt.value_or(0.5), hmin);
    if (sistema == "zanja" || sistema == "ambos") {
        fs.setText("dr-m-L", fixed(z.largo, 2) + " m");
        fs.setText("dr-m-b", fixed(b, 2) + " m");
        fs.setText("dr-m-H", fixed(z.h, 2) + " m");
        fs.setText("dr-m-Vexc", fixed(z.vexc, 3) + " m³");
    }
    // Cube results are written for every system except "zanja"; an unknown cube key falls back to
    // the 64 L "insytec_m".
    if (sistema != "zanja") {
        const CuboModular* cubo = cuboDe(fs.text("dr-cubo-tipo"));
        if (!cubo)
            cubo = cuboDe("insytec_m");
        const Cubos c = cubosDren(valm, *cubo, por);
        fs.setText("dr-m-vcubo", plainNumber(cubo->volL) + " L");
        fs.setText("dr-m-ncubos", std::to_string(c.n) + " cubos");
        fs.setText(
            "dr-m-arr", std::to_string(c.lado) + "×" + std::to_string(c.lado) + " (" + fixed(c.areaPlan, 1) + " m²)");
        fs.setText("dr-m-Asup", fixed(c.areaPlan, 1) + " m²");
    }

    const EstadoDren est = evaluarDren(d);
    // The inflow indicator is always green. Infiltration is green when it takes 70% or more of the
    // inflow, storage is green below 0.5 m³, and the verdict takes its tone through nivelDe.
    fs.setText("dr-ind-afl", fixed(f.vafl, 3) + " m³");
    fs.setLevel("dr-ind-afl", Level::Green);
    fs.setText("dr-ind-afl-nota", "Vol. lluvia Tc=" + std::to_string(f.t) + "min");
    fs.setText("dr-ind-inf", fixed(f.vinf, 3) + " m³");
    fs.setLevel("dr-ind-inf", est.infiltraBien ? Level::Green : Level::Red);
    fs.setText("dr-ind-inf-nota", est.infiltraBien ? "Infiltra bien" : "Infiltración baja");
    fs.setText("dr-ind-alm", fixed(valm, 3) + " m³");
    fs.setLevel("dr-ind-alm", est.pequeno ? Level::Green : Level::Red);
    fs.setText("dr-ind-alm-nota", est.pequeno ? "Sistema liviano" : "Requiere almacenamiento");
    fs.setText("dr-ind-estado", est.estado);
    fs.setLevel("dr-ind-estado", nivelDe(est.tono));
    fs.setText("dr-ind-estado-nota", est.nota);

    // All six alert fields are written on each run. The first ones carry this run's alerts and the
    // rest are hidden, so no alert from an earlier run remains.
    for (std::size_t k = 0; k < std::size(ALERTAS); ++k) {
        if (k < est.alertas.size())
            equipos::escribirMensaje(calc, ALERTAS[k], est.alertas[k].texto, nivelDe(est.alertas[k].tono));
        else
            equipos::ocultarMensaje(calc, ALERTAS[k]);
    }
    // The "no alerts" line is emptied as soon as there is any alert.
    fs.setText("dr-sin-alertas", est.alertas.empty() ? "Sin alertas para los datos ingresados." : "");

    // The input and the iteration are stored for the iteration table. TOPIC_DREN refreshes that
    // table before terminar refreshes the result tables, and having entrada set is what makes the
    // table show rows.
    UltimoDren& u = estadoDren(calc);
    u.entrada = e;
    u.dren = d;
    calc.notify(TOPIC_DREN);
    terminar(calc);
    return true;
}

const UltimoDren& ultimoDren(Calculadora& calc)
{
    return estadoDren(calc);
}

bool calcSumideroAL(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    LecturaEntradas en(calc);
    const double l = oFallback(en.numero("sum-largo"), 0.60);
    const double b = oFallback(en.numero("sum-ancho"), 0.60);
    const double h = oFallback(en.numero("sum-h"), 0.05);
    const double cd = oFallback(en.numero("sum-cd"), 0.65);
    const double s = oFallback(en.numero("sum-S"), 0.01);
    // The DN is the leading number of the choice, or 160 when there is none.
    const double dn = oFallback(parseFirstNumber(fs.text("sum-dn-col")), 160);
    if (!en.validas())
        return false;
    const Sumidero r = calcularSumidero(l, b, h, cd, dn, s);
    if (!resultadosFinitos(calc, {r.qRej, r.qCol, r.vCol}))
        return false;
    fs.setText("sum-r-Q", fixed(r.qRej, 2));
    fs.setText("sum-r-Qcol", fixed(r.qCol, 2));
    fs.setText("sum-m-Arej", fixed(r.area, 3) + " m²");
    fs.setText("sum-m-Qrej", fixed(r.qRej, 3) + " L/s");
    fs.setText("sum-m-Qcol", fixed(r.qCol, 3) + " L/s");
    fs.setText("sum-m-Vcol", fixed(r.vCol, 3) + " m/s");
    const auto qd = caudalDiseno(calc);
    if (!qd) {
        // Without a design flow there is nothing to say the inlet is adequate for.
        fs.setText("sum-badge", "Sin caudal de diseño — calcule primero el caudal (1. Caudal)");
        fs.setLevel("sum-badge", Level::None);
    } else {
        // The inlet must capture at least half of the design flow, compared as shown.
        const bool ok = fs.num("sum-m-Qrej") >= 0.5 * *qd;
        fs.setText(
            "sum-badge", ok ? "✓ Sumidero ADECUADO para el caudal" : "⚠ Revisar — Qcaptado puede ser insuficiente");
        fs.setLevel("sum-badge", ok ? Level::Green : Level::Red);
    }
    terminar(calc);
    return true;
}

// Every step runs even when an earlier one stops. Step 1 runs first, so the later checks see the
// fresh design flow.
void calcAlluviasCompleto(Calculadora& calc)
{
    std::vector<std::string> detenidos;
    auto paso = [&calc, &detenidos](bool corrio) {
        // The reason a step stopped is taken from the current toast text.
        if (!corrio)
            detenidos.push_back(calc.toastText());
    };
    paso(calcCaudalAL(calc));
    paso(calcCanaleta(calc));
    paso(calcBajadaAL(calc));
    paso(calcDrenAL(calc));
    paso(calcSumideroAL(calc));
    if (detenidos.empty()) {
        calc.showToast(MSG_COMPLETO);
    } else {
        // Only the first reason is shown, with a count of the others. If steps 1 and 4 stop, step
        // 1's message appears with "(y 1 paso(s) más sin calcular)".
        std::string t = "⚠ Cálculo incompleto: " + detenidos.front();
        if (detenidos.size() > 1)
            t += " (y " + std::to_string(detenidos.size() - 1) + " paso(s) más sin calcular)";
        calc.showToast(t);
    }
    // The recovery copy is saved once more, even when every step stopped.
    calc.autoSave();
}

void canToggleForma(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // Exactly one dimension block is visible; an unknown value shows the semicircle, as formaDe
    // reads it.
    const Forma f = formaDe(fs.text("can-forma"));
    fs.setVisible("can-dims-rect", f == Forma::Rectangular);
    fs.setVisible("can-dims-semi", f == Forma::Semicircular);
    fs.setVisible("can-dims-trap", f == Forma::Trapezoidal);
    fs.setVisible("can-dims-vee", f == Forma::EnV);
}

void drToggleSistema(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    const std::string s = fs.text("dr-sistema");
    // "ambos" shows both blocks; a value that is none of the three hides both.
    const bool zanja = s == "zanja" || s == "ambos";
    const bool cubo = s == "cubo" || s == "ambos";
    fs.setVisible("dr-bloque-zanja", zanja);
    fs.setVisible("dr-res-zanja", zanja);
    fs.setVisible("dr-bloque-cubo", cubo);
    fs.setVisible("dr-res-cubo", cubo);
}

// ── form ──

namespace {

// A label and the field whose text it shows, or a fixed value.
struct Detalle {
    const char* etiqueta;
    const char* campo;  // nullptr: `fijo`
    const char* fijo = "";
};

Tone tonoDe(Level l)
{
    switch (l) {
    case Level::Green: return Tone::Green;
    case Level::Amber: return Tone::Amber;
    case Level::Red: return Tone::Red;
    default: return Tone::Normal;
    }
}

// Rows "label: value" read from the module's fields, the value in the tone of the field's level.
BlockDecl tablaDetalle(const std::string& nombre, std::vector<Detalle> filas)
{
    ResultTableBlock t;
    t.name = nombre;
    t.columns = {{"Dato", false}, {"Valor", true}};
    t.topics = {TOPIC_RESULTADOS};
    t.rowHeight = 30;
    // The rows are rebuilt from the fields on each refresh, so the table shows whatever the fields
    // hold when TOPIC_RESULTADOS fires. filas is copied into the closure, so it outlives this
    // call.
    t.rows = [filas](Calculadora& c) {
        std::vector<ResultRow> out;
        for (const Detalle& d : filas) {
            const FieldStore& fs = c.fields();
            const std::string v = d.campo ? fs.text(d.campo) : std::string(d.fijo);
            // A fixed row is grey. A field's level becomes its tone, and Level::None gives normal.
            const Tone tono = d.campo ? tonoDe(fs.level(d.campo)) : Tone::Grey;
            out.push_back(ResultRow{{{d.etiqueta}, {v, tono, true}}});
        }
        return out;
    };
    return typedBlock(t);
}

// The result boxes of a card ahead of its other contents (the form puts a card's own boxes last).
BlockDecl cajas(std::vector<FieldDecl> resultados)
{
    BlockDecl fila;
    fila.fields = std::move(resultados);
    return fila;
}

// Fields a page shows only through its tables: declared, never drawn as boxes.
void oculto(BlockDecl& tarjeta, std::vector<const char*> ids)
{
    // Being declared puts these ids among the module's fields, so limpiar resets them to the
    // not-computed text.
    for (const char* id : ids)
        tarjeta.fields.push_back(FieldDecl{.id = id, .kind = FieldKind::Line, .initial = NOT_COMPUTED, .hidden = true});
}

BlockDecl subBloque(const char* id, const char* titulo, std::vector<FieldDecl> campos, bool escondido = false)
{
    BlockDecl b;
    b.id = id;
    b.title = titulo;
    b.fields = std::move(campos);
    b.hidden = escondido;
    return b;
}

BlockDecl tablaRef(const char* nombre, std::vector<std::string> columnas, std::vector<std::vector<std::string>> filas)
{
    return typedBlock(RefTableBlock{nombre, std::move(columnas), std::move(filas)});
}

std::vector<BlockDecl> paginaCaudal()
{
    std::vector<BlockDecl> out;
    BlockDecl datos = tarjeta("Datos — Método Racional", "🌧️");
    datos.columns = 3;
    std::vector<Option> ciudades;
    // Each key listed here must exist in AL_IDF, because its name is read through the pointer
    // without a null check. "custom" is added separately with its own label.
    for (const char* k : {"santiago", "valparaiso", "concepcion", "temuco", "valdivia", "ptomontt", "coyhaique",
             "puntaarenas", "rancagua", "talca"})
        ciudades.push_back({k, ciudadIDF(k)->nombre, ""});
    ciudades.push_back({"custom", "Ingresar I manual", ""});
    // The intensity starts empty, so entry fills it from the table for the default city, period
    // and duration.
    datos.fields = {
        eleccion("al-ciudad", "Ciudad / Localidad", "ptomontt", ciudades),
        eleccion("al-periodo", "Período de retorno (años)", "5",
            {{"2", "2 años (mantenimiento)", ""}, {"5", "5 años (diseño domiciliario)", ""},
                {"10", "10 años (colectores principales)", ""}, {"25", "25 años (obras mayores)", ""},
                {"100", "100 años (seguridad máxima)", ""}}),
        FieldDecl{.id = "al-tc",
            .label = "Duración lluvia / Tc (min)",
            .initial = "10",
            .hint = "Tc domiciliario típico: 5–15 min · Red secundaria: 15–30 min",
            .step = 5,
            .min = 5},
        numero("al-intensidad", "Intensidad I (mm/h)", "", 0.1, 1),
        numero("al-area", "Área aportante A (m²)", "100", 1, 0),
        eleccion("al-coef", "Coeficiente de escorrentía C", "0.70",
            {{"0.95", "Cubierta impermeable (techos) — C=0.95", ""},
                {"0.90", "Pavimento asfalto / hormigón — C=0.90", ""}, {"0.80", "Pavimento adoquín — C=0.80", ""},
                {"0.70", "Tierra compactada / patio duro — C=0.70", ""}, {"0.50", "Jardín / césped — C=0.50", ""},
                {"0.30", "Áreas verdes densas / pradera — C=0.30", ""}, {"custom", "Personalizado", ""}}),
        numero("al-c-val", "C manual (si personalizado)", "0.70", 0.05, 0.05),
        FieldDecl{
            .id = "al-idf-label", .kind = FieldKind::Line, .initial = "← Se actualiza automáticamente desde tabla IDF"},
    };
    out.push_back(datos);

    BlockDecl res = tarjeta("Resultados — Caudal de Diseño", "📊");
    res.children.push_back(cajas({resultado("al-r-I", "I diseño", "mm/h"), resultado("al-r-C", "C escorr."),
        resultado("al-r-A", "Área", "m²"), resultado("al-r-Q", "Q = C · I · A / 3600 (Método Racional)", "L/s"),
        resultado("al-r-Qm3", "Q diseño", "m³/s")}));
    // The rows read the memo fields that calcCaudalAL writes; oculto below declares the same ids.
    res.children.push_back(tablaDetalle("al-memoria",
        {{"Ciudad / Localidad:", "al-m-ciudad"}, {"Período de retorno (años):", "al-m-T"},
            {"Duración / Tc (min):", "al-m-tc"}, {"Coef. frecuencia Cf:", "al-m-cf"}, {"Coef. duración Cd:", "al-m-cd"},
            {"I base (mm/h):", "al-m-Ibase"}, {"I diseño = I·Cf·Cd (mm/h):", "al-m-Ides"},
            {"Q diseño (L/s):", "al-m-Q"}, {"Q diseño (m³/s):", "al-m-Qm3"}}));
    oculto(res,
        {"al-m-ciudad", "al-m-T", "al-m-tc", "al-m-cf", "al-m-cd", "al-m-Ibase", "al-m-Ides", "al-m-Q", "al-m-Qm3"});
    out.push_back(res);

    out.push_back(tarjeta("Fórmula: Q[L/s] = C × I[mm/h] × A[m²] / 3600", "📐",
        "Los valores de I se obtienen de la tabla IDF DOH-MOP ajustada por coeficientes de duración y frecuencia. "
        "1 mm/h sobre 1 m² son 1 L cada 3600 s."));

    BlockDecl ref = tarjeta("Tabla IDF — Precipitación P(T,t) por Ciudad Chile (DOH-MOP)", "📋",
        "Fuente: DOH-MOP — Planes Maestros Aguas Lluvias");
    std::vector<std::vector<std::string>> filas;
    // The manual row is not a city, so it stays out of the reference table.
    for (const CiudadIDF& c : AL_IDF()) {
        if (std::string(c.clave) == "custom")
            continue;
        std::vector<std::string> f = {c.nombre, plainNumber(c.p1h)};
        for (double v : c.cd)
            f.push_back(plainNumber(v));
        for (double v : c.cf)
            f.push_back(plainNumber(v));
        filas.push_back(std::move(f));
    }
    ref.children.push_back(tablaRef("al-idf-tabla",
        {"Ciudad", "P 1h base (mm)", "Cd 10min", "Cd 30min", "Cd 60min", "Cd 120min", "Cf 2a", "Cf 5a", "Cf 10a",
            "Cf 25a", "Cf 100a"},
        std::move(filas)));
    out.push_back(ref);
    return out;
}

std::vector<BlockDecl> paginaCanaleta()
{
    std::vector<BlockDecl> out;
    BlockDecl datos = tarjeta("Datos — Canaleta de Techo / Cuneta", "📐");
    datos.columns = 3;
    datos.fields = {
        eleccion("can-forma", "Forma de la canaleta", "semi",
            {{"rect", "Rectangular", ""}, {"semi", "Semicircular", ""}, {"trap", "Trapezoidal", ""},
                {"vee", "En V", ""}}),
        eleccion("can-material", "Material / Coef. Manning n", "0.013",
            {{"0.010", "Acero inoxidable / galvanizado — n=0.010", ""}, {"0.011", "PVC / aluminio — n=0.011", ""},
                {"0.013", "Hormigón liso — n=0.013", ""}, {"0.015", "Hormigón rugoso — n=0.015", ""},
                {"0.020", "Mampostería — n=0.020", ""}, {"0.025", "Tierra sin revestir — n=0.025", ""}}),
        numero("can-n", "n Manning (manual)", "0.013", 0.001, 0.005),
        numero("can-S", "Pendiente longitudinal S (m/m)", "0.005", 0.001, 0),
        FieldDecl{.id = "can-largo",
            .label = "Largo canaleta (m)",
            .initial = "10",
            .hint = "Referencial; no interviene en el cálculo",
            .step = 0.5,
            .min = 0},
    };
    // Only the semicircular block starts visible, matching the default shape; after that,
    // canToggleForma sets visibility from the choice.
    datos.children = {
        subBloque("can-dims-rect", "Sección rectangular",
            {numero("can-b", "Ancho base b (m)", "0.15", 0.01, 0),
                numero("can-y", "Altura tirante y (m)", "0.10", 0.01, 0)},
            true),
        subBloque("can-dims-semi", "Sección semicircular (a sección llena)",
            {numero("can-D", "Diámetro / ancho D (m)", "0.15", 0.005, 0)}),
        subBloque("can-dims-trap", "Sección trapezoidal",
            {numero("can-bt", "Ancho base b (m)", "0.15", 0.01, 0), numero("can-zt", "Talud z (H:V)", "1.0", 0.1, 0),
                numero("can-yt", "Tirante y (m)", "0.10", 0.01, 0)},
            true),
        subBloque("can-dims-vee", "Sección en V",
            {numero("can-theta", "Ángulo 2θ (grados)", "90", 5, 1), numero("can-yv", "Tirante y (m)", "0.10", 0.01, 0)},
            true),
    };
    out.push_back(datos);

    BlockDecl res = tarjeta("Resultados — Canaleta (Manning)", "📊");
    res.children.push_back(cajas({resultado("can-r-A", "Área mojada A"), resultado("can-r-P", "Perímetro P"),
        resultado("can-r-Rh", "Radio hidráulico Rh"), resultado("can-r-V", "Velocidad V"),
        resultado("can-r-Q", "Caudal canaleta (Manning)")}));
    // The Manning row has no field and shows its formula as fixed grey text.
    res.children.push_back(tablaDetalle("can-detalle",
        {{"Q capacidad canaleta (L/s):", "can-r-Qcan"}, {"Q diseño (del caudal AL):", "can-r-Qdes"},
            {"Estado:", "can-r-estado"}, {"Manning:", nullptr, "V = (1/n)·Rh^2/3·S^1/2"}}));
    oculto(res, {"can-r-Qcan", "can-r-Qdes", "can-r-estado"});
    out.push_back(res);

    BlockDecl ref = tarjeta("Catálogo Canaletas Domiciliarias — Referencia Chile", "📋");
    ref.children.push_back(tablaRef("can-catalogo",
        {"Material", "Modelo/Tipo", "Forma", "Ancho (mm)", "Alto (mm)", "n Manning", "Q máx aprox (L/s)", "Uso típico"},
        {{"Zinc galvanizado", "Canaleta 1/2 caña 125", "Semicircular", "125", "63", "0.010", "2.5",
             "Techos residenciales"},
            {"Zinc galvanizado", "Canaleta 1/2 caña 150", "Semicircular", "150", "75", "0.010", "4.0",
                "Techos residenciales"},
            {"Aluminio", "Canaleta K-style 150", "Rectangular", "150", "100", "0.011", "5.5",
                "Residencial / comercial"},
            {"PVC", "Canaleta PVC 150", "Semicircular", "150", "75", "0.011", "3.8", "Económica, techos livianos"},
            {"PVC", "Canaleta PVC 200", "Semicircular", "200", "100", "0.011", "7.0", "Grandes aleros / comercial"},
            {"Hormigón", "Cuneta H.A. 30×20", "Rectangular", "300", "200", "0.013", "45",
                "Cunetas viales domiciliarias"},
            {"Hormigón prefab.", "Cuneta triangular tipo V", "En V", "500", "250", "0.013", "60",
                "Pavimentos, pasajes"}}));
    out.push_back(ref);
    return out;
}

std::vector<BlockDecl> paginaBajada()
{
    std::vector<BlockDecl> out;
    BlockDecl datos = tarjeta("Datos — Bajada de Aguas Lluvias", "⬇️",
        "Cada bajada se verifica con la capacidad de la tabla de DN comerciales (bajada vertical con su embudo de "
        "entrada), según el material.");
    datos.columns = 3;
    // The material's value carries n plus a shape suffix for calcBajadaAL. Height and roof area
    // are shown but only validated.
    datos.fields = {
        eleccion("baj-material", "Material / Forma", "0.011|circ",
            {{"0.011|circ", "PVC circular", ""}, {"0.010|circ", "Zinc galvanizado circular", ""},
                {"0.010|rect", "Zinc galvanizado rectangular", ""}, {"0.013|circ", "Hormigón circular", ""}}),
        eleccion("baj-dn", "Diámetro nominal DN (mm)", "110",
            {{"75", "DN 75", ""}, {"110", "DN 110", ""}, {"125", "DN 125", ""}, {"160", "DN 160", ""},
                {"200", "DN 200", ""}}),
        FieldDecl{.id = "baj-h",
            .label = "Altura bajada H (m)",
            .initial = "3.5",
            .hint = "Referencial; no interviene en el cálculo",
            .step = 0.5,
            .min = 0},
        FieldDecl{.id = "baj-area",
            .label = "Área de techo tributaria (m²)",
            .initial = "50",
            .hint = "Referencial; el caudal de diseño viene del sub-panel 1",
            .step = 1,
            .min = 0},
        numero("baj-n", "N° bajadas en el techo", "2", 1, 1),
    };
    out.push_back(datos);

    BlockDecl res = tarjeta("Resultados — Bajada AL", "📊");
    res.children.push_back(
        cajas({resultado("baj-r-Q", "Q por bajada", "L/s"), resultado("baj-r-Qcap", "Q capacidad", "L/s")}));
    res.children.push_back(equipos::bloqueMensaje("baj-badge", "Calcule primero"));
    res.children.push_back(tablaDetalle("baj-detalle",
        {{"DN seleccionado (mm):", "baj-m-dn"}, {"Q diseño por bajada (L/s):", "baj-m-q"},
            {"Q capacidad de la bajada (L/s):", "baj-m-qcap"}, {"Velocidad media a esa capacidad (m/s):", "baj-m-v"},
            {"N° bajadas recomendadas:", "baj-m-n"}, {"Regla aplicada:", "baj-m-regla"}}));
    oculto(res, {"baj-m-dn", "baj-m-q", "baj-m-qcap", "baj-m-v", "baj-m-n", "baj-m-regla"});
    out.push_back(res);

    BlockDecl ref = tarjeta("Tabla Dimensionamiento Bajadas — DN Comerciales", "📋");
    std::vector<std::vector<std::string>> filas;
    // Built from AL_BAJADAS, the same rows calcularBajada looks up, so the reference always
    // matches the calculation.
    for (const FilaBajada& f : AL_BAJADAS())
        filas.push_back({"DN " + std::to_string(f.dn), plainNumber(f.dInt), plainNumber(f.qPvc), plainNumber(f.qZinc),
            f.areaMax, f.uso});
    ref.children.push_back(tablaRef("baj-tabla",
        {"DN (mm)", "Ø int. (mm)", "Q PVC (L/s)", "Q Zinc (L/s)", "Área techo máx (m²) — T=5a Stgo", "Uso"},
        std::move(filas)));
    out.push_back(ref);
    return out;
}

BlockDecl tablaIteracion()
{
    ResultTableBlock t;
    t.name = "dr-iteracion";
    // Titles on two lines, so the table fits a 1024-wide window.
    t.columns = {{"Duración\n(min)", true}, {"Duración\n(h)", true}, {"Cd\nduración", true}, {"I\n(mm/h)", true},
        {"Vol. afluente\n(m³)", true}, {"Vol. infiltrado\n(m³)", true}, {"Vol. almacen.\n(m³)", true},
        {"Máximo", false}};
    t.topics = {TOPIC_DREN};
    t.rowHeight = 30;
    t.empty = "Presione «⚡ Calcular todo» para ver la iteración por duración";
    // Rows come from the last stored drain. Before any drain calculation, or after limpiar,
    // entrada is empty and the table shows its empty text.
    t.rows = [](Calculadora& c) {
        std::vector<ResultRow> out;
        const UltimoDren& u = ultimoDren(c);
        if (!u.entrada)
            return out;
        for (std::size_t i = 0; i < u.dren.filas.size(); ++i) {
            const FilaIteracion& f = u.dren.filas[i];
            // The critical row is tinted green and marked in the last column.
            const bool critica = i == u.dren.critica;
            out.push_back(ResultRow{{{std::to_string(f.t)}, {fixed(f.h, 2)}, {fixed(f.cd, 3)}, {fixed(f.i, 1)},
                                        {fixed(f.vafl, 4)}, {fixed(f.vinf, 4)}, {fixed(f.valm, 4), Tone::Normal, true},
                                        {critica ? "★ MÁXIMO" : "", Tone::Green, true}},
                critica ? Tone::Green : Tone::Normal});
        }
        return out;
    };
    return typedBlock(t);
}

BlockDecl tablaIndicadores()
{
    ResultTableBlock t;
    t.name = "dr-indicadores";
    t.columns = {{"Indicador", false}, {"Valor", true}, {"Lectura", false}};
    t.topics = {TOPIC_RESULTADOS};
    t.rowHeight = 30;
    t.rows = [](Calculadora& c) {
        const FieldStore& fs = c.fields();
        std::vector<ResultRow> out;
        // Nothing is listed until the drain step has written its inflow indicator.
        if (!fs.computed("dr-ind-afl"))
            return out;
        auto fila = [&fs](const char* nombre, const char* id, const std::string& nota) {
            // nivelDe turns a blue verdict into Level::None, which arrives here as Tone::Normal;
            // that is why normal is shown as blue.
            Tone tono = tonoDe(fs.level(id));
            if (tono == Tone::Normal)
                tono = Tone::Blue;  // "◎ VERIFICAR"
            return ResultRow{{{nombre}, {fs.text(id), tono, true}, {fs.text(nota), tono}}};
        };
        out.push_back(fila("Vol. Afluente", "dr-ind-afl", "dr-ind-afl-nota"));
        out.push_back(fila("Vol. Infiltrado", "dr-ind-inf", "dr-ind-inf-nota"));
        out.push_back(fila("Vol. Almacenamiento", "dr-ind-alm", "dr-ind-alm-nota"));
        out.push_back(fila("Estado sistema", "dr-ind-estado", "dr-ind-estado-nota"));
        return out;
    };
    return typedBlock(t);
}

std::vector<BlockDecl> paginaDren()
{
    std::vector<BlockDecl> out;
    out.push_back(bannerBloque(
        "Volumen demandado = Vol. afluente − Vol. infiltrado · Sistema CUBO INSYTEC o zanja convencional. Fórmula: "
        "V_alm = ΣV_afl(t) − ΣV_inf(t) para cada duración t, tomar el máximo."));
    BlockDecl datos = tarjeta("Datos — Zanja / Cubo Dren", "🔲",
        "La ciudad y el período de retorno son los del sub-panel 1. Duraciones iteradas: 10, 20, 30, 45, 60, 90 y "
        "120 min.");
    datos.columns = 3;
    // The soil choice's default of 80 matches the rate's initial 80. Picking a soil copies its
    // number into the rate, and "custom" leaves the rate as it is.
    datos.fields = {
        numero("dr-area", "Área aportante (m²)", "100", 1, 0),
        FieldDecl{.id = "dr-area-inf",
            .label = "Superficie de infiltración (m²)",
            .hint = "Fondo y paredes del dren que infiltran; vacío = igual al área aportante",
            .placeholder = "Igual al área aportante",
            .step = 1,
            .min = 0},
        numero("dr-C", "Coef. escorrentía C", "0.70", 0.05, 0.1),
        eleccion("dr-suelo", "Tipo de suelo (infiltración)", "80",
            {{"300", "Grava / arena gruesa — 300 mm/h", ""}, {"150", "Arena media — 150 mm/h", ""},
                {"80", "Arena arcillosa — 80 mm/h", ""}, {"40", "Limo arenoso — 40 mm/h", ""},
                {"20", "Limo / arcilla — 20 mm/h", ""}, {"10", "Arcilla densa — 10 mm/h", ""},
                {"custom", "Personalizado", ""}}),
        numero("dr-inf", "Tasa infiltración (mm/h)", "80", 5, 1),
        eleccion("dr-sistema", "Sistema de almacenamiento", "cubo",
            {{"zanja", "Zanja convencional", ""}, {"cubo", "Cubos INSYTEC / modular", ""},
                {"ambos", "Ambos sistemas", ""}}),
    };
    // The trench inputs start hidden and the cube inputs visible, matching the default system
    // "cubo"; drToggleSistema handles them afterwards.
    datos.children = {
        subBloque("dr-bloque-zanja", "Zanja convencional",
            {numero("dr-b", "Ancho zanja base b (m)", "0.60", 0.05, 0), numero("dr-z", "Talud z (H:V)", "0.5", 0.1, 0),
                numero("dr-hmin", "Prof. mínima exc. (m)", "0.80", 0.05, 0)},
            true),
        subBloque("dr-bloque-cubo", "Cubos modulares",
            {eleccion("dr-cubo-tipo", "Tipo de cubo modular", "insytec_m",
                 {{"insytec_s", "Cubo INSYTEC — 30×30×30 cm (27 L)", ""},
                     {"insytec_m", "Cubo INSYTEC — 40×40×40 cm (64 L)", ""},
                     {"insytec_l", "Cubo INSYTEC — 60×60×60 cm (216 L)", ""},
                     {"nidaflow", "Nidaflow 400×600×100 mm (24 L)", ""},
                     {"graffdrain", "Graf Drain-e3 400×600×300 mm (72 L)", ""}}),
                numero("dr-porosidad", "Porosidad cubo (%)", "95", 1, 80)}),
    };
    out.push_back(datos);

    BlockDecl res = tarjeta("Resultados — Volumen de Almacenamiento", "📊");
    res.children.push_back(cajas({resultado("dr-r-Valm", "Vol. demandado", "m³"),
        resultado("dr-r-Vinf", "Vol. infiltrado", "m³"), resultado("dr-r-Vafl", "Vol. afluente total", "m³")}));
    res.children.push_back(tablaIndicadores());
    oculto(res,
        {"dr-ind-afl", "dr-ind-afl-nota", "dr-ind-inf", "dr-ind-inf-nota", "dr-ind-alm", "dr-ind-alm-nota",
            "dr-ind-estado", "dr-ind-estado-nota"});
    // One message block per alert field, in the order evaluarDren lists its alerts.
    for (const char* id : ALERTAS)
        res.children.push_back(equipos::bloqueMensaje(id));
    res.fields.push_back(FieldDecl{.id = "dr-sin-alertas", .kind = FieldKind::Line});
    out.push_back(res);

    BlockDecl curva = tarjeta("Curva de Recarga — Vol. Afluente vs Vol. Infiltrado", "📈",
        "La zona entre curvas = volumen de almacenamiento requerido");
    curva.children.push_back(typedBlock(WidgetBlock{CURVA_RECARGA}));
    out.push_back(curva);

    BlockDecl iter = tarjeta("Tabla Iteración — Volumen Almacenamiento Requerido por Duración", "🔁");
    iter.children.push_back(tablaIteracion());
    out.push_back(iter);

    BlockDecl zanja = tarjeta("Zanja convencional — Dimensiones", "〰");
    // drToggleSistema shows and hides this card by its id, together with "dr-res-cubo".
    zanja.id = "dr-res-zanja";
    zanja.hidden = true;
    zanja.children.push_back(tablaDetalle("dr-zanja-detalle",
        {{"Largo zanja L (m):", "dr-m-L"}, {"Ancho base b (m):", "dr-m-b"}, {"Profundidad H (m):", "dr-m-H"},
            {"Vol. excavación (m³):", "dr-m-Vexc"}}));
    oculto(zanja, {"dr-m-L", "dr-m-b", "dr-m-H", "dr-m-Vexc"});
    out.push_back(zanja);

    BlockDecl cubos = tarjeta("Cubos modulares — Cantidad y Arreglo", "🧊");
    cubos.id = "dr-res-cubo";
    cubos.children.push_back(tablaDetalle("dr-cubo-detalle",
        {{"Vol. por cubo (L):", "dr-m-vcubo"}, {"N° cubos requeridos:", "dr-m-ncubos"},
            {"Arreglo sugerido (m):", "dr-m-arr"}, {"Área superficial (m²):", "dr-m-Asup"}}));
    oculto(cubos, {"dr-m-vcubo", "dr-m-ncubos", "dr-m-arr", "dr-m-Asup"});
    out.push_back(cubos);

    BlockDecl ref = tarjeta("Catálogo Sistemas Modulares de Infiltración", "📋");
    ref.children.push_back(tablaRef("dr-catalogo",
        {"Sistema", "Modelo", "Dimensiones (cm)", "Vol. unit. (L)", "Porosidad (%)", "Carga máx. (t/m²)", "Uso"},
        {{"INSYTEC Cubo", "Cubo S", "30×30×30", "27", "95", "12", "Zanjas domiciliarias"},
            {"INSYTEC Cubo", "Cubo M", "40×40×40", "64", "95", "12", "Jardines / patios"},
            {"INSYTEC Cubo", "Cubo L", "60×60×60", "216", "95", "15", "Proyectos medianos"},
            {"Graf Drain-e3", "400×600×300mm", "40×60×30", "72", "95", "25", "Tránsito vehicular"},
            {"Nidaflow", "NF-100", "60×40×10", "24", "97", "40", "Bajo pavimento"},
            {"Wavin Q-Bic Plus", "400×800×800mm", "40×80×80", "256", "96", "10", "Acumulación / infiltración"},
            {"Zanja tradicional", "Con bolón Ø≥3\"", "Variable", "—", "35–40", "—", "Económica, cualquier uso"}}));
    out.push_back(ref);
    return out;
}

std::vector<BlockDecl> paginaSumidero()
{
    std::vector<BlockDecl> out;
    BlockDecl datos = tarjeta("Datos — Sumidero / Colector", "🕳️");
    datos.columns = 3;
    datos.fields = {
        eleccion("sum-tipo", "Tipo de sumidero", "lateral",
            {{"rejilla", "Rejilla (cuneta)", ""}, {"lateral", "Lateral (borde calzada)", ""},
                {"mixto", "Mixto (rejilla + boca lateral)", ""}, {"punto", "Punto bajo / patio", ""}}),
        numero("sum-ancho", "Ancho rejilla / apertura (m)", "0.60", 0.05, 0),
        numero("sum-largo", "Largo rejilla L (m)", "0.60", 0.05, 0),
        FieldDecl{.id = "sum-h",
            .label = "Tirante de agua h (m)",
            .initial = "0.05",
            .hint = "Lámina de agua sobre la rejilla",
            .step = 0.01,
            .min = 0.01},
        numero("sum-cd", "Coef. descarga Cd", "0.65", 0.05, 0.3),
        eleccion("sum-dn-col", "DN colector de descarga (mm)", "160",
            {{"110", "DN 110", ""}, {"160", "DN 160", ""}, {"200", "DN 200", ""}, {"250", "DN 250", ""},
                {"315", "DN 315", ""}}),
        numero("sum-S", "Pendiente colector S (m/m)", "0.01", 0.001, 0),
    };
    out.push_back(datos);

    BlockDecl res = tarjeta("Resultados — Sumidero / Colector", "📊");
    res.children.push_back(
        cajas({resultado("sum-r-Q", "Q sumidero", "L/s"), resultado("sum-r-Qcol", "Q colector", "L/s")}));
    res.children.push_back(equipos::bloqueMensaje("sum-badge", "Calcule primero"));
    res.children.push_back(tablaDetalle("sum-detalle",
        {{"Área rejilla efectiva (m²):", "sum-m-Arej"}, {"Q entrada rejilla (L/s):", "sum-m-Qrej"},
            {"Q colector a flujo lleno (L/s):", "sum-m-Qcol"}, {"Velocidad colector (m/s):", "sum-m-Vcol"},
            {"Fórmula rejilla:", nullptr, "Q=Cd·L·B·√(2g·h)"}}));
    oculto(res, {"sum-m-Arej", "sum-m-Qrej", "sum-m-Qcol", "sum-m-Vcol"});
    out.push_back(res);

    BlockDecl ref = tarjeta("Catálogo Sumideros y Rejillas — Referencia Chile", "📋");
    ref.children.push_back(tablaRef("sum-catalogo",
        {"Tipo", "Modelo", "Material", "Largo (mm)", "Ancho (mm)", "Carga (t)", "Conexión", "Uso"},
        {{"Rejilla plana", "FAICO RP-60", "Fdo. hierro", "600", "300", "1.5", "DN 110", "Patios, jardines"},
            {"Sumidero lateral", "FAICO SL-60", "Fdo. hierro", "600", "150", "3.0", "DN 160", "Cunetas viales"},
            {"Sumidero mixto", "FAICO SM-80", "Fdo. hierro", "800", "300", "5.0", "DN 200", "Colectores ppal."},
            {"Rejilla peatonal", "FAICO RPeat-40", "Fdo. hierro", "400", "200", "1.5", "DN 110", "Veredas, terrazas"},
            {"Drain Box PVC", "ACO DrainBox", "PVC/PE", "300", "300", "1.5", "DN 110", "Patios interiores"},
            {"Canal Drain", "ACO Multidrain", "Poliprop.", "1000", "100", "3.0", "DN 110", "Terrazas, garajes"},
            {"Cámara AL", "Cámara HA 40×40", "H. Armado", "400", "400", "10", "DN 200", "Nodo colector"}}));
    out.push_back(ref);
    return out;
}

// Every field the panel declares goes back to its initial text; the page shown stays.
void limpiar(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // The module must be registered under "alluvias", because its declaration is dereferenced.
    const ModuleDecl* m = calc.module("alluvias");
    std::vector<const FieldDecl*> campos;
    // Every field of every page is reset, the hidden memo lines included; only the sub-tab field
    // is kept.
    collectFields(m->blocks, campos);
    for (const FieldDecl* f : campos)
        if (f->id != SUBTAB)
            fs.reset(f->id);
    for (const char* id : ALERTAS)
        equipos::ocultarMensaje(calc, id);
    // The drain state and the remembered intensity are cleared before the toggles and the IDF
    // refresh. alActualizarIDF then writes the table intensity for the reset city, period and
    // duration, and remembers it again.
    estadoDren(calc) = UltimoDren{};
    intensidadDeTabla(calc).clear();
    canToggleForma(calc);
    drToggleSistema(calc);
    alActualizarIDF(calc);
    // Both topics fire, so the iteration, detail and indicator tables empty.
    calc.notify(TOPIC_DREN);
    calc.notify(TOPIC_RESULTADOS);
}

void copiarEleccion(Calculadora& calc, const char* eleccion, const char* destino)
{
    FieldStore& fs = calc.fields();
    const std::string v = fs.text(eleccion);
    // A "custom" choice leaves the target as it is, for the user to type.
    if (v != "custom")
        fs.setText(destino, v);
}

}  // namespace

ModuleDecl alluviasModule()
{
    ModuleDecl m;
    m.available = true;
    m.report = alluviasReporte;
    m.toolbar.diagram = true;
    m.toolbar.diagramId = "diag-alluvias";
    m.toolbar.limpiar = true;
    m.toolbar.calcular = true;
    m.toolbar.calcularText = "⚡ Calcular todo";
    m.toolbar.excel = true;
    m.toolbar.pdf = true;
    m.toolbar.word = true;

    m.blocks.push_back(bannerBloque(
        "Base normativa: MINVU — Manual de Aguas Lluvias Urbanas · Método Racional Q = C·I·A/3600 · Fórmula de "
        "Manning · IDF DOH-MOP (curvas intensidad-duración-frecuencia por ciudad)"));
    m.blocks.push_back(subTabs(SUBTAB,
        {
            SubTabDecl{"caudal", "🌧️ 1. Caudal (Método Racional)", paginaCaudal()},
            SubTabDecl{"canaleta", "📐 2. Canaleta", paginaCanaleta()},
            SubTabDecl{"bajada", "⬇️ 3. Bajada AL", paginaBajada()},
            SubTabDecl{"dren", "🔲 4. Drenes / Cubos", paginaDren()},
            SubTabDecl{"sumidero", "🕳️ 5. Sumidero / Colector", paginaSumidero()},
        }));

    m.diagrams.push_back(DiagramDecl{"diag-alluvias",
        "🌧️ Aguas Lluvias — Canaleta, Bajada, Cubo Dren y Sumidero", diagramas::dibujo("alluvias"),
        "MINVU — Manual de Aguas Lluvias Urbanas: el caudal de diseño por el Método Racional con la intensidad IDF "
        "DOH-MOP de la ciudad; canaletas por Manning; bajadas según la tabla de DN comerciales; el dren almacena la "
        "mayor diferencia entre el volumen afluente y el infiltrado entre 10 y 120 min de lluvia; el sumidero debe "
        "captar al menos la mitad del caudal de diseño."});

    m.calcular = [](Calculadora& c) { calcAlluviasCompleto(c); };
    m.actions["diagrama"] = [](Calculadora& c) { c.abrirDiag("diag-alluvias"); };
    // A city change always rewrites the intensity, even over one the user typed.
    m.onInput["al-ciudad"] = [](Calculadora& c) { alActualizarIDF(c); };
    for (const char* id : {"al-periodo", "al-tc"})
        m.onInput[id] = [](Calculadora& c) { alRefrescarSiDeTabla(c); };
    m.onInput["al-intensidad"] = [](Calculadora& c) { alIntensidadEscrita(c); };
    // "custom" empties the manual C, so the calculation uses 0.70 until a value is typed; any
    // other choice copies its number.
    m.onInput["al-coef"] = [](Calculadora& c) {
        if (c.fields().text("al-coef") == "custom")
            c.fields().setText("al-c-val", "");
        else
            copiarEleccion(c, "al-coef", "al-c-val");
    };
    m.onInput["can-forma"] = [](Calculadora& c) { canToggleForma(c); };
    m.onInput["can-material"] = [](Calculadora& c) { copiarEleccion(c, "can-material", "can-n"); };
    m.onInput["dr-suelo"] = [](Calculadora& c) { copiarEleccion(c, "dr-suelo", "dr-inf"); };
    m.onInput["dr-sistema"] = [](Calculadora& c) { drToggleSistema(c); };
    // Each entry opens sub-panel 1 and reapplies the shape and system visibility from the stored
    // choices.
    m.entry = [](Calculadora& c) {
        c.fields().setText(SUBTAB, "caudal");
        canToggleForma(c);
        drToggleSistema(c);
        // The table's intensity follows the city, the period and the duration; one the user typed stays.
        alRefrescarSiDeTabla(c);
    };
    m.clear = [](Calculadora& c) { limpiar(c); };
    return m;
}

}  // namespace cx::alluvias
