#pragma once
// Pipe data shared by the calculator: the families of the pipe catalog MATERIALES, the singular
// loss coefficients FITTINGS, the sewer collector table COL_TBL, the grouped choices built from
// them, the diameter reference and the user's own diameters (add card and delete).
#include <optional>
#include <string>
#include <vector>

#include "calculator/core/blocks/widget.h"
#include "common/number.h"
#include "form.h"
#include "state.h"

namespace cx {

// Custom widgets of its panel.
inline constexpr WidgetKind REF_DIAMETROS{"ref-diametros"};  // the grid of the diameter reference

class Calculadora;

// A material family of the catalog, in the order of every grouped choice.
struct Familia {
    const char* key;
    const char* nombre;     // heading in the stretch choices
    const char* nombreRef;  // heading in the diameter reference
    const char* opcion;     // text in the family choice of the add card
    const char* prefijo;    // label prefix of added diameters ("" for `otro`)
};
// ppr, pvc, cu, hdpe, acero, otro.
const std::vector<Familia>& FAMILIAS();
const Familia* familiaPorKey(const std::string& key);

// Singular loss coefficient K of a fitting.
struct Fitting {
    const char* label;
    double K;
};
inline constexpr const char* FITTING_NINGUNO = "— Sin singularidad —";
const std::vector<Fitting>& FITTINGS();
const Fitting* fittingPorLabel(const std::string& label);
// "{label} (K={K})", the text of a fitting choice.
std::string fittingTexto(const Fitting& f);

// Largest discharge-unit load of a sewer collector at 2 % (u2) and 4 % (u4) slope.
struct ColectorFila {
    int d;  // mm
    double u2;
    double u4;
};
const std::vector<ColectorFila>& COL_TBL();
// The first collector whose u2 takes the load; the largest when none does.
const ColectorFila& colectorPara(double carga);

const Material* materialPorLabel(const std::vector<Material>& catalogo, const std::string& label);

// Hazen–Williams C of a stretch: the record labelled `mat`; when there is none, the stretch's own
// C (kept when the custom diameter it used was deleted); else getC of its family (ppr when empty).
double coefTramo(const std::vector<Material>& catalogo, const std::string& mat, const std::string& familia,
    std::optional<double> propio = std::nullopt);

// Pipe choice of a stretch: one group per family (ppr … otro) headed by its name, the records in
// catalog order by their full label.
std::vector<Option> opcionesMaterial(const std::vector<Material>& catalogo);
// The short list of pipes for new stretches (`material-global`, `cin-material-global`).
std::vector<Option> opcionesMaterialGlobal(bool conHdpe);
// Every fitting as "{label} (K={K})", valued by its label.
std::vector<Option> opcionesFitting();

// ── diameter reference ──

struct RefFila {
    std::string label;
    std::string nominal;  // the label without its family prefix
    std::string dint;     // inner diameter, 1 decimal
    bool custom = false;
    std::optional<std::string> fabricante;
};
struct RefColumna {
    std::string familia;
    std::string titulo;          // "{name} · C={C}"
    std::vector<RefFila> filas;  // built-in records first, then the added ones
};
// One column per family present, in family order (renderRefDiametros).
std::vector<RefColumna> refDiametros(const std::vector<Material>& catalogo);
std::string nominalDe(const Material& m);

// ── the user's own diameters ──

void toggleRefDiametros(Calculadora& calc);  // expands or collapses the reference
void toggleAddDiametro(Calculadora& calc);
void elegirFamiliaDiametro(Calculadora& calc);  // shows C only for `otro`
void saveDiametro(Calculadora& calc);
// Asks first; the question names the stretches that use the diameter. Those stretches keep their
// inner diameter and family and take the deleted record's C as their own.
void deleteCustomDiam(Calculadora& calc, const std::string& label);

// A stretch of one of the head-loss chains that uses a pipe label.
struct UsoDiametro {
    bool cinetico = false;  // STATE_CIN.tramos, else STATE.tramos
    std::size_t indice = 0;
    std::string de, a;
};
std::vector<UsoDiametro> tramosQueUsan(const Calculadora& calc, const std::string& label);

// Redraws the pipe choices and the reference after the catalog changed (_refreshMatSelectors).
void refreshMatSelectors(Calculadora& calc);

// The collapsible section "Referencia Diámetros Interiores" with its add card, and the actions
// its buttons run; the service connection and head-loss panels append it and show it from their
// entry work (the shell also shows or hides it by its id as it opens modules).
inline constexpr const char* REF_DIAM_ID = "ref-diam-details";
void addRefDiametros(ModuleDecl& m);
void mostrarRefDiametros(Calculadora& calc);

}  // namespace cx
