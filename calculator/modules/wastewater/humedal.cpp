/*
 * Sizes a horizontal subsurface-flow wetland again each time an input or choice changes. leerDatos
 * turns the sixteen numeric fields into DatosHumedal, problema rejects data that cannot size a
 * bed, calcular derives flows, rate, area and hydraulics, and calcHumedal writes them as text,
 * colours four of them and writes the verdict. The FieldStore is the only shared state. Whether
 * "hum-r-area" is computed tells ultimaVerificacion and the report that a sizing stands, and both
 * rebuild the verification from the inputs rather than from the shown texts. The form pages
 * declare, by id, the fields these functions read and write.
 */
#include "humedal.h"

#include <cmath>

#include "calculator/core/entradas.h"
#include "calculator/core/form_bloques.h"
#include "calculator/modules/water_supply/mensajes.h"
#include "common/format.h"
#include "common/typed_input.h"
#include "humedal_reporte.h"

namespace cx::humedal {

namespace {

// SUBTAB names the sub-tab group. AVISO is the message block for rejected data and VEREDICTO the
// verdict under the verification table; calcHumedal shows one and hides the other.
const char* const SUBTAB = "humedal-subtab";
const char* const AVISO = "hum-aviso";
const char* const VEREDICTO = "hum-verif-obs";

// Read by position into DatosHumedal, so this order must stay the struct's field order, from
// habitantes first to fsKs last. Each id also gets an input handler in humedalModule.
const char* const NUMEROS[] = {"hum-hab", "hum-dot", "hum-fret", "hum-fp", "hum-dbo-afl", "hum-dbo-efl", "hum-sst-afl",
    "hum-sst-efl", "hum-nt-afl", "hum-temp", "hum-k20", "hum-theta", "hum-prof", "hum-pend", "hum-lw", "hum-fs-ks"};
// Every result field calcHumedal writes. All are reset together when the data size no bed, which
// also clears "hum-r-area", the flag the verification and the report test.
const char* const RESULTADOS[] = {"hum-r-qmed", "hum-r-qmax", "hum-r-qls", "hum-r-kt", "hum-r-efic", "hum-r-ks",
    "hum-r-n", "hum-r-raiz", "hum-r-trh", "hum-r-ks-eff", "hum-r-grad", "hum-r-area", "hum-r-area-pe", "hum-r-largo",
    "hum-r-ancho", "hum-r-prof", "hum-r-vol", "hum-r-co", "hum-r-ch", "hum-r-asec", "hum-r-vflujo", "hum-r-volgrava"};

// An empty or unreadable input counts as 0.
DatosHumedal leerDatos(const FieldStore& fs)
{
    // std::size keeps the array and the loop in step with NUMEROS, while the aggregate below still
    // lists exactly sixteen values.
    double v[std::size(NUMEROS)];
    for (std::size_t i = 0; i < std::size(NUMEROS); ++i)
        v[i] = parseTypedInput(fs.text(NUMEROS[i])).value_or(0.0);
    return DatosHumedal{
        v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15]};
}

// The medium and the plant chosen, gravel and cattail when nothing is.
Medio medioElegido(const FieldStore& fs)
{
    // medio("gravilla") always has a value, so the dereference holds; an empty or unknown choice
    // sizes with gravel.
    return medio(fs.text("hum-medio")).value_or(*medio("gravilla"));
}

Planta plantaElegida(const FieldStore& fs)
{
    // Same fallback for the plant. "typha" is a known key, and the plant only feeds the displayed
    // root depth, never the sizing.
    return planta(fs.text("hum-planta")).value_or(*planta("typha"));
}

// Limits are compared with the values as the table shows them (one decimal).
double comoSeMuestra(double v)
{
    // Makes a result agree with its cell: a TRH of 5.96 days becomes 59.6 → 60 → 6.0, which passes
    // the 6–14 range the table shows, where the raw value would fail.
    return std::round(v * 10.0) / 10.0;
}

}  // namespace

