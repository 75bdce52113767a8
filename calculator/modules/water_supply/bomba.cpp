/*
 * Sizes a pumping system and pairs it with a pump from a built-in catalog. calcBomba reads the
 * panel inputs, validates them and turns them through calcular into head, powers, NPSH and
 * specific speed. It writes those results and stores the calculation in the module state that
 * estado returns. That state holds the last calculation and the selected catalog index, and every
 * handler, summary, chart, duty table and list widget reads from it. Views redraw when
 * TOPIC_CURVAS is notified, so state must be updated before that notice. bombaModule declares the
 * form, its blocks and the handlers that tie these pieces to the toolbar and inputs.
 */
#include "bomba.h"

#include <algorithm>
#include <cmath>

#include "bomba_reporte.h"
#include "calculator/core/entradas.h"
#include "calculator/core/links.h"
#include "calculator/modules/diagramas.h"
#include "calculator/modules/water_supply/mensajes.h"
#include "calculator/modules/water_supply/presurizacion.h"
#include "common/format.h"

namespace cx::bomba {

namespace {

// Placeholder for the pump list; listaVacia hands it to the list widget.
const char* LISTA_VACIA = "Calcule primero para ver bombas compatibles";
// Inputs that limpiarBomba resets; bom-eta and bom-fs are not among them, so a clear keeps the
// chosen efficiency and safety factor.
const char* const ENTRADAS_LIMPIAR[] = {"bom-hg", "bom-hf", "bom-pmin", "bom-q", "bom-hs", "bom-temp"};
// Result fields that limpiarBomba sets back to NOT_COMPUTED.
const char* const RESULTADOS[] = {"bom-hmt", "bom-qr", "bom-ph", "bom-pb", "bom-pinst", "bom-pinst-hp", "bom-npshd",
    "bom-ns", "bom-serie", "bom-paralelo"};
// Message boxes that limpiarBomba hides.
const char* const CAJAS[] = {"bom-tipo-rec", "bom-npsh-alert", "bom-op-point", "bom-selected-info"};

// A typed number: the value when given, else the default (an empty field; a zero too when it
// means "not given"). Text that is no number is refused by the reader, which names the field.
double leer(LecturaEntradas& entradas, const char* id, double siVacio, bool ceroEsVacio)
{
    const auto v = entradas.numero(id);
    // bom-eta and bom-fs pass ceroEsVacio, so a typed 0 falls back to 70 % or 20 % instead of
    // producing a zero efficiency or factor.
    if (!v || (ceroEsVacio && *v == 0))
        return siVacio;
    return *v;
}

// Shows the selected pump's catalog data only when a pump is selected and a calculation exists;
// otherwise the box is hidden.
void escribirResumen(Calculadora& calc)
{
    const BombaCurva* b = bombaSeleccionada(calc);
    if (!b || !estado(calc).ultimo) {
        equipos::ocultarMensaje(calc, "bom-selected-info");
        return;
    }
    // Rated power is kept in kW and shown also in HP through KW_A_HP.
    const std::string texto = std::string(b->marca) + " " + b->modelo + "\nTipo: " + nombreTipo(b->tipo)
        + " · Vel.: " + plainNumber(b->rpm) + " rpm · Q nom.: " + plainNumber(b->qnom)
        + " L/min · H nom.: " + plainNumber(b->hnom) + " mca · Potencia: " + plainNumber(b->potnom) + " kW ("
        + fixed(b->potnom * KW_A_HP, 2) + " HP) · NPSHr: " + plainNumber(b->npshR) + " m";
    equipos::escribirMensaje(calc, "bom-selected-info", texto, Level::None, {std::string(b->marca) + " " + b->modelo});
}

// Writes the operating point of the selected pump against the last system curve. With no
// calculation or no pump, the detail field is emptied and the box hidden.
void escribirOperacion(Calculadora& calc)
{
    Estado& st = estado(calc);
    const BombaCurva* b = bombaSeleccionada(calc);
    FieldStore& fs = calc.fields();
    if (!st.ultimo || !b) {
        fs.setText("bom-op-detail", "");
        equipos::ocultarMensaje(calc, "bom-op-point");
        return;
    }
    const auto op = puntoOperacion(*st.ultimo, *b);
    const std::string texto = op
        ? "Q = " + fixed(op->q, 1) + " L/min · H = " + fixed(op->h, 1) + " mca · η = " + fixed(op->eta, 0) + "%"
        : std::string("La curva de la bomba no corta la curva del sistema dentro del gráfico");
    // The hidden detail line is filled only when an intersection was found; the amber box alone
    // carries the failure text.
    fs.setText("bom-op-detail", op ? texto : "");
    equipos::escribirMensaje(calc, "bom-op-point", texto, op ? Level::None : Level::Amber);
}

}  // namespace

// ── sizing ──

std::optional<double> presionVapor(double tempC)
{
    // m of water at 0, 10, …, 100 °C.
    static const double tabla[] = {0.06, 0.12, 0.24, 0.43, 0.75, 1.25, 2.0, 3.1, 4.8, 7.1, P_ATM_MCA};
    // Written as a negated range test so that NaN is refused too. validar relies on this to check
    // the temperature.
    if (!(tempC >= 0 && tempC <= 100))
        return std::nullopt;
    // Rounds to the nearest 10 °C row: 24 °C gives 2.9, floored to row 2 (0.24 m); 25 °C gives
    // 3.0, row 3 (0.43 m).
    const auto i = static_cast<std::size_t>(std::floor(tempC / 10.0 + 0.5));
    return tabla[std::min<std::size_t>(i, 10)];
}

std::optional<double> velocidadEspecifica(double qLmin, double hmt, double rpm)
{
    // Both values must be positive; the negated form also refuses NaN. calcular then stores Ns as
    // 0.
    if (!(qLmin > 0) || !(hmt > 0))
        return std::nullopt;
    // Flow goes from L/min to m³/s by dividing by 60000. For example, 60 L/min is 0.001 m³/s, and
    // HMT = 16 gives 16^0.75 = 8. With rpm = 2900 the result is 3.65·2900·0.0316/8 ≈ 41.8.
    return 3.65 * rpm * std::sqrt(qLmin / 60000.0) / std::pow(hmt, 0.75);
}

// Bands include their lower bound: Ns = 40 is multistage, and 39.9 is peripheral. An Ns of 0 falls
// in the first band.
TipoBomba tipoPorNs(double ns)
{
    if (ns < 40)
        return {"Bomba Periférica", "Ns<40 · Alta presión, bajo caudal"};
    if (ns < 80)
        return {"Centrífuga Multietapa", "Ns 40–80 · Alta presión"};
    if (ns < 150)
        return {"Centrífuga Monoetapa", "Ns 80–150 · Uso general AP"};
    if (ns < 300)
        return {"Flujo Mixto", "Ns 150–300 · Alto caudal"};
    return {"Axial", "Ns>300 · Muy alto caudal"};
}

// Checks in a fixed order and returns only the first problem found; an empty string means the
// inputs are usable. eta arrives as a fraction, so the accepted range is (0, 1].
std::string validar(const Entradas& e)
{
    if (!(e.q > 0))
        return "Ingrese el caudal de diseño Q";
    if (e.hg < 0 || e.hf < 0 || e.pmin < 0 || e.hs < 0)
        return "⚠ Las alturas, pérdidas y presiones no pueden ser negativas";
    if (!(e.eta > 0) || e.eta > 1)
        return "⚠ La eficiencia η debe estar entre 1 y 100 %";
    if (e.fs < 0)
        return "⚠ El factor de seguridad no puede ser negativo";
    if (!presionVapor(e.temp))
        return "⚠ La temperatura del agua debe estar entre 0 y 100 °C";
    // Each term is already known to be non-negative, so this only refuses the case where all three
    // are zero.
    if (!(e.hg + e.hf + e.pmin > 0))
        return "⚠ La altura manométrica total (HMT) debe ser mayor que 0";
    return "";
}

// Works on already validated inputs. With validar passed, presionVapor always has a value and
// velocidadEspecifica always returns one.
Calculo calcular(const Entradas& e)
{
    Calculo c;
    c.hg = e.hg;
    c.hf = e.hf;
    c.pmin = e.pmin;
    c.q = e.q;
    c.eta = e.eta;
    c.hmt = e.hg + e.hf + e.pmin;
    const double qs = e.q / 60000.0;
    // Power in kW. pb divides by the efficiency fraction, and pinst adds fs percent. For example,
    // ph = 0.49 kW with η = 0.7 gives pb = 0.70 kW, and fs = 20 gives pinst = 0.84 kW.
    c.ph = GAMMA * qs * c.hmt / 1000.0;
    c.pb = c.ph / e.eta;
    c.pinst = c.pb * (1 + e.fs / 100.0);
    // The suction line is taken to carry 30 % of the losses.
    c.npshd = P_ATM_MCA - e.hs - 0.3 * e.hf - presionVapor(e.temp).value_or(P_ATM_MCA);
    c.ns = velocidadEspecifica(e.q, c.hmt).value_or(0);
    return c;
}

// ── pumps with curves ──

const std::vector<BombaCurva>& BOMBAS_CAT()
{
    // Built once on first call. Positions in this vector are what Estado::seleccionada and
    // EntradaLista::indice store, so reordering entries changes which pump a saved index names.
    // Each flow row starts at 0 and rises. The tipo keys match nombreTipo and the bom-tipo
    // options.
    static const std::vector<BombaCurva> t = {
        {"Grundfos", "CM3-5", "multietapa", {0, 20, 40, 60, 80, 100}, {52, 50, 46, 40, 30, 15}, {0, 35, 52, 62, 60, 45},
            50, 43, 0.55, 2.5, 2850},
        {"Grundfos", "CM5-7", "multietapa", {0, 30, 60, 90, 120, 150}, {72, 70, 65, 55, 40, 18},
            {0, 38, 55, 65, 62, 48}, 80, 58, 0.75, 2.8, 2850},
        {"Grundfos", "CM10-3", "multietapa", {0, 60, 120, 180, 240, 300}, {45, 43, 40, 34, 24, 8},
            {0, 40, 58, 67, 64, 50}, 160, 36, 1.1, 3.0, 2850},
        {"Grundfos", "CM15-3", "multietapa", {0, 80, 160, 240, 320, 400}, {48, 46, 42, 36, 26, 10},
            {0, 42, 60, 68, 65, 52}, 220, 38, 1.5, 3.2, 2850},
        {"Grundfos", "SP5A-12", "sumergible", {0, 30, 60, 90, 120, 150}, {85, 82, 76, 66, 50, 25},
            {0, 35, 52, 60, 56, 42}, 80, 70, 1.1, 0, 2850},
        {"Hidrostal", "S50-160", "centrifuga", {0, 50, 100, 150, 200, 250}, {35, 33, 30, 25, 17, 5},
            {0, 35, 52, 60, 58, 44}, 120, 27, 0.75, 2.0, 2900},
        {"Hidrostal", "S65-160", "centrifuga", {0, 100, 200, 300, 400, 500}, {38, 36, 33, 28, 20, 6},
            {0, 38, 55, 63, 60, 46}, 250, 30, 1.5, 2.5, 2900},
        {"Hidrostal", "S80-200", "centrifuga", {0, 150, 300, 450, 600, 750}, {50, 48, 44, 38, 28, 10},
            {0, 40, 58, 66, 63, 50}, 400, 40, 3.0, 3.0, 2900},
        {"DAB", "JETCOM 132M", "periferica", {0, 10, 20, 30, 40, 50}, {45, 42, 37, 28, 16, 0}, {0, 28, 40, 44, 38, 0},
            25, 32, 0.37, 1.5, 2850},
        {"DAB", "K36-500T", "centrifuga", {0, 60, 120, 180, 240, 300}, {55, 52, 48, 40, 28, 8}, {0, 38, 56, 64, 60, 46},
            170, 44, 1.5, 2.5, 2850},
        {"DAB", "CM80-20T", "multietapa", {0, 50, 100, 150, 200, 250}, {120, 116, 108, 95, 75, 40},
            {0, 40, 58, 66, 62, 50}, 130, 100, 3.0, 3.0, 2850},
        {"Pedrollo", "CPm132", "centrifuga", {0, 20, 40, 60, 80, 100}, {40, 38, 34, 28, 18, 4}, {0, 32, 48, 55, 52, 38},
            55, 30, 0.37, 2.0, 2850},
        {"Pedrollo", "F25-160B", "centrifuga", {0, 100, 200, 300, 400, 500}, {42, 40, 36, 30, 20, 5},
            {0, 40, 57, 64, 60, 45}, 280, 33, 1.5, 2.5, 2900},
        {"Ebara", "3D32-125", "centrifuga", {0, 50, 100, 150, 200, 250}, {32, 30, 27, 22, 14, 2},
            {0, 35, 52, 60, 57, 42}, 130, 23, 0.75, 2.0, 2900},
        {"Ebara", "3M40-160", "centrifuga", {0, 80, 160, 240, 320, 400}, {50, 48, 44, 37, 26, 8},
            {0, 38, 56, 64, 61, 47}, 220, 40, 1.5, 2.5, 2900},
        {"Ebara", "3S4P-11", "sumergible", {0, 40, 80, 120, 160, 200}, {70, 68, 63, 54, 40, 18},
            {0, 38, 55, 63, 59, 44}, 110, 57, 1.5, 0, 2850},
        {"Wilo", "Stratos25-1-4", "centrifuga", {0, 30, 60, 90, 120, 150}, {40, 38, 35, 28, 18, 3},
            {0, 36, 53, 61, 58, 43}, 80, 30, 0.55, 2.0, 2850},
        {"Wilo", "VeroLine40-115", "centrifuga", {0, 100, 200, 300, 400, 500}, {60, 58, 53, 45, 32, 10},
            {0, 40, 58, 65, 62, 48}, 270, 48, 2.2, 2.8, 2900},
    };
    return t;
}

// Maps a catalog tipo key to its display name; an unknown key gives "—".
const char* nombreTipo(const std::string& tipo)
{
    if (tipo == "centrifuga")
        return "Centrífuga monoetapa";
    if (tipo == "multietapa")
        return "Multietapa";
    if (tipo == "sumergible")
        return "Sumergible";
    if (tipo == "periferica")
        return "Periférica";
    return "—";
}

// Piecewise linear over six points, clamped to the end values outside the flow range. For example,
// with flows 40 and 60 and heads 46 and 40, q = 50 gives 46 + (−6)·10/20 = 43. A zero-width
// segment returns its right-hand value instead of dividing by zero.
double interpCurva(const std::array<double, 6>& xs, const std::array<double, 6>& ys, double x)
{
    if (x <= xs.front())
        return ys.front();
    if (x >= xs.back())
        return ys.back();
    for (std::size_t i = 1; i < xs.size(); ++i) {
        if (x <= xs[i]) {
            const double span = xs[i] - xs[i - 1];
            if (!(span > 0))
                return ys[i];
            return ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / span;
        }
    }
    return ys.back();
}

double interpBomba(const BombaCurva& b, double q)
{
    return interpCurva(b.curvaQ, b.curvaH, q);
}

double interpEta(const BombaCurva& b, double q)
{
    return interpCurva(b.curvaQ, b.curvaEta, q);
}

// Static head plus losses scaled with the square of the flow ratio. At the design flow this gives
// exactly hmt, and at twice the flow the losses count four times. With no positive design flow the
// curve is flat.
double curvaSistema(const Calculo& c, double q)
{
    const double estatica = c.hg + c.pmin;
    if (!(c.q > 0))
        return estatica;
    const double r = q / c.q;
    return estatica + c.hf * r * r;
}

Rango rangoGrafico(const Calculo& c, const BombaCurva* b)
{
    Rango r;
    // Largest of three candidates. For example, Q = 100 with a pump whose last flow is 100 gives
    // max(220, 110, 60) = 220 L/min. The floors of 60 L/min and 15 mca keep tiny designs readable.
    r.qmax = std::max({2.2 * c.q, b ? 1.1 * b->curvaQ.back() : 2.5 * c.q, 60.0});
    r.hmax = std::max({1.6 * c.hmt, b ? 1.15 * b->curvaH.front() : 1.6 * c.hmt, 15.0});
    return r;
}

std::optional<PuntoOperacion> puntoOperacion(const Calculo& c, const BombaCurva& b)
{
    const Rango r = rangoGrafico(c, &b);
    // Scans 300 even steps from qmax/300 up to qmax and takes the first flow where the curves lie
    // within 2.5 % of hmax; with hmax = 40 that band is 1 m. A crossing jumped over between steps,
    // or one at q = 0, returns nullopt.
    for (int i = 1; i <= 300; ++i) {
        const double q = i * r.qmax / 300.0;
        const double hb = interpBomba(b, q);
        const double hs = curvaSistema(c, q);
        if (std::fabs(hb - hs) < 0.025 * r.hmax)
            return PuntoOperacion{q, (hb + hs) / 2.0, interpEta(b, q)};
    }
    return std::nullopt;
}

// Picks the smallest step among 1, 2, 2.5, 5 and 10 times the decade of maximo/maxPasos whose
// maxPasos steps cover maximo. For example, 220 in 5 steps: raw step 44, decade 10; 10, 20 and 25
// fall short, and 50·5 = 250 fits, so the step is 50 with ceil(4.4) = 5 steps. A non-positive or
// non-finite maximum gives a default Eje.
Eje ejeRedondo(double maximo, int maxPasos)
{
    if (!(maximo > 0) || !std::isfinite(maximo) || maxPasos < 1)
        return {};
    const double bruto = maximo / maxPasos;
    const double decada = std::pow(10.0, std::floor(std::log10(bruto)));
    Eje e;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        e.paso = m * decada;
        // A hair of tolerance: 60 in steps of 10 is six steps, not seven.
        if (e.paso * maxPasos >= maximo * (1 - 1e-9))
            break;
    }
    // At least one step, even when maximo is below the step.
    e.pasos = std::max(1, static_cast<int>(std::ceil(maximo / e.paso * (1 - 1e-9))));
    return e;
}

