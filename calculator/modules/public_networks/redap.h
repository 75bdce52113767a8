#pragma once
// Agua Potable Redes: a public drinking-water distribution network to NCh 691:2015. The design
// flows of a population, and for a chain of stretches typed by the user the velocity, the
// Hazen–Williams head loss and the pressure carried from one stretch to the next.
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"
#include "redes.h"

namespace cx::redap {

struct Caudales {
    double medio = 0, maxDiario = 0, maxHorario = 0, diseno = 0;  // L/s
};
// Q medio = P · dotación / 86400 · (1 + ANC/100); k1, k2 in turn; fire flow added when asked.
Caudales caudalesDiseno(double poblacion, double dotacion, double anc, double k1, double k2, double qInc, bool conInc);

// Hazen–Williams head loss (m) over L m of a flow Q (m³/s) through D (m):
// hf = 10.67 · L · Q^1.852 / (C^1.852 · D^4.87); 0 without flow or diameter.
double ospHW(double largo, double q, double d, double c);

struct Limites {
    double p0 = 30, vMin = 0.6, vMax = 2.5, pMin = 14, pMax = 70;
};

struct ResultadoAP {
    std::string tramo;                           // "N1 → N2"
    double largo = 0, caudal = 0, diametro = 0;  // m, L/s, mm
    double v = 0, hf = 0, pIni = 0, pFin = 0;    // m/s, m, m.c.a.
    bool vFuera = false, pFuera = false;
    std::vector<std::string> obs;  // "V baja", "V alta", "P<14", "P>70"
};

// The chain in table order: each stretch starts at the end pressure of the one before.
std::vector<ResultadoAP> calcularRed(const std::vector<redes::TramoAP>& tramos, const Limites& lim);

struct DatosAP {
    double poblacion, dotacion, anc, k1, k2, qInc;
    bool conInc;
    Limites lim;
};
DatosAP leerDatos(const Calculadora& calc);

// "Calcular red ▶": shows the stretches' results, the banner and the published results.
void ospCalcAP(Calculadora& calc);
void ospAddAP(Calculadora& calc);

// What the result field `osp-ap-res` publishes, one stretch per line:
// "{tramo}\t{V}\t{hf}\t{P final}\t{estado}", as the table shows them.
inline constexpr const char* RESULTADOS = "osp-ap-res";

ModuleDecl redapModule();

}  // namespace cx::redap