// Keys are the option values of "hum-medio". Each gives ks (m³/m²·d), porosity n, d10 and the
// display name; only ks and n reach the sizing.
std::optional<Medio> medio(const std::string& clave)
{
    if (clave == "arena")
        return Medio{1000, 0.32, 2, "Arena gruesa"};
    if (clave == "gravilla")
        return Medio{5000, 0.35, 8, "Gravilla"};
    if (clave == "grava-f")
        return Medio{10000, 0.38, 16, "Grava fina 16mm"};
    if (clave == "grava-m")
        return Medio{25000, 0.40, 32, "Grava media 32mm"};
    if (clave == "roca")
        return Medio{100000, 0.45, 128, "Roca gruesa 128mm"};
    return std::nullopt;
}

// Keys are the option values of "hum-planta"; an unknown key gives none.
std::optional<Planta> planta(const std::string& clave)
{
    if (clave == "phragmites")
        return Planta{0.60, "Phragmites australis (Carrizo)"};
    if (clave == "typha")
        return Planta{0.40, "Typha latifolia (Totora)"};
    if (clave == "scirpus")
        return Planta{0.50, "Scirpus lacustris (Junco)"};
    if (clave == "cyperus")
        return Planta{0.30, "Cyperus papyrus (Papiro)"};
    return std::nullopt;
}

// Tests in order and returns the first sentence that applies. Each test is written !(x > 0), so a
// NaN fails as well. Temperature, peak factor, the SST values and NT are not tested here, so any
// number passes them, 0 included. Passing keeps every divisor in calcular positive, short of
// floating-point underflow of k_T, which calcHumedal catches with its finiteness test.
std::optional<std::string> problema(const DatosHumedal& d)
{
    if (!(d.habitantes > 0))
        return "Ingrese un número de habitantes mayor que 0.";
    if (!(d.dotacion > 0) || !(d.retorno > 0))
        return "Ingrese una dotación y un factor de retorno mayores que 0: sin caudal no hay humedal que "
               "dimensionar.";
    if (!(d.dboAfl > 0) || !(d.dboEfl > 0))
        return "Ingrese el DBO₅ afluente y el efluente requerido, ambos mayores que 0.";
    if (!(d.dboEfl < d.dboAfl))
        return "El DBO₅ efluente requerido debe ser menor que el afluente: con estos valores no hay DBO₅ que "
               "remover.";
    if (!(d.k20 > 0) || !(d.theta > 0))
        return "Ingrese k₂₀ y θ mayores que 0.";
    if (!(d.profundidad > 0))
        return "Ingrese una profundidad del lecho mayor que 0.";
    if (!(d.pendiente > 0))
        return "Ingrese una pendiente del fondo mayor que 0: sin gradiente no hay flujo a través del lecho (Darcy).";
    if (!(d.relacionLW > 0))
        return "Ingrese una relación L:W mayor que 0.";
    if (!(d.fsKs > 0))
        return "Ingrese un factor de seguridad Ks mayor que 0.";
    return std::nullopt;
}

