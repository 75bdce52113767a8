#pragma once
// Calentador ACS: the domestic hot-water heater of a dwelling or small building, sized two ways.
// The instantaneous gas heater (calefón) by the probable maximum hot-water flow of its fixtures
// (NCh 2485), the storage heater (termo) by the daily hot-water volume at its storage temperature.
// Each adopted size is matched against the commercial sizes and the makers' catalogs; a demand
// beyond what the market offers is said, never capped to the largest size.
#include <optional>
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"

namespace cx::acs {

// Hot-water flow per fixture, L/min (NCh 2485 Anexo A).
inline constexpr double QI_DUCHA = 8, QI_LAVATORIO = 5, QI_LAVAPLATOS = 8, QI_TINA = 12;

struct Artefactos {
    double duchas = 0, lavatorios = 0, lavaplatos = 0, tinas = 0;
};
// The counts of a use type; an unknown key gives those of "custom" (all 0).
Artefactos presetACS(const std::string& tipo);
double qiACS(const Artefactos& a);

// Commercial instantaneous-heater capacities (L/min) and storage capacities (L), ascending.
const std::vector<double>& CALF_CAPS();
const std::vector<double>& TERMO_CAPS();
// The first commercial size at least `requerido`; none beyond the largest.
std::optional<double> siguienteComercial(const std::vector<double>& caps, double requerido);

struct Calefon {
    double qi = 0;              // L/min
    double qmp = 0;             // L/min
    double dt = 0;              // °C
    double pot = 0;             // kW
    std::optional<double> cap;  // adopted L/min; none when the flow exceeds every commercial size
};
Calefon calcularCalefon(const Artefactos& a, double tf, double tc);

struct Termo {
    double vb = 0, vfs = 0;  // L/day
    double fm = 0;
    double veq = 0;              // L at the storage temperature
    std::optional<double> cap;   // adopted L; none beyond the largest commercial size
    double volumen = 0;          // the volume heated: the adopted capacity, else the volume required
    double potMin = 0, pot = 0;  // kW
    double trec = 0;             // h
    double kwh = 0;              // kWh/day
};
struct DatosTermo {
    double n = 4, dot = 40, fs = 0.70, tf = 15, tacum = 60, tuso = 45, hrec = 8;
};
// The commercial size is chosen for the equivalent volume as the panel shows it (whole litres).
Termo calcularTermo(const DatosTermo& d);

// The storage presets: allowance, simultaneity factor, hint.
struct PresetTermo {
    double dot;
    double fs;
    const char* hint;
};
std::optional<PresetTermo> presetTermo(const std::string& uso);

// ── catalogs ──

struct ModeloCalefon {
    const char* marca;
    const char* modelo;
    const char* enc;
    double cap;  // L/min
    const char* gas;
    const char* tiraje;
    double pot;   // kW
    double pmin;  // bar
    bool sec;
};
const std::vector<ModeloCalefon>& CALEFONES_CAT();

struct ModeloTermo {
    const char* marca;
    const char* modelo;
    const char* energia;
    double cap;  // L
    double pot;  // kW
    const char* volt;
    const char* tipo;
    double tmax;  // °C
    const char* efic;
};
const std::vector<ModeloTermo>& TERMOS_CAT();

struct FiltroCatalogo {
    std::string marca;    // part of the maker's name; "" = all
    std::string gas;      // instantaneous: part of the gas text; "" = all
    std::string energia;  // storage: exact; "" = all
    bool soloCompatibles = false;
};
struct FilaCatalogo {
    std::size_t indice;
    std::optional<bool> cumple;  // none without a required capacity
};
// Compatible models first, then the rest, each by ascending capacity in catalog order.
std::vector<FilaCatalogo> filtrarCalefones(const FiltroCatalogo& f, std::optional<double> requerido);
std::vector<FilaCatalogo> filtrarTermos(const FiltroCatalogo& f, std::optional<double> requerido);
// The required capacity read back from a shown text ("20 L/min"); none without a number above 0.
std::optional<double> capacidadRequerida(const std::string& texto);

// ── handlers ──

void acsPreset(Calculadora& calc);
void acsCalcQI(Calculadora& calc);
void calcACS(Calculadora& calc);
void calcTermo(Calculadora& calc);
void termoPreset(Calculadora& calc);
void acsSubTab(Calculadora& calc, const std::string& tab);

inline constexpr const char* TOPIC_CALEFONES = "acs.calefones";
inline constexpr const char* TOPIC_TERMOS = "acs.termos";

ModuleDecl acsModule();

}  // namespace cx::acs