// The system curve runs over the rounded Q axis and is clipped to the H axis top. The pump curve
// runs only to the range's qmax and drops points with negative head. Efficiency is drawn on the
// head scale, so 100 % reaches the axis top.
Grafico grafico(const Calculo& c, const BombaCurva* b)
{
    Grafico g;
    g.rango = rangoGrafico(c, b);
    g.ejeQ = ejeRedondo(g.rango.qmax);
    g.ejeH = ejeRedondo(g.rango.hmax);
    const double qmax = g.rango.qmax, qtope = g.ejeQ.tope(), htope = g.ejeH.tope();
    for (int i = 0; i <= 60; ++i) {
        const double q = qtope * i / 60.0;
        g.sistema.push_back({q, std::min(curvaSistema(c, q), htope)});
    }
    if (b) {
        for (int i = 0; i <= 80; ++i) {
            const double q = qmax * i / 80.0;
            const double h = interpBomba(*b, q);
            if (h >= 0)
                g.bomba.push_back({q, std::min(h, htope)});
            g.eficiencia.push_back({q, std::min(interpEta(*b, q) / 100.0 * htope, htope)});
        }
        g.operacion = puntoOperacion(c, *b);
    }
    g.diseno = {c.q, c.hmt};
    return g;
}

std::vector<FilaDuty> puntosTabla(const Calculo& c, const BombaCurva* b)
{
    // Candidate flows stop at 5 % beyond the pump's last catalog flow, or at twice the design flow
    // when no pump is selected.
    const double qtop = b ? b->curvaQ.back() : 2 * c.q;
    std::vector<double> caudales;
    for (double q : {0.0, 20.0, 40.0, 60.0, 80.0, 100.0, 120.0, 150.0, 200.0, 300.0})
        if (q <= 1.05 * qtop)
            caudales.push_back(q);
    // The rounded design flow is added when it is not already listed: Q = 73.4 adds a row at 73.
    // The sort puts it in place.
    const double qd = std::round(c.q);
    if (std::find(caudales.begin(), caudales.end(), qd) == caudales.end())
        caudales.push_back(qd);
    std::sort(caudales.begin(), caudales.end());

    std::vector<FilaDuty> out;
    for (double q : caudales) {
        FilaDuty f;
        f.q = q;
        f.hs = curvaSistema(c, q);
        f.ph = GAMMA * (q / 60000.0) * f.hs / 1000.0;
        if (b) {
            f.hb = interpBomba(*b, q);
            f.eta = interpEta(*b, q);
            // At q = 0 the catalog efficiencies are 0, so shaft power is shown as 0 instead of
            // dividing by zero.
            f.pb = *f.eta > 0 ? f.ph / (*f.eta / 100.0) : 0;
            // A point passes when the pump delivers at least 90 % of the head the system needs at
            // that flow.
            f.estado = *f.hb >= 0.9 * f.hs ? "✓ OK" : "✗ Fuera";
        } else {
            f.estado = NOT_COMPUTED;
        }
        // Rows within 15 L/min of the design flow are marked, so more than one row may be
        // highlighted.
        f.destacada = std::fabs(q - c.q) <= 15;
        out.push_back(f);
    }
    return out;
}

