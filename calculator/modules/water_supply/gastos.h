#pragma once
// Gastos: the fixture lists (cold and hot water), their installed flow QI and probable
// maximum flow QMP, and the editable fixture catalog ARTS with the group catalog.
#include <string>
#include <vector>

#include "calculator/core/blocks/widget.h"
#include "calculator/core/calculadora.h"
#include "calculator/core/demanda.h"

namespace cx::gastos {

// Custom widgets of its panel.
inline constexpr WidgetKind FORMULA_QMP{"qmp-formula"};  // the official QMP formula with its exponent raised

// The built-in fixtures of RIDAA Anexo 3, in catalog order.
const std::vector<Fixture>& ARTS_BASE();

struct TotalesLista {
    double qi = 0;  // Σ cant × qi, L/min
    QmpPais qmp;
};
TotalesLista totalesLista(const Calculadora& calc, const std::vector<FixtureRow>& rows, const std::string& tipo);

std::vector<FixtureRow>& rowsOf(Calculadora& calc, const std::string& tipo);
const std::vector<FixtureRow>& rowsOf(const Calculadora& calc, const std::string& tipo);
// The fixture rows of one list as an editable row list: choice, symbol, count, QI, total, "✕".
RowListBlock filasBloque(const std::string& tipo);
// The fixture catalog: its figures edited in place, a user's changes tinted and undone by "↺".
RowListBlock catalogoBloque();

// Both lists' totals and their copies.
void calcGastos(Calculadora& calc);
void calcGastosType(Calculadora& calc, const std::string& tipo);
// The one writer of the copies of the four totals (`cc-qi-af`, `cc-qmp-af-c`…) shown in the
// boundary cards of the head-loss panels.
void copiarTotales(Calculadora& calc);

// Row editing; `tipo` is "af" or "ac".
void addArtRow(Calculadora& calc, const std::string& tipo);
void selArt(Calculadora& calc, const std::string& tipo, std::size_t idx, const std::string& simb);
void updArtCant(Calculadora& calc, const std::string& tipo, std::size_t idx, const std::string& cantText);
void delArtRow(Calculadora& calc, const std::string& tipo, std::size_t idx);

inline constexpr const char* OPTION_OTRO = "__otro__";
// The grouped fixture choice of a row: "— Seleccionar —", built-ins, custom ones, then "Otro…"
// where a row may name a fixture of its own.
std::vector<Option> fixtureOptions(const Calculadora& calc, bool otro = true);

// Catalog editing. `campo`: "qiAF", "qiAC", "desc", "ueh1", "ueh2", "ueh3".
void editarArtefacto(Calculadora& calc, std::size_t idx, const std::string& campo, const std::string& valor);
void resetArtefacto(Calculadora& calc, std::size_t idx);
void resetAllArtefactos(Calculadora& calc);
void toggleAddArtefacto(Calculadora& calc);
void saveArtefacto(Calculadora& calc);
void deleteCustomArt(Calculadora& calc, std::size_t idx);

// Group catalog.
Json catalogoPersonalizado(const Calculadora& calc);  // {artefactos, materiales}
void cxExportarCatalogo(Calculadora& calc);
void cxPublicarCatalogo(Calculadora& calc);
void cxMergeCatalogo(Calculadora& calc);

// The start-up example of the fixture lists.
void cargarEjemplo(Calculadora& calc);

ModuleDecl gastosModule();

}  // namespace cx::gastos
