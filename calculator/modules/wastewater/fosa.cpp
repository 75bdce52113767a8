/*
 * Sizes an on-site wastewater set under D.S. 236 (septic tank, absorption trenches or well, grease
 * trap and inspection-chamber levels) and declares the five-tab panel that drives it. Pure
 * functions take plain input structs and return figures. Each calc handler reads its sub-panel
 * through LecturaEntradas and stops with false when inputs are invalid or missing or a figure is
 * not finite; otherwise it writes formatted text into the FieldStore, notifies the topic its
 * tables listen to, and autosaves. The chamber table is a fixed set of per-row fields for rows
 * 0..CI_MAX, and "ci-filas" holds how many chambers are laid out. calcFosaCompleto runs every
 * handler in turn and reports the first one that stopped.
 */
#include "fosa.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "calculator/core/entradas.h"
#include "calculator/core/form_bloques.h"
#include "calculator/modules/diagramas.h"
#include "calculator/modules/water_supply/mensajes.h"
#include "common/format.h"
#include "common/number.h"
#include "common/typed_input.h"
#include "fosa_reporte.h"
#include "ptas.h"

namespace cx::fosa {

namespace {

// Field holding the active sub-tab key; fosaSubTab writes it, and the module's entry resets it to
// "fosa".
const char* const SUBTAB = "fosa-subtab";
// The septic tank's result boxes, which the module's clear action sets back to NOT_COMPUTED.
const char* const RESULTADOS_FOSA[] = {"fosa-vol", "fosa-sup", "fosa-long-dren", "fosa-long-ramal"};
// Toast texts shown when a handler stops for missing input; calcFosaCompleto reads the last toast
// back through toastText to name the step that stopped.
const char* const MSG_FOSA = "Ingrese habitantes y dotación";
const char* const MSG_DRENES = "Ingrese habitantes y dotación en sub-panel Drenes";
const char* const MSG_DESGR = "Ingrese caudal Q en sub-panel Desgrasadora";
const char* const MSG_CI = "Complete distancias y cotas de terreno en todas las filas";
const char* const MSG_COMPLETO = "Cálculo completo del módulo sanitario";

// Per-row ids of the chamber table: a prefix and the row number.
const char* const CI_RESULTADOS[] = {
    "ci-pend-", "ci-ce-e-", "ci-bat-e-", "ci-ce-s-", "ci-bat-s-", "ci-prof-", "ci-alto-", "ci-est-"};

// Joins the prefix and the row number without padding: ("ci-dist-", 3) gives "ci-dist-3", and row
// 10 gives "ci-dist-10".
std::string idFila(const char* prefijo, std::size_t i)
{
    return prefijo + std::to_string(i);
}

std::string nombrePorDefecto(std::size_t i)
{
    // Row 0 is the start of the network. Chambers 1–9 are zero-padded, so 4 gives "CI-04" and 10
    // gives "CI-10".
    if (i == 0)
        return "Inicio red";
    return (i < 10 ? "CI-0" : "CI-") + std::to_string(i);
}

// Levels are carried from chamber to chamber as shown, with 3 decimals.
double tresDecimales(double v)
{
    // Rounds to the millimetre, so 99.4004 becomes 99.4; every level passed on to the next chamber
    // goes through this.
    return std::round(v * 1000.0) / 1000.0;
}

// A number read from a typed input: empty gives nothing; 0 is a value.
std::optional<double> leer(LecturaEntradas& e, const char* id)
{
    // Handlers call validas() on the same reader after all their reads and before using any value.
    return e.numero(id);
}

// A typed value or its fallback when empty or 0.
double oFallback(const std::optional<double>& v, double fallback)
{
    // Empty and zero both fall back: nullopt gives the fallback, 0 gives the fallback, and 2.5
    // gives 2.5. This keeps zero divisors such as the absorption index or the trench width out of
    // the sizing formulas.
    return v && *v != 0 ? *v : fallback;
}

}  // namespace

// ── septic tank ──

FosaResultado dimensionarFosa(const FosaEntrada& e)
{
    // V base = N × 0.18 m³ and V = V base × (1 + sobredim/100). With the form defaults (6
    // inhabitants, 150 L/hab/day, 20 %, index 78, width 0.5 m, 2 branches) this gives vBase 1.08
    // m³, vol 1.296 m³, qDia 900 L/day, sup 11.54 m², longDren 23.08 m and longRamal 11.54 m.
    // Divisors are not checked here; calcFosa supplies fallbacks for zero values.
    FosaResultado r;
    r.vBase = e.habitantes * 0.18;
    r.vol = r.vBase * (1.0 + e.sobredim / 100.0);
    r.qDia = e.habitantes * e.dotacion;
    r.sup = r.qDia / e.absorcion;
    r.longDren = r.sup / e.anchoDren;
    r.longRamal = r.longDren / e.ramales;
    r.lodos = e.habitantes * 0.18 * 365.0;
    // The length follows from the 1.50 m width and 1.20 m height that calcFosa's message prints:
    // 1.296 / 1.8 = 0.72 m.
    r.largo = r.vol / (1.5 * 1.2);
    return r;
}

// Built once in a function-local static and returned by reference, so the indices from
// filtrarCatalogo and the pointers from fosasCompatibles stay valid for the life of the program.
const std::vector<FosaPrefabricada>& FOSAS_CATALOGO()
{
    static const char* BIO = "https://www.bioplastic.cl";
    static const char* INFRA = "https://www.infraplast.cl";
    static const char* H = "Horizontal";
    static const char* S = "Septiblock";
    static const char* GRAN = "Gran volumen — consultar disponibilidad";
    static const char* FICHA = "Flanjes Ø110mm · Ficha técnica disponible";
    static const char* METAL = "Gran volumen · Estructura metálica";
    static const std::vector<FosaPrefabricada> t = {
        {"Bioplastic", "FSH-1200", H, 1200, 930, 2100, 800, 950, 4, 4, 5, "FSH1200", BIO,
            "Incluye kit drenaje 1200L recomendado"},
        {"Bioplastic", "FSH-2000", H, 2000, 1700, 2200, 1050, 1200, 6, 6, 8, "FSH2000", BIO,
            "Combo disponible con kit drenaje"},
        {"Bioplastic", "FSH-2500", H, 2500, 2200, 2400, 1150, 1300, 8, 8, 11, "FSH2500", BIO,
            "Escotilla Ø600mm · Cumple 5 exigencias SEREMI Salud"},
        {"Bioplastic", "FSH-3250", H, 3250, 3000, 2200, 1400, 1500, 12, 12, 15, "FSH3250", BIO,
            "Dren recomendado 30m · Ø1360mm aprox."},
        {"Bioplastic", "FSH-10000", H, 10000, 9000, 4500, 2200, 2000, 40, 40, 45, "FSH10000", BIO, GRAN},
        {"Bioplastic", "FSH-12400", H, 12400, 11200, 5200, 2200, 2000, 50, 50, 56, "FSH12400", BIO, GRAN},
        {"Infraplast", "FSH-1200", H, 1200, 1000, 1770, 890, 1140, 4, 4, 5, "FSH-1200", INFRA, FICHA},
        {"Infraplast", "FSH-2350", H, 2350, 2000, 2110, 1220, 1362, 8, 8, 10, "FSH-2350", INFRA, FICHA},
        {"Infraplast", "SEPT-2.0", S, 2300, 2000, 2175, 1325, 1450, 8, 8, 10, "SEPT-2.0", INFRA,
            "Monoblock · Vigas verticales y horizontales · Anillos de carga"},
        {"Infraplast", "SEPT-3.0", S, 3900, 3400, 2590, 1565, 1700, 14, 14, 17, "SEPT-3.0", INFRA,
            "Monoblock · Material 100% reciclable"},
        {"Infraplast", "SEPT-4.0", S, 4800, 4200, 2345, 1680, 1870, 17, 17, 21, "SEPT-4.0", INFRA,
            "Monoblock · Cumple SEREMI Salud"},
        {"Infraplast", "SEPT-5.0", S, 5900, 5200, 2940, 1680, 1870, 21, 21, 26, "SEPT-5.0", INFRA,
            "Monoblock · Limpieza c/2 años"},
        {"Infraplast", "SEPT-6.0", S, 6900, 6100, 2840, 1935, 2080, 25, 25, 31, "SEPT-6.0", INFRA,
            "Monoblock · Gran capacidad"},
        {"Infraplast", "SEPT-7.0", S, 7900, 7000, 3280, 1935, 2080, 28, 28, 35, "SEPT-7.0", INFRA,
            "Monoblock · Argollas de izaje"},
        {"Infraplast", "SEPT-8.0", S, 8900, 7900, 3700, 1935, 2080, 32, 32, 40, "SEPT-8.0", INFRA,
            "Monoblock · Argollas de izaje"},
        {"Infraplast", "SEPT-10", S, 12000, 10800, 3350, 2080, 2240, 43, 43, 54, "SEPT-10", INFRA,
            "Estructura metálica reforzada · Limpieza c/2 años"},
        {"Infraplast", "SEPT-20", S, 22000, 19800, 6490, 2080, 2240, 79, 79, 99, "SEPT-20", INFRA, METAL},
        {"Infraplast", "SEPT-30", S, 32000, 28800, 9430, 2080, 2240, 115, 115, 144, "SEPT-30", INFRA, METAL},
        {"Infraplast", "SEPT-40", S, 42000, 37800, 12370, 2080, 2240, 151, 151, 189, "SEPT-40", INFRA, METAL},
        {"Infraplast", "SEPT-50", S, 52000, 46800, 15310, 2080, 2240, 187, 187, 234, "SEPT-50", INFRA, METAL},
    };
    return t;
}

std::optional<double> litrosRequeridos(const std::string& fosaVol)
{
    // The volume box holds text such as "1.30" (m³), which gives 1300 L. NOT_COMPUTED, text
    // without a number, zero, negatives and NaN give nullopt, which the catalog shows as "Calcule
    // primero".
    if (fosaVol == NOT_COMPUTED)
        return std::nullopt;
    const auto v = parseFirstNumber(fosaVol);
    if (!v || !(*v > 0))
        return std::nullopt;
    return std::round(*v * 1000.0);
}

std::vector<std::size_t> filtrarCatalogo(const std::string& marca, const std::string& tipo)
{
    // An empty maker or type matches everything. Matches keep catalog order and are returned as
    // indices into FOSAS_CATALOGO().
    std::vector<std::size_t> out;
    const auto& cat = FOSAS_CATALOGO();
    for (std::size_t i = 0; i < cat.size(); ++i)
        if ((marca.empty() || marca == cat[i].marca) && (tipo.empty() || tipo == cat[i].tipo))
            out.push_back(i);
    return out;
}

std::vector<const FosaPrefabricada*> fosasCompatibles(double litros, std::size_t maximo)
{
    std::vector<const FosaPrefabricada*> out;
    // Keeps the units whose useful volume reaches the required litres. The stable sort orders them
    // by useful volume and keeps catalog order among equal volumes (two 2000 L units stay as
    // listed); the list is then cut to `maximo`.
    for (const FosaPrefabricada& f : FOSAS_CATALOGO())
        if (f.volUtil >= litros)
            out.push_back(&f);
    std::stable_sort(out.begin(), out.end(),
        [](const FosaPrefabricada* a, const FosaPrefabricada* b) { return a->volUtil < b->volUtil; });
    if (out.size() > maximo)
        out.resize(maximo);
    return out;
}

// ── percolation and disposal ──

const std::vector<PuntoK5>& DREN_K5_TABLE()
{
    // Absorption-test minutes paired with K5 in L/m²/day, ascending in minutes as the clamps and
    // the search in k5DesdeTiempo require. The reference table on the Drenes page is separate
    // data, so edit both together.
    static const std::vector<PuntoK5> t = {{1, 300}, {2, 220}, {3, 180}, {4, 155}, {5, 140}, {6, 127}, {7, 115},
        {8, 107}, {9, 101}, {10, 95}, {12, 87}, {15, 78}, {18, 71}, {20, 65}, {25, 57}, {30, 50}, {40, 43}, {45, 38},
        {50, 34}, {60, 30}};
    return t;
}

int k5DesdeTiempo(int t)
{
    const auto& tabla = DREN_K5_TABLE();
    // Times outside the table clamp to its ends: t ≤ 1 gives 300 and t ≥ 60 gives 30.
    if (t <= tabla.front().minutos)
        return tabla.front().k5;
    if (t >= tabla.back().minutos)
        return tabla.back().k5;
    // Linear interpolation between the two bracketing points, rounded to the nearest integer. t =
    // 11 lies between (10, 95) and (12, 87) and gives 95 + ½ × (−8) = 91; t = 13 gives 87 + ⅓ ×
    // (−9) = 84. An exact entry such as 15 matches as the upper end of its pair and returns 78.
    for (std::size_t i = 0; i + 1 < tabla.size(); ++i) {
        const PuntoK5 a = tabla[i], b = tabla[i + 1];
        if (a.minutos <= t && t <= b.minutos) {
            const double k = a.k5 + double(t - a.minutos) / double(b.minutos - a.minutos) * (b.k5 - a.k5);
            return static_cast<int>(std::lround(k));
        }
    }
    // Reached only if the table were not ascending; the clamps above already cover every time
    // outside it.
    return tabla.back().k5;
}

Zanjas zanjas(double qDia, double k5, double ramales, double ancho)
{
    Zanjas z;
    // Surface = daily flow / K5, total length = surface / trench width, and length per branch =
    // total / branches. With 900 L/day, K5 78, width 0.65 m and 2 branches this gives 11.54 m²,
    // 17.75 m and 8.88 m. There is no zero check here, because calcDrenes falls back for zero
    // inputs.
    z.sup = qDia / k5;
    z.ltot = z.sup / ancho;
    z.lram = z.ltot / ramales;
    return z;
}

Pozo pozoAbsorbente(double qDia, double dm, double k5)
{
    Pozo p;
    // Useful height H = (N × D) / (π × Dm × K5). For 900 L/day, Dm 1.5 m and K5 78 this gives 900
    // / 367.6 ≈ 2.45 m; the total height adds the fixed air cushion COLCHON_AIRE.
    p.hu = qDia / (std::numbers::pi * dm * k5);
    p.ht = p.hu + COLCHON_AIRE;
    return p;
}

// ── grease trap ──

const std::vector<PresetDesgr>& DESGR_PRESETS()
{
    // Fixture counts for each establishment type, keyed by the desgr-tipo choice values; "custom"
    // zeroes every count so the user types them.
    static const std::vector<PresetDesgr> t = {
        {"vivienda", 1, 1, 1},
        {"dptos", 2, 1, 2},
        {"rest", 4, 2, 2},
        {"hotel", 3, 2, 4},
        {"colegio", 2, 2, 2},
        {"custom", 0, 0, 0},
    };
    return t;
}

const PresetDesgr& presetDesgr(const std::string& clave)
{
    // An unknown key falls back to the first entry, "vivienda", which is also the choice's initial
    // value.
    for (const PresetDesgr& p : DESGR_PRESETS())
        if (clave == p.clave)
            return p;
    return DESGR_PRESETS().front();
}

double caudalDesgr(double lavaplatos, double lavaderos, double lavamanos)
{
    // Litres per minute per fixture, as the form's hint states: 4 per sink, 5 per laundry tub and
    // 3 per washbasin; counts of 1, 1 and 0 give 9 L/min.
    return 4 * lavaplatos + 5 * lavaderos + 3 * lavamanos;
}

Desgrasadora dimensionarDesgrasadora(double qLmin, int dias)
{
    // D.S. 236: a capacity of 1.20 × Q held for the cleaning period; a trial useful height of
    // 0.80 m and a length twice the width, never narrower than 0.50 m.
    Desgrasadora d;
    d.cmc = 1.20 * qLmin;
    d.vol = d.cmc * dias;
    const double vm = d.vol / 1000.0;
    // With Q = 12 L/min and 15 days: cmc is 14.4 L/min, vol 216 L and vm 0.216 m³. The trial width
    // √(0.216 / 2 / 0.80) ≈ 0.37 m is raised to 0.50 m, so largo is 1.00 m, the useful height
    // 0.216 / 0.50 = 0.43 m, the total height 1.03 m and the total volume ≈ 516 L. Whenever the
    // 0.50 m floor applies, the useful height comes out below the 0.80 m trial.
    d.ancho = std::max(0.50, std::sqrt(vm / 2.0 / 0.80));
    d.largo = 2.0 * d.ancho;
    d.hutil = vm / (d.largo * d.ancho);
    d.htot = d.hutil + 0.20 + 0.30 + 0.10;  // grease crust, sludge, freeboard
    d.voltot = d.largo * d.ancho * d.htot * 1000.0;
    return d;
}

// ── inspection chambers ──

std::vector<CamaraCalculada> calcularCamaras(const RedCamaras& red, const std::vector<FilaCamara>& filas)
{
    std::vector<CamaraCalculada> out;
    // Pipe diameter in metres (110 mm gives 0.11 m); each crown minus this gives its invert
    // (batea).
    const double e = red.diamMm / 1000.0;
    // The minimum cover, rounded like the levels it is compared with.
    const double minimo = tresDecimales(red.cubierta);
    for (std::size_t i = 0; i < filas.size(); ++i) {
        CamaraCalculada c;
        const FilaCamara& f = filas[i];
        if (i == 0) {
            // The start row has only an outlet: its crown sits the minimum cover below ground, so
            // ground 100.000 with cover 0.40 gives 99.600.
            c.cs = tresDecimales(f.cota - red.cubierta);
        } else {
            const FilaCamara& ant = filas[i - 1];
            const double csAnt = out.back().cs;
            // A distance of zero or less (rows out of order or repeated) skips the slope from
            // levels, so the code never divides by it.
            const double d = f.dist - ant.dist;
            c.dTramo = d;
            double pend = red.pMin;
            double ce = csAnt - red.pMin / 100.0;  // one metre at the minimum slope
            if (d > 0) {
                // The ground's own fall along the stretch, in percent, clamped to [pMin, pMax].
                // Ground going from 100.0 to 99.8 over 10 m is 2 %, so the inlet crown is 99.600 −
                // 0.02 × 10 = 99.400.
                const double natural = (ant.cota - f.cota) / d * 100.0;
                // Written without std::clamp: limits typed the wrong way round must not be undefined.
                pend = std::min(std::max(natural, red.pMin), red.pMax);
                ce = csAnt - pend / 100.0 * d;
            }
            c.pend = pend;
            c.ce = tresDecimales(ce);
            c.be = tresDecimales(*c.ce - e);
            // The outlet crown drops CI_CAIDA below the inlet across the chamber, and the next
            // stretch starts from this outlet.
            c.cs = tresDecimales(*c.ce - CI_CAIDA);
            // Because pend is clamped, pendOk is false only when the limits are typed the wrong
            // way round (pMin > pMax) or a limit is not a number.
            c.pendOk = pend >= red.pMin && pend <= red.pMax;
        }
        c.bs = tresDecimales(c.cs - e);
        // Depth from ground to the outlet crown, plus the pipe and CI_MARCO, not rounded. It is
        // negative when the outlet lies above ground, which calcCI shows as NOT_COMPUTED.
        c.prof = f.cota - c.cs + e + CI_MARCO;
        c.alto = c.prof + CI_PARED;
        // NCh 3241: the pipe keeps its minimum cover at every chamber, not only at the start.
        c.cubierta = tresDecimales(f.cota) - c.cs;
        // Both sides are 3-decimal values, so the 1e-9 tolerance keeps a cover exactly at the
        // minimum from failing on floating-point residue.
        c.cubiertaOk = c.cubierta >= minimo - 1e-9;
        out.push_back(c);
    }
    return out;
}

// ── handlers: septic tank ──

bool calcFosa(Calculadora& calc)
{
    // Inputs are read first and validity is checked once; on failure nothing is written and the
    // caller gets false.
    FieldStore& fs = calc.fields();
    LecturaEntradas entradas(calc);
    const auto hab = leer(entradas, "fosa-hab");
    const auto dot = leer(entradas, "fosa-dot");
    const auto sob = leer(entradas, "fosa-sobredim");
    const auto ram = leer(entradas, "fosa-ramales");
    const auto anc = leer(entradas, "fosa-ancho-dren");
    if (!entradas.validas())
        return false;
    FosaEntrada e;
    e.habitantes = hab.value_or(0);
    e.dotacion = dot.value_or(0);
    e.sobredim = sob.value_or(0);
    // The absorption index comes from the choice's text, outside the validating reader; an
    // unreadable or zero value uses 78, the choice's initial option.
    e.absorcion = oFallback(parseFirstNumber(fs.text("fosa-absorcion")), 78);
    e.ramales = oFallback(ram, 2);
    e.anchoDren = oFallback(anc, 0.5);
    // The negated comparisons also reject NaN. The missing-data toast is what calcFosaCompleto
    // reports for this step.
    if (!(e.habitantes > 0) || !(e.dotacion > 0)) {
        calc.showToast(MSG_FOSA);
        return false;
    }
    const FosaResultado r = dimensionarFosa(e);
    // Non-finite figures stop the run before any field is written, so the earlier results stay on
    // screen.
    if (!resultadosFinitos(calc, {r.vol, r.sup, r.longDren, r.longRamal, r.largo}))
        return false;
    // Result boxes get two decimals. The memoria rows carry their units in the text, and the
    // oversize share is vol − vBase, e.g. 1.296 − 1.08 = 0.22 m³.
    fs.setText("fosa-vol", fixed(r.vol, 2));
    fs.setText("fosa-sup", fixed(r.sup, 2));
    fs.setText("fosa-long-dren", fixed(r.longDren, 2));
    fs.setText("fosa-long-ramal", fixed(r.longRamal, 2));
    fs.setText("fosa-r-qdia", fixed(r.qDia, 0) + " L/día");
    fs.setText("fosa-r-vbase", fixed(r.vBase, 2) + " m³");
    fs.setText("fosa-r-vsobr", fixed(r.vol - r.vBase, 2) + " m³");
    fs.setText("fosa-r-lodos", fixed(r.lodos, 0) + " L/año");
    fs.setText("fosa-r-k", plainNumber(e.absorcion) + " L/m²/día");
    // The dimension line repeats the 1.50 m × 1.20 m section that fixes `largo`.
    equipos::escribirMensaje(calc, "fosa-dims",
        "Dimensiones sugeridas: L=" + fixed(r.largo, 2) + " m · An=1.50 m · H=1.20 m · Vol adoptado: " + fixed(r.vol, 2)
            + " m³",
        Level::None, {"Dimensiones sugeridas:"});
    // The catalog checks compatibility against fosa-vol, so it is refreshed only after that box
    // has been written.
    fosaRenderCatalogo(calc);
    calc.notify(TOPIC_RESULTADOS);
    calc.autoSave();
    return true;
}

void fosaRenderCatalogo(Calculadora& calc)
{
    // Only raises the topic; when the catalog block hears it, it rebuilds its rows from the
    // fosa-vol text and the two filter choices.
    calc.notify(TOPIC_CATALOGO);
}

// ── handlers: drains and well ──

void drenActualizarK(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    const auto v = parseTypedInput(fs.text("dren-tmin"));
    // Unreadable, infinite or zero input counts as t = 15. The value is clamped before truncation
    // so the int conversion cannot overflow, and "7.9" gives 7 and K5 115. A negative time clamps
    // to the start of the table in k5DesdeTiempo (K5 300).
    int t = v && std::isfinite(*v) ? static_cast<int>(std::trunc(std::clamp(*v, -1e6, 1e6))) : 0;
    if (t == 0)
        t = 15;
    const int k5 = k5DesdeTiempo(t);
    // Writes the estimate into the editable K5 box and its label; nothing is recalculated until
    // calcDrenes runs.
    fs.setText("dren-k5", std::to_string(k5));
    fs.setText(
        "dren-k5-label", "Estimado desde t=" + std::to_string(t) + " min → K5 ≈ " + std::to_string(k5) + " L/m²/día");
}

void drenToggleSistema(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    const std::string s = fs.text("dren-sistema");
    // "dren" shows only the trench inputs, "pozo" only the well's, and "ambos" both; any other
    // text behaves like "dren".
    const bool dren = s != "pozo";
    const bool pozo = s == "pozo" || s == "ambos";
    for (const char* id : {"dren-ramales", "dren-ancho", "dren-res-zanjas"})
        fs.setVisible(id, dren);
    for (const char* id : {"dren-dm", "dren-res-pozo"})
        fs.setVisible(id, pozo);
}

bool calcDrenes(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    LecturaEntradas entradas(calc);
    // An empty or zero K5, branch count, width or well diameter falls back to the form's initial
    // value, so the formulas never divide by zero. Inhabitants and dotation have no fallback and
    // must be positive.
    const double n = leer(entradas, "dren-hab").value_or(0);
    const double d = leer(entradas, "dren-dot").value_or(0);
    const double k5 = oFallback(leer(entradas, "dren-k5"), 78);
    const double r = oFallback(leer(entradas, "dren-ramales"), 2);
    const double b = oFallback(leer(entradas, "dren-ancho"), 0.65);
    const double dm = oFallback(leer(entradas, "dren-dm"), 1.5);
    if (!entradas.validas())
        return false;
    if (!(n > 0) || !(d > 0)) {
        calc.showToast(MSG_DRENES);
        return false;
    }
    const std::string s = fs.text("dren-sistema");
    const double q = n * d;
    // Both systems are sized whatever the selection, and the finite check covers both, so a
    // non-finite well figure also stops the trench results.
    const Zanjas z = zanjas(q, k5, r, b);
    const Pozo p = pozoAbsorbente(q, dm, k5);
    if (!resultadosFinitos(calc, {z.sup, z.ltot, z.lram, p.hu, p.ht}))
        return false;
    // Flow and surface go to the shared detail rows every time; the boxes of each system are
    // written only when that system is selected.
    fs.setText("dren-r-q", fixed(q, 0) + " L/día");
    fs.setText("dren-r-sup2", fixed(z.sup, 2) + " m²");
    if (s != "pozo") {
        fs.setText("dren-r-sup", fixed(z.sup, 2));
        fs.setText("dren-r-ltot", fixed(z.ltot, 2));
        fs.setText("dren-r-lram", fixed(z.lram, 2));
        fs.setText("dren-r-ltot2", fixed(z.ltot, 2) + " m");
    }
    if (s == "pozo" || s == "ambos") {
        fs.setText("dren-r-hu", fixed(p.hu, 2));
        fs.setText("dren-r-ht", fixed(p.ht, 2));
        fs.setText("dren-r-hu2", fixed(p.hu, 2) + " m");
        fs.setText("dren-r-ht2", fixed(p.ht, 2) + " m");
    }
    calc.notify(TOPIC_RESULTADOS);
    calc.autoSave();
    return true;
}

// ── handlers: grease trap ──

void desgrCalcQ(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // A count that is unreadable, zero or negative counts as 0, so stray text cannot make the flow
    // negative.
    auto cuenta = [&fs](const char* id) {
        const auto v = parseTypedInput(fs.text(id));
        return v && *v > 0 ? *v : 0.0;
    };
    const double q = caudalDesgr(cuenta("desgr-nlavaplatos"), cuenta("desgr-nlavaderos"), cuenta("desgr-nlavamanos"));
    // One decimal: one sink and one tub give "9.0". Only the Q field changes; the trap itself is
    // sized by calcDesgrasadora.
    fs.setText("desgr-q", fixed(q, 1));
}

void desgrActualizarDatos(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // Picking a type overwrites all three counts with the preset's and recomputes Q; "custom"
    // leaves "0.0" until counts are typed.
    const PresetDesgr& p = presetDesgr(fs.text("desgr-tipo"));
    fs.setText("desgr-nlavaplatos", std::to_string(p.lavaplatos));
    fs.setText("desgr-nlavaderos", std::to_string(p.lavaderos));
    fs.setText("desgr-nlavamanos", std::to_string(p.lavamanos));
    desgrCalcQ(calc);
}

bool calcDesgrasadora(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    LecturaEntradas entradas(calc);
    const double q = leer(entradas, "desgr-q").value_or(0);
    if (!entradas.validas())
        return false;
    // Cleaning period from the choice text: under 1 day or unreadable uses 15, anything above 3650
    // is capped, and fractions are truncated.
    const auto f = parseFirstNumber(fs.text("desgr-flimpieza"));
    const int dias = f && *f >= 1 ? static_cast<int>(std::min(*f, 3650.0)) : 15;
    // A zero or negative Q stops the run with the hint to fill Q on its sub-panel.
    if (!(q > 0)) {
        calc.showToast(MSG_DESGR);
        return false;
    }
    const Desgrasadora d = dimensionarDesgrasadora(q, dias);
    if (!resultadosFinitos(calc, {d.cmc, d.vol, d.voltot}))
        return false;
    fs.setText("desgr-r-cmc", fixed(d.cmc, 2));
    fs.setText("desgr-r-vol", fixed(d.vol, 0));
    fs.setText("desgr-r-q", fixed(q, 2) + " L/min");
    fs.setText("desgr-r-cmc2", fixed(d.cmc, 2) + " L/min");
    fs.setText("desgr-r-fl", std::to_string(dias) + " días");
    fs.setText("desgr-r-vol2", fixed(d.vol, 0) + " L");
    fs.setText("desgr-d-largo", fixed(d.largo, 2) + " m");
    fs.setText("desgr-d-ancho", fixed(d.ancho, 2) + " m");
    fs.setText("desgr-d-hutil", fixed(d.hutil, 2) + " m");
    fs.setText("desgr-d-htot", fixed(d.htot, 2) + " m");
    fs.setText("desgr-d-voltot", fixed(d.voltot, 0) + " L");
    // The dimensions card starts hidden and is shown only after a successful run.
    fs.setVisible("desgr-dims", true);
    calc.notify(TOPIC_RESULTADOS);
    calc.autoSave();
    return true;
}

// ── handlers: inspection chambers ──

std::size_t filasCamaras(const Calculadora& calc)
{
    // "ci-filas" stores how many chambers are laid out, and the table shows that many plus the
    // start row. The count is clamped to 1..CI_MAX and truncated, so missing text gives 3 rows and
    // "2.7" also gives 3.
    const auto n = parseFirstNumber(calc.fields().text("ci-filas"));
    return static_cast<std::size_t>(std::clamp(n.value_or(2.0), 1.0, double(CI_MAX))) + 1;
}

namespace {

int camarasPedidas(const Calculadora& calc)
{
    // Unreadable or non-positive input asks for 2 chambers, and more than CI_MAX is capped.
    // Clamping before the cast keeps huge values from overflowing int.
    const auto v = parseTypedInput(calc.fields().text("ci-n-camaras"));
    const int n = v && std::isfinite(*v) ? static_cast<int>(std::trunc(std::clamp(*v, -1e6, 1e6))) : 0;
    return n <= 0 ? 2 : std::min(n, CI_MAX);
}

void limpiarResultadosCI(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // Clears every possible row, shown or not, so rows that reappear later carry no stale results.
    for (std::size_t i = 0; i <= CI_MAX; ++i)
        for (const char* p : CI_RESULTADOS) {
            fs.setText(idFila(p, i), NOT_COMPUTED);
            fs.setLevel(idFila(p, i), Level::None);
        }
    equipos::ocultarMensaje(calc, "ci-aviso");
}

// Re-lays the table for the chambers asked; typed rows stay by position. `siempre`: also when the
// number of rows did not change (the results are then cleared as well).
void layoutCamaras(Calculadora& calc, bool siempre)
{
    FieldStore& fs = calc.fields();
    // `cambia` compares the rows laid out with the rows asked for.
    const int n = camarasPedidas(calc);
    const bool cambia = filasCamaras(calc) != static_cast<std::size_t>(n) + 1;
    // On a plain refresh with the same count, the table only redraws and the computed rows stay.
    if (!siempre && !cambia) {
        calc.notify(TOPIC_CAMARAS);
        return;
    }
    for (std::size_t i = 0; i <= CI_MAX; ++i) {
        // Rows beyond the new count lose their typed name, distance and level. Kept rows retain
        // their typed data, and only a blank name is restored to its default.
        if (i > static_cast<std::size_t>(n)) {
            for (const char* p : {"ci-nom-", "ci-dist-", "ci-cot-"})
                fs.reset(idFila(p, i));
        } else if (trim(fs.text(idFila("ci-nom-", i))).empty()) {
            fs.reset(idFila("ci-nom-", i));
        }
    }
    // Records the new count before the results are cleared, so filasCamaras reflects this layout
    // from here on.
    fs.setText("ci-filas", std::to_string(n));
    limpiarResultadosCI(calc);
    calc.notify(TOPIC_CAMARAS);
}

}  // namespace

void ciRenderCamaras(Calculadora& calc)
{
    // Forced relayout, used when the chamber count is edited; it clears the results even if the
    // count is unchanged.
    layoutCamaras(calc, true);
}

bool calcCI(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // A count that was edited but not yet laid out is applied first, which also clears earlier
    // results.
    if (filasCamaras(calc) != static_cast<std::size_t>(camarasPedidas(calc)) + 1)
        layoutCamaras(calc, true);
    const std::size_t filas = filasCamaras(calc);
    LecturaEntradas entradas(calc);
    RedCamaras red;
    // Network parameters fall back to the form's initial values when empty or zero.
    red.cubierta = oFallback(leer(entradas, "ci-prof-min"), 0.40);
    red.pMin = oFallback(leer(entradas, "ci-pend-min"), 1.0);
    red.pMax = oFallback(leer(entradas, "ci-pend-max"), 3.0);
    // Diameter and chamber size come from choice text, outside the validating reader.
    red.diamMm = oFallback(parseFirstNumber(fs.text("ci-diam")), 110);
    const double dim = oFallback(parseFirstNumber(fs.text("ci-dim-camara")), 0.80);
    std::vector<FilaCamara> datos;
    std::vector<std::string> nombres;
    bool completas = true;
    for (std::size_t i = 0; i < filas; ++i) {
        const std::string fila = i == 0 ? "inicio" : "fila " + std::to_string(i);
        FilaCamara f;
        // Each cell is read with a label naming its column and row, e.g. "Cota terreno (m), fila
        // 2"; an empty cell reads 0.
        f.dist = entradas.numero(fs.text(idFila("ci-dist-", i)), "Dist. desde inicio (m), " + fila).value_or(0);
        f.cota = entradas.numero(fs.text(idFila("ci-cot-", i)), "Cota terreno (m), " + fila).value_or(0);
        // A ground level of 0 counts as not entered, so the run stops with MSG_CI; a distance of 0
        // is accepted.
        if (f.cota == 0)
            completas = false;
        const std::string nom = trim(fs.text(idFila("ci-nom-", i)));
        // Names used in the warnings and the memoria; a blank name becomes "CI-<i>" without
        // padding.
        nombres.push_back(nom.empty() ? "CI-" + std::to_string(i) : nom);
        datos.push_back(f);
    }
    // Validity is checked only after every row has been read, then completeness; both stop the run
    // before any result is written.
    if (!entradas.validas())
        return false;
    if (!completas) {
        calc.showToast(MSG_CI);
        return false;
    }
    const std::vector<CamaraCalculada> res = calcularCamaras(red, datos);

    std::vector<std::string> sinCubierta, sinProfundidad;
    for (std::size_t i = 0; i < res.size(); ++i) {
        const CamaraCalculada& c = res[i];
        const std::string num = i == 0 ? "inicio" : std::to_string(i);
        // Row 0 has no slope and no inlet, so those optionals stay empty and show NOT_COMPUTED.
        fs.setText(idFila("ci-pend-", i), c.pend ? fixed(*c.pend, 2) + "%" : std::string(NOT_COMPUTED));
        fs.setText(idFila("ci-ce-e-", i), c.ce ? fixed(*c.ce, 3) : std::string(NOT_COMPUTED));
        fs.setText(idFila("ci-bat-e-", i), c.be ? fixed(*c.be, 3) : std::string(NOT_COMPUTED));
        fs.setText(idFila("ci-ce-s-", i), fixed(c.cs, 3));
        fs.setText(idFila("ci-bat-s-", i), fixed(c.bs, 3));
        // A chamber above its own outlet has no depth to build: never a negative figure.
        const bool profValida = c.prof >= 0;
        fs.setText(idFila("ci-prof-", i), profValida ? fixed(c.prof, 2) : std::string(NOT_COMPUTED));
        fs.setText(idFila("ci-alto-", i), profValida ? fixed(c.alto, 2) : std::string(NOT_COMPUTED));
        std::string estado;
        Level nivel = Level::None;
        // The start row reads "Inicio"; other rows turn green or red from pendOk. A failed cover
        // forces red and adds a line such as "✗ Cubierta 3"; on the start row it replaces the text
        // instead.
        if (i == 0) {
            estado = "Inicio";
        } else if (c.pendOk) {
            estado = "✓ OK";
            nivel = Level::Green;
        } else {
            estado = "✗ Rev.";
            nivel = Level::Red;
        }
        if (!c.cubiertaOk) {
            estado = (i == 0 ? std::string() : estado + "\n") + "✗ Cubierta " + num;
            nivel = Level::Red;
            // Each cover failure is listed with its number, name and cover, e.g. "2 CI-02 (0.35
            // m)".
            sinCubierta.push_back(num + " " + nombres[i] + " (" + fixed(c.cubierta, 2) + " m)");
        }
        if (!profValida)
            sinProfundidad.push_back(num + " " + nombres[i]);
        fs.setText(idFila("ci-est-", i), estado);
        fs.setLevel(idFila("ci-est-", i), nivel);
        fs.setLevel(idFila("ci-prof-", i), profValida ? Level::None : Level::Red);
    }
    // The warning appears only when some cover fails, and rows without a valid depth are named
    // inside that warning.
    if (sinCubierta.empty()) {
        equipos::ocultarMensaje(calc, "ci-aviso");
    } else {
        auto lista = [](const std::vector<std::string>& v) {
            std::string s;
            for (const std::string& x : v)
                s += (s.empty() ? "" : ", ") + x;
            return s;
        };
        std::string texto =
            "✗ Cubierta bajo el mínimo de " + fixed(red.cubierta, 2) + " m en la cámara: " + lista(sinCubierta) + ".";
        if (!sinProfundidad.empty())
            texto += " Sin profundidad válida (tubería sobre el terreno): " + lista(sinProfundidad) + ".";
        texto += " Profundice la red o revise las cotas de terreno y la pendiente máxima.";
        equipos::escribirMensaje(calc, "ci-aviso", texto, Level::Red, {"✗ Cubierta bajo el mínimo"});
    }

    // Memoria for the Seremi de Salud.
    std::string rule;
    // A separator of 55 box-drawing characters; the memoria is plain text meant for copying.
    for (int k = 0; k < 55; ++k)
        rule += "═";
    std::string m;
    auto linea = [&m](const std::string& s) { m += s + "\n"; };
    linea(rule);
    linea("MEMORIA DE CÁLCULO — CÁMARAS DE INSPECCIÓN");
    linea("DS 236 MINSAL · NCh 3241");
    linea(rule);
    linea("Diámetro tubería: Ø " + plainNumber(red.diamMm) + " mm PVC sanitario");
    linea("Profundidad mínima cubierta: " + plainNumber(red.cubierta) + " m");
    linea("Pendiente mínima/máxima: " + plainNumber(red.pMin) + "% / " + plainNumber(red.pMax) + "%");
    const std::string dimTxt = plainNumber(dim) + "×" + plainNumber(dim) + " m";
    linea("Dimensión cámara interior: " + dimTxt);
    linea("");
    // For every row after the start, calcularCamaras always sets dTramo and pend, so the
    // dereferences below are covered.
    for (std::size_t i = 0; i < res.size(); ++i) {
        const CamaraCalculada& c = res[i];
        linea("─── " + nombres[i] + " ───");
        if (i > 0)
            linea("  Tramo desde " + nombres[i - 1] + ": L=" + fixed(*c.dTramo, 2)
                + " m · Pendiente: " + fixed(*c.pend, 2) + "%");
        linea("  Distancia desde inicio: " + fixed(datos[i].dist, 2) + " m");
        linea("  Cota terreno: " + fixed(datos[i].cota, 3) + " m.s.n.m.");
        if (i > 0) {
            linea("  Cota clave entrada: " + fixed(*c.ce, 3) + " m.s.n.m.");
            linea("  Cota batea entrada: " + fixed(*c.be, 3) + " m.s.n.m.");
        }
        linea("  Cota clave salida:  " + fixed(c.cs, 3) + " m.s.n.m.");
        linea("  Cota batea salida:  " + fixed(c.bs, 3) + " m.s.n.m.");
        linea("  Profundidad cámara: " + (c.prof >= 0 ? fixed(c.prof, 2) + " m" : std::string(NOT_COMPUTED)));
        linea("  Altura total cámara: " + (c.prof >= 0 ? fixed(c.alto, 2) + " m" : std::string(NOT_COMPUTED)));
        linea("  Dim. interior: " + dimTxt + " · e pared: 0.1 m");
        if (!c.cubiertaOk)
            linea("  ✗ Cubierta " + fixed(c.cubierta, 2) + " m bajo el mínimo de " + fixed(red.cubierta, 2) + " m");
        linea("");
    }
    // Stored as a field so that ciExportarMemoria can copy it later.
    fs.setText("ci-memoria-texto", m);
    // The chamber table listens to TOPIC_CAMARAS, not TOPIC_RESULTADOS.
    calc.notify(TOPIC_CAMARAS);
    calc.showToast("Cámaras de inspección calculadas");
    calc.autoSave();
    return true;
}

void ciExportarMemoria(Calculadora& calc)
{
    const std::string& t = calc.fields().text("ci-memoria-texto");
    // A blank memoria copies "Sin datos"; when the copy fails, the toast tells the user to select
    // and copy the text by hand.
    const std::string texto = trim(t).empty() ? "Sin datos" : t;
    if (copiarTexto(calc, texto))
        calc.showToast("Memoria copiada al portapapeles");
    else
        calc.showToast("Use Ctrl+A y Ctrl+C en el texto");
}

// ── the whole panel ──

void calcFosaCompleto(Calculadora& calc)
{
    std::vector<std::string> detenidos;
    // Records the toast text right after each step that returns false, so each entry is that
    // step's own message.
    auto paso = [&calc, &detenidos](bool corrio) {
        if (!corrio)
            detenidos.push_back(calc.toastText());
        return corrio;
    };
    // Every step runs even when an earlier one stops; only the septic tank's outcome is kept, for
    // the catalog refresh below.
    const bool fosa = paso(calcFosa(calc));
    paso(calcDrenes(calc));
    paso(calcDesgrasadora(calc));
    paso(calcCI(calc));
    // The treatment-plant step runs only when that sub-panel has users.
    if (ptas::tieneUsuarios(calc))
        paso(ptas::calcPTAS(calc));
    // The catalog is marked against the volume just computed, never against an earlier one.
    if (fosa)
        fosaRenderCatalogo(calc);
    if (detenidos.empty()) {
        calc.showToast(MSG_COMPLETO);
    } else {
        // The toast names the first step that stopped and counts the rest. With the tank and the
        // chambers stopped it reads "⚠ Cálculo incompleto: Ingrese habitantes y dotación (y 1
        // paso(s) más sin calcular)".
        std::string t = "⚠ Cálculo incompleto: " + detenidos.front();
        if (detenidos.size() > 1)
            t += " (y " + std::to_string(detenidos.size() - 1) + " paso(s) más sin calcular)";
        calc.showToast(t);
    }
    // Saves even when some steps stopped, keeping whatever each successful step wrote.
    calc.autoSave();
}

void fosaSubTab(Calculadora& calc, const std::string& tab)
{
    calc.fields().setText(SUBTAB, tab);
}

// ── form ──

namespace {

using K = RowColumn::Kind;
using A = RowColumn::Align;

// A label and the field whose text it shows, or a fixed value.
struct Detalle {
    const char* etiqueta;
    const char* campo;  // nullptr: `fijo`
    // Text shown when `campo` is null, such as the fixed retention time "24".
    const char* fijo = "";
};

// Rows "label: value" read from the module's fields; the fields it lists as new are declared here.
BlockDecl tablaDetalle(const std::string& nombre, std::vector<Detalle> filas, std::vector<FieldDecl> declara = {})
{
    // Values are read from the fields at draw time, and the table redraws on TOPIC_RESULTADOS;
    // `filas` is copied into the row lambda, so the list outlives this call.
    ResultTableBlock t;
    t.name = nombre;
    t.columns = {{"Dato", false}, {"Valor", true}};
    t.topics = {TOPIC_RESULTADOS};
    t.rowHeight = 30;
    t.rows = [filas](Calculadora& c) {
        std::vector<ResultRow> out;
        for (const Detalle& d : filas)
            out.push_back(ResultRow{
                {{d.etiqueta}, {d.campo ? c.fields().text(d.campo) : std::string(d.fijo), Tone::Normal, true}}});
        return out;
    };
    // The result fields in `declara` are declared together with this block, so the table and the
    // handler that writes them share the same ids.
    return typedBlock(t, std::move(declara));
}

// The result boxes of a card ahead of its other contents (the form puts a card's own boxes last).
BlockDecl cajas(std::vector<FieldDecl> resultados)
{
    // A block that carries only fields; pushed as a child ahead of the detail table, its boxes
    // appear above it.
    BlockDecl fila;
    fila.fields = std::move(resultados);
    return fila;
}

}  // namespace

// The catalog block; its rows are rebuilt from the current fields each time TOPIC_CATALOGO is
// raised.
CatalogBlock catalogoBloque()
{
    CatalogBlock cfg;
    cfg.name = "fosa-catalogo";
    cfg.columns = {"Fabricante", "Modelo", "Tipo", "Vol. total (L)", "Vol. útil (L)", "Largo (mm)", "Ancho/Ø (mm)",
        "Alto (mm)", "Hab. máx.", "Cumple vol.", "Ficha"};
    cfg.webColumn = true;
    cfg.webText = "📄 Ficha";
    cfg.webTip = "Ver ficha técnica";
    // Column 9, "Cumple vol.", is the verdict column, and column 2, "Tipo", is the one that
    // stretches.
    cfg.verdict = 9;
    cfg.flexible = {2};
    cfg.topic = TOPIC_CATALOGO;
    cfg.empty = "Sin fosas con el filtro seleccionado";
    cfg.rows = [](Calculadora& calc) {
        const FieldStore& fs = calc.fields();
        // Required litres from the current volume box; nullopt until a volume has been computed.
        const auto litros = litrosRequeridos(fs.text("fosa-vol"));
        std::vector<CatalogRow> out;
        for (std::size_t i : filtrarCatalogo(fs.text("fosa-cat-marca"), fs.text("fosa-cat-tipo"))) {
            const FosaPrefabricada& f = FOSAS_CATALOGO()[i];
            // Without a computed volume, every row shows a grey "Calcule primero". With one, a
            // unit passes when its useful volume reaches the required litres: for 1300 L, a 930 L
            // unit shows "❌ No" and a 1700 L unit "✅ Sí".
            CatalogCell cumple{"Calcule primero", Tone::Grey, false};
            const bool si = litros && f.volUtil >= *litros;
            if (litros)
                cumple =
                    si ? CatalogCell{"✅ Sí", Tone::Green, true} : CatalogCell{"❌ No\nVol. insuf.", Tone::Red, false};
            // The catalog index and the maker lead the row, followed by the cells Modelo through
            // Cumple vol., the data-sheet link for the Ficha column and the compatibility flag.
            out.push_back(CatalogRow{i, f.marca,
                {{f.modelo, Tone::Normal, true}, {f.tipo}, {plainNumber(f.volTotal)}, {plainNumber(f.volUtil)},
                    {plainNumber(f.largo)}, {plainNumber(f.ancho)}, {plainNumber(f.alto)},
                    {std::to_string(f.habMax) + " hab."}, cumple},
                f.url, si});
        }
        return out;
    };
    return cfg;
}

namespace {

std::vector<BlockDecl> paginaFosa()
{
    std::vector<BlockDecl> out;
    // The note restates the formula that dimensionarFosa applies.
    BlockDecl datos = tarjeta("Datos de entrada — Fosa Séptica", "🪣",
        "Fórmula DS 236: V_útil = N × 0.18 m³ × (1 + sobredim%) · Período retención: 24 h · Limpieza: 1–2 años · "
        "Espacio gases: ≥ 0.40 m bajo tapa · Tapa inspección: ≥ Ø 0.60 m");
    datos.columns = 3;
    // These initial values are those of the worked example in dimensionarFosa. Inhabitants and
    // dotation have no fallback in calcFosa, an empty oversize reads 0, and branches and width
    // fall back when empty or zero.
    datos.fields = {
        FieldDecl{.id = "fosa-hab", .label = "N° de Habitantes", .initial = "6", .step = 1, .min = 1},
        FieldDecl{.id = "fosa-dot", .label = "Dotación (L/hab/día)", .initial = "150", .step = 1, .min = 0},
        FieldDecl{.id = "fosa-sobredim", .label = "% Sobredimensionamiento", .initial = "20", .step = 1, .min = 0},
        // Each index named by the soil the D.S. 236 K5 table gives for it.
        FieldDecl{.id = "fosa-absorcion",
            .label = "Índice de absorción del terreno (L/m²/día)",
            .kind = FieldKind::Choice,
            .initial = "78",
            .options = {{"30", "Arcilla — 30 L/m²/día", ""}, {"50", "Limo — 50 L/m²/día", ""},
                {"78", "Arena arcillosa — 78 L/m²/día", ""}, {"100", "Arena media — 100 L/m²/día", ""},
                {"120", "Arena — 120 L/m²/día", ""}}},
        FieldDecl{.id = "fosa-ramales", .label = "N° de ramales de dren", .initial = "2", .step = 1, .min = 1},
        FieldDecl{.id = "fosa-ancho-dren", .label = "Ancho del dren (m)", .initial = "0.5", .step = 0.05, .min = 0.3},
    };
    out.push_back(datos);

    BlockDecl res = tarjeta("Resultados", "📊");
    res.fields = {resultado("fosa-vol", "Volumen fosa", "m³"), resultado("fosa-sup", "Sup. infiltración", "m²"),
        resultado("fosa-long-dren", "Long. total drenes", "m"),
        resultado("fosa-long-ramal", "Long. por ramal", "m/ramal")};
    out.push_back(res);
    out.push_back(equipos::bloqueMensaje("fosa-dims"));
    BlockDecl memoria = tarjeta("Datos para memoria de cálculo (Seremi Salud):", "📝");
    // The memoria rows read the fosa-r-* fields that calcFosa writes; the retention time is a
    // fixed 24 h.
    memoria.children.push_back(tablaDetalle("fosa-memoria",
        {{"Q diario (L/día):", "fosa-r-qdia"}, {"Vol. base (N × 0.18):", "fosa-r-vbase"},
            {"Vol. sobredim. (m³):", "fosa-r-vsobr"}, {"Lodos c/1 año (L):", "fosa-r-lodos"},
            {"Ind. absorción (L/m²/día):", "fosa-r-k"}, {"Tiempo retención (h):", nullptr, "24"}},
        {resultado("fosa-r-qdia"), resultado("fosa-r-vbase"), resultado("fosa-r-vsobr"), resultado("fosa-r-lodos"),
            resultado("fosa-r-k")}));
    out.push_back(memoria);

    BlockDecl cat =
        tarjeta("Catálogo Fosas Prefabricadas — Bioplastic & Infraplast", "📦", "✅ cumplen el volumen calculado");
    cat.columns = 2;
    cat.fields = {
        FieldDecl{.id = "fosa-cat-marca",
            .label = "Fabricante",
            .kind = FieldKind::Choice,
            .options = {{"", "Todos", ""}, {"Bioplastic", "Bioplastic", ""}, {"Infraplast", "Infraplast", ""}}},
        FieldDecl{.id = "fosa-cat-tipo",
            .label = "Tipo",
            .kind = FieldKind::Choice,
            .options = {{"", "Todos", ""}, {"Horizontal", "Horizontal", ""}, {"Septiblock", "Septiblock", ""}}},
    };
    cat.children.push_back(typedBlock(catalogoBloque()));
    out.push_back(cat);
    return out;
}

std::vector<BlockDecl> paginaDrenes()
{
    std::vector<BlockDecl> out;
    out.push_back(
        bannerBloque("DS 236 Art. 10–15: Sistema secundario post-fosa. Pozo: cónico Ø sup 2m / Ø inf 1m · Dren: "
                     "zanja fondo 0.60–0.80 m · Distancia mín. a construcciones: 3 m · Fuentes de agua "
                     "subterránea: 30 m · Aguas superficiales: 15 m · Napa freática: ≥ 2 m del fondo"));
    BlockDecl datos = tarjeta("Datos de Infiltración", "🌊");
    datos.columns = 3;
    // The well diameter starts hidden to match the initial "dren" system; drenToggleSistema shows
    // it for "pozo" or "ambos".
    FieldDecl dm{.id = "dren-dm", .label = "Diámetro medio pozo Dm (m)", .initial = "1.5", .step = 0.1, .min = 1.0};
    dm.hidden = true;
    // dren-tmin drives dren-k5 through drenActualizarK, but K5 stays editable and is the value
    // calcDrenes uses.
    datos.fields = {
        FieldDecl{
            .id = "dren-hab", .label = "N° Habitantes (usar del cálculo fosa)", .initial = "6", .step = 1, .min = 1},
        FieldDecl{.id = "dren-dot", .label = "Dotación (L/hab/día)", .initial = "150", .step = 1, .min = 0},
        FieldDecl{.id = "dren-tmin",
            .label = "Tiempo de absorción terreno (min para bajar 2.5 cm)",
            .initial = "15",
            .hint = "Ensaye de absorción (calicata 0.30×0.30×0.15 m) — NCh/DS 236",
            .step = 1,
            .min = 1},
        FieldDecl{.id = "dren-k5", .label = "Índice K5 de absorción (L/m²/día)", .initial = "78", .step = 1, .min = 10},
        FieldDecl{.id = "dren-sistema",
            .label = "Sistema de infiltración a calcular",
            .kind = FieldKind::Choice,
            .initial = "dren",
            .options = {{"dren", "Drenes de absorción (zanjas)", ""}, {"pozo", "Pozo absorbente (cónico)", ""},
                {"ambos", "Ambos sistemas", ""}}},
        FieldDecl{.id = "dren-ramales", .label = "N° ramales de dren", .initial = "2", .step = 1, .min = 1},
        FieldDecl{.id = "dren-ancho", .label = "Ancho fondo zanja (m)", .initial = "0.65", .step = 0.05, .min = 0.6},
        dm,
        FieldDecl{
            .id = "dren-k5-label", .kind = FieldKind::Line, .initial = "Estimado desde t=15 min → K5 ≈ 78 L/m²/día"},
    };
    out.push_back(datos);

    BlockDecl zanjas = tarjeta("Drenes de absorción (zanjas)", "〰");
    // This card id and the pozo card's are the ones drenToggleSistema shows and hides.
    zanjas.id = "dren-res-zanjas";
    zanjas.children.push_back(cajas({resultado("dren-r-sup", "Sup. infiltr.", "m²"),
        resultado("dren-r-ltot", "L total dren", "m"), resultado("dren-r-lram", "L por ramal", "m")}));
    zanjas.children.push_back(tablaDetalle("dren-zanjas-detalle",
        {{"Q diario a infiltrar (L/día):", "dren-r-q"}, {"Superficie requerida (m²):", "dren-r-sup2"},
            {"Largo total (m):", "dren-r-ltot2"}, {"Sección zanja (m):", nullptr, "0.65 × 1.00 m (típica)"},
            {"Pendiente mín. (%):", nullptr, "0.3% — 1.0%"},
            {"Relleno bajo tubo:", nullptr, "0.15–0.20 m arena/gravilla"}},
        {resultado("dren-r-q"), resultado("dren-r-sup2"), resultado("dren-r-ltot2")}));
    out.push_back(zanjas);

    BlockDecl pozo = tarjeta("Pozo absorbente (cónico)", "🕳");
    pozo.id = "dren-res-pozo";
    // Hidden at start, like the well diameter, since the initial system is "dren".
    pozo.hidden = true;
    pozo.children.push_back(
        cajas({resultado("dren-r-hu", "Altura útil", "m"), resultado("dren-r-ht", "Altura total", "m")}));
    pozo.children.push_back(tablaDetalle("dren-pozo-detalle",
        {{"Q diario a infiltrar (L/día):", "dren-r-q"}, {"Altura útil H (m):", "dren-r-hu2"},
            {"Altura total Ht (m):", "dren-r-ht2"}, {"Fórmula DS 236:", nullptr, "H = (N×D)/(π×Dm×K5)"},
            {"Altura colchón aire (m):", nullptr, "1.50"}, {"Ø superior / inferior (m):", nullptr, "2.00 / 1.00"},
            {"Relleno:", nullptr, "Bolón Ø>3\" hasta ¾ altura"},
            {"Losa cubierta:", nullptr, "H.A. e=0.20 m + tapa 0.60×0.60 m"}},
        {resultado("dren-r-hu2"), resultado("dren-r-ht2")}));
    out.push_back(pozo);

    out.push_back(tarjeta("Distancias mínimas DS 236:", "📏",
        "Construcciones/límite predio: ≥ 3 m · Fuentes agua subterránea: ≥ 30 m · Aguas superficiales: ≥ 15 m · "
        "Napa freática a fondo del sistema: ≥ 2 m"));

    // The reference rows are fixed text covering a subset of DREN_K5_TABLE's points, and no
    // calculation reads them.
    BlockDecl ref = tarjeta("Tabla DS 236 — Índice de Absorción K5 según Tiempo de Ensaye", "📋");
    ref.children.push_back(
        typedBlock(RefTableBlock{"dren-ref-k5", {"Tiempo (min)", "K5 (L/m²/día)", "Tipo de suelo aprox."},
            {{"1", "300", "Grava"}, {"2", "220", "Grava"}, {"3", "180", "Arena gruesa"}, {"5", "140", "Arena"},
                {"7", "115", "Arena"}, {"10", "95", "Arena media"}, {"15", "78", "Arena arcil."},
                {"20", "65", "Limo aren."}, {"30", "50", "Limo"}, {"45", "38", "Arcilla aren."},
                {"60", "30", "Arcilla"}}}));
    out.push_back(ref);
    return out;
}

std::vector<BlockDecl> paginaDesgrasadora()
{
    std::vector<BlockDecl> out;
    out.push_back(
        bannerBloque("DS 236 / NCh 3241: Obligatoria cuando existen lavaplatos, lavaderos o cualquier punto de "
                     "descarga de cocinas y lavanderías. Recibe solo aguas con grasa (no WC) — se conecta antes "
                     "de la fosa séptica."));
    BlockDecl datos = tarjeta("Datos — Cámara Desgrasadora", "🚿");
    datos.columns = 3;
    // desgr-tipo's keys match DESGR_PRESETS, and its initial value is the preset that presetDesgr
    // falls back to.
    datos.fields = {
        FieldDecl{.id = "desgr-tipo",
            .label = "Tipo de establecimiento",
            .kind = FieldKind::Choice,
            .initial = "vivienda",
            .options = {{"vivienda", "Vivienda unifamiliar", ""}, {"dptos", "Edificio departamentos", ""},
                {"rest", "Restaurant / Casino", ""}, {"hotel", "Hotel / Hostal", ""},
                {"colegio", "Colegio / Internado", ""}, {"custom", "Personalizado", ""}}},
        FieldDecl{.id = "desgr-nlavaplatos", .label = "N° lavaplatos", .initial = "1", .step = 1, .min = 0},
        FieldDecl{.id = "desgr-nlavaderos", .label = "N° lavaderos / tinas", .initial = "1", .step = 1, .min = 0},
        FieldDecl{.id = "desgr-nlavamanos", .label = "N° lavamanos", .initial = "0", .step = 1, .min = 0},
        FieldDecl{.id = "desgr-q",
            .label = "Caudal Q total estimado (L/min)",
            .initial = "12",
            .hint = "Lavaplatos: ~4 L/min c/u · Lavadero: ~5 L/min c/u · Lavamanos: ~3 L/min c/u",
            .step = 0.1,
            .min = 1},
        FieldDecl{.id = "desgr-flimpieza",
            .label = "Frecuencia de limpieza (días)",
            .kind = FieldKind::Choice,
            .initial = "15",
            .options = {{"30", "Mensual (30 días) — Residencial", ""},
                {"15", "Quincenal (15 días) — Restaurant/Casino", ""}, {"7", "Semanal (7 días) — Alto uso", ""}}},
    };
    out.push_back(datos);

    BlockDecl res = tarjeta("Resultados", "📊");
    // The boxes sit above the detail table; CMC and volume appear in both, and calcDesgrasadora
    // writes both.
    res.children.push_back(
        cajas({resultado("desgr-r-cmc", "CMC", "L/min"), resultado("desgr-r-vol", "Vol. útil", "L")}));
    res.children.push_back(tablaDetalle("desgr-detalle",
        {{"Q instalación (L/min):", "desgr-r-q"}, {"CMC = 1.20 × Q (L/min):", "desgr-r-cmc2"},
            {"Frec. limpieza (días):", "desgr-r-fl"}, {"Vol. = CMC × F (litros):", "desgr-r-vol2"}},
        {resultado("desgr-r-q"), resultado("desgr-r-cmc2"), resultado("desgr-r-fl"), resultado("desgr-r-vol2")}));
    out.push_back(res);

    BlockDecl dims = tarjeta("Dimensiones adoptadas (DS 236):", "📐");
    dims.id = "desgr-dims";
    dims.hidden = true;
    // The fixed crust and sludge rows repeat the 0.20 m and 0.30 m that dimensionarDesgrasadora
    // adds to the useful height.
    dims.children.push_back(tablaDetalle("desgr-dimensiones",
        {{"Largo (m):", "desgr-d-largo"}, {"Ancho (m):", "desgr-d-ancho"},
            {"Altura útil líquido (m):", "desgr-d-hutil"}, {"Costra grasa (fija) 0.20 m", nullptr, "0.20"},
            {"Lodos fondo (fijo) 0.30 m", nullptr, "0.30"}, {"Altura total interior (m):", "desgr-d-htot"},
            {"Vol. total cámara (L):", "desgr-d-voltot"}},
        {resultado("desgr-d-largo"), resultado("desgr-d-ancho"), resultado("desgr-d-hutil"), resultado("desgr-d-htot"),
            resultado("desgr-d-voltot")}));
    out.push_back(dims);

    out.push_back(tarjeta("Requisitos DS 236", "✅",
        "Requisitos DS 236: Estucada interior mortero cemento puro · Tapa hermética ≥ 0.60 m Ø · Tubería entrada "
        "0.05 m sobre tubería salida · Tubería sumergida 2/3 de la altura útil"));

    BlockDecl ref = tarjeta("Cámaras Desgrasadoras Prefabricadas — Referencia", "📋",
        "Nota: Los modelos prefabricados son referenciales — verificar disponibilidad y dimensiones exactas con "
        "fabricante. La Seremi Salud puede exigir cámara in situ para instalaciones industriales o de gran volumen.");
    ref.children.push_back(typedBlock(RefTableBlock{"desgr-ref",
        {"Fabricante", "Modelo", "Vol. útil (L)", "Largo (m)", "Ancho (m)", "Alto total (m)", "Material", "Uso típico"},
        {{"Bioplastic", "CDG-300", "300", "0.80", "0.50", "1.00", "Polietileno", "Vivienda 1–3 lavaplatos"},
            {"Bioplastic", "CDG-500", "500", "1.00", "0.60", "1.10", "Polietileno", "Vivienda / dpto. pequeño"},
            {"Infraplast", "DGR-600", "600", "1.00", "0.65", "1.20", "Polietileno LLDPE",
                "Residencial / comercio menor"},
            {"Infraplast", "DGR-1000", "1000", "1.20", "0.80", "1.40", "Polietileno LLDPE", "Restaurant pequeño"},
            {"In situ H.A.", "Diseño DS236", "—", "Variable", "Variable", "Variable", "H. Armado",
                "Cualquier uso (a medida)"}}}));
    out.push_back(ref);
    return out;
}

// The chamber table: its rows are the fields `ci-nom-<i>` … `ci-est-<i>`, i = 0..10; n + 1 shown.
BlockDecl tablaCamaras()
{
    // Column order: cell, tip, edit and tone all switch on these values, so the enum must follow
    // `columns` exactly.
    enum Col { NUM, NOM, DIST, COT, PEND, CLAVE, BATEA, PROF, EST };
    RowListBlock b;
    b.name = "ci-tabla";
    b.topics = {TOPIC_CAMARAS};
    // Only Denominación, Dist. and Terreno are editable kinds; the other columns display results
    // that calcCI writes.
    b.columns = {
        {"N°", K::Fixed, 46, A::Center, ""},
        {"Denominación", K::Text, 0, A::Left, "ci-nom"},
        {"Dist. (m)", K::Number, 62, A::Right, "ci-dist"},
        {"Terreno (m)", K::Number, 82, A::Right, "ci-cot"},
        {"Pend. (%)", K::Fixed, 60, A::Right, ""},
        {"Clave (m)", K::Fixed, 74, A::Right, ""},
        {"Batea (m)", K::Fixed, 74, A::Right, ""},
        {"Prof./Alto", K::Fixed, 66, A::Right, ""},
        {"Estado", K::Fixed, 96, A::Left, ""},
    };
    b.rowHeight = 40;
    b.maxVisibleRows = 0;
    // Every row is two lines tall, because the clave, batea and depth cells stack inlet over
    // outlet.
    b.lines = [](const Calculadora&, std::size_t) { return 2; };
    // The start row plus the laid-out chambers.
    b.count = [](const Calculadora& c) { return filasCamaras(c); };
    b.cell = [](const Calculadora& c, std::size_t r, std::size_t col) -> std::string {
        const FieldStore& fs = c.fields();
        auto t = [&fs, r](const char* p) { return fs.text(idFila(p, r)); };
        switch (col) {
        case NUM: return r == 0 ? "Inicio" : std::to_string(r);
        case NOM: return t("ci-nom-");
        case DIST: return t("ci-dist-");
        case COT: return t("ci-cot-");
        case PEND: return t("ci-pend-");
        // Inlet above outlet; row 0 shows NOT_COMPUTED on top because it has no inlet.
        case CLAVE: return t("ci-ce-e-") + "\n" + t("ci-ce-s-");
        case BATEA: return t("ci-bat-e-") + "\n" + t("ci-bat-s-");
        case PROF: return t("ci-prof-") + "\n" + t("ci-alto-");
        case EST: return t("ci-est-");
        default: return "";
        }
    };
    b.tip = [](const Calculadora&, std::size_t, std::size_t col) -> std::string {
        switch (col) {
        case DIST: return "Dist. desde inicio (m)";
        case COT: return "Cota terreno (m)";
        case PEND: return "Pendiente tramo (%)";
        case CLAVE: return "Cota clave entrada (arriba) y salida (abajo), m";
        case BATEA: return "Cota batea entrada (arriba) y salida (abajo), m";
        case PROF: return "Prof. cámara (arriba) y alto cámara (abajo), m";
        case EST: return "Estado pendiente y cubierta mínima";
        default: return "";
        }
    };
    b.edit = [](Calculadora& c, std::size_t r, std::size_t col, const std::string& text) {
        // Index 0 is a placeholder so the array can be indexed directly by column (NOM = 1, DIST =
        // 2, COT = 3); edits in other columns are ignored. Edited text is stored without any
        // recalculation.
        static const char* const PREFIJOS[] = {"", "ci-nom-", "ci-dist-", "ci-cot-"};
        if (col >= NOM && col <= COT)
            c.fields().setText(idFila(PREFIJOS[col], r), text);
    };
    // Rows cannot be deleted one by one; their number follows ci-n-camaras.
    b.remove = [](Calculadora&, std::size_t) {};
    // A red status tints the whole row; otherwise the start row is blue.
    b.tint = [](const Calculadora& c, std::size_t r) {
        if (c.fields().level(idFila("ci-est-", r)) == Level::Red)
            return Tone::Red;
        return r == 0 ? Tone::Blue : Tone::Normal;
    };
    // The status cell follows the level calcCI set on ci-est, and the depth cell turns red when
    // calcCI flagged a negative depth.
    b.tone = [](const Calculadora& c, std::size_t r, std::size_t col) {
        const FieldStore& fs = c.fields();
        if (col == EST) {
            switch (fs.level(idFila("ci-est-", r))) {
            case Level::Green: return Tone::Green;
            case Level::Red: return Tone::Red;
            default: return r == 0 ? Tone::Grey : Tone::Normal;
            }
        }
        if (col == PROF && fs.level(idFila("ci-prof-", r)) == Level::Red)
            return Tone::Red;
        return Tone::Normal;
    };

    std::vector<FieldDecl> campos;
    // Fields for all CI_MAX + 1 rows are declared up front, so laying out a different count only
    // changes how many rows are shown and which are reset.
    for (std::size_t i = 0; i <= CI_MAX; ++i) {
        campos.push_back(FieldDecl{.id = idFila("ci-nom-", i),
            .label = "Denominación",
            .kind = FieldKind::Text,
            .initial = nombrePorDefecto(i)});
        campos.push_back(FieldDecl{
            .id = idFila("ci-dist-", i), .label = "Dist. desde inicio (m)", .initial = i == 0 ? "0" : "", .step = 0.5});
        campos.push_back(FieldDecl{.id = idFila("ci-cot-", i), .label = "Cota terreno (m)", .step = 0.01});
        for (const char* p : CI_RESULTADOS)
            campos.push_back(FieldDecl{.id = idFila(p, i), .kind = FieldKind::Result});
    }
    // The initial count of 2 matches camarasPedidas' default, so a fresh panel needs no relayout.
    campos.push_back(FieldDecl{.id = "ci-filas", .kind = FieldKind::Line, .initial = "2"});
    return typedBlock(b, std::move(campos));
}

std::vector<BlockDecl> paginaCamaras()
{
    std::vector<BlockDecl> out;
    out.push_back(
        bannerBloque("NCh 3241 · DS 236: Obligatoria en cada cambio de dirección, confluencia de ramales y cada "
                     "30 m en tramos rectos. Determina cotas de entrada/salida, pendientes mínimas (1%) y "
                     "dimensiones para inspección y limpieza (Ø ≥ 0.60 m)."));
    BlockDecl red = tarjeta("Datos de la Red — Cotas y Pendientes", "🔍");
    red.columns = 3;
    // The cover, slope limits, diameter and chamber size declared here are what calcCI reads, and
    // their initial values equal its fallbacks.
    red.fields = {
        FieldDecl{.id = "ci-cota-ini",
            .label = "Cota de terreno inicio de red (m.s.n.m.)",
            .initial = "100.00",
            .step = 0.01},
        FieldDecl{.id = "ci-cota-fin",
            .label = "Cota de terreno llegada (fosa séptica) (m.s.n.m.)",
            .initial = "99.00",
            .step = 0.01},
        FieldDecl{.id = "ci-long-total", .label = "Longitud total de la red AS (m)", .initial = "20", .step = 0.5},
        FieldDecl{.id = "ci-diam",
            .label = "Diámetro tubería principal (mm)",
            .kind = FieldKind::Choice,
            .initial = "110",
            .options = {{"110", "Ø 110 mm (4\") — PVC sanitario", ""}, {"160", "Ø 160 mm (6\") — PVC sanitario", ""},
                {"200", "Ø 200 mm (8\") — PVC sanitario", ""}}},
        FieldDecl{.id = "ci-prof-min",
            .label = "Profundidad mínima cubierta tubería (m)",
            .initial = "0.40",
            .hint = "≥ 0.40 m en áreas sin tránsito · ≥ 0.60 m con tránsito vehicular",
            .step = 0.05,
            .min = 0.30},
        FieldDecl{.id = "ci-n-camaras", .label = "N° de cámaras de inspección", .initial = "2", .step = 1, .min = 1},
        FieldDecl{
            .id = "ci-pend-min", .label = "Pendiente mínima admisible (%)", .initial = "1.0", .step = 0.1, .min = 0.5},
        FieldDecl{
            .id = "ci-pend-max", .label = "Pendiente máxima admisible (%)", .initial = "3.0", .step = 0.1, .min = 1.0},
        FieldDecl{.id = "ci-dim-camara",
            .label = "Dimensión interior cámara",
            .kind = FieldKind::Choice,
            .initial = "0.80",
            .options = {{"0.60", "0.60 × 0.60 m (mínima NCh 3241)", ""}, {"0.80", "0.80 × 0.80 m (estándar)", ""},
                {"1.00", "1.00 × 1.00 m (profundas / tránsito)", ""}}},
        FieldDecl{.id = "ci-info",
            .kind = FieldKind::Line,
            .initial = "NCh 3241 — Pendientes mínimas: Ø 110 mm: 1.0% · Ø 160 mm: 0.8% · Ø 200 mm: 0.6% · Dimensión "
                       "interior mínima: 0.60 × 0.60 m (cuadrada) o Ø 0.60 m (circular). Valores de referencia: no se "
                       "aplican automáticamente."},
    };
    out.push_back(red);

    BlockDecl tabla = tarjeta("Cuadro de Cámaras de Inspección — Cotas y Pendientes", "📋",
        "Ingrese denominación, distancia desde el inicio y cota de terreno de cada fila. Cotas en m.s.n.m.: en "
        "clave y batea, arriba la entrada y abajo la salida; profundidad = terreno − clave de salida + Ø + 0.10 m "
        "(arriba) y alto = profundidad + 0.10 m (abajo).");
    // The action id "ci-calc" is bound to calcCI in fosaModule.
    tabla.buttons = {
        {"⚡ Calcular cotas", "Calcula cotas, pendientes y profundidades de las cámaras", "ci-calc", true, ""}};
    tabla.children.push_back(tablaCamaras());
    tabla.children.push_back(equipos::bloqueMensaje("ci-aviso"));
    out.push_back(tabla);

    BlockDecl memoria = tarjeta(
        "Memoria de Cálculo — Cámaras de Inspección (Formato Seremi Salud):", "📝", "Se genera con «⚡ Calcular cotas».");
    // "ci-copiar" is bound to ciExportarMemoria.
    memoria.buttons = {{"📋 Copiar memoria", "Copia la memoria al portapapeles", "ci-copiar", false, ""}};
    // A plain line that calcCI fills with the memoria text.
    memoria.fields = {FieldDecl{.id = "ci-memoria-texto", .kind = FieldKind::Line}};
    out.push_back(memoria);

    BlockDecl ref = tarjeta("Referencia — Dimensiones Estándar Cámaras de Inspección (DS 236 / NCh 3241)", "📋",
        "Nota Seremi Salud: Se deben indicar en planos: ubicación en planta (con cotas), corte tipo con cotas de "
        "entrada/salida, tipo de tapa (losa H.A. o marco-tapa metálico), material y espesor de muros, sistema de "
        "impermeabilización interior (mortero cemento puro).");
    ref.children.push_back(typedBlock(RefTableBlock{"ci-ref",
        {"Tipo CI", "Dim. interior (m)", "e pared (cm)", "Profundidad típica", "Material", "Tapa", "Uso"},
        {{"CI-60 (mínima)", "0.60 × 0.60", "10", "0.60 – 1.50 m", "H.A. / Prefab.", "Marco y tapa Ø 0.60 m",
             "Ramales domiciliarios"},
            {"CI-80 (estándar)", "0.80 × 0.80", "12", "0.80 – 2.50 m", "H.A. / Prefab.", "Marco y tapa Ø 0.60 m",
                "Red secundaria"},
            {"CI-100 (profundas)", "1.00 × 1.00", "15", "1.50 – 4.00 m", "H.A.", "Marco y tapa Ø 0.60 m",
                "Red principal / tránsito"},
            {"CI circular Ø 1.20", "Ø 1.20 m", "10", "1.00 – 5.00 m", "Prefab. H.A.", "Marco y tapa Ø 0.60 m",
                "Cualquier uso"}}}));
    out.push_back(ref);
    return out;
}

}  // namespace

// Wires the toolbar, the banner, the five sub-tabs, the diagram and the field and button handlers
// to the functions above.
ModuleDecl fosaModule()
{
    ModuleDecl m;
    m.available = true;
    // fosaReporte builds this module's report sections.
    m.report = fosaReporte;
    m.toolbar.diagram = true;
    m.toolbar.diagramId = "diag-fosa";
    m.toolbar.limpiar = true;
    m.toolbar.calcular = true;
    m.toolbar.calcularText = "⚡ Calcular todo";
    m.toolbar.excel = true;
    m.toolbar.pdf = true;
    m.toolbar.word = true;

    m.blocks.push_back(
        bannerBloque("D.S. N°236 MINSAL (30.04.1926 mod.2004) · NCh 1360 Of.1978 · NCh 3241 · Formulario A5 "
                     "SEREMI de Salud\nPresentación completa ante Seremi Salud: fosa + drenes/pozo + "
                     "desgrasadora + cámaras de inspección"));
    // The sub-tab keys here are the values SUBTAB holds; the fifth page and its handlers come from
    // ptas.
    m.blocks.push_back(subTabs(SUBTAB,
        {
            SubTabDecl{"fosa", "🪣 1. Fosa Séptica", paginaFosa()},
            SubTabDecl{"dren", "🌊 2. Drenes / Pozo Absorbente", paginaDrenes()},
            SubTabDecl{"desgr", "🚿 3. Cámara Desgrasadora", paginaDesgrasadora()},
            SubTabDecl{"ci", "🔍 4. Cámaras de Inspección", paginaCamaras()},
            SubTabDecl{"ptas", "🏭 5. Planta de Tratamiento (PTAS)", ptas::ptasPagina()},
        }));

    m.diagrams.push_back(DiagramDecl{"diag-fosa", "🪣 Fosa Séptica y Drenes — Corte Esquemático (D.S. 236)",
        diagramas::dibujo("fosa"),
        "D.S. 236 MINSAL: retención 24 h · V útil = N × 0.18 m³ · espacio de gases ≥ 0.40 m bajo la tapa · tapa de "
        "inspección ≥ Ø 0.60 m · drenes y pozos a ≥ 3 m de construcciones, ≥ 30 m de fuentes de agua subterránea, "
        "≥ 15 m de aguas superficiales y con la napa freática ≥ 2 m bajo el fondo."});

    m.calcular = [](Calculadora& c) { calcFosaCompleto(c); };
    m.actions["diagrama"] = [](Calculadora& c) { c.abrirDiag("diag-fosa"); };
    m.actions["ci-calc"] = [](Calculadora& c) { calcCI(c); };
    m.actions["ci-copiar"] = [](Calculadora& c) { ciExportarMemoria(c); };
    // Editing a tank input only saves; the results change when Calcular runs.
    for (const char* id :
        {"fosa-hab", "fosa-dot", "fosa-sobredim", "fosa-absorcion", "fosa-ramales", "fosa-ancho-dren"})
        m.onInput[id] = [](Calculadora& c) { c.autoSave(); };
    // Changing either filter rebuilds the catalog at once.
    for (const char* id : {"fosa-cat-marca", "fosa-cat-tipo"})
        m.onInput[id] = [](Calculadora& c) { fosaRenderCatalogo(c); };
    m.onInput["dren-tmin"] = [](Calculadora& c) { drenActualizarK(c); };
    m.onInput["dren-sistema"] = [](Calculadora& c) { drenToggleSistema(c); };
    m.onInput["desgr-tipo"] = [](Calculadora& c) { desgrActualizarDatos(c); };
    for (const char* id : {"desgr-nlavaplatos", "desgr-nlavaderos", "desgr-nlavamanos"})
        m.onInput[id] = [](Calculadora& c) { desgrCalcQ(c); };
    // Changing the chamber count relays the table immediately, which clears its results.
    m.onInput["ci-n-camaras"] = [](Calculadora& c) { ciRenderCamaras(c); };
    // PTAS adds its own handlers to this module's declaration.
    ptas::registrar(m);
    m.entry = [](Calculadora& c) {
        // On entry, the catalog is refreshed against the current volume and the first sub-tab is
        // shown.
        fosaRenderCatalogo(c);
        fosaSubTab(c, "fosa");
        // The table follows the number of chambers; with the same rows, its results stay.
        layoutCamaras(c, false);
        ptas::alMostrar(c);
    };
    m.clear = [](Calculadora& c) {
        FieldStore& fs = c.fields();
        // Only the septic-tank sub-panel is cleared: its inputs other than the absorption choice
        // return to their initial values, its result boxes to NOT_COMPUTED, and its dimension
        // message is hidden.
        for (const char* id : {"fosa-hab", "fosa-dot", "fosa-sobredim", "fosa-ramales", "fosa-ancho-dren"})
            fs.reset(id);
        for (const char* id : RESULTADOS_FOSA)
            fs.setText(id, NOT_COMPUTED);
        equipos::ocultarMensaje(c, "fosa-dims");
    };
    return m;
}

}  // namespace cx::fosa