// Worked example with the form defaults and gravel: Q = 20·150·80/100/1000 = 2.4 m³/d and k_T =
// 1.104·1.06^(−5) ≈ 0.825 d⁻¹. With ln(150/35) ≈ 1.455, TRH ≈ 1.76 d and As =
// 2.4·1.455/(0.825·0.6·0.35) ≈ 20.2 m², about 1.0 m²/hab. Then Ks_eff = 5000/3 ≈ 1667, Ac =
// 2.4/(1667·0.01) ≈ 0.144 m² and the flow velocity ≈ 47.6 m/d.
ResultadoHumedal calcular(const DatosHumedal& d, const Medio& m)
{
    ResultadoHumedal r;
    // /100 turns the return percentage into a fraction and /1000 turns litres into m³.
    r.qMed = d.habitantes * d.dotacion * d.retorno / 100.0 / 1000.0;
    r.qMax = r.qMed * d.fPunta;
    // 86.4 is 86 400 s per day divided by 1000 L per m³, so m³/d becomes L/s.
    r.qLs = r.qMed / 86.4;
    // First-order removal corrected by Arrhenius: k_T = k₂₀ θ^(T − 20).
    r.kT = d.k20 * std::pow(d.theta, d.temperatura - 20.0);
    r.eficiencia = (1.0 - d.dboEfl / d.dboAfl) * 100.0;
    r.ksEf = m.ks / d.fsKs;
    const double logaritmo = std::log(d.dboAfl / d.dboEfl);
    // TRH comes from the removal law alone, t = ln(Co/Ce)/k_T, not from the bed volume, so the
    // estimated BOD₅ below works out to the required effluent value.
    r.trh = logaritmo / r.kT;
    // The slope is entered in percent; 1 % becomes 0.01 m/m.
    r.gradiente = d.pendiente / 100.0;
    // Reed: As = Q ln(Co/Ce) / (k_T h n).
    r.area = r.qMed * logaritmo / (r.kT * d.profundidad * m.n);
    r.areaPe = r.area / d.habitantes;
    // From L = r·W and L·W = As, W = √(As/r): 20.2 m² at 3:1 gives W ≈ 2.59 m and L ≈ 7.78 m.
    r.ancho = std::sqrt(r.area / d.relacionLW);
    r.largo = r.ancho * d.relacionLW;
    r.volumen = r.largo * r.ancho * d.profundidad;
    r.cargaOrg = r.qMed * d.dboAfl / r.area;  // mg/L = g/m³
    r.cargaHid = r.qMed / r.area;
    // Darcy: the cross-section that passes Q under the bottom's gradient.
    r.aSeccion = r.qMed / (r.ksEf * r.gradiente);
    r.vFlujo = r.qMed / (r.aSeccion * m.n);
    // The share of the bed volume that is not pore space.
    r.volGrava = r.volumen * (1.0 - m.n);
    r.dboEst = d.dboAfl * std::exp(-r.kT * r.trh);
    // SST and NT leave as fixed fractions of the influent, with no kinetics and no dependence on
    // the bed.
    r.sstEst = d.sstAfl * FRACCION_SST;
    r.ntEst = d.ntAfl * FRACCION_NT;
    return r;
}

// calcHumedal reads these rows by index to colour fields (3 TRH, 4 organic load, 5 area/PE, 6
// velocity), so inserting a row before them shifts those colours. Values are compared as displayed
// with one decimal. The BOD₅ and SST limits tested are the user's required effluents, while the
// "Norma" strings are fixed text. The N total row always complies. With the defaults, TRH 1.8,
// area/PE 1.0 and velocity 47.6 fail.
std::vector<FilaVerificacion> verificacion(const DatosHumedal& d, const ResultadoHumedal& r)
{
    const auto uno = [](double v) { return fixed(v, 1); };
    const double trh = comoSeMuestra(r.trh);
    const double areaPe = comoSeMuestra(r.areaPe);
    return {
        {"DBO₅ (mg/L)", plainNumber(d.dboAfl), uno(r.dboEst), plainNumber(d.dboEfl), "≤ 35 (DS90)",
            comoSeMuestra(r.dboEst) <= d.dboEfl},
        {"SST (mg/L)", plainNumber(d.sstAfl), uno(r.sstEst), plainNumber(d.sstEfl), "≤ 80 (DS90)",
            comoSeMuestra(r.sstEst) <= d.sstEfl},
        {"N total (mg/L)", plainNumber(d.ntAfl), uno(r.ntEst), "—", "— (monitorear)", true},
        {"TRH (días)", "—", uno(r.trh), "6-14", "EPA rec.", trh >= 6.0 && trh <= 14.0},
        {"Carga org. (g/m²·d)", "—", uno(r.cargaOrg), "< 6", "Kadlec", comoSeMuestra(r.cargaOrg) < 6.0},
        // The range the row shows is the range it checks.
        {"Área/PE (m²/hab)", "—", uno(r.areaPe), "3-8", "Referencia", areaPe >= 3.0 && areaPe <= 8.0},
        {"Vel. flujo (m/d)", "—", uno(r.vFlujo), "< 8", "Reed", comoSeMuestra(r.vFlujo) < 8.0},
    };
}