// An empty marca or tipo means no filter. Compatible pumps come first, ordered by closeness; the
// rest follow in catalog order.
std::vector<EntradaLista> poblarCatalogo(const Calculo& c, const std::string& marca, const std::string& tipo)
{
    const auto& cat = BOMBAS_CAT();
    std::vector<EntradaLista> compat, resto;
    for (std::size_t i = 0; i < cat.size(); ++i) {
        const BombaCurva& b = cat[i];
        if ((!marca.empty() && marca != b.marca) || (!tipo.empty() && tipo != b.tipo))
            continue;
        const bool ok = b.hnom >= 0.85 * c.hmt && b.qnom >= 0.7 * c.q;
        (ok ? compat : resto).push_back({i, ok});
    }
    auto distancia = [&](const EntradaLista& e) {
        // Adds mca and L/min gaps directly. For example, hnom 43 and qnom 50 against HMT 40 and Q
        // 60 give 3 + 10 = 13. The stable sort keeps catalog order on ties.
        return std::fabs(cat[e.indice].hnom - c.hmt) + std::fabs(cat[e.indice].qnom - c.q);
    };
    std::stable_sort(compat.begin(), compat.end(),
        [&](const EntradaLista& a, const EntradaLista& b) { return distancia(a) < distancia(b); });
    compat.insert(compat.end(), resto.begin(), resto.end());
    return compat;
}

