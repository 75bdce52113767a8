#pragma once
// Fosa Séptica: the household septic tank (D.S. 236 MINSAL, NCh 1360) with the catalog of
// prefabricated tanks, its secondary disposal (absorption trenches and the conical absorption
// well, D.S. 236 Art. 10–15), the grease trap ahead of it and the inspection chambers of the
// private sewer (NCh 3241) with their levels, slopes, depths and the memoria for the Seremi de
// Salud. The treatment plant has a sub-tab of its own in the same panel.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"
#include "common/tone.h"

namespace cx::fosa {

// ── septic tank (D.S. 236: V útil = N × 0.18 m³ × (1 + sobredim.)) ──

struct FosaEntrada {
    double habitantes = 0;
    double dotacion = 0;    // L/hab/día
    double sobredim = 0;    // %
    double absorcion = 78;  // L/m²/día
    double ramales = 2;
    double anchoDren = 0.5;  // m
};
struct FosaResultado {
    double vBase = 0;      // m³, N × 0.18
    double vol = 0;        // m³, with the oversizing
    double qDia = 0;       // L/día
    double sup = 0;        // m² of infiltration
    double longDren = 0;   // m of trench
    double longRamal = 0;  // m per branch
    double lodos = 0;      // L/año
    double largo = 0;      // m, suggested length for 1.50 m wide and 1.20 m deep
};
FosaResultado dimensionarFosa(const FosaEntrada& e);

// The prefabricated septic tanks, in the order shown.
struct FosaPrefabricada {
    const char* marca;
    const char* modelo;
    const char* tipo;  // "Horizontal" or "Septiblock"
    double volTotal;   // L
    double volUtil;    // L
    double largo;      // mm
    double ancho;      // width or diameter, mm
    double alto;       // mm
    int habMax;
    int dot250;  // inhabitants at 250 L/hab/día
    int dot200;  // inhabitants at 200 L/hab/día
    const char* sku;
    const char* url;
    const char* obs;
};
const std::vector<FosaPrefabricada>& FOSAS_CATALOGO();

// Litres the tank must hold: the volume shown in `fosa-vol` × 1000; none when nothing is computed.
std::optional<double> litrosRequeridos(const std::string& fosaVol);
// Catalog positions that pass the maker and type filters ("" lets all through), catalog order.
std::vector<std::size_t> filtrarCatalogo(const std::string& marca, const std::string& tipo);
// The tanks whose useful volume holds `litros`, smallest first, at most `maximo`.
std::vector<const FosaPrefabricada*> fosasCompatibles(double litros, std::size_t maximo);

// ── percolation test and secondary disposal ──

struct PuntoK5 {
    int minutos;  // for a drop of 2.5 cm
    int k5;       // L/m²/día
};
// D.S. 236 absorption index by percolation time.
const std::vector<PuntoK5>& DREN_K5_TABLE();
// K5 for a whole number of minutes: 300 at 1 or less, 30 from 60, linear between table points,
// to the nearest whole number.
int k5DesdeTiempo(int minutos);

struct Zanjas {
    double sup = 0;   // m²
    double ltot = 0;  // m
    double lram = 0;  // m per branch
};
Zanjas zanjas(double qDia, double k5, double ramales, double ancho);

inline constexpr double COLCHON_AIRE = 1.50;  // m over the useful height of the well
struct Pozo {
    double hu = 0;  // m
    double ht = 0;  // m
};
// D.S. 236: H = (N × D) / (π × Dm × K5).
Pozo pozoAbsorbente(double qDia, double dm, double k5);

// ── grease trap ──

struct PresetDesgr {
    const char* clave;
    int lavaplatos, lavaderos, lavamanos;
};
const std::vector<PresetDesgr>& DESGR_PRESETS();
// The preset of a key; an unlisted key uses "vivienda".
const PresetDesgr& presetDesgr(const std::string& clave);
// Estimated flow, L/min: 4 per sink, 5 per laundry tub, 3 per hand basin.
double caudalDesgr(double lavaplatos, double lavaderos, double lavamanos);

struct Desgrasadora {
    double cmc = 0;     // L/min, 1.20 × Q
    double vol = 0;     // L, CMC × days
    double ancho = 0;   // m
    double largo = 0;   // m
    double hutil = 0;   // m
    double htot = 0;    // m
    double voltot = 0;  // L
};
Desgrasadora dimensionarDesgrasadora(double qLmin, int dias);

// ── inspection chambers ──

inline constexpr int CI_MAX = 10;         // chambers; rows 0..CI_MAX exist
inline constexpr double CI_PARED = 0.10;  // m, wall and floor
inline constexpr double CI_CAIDA = 0.02;  // m between the inlet and outlet crowns
inline constexpr double CI_MARCO = 0.10;  // m, frame allowance

struct RedCamaras {
    double cubierta = 0.40;  // m, minimum cover over the pipe crown
    double pMin = 1.0;       // %
    double pMax = 3.0;       // %
    double diamMm = 110;
};
struct FilaCamara {
    double dist = 0;  // m from the start
    double cota = 0;  // terrain, m.s.n.m.
};
struct CamaraCalculada {
    std::optional<double> dTramo, pend, ce, be;  // chambers only
    double cs = 0, bs = 0;
    double prof = 0, alto = 0;
    double cubierta = 0;  // terrain − outlet crown, as the levels are shown
    bool cubiertaOk = true;
    bool pendOk = true;
};
// Row 0 is the start of the network; each chamber takes the outlet crown of the row before as
// shown (3 decimals).
std::vector<CamaraCalculada> calcularCamaras(const RedCamaras& red, const std::vector<FilaCamara>& filas);

// ── handlers ──
// Each step answers whether it ran; false when it stopped on its message (toast shown).

bool calcFosa(Calculadora& calc);
void fosaRenderCatalogo(Calculadora& calc);
void drenActualizarK(Calculadora& calc);
void drenToggleSistema(Calculadora& calc);
bool calcDrenes(Calculadora& calc);
void desgrActualizarDatos(Calculadora& calc);
void desgrCalcQ(Calculadora& calc);
bool calcDesgrasadora(Calculadora& calc);
void ciRenderCamaras(Calculadora& calc);
bool calcCI(Calculadora& calc);
void ciExportarMemoria(Calculadora& calc);
// "⚡ Calcular todo": every step in order; a step that stops keeps its message in the closing toast.
void calcFosaCompleto(Calculadora& calc);
void fosaSubTab(Calculadora& calc, const std::string& tab);

// Rows of the chamber table laid out (n + 1).
std::size_t filasCamaras(const Calculadora& calc);

inline constexpr const char* TOPIC_CATALOGO = "fosa.catalogo";
inline constexpr const char* TOPIC_CAMARAS = "fosa.camaras";
inline constexpr const char* TOPIC_RESULTADOS = "fosa.resultados";  // the tables of detail rows

ModuleDecl fosaModule();

// The prefabricated-tank catalog of the panel, filtered by its maker and type fields and marked
// against the volume `fosa-vol` shows.
CatalogBlock catalogoBloque();

}  // namespace cx::fosa