// Rebuilt from the inputs whenever the table or the report asks. Empty when the last calculation
// cleared "hum-r-area" or when the current fields no longer pass problema.
std::vector<FilaVerificacion> ultimaVerificacion(const Calculadora& calc)
{
    const FieldStore& fs = calc.fields();
    if (!fs.computed("hum-r-area"))
        return {};
    const DatosHumedal d = leerDatos(fs);
    if (problema(d))
        return {};
    return verificacion(d, calcular(d, medioElegido(fs)));
}

// Shared handler for every input, the panel entry and the Calcular button. It reads and checks the
// inputs, rejects or sizes, writes all results, colours them, writes the verdict, then notifies
// TOPIC so the verification table re-reads.
void calcHumedal(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    LecturaEntradas entradas(calc);
    // Every input goes through LecturaEntradas first; if any cannot be read, the function returns
    // before touching results, and the previous ones stay.
    for (const char* id : NUMEROS)
        entradas.numero(id);
    if (!entradas.validas())
        return;
    const DatosHumedal d = leerDatos(fs);
    const Medio m = medioElegido(fs);
    const Planta p = plantaElegida(fs);
    // Clears every result, the computed flag with them, shows the reason in amber, hides the
    // verdict and notifies, so the table falls back to its empty text.
    const auto sinResultado = [&](const std::string& motivo) {
        for (const char* id : RESULTADOS)
            fs.reset(id);
        equipos::escribirMensaje(calc, AVISO, motivo, Level::Amber);
        equipos::ocultarMensaje(calc, VEREDICTO);
        calc.notify(TOPIC);
    };
    if (const auto motivo = problema(d)) {
        sinResultado(*motivo);
        return;
    }
    const ResultadoHumedal r = calcular(d, m);
    // Only these five are tested for finiteness; they carry the power, the logarithm and the Darcy
    // divisions.
    if (!resultadosFinitos(calc, {r.area, r.aSeccion, r.vFlujo, r.trh, r.kT})) {
        sinResultado("Los datos ingresados dan un resultado fuera de rango; revíselos.");
        return;
    }
    // A valid sizing removes any earlier warning.
    equipos::ocultarMensaje(calc, AVISO);
    fs.setText("hum-r-qmed", fixed(r.qMed, 2));
    fs.setText("hum-r-qmax", fixed(r.qMax, 2));
    fs.setText("hum-r-qls", fixed(r.qLs, 4));
    fs.setText("hum-r-kt", fixed(r.kT, 4));
    fs.setText("hum-r-efic", fixed(r.eficiencia, 1) + " %");
    // Technical values are never grouped: 5000, not 5.000, which would read as five.
    fs.setText("hum-r-ks", fixed(m.ks, 0));
    fs.setText("hum-r-n", fixed(m.n, 2));
    fs.setText("hum-r-raiz", fixed(p.raiz, 2));
    fs.setText("hum-r-trh", fixed(r.trh, 2));
    fs.setText("hum-r-ks-eff", fixed(r.ksEf, 0));
    fs.setText("hum-r-grad", fixed(r.gradiente * 100.0, 2) + " %");
    fs.setText("hum-r-area", fixed(r.area, 1));
    fs.setText("hum-r-area-pe", fixed(r.areaPe, 1));
    fs.setText("hum-r-largo", fixed(r.largo, 2));
    fs.setText("hum-r-ancho", fixed(r.ancho, 2));
    fs.setText("hum-r-prof", fixed(d.profundidad, 2));
    fs.setText("hum-r-vol", fixed(r.volumen, 2));
    fs.setText("hum-r-co", fixed(r.cargaOrg, 2));
    fs.setText("hum-r-ch", fixed(r.cargaHid, 4));
    fs.setText("hum-r-asec", fixed(r.aSeccion, 2));
    fs.setText("hum-r-vflujo", fixed(r.vFlujo, 2));
    fs.setText("hum-r-volgrava", fixed(r.volGrava, 1));

    // Each checked result is coloured as its row of the verification.
    const auto filas = verificacion(d, r);
    // The verdict needs every row, including BOD₅ and SST, which colour no field.
    bool todas = true;
    for (const FilaVerificacion& f : filas)
        todas = todas && f.cumple;
    const auto nivel = [](bool ok) { return ok ? Level::Green : Level::Red; };
    // These indexes are tied to the row order of verificacion.
    fs.setLevel("hum-r-trh", nivel(filas[3].cumple));
    fs.setLevel("hum-r-co", nivel(filas[4].cumple));
    fs.setLevel("hum-r-area-pe", nivel(filas[5].cumple));
    fs.setLevel("hum-r-vflujo", nivel(filas[6].cumple));
    if (todas)
        equipos::escribirMensaje(calc, VEREDICTO, VEREDICTO_CUMPLE, Level::Green, {"HUMEDAL CUMPLE"});
    else
        equipos::escribirMensaje(calc, VEREDICTO, VEREDICTO_NO_CUMPLE, Level::Red, {"NO CUMPLE"});
    calc.notify(TOPIC);
}

