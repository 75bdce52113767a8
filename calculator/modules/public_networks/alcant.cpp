/*
 * Implements the sewer network module: its form, stretch table editing, the hydraulic calculation
 * and its results table. The stretch rows live in redes::tablas(calc).as, and the add, edit and
 * delete handlers change them and notify redes::TOPIC_AS so subscribed blocks refresh. The
 * Calcular action runs redes::ospInit, then ospCalcAS, which reads the design parameters and runs
 * calcularRed over the rows in order. It stores the results in module state under
 * "alcant.resultados", where the results table reads them, publishes a tab-separated summary to a
 * hidden field, and sets a banner whose level depends on whether any stretch has observations.
 */
#include "alcant.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "calculator/core/form_bloques.h"
#include "calculator/modules/wastewater/peas.h"
#include "calculator/modules/water_supply/mensajes.h"
#include "common/format.h"
#include "common/typed_input.h"
#include "redes_exportar.h"

namespace cx::alcant {

using redes::TramoAS;

namespace {

const char* const BANNER = "osp-as-msg";

// An empty or unparseable field reads as 0, not as the Parametros default.
double leer(const FieldStore& fs, const char* id)
{
    return parseTypedInput(fs.text(id)).value_or(0.0);
}

// Results persist in the Calculadora's module state between calls. The returned reference lets
// ospCalcAS replace them in place and lets the results table read that same vector.
std::vector<ResultadoAS>& ultimos(Calculadora& calc)
{
    return calc.moduleState<std::vector<ResultadoAS>>("alcant.resultados");
}

// A tick when a stretch has no observations. Otherwise a warning sign and the observations joined
// by commas, e.g. {"D<200", "V baja"} gives "⚠ D<200, V baja".
std::string estado(const ResultadoAS& r)
{
    if (r.obs.empty())
        return "✓";
    std::string s = "⚠ ";
    for (std::size_t i = 0; i < r.obs.size(); ++i)
        s += (i ? ", " : "") + r.obs[i];
    return s;
}

// Wetted area (m²) of a circular section of diameter d at the central angle θ.
double area(double d, double theta)
{
    // At θ = 2π this is the full bore π·d²/4; at θ = π, half of it.
    return d * d / 8.0 * (theta - std::sin(theta));
}

// Manning's flow Q = (1/n)·A·R^(2/3)·√S for the section filled to central angle theta, in m, m/m
// and m³/s.
double capacidad(double d, double s, double n, double theta)
{
    const double a = area(d, theta);
    // Hydraulic radius: wetted area over the wetted arc length d/2·θ.
    const double r = a / (d / 2.0 * theta);
    return 1.0 / n * a * std::pow(r, 2.0 / 3.0) * std::sqrt(s);
}

}  // namespace

// Delegates to the wastewater module's harmon, so both modules use one peak factor.
double ospHarmon(double poblacion)
{
    return peas::harmon(poblacion);
}

QmaxAS ospQmaxAS(double p, double densidad, double dotacion, double retorno)
{
    QmaxAS q;
    // Mean flow in L/s: inhabitants × L/hab/día × return factor over the seconds in a day.
    q.medio = p * dotacion * retorno / 86400.0;
    // A zero or negative population yields no peak (maximo stays 0) and the method "—", with the
    // mean clamped to at least 0.
    if (p <= 0) {
        q.medio = std::max(q.medio, 0.0);
        q.metodo = "—";
        return q;
    }
    if (p <= 100) {
        // Houses to the nearest whole number, halves upward, within the table.
        const double casas = std::clamp(std::floor(p / densidad + 0.5), 1.0, 20.0);
        // Worked with densidad 5: P = 23 gives 4.6 + 0.5 → 5 houses → 1.58 L/s. P = 2.4 gives 0.98
        // → 0, clamped to 1 → 0.44 L/s. P = 100 gives 20 → 3.60 L/s.
        q.maximo = OSP_BSC[static_cast<std::size_t>(casas)];
        q.metodo = "B.S.C.";
    } else if (p < 1000) {
        // The line runs from 3.6 L/s at P = 100, the table's last value, to the Harmon peak at P =
        // 1000. The three bands therefore meet at both ends when 100 inhabitants fill the table's
        // 20 houses.
        const double q1000 = ospHarmon(1000) * (1000.0 * dotacion * retorno / 86400.0);
        q.maximo = 3.6 + (q1000 - 3.6) * (p - 100.0) / 900.0;
        q.metodo = "Interp.";
    } else {
        q.maximo = ospHarmon(p) * q.medio;
        q.metodo = "Harmon";
    }
    return q;
}

Manning ospManning(double d, double s, double n, double q)
{
    Manning m;
    // Any non-positive input leaves both results at 0.
    if (q <= 0 || s <= 0 || d <= 0 || n <= 0)
        return m;
    const double lleno = 2.0 * std::numbers::pi;
    // A flow at or above the nearly full capacity is reported as a full pipe, with velocity equal
    // to Q over the full bore area.
    if (q >= capacidad(d, s, n, lleno - 1e-6)) {
        m.hD = 1.0;
        m.v = q / (std::numbers::pi * d * d / 4.0);
        return m;
    }
    // Each step moves lo up while the section at mid carries less than q, and hi down otherwise.
    // Sixty halvings shrink the bracket from about 2π to about 2π/2^60.
    double lo = 1e-4, hi = lleno;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2.0;
        if (capacidad(d, s, n, mid) < q)
            lo = mid;
        else
            hi = mid;
    }
    const double theta = (lo + hi) / 2.0;
    // Depth from the central angle, h = d/2·(1 − cos(θ/2)), so θ = π gives h/D = 0.5 and θ = 2π
    // gives 1.
    m.hD = (d / 2.0 * (1.0 - std::cos(theta / 2.0))) / d;
    m.v = q / area(d, theta);
    return m;
}

