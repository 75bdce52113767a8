#pragma once
// Normative profiles by country: the demand method, the velocity and pressure limits the
// modules check, and the compliance level of a result against them.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/json.h"
#include "demanda.h"
#include "field_store.h"

namespace cx {

class Calculadora;

struct PerfilPais {
    std::string codigo;
    std::string nombre;
    std::string bandera;
    bool validado = true;
    std::optional<double> vmin, vmax;  // admissible velocity in supply pipes, m/s
    std::optional<double> vmaxRed;     // largest velocity in the network, m/s
    std::optional<double> pmin;        // minimum service pressure at the worst fixture, mca
    std::optional<double> pminBomba;   // the same with a pump or elevation, mca
    std::optional<double> pminFlux;    // the same when the worst fixture has a flush valve, mca
    std::optional<double> pini;        // start pressure, mca
    std::string demanda;               // "", "hunter", "simult" or "argentina" ("" = chile)
    std::string norma;                 // standard shown in labels and tooltips
};

// The built-in profiles, in the order of the country choice.
const std::vector<PerfilPais>& CX_NORMAS_PAIS_BASE();

// Settings keys of the country and its options.
inline constexpr const char* PAIS_KEY = "cx_pais";
inline constexpr const char* BOMBA_KEY = "cx_bomba";
inline constexpr const char* FLUX_KEY = "cx_flux";
inline constexpr const char* TIPOL_KEY = "cx_tipol_ar";

// The active profile: the stored country, or Chile when it is missing or unknown.
const PerfilPais& cxPerfil(const Calculadora& calc);
std::string cxDemandaMetodo(const Calculadora& calc);  // "chile" when the profile has none

using TablaHunter = std::vector<std::pair<double, double>>;
const TablaHunter& HUNTER_PE_TANQUE();   // units → L/s, flush tank (RNE IS.010 Anexo 3)
const TablaHunter& HUNTER_PE_VALVULA();  // units → L/s, flush valve
double cxInterp(const TablaHunter& t, double u);
double qmpPeru(double unidades, bool fluxometro);           // L/min
double qmpEspana(double caudalSumado);                      // L/s summed → L/min
double qmpArgentina(double caudalSumado, double n, int a);  // L/s summed → L/min

double cxPresionMin(const Calculadora& calc);
void cxPrefillPresion(Calculadora& calc);
void cxSetPais(Calculadora& calc, const std::string& codigo);
void cxSetBomba(Calculadora& calc, bool on);
void cxSetFlux(Calculadora& calc, bool on);
void cxSetTipol(Calculadora& calc, int a);
void cxRefrescarPais(Calculadora& calc);
// Merges profile overrides {code: {field: value}}. An override with unknown fields or values
// of the wrong type is ignored whole. Returns how many were applied.
int cxAplicarNormasRemotas(Calculadora& calc, const Json& paises);

// Compliance of a value against optional bounds (warnFrac of the span is "al límite").
Level cxSemLevel(
    std::optional<double> val, std::optional<double> min, std::optional<double> max, double warnFrac = 0.08);
// Applies a level and its tooltip to the result box holding field `valId`.
void cxSem(Calculadora& calc, const std::string& valId, Level level, const std::string& tooltip);

// Reads the country options from the settings store (at start-up).
void cxLeerPais(Calculadora& calc);

}  // namespace cx
