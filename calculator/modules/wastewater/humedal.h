#pragma once
// Humedal: a horizontal subsurface-flow constructed wetland after a septic tank (D.S. 236 MINSAL,
// D.S. 90/2000, NCh 1333). The sewage flow, the first-order BOD₅ removal rate corrected for the
// water temperature, the retention time and the bed area (Reed) that bring the influent down to
// the required effluent, the bed's plan, loads and Darcy cross-section, and the verification
// table with its verdict for the SEREMI de Salud. Every field recomputes the whole module.
#include <optional>
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"

namespace cx::humedal {

// A support medium: hydraulic conductivity (m³/m²·d), porosity and grain size d10 (mm).
struct Medio {
    double ks;
    double n;
    double d10;
    const char* nombre;
};
// "arena", "gravilla", "grava-f", "grava-m", "roca"; none for an unknown key.
std::optional<Medio> medio(const std::string& clave);

// A macrophyte and the typical depth of its roots (m).
struct Planta {
    double raiz;
    const char* nombre;
};
// "phragmites", "typha", "scirpus", "cyperus"; none for an unknown key.
std::optional<Planta> planta(const std::string& clave);

// What leaves the bed of the influent's suspended solids and total nitrogen.
inline constexpr double FRACCION_SST = 0.20;
inline constexpr double FRACCION_NT = 0.55;

struct DatosHumedal {
    double habitantes = 20, dotacion = 150, retorno = 80, fPunta = 2.5;
    double dboAfl = 150, dboEfl = 35, sstAfl = 80, sstEfl = 35, ntAfl = 40;
    double temperatura = 15;
    double k20 = 1.104, theta = 1.06;
    double profundidad = 0.60, pendiente = 1.0, relacionLW = 3, fsKs = 3;
};

// Why the data cannot size a bed (a Spanish sentence for the panel), or nothing when they can.
std::optional<std::string> problema(const DatosHumedal& d);

struct ResultadoHumedal {
    double qMed = 0, qMax = 0, qLs = 0;  // m³/día, m³/día, L/s
    double kT = 0;                       // d⁻¹ at the water temperature
    double eficiencia = 0;               // BOD₅ removal, %
    double ksEf = 0;                     // m³/m²·d after the safety factor
    double trh = 0;                      // días
    double gradiente = 0;                // dh/dL
    double area = 0, areaPe = 0;         // m², m²/hab
    double largo = 0, ancho = 0, volumen = 0;
    double cargaOrg = 0;  // g DBO₅/m²·d
    double cargaHid = 0;  // m³/m²·d
    double aSeccion = 0;  // m²
    double vFlujo = 0;    // m/d
    double volGrava = 0;  // m³
    double dboEst = 0, sstEst = 0, ntEst = 0;
};
// The sizing of data that `problema` accepts.
ResultadoHumedal calcular(const DatosHumedal& d, const Medio& m);

struct FilaVerificacion {
    std::string parametro, afluente, efluente, requerido, norma;
    bool cumple;
};
std::vector<FilaVerificacion> verificacion(const DatosHumedal& d, const ResultadoHumedal& r);

// The verification of what the panel shows; empty while the data size no bed.
std::vector<FilaVerificacion> ultimaVerificacion(const Calculadora& calc);

inline constexpr const char* VEREDICTO_CUMPLE =
    "✅ HUMEDAL CUMPLE TODOS LOS PARÁMETROS — Apto para presentación ante SEREMI de Salud";
inline constexpr const char* VEREDICTO_NO_CUMPLE =
    "⚠️ NO CUMPLE — Revisar parámetros marcados en rojo. Ajustar área o condiciones de diseño.";

void calcHumedal(Calculadora& calc);

inline constexpr const char* TOPIC = "humedal.verificacion";

ModuleDecl humedalModule();

}  // namespace cx::humedal
