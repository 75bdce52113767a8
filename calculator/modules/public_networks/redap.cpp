/*
 * Implements the public water distribution module: design flows from population, the stretch
 * table, a series Hazen-Williams check of velocity and pressure, and the results table. Demand
 * edits call escribirCaudales through onInput, which recomputes the four design flows and writes
 * them to their result fields. The Calcular action runs redes::ospInit and then ospCalcAP, which
 * refreshes those flows and runs calcularRed over redes::tablas(calc).ap with the entered limits.
 * It stores the results under "redap.resultados", publishes a tab-separated summary, sets the
 * banner and notifies redes::TOPIC_AP. The network check uses each stretch's own entered flow, not
 * the computed design flows.
 */
#include "redap.h"

#include <cmath>
#include <numbers>

#include "calculator/core/form_bloques.h"
#include "calculator/modules/water_supply/mensajes.h"
#include "common/format.h"
#include "common/typed_input.h"
#include "redes_exportar.h"

namespace cx::redap {

using redes::TramoAP;

namespace {

const char* const BANNER = "osp-ap-msg";
const char* const NUMEROS[] = {"osp_pob", "osp_apdot", "osp_anc", "osp_k1", "osp_k2", "osp_qinc", "osp_p0",
    "osp_apvmin", "osp_apvmax", "osp_pmin", "osp_pmax"};
// Result field ids in the order escribirCaudales writes them: mean, maximum daily, maximum hourly,
// design.
const char* const CAUDALES[] = {"osp-ap-qm", "osp-ap-qmd", "osp-ap-qmh", "osp-ap-qdis"};

// Every numeric form field reads as 0 when empty or not a number.
double leer(const FieldStore& fs, const char* id)
{
    return parseTypedInput(fs.text(id)).value_or(0.0);
}

std::vector<ResultadoAP>& ultimos(Calculadora& calc)
{
    // Last results, held in module state so the results table reads what ospCalcAP stored.
    return calc.moduleState<std::vector<ResultadoAP>>("redap.resultados");
}

// Same format as the sewer module: a tick, or a warning sign and the comma-joined observations.
std::string estado(const ResultadoAP& r)
{
    if (r.obs.empty())
        return "✓";
    std::string s = "⚠ ";
    for (std::size_t i = 0; i < r.obs.size(); ++i)
        s += (i ? ", " : "") + r.obs[i];
    return s;
}

void escribirCaudales(Calculadora& calc)
{
    const DatosAP d = leerDatos(calc);
    const Caudales q = caudalesDiseno(d.poblacion, d.dotacion, d.anc, d.k1, d.k2, d.qInc, d.conInc);
    // Order must match CAUDALES.
    const double v[] = {q.medio, q.maxDiario, q.maxHorario, q.diseno};
    for (std::size_t i = 0; i < std::size(CAUDALES); ++i)
        calc.fields().setText(CAUDALES[i], fixed(v[i], 2));
}

}  // namespace

// Worked with the form defaults (1000 hab, 200 L/hab/día, 20 %, k1 1.3, k2 1.5): medio 2.78 L/s,
// máx. diario 3.61, máx. horario 5.42. Diseño is 21.42 with the 16 L/s fire flow included,
// otherwise 5.42.
Caudales caudalesDiseno(double poblacion, double dotacion, double anc, double k1, double k2, double qInc, bool conInc)
{
    Caudales q;
    // L/s from L/hab/día. The unaccounted-water percentage scales the mean up, so anc = 20
    // multiplies it by 1.2.
    q.medio = poblacion * dotacion / 86400.0 * (1.0 + anc / 100.0);
    q.maxDiario = k1 * q.medio;
    q.maxHorario = k2 * q.maxDiario;
    q.diseno = q.maxHorario + (conInc ? qInc : 0.0);
    return q;
}

double ospHW(double largo, double q, double d, double c)
{
    // Negated comparisons make a NaN flow or diameter also return 0 loss.
    if (!(q > 0) || !(d > 0))
        return 0;
    // Head loss in metres for length in m, flow in m³/s and diameter in m.
    return 10.67 * largo * std::pow(q, 1.852) / (std::pow(c, 1.852) * std::pow(d, 4.87));
}

// Pressure runs in series down the list: each stretch starts at the previous one's end pressure,
// and the first starts at p0. Rows must therefore follow the water's path.
std::vector<ResultadoAP> calcularRed(const std::vector<TramoAP>& tramos, const Limites& lim)
{
    std::vector<ResultadoAP> out;
    double p = lim.p0;
    for (const TramoAP& t : tramos) {
        ResultadoAP r;
        r.tramo = (t.ini.empty() ? "?" : t.ini) + " → " + (t.fin.empty() ? "?" : t.fin);
        r.largo = t.largo;
        r.caudal = t.caudal;
        r.diametro = t.diametro;
        const double q = t.caudal / 1000.0;
        const double d = t.diametro / 1000.0;
        // A C of 0 means the cell was left empty, and 150 is used instead.
        const double c = t.c != 0 ? t.c : 150.0;
        // Velocity in m/s over the full bore; a zero diameter gives 0 rather than a division by
        // zero.
        r.v = d != 0 ? q / (std::numbers::pi * d * d / 4.0) : 0.0;
        r.hf = ospHW(t.largo, q, d, c);
        r.pIni = p;
        // End pressure gains the drop in elevation and loses friction. For example, 30 m at the
        // start, 100 m to 95 m elevation and a 2 m loss end at 33 m.
        r.pFin = p + (t.cotaIni - t.cotaFin) - r.hf;
        p = r.pFin;
        // Low velocity counts only for a positive flow, but the pressure limits apply to every
        // stretch.
        if (r.v < lim.vMin && q > 0)
            r.obs.push_back("V baja");
        if (r.v > lim.vMax)
            r.obs.push_back("V alta");
        r.vFuera = q > 0 && (r.v < lim.vMin || r.v > lim.vMax);
        if (r.pFin < lim.pMin)
            r.obs.push_back("P<" + plainNumber(lim.pMin));
        if (r.pFin > lim.pMax)
            r.obs.push_back("P>" + plainNumber(lim.pMax));
        r.pFuera = r.pFin < lim.pMin || r.pFin > lim.pMax;
        out.push_back(std::move(r));
    }
    return out;
}

DatosAP leerDatos(const Calculadora& calc)
{
    const FieldStore& fs = calc.fields();
    DatosAP d{};
    d.poblacion = leer(fs, "osp_pob");
    d.dotacion = leer(fs, "osp_apdot");
    d.anc = leer(fs, "osp_anc");
    d.k1 = leer(fs, "osp_k1");
    d.k2 = leer(fs, "osp_k2");
    d.qInc = leer(fs, "osp_qinc");
    // conInc is true only for the exact choice value "si".
    d.conInc = fs.text("osp_incinc") == "si";
    // Limites takes its fields in the order p0, vMin, vMax, pMin, pMax.
    d.lim = Limites{
        leer(fs, "osp_p0"), leer(fs, "osp_apvmin"), leer(fs, "osp_apvmax"), leer(fs, "osp_pmin"), leer(fs, "osp_pmax")};
    return d;
}

void ospCalcAP(Calculadora& calc)
{
    // Flows are written first so the demand result fields are current; the network check that
    // follows does not use them.
    escribirCaudales(calc);
    const DatosAP d = leerDatos(calc);
    std::vector<ResultadoAP>& res = ultimos(calc);
    res = calcularRed(redes::tablas(calc).ap, d.lim);
    std::size_t conObs = 0;
    std::string publicados;
    for (const ResultadoAP& r : res) {
        conObs += r.obs.empty() ? 0 : 1;
        // One line per stretch: tramo, velocity, head loss and end pressure, tab-separated, with
        // no trailing newline.
        publicados += (publicados.empty() ? "" : "\n") + r.tramo + "\t" + fixed(r.v, 2) + "\t" + fixed(r.hf, 2) + "\t"
            + fixed(r.pFin, 1) + "\t" + estado(r);
    }
    calc.fields().setText(RESULTADOS, publicados);
    // Counts stretches with any observation, not the observations themselves.
    if (conObs > 0)
        equipos::escribirMensaje(calc, BANNER,
            "⚠️ " + std::to_string(conObs) + " tramo(s) con observaciones de velocidad o presión.", Level::Amber);
    else
        equipos::escribirMensaje(
            calc, BANNER, "✅ Red conforme: velocidades y presiones dentro de norma (NCh 691:2015).", Level::Green);
    calc.notify(redes::TOPIC_AP);
}

void ospAddAP(Calculadora& calc)
{
    // Appends a default stretch at the end, which becomes the last link in the pressure chain.
    redes::tablas(calc).ap.push_back(TramoAP{});
    calc.notify(redes::TOPIC_AP);
}

namespace {

// ── form ──

RowListBlock tablaTramos()
{
    // Enum order matches the columns list; cell and edit switch on these indices.
    enum Col { NUM, INI, FIN, CINI, CFIN, LARGO, Q, D, C, DEL };
    using K = RowColumn::Kind;
    using A = RowColumn::Align;
    RowListBlock b;
    b.name = "osp-ap-body";
    b.topics = {redes::TOPIC_AP};
    b.columns = {
        {"#", K::Fixed, 30, A::Center, ""},
        {"Nudo ini.", K::Text, 0, A::Left, "osp-ap-ini"},
        {"Nudo fin", K::Text, 0, A::Left, "osp-ap-fin"},
        {"Cota ini. [m]", K::Number, 84, A::Right, "osp-ap-cini"},
        {"Cota fin [m]", K::Number, 80, A::Right, "osp-ap-cfin"},
        {"Long. [m]", K::Number, 66, A::Right, "osp-ap-long"},
        {"Caudal [L/s]", K::Number, 84, A::Right, "osp-ap-q"},
        {"D nom. [mm]", K::Number, 80, A::Right, "osp-ap-d"},
        {"C H-W", K::Number, 54, A::Right, "osp-ap-c"},
        {"", K::Delete, 36, A::Center, ""},
    };
    b.deleteTip = "Quitar tramo";
    b.maxVisibleRows = 0;
    b.count = [](const Calculadora& c) { return redes::tablas(c).ap.size(); };
    b.cell = [](const Calculadora& c, std::size_t r, std::size_t col) -> std::string {
        const TramoAP& t = redes::tablas(c).ap[r];
        switch (col) {
        case NUM: return std::to_string(r + 1);
        case INI: return t.ini;
        case FIN: return t.fin;
        case CINI: return plainNumber(t.cotaIni);
        case CFIN: return plainNumber(t.cotaFin);
        case LARGO: return plainNumber(t.largo);
        case Q: return plainNumber(t.caudal);
        case D: return plainNumber(t.diametro);
        // A zero C shows blank, matching the 150 fallback in calcularRed.
        case C: return t.c == 0 ? std::string() : plainNumber(t.c);
        default: return "";
        }
    };
    b.edit = [](Calculadora& c, std::size_t r, std::size_t col, const std::string& text) {
        auto& filas = redes::tablas(c).ap;
        // An edit to a row that no longer exists is dropped without notifying.
        if (r >= filas.size())
            return;
        TramoAP& t = filas[r];
        const double v = redes::numeroCelda(text);
        switch (col) {
        case INI: t.ini = text; break;
        case FIN: t.fin = text; break;
        case CINI: t.cotaIni = v; break;
        case CFIN: t.cotaFin = v; break;
        case LARGO: t.largo = v; break;
        case Q: t.caudal = v; break;
        case D: t.diametro = v; break;
        case C: t.c = v; break;
        default: break;
        }
        c.notify(redes::TOPIC_AP);
    };
    b.remove = [](Calculadora& c, std::size_t r) {
        auto& filas = redes::tablas(c).ap;
        // Notifies even when the index was out of range.
        if (r < filas.size())
            filas.erase(filas.begin() + static_cast<std::ptrdiff_t>(r));
        c.notify(redes::TOPIC_AP);
    };
    return b;
}

ResultTableBlock tablaResultados()
{
    ResultTableBlock t;
    t.name = "osp-ap-res-tabla";
    t.columns = {{"Tramo"}, {"Long. [m]", true}, {"Q [L/s]", true}, {"D [mm]", true}, {"V [m/s]", true},
        {"hf [m]", true}, {"P final [m.c.a.]", true}, {"Estado"}};
    t.topics = {redes::TOPIC_AP};
    t.empty = "Presione «Calcular red ▶» para ver los resultados.";
    // Rows reflect the last calculation, not the current stretch table, until Calcular runs again.
    t.rows = [](Calculadora& calc) {
        std::vector<ResultRow> out;
        for (const ResultadoAP& r : ultimos(calc))
            out.push_back(ResultRow{{{r.tramo, Tone::Normal, true}, {fixed(r.largo, 0)}, {fixed(r.caudal, 2)},
                {fixed(r.diametro, 0)}, {fixed(r.v, 2), r.vFuera ? Tone::Amber : Tone::Normal, r.vFuera},
                {fixed(r.hf, 2)}, {fixed(r.pFin, 1), r.pFuera ? Tone::Amber : Tone::Normal, r.pFuera},
                {estado(r), r.obs.empty() ? Tone::Green : Tone::Amber, true}}});
        return out;
    };
    return t;
}

}  // namespace

ModuleDecl redapModule()
{
    ModuleDecl m;
    m.available = true;
    // The report ignores the target and always uses the shared network sections for "ap".
    m.report = [](const Calculadora& c, report::Target) { return redes::seccionesRed(c, "ap"); };

    m.blocks.push_back(bannerBloque("Diseño de red de distribución pública · NCh 691:2015 · Hazen-Williams"));
    m.blocks.push_back(redes::bloqueExportar());

    BlockDecl demanda = tarjeta("Demanda y caudales de diseño", "👥");
    demanda.columns = 4;
    demanda.fields = {
        numero("osp_pob", "Población de diseño [hab]", "1000"),
        numero("osp_apdot", "Dotación [L/hab/día]", "200"),
        numero("osp_anc", "Aguas no contab. [%]", "20"),
        numero("osp_k1", "k1 (máx. diario)", "1.3", 0.05),
        numero("osp_k2", "k2 (máx. horario)", "1.5", 0.05),
        numero("osp_qinc", "Caudal incendio [L/s]", "16"),
        FieldDecl{.id = "osp_incinc",
            .label = "Incluir incendio en caudal de diseño de red",
            .kind = FieldKind::Choice,
            .initial = "no",
            .options = {{"no", "No", ""}, {"si", "Sí", ""}}},
    };
    BlockDecl caudales = tarjeta("", "");
    caudales.columns = 4;
    caudales.fields = {
        resultado("osp-ap-qm", "Q medio [L/s]"),
        resultado("osp-ap-qmd", "Q máx. diario [L/s]"),
        resultado("osp-ap-qmh", "Q máx. horario [L/s]"),
        resultado("osp-ap-qdis", "Q diseño red [L/s]"),
    };
    demanda.children.push_back(caudales);
    m.blocks.push_back(demanda);

    BlockDecl red = tarjeta("Red por tramos — verificación Hazen-Williams", "📏");
    red.columns = 5;
    red.fields = {
        numero("osp_p0", "Presión inicial [m.c.a.]", "30"),
        numero("osp_apvmin", "Velocidad mín. [m/s]", "0.6", 0.05),
        numero("osp_apvmax", "Velocidad máx. [m/s]", "2.5", 0.1),
        numero("osp_pmin", "Presión mín. [m.c.a.]", "14"),
        numero("osp_pmax", "Presión máx. [m.c.a.]", "70"),
    };
    red.children.push_back(typedBlock(tablaTramos()));
    BlockDecl botones = tarjeta("", "");
    botones.buttons = {ButtonDecl{.text = "+ Agregar tramo", .action = "agregar"},
        ButtonDecl{.text = "Calcular red ▶", .action = "calcular", .primary = true}};
    red.children.push_back(botones);
    m.blocks.push_back(red);

    BlockDecl res = tarjeta("Resultados — velocidad, pérdida de carga y presión", "📊",
        "NCh 691:2015: pérdida de carga por Hazen-Williams (hf = 10.67·L·Q^1.852 / (C^1.852·D^4.87)); la red se "
        "dimensiona para el caudal máximo horario (+ incendio donde aplique) y las presiones de servicio se mantienen "
        "dentro de los límites mín./máx. La presión se acumula en serie por el trazado (para mallas usar análisis "
        "nodal).");
    res.children.push_back(equipos::bloqueMensaje(BANNER));
    res.children.push_back(
        typedBlock(tablaResultados(), {FieldDecl{.id = RESULTADOS, .kind = FieldKind::Line, .hidden = true}}));
    m.blocks.push_back(res);

    // Shared by the button and m.calcular; entry runs only redes::ospInit.
    const auto calcular = [](Calculadora& c) {
        redes::ospInit(c);
        ospCalcAP(c);
    };
    m.actions["agregar"] = [](Calculadora& c) { ospAddAP(c); };
    m.actions["calcular"] = calcular;
    m.actions["pdf"] = [](Calculadora& c) { redes::ospExportPDF(c, "ap"); };
    m.actions["xlsx"] = [](Calculadora& c) { redes::ospExportXLSX(c, "ap"); };
    m.calcular = calcular;
    m.entry = [](Calculadora& c) { redes::ospInit(c); };
    // Every demand input, the fire choice included, recomputes all four flows, so they stay
    // current without pressing Calcular.
    for (const char* id : {"osp_pob", "osp_apdot", "osp_anc", "osp_k1", "osp_k2", "osp_qinc", "osp_incinc"})
        m.onInput[id] = [](Calculadora& c) { escribirCaudales(c); };
    return m;
}

}  // namespace cx::redap
