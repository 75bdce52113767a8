/*
 * Sizes domestic hot-water heaters in two ways and builds the panel that shows them. The
 * gas-heater path sums fixture flows into QI, takes the probable flow and the temperature rise,
 * and rounds up to a listed size. The storage path turns persons and daily allowance into an
 * equivalent stored volume, a tank size and an element power. The handlers read form fields, write
 * results and warnings back, then notify a topic so the matching catalog table rebuilds its rows
 * from the capacity text just written. calcACS also runs calcTermo, and acsModule wires each
 * handler to its inputs.
 */
#include "acs.h"

#include <algorithm>
#include <cmath>

#include "acs_reporte.h"
#include "calculator/core/demanda.h"
#include "calculator/core/entradas.h"
#include "calculator/core/form_bloques.h"
#include "calculator/modules/water_supply/mensajes.h"
#include "common/format.h"
#include "common/typed_input.h"

namespace cx::acs {

namespace {

// Field holding the selected sub-tab; acsSubTab writes it and the sub-tab block reads it.
const char* const SUBTAB = "acs-subtab";
// Same order as the Artefactos members duchas, lavatorios, lavaplatos, tinas; acsCalcQI, acsPreset
// and calcACS pair the two by position.
const char* const CONTEOS[] = {"acs-duchas", "acs-lavatorios", "acs-lavaplatos", "acs-tinas"};
// Inputs reset by the module's clear action.
const char* const ENTRADAS_CALEFON[] = {
    "acs-tipo", "acs-duchas", "acs-lavatorios", "acs-lavaplatos", "acs-tinas", "acs-gas", "acs-tf", "acs-tc"};
// Every id except termo-uso also triggers calcTermo on input.
const char* const ENTRADAS_TERMO[] = {
    "termo-uso", "termo-n", "termo-dot", "termo-fs", "termo-tf", "termo-tacum", "termo-tuso", "termo-hrec"};
// Result fields reset by clear, so they go back to their declared initial text.
const char* const RESULTADOS_CALEFON[] = {
    "acs-r-qi", "acs-r-qmp", "acs-r-dt", "acs-r-lmin", "acs-m-qi", "acs-m-qmp", "acs-m-dt", "acs-m-pot", "acs-m-cap"};
const char* const RESULTADOS_TERMO[] = {"termo-r-vbr", "termo-r-vfs", "termo-r-cap", "termo-m-vbr", "termo-m-vfs",
    "termo-m-fm", "termo-m-veq", "termo-m-cap", "termo-m-pot", "termo-m-trec", "termo-m-kwh"};

// The storage element powers offered, kW.
constexpr double POT_TERMO[] = {1.5, 2.0, 2.5};
// A flow in L/min divided by 60 is taken as kg/s of water; times this and a rise in °C it gives
// kW.
constexpr double CP_AGUA = 4.186;  // kJ/(kg·°C)

}  // namespace

// Any other type, including "custom", yields a default Artefactos.
Artefactos presetACS(const std::string& tipo)
{
    if (tipo == "viv1" || tipo == "dpto")
        return {1, 1, 1, 0};
    if (tipo == "viv2")
        return {1, 2, 1, 0};
    if (tipo == "viv3")
        return {2, 2, 1, 1};
    if (tipo == "hotel")
        return {1, 1, 0, 1};
    return {};
}

// Installed flow: each fixture count times its per-fixture flow.
double qiACS(const Artefactos& a)
{
    return QI_DUCHA * a.duchas + QI_LAVATORIO * a.lavatorios + QI_LAVAPLATOS * a.lavaplatos + QI_TINA * a.tinas;
}

// Kept in ascending order, because siguienteComercial returns the first entry that is large
// enough.
const std::vector<double>& CALF_CAPS()
{
    static const std::vector<double> t = {5, 6, 7, 10, 11, 13, 14, 16, 20, 24};
    return t;
}

// Ascending for the same reason as CALF_CAPS.
const std::vector<double>& TERMO_CAPS()
{
    static const std::vector<double> t = {30, 50, 80, 100, 120, 150, 200, 300, 500};
    return t;
}

// Returns the smallest listed size not below requerido, e.g. 75 in TERMO_CAPS gives 80 and 500
// gives 500; anything above the last entry gives no value, which callers show as "no commercial
// size".
std::optional<double> siguienteComercial(const std::vector<double>& caps, double requerido)
{
    for (double c : caps)
        if (c >= requerido)
            return c;
    return std::nullopt;
}

// Power example: a probable flow of 10 L/min and a rise of 45 − 15 = 30 °C give 10 / 60 × 4.186 ×
// 30 ≈ 20.9 kW.
Calefon calcularCalefon(const Artefactos& a, double tf, double tc)
{
    Calefon r;
    r.qi = qiACS(a);
    // NCh 2485 probable flow, whatever demand method the country profile uses for cold water.
    r.qmp = r.qi > 0 ? qmpHunter(r.qi) : 0;
    r.dt = tc - tf;
    r.pot = r.qmp / 60.0 * CP_AGUA * r.dt;
    // The size is chosen for the flow as it is shown.
    r.cap = siguienteComercial(CALF_CAPS(), std::round(r.qmp * 100.0) / 100.0);
    return r;
}

// Worked with the form defaults (4 persons, 40 L, FS 0.70, 15/60/45 °C, 8 h): vb 160, vfs 112, fm
// 0.667, veq 74.7, rounded to 75, size 80; energy 80 × 4.186 × 45 ≈ 15 070 kJ, potMin ≈ 0.52 kW,
// element 1.5 kW, recharge ≈ 2.8 h, about 4.19 kWh.
Termo calcularTermo(const DatosTermo& d)
{
    Termo r;
    r.vb = d.n * d.dot;
    r.vfs = r.vb * d.fs;
    // Share of the mixed water at tuso that comes from the tank; tacum equal to tf makes this
    // non-finite, and calcTermo then stops at resultadosFinitos.
    r.fm = (d.tuso - d.tf) / (d.tacum - d.tf);
    r.veq = r.vfs * r.fm;
    // Rounded to whole litres, as the memory shows veq, so the chosen size agrees with the
    // displayed volume.
    const double veqMostrado = std::round(r.veq);
    r.cap = siguienteComercial(TERMO_CAPS(), veqMostrado);
    // Beyond the largest heater the element must still heat the whole volume required.
    r.volumen = r.cap ? *r.cap : veqMostrado;
    const double energiaKj = r.volumen * CP_AGUA * (d.tacum - d.tf);
    // kJ divided by the recharge seconds gives kW.
    r.potMin = energiaKj / (d.hrec * 3600.0);
    // Starts at the largest element. The loop then takes the smallest power strictly above potMin,
    // so a potMin of exactly 2.0 gets 2.5. Above 2.5 the largest stays and the recharge outlasts
    // hrec.
    r.pot = POT_TERMO[2];
    for (double p : POT_TERMO)
        if (r.potMin < p) {
            r.pot = p;
            break;
        }
    // With a power chosen by the loop this is always less than hrec, since that power exceeds
    // potMin.
    r.trec = energiaKj / (r.pot * 3600.0);
    // pot × trec reduces to energiaKj / 3600: the day's energy in kWh, whatever element is chosen.
    r.kwh = r.pot * r.trec;
    return r;
}

// An unknown use gives no preset, and termoPreset then leaves the allowance and factor fields
// untouched.
std::optional<PresetTermo> presetTermo(const std::string& uso)
{
    if (uso == "viv")
        return PresetTermo{40, 0.75, "Vivienda: 30–50 L/persona/día"};
    if (uso == "hotel")
        return PresetTermo{65, 0.70, "Hotel: 50–80 L/cama/día"};
    if (uso == "clinica")
        return PresetTermo{110, 0.80, "Clínica: 80–150 L/cama/día"};
    if (uso == "rest")
        return PresetTermo{12, 0.85, "Restaurant: 8–15 L/cubierto/día"};
    if (uso == "ofic")
        return PresetTermo{4, 0.60, "Oficinas: 3–5 L/trabajador/día"};
    return std::nullopt;
}

// ── catalogs ──

const std::vector<ModeloCalefon>& CALEFONES_CAT()
{
    // Label for models that take either gas; the gas filter matches by substring, so both "GLP"
    // and "GN" select these models.
    static const char* M = "GLP/GN";
    // A model's position in this vector is the indice that FilaCatalogo and CatalogRow carry.
    static const std::vector<ModeloCalefon> t = {
        {"Junkers", "HydroBase Smart C 5L", "Ionizado", 5, M, "Natural", 8.0, 0.15, true},
        {"Junkers", "HydroBase Smart C 7L", "Ionizado", 7, M, "Natural", 11.5, 0.15, true},
        {"Junkers", "HydroSense 7L", "Ionizado", 7, M, "Natural", 12.0, 0.15, true},
        {"Junkers", "Piezo Eléctrico 11L", "Piezo", 11, M, "Natural", 18.0, 0.20, true},
        {"Junkers", "Piezo Eléctrico 14L", "Piezo", 14, M, "Natural", 22.0, 0.20, true},
        {"Junkers", "HydroSense 14L", "Ionizado", 14, M, "Natural", 22.0, 0.15, true},
        {"Junkers", "HydroSense Tiro Forc.", "Ionizado", 11, M, "Forzado", 18.0, 0.15, true},
        {"Rheem", "Calefón 6L GN", "Piezo", 6, "GN", "Natural", 10.0, 0.20, true},
        {"Rheem", "Calefón 10L GLP", "Piezo", 10, "GLP", "Natural", 16.0, 0.20, true},
        {"Rheem", "Calefón 13L GLP", "Electrón", 13, "GLP", "Natural", 20.0, 0.20, true},
        {"Rheem", "Calefón 13L GN", "Electrón", 13, "GN", "Natural", 20.0, 0.20, true},
        {"Rheem", "Calefón 20L Tiro Forc.", "Electrón", 20, M, "Forzado", 30.0, 0.20, true},
        {"Midas", "Calefón 6L GLP", "Piezo", 6, "GLP", "Natural", 10.0, 0.20, true},
        {"Midas", "Calefón 10L GLP", "Piezo", 10, "GLP", "Natural", 16.0, 0.20, true},
        {"Midas", "Calefón 10L GN", "Ionizado", 10, "GN", "Natural", 16.0, 0.15, true},
        {"Midas", "Calefón 14L GLP", "Ionizado", 14, "GLP", "Natural", 22.0, 0.15, true},
        {"Midas", "Calefón 14L GN", "Ionizado", 14, "GN", "Natural", 22.0, 0.15, true},
        {"Eslabon", "Magnum 7L GLP", "Ionizado", 7, "GLP", "Natural", 11.5, 0.15, true},
        {"Eslabon", "Magnum 10L GLP", "Ionizado", 10, "GLP", "Natural", 16.0, 0.15, true},
        {"Eslabon", "Magnum 13L GN", "Ionizado", 13, "GN", "Natural", 20.0, 0.15, true},
        {"Eslabon", "Magnum TF 11L", "Ionizado", 11, M, "Forzado", 18.0, 0.15, true},
        {"Sindelen", "CG-610GN", "Piezo", 6, "GN", "Natural", 10.0, 0.20, true},
        {"Sindelen", "CG-1010GN", "Ionizado", 10, "GN", "Natural", 16.0, 0.15, true},
        {"Sindelen", "CG-1010GLP", "Ionizado", 10, "GLP", "Natural", 16.0, 0.15, true},
    };
    return t;
}

const std::vector<ModeloTermo>& TERMOS_CAT()
{
    // The energy filter compares whole strings, so this must equal the "Eléctrico" option value of
    // termo-en-f exactly.
    static const char* E = "Eléctrico";
    static const std::vector<ModeloTermo> t = {
        {"Rheem", "Digital Mural 30L", E, 30, 1.5, "220V", "Mural", 75, "A"},
        {"Rheem", "Digital Mural 50L", E, 50, 1.5, "220V", "Mural", 75, "A"},
        {"Rheem", "Digital Mural 80L", E, 80, 2.0, "220V", "Mural", 75, "A"},
        {"Rheem", "Digital Mural 100L", E, 100, 2.0, "220V", "Mural", 75, "A"},
        {"Rheem", "Digital Mural 120L", E, 120, 2.0, "220V", "Mural", 75, "A"},
        {"Rheem", "Everkleen Piso 152L", E, 152, 2.0, "220V", "Piso", 75, "B"},
        {"Junkers", "ES 030 (30L)", E, 30, 1.5, "220V", "Mural", 70, "B"},
        {"Junkers", "ES 050 (50L)", E, 50, 1.5, "220V", "Mural", 70, "B"},
        {"Junkers", "ES 080 (80L)", E, 80, 2.0, "220V", "Mural", 70, "B"},
        {"Junkers", "ES 100 (100L)", E, 100, 2.0, "220V", "Mural", 70, "B"},
        {"Junkers", "ES 150 (150L)", E, 150, 2.0, "220V", "Piso", 70, "B"},
        {"Splendid", "TE 30 Smart", E, 30, 1.5, "220V", "Mural", 70, "B"},
        {"Splendid", "TE 50 Smart", E, 50, 1.5, "220V", "Mural", 70, "B"},
        {"Splendid", "TE 80 Smart", E, 80, 2.0, "220V", "Mural", 70, "B"},
        {"Splendid", "TE 100 Smart", E, 100, 2.0, "220V", "Mural", 70, "B"},
        {"Splendid", "TE 200 Piso", E, 200, 2.5, "220V", "Piso", 70, "B"},
        {"Midas", "Termo E 30L", E, 30, 1.5, "220V", "Mural", 70, "B"},
        {"Midas", "Termo E 50L", E, 50, 1.5, "220V", "Mural", 70, "B"},
        {"Midas", "Termo E 100L", E, 100, 2.0, "220V", "Mural", 70, "B"},
        {"Rheem", "Gas 120L GLP", "Gas", 120, 15, "N/A", "Piso", 75, "A"},
        {"Rheem", "Gas 180L GN", "Gas", 180, 20, "N/A", "Piso", 75, "A"},
    };
    return t;
}

namespace {

// Shared filter for both catalogs. A model passes the brand substring test and the kind-specific
// predicate. It is then marked compliant when a requirement is known, optionally kept only if
// compliant, and the survivors are ordered for display.
template <typename Modelo, typename Pasa>
std::vector<FilaCatalogo> filtrar(
    const std::vector<Modelo>& cat, const FiltroCatalogo& f, std::optional<double> requerido, Pasa pasa)
{
    std::vector<FilaCatalogo> out;
    for (std::size_t i = 0; i < cat.size(); ++i) {
        const Modelo& m = cat[i];
        // Case-sensitive substring match; an empty brand filter keeps every model.
        if (!f.marca.empty() && std::string(m.marca).find(f.marca) == std::string::npos)
            continue;
        if (!pasa(m))
            continue;
        // cumple stays empty when no capacity has been calculated yet.
        FilaCatalogo fila{i, std::nullopt};
        if (requerido)
            fila.cumple = m.cap >= *requerido;
        // With "only compatible" chosen but no requirement, no row has cumple true, so the table
        // shows its empty message.
        if (f.soloCompatibles && fila.cumple != true)
            continue;
        out.push_back(fila);
    }
    // Compliant models first, then ascending capacity; the stable sort keeps catalog order among
    // equal capacities.
    std::stable_sort(out.begin(), out.end(), [&cat](const FilaCatalogo& a, const FilaCatalogo& b) {
        const bool ca = a.cumple == true, cb = b.cumple == true;
        if (ca != cb)
            return ca;
        return cat[a.indice].cap < cat[b.indice].cap;
    });
    return out;
}

}  // namespace

// The gas filter is a substring test, so the "GLP/GN" models pass either choice.
std::vector<FilaCatalogo> filtrarCalefones(const FiltroCatalogo& f, std::optional<double> requerido)
{
    return filtrar(CALEFONES_CAT(), f, requerido,
        [&f](const ModeloCalefon& m) { return f.gas.empty() || std::string(m.gas).find(f.gas) != std::string::npos; });
}

// The energy filter needs an exact match, unlike the gas filter.
std::vector<FilaCatalogo> filtrarTermos(const FiltroCatalogo& f, std::optional<double> requerido)
{
    return filtrar(
        TERMOS_CAT(), f, requerido, [&f](const ModeloTermo& m) { return f.energia.empty() || f.energia == m.energia; });
}

// Reads the first number in a shown result text such as "80 L"; a missing, zero or negative number
// means no requirement, and every row then shows "Calcule primero".
std::optional<double> capacidadRequerida(const std::string& texto)
{
    const auto v = parseFirstNumber(texto);
    if (!v || !(*v > 0))
        return std::nullopt;
    return v;
}

// ── handlers ──

void acsSubTab(Calculadora& calc, const std::string& tab)
{
    calc.fields().setText(SUBTAB, tab);
}

// Recomputes only the QI display from the typed counts; a count that does not parse counts as 0.
void acsCalcQI(Calculadora& calc)
{
    const FieldStore& fs = calc.fields();
    Artefactos a;
    double* cuentas[] = {&a.duchas, &a.lavatorios, &a.lavaplatos, &a.tinas};
    for (std::size_t i = 0; i < 4; ++i)
        *cuentas[i] = parseTypedInput(fs.text(CONTEOS[i])).value_or(0.0);
    calc.fields().setText("acs-qi-display", fixed(qiACS(a), 1) + " L/min");
}

// Overwrites all four counts with the use type's preset, then refreshes the QI display to match.
void acsPreset(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    const Artefactos a = presetACS(fs.text("acs-tipo"));
    const double cuentas[] = {a.duchas, a.lavatorios, a.lavaplatos, a.tinas};
    for (std::size_t i = 0; i < 4; ++i)
        fs.setText(CONTEOS[i], plainNumber(cuentas[i]));
    acsCalcQI(calc);
}

// Full gas-heater calculation for Calcular: reads and checks the inputs, sizes the heater, writes
// results and the capacity message, then refreshes the catalog and the storage calculation.
void calcACS(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    LecturaEntradas entradas(calc);
    std::optional<double> cuentas[4];
    for (std::size_t i = 0; i < 4; ++i)
        cuentas[i] = entradas.numero(CONTEOS[i]);
    const auto tf = entradas.numero("acs-tf");
    const auto tc = entradas.numero("acs-tc");
    // With any invalid entry nothing is written and the previous results stay.
    if (!entradas.validas())
        return;
    // Only negative counts are rejected; fractional counts pass.
    for (const auto& c : cuentas)
        if (c && *c < 0) {
            calc.showToast("⚠ El número de artefactos no puede ser negativo");
            return;
        }
    // Empty counts count as zero, and empty temperatures fall back to 15 °C and 45 °C.
    const Artefactos a{cuentas[0].value_or(0), cuentas[1].value_or(0), cuentas[2].value_or(0), cuentas[3].value_or(0)};
    const Calefon r = calcularCalefon(a, tf.value_or(15), tc.value_or(45));
    // A non-finite result stops here, before any field is written.
    if (!resultadosFinitos(calc, {r.qi, r.qmp, r.dt, r.pot}))
        return;

    fs.setText("acs-r-qi", fixed(r.qi, 1));
    fs.setText("acs-r-qmp", fixed(r.qmp, 2));
    fs.setText("acs-r-dt", fixed(r.dt, 0));
    fs.setText("acs-m-qi", fixed(r.qi, 1) + " L/min");
    fs.setText("acs-m-qmp", fixed(r.qmp, 2) + " L/min");
    fs.setText("acs-m-dt", fixed(r.dt, 0) + " °C");
    fs.setText("acs-m-pot", fixed(r.pot, 1) + " kW");

    // The adopted size satisfies the flow, or says it cannot and by how much.
    const double mayorCatalogo = CALEFONES_CAT().empty()
        ? 0.0
        : std::max_element(
            CALEFONES_CAT().begin(), CALEFONES_CAT().end(), [](const ModeloCalefon& x, const ModeloCalefon& y) {
                return x.cap < y.cap;
            })->cap;
    // The largest catalog model is 20 L/min, below the top listed size of 24, so an adopted 24
    // L/min is amber: a size exists but no listed model reaches it.
    const std::string qmpTxt = fixed(r.qmp, 2);
    if (r.cap) {
        const std::string cap = plainNumber(*r.cap) + " L/min";
        fs.setText("acs-r-lmin", cap);
        fs.setText("acs-m-cap", cap);
        if (*r.cap > mayorCatalogo) {
            fs.setLevel("acs-r-lmin", Level::Amber);
            equipos::escribirMensaje(calc, "acs-cap-msg",
                "⚠ Capacidad " + cap + ": ningún calefón del catálogo la alcanza (el mayor entrega "
                    + plainNumber(mayorCatalogo) + " L/min para un QMP AC de " + qmpTxt
                    + " L/min). Consulte un modelo de " + cap
                    + " o más con el fabricante, o reparta los artefactos entre dos calefones.",
                Level::Amber, {"Capacidad " + cap + ":"});
        } else {
            fs.setLevel("acs-r-lmin", Level::Green);
            equipos::ocultarMensaje(calc, "acs-cap-msg");
        }
    } else {
        // No listed size reaches the flow: e.g. a probable flow of 26.50 against 24 reports a
        // shortfall of 2.50 L/min.
        const double mayor = CALF_CAPS().back();
        fs.setText("acs-r-lmin", "> " + plainNumber(mayor) + " L/min");
        fs.setText("acs-m-cap", "Sin calefón comercial: requiere ≥ " + qmpTxt + " L/min");
        fs.setLevel("acs-r-lmin", Level::Red);
        equipos::escribirMensaje(calc, "acs-cap-msg",
            "✗ Ningún calefón comercial alcanza el QMP AC de " + qmpTxt + " L/min: el mayor entrega "
                + plainNumber(mayor) + " L/min (faltan " + fixed(r.qmp - mayor, 2)
                + " L/min). Reparta los artefactos entre dos o más calefones o use un termo de acumulación.",
            Level::Red, {"Ningún calefón comercial", qmpTxt + " L/min:"});
    }
    // Keeps the QI display in step with the counts just used.
    acsCalcQI(calc);
    // Must follow the acs-m-cap write, since the catalog rows read their requirement from that
    // text.
    calc.notify(TOPIC_CALEFONES);
    // Calcular also refreshes the storage-heater results from their own inputs.
    calcTermo(calc);
    calc.showToast("Calentador ACS calculado correctamente");
    calc.autoSave();
}

// Storage-heater calculation, run on Calcular through calcACS, on each storage input and after a
// preset. It writes volumes, size, power and recharge time, then the combined capacity and power
// message.
void calcTermo(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    LecturaEntradas entradas(calc);
    const auto n = entradas.numero("termo-n");
    const auto dot = entradas.numero("termo-dot");
    const auto fsim = entradas.numero("termo-fs");
    const auto tf = entradas.numero("termo-tf");
    const auto tacum = entradas.numero("termo-tacum");
    const auto tuso = entradas.numero("termo-tuso");
    const auto hrec = entradas.numero("termo-hrec");
    if (!entradas.validas())
        return;
    // Without persons the previous results stay.
    if (!n || !(*n > 0))
        return;
    // A zero entry is treated like a missing one: e.g. a cold-water temperature of 0 becomes 15
    // °C, and zero recharge hours become 8, which avoids dividing by zero.
    const auto o = [](const std::optional<double>& v, double porDefecto) { return v && *v != 0 ? *v : porDefecto; };
    const DatosTermo d{*n, o(dot, 40), o(fsim, 0.70), o(tf, 15), o(tacum, 60), o(tuso, 45), o(hrec, 8)};
    const Termo r = calcularTermo(d);
    if (!resultadosFinitos(calc, {r.vb, r.vfs, r.fm, r.veq, r.potMin, r.trec, r.kwh}))
        return;

    fs.setText("termo-r-vbr", fixed(r.vb, 0));
    fs.setText("termo-r-vfs", fixed(r.vfs, 0));
    fs.setText("termo-m-vbr", fixed(r.vb, 0) + " L/día");
    fs.setText("termo-m-vfs", fixed(r.vfs, 0) + " L/día");
    fs.setText("termo-m-fm", fixed(r.fm, 2) + "  (Fm = (Tuso-Tf)/(Tacum-Tf))");
    fs.setText("termo-m-veq", fixed(r.veq, 0) + " L");
    fs.setText("termo-m-pot", fixed(r.pot, 1) + " kW");
    fs.setText("termo-m-trec", fixed(r.trec, 1) + " h");
    fs.setText("termo-m-kwh", fixed(r.kwh, 2) + " kWh/día");

    // The largest termo in the catalog is 200 L, so adopted sizes of 300 or 500 L are flagged
    // amber.
    double mayorCatalogo = 0;
    for (const ModeloTermo& m : TERMOS_CAT())
        mayorCatalogo = std::max(mayorCatalogo, m.cap);
    const std::string veq = fixed(r.veq, 0);
    std::string aviso;
    std::vector<std::string> enfasis;
    Level nivel = Level::Green;
    if (r.cap) {
        const std::string cap = plainNumber(*r.cap) + " L";
        fs.setText("termo-r-cap", cap);
        fs.setText("termo-m-cap", cap);
        if (*r.cap > mayorCatalogo) {
            nivel = Level::Amber;
            aviso = "⚠ Capacidad " + cap + ": ningún termo del catálogo la alcanza (el mayor acumula "
                + plainNumber(mayorCatalogo) + " L). Consulte un acumulador de " + cap
                + " o más, o instale termos en paralelo.";
            enfasis.push_back("Capacidad " + cap + ":");
        }
    } else {
        const double mayor = TERMO_CAPS().back();
        fs.setText("termo-r-cap", "> " + plainNumber(mayor) + " L");
        fs.setText("termo-m-cap", "Sin termo comercial: requiere ≥ " + veq + " L");
        nivel = Level::Red;
        // The shortfall uses the rounded volume, matching the whole litres shown: veq 612.4
        // against 500 gives 112 L.
        aviso = "✗ El volumen equivalente de " + veq + " L supera el mayor termo comercial (" + plainNumber(mayor)
            + " L, faltan " + fixed(std::round(r.veq) - mayor, 0)
            + " L). Instale termos en paralelo o un estanque acumulador de al menos " + veq + " L.";
        enfasis.push_back(veq + " L");
    }
    // The largest element cannot heat the volume within the recharge hours: said, with the time it
    // really takes.
    if (r.potMin > POT_TERMO[2]) {
        // The power warning outranks the amber capacity warning and is appended as a second line.
        nivel = Level::Red;
        aviso += std::string(aviso.empty() ? "" : "\n") + "✗ La potencia mínima de " + fixed(r.potMin, 2)
            + " kW supera la mayor resistencia (" + fixed(POT_TERMO[2], 1) + " kW): con ella la recarga toma "
            + fixed(r.trec, 1) + " h, más que las " + plainNumber(d.hrec) + " h disponibles.";
        enfasis.push_back("potencia mínima de " + fixed(r.potMin, 2) + " kW");
    }
    fs.setLevel("termo-r-cap", nivel);
    // The power row is marked only in the power case; otherwise its level is cleared.
    fs.setLevel("termo-m-pot", r.potMin > POT_TERMO[2] ? Level::Red : Level::None);
    if (aviso.empty())
        equipos::ocultarMensaje(calc, "termo-cap-msg");
    else
        equipos::escribirMensaje(calc, "termo-cap-msg", aviso, nivel, enfasis);
    calc.notify(TOPIC_TERMOS);
}

// Applies the use's allowance, factor and hint when the use is known, then always recalculates.
void termoPreset(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    if (const auto p = presetTermo(fs.text("termo-uso"))) {
        fs.setText("termo-dot", plainNumber(p->dot));
        fs.setText("termo-fs", fixed(p->fs, 2));
        fs.setText("termo-dot-hint", p->hint);
    }
    calcTermo(calc);
}

namespace {

// ── form ──

FieldDecl resultado(const char* id, const char* etiqueta, const char* unidad = "", const char* inicial = "—")
{
    // Result fields show "—" until a calculation writes them.
    return FieldDecl{.id = id, .label = etiqueta, .kind = FieldKind::Result, .unit = unidad, .initial = inicial};
}

FieldDecl linea(const char* id, const std::string& texto)
{
    return FieldDecl{.id = id, .kind = FieldKind::Line, .initial = texto};
}

FieldDecl eleccion(const char* id, const char* etiqueta, const char* inicial, std::vector<Option> opciones)
{
    return FieldDecl{
        .id = id, .label = etiqueta, .kind = FieldKind::Choice, .initial = inicial, .options = std::move(opciones)};
}

FieldDecl numero(const char* id, const char* etiqueta, const char* inicial, double step, double min,
    const char* hint = "", const char* unidad = "")
{
    return FieldDecl{.id = id,
        .label = etiqueta,
        .kind = FieldKind::Number,
        .unit = unidad,
        .initial = inicial,
        .hint = hint,
        .step = step,
        .min = min};
}

BlockDecl tabla(const char* nombre, std::vector<std::string> columnas, std::vector<std::vector<std::string>> filas)
{
    return typedBlock(RefTableBlock{.name = nombre, .columns = std::move(columnas), .rows = std::move(filas)});
}

// Grey "Calcule primero" until both a verdict and a requirement exist; otherwise green or red with
// the comparison written out, e.g. "❌ No · 14 < 16 L/min".
CatalogCell cumpleCelda(std::optional<bool> cumple, double cap, std::optional<double> req, const char* unidad)
{
    if (!cumple || !req)
        return {"Calcule primero", Tone::Grey, false};
    if (*cumple)
        return {"✅ Sí · " + plainNumber(cap) + " ≥ " + plainNumber(*req) + " " + unidad, Tone::Green, true};
    return {"❌ No · " + plainNumber(cap) + " < " + plainNumber(*req) + " " + unidad, Tone::Red, false};
}

// Gas-heater catalog table; verdict 9 is the index of the "Cumple" column, and rows are rebuilt
// whenever TOPIC_CALEFONES is notified.
CatalogBlock catalogoCalefones()
{
    CatalogBlock cfg;
    cfg.name = "calf-catalogo";
    cfg.columns = {"Marca", "Modelo", "Encendido", "Cap. (L/min)", "Gas", "Tiraje", "Potencia (kW)", "P.mín. (bar)",
        "Cert. SEC", "Cumple"};
    cfg.flexible = {1, 2};
    cfg.verdict = 9;
    cfg.topic = TOPIC_CALEFONES;
    cfg.empty = "Sin calefones con los filtros seleccionados";
    cfg.rows = [](Calculadora& calc) {
        const FieldStore& fs = calc.fields();
        const auto req = capacidadRequerida(fs.text("acs-m-cap"));
        // The fields in order are brand, gas, energy and only-compatible; the energy filter does
        // not apply to gas heaters.
        const FiltroCatalogo f{fs.text("calf-marca"), fs.text("calf-gas-f"), "", fs.text("calf-compat") == "1"};
        std::vector<CatalogRow> out;
        for (const FilaCatalogo& fila : filtrarCalefones(f, req)) {
            const ModeloCalefon& m = CALEFONES_CAT()[fila.indice];
            out.push_back(CatalogRow{fila.indice, m.marca,
                {{m.modelo, Tone::Normal, true}, {m.enc}, {plainNumber(m.cap)}, {m.gas}, {m.tiraje}, {fixed(m.pot, 1)},
                    {fixed(m.pmin, 2)}, {m.sec ? "✅ Sí" : "—"}, cumpleCelda(fila.cumple, m.cap, req, "L/min")},
                "", fila.cumple == true});
        }
        return out;
    };
    return cfg;
}

CatalogBlock catalogoTermos()
{
    CatalogBlock cfg;
    cfg.name = "termo-catalogo";
    cfg.columns = {"Marca", "Modelo", "Energía", "Cap. (L)", "Potencia (kW)", "Voltaje", "Tipo", "T° máx (°C)",
        "Eficiencia", "Cumple"};
    cfg.flexible = {1, 2};
    cfg.verdict = 9;
    cfg.topic = TOPIC_TERMOS;
    cfg.empty = "Sin termos con los filtros seleccionados";
    cfg.rows = [](Calculadora& calc) {
        const FieldStore& fs = calc.fields();
        const auto req = capacidadRequerida(fs.text("termo-m-cap"));
        // The gas slot is empty here; termos are filtered by energy instead.
        const FiltroCatalogo f{fs.text("termo-marca"), "", fs.text("termo-en-f"), fs.text("termo-compat") == "1"};
        std::vector<CatalogRow> out;
        for (const FilaCatalogo& fila : filtrarTermos(f, req)) {
            const ModeloTermo& m = TERMOS_CAT()[fila.indice];
            out.push_back(CatalogRow{fila.indice, m.marca,
                {{m.modelo, Tone::Normal, true}, {m.energia}, {plainNumber(m.cap)}, {fixed(m.pot, 1)}, {m.volt},
                    {m.tipo}, {plainNumber(m.tmax)}, {m.efic}, cumpleCelda(fila.cumple, m.cap, req, "L")},
                "", fila.cumple == true});
        }
        return out;
    };
    return cfg;
}

// Gas-heater sub-tab: inputs, fixture counts, results, capacity message, calculation memory and
// catalog.
std::vector<BlockDecl> paginaCalefon()
{
    std::vector<BlockDecl> out;
    BlockDecl datos = tarjeta("Datos — Calefón", "🔥");
    datos.columns = 4;
    datos.fields = {
        eleccion("acs-tipo", "Tipo de uso", "viv2",
            {{"viv1", "Vivienda 1–2 personas (1 baño)", ""}, {"viv2", "Vivienda 3–4 personas (2 baños)", ""},
                {"viv3", "Vivienda 5+ personas (3 baños)", ""}, {"dpto", "Departamento estándar", ""},
                {"hotel", "Hotel / Hostal (por habitación)", ""}, {"custom", "Personalizado", ""}}),
        eleccion("acs-gas", "Tipo de gas disponible", "GN",
            {{"GLP", "Gas licuado GLP (balón / estanque)", ""}, {"GN", "Gas natural (red domiciliaria)", ""}}),
        numero("acs-tf", "T° agua de red — agua fría (°C)", "15", 1, 5,
            "Norte: 18–22°C · Centro: 12–15°C · Sur: 8–12°C · Austral: 5–8°C"),
        numero("acs-tc", "T° ACS deseada (°C)", "45", 1, 35, "Ducha/baño: 40–45°C recomendado"),
    };
    out.push_back(datos);

    // The counts start as the initial use type's preset, so the form agrees with its selector.
    BlockDecl art = tarjeta("Artefactos AC simultáneos a abastecer", "🚿");
    art.columns = 4;
    // These initial counts (1, 2, 1, 0) equal presetACS("viv2"), the selector's initial value;
    // change both together.
    art.fields = {
        numero("acs-duchas", "Duchas / Tinas-ducha", "1", 1, 0, "× 8 L/min"),
        numero("acs-lavatorios", "Lavatorios (lavamanos)", "2", 1, 0, "× 5 L/min"),
        numero("acs-lavaplatos", "Lavaplatos cocina", "1", 1, 0, "× 8 L/min"),
        numero("acs-tinas", "Tinas de baño", "0", 1, 0, "× 12 L/min"),
        // The flow of the initial counts, so that the first frame shows what the counts give.
        resultado("acs-qi-display", "QI AC total instalado:", "", "26.0 L/min"),
    };
    out.push_back(art);

    BlockDecl res = tarjeta("Resultados — Calefón", "📊");
    res.fields = {
        FieldDecl{.id = "acs-r-lmin",
            .label = "Capacidad calefón recomendada",
            .kind = FieldKind::Result,
            .initial = "—",
            .hint = "Siguiente modelo comercial disponible"},
        resultado("acs-r-qi", "QI AC", "L/min"),
        resultado("acs-r-qmp", "QMP AC", "L/min"),
        resultado("acs-r-dt", "ΔT", "°C"),
    };
    out.push_back(res);
    out.push_back(equipos::bloqueMensaje("acs-cap-msg"));

    BlockDecl mem = tarjeta("Memoria de cálculo — Calefón", "📋",
        "RIDAA Art.52°: Indicar en plano del proyecto la marca, modelo, capacidad (L/min) y pérdida de carga del "
        "calefón seleccionado.");
    mem.columns = 3;
    mem.fields = {
        resultado("acs-m-qi", "QI AC instalado (L/min):"),
        resultado("acs-m-qmp", "QMP AC — NCh 2485 (L/min):"),
        resultado("acs-m-dt", "ΔT = T_cal − T_fría (°C):"),
        resultado("acs-m-pot", "Potencia mínima requerida (kW):"),
        resultado("acs-m-cap", "Capacidad adoptada (L/min):"),
        resultado("acs-m-pc", "Pérdida de carga calefón (mca):", "", "1.5–3.0 (ver fabricante)"),
        resultado("acs-m-tub", "Tubería mínima AC (NCh 2485):", "", "Ø 19 mm — Cu o equivalente"),
        resultado("acs-m-nota", "Nota NCh 2485 §5.1:", "", "QI AC NO se suma al QI AF"),
    };
    out.push_back(mem);

    BlockDecl cat = tarjeta("Catálogo Calefones — Modelos disponibles en Chile", "📦", "✅ = cumple capacidad calculada");
    cat.columns = 4;
    cat.fields = {
        eleccion("calf-marca", "Marca", "",
            {{"", "Todas", ""}, {"Junkers", "Junkers (Bosch)", ""}, {"Rheem", "Rheem", ""}, {"Midas", "Midas", ""},
                {"Eslabon", "Eslabón de Lujo", ""}, {"Sindelen", "Sindelen", ""}}),
        eleccion("calf-gas-f", "Gas", "", {{"", "Todos", ""}, {"GLP", "GLP", ""}, {"GN", "Gas natural", ""}}),
        eleccion("calf-compat", "Mostrar", "", {{"", "Todos", ""}, {"1", "Solo ✅ compatibles", ""}}),
    };
    // The catalog table goes inside the catalog card as a typed child block, under the filter
    // selectors.
    BlockDecl tablaCal;
    tablaCal.kind = BlockDecl::Kind::Typed;
    tablaCal.content = catalogoCalefones();
    cat.children.push_back(tablaCal);
    cat.fields.push_back(linea("calf-pie",
        "Instalación obligatoria por gasista habilitado SEC. Ducto de evacuación al exterior requerido. Fuentes: "
        "Junkers-Bosch Chile · Rheem Chile · Sodimac · fichas técnicas SEC 2025."));
    out.push_back(cat);
    return out;
}

// Storage-heater sub-tab, laid out like the gas-heater one; the dotation hint line is rewritten by
// termoPreset.
std::vector<BlockDecl> paginaTermo()
{
    std::vector<BlockDecl> out;
    BlockDecl datos = tarjeta("Datos — Termo (acumulación)", "🪣");
    datos.columns = 4;
    datos.fields = {
        eleccion("termo-uso", "Tipo de uso", "viv",
            {{"viv", "Vivienda / Departamento", ""}, {"hotel", "Hotel / Hostal", ""},
                {"clinica", "Clínica / Centro de salud", ""}, {"rest", "Restaurant / Casino", ""},
                {"ofic", "Oficinas", ""}}),
        numero("termo-n", "N° personas / usuarios", "4", 1, 1),
        numero("termo-dot", "Dotación ACS (L/persona/día)", "40", 5, 5),
        numero("termo-fs", "Factor de simultaneidad (FS)", "0.70", 0.05, 0.40,
            "Vivienda: 0.70–0.85 · Edificio: 0.50–0.70 · Hotel: 0.60–0.75"),
        numero("termo-tf", "T° agua fría (°C)", "15", 1, 5),
        numero("termo-tacum", "T° acumulación (°C)", "60", 1, 45,
            "≥ 60°C — prevención Legionella · 45°C mínimo uso confort"),
        numero("termo-tuso", "T° mezcla / uso (°C)", "45", 1, 35),
        numero("termo-hrec", "Horas de recarga disponibles (h)", "8", 1, 2,
            "Tarifa nocturna: 8–12 h · Diurno continuo: 24 h"),
        linea("termo-dot-hint", "Vivienda: 30–50 · Hotel: 50–80 · Clínica: 80–150 · Restaurant: 8–15 L/cubierto"),
    };
    out.push_back(datos);

    BlockDecl res = tarjeta("Resultados — Termo", "📊");
    res.fields = {
        resultado("termo-r-cap", "Capacidad termo recomendada"),
        resultado("termo-r-vbr", "Vol ACS bruto", "L/día"),
        resultado("termo-r-vfs", "Vol. con FS", "L/día"),
    };
    out.push_back(res);
    out.push_back(equipos::bloqueMensaje("termo-cap-msg"));

    BlockDecl mem = tarjeta("Memoria de cálculo — Termo", "📋");
    mem.columns = 3;
    mem.fields = {
        resultado("termo-m-vbr", "Vol. ACS bruto (L/día):"),
        resultado("termo-m-vfs", "Vol. con FS (L/día):"),
        resultado("termo-m-fm", "Factor de mezcla Fm:"),
        resultado("termo-m-veq", "Vol. equivalente a T_acum (L):"),
        resultado("termo-m-cap", "Capacidad adoptada (L):"),
        resultado("termo-m-pot", "Potencia resistencia mín. (kW):"),
        resultado("termo-m-trec", "Tiempo de recarga (h):"),
        resultado("termo-m-kwh", "Consumo energético diario (kWh):"),
        resultado("termo-m-nota", "Nota NCh 2485 §5.1:", "", "QI AC SÍ se suma al QI AF"),
    };
    out.push_back(mem);

    BlockDecl cat =
        tarjeta("Catálogo Termos — Eléctricos y Gas disponibles en Chile", "📦", "✅ = cumple capacidad calculada");
    cat.columns = 3;
    cat.fields = {
        eleccion("termo-marca", "Marca", "",
            {{"", "Todas", ""}, {"Rheem", "Rheem", ""}, {"Junkers", "Junkers (Bosch)", ""},
                {"Splendid", "Splendid", ""}, {"Midas", "Midas", ""}}),
        eleccion("termo-en-f", "Energía", "", {{"", "Todas", ""}, {"Eléctrico", "Eléctrico", ""}, {"Gas", "Gas", ""}}),
        eleccion("termo-compat", "Mostrar", "", {{"", "Todos", ""}, {"1", "Solo ✅ compatibles", ""}}),
    };
    BlockDecl tablaTer;
    tablaTer.kind = BlockDecl::Kind::Typed;
    tablaTer.content = catalogoTermos();
    cat.children.push_back(tablaTer);
    out.push_back(cat);
    return out;
}

// Reference sub-tab with static tables only; no handler writes to it.
std::vector<BlockDecl> paginaNorma()
{
    std::vector<BlockDecl> out;
    BlockDecl nch = tarjeta("NCh 2485 — Agua Caliente Sanitaria", "📖");
    nch.children.push_back(tabla("acs-ref-nch", {"Sección", "Concepto", "Valor"},
        {
            {"§5.1 — Caudales según tipo de calentador", "Calefón (circulación instantánea)",
                "QI AC NO se suma al QI AF total"},
            {"§5.1 — Caudales según tipo de calentador", "Termo (acumulación)", "QI AC SÍ se suma al QI AF total"},
            {"§4.5 — Tubería al calentador", "Diámetro mínimo (cobre)", "Ø 19 mm (3/4\")"},
            {"§4.5 — Tubería al calentador", "Llave de paso requerida", "Entrada AF + Salida AC"},
            {"RIDAA Art.52° — En plano de proyecto", "Datos a indicar",
                "Marca, modelo, capacidad (L/min), P.carga (mca)"},
        }));
    out.push_back(nch);

    BlockDecl caudales = tarjeta("Caudales AC por artefacto (NCh 2485 Anexo A)", "🚿");
    caudales.children.push_back(tabla("acs-ref-caudales", {"Artefacto", "QI AC (L/min)"},
        {{"Ducha / Tina-ducha", "8"}, {"Tina de baño", "12"}, {"Lavatorio (lavamanos)", "5"}, {"Lavaplatos", "8"},
            {"Lavadero", "8"}}));
    out.push_back(caudales);

    BlockDecl dot = tarjeta("Dotaciones ACS de referencia", "💧");
    dot.children.push_back(tabla("acs-ref-dotaciones", {"Uso", "Dotación ACS"},
        {{"Vivienda unifamiliar", "30–50 L/persona/día"}, {"Hotel / Hostal", "50–80 L/cama/día"},
            {"Hospital / Clínica", "80–150 L/cama/día"}, {"Restaurant / Casino", "8–15 L/cubierto/día"},
            {"Oficinas", "3–5 L/trabajador/día"}, {"Internado / Colegio", "25–40 L/alumno/día"}}));
    out.push_back(dot);

    BlockDecl sec = tarjeta("Requisitos SEC — Instalación calefones", "⚠️");
    sec.children.push_back(tabla("acs-ref-sec", {"Tiraje", "Requisito"},
        {
            {"Tiro natural", "Ducto de evacuación gases al exterior obligatorio"},
            {"Tiro natural", "Ventilación recinto ≥ 0.5% del volumen"},
            {"Tiro natural", "Separación ≥ 5 cm paredes · ≥ 40 cm materiales combustibles"},
            {"Tiro natural", "Prohibido en baños y dormitorios"},
            {"Tiro natural", "Desde 13 L/min: cilindro GLP ≥ 45 kg"},
            {"Tiro forzado (cámara estanca)", "Instalación en recintos sin ventilación directa"},
            {"Tiro forzado (cámara estanca)", "Ducto coaxial: entrada aire + salida gases combustión"},
            {"Tiro forzado (cámara estanca)", "Apto para balcones, terrazas y recintos cerrados"},
            {"Tiro forzado (cámara estanca)", "Instalación por gasista habilitado SEC obligatorio"},
        }));
    out.push_back(sec);
    return out;
}

}  // namespace

// Assembles the module: banner, three sub-tabs, and the handlers for Calcular, input changes,
// panel entry and clearing.
ModuleDecl acsModule()
{
    ModuleDecl m;
    m.available = true;
    m.report = acsReporte;
    m.toolbar.limpiar = true;
    m.toolbar.calcular = true;
    m.toolbar.excel = true;
    m.toolbar.pdf = true;

    BlockDecl banner;
    banner.kind = BlockDecl::Kind::Banner;
    banner.title = "Normativa: NCh 2485 Of.2000 §5.1 · RIDAA Art.52° (D.S.N°50 MOP) · SEC (Regl. Gas) · Calefón: QI AC "
                   "NO se suma al QI AF (NCh 2485 §5.1) · Termo: QI AC SÍ se suma al QI AF · Tubería mínima al "
                   "calentador: Ø 19 mm (RIDAA)";
    m.blocks.push_back(banner);
    m.blocks.push_back(subTabs(SUBTAB,
        {
            SubTabDecl{"calefon", "🔥 Calefón (instantáneo)", paginaCalefon()},
            SubTabDecl{"termo", "🪣 Termo (acumulación)", paginaTermo()},
            SubTabDecl{"norma", "📖 Normativa NCh / SEC", paginaNorma()},
        }));

    m.calcular = [](Calculadora& c) { calcACS(c); };
    m.onInput["acs-tipo"] = [](Calculadora& c) { acsPreset(c); };
    // Typing a count only refreshes the QI display; sizing waits for Calcular.
    for (const char* id : CONTEOS)
        m.onInput[id] = [](Calculadora& c) { acsCalcQI(c); };
    m.onInput["termo-uso"] = [](Calculadora& c) { termoPreset(c); };
    // Storage inputs recalculate live; termo-uso is excluded because termoPreset already ends in
    // calcTermo.
    for (const char* id : ENTRADAS_TERMO)
        if (std::string(id) != "termo-uso")
            m.onInput[id] = [](Calculadora& c) { calcTermo(c); };
    // Filter changes only rebuild the catalog rows; no calculation runs.
    for (const char* id : {"calf-marca", "calf-gas-f", "calf-compat"})
        m.onInput[id] = [](Calculadora& c) { c.notify(TOPIC_CALEFONES); };
    for (const char* id : {"termo-marca", "termo-en-f", "termo-compat"})
        m.onInput[id] = [](Calculadora& c) { c.notify(TOPIC_TERMOS); };
    // Showing the panel opens the gas heater and shows the flow of the counts as they stand: counts
    // the user typed are kept (the use type's preset applies when the selector changes).
    m.entry = [](Calculadora& c) {
        // Each entry opens the gas-heater sub-tab.
        acsSubTab(c, "calefon");
        acsCalcQI(c);
    };
    m.clear = [](Calculadora& c) {
        // Filters and the selected sub-tab are not in these lists, so they keep their values.
        FieldStore& fs = c.fields();
        for (const char* id : ENTRADAS_CALEFON)
            fs.reset(id);
        for (const char* id : ENTRADAS_TERMO)
            fs.reset(id);
        fs.reset("termo-dot-hint");
        for (const char* id : RESULTADOS_CALEFON)
            fs.reset(id);
        for (const char* id : RESULTADOS_TERMO)
            fs.reset(id);
        acsCalcQI(c);
        equipos::ocultarMensaje(c, "acs-cap-msg");
        equipos::ocultarMensaje(c, "termo-cap-msg");
        // Both catalogs are rebuilt after the results are reset, so their verdicts no longer use
        // the old capacities.
        c.notify(TOPIC_CALEFONES);
        c.notify(TOPIC_TERMOS);
    };
    return m;
}

}  // namespace cx::acs