// Label of a list entry: name, rated flow, head and power.
std::string textoEntrada(const BombaCurva& b)
{
    return std::string(b.marca) + " " + b.modelo + " — " + plainNumber(b.qnom) + " L/min · " + plainNumber(b.hnom)
        + " mca · " + plainNumber(b.potnom) + " kW";
}

// ── panel state ──

Estado& estado(Calculadora& calc)
{
    // One Estado per calculator under the key "bomba", shared by every handler and widget in this
    // module.
    return calc.moduleState<Estado>("bomba");
}

// Returns nullptr when nothing is selected or a stored index no longer fits the catalog.
const BombaCurva* bombaSeleccionada(Calculadora& calc)
{
    const auto& sel = estado(calc).seleccionada;
    if (!sel || *sel >= BOMBAS_CAT().size())
        return nullptr;
    return &BOMBAS_CAT()[*sel];
}

// ── handlers ──

namespace {

// An empty input whose placeholder promises a value from another module takes that module's
// result when it has one; the text says where it came from.
std::string completarDesde(
    Calculadora& calc, const char* id, const char* origen, const char* simbolo, const char* unidad, const char* modulo)
{
    // Fills only an empty field, and only from a computed numeric result. The returned suffix,
    // such as " · Q = 120 L/min desde QMP de Gastos AF", is appended to the success toast.
    FieldStore& fs = calc.fields();
    if (!trim(fs.text(id)).empty() || !fs.computed(origen) || !fs.numOpt(origen))
        return "";
    fs.setText(id, plainNumber(fs.num(origen)));
    return std::string(" · ") + simbolo + " = " + fs.text(id) + " " + unidad + " desde " + modulo;
}

}  // namespace

