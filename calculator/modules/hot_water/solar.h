#pragma once
// Termo Solar: a solar domestic hot-water system (Ley 20.365, NCh 3096). The daily demand and its
// heat, the collector efficiency at the site's climate zone by a simplified f-chart approach, the
// panels that reach the wanted solar share, the storage volume, the yearly saving with the CO₂ it
// avoids, and the compliance table. Results follow the fields as they are typed.
#include <optional>
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"

namespace cx::solar {

struct Zona {
    double rad;   // kWh/m²·day
    double tAmb;  // °C
    double fMin;  // minimum solar share, %
    const char* nombre;
};
// Zones "1" to "5"; none for an unknown key.
std::optional<Zona> zonaSolar(const std::string& clave);

struct Colector {
    double eta0;
    double a1;  // W/m²·K
    const char* nombre;
};
std::optional<Colector> colector(const std::string& clave);

inline constexpr double CP_AGUA = 4.186;                  // kJ/(kg·°C)
inline constexpr double HORAS_SOL = 8;                    // sun hours a day
inline constexpr double ETA_MIN = 0.1;                    // the collector never counts for less
inline constexpr double FACTOR_CO2 = 0.42;                // kg CO₂ per kWh
inline constexpr double RATIO_MIN = 40, RATIO_MAX = 100;  // storage, L per m² of collector

struct DatosSolar {
    double unidades = 1, personas = 4, dotacion = 40;
    double tRed = 10, tUso = 45;
    double fDeseada = 60;  // %
    double areaPanel = 2.0;
    double inclinacion = 33, azimut = 0;
    double ratioVol = 60;
};

struct ResultadoSolar {
    double demanda = 0;  // L/day
    double energia = 0;  // kWh/day
    double eta = 0;      // collector efficiency
    double ec = 0;       // kWh/m²·day collected
    double areaReq = 0;  // m²
    int paneles = 0;
    double area = 0;     // m²
    double f = 0;        // real solar share, 0 to 1
    double volumen = 0;  // L
    double ahorro = 0;   // kWh/year
    double co2 = 0;      // kg/year
    bool fOk = false, ratioOk = false;
    bool cumple = false;
};
// Nothing without a heat demand or a panel area to size with.
std::optional<ResultadoSolar> calcularSolar(const DatosSolar& d, const Zona& z, const Colector& c);

struct FilaVerificacion {
    std::string parametro, valor, requisito, norma;
    bool ok;
};
std::vector<FilaVerificacion> verificacion(const DatosSolar& d, const Zona& z, const ResultadoSolar& r);

// The verification of what the panel shows (its fields as typed); empty before the first sizing.
std::vector<FilaVerificacion> ultimaVerificacion(const Calculadora& calc);

void calcSolar(Calculadora& calc);

inline constexpr const char* TOPIC = "solar.verificacion";

ModuleDecl solarModule();

}  // namespace cx::solar
