#pragma once
// UEH / Colectores: the discharge units of a building's fixtures (RIDAA Anexo 3) for its
// installation class, the minimum sewer collector at 2 % (NCh 3241), the link with the Gastos
// fixture lists, the one-stretch invert check and the collector profile between chambers.
#include <optional>
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"

namespace cx::ueh {

// Redraw of the discharge rows (the list's own topic; `topics::UEH` asks for a recomputation).
inline constexpr const char* TOPIC_FILAS = "ueh.filas";
inline constexpr const char* TOPIC_PERFIL = "ueh.perfil";

// Units of one fixture of the row for class index k (0–2): the catalog's triple; the row's own
// units when the symbol is not in the catalog, else 0.
double uehPorArtefacto(const Calculadora& calc, const UehRow& row, int k);

struct Totales {
    double artefactos = 0;  // Σ cant
    double ueh = 0;         // Σ cant × UEH/u
};
Totales totalesUeh(const Calculadora& calc, int k);

// The minimum collector at 2 %: the first row of COL_TBL whose u2 takes the total. A total above
// the table's last row has no collector in it: `excede`.
struct Colector {
    int d = 0;  // mm
    bool excede = false;
};
Colector colectorMinimo(double totalUeh);

// Class index (0–2) of the choice `ueh-clase`.
int claseIndice(const Calculadora& calc);

// The Gastos rows brought over: cold then hot, rows with a symbol and a quantity above 0, one row
// per symbol with the larger quantity, in the order first met.
std::vector<UehRow> filasDesdeGastos(const Calculadora& calc);

void renderUEHRows(Calculadora& calc);
void uehLinkBadge(Calculadora& calc);
void syncUEHfromGastos(Calculadora& calc, bool silent);
void syncUEHfromGastosBtn(Calculadora& calc);

// Row editing; each unlinks the list from Gastos.
void addUEHRow(Calculadora& calc);
void selUEH(Calculadora& calc, std::size_t idx, const std::string& simb);
void updUEHCant(Calculadora& calc, std::size_t idx, const std::string& cantText);
void delUEHRow(Calculadora& calc, std::size_t idx);

// One-stretch invert check: CRE = CT − h, CRS = CRE − i/100 × L, H final = CT − CRS.
struct Cotas {
    double cre = 0, crs = 0, hIni = 0, hFin = 0;
};
Cotas cotas(double ct, double largo, double pendiente, double prof);
void calcCotas(Calculadora& calc);

// Collector profile: a stretch between two chambers as typed, and as carried and graded.
struct TramoPerfil {
    std::string tipo = "int";  // "int" interior, "ud" UD → colector
    std::optional<double> ct0, ct1, largo, pend;
};
struct TramoCalculado {
    std::optional<double> r0, r1, profIni, profFin;
    std::string estado;  // "OK", "Justificar (<3%)", "Revisar (>15%)", "Revisar (>33%)" or "—"
    Tone tono = Tone::Normal;
};
std::vector<TramoCalculado> perfilCalculado(std::optional<double> r0, const std::vector<TramoPerfil>& tramos);

void uehPerfilAdd(Calculadora& calc);
void uehPerfilSet(Calculadora& calc, std::size_t idx, const std::string& key, const std::string& text);
void uehPerfilDel(Calculadora& calc, std::size_t idx);
void uehPerfilRender(Calculadora& calc);

ModuleDecl uehModule();

}  // namespace cx::ueh