// Population accumulates down the list in row order, so each stretch carries every row above it
// plus its own houses and external contribution. Reordering rows changes every later result.
std::vector<ResultadoAS> calcularRed(const std::vector<TramoAS>& tramos, const Parametros& p)
{
    std::vector<ResultadoAS> out;
    double poblacion = 0;
    for (const TramoAS& t : tramos) {
        ResultadoAS r;
        r.tramo = (t.ini.empty() ? "?" : t.ini) + " → " + (t.fin.empty() ? "?" : t.fin);
        poblacion += t.casas * p.densidad + t.aporte;
        r.poblacion = poblacion;
        // Inner diameter in mm. For example, 200 mm nominal with a 5 mm wall gives 190 mm, passed
        // to Manning as 0.19 m with the slope in m/m and the peak in m³/s.
        r.dInt = t.dNom - 2.0 * t.espesor;
        r.q = ospQmaxAS(poblacion, p.densidad, p.dotacion, p.retorno);
        r.m = ospManning(r.dInt / 1000.0, t.pendiente / 100.0, p.n, r.q.maximo / 1000.0);
        // The minimum-diameter check uses the nominal diameter, not the inner one.
        if (t.dNom < p.dMin)
            r.obs.push_back("D<" + plainNumber(p.dMin));
        r.hDFuera = r.m.hD > p.hDMax;
        if (r.hDFuera)
            r.obs.push_back("h/D>" + plainNumber(p.hDMax));
        // Low velocity is flagged only when there is a peak flow, so a stretch with no population
        // is not marked.
        if (r.m.v < p.vMin && r.q.maximo > 0)
            r.obs.push_back("V baja");
        if (r.m.v > p.vMax)
            r.obs.push_back("V alta");
        // Highlight flag for the results table, set from the same velocity limits as the
        // observations.
        r.vFuera = r.q.maximo > 0 && (r.m.v < p.vMin || r.m.v > p.vMax);
        out.push_back(std::move(r));
    }
    return out;
}

Parametros leerParametros(const Calculadora& calc)
{
    const FieldStore& fs = calc.fields();
    // Braced in the declaration order of Parametros: densidad, dotacion, retorno (osp_coef), n,
    // dMin, hDMax, vMin, vMax. Swapping a field here swaps the parameter it feeds.
    return Parametros{leer(fs, "osp_dens"), leer(fs, "osp_dot"), leer(fs, "osp_coef"), leer(fs, "osp_n"),
        leer(fs, "osp_dmin"), leer(fs, "osp_hd"), leer(fs, "osp_vmin"), leer(fs, "osp_vmax")};
}

void ospCalcAS(Calculadora& calc)
{
    // Replaces the stored results, then publishes the text and banner. TOPIC_AS is notified last,
    // so listeners see the new results and text.
    std::vector<ResultadoAS>& res = ultimos(calc);
    res = calcularRed(redes::tablas(calc).as, leerParametros(calc));
    std::size_t conObs = 0;
    std::string publicados;
    for (const ResultadoAS& r : res) {
        conObs += r.obs.empty() ? 0 : 1;
        // One line per stretch, tab-separated, with h/D to three decimals and velocity to two.
        // Lines are joined by newlines with no trailing one.
        publicados += (publicados.empty() ? "" : "\n") + r.tramo + "\t" + fixed(r.m.hD, 3) + "\t" + fixed(r.m.v, 2)
            + "\t" + estado(r);
    }
    calc.fields().setText(RESULTADOS, publicados);
    // The banner counts stretches with any observation, not the observations themselves.
    if (conObs > 0)
        equipos::escribirMensaje(calc, BANNER,
            "⚠️ " + std::to_string(conObs)
                + " tramo(s) con observaciones. Revise diámetro, pendiente o caudal. (Velocidad baja en cabeceras es "
                  "normal con poca población; se justifica con tensión tractiva.)",
            Level::Amber);
    else
        equipos::escribirMensaje(calc, BANNER, "✅ Todos los tramos cumplen NCh 1105:2019.", Level::Green);
    calc.notify(redes::TOPIC_AS);
}

