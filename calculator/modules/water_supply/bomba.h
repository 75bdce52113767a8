#pragma once
// Bomba AP: the pump of a pressurised or lifted supply. Total manometric head from the
// geometric height, the head losses and the service pressure; hydraulic, shaft and installed
// power; NPSH available against cavitation; specific speed and the pump type it suggests; two
// pumps in series and in parallel; and a selection list of pumps whose curves are set against
// the system curve to find the operating point and the duty points.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "calculator/core/blocks/widget.h"
#include "calculator/core/calculadora.h"

namespace cx::bomba {

// Custom widgets of its panel.
inline constexpr WidgetKind LISTA{"bom-lista"};   // the pump selection list
inline constexpr WidgetKind CURVAS{"bom-chart"};  // the chart of the curves

inline constexpr double GAMMA = 9810;           // N/m³, water
inline constexpr double P_ATM_MCA = 10.33;      // atmospheric pressure at sea level, m of water
inline constexpr double RPM_REFERENCIA = 2850;  // two-pole motor at 50 Hz, for the specific speed
inline constexpr double KW_A_HP = 1.341;

// Vapour pressure head of water (m) at the multiple of 10 °C nearest to the temperature
// (halves go up); none outside 0–100 °C. At 100 °C it equals the atmosphere.
std::optional<double> presionVapor(double tempC);

struct Entradas {
    double hg = 10;    // m
    double hf = 0;     // mca
    double pmin = 5;   // mca
    double q = 0;      // L/min
    double eta = 0.7;  // fraction
    double fs = 20;    // safety margin on the shaft power, %
    double hs = 3;     // suction height, m
    double temp = 20;  // °C
};

// The last calculation, kept for the curves, the duty table, the pressurisation and reports.
struct Calculo {
    double hmt = 0, q = 0, hg = 0, hf = 0, pmin = 0, eta = 0;
    double ph = 0, pb = 0, pinst = 0;  // kW
    double npshd = 0;                  // m
    double ns = 0;
};

// Why a calculation cannot be made, as the toast says it; empty when the inputs are usable.
std::string validar(const Entradas& e);
// Assumes validar() passed.
Calculo calcular(const Entradas& e);

// Specific speed Ns = 3.65 · n · √Q / HMT^0.75 with Q in m³/s and HMT in m, the metric
// definition the type bands (40, 80, 150, 300) belong to; none when Q or HMT is not positive.
std::optional<double> velocidadEspecifica(double qLmin, double hmt, double rpm = RPM_REFERENCIA);

struct TipoBomba {
    const char* nombre;
    const char* detalle;
};
TipoBomba tipoPorNs(double ns);

// ── pumps with curves ──

struct BombaCurva {
    const char* marca;
    const char* modelo;
    const char* tipo;                // centrifuga, multietapa, sumergible, periferica
    std::array<double, 6> curvaQ;    // L/min
    std::array<double, 6> curvaH;    // mca
    std::array<double, 6> curvaEta;  // %
    double qnom, hnom, potnom, npshR, rpm;
};
const std::vector<BombaCurva>& BOMBAS_CAT();
// The name of a pump type as the "Tipo" filter writes it.
const char* nombreTipo(const std::string& tipo);

// Piecewise-linear reading of a six-point curve, held flat beyond its ends.
double interpCurva(const std::array<double, 6>& xs, const std::array<double, 6>& ys, double x);
double interpBomba(const BombaCurva& b, double q);
double interpEta(const BombaCurva& b, double q);

// System curve through the design point: H(q) = Hg + P.mín + hf · (q/Qd)², so at the design
// flow it equals HMT. Without a design flow only the static part remains.
double curvaSistema(const Calculo& c, double q);

struct Rango {
    double qmax = 60, hmax = 15;
};
Rango rangoGrafico(const Calculo& c, const BombaCurva* b);

struct PuntoOperacion {
    double q = 0, h = 0, eta = 0;
};
// The first of 300 flows across the chart where pump and system heads meet within 2.5 % of the
// chart's height; none without a pump or without a meeting.
std::optional<PuntoOperacion> puntoOperacion(const Calculo& c, const BombaCurva& b);

// An axis from 0 in round steps: 1, 2, 2.5 or 5 × 10^k, the smallest that covers `maximo` in at
// most `maxPasos` steps, so the ticks read 0, 10, 20, 30 and never 10.4, 20.8.
struct Eje {
    double paso = 1;
    int pasos = 1;
    double tope() const { return paso * pasos; }
};
Eje ejeRedondo(double maximo, int maxPasos = 6);

struct Punto {
    double q = 0, h = 0;
};
// What the chart draws. `rango` is what the operating point is searched over; the axes round it
// up to whole steps.
struct Grafico {
    Rango rango;
    Eje ejeQ, ejeH;
    std::vector<Punto> sistema;     // 61 points across the flow axis, heights cut at the axis top
    std::vector<Punto> bomba;       // 81 points up to the range's flow, negative heads left out
    std::vector<Punto> eficiencia;  // 81 points, the efficiency in % scaled so 100 % is the axis top
    Punto diseno;
    std::optional<PuntoOperacion> operacion;
};
Grafico grafico(const Calculo& c, const BombaCurva* b);

struct FilaDuty {
    double q = 0;
    double hs = 0;  // system head
    std::optional<double> hb, eta;
    double ph = 0, pb = 0;   // kW
    std::string estado;      // "—", "✓ OK" or "✗ Fuera"
    bool destacada = false;  // within 15 L/min of the design flow
};
std::vector<FilaDuty> puntosTabla(const Calculo& c, const BombaCurva* b);

struct EntradaLista {
    std::size_t indice;
    bool compatible;
};
// Pumps of the filters: compatible ones (hnom ≥ 0.85 HMT and qnom ≥ 0.7 Q) by their distance
// to the design point, then the others in list order.
std::vector<EntradaLista> poblarCatalogo(const Calculo& c, const std::string& marca, const std::string& tipo);
std::string textoEntrada(const BombaCurva& b);
// What the list shows before the first calculation.
const char* listaVacia();

// ── panel state ──

struct Estado {
    std::optional<Calculo> ultimo;
    std::optional<std::size_t> seleccionada;
};
Estado& estado(Calculadora& calc);
const BombaCurva* bombaSeleccionada(Calculadora& calc);

// ── handlers ──

void calcBomba(Calculadora& calc);
void syncBombaFromPerdidas(Calculadora& calc);
void syncBombaFromQMP(Calculadora& calc);
void filtrarBombas(Calculadora& calc);
void selectBomba(Calculadora& calc, std::size_t idx);
// By "{modelo}" or "{marca} {modelo}", as the field bom-sel names it.
void selectBombaPorNombre(Calculadora& calc, const std::string& nombre);
void limpiarBomba(Calculadora& calc);

inline constexpr const char* TOPIC_CURVAS = "bomba.curvas";  // chart, duty table and list

ModuleDecl bombaModule();

}  // namespace cx::bomba
