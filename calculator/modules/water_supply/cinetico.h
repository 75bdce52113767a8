#pragma once
// Pérdidas de carga por el método cinético: the same chain of stretches with Darcy–Weisbach
// friction (f = 0.02) plus up to three kinds of fittings per stretch, each K × count × V²/2g.
#include <array>
#include <string>
#include <vector>

#include "calculator/core/blocks/widget.h"
#include "tramos.h"

namespace cx::cinetico {

// Custom widgets of its panel.
inline constexpr WidgetKind TABLA_TRAMOS{"tramos-cinetico"};     // the stretch table
inline constexpr WidgetKind FORMULA{"formula-banner:cinetico"};  // the formula banner
inline constexpr WidgetKind TABLA_K{"fittings-k"};               // the K table of the fittings

inline constexpr double G = 9.81;        // m/s²
inline constexpr double F_DARCY = 0.02;  // turbulent flow, smooth pipes

// Velocity head V²/2g (m).
double alturaVelocidad(double V);
// Darcy–Weisbach friction f × (L/D) × hv (m); D of 0 counts as 0.001 m.
double perdidaDarcy(double L, double D, double hv);

using ResTramo = tramos::ResTramo;
using Cadena = tramos::Cadena;

// The method as the shared chain engine sees it: STATE_CIN.tramos, its fields and its rule.
const tramos::Metodo& METODO();

Cadena calcCadena(const std::vector<tramos::Tramo>& lista, const tramos::Limites& lim);
Cadena calcularTramosCompleto(const Calculadora& calc);

struct FitExport {
    std::string label;  // "—" when empty
    double K = 0, cant = 0, hf = 0;
};
struct TramoExportC {
    std::string de, a;
    std::string mat;  // "—" when empty
    double dint = 0, qmpV = 0, lreal = 0, alt = 0, pIniT = 0;
    std::array<FitExport, 3> fits;
    double vel = 0, hfD = 0, hfTot = 0, pFin = 0, pAcum = 0;  // 4 decimals
    bool velOK = false, pOK = false;
    std::string estado;  // "OK", "P.INSUF" or "VEL.ERR"
};
std::vector<TramoExportC> calcTramosExportC(const Calculadora& calc);
Json toJson(const TramoExportC& t);

// "⚡ Calcular" (renderTramosC): totals and boxes; the table too while the panel is visible.
void renderTramosC(Calculadora& calc);

void addTramoCinetico(Calculadora& calc);
void removeTramoCinetico(Calculadora& calc, std::size_t i);
bool editTramoC(Calculadora& calc, std::size_t i, const std::string& campo, const std::string& texto);
bool selMatTramoC(Calculadora& calc, std::size_t i, const std::string& label);
// onFitChange: a fitting chosen for slot 0–2, or its count typed.
bool selFitting(Calculadora& calc, std::size_t i, std::size_t slot, const std::string& label);
bool updFitCant(Calculadora& calc, std::size_t i, std::size_t slot, const std::string& texto);

void syncQMPcinetico(Calculadora& calc);

inline constexpr const char* TOPIC = "cinetico.tramos";

ModuleDecl cineticoModule();

}  // namespace cx::cinetico