void calcBomba(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // Runs before LecturaEntradas is built, so the values pulled from other modules are the ones
    // read below.
    const std::string tomados = completarDesde(calc, "bom-q", link::QMP_AF, "Q", "L/min", "QMP de Gastos AF")
        + completarDesde(calc, "bom-hf", link::PERD_TOTAL, "hf", "mca", "P.Carga L.Equiv.");
    LecturaEntradas entradas(calc);
    Entradas e;
    e.hg = leer(entradas, "bom-hg", 0, false);
    e.hf = leer(entradas, "bom-hf", 0, false);
    e.pmin = leer(entradas, "bom-pmin", 0, false);
    e.q = leer(entradas, "bom-q", 0, false);
    // The field is in percent, and the rest of the code uses η as a fraction.
    e.eta = leer(entradas, "bom-eta", 70, true) / 100.0;
    e.fs = leer(entradas, "bom-fs", 20, true);
    e.hs = leer(entradas, "bom-hs", 3, false);
    e.temp = leer(entradas, "bom-temp", 20, false);
    // The reader has already reported the field it refused.
    if (!entradas.validas())
        return;
    if (const std::string problema = validar(e); !problema.empty()) {
        calc.showToast(problema);
        return;
    }
    const Calculo c = calcular(e);
    // Stops before any result field is written, so no partial results are shown.
    if (!resultadosFinitos(calc, {c.hmt, c.ph, c.pb, c.pinst, c.npshd, c.ns}))
        return;

    fs.setText("bom-hmt", fixed(c.hmt, 2));
    fs.setText("bom-qr", fixed(c.q, 1));
    fs.setText("bom-ph", fixed(c.ph, 3));
    fs.setText("bom-pb", fixed(c.pb, 3));
    fs.setText("bom-pinst", fixed(c.pinst, 3));
    fs.setText("bom-pinst-hp", fixed(c.pinst * KW_A_HP, 2));
    fs.setText("bom-npshd", fixed(c.npshd, 2));
    // Same thresholds as the NPSH alert below: below 0 is red, 0–3 m is neutral, 3 m or more is
    // green.
    fs.setLevel("bom-npshd", c.npshd < 0 ? Level::Red : c.npshd < 3 ? Level::None : Level::Green);
    fs.setText("bom-ns", fixed(c.ns, 0));

    const TipoBomba tipo = tipoPorNs(c.ns);
    fs.setText("bom-tipo-texto", tipo.nombre);
    fs.setText("bom-tipo-sub", tipo.detalle);
    equipos::escribirMensaje(
        calc, "bom-tipo-rec", std::string(tipo.nombre) + "\n" + tipo.detalle, Level::None, {tipo.nombre});

    const std::string npsh = fixed(c.npshd, 2);
    if (c.npshd < 0)
        equipos::escribirMensaje(calc, "bom-npsh-alert",
            "⚠ RIESGO DE CAVITACIÓN — NPSHd = " + npsh + " m. Reduzca la altura de succión.", Level::Red,
            {"RIESGO DE CAVITACIÓN"});
    else if (c.npshd < 3)
        equipos::escribirMensaje(calc, "bom-npsh-alert",
            "⚡ MARGEN NPSH AJUSTADO — NPSHd = " + npsh + " m. Verifique NPSHr de la bomba.", Level::Amber,
            {"MARGEN NPSH AJUSTADO"});
    else
        equipos::escribirMensaje(calc, "bom-npsh-alert",
            "✓ NPSH OK — NPSHd = " + npsh + " m. Sin riesgo de cavitación.", Level::Green, {"NPSH OK"});

    // Two equal pumps in series keep Q and double the head; in parallel they double Q at the same
    // head. Both double the installed power.
    equipos::escribirMensaje(calc, "bom-serie",
        "Q = " + fixed(c.q, 1) + " L/min · HMT = " + fixed(2 * c.hmt, 2) + " mca\nP.inst = " + fixed(2 * c.pinst, 3)
            + " kW",
        Level::None);
    equipos::escribirMensaje(calc, "bom-paralelo",
        "Q = " + fixed(2 * c.q, 1) + " L/min · HMT = " + fixed(c.hmt, 2) + " mca\nP.inst = " + fixed(2 * c.pinst, 3)
            + " kW",
        Level::None);

    // Stored before the summary, operating point and redraw, because each of them reads this
    // state.
    estado(calc).ultimo = c;
    escribirResumen(calc);
    escribirOperacion(calc);
    calc.notify(TOPIC_CURVAS);
    // The proposal's own inputs may be refused; its toast then stays in view.
    const bool propuesta = presurizacion::calcPresurizacion(calc);
    if (propuesta)
        calc.showToast("Cálculo de bomba completado" + tomados);
    // The catalog is refreshed even when the proposal was refused.
    presurizacion::bomRenderCatalogo(calc);
    calc.autoSave();
}

