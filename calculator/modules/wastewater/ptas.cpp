/*
 * Sizes a small wastewater treatment plant (PTAS) for a chosen technology and effluent
 * destination, and drives its page. Fixed tables supply the technologies, the emission limits per
 * destination, the parameter fields per technology and a 20-item checklist; a lookup by an unknown
 * key falls back to the table's first entry. calcPTAS reads the form and hands a PtasEntrada to
 * calcularPtas, which does the arithmetic. calcPTAS then stores the result blocks in module state
 * under STATE_KEY and notifies TOPIC_RESULTADOS so the result table redraws from that state, and
 * it writes the disinfection notice and the text report built by memoriaPtas. The handlers
 * registered in registrar keep the technology card, the limits table, the live load box and the
 * checklist progress in step with the inputs.
 */
#include "ptas.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "calculator/core/entradas.h"
#include "calculator/core/project_file.h"
#include "calculator/reports/emisor.h"
#include "common/format.h"
#include "common/number.h"
#include "common/typed_input.h"

namespace cx::ptas {

namespace {

// Key of this module's Ultimo in the calculator's module state. calcPTAS writes it, and the result
// table's rows lambda reads it back.
const char* const STATE_KEY = "ptas";
// Opens the report, closes its header, and ends the text after the signature.
const char* const REGLA = "═══════════════════════════════════════════════════════════════";  // 63
// Toast shown when calcularPtas refuses the input, that is, with no positive user count or
// dotación.
const char* const SIN_DATOS = "Ingrese datos del proyecto";
// Text of the result table while Ultimo holds no blocks, which is the case before the first
// successful calculation.
const char* const VACIO = "Seleccione tecnología, complete datos y presione Calcular";

// Decay coefficient of the biomass in activated sludge, d⁻¹.
constexpr double KD = 0.06;
// Effective porosity of the wetland's gravel bed for its pore volume.
constexpr double POROSIDAD = 0.35;

// The blocks of the last calculation, shown by the result table until the next one.
struct Ultimo {
    std::vector<BloqueResultado> bloques;
};

// Zero, negatives and NaN all fall back, since NaN fails v > 0 as well.
double positivoO(double v, double porDefecto)
{
    return v > 0 ? v : porDefecto;
}

// Sizing rows are always blue values at dec decimals. The green and red verdict rows of the
// quality block are built by hand instead.
FilaResultado fila(std::string etiqueta, double v, int dec)
{
    return {std::move(etiqueta), fixed(v, dec), Tone::Blue};
}

// A technology's parameter field: label, initial value, minimum, step.
struct Parametro {
    const char* id;
    const char* label;
    const char* inicial;
    // min and step go straight onto the number field. Choice fields carry 0 and 1 here.
    double min, step;
    // A non-empty list turns the field into a choice instead of a number field, and inicial is
    // then one of these texts.
    std::vector<Option> opciones;
};

// tec must equal a PTAS_TECN key: the card title comes from tecnologia(tec), and an unknown key
// would title the card with the first technology.
struct ParametrosTec {
    const char* tec;
    std::vector<Parametro> campos;
};

// Each text serves as both the option's stored value and its shown label.
std::vector<Option> opcionesTexto(std::initializer_list<const char*> textos)
{
    std::vector<Option> out;
    for (const char* t : textos)
        out.push_back({t, t, ""});
    return out;
}

// The fields each technology lays out; the wetland's depth and medium carry the prefix of this
// form, since the constructed-wetland module has fields of its own with those names.
const std::vector<ParametrosTec>& PARAMETROS()
{
    // Built once on first use. The order of the entries is the order in which the cards appear on
    // the page.
    static const std::vector<ParametrosTec> t = {
        {"fosa_fafa",
            {
                {"fafa-thr", "Tiempo retención hidráulica FAFA (h)", "6", 4, 0.5, {}},
                {"fafa-vc", "Velocidad superficial ascendente (m/h)", "0.5", 0.3, 0.1, {}},
                {"fafa-med", "Medio filtrante", "Grava 25-50mm (v=0.5 m/h)", 0, 1,
                    opcionesTexto({"Grava 25-50mm (v=0.5 m/h)", "Piedra volcánica (v=0.4 m/h)",
                        "Anillos Raschig (v=0.8 m/h)", "Plástico estructurado (v=1.0 m/h)"})},
            }},
        {"fosa_humedal",
            {
                {"hum-carga", "Carga superficial DBO₅ (g/m²/día)", "6", 4, 0.5, {}},
                {"ptas-hum-prof", "Profundidad humedal (m)", "0.6", 0.4, 0.1, {}},
                {"hum-rel", "Relación largo/ancho (L/W)", "2", 2, 0.5, {}},
                {"ptas-hum-medio", "Medio granular", "Grava 20-40 mm (n=0.38)", 0, 1,
                    opcionesTexto({"Grava 20-40 mm (n=0.38)", "Grava 10-20 mm (n=0.32)", "Arena gruesa (n=0.30)"})},
            }},
        {"lodos_act",
            {
                {"la-tres", "Tiempo retención celular θc (días)", "10", 5, 1, {}},
                {"la-trh", "Tiempo retención hidráulica TRH (h)", "6", 4, 0.5, {}},
                {"la-mlss", "MLSS reactor (mg/L)", "3000", 2000, 500, {}},
                {"la-ry", "Razón Y (gSSV/gDBO₅)", "0.5", 0.3, 0.05, {}},
            }},
        {"compacta",
            {
                {"comp-modelo", "Tecnología del equipo", "SBR (Reactor Secuencial por lotes)", 0, 1,
                    opcionesTexto({"SBR (Reactor Secuencial por lotes)", "Anaeróbico + Aeróbico secuencial",
                        "Lodos activados aireación extendida", "MBR (Biorreactor membrana)"})},
                {"comp-dbo", "DBO₅ efluente garantizado (mg/L)", "25", 10, 5, {}},
                {"comp-sst", "SST efluente garantizado (mg/L)", "30", 10, 5, {}},
            }},
        {"fosa_filtro",
            {
                {"fp-cv", "Carga volumétrica (gDBO₅/m³/día)", "200", 100, 50, {}},
                {"fp-prof", "Profundidad medio (m)", "1.8", 1.5, 0.1, {}},
                {"fp-rec", "Relación recirculación (R)", "1.0", 0, 0.5, {}},
            }},
    };
    return t;
}

// For example, "fosa_fafa" gives "ptas-par-fosa_fafa". The page and the technology toggle both
// build the card id here, so the two always agree.
std::string idTarjeta(const std::string& tec)
{
    return "ptas-par-" + tec;
}

// The number a user typed, or nothing; never a toast (the load box follows every keystroke).
std::optional<double> tecleado(const Calculadora& calc, const char* id)
{
    // Blank or unparsable text gives nullopt, which callers turn into 0 and then into a default
    // through positivoO.
    return parseTypedInput(calc.fields().text(id));
}

}  // namespace

// ── fixed tables ──

const std::vector<Tecnologia>& PTAS_TECN()
{
    // Each entry holds a key, two display names, a description, three reduction percentages used
    // as efficiencies divided by 100, and whether electric power is needed.
    static const std::vector<Tecnologia> t = {
        {"fosa_fafa", "Fosa séptica + FAFA (Filtro Anaeróbico Flujo Ascendente)", "Fosa Séptica + FAFA",
            "Tratamiento primario (fosa) + secundario anaeróbico (Filtro Anaeróbico Flujo Ascendente). Sin energía "
            "eléctrica.",
            70, 75, 90, false},
        {"fosa_humedal", "Fosa séptica + Humedal Construido", "Fosa Séptica + Humedal Construido FSSH",
            "Tratamiento primario (fosa) + secundario por humedal de flujo subsuperficial horizontal. Sin energía "
            "eléctrica.",
            80, 85, 95, false},
        {"lodos_act", "Lodos Activados (SBR / Convencional)", "Lodos Activados (SBR o convencional)",
            "Tratamiento biológico aeróbico con recirculación de lodos. Requiere energía eléctrica.", 92, 90, 99, true},
        {"compacta", "Planta Compacta Prefabricada", "Planta Compacta Prefabricada",
            "Sistema prefabricado certificado. Seleccionar modelo del catálogo según caudal.", 92, 90, 99, true},
        {"fosa_filtro", "Fosa séptica + Filtro Percolador", "Fosa Séptica + Filtro Percolador",
            "Tratamiento primario (fosa) + filtro biológico percolador por gravedad. Baja energía.", 75, 70, 92, false},
    };
    return t;
}

const Tecnologia& tecnologia(const std::string& key)
{
    for (const Tecnologia& t : PTAS_TECN())
        if (key == t.key)
            return t;
    // An unknown or empty key maps to the first entry, so callers never get an invalid reference
    // and calcPTAS stores a canonical key.
    return PTAS_TECN().front();
}

// Counts of coliforms are written without a grouping point, as every technical value here.
const std::vector<Norma>& PTAS_NORMAS()
{
    // Every destination lists DBO₅ and SST, the two limits calcularPtas compares against.
    static const std::vector<Norma> t = {
        {"infiltracion", "Infiltración en terreno (DS N°46)", "DS N°46/2002 MOP — Infiltración en terreno",
            {
                {"DBO₅", "≤ 100 mg/L", "DS 46"},
                {"SST", "≤ 100 mg/L", "DS 46"},
                {"Coliformes F.", "≤ 10000 NMP/100 mL", "DS 46"},
                {"pH", "6.0 – 9.0", "DS 46"},
                {"Napa freática", "≥ 2 m del fondo", "DS 236"},
            }},
        {"curso_agua", "Descarga a curso de agua (DS N°90)", "DS N°90/2001 MOP — Descarga a aguas superficiales",
            {
                {"DBO₅", "≤ 35 mg/L", "DS 90 Art.4"},
                {"SST", "≤ 35 mg/L", "DS 90 Art.4"},
                {"Coliformes F.", "≤ 1000 NMP/100 mL", "DS 90 Art.4"},
                {"pH", "6.0 – 8.5", "DS 90 Art.4"},
                {"Aceites/Grasas", "≤ 20 mg/L", "DS 90 Art.4"},
                {"Nitrógeno Kjeldahl", "≤ 50 mg/L", "DS 90 Art.4"},
            }},
        {"riego", "Reutilización para riego (NCh 1333)", "NCh 1333 Of.78 — Reutilización para riego",
            {
                {"DBO₅", "≤ 50 mg/L", "NCh 1333"},
                {"SST", "≤ 50 mg/L", "NCh 1333"},
                {"Coliformes F.", "≤ 1000 NMP/100 mL", "NCh 1333"},
                {"pH", "6.5 – 8.4", "NCh 1333"},
                {"Aceites/Grasas", "≤ 10 mg/L", "NCh 1333"},
                {"CE (dS/m)", "≤ 3.0", "NCh 1333"},
            }},
        {"alcantarillado", "Descarga a alcantarillado público", "DS N°609/1998 MOP — Descarga a alcantarillado",
            {
                {"DBO₅", "≤ 300 mg/L", "DS 609"},
                {"SST", "≤ 300 mg/L", "DS 609"},
                {"pH", "6.0 – 9.0", "DS 609"},
                {"Aceites/Grasas", "≤ 100 mg/L", "DS 609"},
                {"Temperatura", "≤ 35 °C", "DS 609"},
            }},
    };
    return t;
}

const Norma& norma(const std::string& key)
{
    for (const Norma& n : PTAS_NORMAS())
        if (key == n.key)
            return n;
    // An unknown destination falls back to the first one, infiltration.
    return PTAS_NORMAS().front();
}

double limiteNorma(const Norma& n, const std::string& parametro)
{
    for (const LimiteFila& f : n.filas)
        if (parametro == f.parametro)
            return parseFirstNumber(f.limite).value_or(9999);
    // A parameter the norm does not list yields 9999, which ordinary effluent values stay under,
    // so it reads as compliant.
    return 9999;
}

// ── loads ──

Cargas cargas(double n, double dot, double fp)
{
    // With no users the concentrations stay empty optionals, which the load box shows as not
    // computed.
    Cargas c;
    // Daily flow in m³/day from litres per person per day: 10 people × 150 L/day / 1000 = 1.5, and
    // with fp 3 the peak is 4.5.
    c.qmed = n * dot / 1000;
    c.qpunta = c.qmed * fp;
    // The guard keeps a zero flow out of the divisions below.
    if (c.qmed > 0) {
        // Users times the per-capita load, divided by the daily flow in litres, times 1000.
        c.dboAfl = n * DBO_HAB / (c.qmed * 1000) * 1000;
        c.sstAfl = n * SST_HAB / (c.qmed * 1000) * 1000;
    }
    return c;
}

// ── plant ──

std::string notacionExp(double v)
{
    // "%.1e" writes "1.0e+06"; the product writes the exponent without padding.
    char buf[32];
    // A buffer of 32 bytes is wide for one mantissa digit plus any exponent of a double.
    std::snprintf(buf, sizeof buf, "%.1e", v);
    std::string s = buf;
    const auto e = s.find('e');
    // e + 2 steps past the 'e' and its sign. Texts with no exponent, such as "inf", or with
    // nothing after the sign come back as written.
    if (e == std::string::npos || e + 2 >= s.size())
        return s;
    std::string exp = s.substr(e + 2);
    // Leading zeros are stripped but at least one digit is kept: "1.0e+06" becomes "1.0e+6" and
    // "1.0e+00" becomes "1.0e+0".
    while (exp.size() > 1 && exp.front() == '0')
        exp.erase(exp.begin());
    return s.substr(0, e + 2) + exp;
}

std::optional<PtasResultado> calcularPtas(const PtasEntrada& e)
{
    // The negated comparisons also reject NaN, so the divisions by qmed below never see zero or
    // NaN.
    if (!(e.n > 0) || !(e.dot > 0))
        return std::nullopt;
    const Tecnologia& t = tecnologia(e.tecnologia);
    const Norma& nrm = norma(e.destino);
    // A missing or non-positive peak factor defaults to 3.
    const double fp = positivoO(e.fp, 3.0);

    PtasResultado r;
    // Worked case with 10 users at 150 L/day and fp 3: qmed = 1.5 m³/day, qh = 0.0625 m³/h and
    // qmax = 0.1875 m³/h.
    r.qmed = e.n * e.dot / 1000;
    r.qh = r.qmed / 24;
    r.qmax = r.qh * fp;
    // Daily DBO₅ load in kg, the per-capita value times users over 1000.
    r.carga = e.n * DBO_HAB / 1000;
    // Dividing the load in kg by the flow in m³ and multiplying by 1000 gives mg/L.
    r.dboAfl = r.carga / r.qmed * 1000;
    r.sstAfl = e.n * SST_HAB / r.qmed;
    // The removal percentages come from the chosen technology, e.g. a reduction of 90 keeps a
    // tenth of the inflow value.
    r.dboEfl = r.dboAfl * (1 - t.efDbo / 100);
    r.sstEfl = r.sstAfl * (1 - t.efSst / 100);
    // Coliforms start from the fixed CF_AFLUENTE whatever the users, so only the technology
    // changes this figure.
    r.cfEfl = CF_AFLUENTE * (1 - t.efCf / 100);

    // Copied into a std::string so the comparisons below are string comparisons rather than
    // pointer comparisons.
    const std::string tec = t.key;
    if (tec == "fosa_fafa") {
        const double trh = positivoO(e.fafaThr, 6), vc = positivoO(e.fafaVc, 0.5);
        // Worked case with the defaults: volume = 0.0625 × 6 = 0.375 m³, area = 0.1875 / 0.5 =
        // 0.375 m², Ø = √(4·0.375/π) ≈ 0.69 m and H = 0.375 / 0.375 = 1.0 m.
        r.volumen = r.qh * trh;
        r.area = r.qmax / vc;
        r.diametro = std::sqrt(4 * r.area / std::numbers::pi);
        r.altura = r.volumen / r.area;
        r.bloques.push_back({"FAFA — Filtro Anaeróbico Flujo Ascendente",
            {fila("TRH diseño (h):", trh, 1), fila("Velocidad ascendente (m/h):", vc, 2),
                fila("Caudal máximo horario (m³/h):", r.qmax, 3), fila("Volumen total FAFA (m³):", r.volumen, 2),
                fila("Área sección transversal (m²):", r.area, 2), fila("Diámetro (si circular) (m):", r.diametro, 2),
                fila("Altura útil FAFA (m):", r.altura, 2)}});
        r.dimensionamiento = "TRH = " + plainNumber(trh) + " h · Vc = " + plainNumber(vc) + " m/h · Vol FAFA = "
            + fixed(r.volumen, 2) + " m³ · Ø = " + fixed(r.diametro, 2) + " m · H = " + fixed(r.altura, 2) + " m";
    } else if (tec == "fosa_humedal") {
        const double cs = positivoO(e.humCarga, 6), prof = positivoO(e.humProf, 0.6), rel = positivoO(e.humRel, 2);
        // The kg/day load times 1000 gives g/day, which divided by the g/m²/day surface load gives
        // m².
        r.area = r.carga * 1000 / cs;
        // L = rel·W with L·W = A, so W = √(A/rel). For A = 90 m² and rel = 2, W ≈ 6.7 m and L ≈
        // 13.4 m.
        r.ancho = std::sqrt(r.area / rel);
        r.largo = r.area / r.ancho;
        // Only the POROSIDAD share of the bed volume holds water, and that share gives the
        // hydraulic retention.
        r.vporos = r.area * prof * POROSIDAD;
        // qh is per hour, so the retention comes out in hours.
        r.trh = r.vporos / r.qh;
        r.bloques.push_back({"Humedal Construido FSSH",
            {fila("Carga superficial DBO₅ (g/m²/día):", cs, 1), fila("Carga DBO₅ total (kg/día):", r.carga, 3),
                fila("Área superficial humedal (m²):", r.area, 1), fila("Largo L (m):", r.largo, 1),
                fila("Ancho W (m):", r.ancho, 1), fila("Profundidad (m):", prof, 2),
                fila("Volumen poros Vp (m³):", r.vporos, 2), fila("TRH hidráulico (h):", r.trh, 1)}});
        r.dimensionamiento = "Cs = " + plainNumber(cs) + " g/m²/día · A = " + fixed(r.area, 1) + " m² ("
            + fixed(r.largo, 1) + "×" + fixed(r.ancho, 1) + " m) · Prof = " + plainNumber(prof)
            + " m · TRH = " + fixed(r.trh, 1) + " h";
    } else if (tec == "lodos_act") {
        const double tc = positivoO(e.laTres, 10), trh = positivoO(e.laTrh, 6), mlss = positivoO(e.laMlss, 3000),
                     y = positivoO(e.laRy, 0.5);
        r.volumen = r.qh * trh;
        // Net sludge growth: Y × daily flow × removed DBO₅, over 1000, divided by 1 + KD·θc. With
        // θc = 10 that divisor is 1.6.
        r.px = r.qmed * y * (r.dboAfl - r.dboEfl) / 1000 / (1 + KD * tc);
        r.bloques.push_back({"Lodos Activados",
            {fila("TRH hidráulico (h):", trh, 1), fila("Edad de lodos θc (días):", tc, 0),
                fila("MLSS reactor (mg/L):", mlss, 0), fila("Volumen reactor (m³):", r.volumen, 2),
                fila("Producción lodos Px (kg SSV/día):", r.px, 3),
                fila("DBO₅ efluente estimado (mg/L):", r.dboEfl, 1)}});
        r.dimensionamiento = "θc = " + plainNumber(tc) + " días · TRH = " + plainNumber(trh)
            + " h · MLSS = " + plainNumber(mlss) + " mg/L · V reactor = " + fixed(r.volumen, 2) + " m³";
    } else {
        r.bloques.push_back({"Planta Compacta / Filtro Percolador",
            {fila("Caudal medio diario (m³/día):", r.qmed, 2), fila("Caudal máximo horario (m³/h):", r.qmax, 3),
                fila("Carga DBO₅ (kg/día):", r.carga, 3), fila("DBO₅ efluente estimado (mg/L):", r.dboEfl, 1),
                fila("SST efluente estimado (mg/L):", r.sstEfl, 1)}});
        r.dimensionamiento = "Planta compacta prefabricada — ver catálogo";
    }

    // The limits come from the destination's norm, and each effluent estimate passes when it is at
    // or below its limit.
    r.limDbo = limiteNorma(nrm, "DBO₅");
    r.limSst = limiteNorma(nrm, "SST");
    r.cumpleDbo = r.dboEfl <= r.limDbo;
    r.cumpleSst = r.sstEfl <= r.limSst;
    r.bloques.push_back({"Calidad Efluente Estimado vs Norma",
        {
            fila("DBO₅ afluente (mg/L):", r.dboAfl, 0),
            {"DBO₅ efluente estimado (mg/L):",
                fixed(r.dboEfl, 1) + (r.cumpleDbo ? " ✓ OK" : " ✗ No cumple — agregar desinfección"),
                r.cumpleDbo ? Tone::Green : Tone::Red},
            {"SST efluente estimado (mg/L):", fixed(r.sstEfl, 1) + (r.cumpleSst ? " ✓ OK" : " ✗ Insuficiente"),
                r.cumpleSst ? Tone::Green : Tone::Red},
            {"Reducción DBO₅ (%):", plainNumber(t.efDbo) + "%", Tone::Blue},
            {"Normativa aplicable:", nrm.titulo, Tone::Blue},
        }});

    // Disinfection is raised when the DBO₅ fails or when the technology's coliform reduction is
    // below 99%.
    r.desinfeccion = !r.cumpleDbo || t.efCf < 99;
    if (r.desinfeccion)
        r.aviso = "⚠ Se requiere desinfección del efluente: Coliformes fecales estimados en efluente PTAS: ~"
            + notacionExp(r.cfEfl)
            + " NMP/100mL. Incorporar: • Cámara UV (recomendado) — 30–60 mJ/cm² · O bien • Dosificación de "
              "hipoclorito sódico (0.5–2 mg/L · Tiempo contacto ≥ 30 min)";
    return r;
}

std::string memoriaPtas(const PtasEntrada& e, const PtasResultado& r, const std::string& fecha,
    const std::string& profesional, const std::string& empresa)
{
    const Tecnologia& t = tecnologia(e.tecnologia);
    const Norma& nrm = norma(e.destino);
    std::string m;
    // ln writes a line and item writes an indented one, each ending in a newline.
    auto ln = [&m](const std::string& s) { m += s + "\n"; };
    auto item = [&m](const std::string& s) { m += "   " + s + "\n"; };

    ln(REGLA);
    ln("MEMORIA DE CÁLCULO — PLANTA TRATAMIENTO AGUAS SERVIDAS (PTAS)");
    ln("Formulario A5 — Seremi Salud");
    ln("Normativa: DS 236 MINSAL · DS 90 MOP · DS 46 MOP · NCh 1333");
    ln("Fecha: " + fecha);
    ln(REGLA);
    ln("");
    ln("1. ANTECEDENTES DEL PROYECTO");
    item(std::string("Tecnología seleccionada: ") + t.nombre);
    item(std::string("Destino del efluente: ") + nrm.titulo);
    ln("");
    ln("2. PARÁMETROS DE DISEÑO");
    item("N° usuarios / hab. equivalentes: " + plainNumber(e.n));
    item("Dotación de aguas servidas: " + plainNumber(e.dot) + " L/hab/día");
    // Multiplying by 1000/24 turns m³/day into L/h: 1.5 becomes 62.5.
    item("Caudal medio diario (Qmed): " + fixed(r.qmed, 3) + " m³/día = " + fixed(r.qmed * 1000 / 24, 1) + " L/h");
    // qmax is already per hour, so ×1000 gives L/h: 0.1875 becomes 187.5.
    item("Caudal máximo horario (Qmax): " + fixed(r.qmax, 3) + " m³/h = " + fixed(r.qmax * 1000, 1) + " L/h");
    item("Carga DBO₅ diaria: " + fixed(r.carga, 3) + " kg/día (54 g/hab/día)");
    item("DBO₅ afluente estimado: " + fixed(r.dboAfl, 0) + " mg/L");
    item("SST afluente estimado: " + fixed(r.sstAfl, 0) + " mg/L");
    item("Coliformes fecales afluente: ~10⁷ NMP/100 mL (típico aguas domiciliarias)");
    ln("");
    ln("3. DIMENSIONAMIENTO PTAS");
    item(r.dimensionamiento);
    ln("");
    ln("4. CALIDAD EFLUENTE ESTIMADO");
    item("DBO₅ efluente: " + fixed(r.dboEfl, 1) + " mg/L (reducción " + plainNumber(t.efDbo) + "%)");
    item("SST efluente: " + fixed(r.sstEfl, 1) + " mg/L (reducción " + plainNumber(t.efSst) + "%)");
    item("Coliformes: reducción ~" + plainNumber(t.efCf) + "% (requiere verificar con análisis)");
    ln("");
    ln(std::string("5. LÍMITES DE EMISIÓN APLICABLES (") + nrm.titulo + ")");
    // Every row of the destination's norm is listed, not only the two that are checked.
    for (const LimiteFila& f : nrm.filas)
        item(std::string(f.parametro) + ": " + f.limite + " (" + f.referencia + ")");
    ln("");
    ln("6. SISTEMA DE DESINFECCIÓN");
    // This line looks only at the coliform reduction, while r.desinfeccion also counts a failed
    // DBO₅.
    item(t.efCf >= 99 ? "Incluido en tecnología seleccionada."
                      : "REQUERIDO: Desinfección UV (30-60 mJ/cm²) o cloración (0.5-2 mg/L con t≥30 min)");
    ln("");
    ln("7. PROGRAMA DE MANTENCIÓN Y LIMPIEZA");
    item("Fosa séptica: limpieza cada 1-2 años por empresa autorizada SEREMI Salud");
    item("PTAS: revisión mensual del proceso · Informe anual a SEREMI Salud");
    item("Análisis efluente: muestras trimestrales por laboratorio acreditado");
    ln("");
    ln("8. DOCUMENTOS A PRESENTAR EN SEREMI SALUD");
    for (const char* d :
        {"□ Formulario A5 de solicitud", "□ Esta memoria técnica de cálculo", "□ Plano emplazamiento esc. 1:500",
            "□ Planos PTAS (planta, corte) esc. 1:50 - 1:100", "□ Perfil red AS con cotas y pendientes",
            "□ Detalle cámaras de inspección", "□ Certificado factibilidad negativa",
            "□ Certificado dominio vigente propiedad", "□ Credencial profesional proyectista"})
        item(d);
    ln("");
    ln(REGLA);
    // Empty signature parts are left out, so there is no blank "Elaborado por:" line.
    if (!profesional.empty())
        ln("Elaborado por: " + profesional);
    if (!empresa.empty())
        ln(empresa);
    // The closing rule has no trailing newline.
    m += REGLA;
    return m;
}

// ── checklist ──

const std::vector<ItemChecklist>& CHECKLIST_DOCS()
{
    // Each id is also the id of the checklist field that ptasPagina declares for it.
    static const std::vector<ItemChecklist> t = {
        {"ck-mem", "Memoria técnica de cálculo (Formulario A5)"},
        {"ck-plan", "Plano de emplazamiento esc. 1:500 o 1:1000"},
        {"ck-ptas", "Planos PTAS planta y corte esc. 1:50 o 1:100"},
        {"ck-red", "Perfil red alcantarillado particular con cotas"},
        {"ck-fosa", "Plano fosa séptica y cámara desgrasadora"},
        {"ck-dren", "Plano sistema infiltración / dren / pozo"},
        {"ck-ci", "Detalle cámaras de inspección (cotas)"},
        {"ck-cert", "Certificado factibilidad negativa DOH / sanitaria"},
        {"ck-dom", "Certificado dominio vigente propiedad"},
        {"ck-prof", "Certificado profesional proyectista (título)"},
    };
    return t;
}

const std::vector<ItemChecklist>& CHECKLIST_CRITERIOS()
{
    static const std::vector<ItemChecklist> t = {
        {"ck-dbo", "Efluente DBO₅ ≤ 35 mg/L (DS 90 curso agua)"},
        {"ck-sst", "Efluente SST ≤ 35 mg/L"},
        {"ck-col", "Coliformes fecales ≤ 1000 NMP/100mL"},
        {"ck-ph", "pH efluente: 6.0 – 8.5"},
        {"ck-napa", "Napa freática ≥ 2 m del fondo infiltración"},
        {"ck-dist", "Distancias mínimas cumplidas (DS 236)"},
        {"ck-mant", "Plan de mantención y limpieza definido"},
        {"ck-desin", "Sistema desinfección (UV o cloro)"},
        {"ck-vent", "Ventilación de la red AS (caño ventilación)"},
        {"ck-esc", "Escala gráfica en todos los planos"},
    };
    return t;
}

Avance avanceChecklist(int marcados, int total)
{
    Avance a;
    a.marcados = marcados;
    a.total = total;
    // Rounded to the nearest percent: 13 of 20 gives 65. With total 0 the percentage is 0 rather
    // than a division by zero.
    a.pct = total > 0 ? static_cast<int>(std::lround(100.0 * marcados / total)) : 0;
    // Below 50% is red, from 50 up to 79% amber, and 80% or more green.
    a.nivel = a.pct < 50 ? Level::Red : a.pct < 80 ? Level::Amber : Level::Green;
    a.texto =
        std::to_string(marcados) + "/" + std::to_string(total) + " ítems completados (" + std::to_string(a.pct) + "%)";
    return a;
}

// ── handlers ──

void ptasToggleTecnologia(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // An unknown stored value falls back to the first technology, and its card is the one that
    // gets shown.
    const Tecnologia& t = tecnologia(fs.text("ptas-tecnologia"));
    fs.setText(CAMPO_INFO,
        std::string(t.nombre) + "\n" + t.descripcion + "\nEficiencia típica: DBO₅ -" + plainNumber(t.efDbo)
            + "% · SST -" + plainNumber(t.efSst) + "% · CF -" + plainNumber(t.efCf) + "%");
    fs.setText(CAMPO_ENERGIA, t.energia ? " · ⚡ Requiere energía eléctrica" : " · ✓ Gravedad (sin energía)");
    fs.setLevel(CAMPO_ENERGIA, t.energia ? Level::Red : Level::Green);
    for (const ParametrosTec& p : PARAMETROS()) {
        const bool elegida = t.key == std::string(p.tec);
        // Only the fields of the newly chosen technology are reset. The fields of the other
        // technologies keep their values while their cards are hidden.
        if (elegida)
            for (const Parametro& c : p.campos)
                fs.reset(c.id);
        // Every card is visited, so exactly the one card that matches t.key stays visible.
        fs.setVisible(idTarjeta(p.tec), elegida);
    }
    // The load box is refreshed along with the card.
    ptaActualizarCargas(calc);
}

void ptasToggleDestino(Calculadora& calc)
{
    const Norma& n = norma(calc.fields().text("ptas-destino"));
    // The destination title goes into both the shown line and its hidden twin
    // ptas-norma-titulo-em.
    calc.fields().setText("ptas-norma-titulo", n.titulo);
    calc.fields().setText("ptas-norma-titulo-em", n.titulo);
    // The limits table reads the destination when it draws, so this notice is what makes it
    // reload.
    calc.notify(TOPIC_LIMITES);
}

void ptaActualizarCargas(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // A blank user count gives 0, and cargas then leaves the concentrations empty.
    const double n = tecleado(calc, "ptas-n-hab").value_or(0);
    // A blank or zero dotación falls back to 150, the same default that calcPTAS and the field's
    // initial value use.
    const double dot = positivoO(tecleado(calc, "ptas-dot").value_or(0), 150);
    const double fp = positivoO(tecleado(calc, "ptas-fp").value_or(0), 3.0);
    const Cargas c = cargas(n, dot, fp);
    // A concentration is shown only when it exists and is finite; otherwise the box shows
    // NOT_COMPUTED.
    fs.setText("ptas-dbo-afl", c.dboAfl && std::isfinite(*c.dboAfl) ? fixed(*c.dboAfl, 0) : NOT_COMPUTED);
    fs.setText("ptas-sst-afl", c.sstAfl && std::isfinite(*c.sstAfl) ? fixed(*c.sstAfl, 0) : NOT_COMPUTED);
    fs.setText("ptas-q-med", std::isfinite(c.qmed) ? fixed(c.qmed, 2) : NOT_COMPUTED);
    fs.setText("ptas-q-max", std::isfinite(c.qpunta) ? fixed(c.qpunta, 2) : NOT_COMPUTED);
}

bool tieneUsuarios(const Calculadora& calc)
{
    // Only blankness is tested, so a typed "0" still counts as having users.
    return !trim(calc.fields().text("ptas-n-hab")).empty();
}

bool calcPTAS(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // Reads numbers through LecturaEntradas, whose validas() is checked after all reads.
    LecturaEntradas in(calc);
    PtasEntrada e;
    // Both keys are canonicalised through the lookups, so an unknown value becomes the first
    // entry's key.
    e.tecnologia = tecnologia(fs.text("ptas-tecnologia")).key;
    e.destino = norma(fs.text("ptas-destino")).key;
    e.n = in.numero("ptas-n-hab").value_or(0);
    // A blank dotación becomes 150, but a typed 0 reaches calcularPtas and is refused there with
    // the SIN_DATOS toast.
    e.dot = in.numero("ptas-dot").value_or(150);
    e.fp = in.numero("ptas-fp").value_or(3.0);
    // The parameters of every technology are read whichever one is chosen, and each non-positive
    // value takes its default.
    auto par = [&in](const char* id, double porDefecto) { return positivoO(in.numero(id).value_or(0), porDefecto); };
    e.fafaThr = par("fafa-thr", 6);
    e.fafaVc = par("fafa-vc", 0.5);
    e.humCarga = par("hum-carga", 6);
    e.humProf = par("ptas-hum-prof", 0.6);
    e.humRel = par("hum-rel", 2);
    e.laTres = par("la-tres", 10);
    e.laTrh = par("la-trh", 6);
    e.laMlss = par("la-mlss", 3000);
    e.laRy = par("la-ry", 0.5);
    // Any invalid input stops the calculation before anything is computed or written.
    if (!in.validas())
        return false;
    const std::optional<PtasResultado> r = calcularPtas(e);
    if (!r) {
        calc.showToast(SIN_DATOS);
        return false;
    }
    // If any of these results is not finite, the previous results and report are left as they
    // were.
    if (!resultadosFinitos(calc, {r->qmed, r->dboEfl, r->sstEfl, r->volumen, r->area, r->trh, r->px}))
        return false;

    // The state is written before TOPIC_RESULTADOS is notified, so the table redraws from the new
    // blocks.
    calc.moduleState<Ultimo>(STATE_KEY).bloques = r->bloques;
    fs.setText("ptas-desinfeccion", r->aviso);
    // The notice is amber when disinfection is needed and has no level otherwise. aviso is empty
    // in that case.
    fs.setLevel("ptas-desinfeccion", r->desinfeccion ? Level::Amber : Level::None);

    const report::Emisor em = report::getEmpresaEfectiva(calc);
    // The professional typed in the budget's issuer card when that card exists, else the issuer's.
    std::string profesional = fs.has("pres-emisor-prof") ? trim(fs.text("pres-emisor-prof")) : std::string();
    if (profesional.empty())
        profesional = em.profesional;
    std::string empresa;
    // The non-empty parts among name, email and phone are joined with " · ".
    for (const std::string& s : {em.nombre, em.email, em.telefono})
        if (!s.empty())
            empresa += (empresa.empty() ? "" : " · ") + s;
    // The report carries the project's date from getProjData.
    fs.setText(CAMPO_MEMORIA, memoriaPtas(e, *r, getProjData(calc).fechaC, profesional, empresa));
    // The report card starts hidden and is shown from the first successful calculation on.
    fs.setVisible("ptas-memoria-card", true);
    calc.notify(TOPIC_RESULTADOS);
    calc.showToast("PTAS calculada correctamente");
    return true;
}

void ptasCopiarMemoria(Calculadora& calc)
{
    const std::string& texto = calc.fields().text(CAMPO_MEMORIA);
    // With no report yet, the copy action does nothing, not even a toast.
    if (texto.empty())
        return;
    // When the clipboard refuses it, the text stays selectable in its box.
    calc.showToast(copiarTexto(calc, texto) ? "Memoria copiada" : "Use Ctrl+A y Ctrl+C en el texto");
}

void ptasActualizarChecklist(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    int total = 0, marcados = 0;
    for (const auto* lista : {&CHECKLIST_DOCS(), &CHECKLIST_CRITERIOS()})
        for (const ItemChecklist& i : *lista) {
            ++total;
            // An item counts as checked when its text is non-empty and not "0".
            if (!fs.text(i.id).empty() && fs.text(i.id) != "0")
                ++marcados;
        }
    // With the two lists of 10 the total is 20, which matches the initial "0/20" text on the page.
    const Avance a = avanceChecklist(marcados, total);
    fs.setText(CAMPO_AVANCE, a.texto);
    fs.setLevel(CAMPO_AVANCE, a.nivel);
    // The bare percentage also goes into the hidden ptas-ck-pct field.
    fs.setText("ptas-ck-pct", std::to_string(a.pct));
}

void alMostrar(Calculadora& calc)
{
    // Refreshes the card, info line and load box for the stored technology, then the norm title
    // and limits.
    ptasToggleTecnologia(calc);
    ptasToggleDestino(calc);
}

// ── the page ──

std::vector<BlockDecl> ptasPagina()
{
    std::vector<BlockDecl> out;

    BlockDecl banner;
    banner.kind = BlockDecl::Kind::Banner;
    banner.title = "Marco normativo PTAS: DS N°236 MINSAL · DS N°90 MOP (norma emisión a aguas superficiales) · DS "
                   "N°46 MOP (infiltración) · Formulario A5 Seremi Salud · NCh 1333 (calidad agua riego) · DS "
                   "N°40/2022 (aguas grises) · Código Sanitario Art. 71° a 74°";
    out.push_back(banner);

    BlockDecl proyecto;
    proyecto.title = "Selección de Tecnología de Tratamiento";
    proyecto.marker = "🏭";
    std::vector<Option> tecs, destinos;
    for (const Tecnologia& t : PTAS_TECN())
        tecs.push_back({t.key, t.opcion, ""});
    for (const Norma& n : PTAS_NORMAS())
        destinos.push_back({n.key, n.opcion, ""});
    // The initial values match calcPTAS's defaults for dotación (150) and peak factor (3.0). The
    // technology and destination start at the first entry of each table.
    proyecto.fields = {
        FieldDecl{.id = "ptas-tecnologia",
            .label = "Tecnología principal",
            .kind = FieldKind::Choice,
            .initial = "fosa_fafa",
            .options = tecs},
        FieldDecl{.id = "ptas-destino",
            .label = "Destino del efluente tratado",
            .kind = FieldKind::Choice,
            .initial = "infiltracion",
            .options = destinos},
        FieldDecl{.id = "ptas-n-hab",
            .label = "N° de habitantes / usuarios equivalentes",
            .kind = FieldKind::Number,
            .initial = "10",
            .step = 1,
            .min = 1},
        FieldDecl{.id = "ptas-dot",
            .label = "Dotación de aguas servidas (L/hab/día)",
            .kind = FieldKind::Number,
            .initial = "150",
            .hint = "Típico: Vivienda 150 · Oficina 50 · Restaurant 25 L/cubierto · Hotel 200 · Colegio con "
                    "internado 150",
            .step = 10,
            .min = 0},
        FieldDecl{.id = "ptas-fp",
            .label = "Factor de punta (Fp)",
            .kind = FieldKind::Number,
            .initial = "3.0",
            .hint = "Fp = Qmax/Qmed · Típico 2.5–3.5 (vivienda), 2.0 (grandes colectivos)",
            .step = 0.1,
            .min = 1.5},
    };
    // ptasToggleTecnologia fills these two lines with the technology's description and its energy
    // need.
    proyecto.children.push_back(typedBlock(WidgetBlock{INFO_TECNOLOGIA},
        {FieldDecl{.id = CAMPO_INFO, .kind = FieldKind::Line},
            FieldDecl{.id = CAMPO_ENERGIA, .kind = FieldKind::Line}}));
    out.push_back(proyecto);

    // One card of parameters per technology; only the selected one is shown.
    for (const ParametrosTec& p : PARAMETROS()) {
        BlockDecl card;
        card.id = idTarjeta(p.tec);
        card.title = std::string("Parámetros — ") + tecnologia(p.tec).nombre;
        card.marker = "⚙️";
        // Only the fosa_fafa card starts visible, matching the initial value of ptas-tecnologia.
        card.hidden = p.tec != std::string("fosa_fafa");
        for (const Parametro& c : p.campos) {
            FieldDecl f{.id = c.id,
                .label = c.label,
                .kind = c.opciones.empty() ? FieldKind::Number : FieldKind::Choice,
                .initial = c.inicial,
                .step = c.step,
                .min = c.min,
                .options = c.opciones};
            card.fields.push_back(f);
        }
        out.push_back(card);
    }

    BlockDecl limites;
    limites.title = "Límites de emisión del destino";
    limites.marker = "📏";
    // ptasToggleDestino fills these two lines, and the second stays hidden.
    limites.children.push_back(typedBlock(MessageBlock{"ptas-norma-titulo", "", ""},
        {FieldDecl{.id = "ptas-norma-titulo", .kind = FieldKind::Line},
            FieldDecl{.id = "ptas-norma-titulo-em", .kind = FieldKind::Line, .hidden = true}}));
    ResultTableBlock tl;
    tl.name = "ptas-limites";
    tl.columns = {{"Parámetro", false}, {"Límite", false}, {"Referencia", false}};
    tl.topics = {TOPIC_LIMITES};
    tl.rowHeight = 30;
    // The rows are rebuilt from the current destination each time TOPIC_LIMITES fires.
    tl.rows = [](Calculadora& c) {
        std::vector<ResultRow> rows;
        for (const LimiteFila& f : norma(c.fields().text("ptas-destino")).filas)
            rows.push_back({{{f.parametro}, {f.limite, Tone::Normal, true}, {f.referencia, Tone::Grey}}});
        return rows;
    };
    limites.children.push_back(typedBlock(tl));
    out.push_back(limites);

    BlockDecl cargasCard;
    cargasCard.title = "Cargas contaminantes típicas (per cápita)";
    cargasCard.marker = "🧪";
    cargasCard.fields = {
        FieldDecl{.id = "ptas-dbo-afl", .label = "DBO₅ afluente", .kind = FieldKind::Result, .unit = "mg/L"},
        FieldDecl{.id = "ptas-sst-afl", .label = "SST afluente", .kind = FieldKind::Result, .unit = "mg/L"},
        FieldDecl{.id = "ptas-q-med", .label = "Q medio diario", .kind = FieldKind::Result, .unit = "m³/día"},
        FieldDecl{.id = "ptas-q-max", .label = "Q max. horario", .kind = FieldKind::Result, .unit = "m³/día"},
        FieldDecl{.id = "ptas-cargas-fijas",
            .kind = FieldKind::Line,
            .initial = "Coliformes fecales: 10⁶–10⁸ NMP/100mL · Carga DBO₅/hab: 54 g/hab/día"},
    };
    out.push_back(cargasCard);

    BlockDecl resultados;
    resultados.title = "Resultados PTAS";
    resultados.marker = "📊";
    // The action name "calcPTAS" is the key that registrar binds to calcPTAS.
    resultados.buttons = {{"⚡ Calcular PTAS", "", "calcPTAS", true, ""}};
    ResultTableBlock tr;
    tr.name = "ptas-resultados-box";
    tr.columns = {{"Parámetro", false}, {"Valor", true}};
    tr.topics = {TOPIC_RESULTADOS};
    tr.rowHeight = 30;
    tr.empty = VACIO;
    tr.rows = [](Calculadora& c) {
        std::vector<ResultRow> rows;
        for (const BloqueResultado& b : c.moduleState<Ultimo>(STATE_KEY).bloques) {
            // Each block starts with a title row whose title cell has its third member set and
            // whose value is empty.
            rows.push_back({{{b.titulo, Tone::Normal, true}, {""}}});
            for (const FilaResultado& f : b.filas)
                rows.push_back({{{f.etiqueta}, {f.valor, f.tono, f.tono != Tone::Blue}}});
        }
        return rows;
    };
    resultados.children.push_back(typedBlock(tr));
    resultados.children.push_back(typedBlock(MessageBlock{"ptas-desinfeccion", "", ""},
        {FieldDecl{.id = "ptas-desinfeccion", .kind = FieldKind::Line},
            FieldDecl{.id = "ptas-desinfeccion-em",
                .kind = FieldKind::Line,
                .initial = "⚠ Se requiere desinfección del efluente:",
                .hidden = true}}));
    out.push_back(resultados);

    BlockDecl memoria;
    memoria.id = "ptas-memoria-card";
    // The report card stays hidden until calcPTAS shows it.
    memoria.hidden = true;
    memoria.title = "Memoria de cálculo PTAS — Formulario A5";
    memoria.marker = "📄";
    memoria.buttons = {{"📋 Copiar memoria", "Copia la memoria al portapapeles", "ptasCopiar", false, ""}};
    memoria.children.push_back(
        typedBlock(WidgetBlock{MEMORIA}, {FieldDecl{.id = CAMPO_MEMORIA, .kind = FieldKind::Line}}));
    out.push_back(memoria);

    BlockDecl catalogo;
    catalogo.title = "Catálogo Plantas Compactas Prefabricadas — Referencia Chile";
    catalogo.marker = "📦";
    // A fixed reference table that no calculation reads.
    catalogo.children.push_back(typedBlock(RefTableBlock{"ptas-catalogo",
        {"Fabricante", "Modelo", "Tecnología", "Hab. equiv.", "Q diseño (m³/día)", "DBO₅ efluente (mg/L)",
            "SST efluente (mg/L)", "Vol. total (m³)", "Energía (kWh/día)", "Norm. emisión"},
        {
            {"TEMAC", "One2Clean O2C-5", "SBR Aireación", "5", "0.75", "<25", "<30", "1.5", "0.8", "DS 90"},
            {"TEMAC", "One2Clean O2C-10", "SBR Aireación", "10", "1.5", "<25", "<30", "2.5", "1.2", "DS 90"},
            {"TEMAC", "Klaro 4", "Anaer.+Aeróbico", "4", "0.60", "<20", "<25", "2.0", "0.5", "DS 90/DS 46"},
            {"TEMAC", "Klaro 8", "Anaer.+Aeróbico", "8", "1.2", "<20", "<25", "3.5", "0.8", "DS 90/DS 46"},
            {"Biodigestor", "ROTOPLAS 1300", "Anaer. 3 cámaras", "6", "0.90", "<120", "<100", "1.3", "0",
                "DS 46 (infiltr.)"},
            {"Biodigestor", "ROTOPLAS 2000", "Anaer. 3 cámaras", "10", "1.5", "<120", "<100", "2.0", "0",
                "DS 46 (infiltr.)"},
            {"Hidrostal", "HT-15", "Lodos Activados", "15", "2.25", "<20", "<30", "4.5", "2.0", "DS 90"},
            {"Hidrostal", "HT-30", "Lodos Activados", "30", "4.5", "<20", "<30", "8.0", "3.5", "DS 90"},
            {"Diseño in situ", "Humedal FSSH", "Flujo subsuperf. horiz.", "Variable", "Variable", "<30", "<30",
                "Variable", "0", "DS 90/DS 46"},
        }}));
    catalogo.fields = {FieldDecl{.id = "ptas-catalogo-nota",
        .kind = FieldKind::Line,
        .initial = "Nota: Datos referenciales de fabricantes chilenos 2025. Verificar con fabricante las fichas "
                   "técnicas actualizadas y la resolución sanitaria vigente. La Seremi Salud puede exigir planta con "
                   "desinfección UV o cloración según el destino del efluente y la sensibilidad del receptor."}};
    out.push_back(catalogo);

    BlockDecl checklist;
    checklist.title = "Checklist Presentación PTAS ante Seremi Salud — Formulario A5";
    checklist.marker = "✅";
    std::vector<FieldDecl> ck;
    for (const auto* lista : {&CHECKLIST_DOCS(), &CHECKLIST_CRITERIOS()})
        for (const ItemChecklist& i : *lista)
            ck.push_back(FieldDecl{.id = i.id, .label = i.texto, .kind = FieldKind::Text});
    // The initial text assumes the 20 items of the two lists, and ptasActualizarChecklist
    // overwrites it on the first change.
    ck.push_back(FieldDecl{.id = CAMPO_AVANCE, .kind = FieldKind::Line, .initial = "0/20 ítems completados"});
    // Holds the bare percentage that ptasActualizarChecklist writes.
    ck.push_back(FieldDecl{.id = "ptas-ck-pct", .kind = FieldKind::Line, .initial = "0", .hidden = true});
    checklist.children.push_back(typedBlock(WidgetBlock{CHECKLIST}, std::move(ck)));
    out.push_back(checklist);
    return out;
}

void registrar(ModuleDecl& m)
{
    // These action names must match the ones set on the page's buttons.
    m.actions["calcPTAS"] = [](Calculadora& c) { calcPTAS(c); };
    m.actions["ptasCopiar"] = [](Calculadora& c) { ptasCopiarMemoria(c); };
    m.onInput["ptas-tecnologia"] = [](Calculadora& c) { ptasToggleTecnologia(c); };
    m.onInput["ptas-destino"] = [](Calculadora& c) { ptasToggleDestino(c); };
    // The load box follows what it shows as the user types.
    for (const char* id : {"ptas-n-hab", "ptas-dot", "ptas-fp"})
        m.onInput[id] = [](Calculadora& c) { ptaActualizarCargas(c); };
    // Any change to a checklist item recounts all 20 items.
    for (const auto* lista : {&CHECKLIST_DOCS(), &CHECKLIST_CRITERIOS()})
        for (const ItemChecklist& i : *lista)
            m.onInput[i.id] = [](Calculadora& c) { ptasActualizarChecklist(c); };
}

}  // namespace cx::ptas
