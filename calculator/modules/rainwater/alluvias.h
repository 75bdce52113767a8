#pragma once
// Aguas Lluvias: the rainwater installation of a property (MINVU, Manual de Aguas Lluvias
// Urbanas). The design intensity from the IDF coefficients of ten Chilean cities (DOH-MOP), the
// runoff by the rational method, the roof gutter by Manning, the downpipes against the commercial
// DN table, the storage an infiltration trench or a bed of modular cubes must hold (found over
// the rain durations and drawn as a recharge curve) and a grated inlet with its collector.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "calculator/core/blocks/widget.h"
#include "calculator/core/calculadora.h"
#include "common/tone.h"

namespace cx::alluvias {

inline constexpr WidgetKind CURVA_RECARGA{"dr-curva"};  // the drain's recharge chart

// ── IDF (DOH-MOP) ──

// The durations of the duration coefficients, minutes, and the return periods of the frequency
// coefficients, years.
inline constexpr int DURACIONES_CD[4] = {10, 30, 60, 120};
inline constexpr int PERIODOS_CF[5] = {2, 5, 10, 25, 100};

struct CiudadIDF {
    const char* clave;
    const char* nombre;
    double p1h;    // mm in one hour at T = 2 years, that is the one-hour intensity in mm/h
    double cd[4];  // at DURACIONES_CD
    double cf[5];  // at PERIODOS_CF
};
// The cities in table order, "custom" (manual) last.
const std::vector<CiudadIDF>& AL_IDF();
// The city of a key; none when the key is not in the table.
const CiudadIDF* ciudadIDF(const std::string& clave);

// Duration coefficient: Cd(10) up to 10 min, Cd(120) from 120 min, between them interpolated on
// the logarithm of the duration. Without a city, the coefficients of Santiago.
double coefDuracion(const CiudadIDF* ciudad, double tcMin);
// Frequency coefficient of a return period; 1.0 for a period outside the table.
double coefFrecuencia(const CiudadIDF& ciudad, int periodo);
// I = P1h × Cd × Cf, mm/h.
double intensidadIDF(const CiudadIDF& ciudad, int periodo, int tcMin);

// Rational method with I in mm/h and A in m²: Q = C·I·A / 3600 in L/s (1 mm/h over 1 m² is
// 1 L per 3600 s).
double caudalRacional(double c, double intensidadMmH, double areaM2);

// ── gutter (Manning) ──

enum class Forma { Rectangular, Semicircular, Trapezoidal, EnV };
Forma formaDe(const std::string& clave);  // "rect", "semi", "trap", "vee"; semicircular otherwise

struct CanaletaEntrada {
    Forma forma = Forma::Semicircular;
    double b = 0.15, y = 0.10;              // rectangular
    double d = 0.15;                        // semicircular, running full
    double bt = 0.15, zt = 1.0, yt = 0.10;  // trapezoidal
    double theta = 90, yv = 0.10;           // V: full opening in degrees and depth
    double n = 0.013, s = 0.005;
};
struct Seccion {
    double area = 0;       // m²
    double perimetro = 0;  // m
    double rh = 0;         // m
    double v = 0;          // m/s
    double q = 0;          // L/s
};
Seccion calcularCanaleta(const CanaletaEntrada& e);

// ── downpipes ──

// The commercial DN table of vertical downpipes: inner diameter and the capacity a downpipe with
// its inlet carries, by material.
struct FilaBajada {
    int dn;
    double dInt;   // mm
    double qPvc;   // L/s
    double qZinc;  // L/s
    const char* areaMax;
    const char* uso;
};
const std::vector<FilaBajada>& AL_BAJADAS();

struct Bajada {
    double dInt = 0;        // mm
    double qCap = 0;        // L/s per downpipe, from the table
    double v = 0;           // m/s, mean velocity over the full section at that capacity
    double qPorBajada = 0;  // L/s
    int minimas = 1;
    std::string regla;  // which capacity of the table applied
};
// n 0.010 reads the zinc column, 0.011 the PVC one; a rougher pipe takes the PVC capacity scaled
// by Manning's ratio 0.011 / n. A DN outside the table is read as DN 110.
Bajada calcularBajada(double n, int dn, double qDiseno, int bajadas);

// ── drain storage ──

inline constexpr int DURACIONES_DREN[7] = {10, 20, 30, 45, 60, 90, 120};

struct DrenEntrada {
    const CiudadIDF* ciudad = nullptr;  // none: the coefficients of Santiago, P1h 20
    int periodo = 5;
    double area = 100;  // m², contributing
    double c = 0.70;
    double k = 80;         // mm/h, infiltration rate
    double areaInf = 100;  // m², infiltrating surface
};
struct FilaIteracion {
    int t = 0;  // min
    double h = 0, cd = 0, i = 0;
    double vafl = 0, vinf = 0, valm = 0;  // m³
};
struct Dren {
    std::vector<FilaIteracion> filas;
    std::size_t critica = 0;  // the first row that reaches the largest storage
    double valm() const { return filas.empty() ? 0 : filas[critica].valm; }
};
Dren iterarDren(const DrenEntrada& e);
// The inflow and infiltrated volumes at t minutes.
FilaIteracion volumenesDren(const DrenEntrada& e, double tMin);

struct Zanja {
    double h = 0, seccion = 0, largo = 0, vexc = 0;
};
// b, z (0 is read as 0.5) and the minimum depth; the trench is at least 1.0 m deep.
Zanja zanjaDren(double valm, double b, double z, double hmin);

struct CuboModular {
    const char* clave;
    const char* nombre;
    double dim;  // plan side, m; 0 for the rectangular units
    double volL;
    double w, l, h;  // m, rectangular units
};
const std::vector<CuboModular>& AL_CUBOS();
const CuboModular* cuboDe(const std::string& clave);
struct Cubos {
    double vUtil = 0;  // m³ per cube
    int n = 0;
    int lado = 0;  // s × s arrangement
    double areaPlan = 0;
};
Cubos cubosDren(double valm, const CuboModular& cubo, double porosidad);

// Indicators and alerts read from the critical row.
struct Alerta {
    Tone tono;  // Red: error, Amber: warning, Green: ok
    std::string texto;
};
struct EstadoDren {
    bool infiltraBien = false, requiere = false, pequeno = false;
    std::string estado, nota;
    Tone tono = Tone::Normal;
    std::vector<Alerta> alertas;
};
EstadoDren evaluarDren(const Dren& d);

// ── inlet ──

struct Sumidero {
    double area = 0;  // m², grate
    double qRej = 0;  // L/s, Cd·L·B·√(2gh)
    double qCol = 0;  // L/s, collector full
    double vCol = 0;  // m/s
};
Sumidero calcularSumidero(double l, double b, double h, double cd, double dnMm, double s);

// ── handlers ──
// Each step answers whether it ran; false when it stopped on its message (toast shown).

void alActualizarIDF(Calculadora& calc);
bool calcCaudalAL(Calculadora& calc);
bool calcCanaleta(Calculadora& calc);
bool calcBajadaAL(Calculadora& calc);
bool calcDrenAL(Calculadora& calc);
bool calcSumideroAL(Calculadora& calc);
// "⚡ Calcular todo": every step in order; a step that stops keeps its message in the closing toast.
void calcAlluviasCompleto(Calculadora& calc);
void canToggleForma(Calculadora& calc);
void drToggleSistema(Calculadora& calc);

// The last drain calculation, kept for its tables and the recharge chart.
struct UltimoDren {
    std::optional<DrenEntrada> entrada;
    Dren dren;
};
const UltimoDren& ultimoDren(Calculadora& calc);

inline constexpr const char* TOPIC_DREN = "alluvias.dren";              // the recharge chart and the iteration
inline constexpr const char* TOPIC_RESULTADOS = "alluvias.resultados";  // the tables of detail rows

ModuleDecl alluviasModule();

}  // namespace cx::alluvias