void ospAddAS(Calculadora& calc)
{
    // Appends a default stretch at the end, which joins the running population sum as the last
    // stretch.
    redes::tablas(calc).as.push_back(TramoAS{});
    calc.notify(redes::TOPIC_AS);
}

namespace {

RowListBlock tablaTramos()
{
    // Enum order matches the columns list below; cell and edit switch on these indices.
    enum Col { NUM, INI, FIN, CASAS, APORTE, LARGO, DNOM, ESP, PEND, DEL };
    using K = RowColumn::Kind;
    using A = RowColumn::Align;
    RowListBlock b;
    b.name = "osp-as-body";
    b.topics = {redes::TOPIC_AS};
    b.columns = {
        {"#", K::Fixed, 30, A::Center, ""},
        {"Cámara ini.", K::Text, 0, A::Left, "osp-as-ini"},
        {"Cámara fin", K::Text, 0, A::Left, "osp-as-fin"},
        {"Casas", K::Number, 52, A::Right, "osp-as-casas"},
        {"Aporte ext. [hab]", K::Number, 106, A::Right, "osp-as-aporte"},
        {"Long. [m]", K::Number, 66, A::Right, "osp-as-long"},
        {"D nom. [mm]", K::Number, 80, A::Right, "osp-as-d"},
        {"Espesor [mm]", K::Number, 90, A::Right, "osp-as-esp"},
        {"Pend. [%]", K::Number, 64, A::Right, "osp-as-pend"},
        {"", K::Delete, 36, A::Center, ""},
    };
    b.deleteTip = "Quitar tramo";
    b.maxVisibleRows = 0;
    // Count and cell read the live table each time, so changes show once TOPIC_AS is notified.
    b.count = [](const Calculadora& c) { return redes::tablas(c).as.size(); };
    b.cell = [](const Calculadora& c, std::size_t r, std::size_t col) -> std::string {
        const TramoAS& t = redes::tablas(c).as[r];
        switch (col) {
        case NUM: return std::to_string(r + 1);
        case INI: return t.ini;
        case FIN: return t.fin;
        case CASAS: return plainNumber(t.casas);
        case APORTE: return plainNumber(t.aporte);
        case LARGO: return plainNumber(t.largo);
        case DNOM: return plainNumber(t.dNom);
        case ESP: return plainNumber(t.espesor);
        case PEND: return plainNumber(t.pendiente);
        default: return "";
        }
    };
    b.edit = [](Calculadora& c, std::size_t r, std::size_t col, const std::string& text) {
        auto& filas = redes::tablas(c).as;
        // An edit to a row that no longer exists is dropped without notifying.
        if (r >= filas.size())
            return;
        TramoAS& t = filas[r];
        // Parsed once for every column; the text columns ignore it and keep the raw text.
        const double v = redes::numeroCelda(text);
        switch (col) {
        case INI: t.ini = text; break;
        case FIN: t.fin = text; break;
        case CASAS: t.casas = v; break;
        case APORTE: t.aporte = v; break;
        case LARGO: t.largo = v; break;
        case DNOM: t.dNom = v; break;
        case ESP: t.espesor = v; break;
        case PEND: t.pendiente = v; break;
        default: break;
        }
        c.notify(redes::TOPIC_AS);
    };
    b.remove = [](Calculadora& c, std::size_t r) {
        auto& filas = redes::tablas(c).as;
        // Erases only a valid row but notifies either way.
        if (r < filas.size())
            filas.erase(filas.begin() + static_cast<std::ptrdiff_t>(r));
        c.notify(redes::TOPIC_AS);
    };
    return b;
}

// One colour per method, so a table reads at a glance which rule gave each flow.
Tone tonoMetodo(const std::string& metodo)
{
    if (metodo == "B.S.C.")
        return Tone::Blue;
    if (metodo == "Harmon")
        return Tone::Green;
    if (metodo == "Interp.")
        return Tone::Amber;
    return Tone::Grey;
}

ResultTableBlock tablaResultados()
{
    ResultTableBlock t;
    t.name = "osp-as-res-tabla";
    t.columns = {{"Tramo"}, {"Pob. acum.", true}, {"Q medio [L/s]", true}, {"Q máx h. [L/s]", true}, {"Método"},
        {"D int. [mm]", true}, {"h/D", true}, {"V [m/s]", true}, {"Estado"}};
    t.topics = {redes::TOPIC_AS};
    t.empty = "Presione «Calcular red ▶» para ver los resultados.";
    // Rows come from the stored results, so the table shows the last calculation until Calcular
    // runs again, even after the stretch table changes.
    t.rows = [](Calculadora& calc) {
        std::vector<ResultRow> out;
        // The h/D and velocity cells turn amber and marked when out of limits; the status cell is
        // green only with no observations.
        for (const ResultadoAS& r : ultimos(calc))
            out.push_back(ResultRow{{{r.tramo, Tone::Normal, true}, {plainNumber(r.poblacion)}, {fixed(r.q.medio, 3)},
                {fixed(r.q.maximo, 2), Tone::Normal, true}, {r.q.metodo, tonoMetodo(r.q.metodo), true},
                {fixed(r.dInt, 1)}, {fixed(r.m.hD, 3), r.hDFuera ? Tone::Amber : Tone::Normal, r.hDFuera},
                {fixed(r.m.v, 2), r.vFuera ? Tone::Amber : Tone::Normal, r.vFuera},
                {estado(r), r.obs.empty() ? Tone::Green : Tone::Amber, true}}});
        return out;
    };
    return t;
}

}  // namespace