// Copies the loss total only when the field exists, is computed and is numeric; otherwise it asks
// for that module first.
void syncBombaFromPerdidas(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    if (fs.has(link::PERD_TOTAL) && fs.computed(link::PERD_TOTAL) && fs.numOpt(link::PERD_TOTAL)) {
        fs.setText("bom-hf", plainNumber(fs.num(link::PERD_TOTAL)));
        calc.showToast("Pérdidas sincronizadas desde P.Carga L.Equiv.");
    } else {
        calc.showToast("Calcule primero P.Carga L.Equiv.");
    }
}

// Same as the loss sync, without the existence check, for the flow from Gastos AF.
void syncBombaFromQMP(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    if (fs.computed(link::QMP_AF) && fs.numOpt(link::QMP_AF)) {
        fs.setText("bom-q", plainNumber(fs.num(link::QMP_AF)));
        calc.showToast("QMP sincronizado desde Gastos AF");
    } else {
        calc.showToast("Calcule primero Gastos AF.");
    }
}

void filtrarBombas(Calculadora& calc)
{
    // The list is refilled only when a calculation exists; the widget draws it from the filters.
    if (estado(calc).ultimo)
        calc.notify(TOPIC_CURVAS);
}

// Out-of-range indices are ignored and the selection is left as it was.
void selectBomba(Calculadora& calc, std::size_t idx)
{
    if (idx >= BOMBAS_CAT().size())
        return;
    estado(calc).seleccionada = idx;
    // The field names the pump for the reports and for scripts ("{marca} {modelo}").
    calc.fields().setText("bom-sel", std::string(BOMBAS_CAT()[idx].marca) + " " + BOMBAS_CAT()[idx].modelo);
    if (!estado(calc).ultimo)
        return;  // remembered; its summary and curves come with the next calculation
    escribirResumen(calc);
    escribirOperacion(calc);
    calc.notify(TOPIC_CURVAS);
}

// Accepts the model alone or "marca modelo" after trimming, and the first match in catalog order
// wins. An empty name changes nothing and shows no toast.
void selectBombaPorNombre(Calculadora& calc, const std::string& nombre)
{
    const std::string buscado = trim(nombre);
    for (std::size_t i = 0; i < BOMBAS_CAT().size(); ++i) {
        const BombaCurva& b = BOMBAS_CAT()[i];
        if (buscado == b.modelo || buscado == std::string(b.marca) + " " + b.modelo) {
            selectBomba(calc, i);
            return;
        }
    }
    if (!buscado.empty())
        calc.showToast("⚠ No hay una bomba llamada \"" + buscado + "\" en la lista");
}

// Returns the panel to its uncomputed look and forgets both the calculation and the selected pump.
// The notify then empties the chart, table and list.
void limpiarBomba(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    for (const char* id : ENTRADAS_LIMPIAR)
        fs.reset(id);
    for (const char* id : RESULTADOS)
        fs.setText(id, NOT_COMPUTED);
    fs.setLevel("bom-npshd", Level::None);
    for (const char* id : CAJAS)
        equipos::ocultarMensaje(calc, id);
    // The series and parallel boxes stay visible, showing NOT_COMPUTED from RESULTADOS.
    for (const char* id : {"bom-serie", "bom-paralelo"}) {
        fs.setLevel(id, Level::None);
        fs.setVisible(id, true);
    }
    fs.setText("bom-tipo-texto", "");
    fs.setText("bom-tipo-sub", "");
    fs.setText("bom-op-detail", "");
    fs.setText("bom-sel", "");
    Estado& st = estado(calc);
    st.ultimo.reset();
    st.seleccionada.reset();
    calc.notify(TOPIC_CURVAS);
    // The proposal and the catalog marks worked on the calculation just forgotten.
    presurizacion::calcPresurizacion(calc);
    presurizacion::bomRenderCatalogo(calc);
}

// ── form ──

namespace {

// The duty points of the system and the selected pump; the point nearest the design flow is
// tinted and set in bold.
ResultTableBlock tablaPuntos()
{
    ResultTableBlock b;
    b.name = "bom-tabla-tbody";
    b.columns = {{"Q (L/min)", true}, {"Q (m³/h)", true}, {"H sistema (mca)", true}, {"H bomba (mca)", true},
        {"η bomba (%)", true}, {"Ph (kW)", true}, {"Pb (kW)", true}, {"Estado"}};
    b.topics = {TOPIC_CURVAS};
    b.rowHeight = 32;
    b.empty = "Calcule primero";
    // Rows are rebuilt on each TOPIC_CURVAS notice from the stored calculation and the current
    // selection. No calculation gives no rows, and the table shows its empty text.
    b.rows = [](Calculadora& calc) {
        std::vector<ResultRow> filas;
        const Estado& st = estado(calc);
        if (!st.ultimo)
            return filas;
        for (const FilaDuty& f : puntosTabla(*st.ultimo, bombaSeleccionada(calc))) {
            ResultRow r;
            ResultCell estadoCelda{f.estado};
            // Only pass/fail rows get a tone; rows without a pump stay untinted.
            if (f.estado != NOT_COMPUTED)
                estadoCelda.tone = f.estado == "✓ OK" ? Tone::Green : Tone::Red;
            // The m³/h column is L/min × 0.06.
            r.cells = {{plainNumber(f.q)}, {fixed(f.q * 0.06, 3)}, {fixed(f.hs, 2)},
                {f.hb ? fixed(*f.hb, 1) : std::string(NOT_COMPUTED)},
                {f.eta ? fixed(*f.eta, 0) + "%" : std::string(NOT_COMPUTED)}, {fixed(f.ph, 3)}, {fixed(f.pb, 3)},
                estadoCelda};
            r.highlight = f.destacada ? Tone::Amber : Tone::Normal;
            filas.push_back(std::move(r));
        }
        return filas;
    };
    return b;
}

}  // namespace

