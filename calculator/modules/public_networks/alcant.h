#pragma once
// Alcantarillado Autolavado: a self-cleansing gravity sewer to NCh 1105:2019. The population
// served accumulates along the stretches; the peak flow comes from the B.S.C. table of maximum
// flows for small populations, Harmon's factor for large ones and a straight line between; each
// pipe is checked by Manning's equation at partial flow (depth ratio h/D and velocity).
#include <array>
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"
#include "redes.h"

namespace cx::alcant {

// NCh 1105 Anexo A (B.S.C.): maximum flow (L/s) by number of houses, 0 to 20.
inline constexpr std::array<double, 21> OSP_BSC = {0, 0.44, 0.76, 1.07, 1.33, 1.58, 1.70, 1.90, 2.05, 2.23, 2.40, 2.55,
    2.70, 2.84, 2.98, 3.08, 3.20, 3.30, 3.40, 3.50, 3.60};

// Harmon's peak factor with the population in thousands: M = 1 + 14 / (4 + √(P/1000)).
double ospHarmon(double poblacion);

struct QmaxAS {
    double medio = 0;    // L/s
    double maximo = 0;   // L/s
    std::string metodo;  // "—", "B.S.C.", "Interp.", "Harmon"
};
// The peak flow of a population P with density d (hab/viv), allowance a (L/hab/día) and return
// factor r: the table up to 100 inhabitants, Harmon from 1000, a straight line between them.
QmaxAS ospQmaxAS(double poblacion, double densidad, double dotacion, double retorno);

struct Manning {
    double hD = 0;  // depth ratio h/D
    double v = 0;   // m/s
};
// Partial flow of Q (m³/s) in a circular pipe of inner diameter D (m), slope S (m/m), roughness n:
// the wetted angle by 60 bisections; a flow beyond the full section's capacity runs full.
Manning ospManning(double d, double s, double n, double q);

struct Parametros {
    double densidad = 5, dotacion = 200, retorno = 0.8, n = 0.009, dMin = 200, hDMax = 0.70, vMin = 0.6, vMax = 3.0;
};

struct ResultadoAS {
    std::string tramo;
    double poblacion = 0;
    QmaxAS q;
    double dInt = 0;  // mm
    Manning m;
    bool hDFuera = false, vFuera = false;
    std::vector<std::string> obs;
};

std::vector<ResultadoAS> calcularRed(const std::vector<redes::TramoAS>& tramos, const Parametros& p);
Parametros leerParametros(const Calculadora& calc);

void ospCalcAS(Calculadora& calc);
void ospAddAS(Calculadora& calc);

// One stretch per line: "{tramo}\t{h/D}\t{V}\t{estado}", as the table shows them.
inline constexpr const char* RESULTADOS = "osp-as-res";

ModuleDecl alcantModule();

}  // namespace cx::alcant