ModuleDecl alcantModule()
{
    ModuleDecl m;
    m.available = true;
    // The report ignores the target and always uses the shared network sections for "as".
    m.report = [](const Calculadora& c, report::Target) { return redes::seccionesRed(c, "as"); };

    m.blocks.push_back(
        bannerBloque("Diseño y cálculo de redes de aguas residuales · NCh 1105:2019 · B.S.C. / Harmon + Manning"));
    m.blocks.push_back(redes::bloqueExportar());

    BlockDecl param = tarjeta("Parámetros de diseño", "⚙️");
    param.columns = 4;
    param.fields = {
        numero("osp_dens", "Densidad [hab/viv]", "5", 0.1),
        numero("osp_dot", "Dotación [L/hab/día]", "200"),
        numero("osp_coef", "Coef. recuperación", "0.8", 0.05, -1e300, "0.7 – 1.0"),
        numero("osp_n", "n de Manning", "0.009", 0.001),
        numero("osp_dmin", "Diámetro mín. [mm]", "200", 5),
        numero("osp_hd", "h/D máximo", "0.70", 0.05, -1e300, "0.70 (0.80 justif.)"),
        numero("osp_vmin", "Velocidad mín. [m/s]", "0.6", 0.05),
        numero("osp_vmax", "Velocidad máx. [m/s]", "3.0", 0.1),
    };
    m.blocks.push_back(param);

    BlockDecl trazado = tarjeta("Trazado por tramos", "📏",
        "El aporte externo [hab] suma población que llega de otro colector o cámara existente (empalmes). La población "
        "acumulada = suma corrida de casas × densidad + aporte ext.");
    trazado.children.push_back(typedBlock(tablaTramos()));
    BlockDecl botones = tarjeta("", "");
    botones.buttons = {ButtonDecl{.text = "+ Agregar tramo", .action = "agregar"},
        ButtonDecl{.text = "Calcular red ▶", .action = "calcular", .primary = true}};
    trazado.children.push_back(botones);
    m.blocks.push_back(trazado);

    BlockDecl res = tarjeta("Resultados — caudales y verificación hidráulica", "📊",
        "NCh 1105:2019: Q máx. horario por Harmon M = 1+14/(4+√(P/1000)) para P ≥ 1000; tabla B.S.C. (Anexo A) "
        "para P < 100; interpolación para 100–1000. Capacidad por Manning con h/D ≤ 0.70 y velocidad dentro de "
        "límites.");
    res.children.push_back(equipos::bloqueMensaje(BANNER));
    res.children.push_back(
        typedBlock(tablaResultados(), {FieldDecl{.id = RESULTADOS, .kind = FieldKind::Line, .hidden = true}}));
    m.blocks.push_back(res);

    // The same lambda serves the button and m.calcular, so both run redes::ospInit before
    // calculating; entry runs ospInit alone.
    const auto calcular = [](Calculadora& c) {
        redes::ospInit(c);
        ospCalcAS(c);
    };
    m.actions["agregar"] = [](Calculadora& c) { ospAddAS(c); };
    m.actions["calcular"] = calcular;
    m.actions["pdf"] = [](Calculadora& c) { redes::ospExportPDF(c, "as"); };
    m.actions["xlsx"] = [](Calculadora& c) { redes::ospExportXLSX(c, "as"); };
    m.calcular = calcular;
    m.entry = [](Calculadora& c) { redes::ospInit(c); };
    return m;
}

}  // namespace cx::alcant
