#pragma once
// Red Contra Incendio: the two water-based fire-fighting systems of a building. Hose cabinets to
// NCh 935 Of.97 (cabinets by hose reach, two running together, three in industry; the main pump,
// the jockey pump, the main pipe, the reserve tank and the pipe of each stretch after Table 3) and
// automatic sprinklers to NFPA 13 by the area–density method (sprinklers in the area of operation,
// the pressure at the sprinkler from its K factor, never below 0.52 bar, the pump, the collector,
// the reserve and the branches).
#include <optional>
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"

namespace cx::rci {

// A pipe: inner diameter (mm) and the nominal diameter shown for it (mm).
struct Diametro {
    double interior;
    int nominal;
};

// NCh 935 Table 3: the smallest pipe for the cabinets it feeds (up to `hasta`).
struct FilaDiametroGabinetes {
    int hasta;
    Diametro diametro;
};
const std::vector<FilaDiametroGabinetes>& GAB_DIAM_TBL();
// The pipe Table 3 asks for `gabinetes` cabinets fed (the last row beyond the table).
Diametro diametroTabla(int gabinetes);

// NFPA 13 design basis of a hazard class: density (L/min/m²), area of operation (m²), the
// supply duration (min) and its name.
struct Riesgo {
    const char* clave;
    double densidad;
    double areaOp;
    int duracion;
    const char* nombre;
};
const std::vector<Riesgo>& RIESGO_NFPA();
std::optional<Riesgo> riesgo(const std::string& clave);
// Supply duration (min) of a hazard class; 60 for an unknown one.
int duracion(const std::string& clave);
// K factor (L/min/bar^0.5) of a sprinkler type; 80 for an unknown one.
double kFactor(const std::string& tipo);

const std::vector<Diametro>& DIAMETROS_RED_GABINETES();
const std::vector<Diametro>& DIAMETROS_COLECTOR();
const std::vector<Diametro>& DIAMETROS_RAMAL();

inline constexpr double Q_GABINETE = 250.0;      // L/min, 38 mm hose (NCh 935)
inline constexpr double V_MAX_GABINETES = 3.5;   // m/s
inline constexpr double V_MAX_ROCIADORES = 3.0;  // m/s
inline constexpr double P_MIN_ROCIADOR = 0.52;   // bar, NFPA 13 minimum at the sprinkler
inline constexpr double MCA_POR_BAR = 10.2;
inline constexpr double RENDIMIENTO = 0.70;
inline constexpr double FACTOR_INSTALADA = 1.25;  // installed over shaft power
inline constexpr double HP_POR_KW = 1.341;
inline constexpr int MINUTOS_RESERVA_GABINETES = 30;
inline constexpr int ROCIADORES_POR_RAMAL = 4;
inline constexpr int RAMALES_LISTADOS = 6;

// Mean velocity (m/s) of `qLmin` in a pipe of inner diameter `dMm`.
double velocidad(double qLmin, double dMm);
// The first candidate not smaller than `minimo` (inner, mm) whose velocity stays within `vMax`;
// nothing when none does.
std::optional<Diametro> primerDiametro(
    const std::vector<Diametro>& candidatos, double qLmin, double vMax, double minimo = 0.0);
// Installed power (kW) of a pump lifting `qLmin` to `hMca`: ρg Q H / η × 1.25.
double potenciaInstalada(double qLmin, double hMca);

// A pipe chosen for a flow: its diameter, or none when no listed one keeps the velocity limit; the
// velocity is the one in the chosen pipe, or in the largest listed when none fits.
struct Tuberia {
    std::optional<Diametro> diametro;
    double velocidad = 0;
};

struct DatosGabinetes {
    double superficie = 0;  // m²
    int pisos = 1;
    double hDesf = 0;  // m
    bool industrial = false;
    double longManguera = 30;  // m
    double hfRed = 10;         // mca
    double pMin = 35;          // mca
};

struct TramoGabinetes {
    std::string nombre;
    int gabinetes;
    double q;  // L/min
    Tuberia tuberia;
};

struct ResultadoGabinetes {
    double areaGabinete = 0;  // m², half circle of the hose's reach
    int porPiso = 0, total = 0, simultaneos = 0;
    double q = 0;                             // L/min
    double h = 0;                             // mca
    double potencia = 0, potenciaJockey = 0;  // kW installed
    Tuberia red;                              // the main pipe: the first stretch
    double volMin = 0, volRec = 0;            // m³
    std::vector<TramoGabinetes> tramos;
};
// The sizing of data with a surface above 0.
ResultadoGabinetes calcularGabinetes(const DatosGabinetes& d);

struct DatosRociadores {
    std::string riesgo = "OH1";
    double area = 0;  // m²
    double densidad = 4.07;
    double areaOp = 139;
    double separacion = 3.0;  // m
    std::string tipo = "estandar";
    double hDesf = 10;
    double hfRed = 15;
};

struct Ramal {
    int numero;
    int rociadores;
    double q;  // L/min
    Tuberia tuberia;
    std::optional<double> hf;  // mca over the 5 m branch; none without a pipe
};

struct ResultadoRociadores {
    double k = 0, areaRociador = 0;
    int total = 0, simultaneos = 0;
    double qRociador = 0, q = 0;  // L/min
    double presionCalculada = 0;  // bar, (q/K)²
    double presion = 0;           // bar, never below P_MIN_ROCIADOR
    double h = 0;                 // mca
    double potencia = 0;          // kW installed
    int duracion = 0;             // min
    double reserva = 0;           // m³
    Tuberia colector;
    int nRamales = 0;
    std::vector<Ramal> ramales;  // at most RAMALES_LISTADOS
};
// The sizing of data with an area above 0.
ResultadoRociadores calcularRociadores(const DatosRociadores& d);

// Hazen–Williams loss (mca) of `qLmin` over `largo` m of a pipe `dMm` inner, C = 150.
double perdidaHazen(double qLmin, double dMm, double largo);

inline constexpr const char* NINGUN_DIAMETRO = "ningún diámetro cumple";

void calcGabinetes(Calculadora& calc);
void calcRociadores(Calculadora& calc);
void actualizarDensidad(Calculadora& calc);
void rciTab(Calculadora& calc, const std::string& tab);

// The last sizings the panel shows; none before a calculation or after "🗑 Limpiar".
const ResultadoGabinetes* ultimoGabinetes(Calculadora& calc);
const ResultadoRociadores* ultimoRociadores(Calculadora& calc);

inline constexpr const char* TOPIC = "rci.tablas";

ModuleDecl rciModule();

}  // namespace cx::rci