// Declares the module's form, report, diagram and handlers. Field ids and action keys here must
// match those used by the functions above.
ModuleDecl bombaModule()
{
    ModuleDecl m;
    m.followsCountry = true;
    m.computedField = "bom-hmt";
    m.report = bombaReporte;
    m.available = true;
    m.toolbar.diagram = true;
    m.toolbar.diagramId = "diag-bomba";
    m.toolbar.limpiar = true;
    m.toolbar.calcular = true;
    m.toolbar.excel = true;
    m.toolbar.pdf = true;
    m.toolbar.word = true;

    BlockDecl banner;
    banner.kind = BlockDecl::Kind::Banner;
    banner.title = "HMT = Hg + hf + P.mín.  |  Ph = γ·Q·HMT / 1000 (kW)  |  Pb = Ph / η  |  P.inst = Pb × 1.20  |  "
                   "Curva sistema: H = Hg + P.mín + K·Q²  |  NPSH verificado contra cavitación";
    m.blocks.push_back(banner);

    BlockDecl datos;
    datos.title = "Datos del Sistema";
    datos.marker = "📐";
    datos.columns = 4;
    // The keys sync-hf and sync-q are bound to the sync actions at the end of this function.
    datos.buttons = {
        {"↔ Usar pérdidas de P.Carga L.Equiv.", "Copia la pérdida total del módulo P.Carga L.Equiv.", "sync-hf", false,
            ""},
        {"↔ Usar QMP de Gastos AF", "Copia el QMP calculado en Gastos AF", "sync-q", false, ""},
    };
    // bom-hf and bom-q have no initial value, so they stay empty and calcBomba can fill them from
    // the linked modules.
    datos.fields = {
        FieldDecl{.id = "bom-hg",
            .label = "Altura geométrica Hg (m)",
            .kind = FieldKind::Number,
            .initial = "10",
            .hint = "Diferencia de nivel entre succión y descarga",
            .step = 0.1,
            .min = 0},
        FieldDecl{.id = "bom-hf",
            .label = "Pérdidas de carga hf (mca)",
            .kind = FieldKind::Number,
            .placeholder = "Auto desde P.Carga",
            .step = 0.01,
            .min = 0},
        FieldDecl{.id = "bom-pmin",
            .label = "Presión mínima requerida P.mín (mca)",
            .kind = FieldKind::Number,
            .initial = "5",
            .step = 0.1,
            .min = 0},
        FieldDecl{.id = "bom-q",
            .label = "Caudal de diseño Q (L/min)",
            .kind = FieldKind::Number,
            .placeholder = "Auto desde QMP AF",
            .step = 0.1,
            .min = 0},
        FieldDecl{.id = "bom-eta",
            .label = "Eficiencia bomba η (%)",
            .kind = FieldKind::Number,
            .initial = "70",
            .step = 1,
            .min = 10},
        FieldDecl{.id = "bom-fs",
            .label = "Factor de seguridad potencia (%)",
            .kind = FieldKind::Number,
            .initial = "20",
            .step = 5,
            .min = 5},
        FieldDecl{.id = "bom-hs",
            .label = "Altura de succión Hs (m)",
            .kind = FieldKind::Number,
            .initial = "3",
            .hint = "Para verificación NPSH",
            .step = 0.1,
            .min = 0},
        FieldDecl{.id = "bom-temp",
            .label = "Temperatura del agua (°C)",
            .kind = FieldKind::Number,
            .initial = "20",
            .hint = "Entre 0 y 100 °C",
            .step = 1,
            .min = 0},
    };
    m.blocks.push_back(datos);

    BlockDecl res;
    res.title = "Resultados del Cálculo";
    res.marker = "📊";
    res.fields = {
        FieldDecl{.id = "bom-hmt", .label = "HMT Total", .kind = FieldKind::Result, .unit = "mca"},
        FieldDecl{.id = "bom-qr", .label = "Caudal Q", .kind = FieldKind::Result, .unit = "L/min"},
        FieldDecl{.id = "bom-ph", .label = "Potencia Hidráulica", .kind = FieldKind::Result, .unit = "kW"},
        FieldDecl{.id = "bom-pb", .label = "Potencia en Eje Pb", .kind = FieldKind::Result, .unit = "kW"},
        FieldDecl{.id = "bom-pinst", .label = "Potencia Instalada", .kind = FieldKind::Result, .unit = "kW"},
        FieldDecl{.id = "bom-pinst-hp", .label = "Potencia Instalada", .kind = FieldKind::Result, .unit = "HP"},
        FieldDecl{.id = "bom-npshd", .label = "NPSH disponible", .kind = FieldKind::Result, .unit = "m"},
        FieldDecl{.id = "bom-ns", .label = "Veloc. específica Ns", .kind = FieldKind::Result, .unit = "rpm"},
    };
    // Hidden lines that keep the recommended type and the operating point detail as field text.
    for (const char* id : {"bom-tipo-texto", "bom-tipo-sub", "bom-op-detail"}) {
        FieldDecl h{.id = id, .kind = FieldKind::Line};
        h.hidden = true;
        res.fields.push_back(h);
    }
    m.blocks.push_back(res);
    m.blocks.push_back(equipos::bloqueMensaje("bom-tipo-rec", "", "Tipo de Bomba Recomendado"));
    m.blocks.push_back(equipos::bloqueMensaje("bom-npsh-alert"));

    BlockDecl sel;
    sel.title = "Selección de Bomba";
    sel.marker = "🔎";
    sel.hint =
        "Compatibles: H nominal ≥ 85 % de HMT y Q nominal ≥ 70 % de Q, ordenadas por cercanía al punto de diseño.";
    sel.columns = 2;
    // Option keys equal the catalog's marca and tipo strings, which poblarCatalogo compares
    // exactly; the empty key lists all.
    sel.fields = {
        FieldDecl{.id = "bom-marca",
            .label = "Marca",
            .kind = FieldKind::Choice,
            .initial = "",
            .options = {{"", "— Todas —", ""}, {"Grundfos", "Grundfos", ""}, {"Hidrostal", "Hidrostal", ""},
                {"DAB", "DAB Pumps", ""}, {"Pedrollo", "Pedrollo", ""}, {"Ebara", "Ebara", ""}, {"Wilo", "Wilo", ""}}},
        FieldDecl{.id = "bom-tipo",
            .label = "Tipo",
            .kind = FieldKind::Choice,
            .initial = "",
            .options = {{"", "— Todos —", ""}, {"centrifuga", "Centrífuga monoetapa", ""},
                {"multietapa", "Multietapa", ""}, {"sumergible", "Sumergible", ""}, {"periferica", "Periférica", ""}}},
    };
    // Hidden field that carries the selected pump's name; typing into it selects by name through
    // onInput.
    FieldDecl selCampo{.id = "bom-sel", .kind = FieldKind::Line};
    selCampo.hidden = true;
    sel.fields.push_back(selCampo);
    BlockDecl lista;
    lista.kind = BlockDecl::Kind::Typed;
    lista.content = WidgetBlock{LISTA};
    sel.children.push_back(lista);
    sel.children.push_back(equipos::bloqueMensaje("bom-selected-info", "", "Bomba seleccionada"));
    m.blocks.push_back(sel);

    BlockDecl curvas;
    curvas.title = "Curva del Sistema y de la Bomba";
    curvas.marker = "📈";
    BlockDecl chart;
    chart.kind = BlockDecl::Kind::Typed;
    chart.content = WidgetBlock{CURVAS};
    curvas.children.push_back(chart);
    curvas.children.push_back(equipos::bloqueMensaje("bom-op-point", "", "📍 Punto de Operación — Bomba seleccionada"));
    m.blocks.push_back(curvas);

    BlockDecl duty;
    duty.title = "Tabla de Puntos de Operación";
    duty.marker = "📋";
    duty.children.push_back(typedBlock(tablaPuntos()));
    m.blocks.push_back(duty);

    BlockDecl sp;
    sp.title = "Análisis Serie / Paralelo";
    sp.marker = "🔀";
    sp.children.push_back(
        equipos::bloqueMensaje("bom-serie", NOT_COMPUTED, "⬆ 2 Bombas en SERIE", "Mismo Q · HMT × 2"));
    sp.children.push_back(
        equipos::bloqueMensaje("bom-paralelo", NOT_COMPUTED, "➡ 2 Bombas en PARALELO", "Q × 2 · Mismo HMT"));
    m.blocks.push_back(sp);

    // The pressurization blocks come after this module's own blocks.
    presurizacion::agregarBloques(m);

    m.diagrams.push_back(DiagramDecl{"diag-bomba", "⚙️ Sistema de Bombeo — Diagrama de Referencia (HMT)",
        diagramas::dibujo("bomba"),
        "HMT (Altura Manométrica Total): Suma de altura geométrica Hg + pérdidas lineales hf + pérdidas locales + "
        "presión mínima de servicio.\n\n"
        "NPSH disponible: P_atm/γ − h_asp − hf_asp − P_vapor/γ. Debe ser mayor que NPSH_r del fabricante + 0.5 m de "
        "margen de seguridad.\n\n"
        "Velocidad recomendada: 0.8–2.5 m/s en aspiración · 1.0–3.0 m/s en impulsión · V_mín autolavado ≥ 0.6 m/s "
        "(PEAS)."});

    m.calcular = [](Calculadora& c) { calcBomba(c); };
    // On entry the curves are redrawn only when a calculation exists; the catalog is always
    // rendered.
    m.entry = [](Calculadora& c) {
        if (estado(c).ultimo)
            c.notify(TOPIC_CURVAS);
        presurizacion::bomRenderCatalogo(c);
    };
    m.clear = [](Calculadora& c) { limpiarBomba(c); };
    m.actions["sync-hf"] = [](Calculadora& c) { syncBombaFromPerdidas(c); };
    m.actions["diagrama"] = [](Calculadora& c) { c.abrirDiag("diag-bomba"); };
    m.actions["sync-q"] = [](Calculadora& c) { syncBombaFromQMP(c); };
    // At startup the pressurization proposal is computed without a pump calculation.
    m.actions["startup"] = [](Calculadora& c) { presurizacion::calcPresurizacion(c); };
    m.onInput["bom-marca"] = [](Calculadora& c) { filtrarBombas(c); };
    m.onInput["bom-sel"] = [](Calculadora& c) { selectBombaPorNombre(c, c.fields().text("bom-sel")); };
    m.onInput["bom-tipo"] = [](Calculadora& c) { filtrarBombas(c); };
    return m;
}

// Text the pump list shows before any calculation.
const char* listaVacia()
{
    return LISTA_VACIA;
}

}  // namespace cx::bomba