namespace {

// ── form ──

std::vector<BlockDecl> paginaDatos()
{
    // Each numeric id here must also be in NUMEROS to be read and to trigger a recomputation.
    BlockDecl entrada = tarjeta("Población y caudal", "👥");
    entrada.columns = 4;
    entrada.fields = {
        numero("hum-hab", "N° habitantes (PE)", "20", 1, 1),
        numero("hum-dot", "Dotación (L/hab/día)", "150", 5, 50),
        numero("hum-fret", "Factor de retorno (%)", "80", 5, 50),
        numero("hum-fp", "Factor de punta (Fp)", "2.5", 0.1, 1),
    };
    BlockDecl calidad = tarjeta("Calidad del afluente y efluente requerido", "🧫");
    calidad.columns = 3;
    calidad.fields = {
        numero("hum-dbo-afl", "DBO₅ afluente (mg/L)", "150", 5, 10),
        numero("hum-dbo-efl", "DBO₅ efluente requerido (mg/L)", "35", 1, 5),
        numero("hum-temp", "Temperatura media agua (°C)", "15", 0.5, 5),
        numero("hum-sst-afl", "SST afluente (mg/L)", "80", 5, 10),
        numero("hum-sst-efl", "SST efluente requerido (mg/L)", "35", 1, 5),
        numero("hum-nt-afl", "NT afluente (mg/L)", "40", 1, 5),
    };
    // The design-flow results sit on the data page, under the inputs that produce them.
    BlockDecl caudales = tarjeta("Caudales de diseño", "💧",
        "D.S. 90: DBO₅ ≤ 35 mg/L · SST ≤ 80 mg/L para descarga a cuerpo superficial · NCh 1333: Riego restringido");
    caudales.columns = 3;
    caudales.fields = {
        resultado("hum-r-qmed", "Q medio (m³/día)"),
        resultado("hum-r-qmax", "Q máximo (m³/día)"),
        resultado("hum-r-qls", "Q medio (L/s)"),
    };
    return {entrada, calidad, caudales};
}

std::vector<BlockDecl> paginaBio()
{
    // The two choices feed medioElegido and plantaElegida. Their option values are the keys medio
    // and planta accept, and the labels repeat the k and n of those entries.
    BlockDecl cinetica = tarjeta("Cinética de remoción y lecho", "🧪");
    cinetica.columns = 2;
    cinetica.fields = {
        numero("hum-k20", "k₂₀ DBO₅ (d⁻¹) — a 20°C", "1.104", 0.001, 0.1),
        numero("hum-theta", "θ — Coef. temperatura Arrhenius", "1.06", 0.01, 1.01),
        eleccion("hum-medio", "Tipo de medio", "gravilla",
            {{"arena", "Arena gruesa (k=1000, n=0.32)", ""}, {"gravilla", "Gravilla (k=5000, n=0.35)", ""},
                {"grava-f", "Grava fina 16mm (k=10000, n=0.38)", ""},
                {"grava-m", "Grava media 32mm (k=25000, n=0.40)", ""},
                {"roca", "Roca gruesa 128mm (k=100000, n=0.45)", ""}}),
        eleccion("hum-planta", "Vegetación macrófita", "typha",
            {{"phragmites", "Phragmites australis (Carrizo)", ""},
                {"typha", "Typha latifolia / angustifolia (Totora)", ""}, {"scirpus", "Scirpus lacustris (Junco)", ""},
                {"cyperus", "Cyperus papyrus (Papiro)", ""}}),
    };
    BlockDecl res = tarjeta("Resultados cinéticos", "📊",
        "Fórmula: k_T = k₂₀ × θ^(T-20) · Remoción: Ce/Co = exp(-k_T × t)\nFuentes: EPA 1993 (Subsurface Flow "
        "Constructed Wetlands for Wastewater Treatment) · Método de Reed para humedales de flujo subsuperficial");
    res.columns = 5;
    res.fields = {
        resultado("hum-r-kt", "k_T (d⁻¹) — a T° diseño"),
        resultado("hum-r-efic", "Eficiencia remoción DBO₅"),
        resultado("hum-r-ks", "Conduct. hidráulica Ks (m³/m²·d)"),
        resultado("hum-r-n", "Porosidad (n)"),
        resultado("hum-r-raiz", "Prof. raíces típica (m)"),
    };
    return {cinetica, res};
}

std::vector<BlockDecl> paginaHidraulica()
{
    BlockDecl lecho = tarjeta("Geometría e hidráulica del lecho", "💧");
    lecho.columns = 4;
    lecho.fields = {
        numero("hum-prof", "Profundidad del lecho (m)", "0.60", 0.05, 0.3),
        numero("hum-pend", "Pendiente del fondo (%)", "1.0", 0.1, 0.5),
        numero("hum-lw", "Relación L:W (largo/ancho)", "3", 0.5, 1),
        numero("hum-fs-ks", "Factor seguridad Ks (÷)", "3", 1, 1, "EPA recomienda ÷3 a ÷7 por obstrucción raíces"),
    };
    BlockDecl res = tarjeta("Resultados hidráulicos", "📊",
        "Ley de Darcy: Q = Ks × As × (dh/dL) · TRH: t = (L×W×h×n) / Q · EPA: TRH recomendado 6-14 días");
    res.columns = 3;
    res.fields = {
        resultado("hum-r-trh", "TRH — Tiempo retención (días)"),
        resultado("hum-r-ks-eff", "Ks efectivo (m³/m²·d)"),
        resultado("hum-r-grad", "Gradiente hidráulico (dh/dL)"),
    };
    return {lecho, res};
}

std::vector<BlockDecl> paginaDimensiones()
{
    BlockDecl area = tarjeta("Área y planta del lecho", "📐",
        "Fórmula área (Reed): As = Q × ln(Co/Ce) / (k_T × h × n) · Sección (Darcy): Ac = Q / (Ks_eff × S) · "
        "Referencia: 5 m²/PE típico");
    area.columns = 4;
    area.fields = {
        resultado("hum-r-area", "Área superficial requerida (m²)"),
        resultado("hum-r-area-pe", "Área por PE (m²/hab)"),
        resultado("hum-r-largo", "Largo (m)"),
        resultado("hum-r-ancho", "Ancho (m)"),
        resultado("hum-r-prof", "Profundidad (m)"),
        resultado("hum-r-vol", "Volumen total (m³)"),
        resultado("hum-r-volgrava", "Vol. grava estimado (m³)"),
    };
    BlockDecl cargas = tarjeta("Cargas y sección de flujo", "⚖️");
    cargas.columns = 4;
    cargas.fields = {
        resultado("hum-r-co", "Carga orgánica (g DBO₅/m²·d)"),
        resultado("hum-r-ch", "Carga hidráulica (m³/m²·d)"),
        resultado("hum-r-asec", "Área sección (m²)"),
        resultado("hum-r-vflujo", "Velocidad flujo (m/d)"),
    };
    return {area, cargas};
}

// The rows lambda runs ultimaVerificacion on each TOPIC notification, so the table shows either
// the current verification or its empty text. The VEREDICTO block below is the one calcHumedal
// writes.
std::vector<BlockDecl> paginaVerificacion()
{
    ResultTableBlock t;
    t.name = "hum-verif-tabla";
    t.columns = {{"Parámetro"}, {"Afluente", true}, {"Efluente est.", true}, {"Requerido"}, {"Norma"}, {"Estado"}};
    t.topics = {TOPIC};
    t.empty = "Sin datos calculados.";
    t.rows = [](Calculadora& calc) {
        std::vector<ResultRow> out;
        for (const FilaVerificacion& f : ultimaVerificacion(calc))
            out.push_back(ResultRow{
                {{f.parametro}, {f.afluente}, {f.efluente, Tone::Normal, true}, {f.requerido}, {f.norma, Tone::Grey},
                    {f.cumple ? "✅ CUMPLE" : "❌ NO CUMPLE", f.cumple ? Tone::Green : Tone::Red, true}}});
        return out;
    };
    BlockDecl ver = tarjeta("Verificación de parámetros — D.S. 90 · EPA · Reed · Kadlec", "✅");
    ver.children.push_back(typedBlock(t));
    ver.children.push_back(equipos::bloqueMensaje(VEREDICTO));
    return {ver};
}

}  // namespace

