#pragma once
// Pérdidas de carga por longitud equivalente: the cold-water supply from its start to the most
// unfavourable fixture as a chain of stretches, Hazen–Williams friction over L equiv = 1.5 × L,
// the pressure carried down the chain and checked against the minimum at the end.
#include <string>
#include <vector>

#include "calculator/core/blocks/widget.h"
#include "tramos.h"

namespace cx::perdidas {

// Custom widgets of its panel.
inline constexpr WidgetKind TABLA_TRAMOS{"tramos-perdidas"};     // the stretch table
inline constexpr WidgetKind FORMULA{"formula-banner:perdidas"};  // the formula banner

inline constexpr double FACTOR_LEQ = 1.5;

// Hazen–Williams unit head loss (m/m) of a flow Qs (m³/s) through an inner diameter D (m):
// J = 10.67 × Qs^1.852 / (C^1.852 × D^4.87); 0 without flow or diameter.
double jHazenWilliams(double qs, double C, double D);

using ResTramo = tramos::ResTramo;
using Cadena = tramos::Cadena;

// The method as the shared chain engine sees it: STATE.tramos, its fields and its rule.
const tramos::Metodo& METODO();

// The chain computed from plain values. The start pressure a stretch inherits is the end
// pressure of the stretch before it (its rise and any fixed pressure included), P0 for the first.
Cadena calcCadena(
    const std::vector<tramos::Tramo>& lista, const tramos::Limites& lim, const std::vector<Material>& catalogo);

// The chain of STATE.tramos with the panel's boundary conditions, without drawing anything.
Cadena calcularTramosCompleto(const Calculadora& calc);

// One record per stretch for the reports.
struct TramoExport {
    std::string de, a;
    double lReal = 0, lEquiv = 0;
    std::string mat;  // "—" when empty
    double C = 0, dint = 0, qi = 0;
    double qmp = 0;       // 4 decimals
    double qmpV = 0;      // full precision
    std::string qmpMode;  // "NCh2485", "global" or "manual"
    double pIniT = 0, alt = 0, vel = 0, J = 0, perd = 0, pAcum = 0, pFin = 0;
    bool velOK = false, pOK = false;
    std::string estado;  // "OK", "P.INSUF" or "VEL.ERR"
};
std::vector<TramoExport> calcTramosExport(const Calculadora& calc);
Json toJson(const TramoExport& t);

// "⚡ Calcular" (renderTramos): the totals and their boxes; while the panel is visible, also the
// stretch table and each record's `lequiv`, `_qmpCalc` and `_qmpAuto`.
void renderTramos(Calculadora& calc);

// Editing; each recomputes the chain and schedules the recovery copy.
void addTramo(Calculadora& calc);
void removeTramo(Calculadora& calc, std::size_t i);
bool editTramo(Calculadora& calc, std::size_t i, const std::string& campo, const std::string& texto);
bool selMatTramo(Calculadora& calc, std::size_t i, const std::string& label);

// "↔ AF": the Gastos QMP becomes the global flow.
void syncQMPfromGastosP(Calculadora& calc);

// Topic the stretch table listens to.
inline constexpr const char* TOPIC = "perdidas.tramos";

ModuleDecl perdidasModule();

}  // namespace cx::perdidas