// Registers humedalReporte for the reports. It routes the Calcular button, panel entry, all
// sixteen numeric inputs and both choices to the same full recomputation.
ModuleDecl humedalModule()
{
    ModuleDecl m;
    m.available = true;
    m.report = humedalReporte;
    m.toolbar.calcular = true;
    m.toolbar.calcularText = "⚡ Calcular todo";
    m.toolbar.pdf = true;

    m.blocks.push_back(bannerBloque(
        "Dimensionamiento de humedal construido subsuperficial · Metodología Reed/Kadlec · D.S. 236 MINSAL\n"
        "Base normativa: D.S. N°236 MINSAL · NCh 1333 Of.1978 · D.S. 90/2000 · Métodos de diseño de Reed y Kadlec · "
        "Proyectos para presentación ante la SEREMI de Salud"));
    m.blocks.push_back(equipos::bloqueMensaje(AVISO));
    m.blocks.push_back(subTabs(SUBTAB,
        {
            SubTabDecl{"datos", "📋 1. Datos de entrada", paginaDatos()},
            SubTabDecl{"bio", "🧪 2. Cinética / Biológico", paginaBio()},
            SubTabDecl{"hidra", "💧 3. Hidráulico", paginaHidraulica()},
            SubTabDecl{"dim", "📐 4. Dimensionamiento", paginaDimensiones()},
            SubTabDecl{"verif", "✅ 5. Verificación", paginaVerificacion()},
        }));

    m.calcular = [](Calculadora& c) { calcHumedal(c); };
    // Nothing is stored: what the fields hold is sized as soon as the panel shows.
    m.entry = [](Calculadora& c) { calcHumedal(c); };
    for (const char* id : NUMEROS)
        m.onInput[id] = [](Calculadora& c) { calcHumedal(c); };
    for (const char* id : {"hum-medio", "hum-planta"})
        m.onInput[id] = [](Calculadora& c) { calcHumedal(c); };
    return m;
}

}  // namespace cx::humedal
