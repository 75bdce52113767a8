#pragma once
// What both head-loss chains share: the stretch record as the project file keeps it, the design
// flow of a stretch, its velocity and checks, the boundary conditions read from the fields, the
// result boxes with their compliance levels, and the in-place editing of the records.
//
// The lists STATE.tramos and STATE_CIN.tramos stay the source of truth in the file's record
// format; they are read into `Tramo` values for computing and edited member by member, so
// members this version does not know survive an edit.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calculator/core/blocks/widget.h"
#include "calculator/core/calculadora.h"
#include "calculator/core/materiales.h"

namespace cx::tramos {

// A fitting slot of a singular-coefficient stretch.
struct Slot {
    std::string label = FITTING_NINGUNO;
    double K = 0;
    double cant = 0;
};

struct Tramo {
    std::string de, a, mat, familia;
    double lreal = 0;                  // m
    double dint = 0;                   // mm
    double qi = 0;                     // L/min
    double alt = 0;                    // m, positive up
    std::optional<double> qmpManual;   // L/min; none = automatic
    std::optional<double> pIniManual;  // mca; none = inherited
    std::optional<double> C;           // own coefficient, kept when its custom diameter was deleted
    std::array<Slot, 3> fit;
};

// Lenient reading: a member of the wrong type counts as missing (0, empty or none).
Tramo leerTramo(const Json& rec);
std::vector<Tramo> leerTramos(const Json& list);

enum class Modo { Manual, NCh2485, Global };
const char* modoExport(Modo m);    // "manual", "NCh2485", "global"
const char* modoEtiqueta(Modo m);  // "✎ manual", "▶ NCh2485", "▶ global"

enum class Estado { Ok, PresionBaja, Velocidad };
const char* estadoTexto(Estado e);   // "✓ OK", "✗ P.Baja", "⚠ Vel"
const char* estadoExport(Estado e);  // "OK", "P.INSUF", "VEL.ERR"

// Boundary conditions of a chain and the velocity band it is checked against.
struct Limites {
    double p0 = 20;      // mca at the first node
    double pmin = 5;     // mca required at the end
    double qglobal = 0;  // L/min for stretches without flow of their own
    double vmin = 0.3;   // m/s
    double vmax = 3.0;   // m/s: the profile's largest network velocity, as the velocity box uses
};

struct Flujo {
    double qauto = 0;  // NCh 2485 from the stretch's QI, 0 without QI
    double q = 0;      // design flow, L/min
    Modo modo = Modo::Global;
};
// Manual flow above 0; else NCh 2485 of QI when QI > 0; else the global flow.
Flujo caudalDiseno(const Tramo& t, double qglobal);
// Inner diameter in mm; 22 when missing, 0 or negative.
double diametroMm(const Tramo& t);
// Mean velocity (m/s) of a flow in L/min through an inner diameter in mm.
double velocidad(double qLmin, double dMm);
bool velocidadOk(double v, const Limites& lim);
Estado estadoDe(bool velOk, bool presionOk);
double redondear(double v, int decimals);

struct IdsCondiciones {
    const char* pIni;
    const char* pMin;
    const char* qmpIni;
};
// P0 (20 when empty or 0), Pmin (5 when empty or 0), the global flow (the typed one, else the
// Gastos QMP `qmp-af`, else 0) and the velocity limit of the active profile.
Limites leerLimites(const Calculadora& calc, const IdsCondiciones& ids);

struct IdsResultados {
    const char* perd;
    const char* pres;
    const char* vel;
};
// Totals with 3 decimals, the pressure box (red below Pmin, amber within 1 mca above it) and the
// velocity box (the profile's largest network velocity), each with the rule in its tooltip.
void escribirResultados(
    Calculadora& calc, const IdsResultados& ids, double perdTotal, double presFinal, double velMax, const Limites& lim);
void limpiarResultados(Calculadora& calc, const IdsResultados& ids);

// ── the chain ──

// One stretch of a computed chain. Both methods walk the chain the same way; each fills the
// members of its own loss rule.
struct ResTramo {
    Flujo flujo;            // design flow and how it was obtained
    double piHeredada = 0;  // what the stretch inherits: the end pressure of the one before (P0 first)
    double pi = 0;          // start pressure used
    bool piFijo = false;
    double d = 0;  // mm
    double V = 0;  // m/s
    // Longitud equivalente: Hazen–Williams over L equiv.
    double leq = 0;  // m, 4 decimals
    double C = 0;
    double J = 0;  // m/m
    // Método cinético: Darcy–Weisbach plus the fittings.
    double hv = 0;                      // velocity head, m
    double hD = 0;                      // Darcy loss, m
    std::array<double, 3> hk{0, 0, 0};  // fitting losses, m
    double h = 0;                       // loss of the stretch, mca
    double pAcum = 0;                   // Σ losses up to this stretch, mca
    double pf = 0;                      // end pressure, mca
    bool velOk = false;
    bool presionOk = false;
    Estado estado = Estado::Velocidad;
};

struct Cadena {
    Limites lim;
    std::vector<ResTramo> tramos;
    double perdTotal = 0;  // Σ losses
    double presFinal = 0;  // end pressure of the last stretch, P0 without stretches
    double velMax = 0;
};

// A method's loss rule: fills its members of `r` (flow, diameter and velocity already set) and
// returns the loss of the stretch in mca.
using ReglaPerdida = std::function<double(const Tramo& t, ResTramo& r)>;

// The chain walked from P0: each stretch starts at the end pressure of the one before (its rise
// and any fixed pressure included) unless its own start pressure is fixed.
Cadena calcCadena(const std::vector<Tramo>& lista, const Limites& lim, const ReglaPerdida& regla);

// What tells one head-loss method from the other; everything else about a chain is shared.
struct Metodo {
    const char* key;                          // module key
    const char* topic;                        // the stretch table listens to it
    Json& (*lista)(Calculadora&);             // the method's stretch records in the project state
    const Json& (*leer)(const Calculadora&);  // the same, read only
    IdsCondiciones condiciones;
    IdsResultados resultados;
    // How a non-numeric boundary value is named in its warning: P0, Pmin and the global flow.
    std::array<const char*, 3> nombresCondiciones;
    const char* materialGlobal;                          // field: the pipe of a new stretch
    std::size_t (*materialInicial)(const Calculadora&);  // catalog record when that field names none
    bool conFittings;                                    // three fitting slots per stretch
    // The method's chain over the records read and the project's pipe catalog.
    Cadena (*calcular)(const std::vector<Tramo>& lista, const Limites& lim, const Calculadora& calc);
    // What a drawing of the visible panel leaves in the records; none when null.
    void (*anotar)(Json& lista, const Cadena& c);
};

// The chain of the method's records with the panel's boundary conditions.
Cadena calcular(const Calculadora& calc, const Metodo& m);
// "⚡ Calcular": the totals and their boxes; while the panel is visible, the records' notes and
// the stretch table.
void render(Calculadora& calc, const Metodo& m);
// Editing; each recomputes the chain and schedules the recovery copy.
void agregar(Calculadora& calc, const Metodo& m);
void quitar(Calculadora& calc, const Metodo& m, std::size_t i);
bool editar(Calculadora& calc, const Metodo& m, std::size_t i, const std::string& campo, const std::string& texto);
bool editarMaterial(Calculadora& calc, const Metodo& m, std::size_t i, const std::string& label);
bool editarFitting(Calculadora& calc, const Metodo& m, std::size_t i, std::size_t slot, const std::string& label);
bool editarCantidadFitting(
    Calculadora& calc, const Metodo& m, std::size_t i, std::size_t slot, const std::string& texto);
// "↔ AF": the Gastos QMP becomes the global flow.
void sincronizarQmp(Calculadora& calc, const Metodo& m);

// The card "Gastos de la instalación" with the copies of the four Gastos totals; `sufijo` is
// appended to their ids ("" or "-c"), `notaId` names its note line.
BlockDecl bloqueCopias(const std::string& sufijo, const char* notaId);
// The legend line `leyendaId` and the three result boxes of the stretch card.
std::vector<FieldDecl> camposResultado(const Metodo& m, const char* leyendaId);
// What a method's panel shows besides what `Metodo` names: its own wording and widgets.
struct Panel {
    WidgetKind formula;  // the formula banner
    WidgetKind tabla;    // the stretch table
    // P0, Pmin, the global flow and the pipe of a new stretch, as each panel words them.
    std::vector<FieldDecl> condiciones;
    std::string sufijoCopias;  // "" or "-c", appended to the ids of the copies of the Gastos totals
    std::string notaCopias;    // id of the copies card's note
    std::string tituloTabla;
    std::string marcaTabla;
    std::string leyenda;                 // id of the legend line
    std::vector<BlockDecl> adicionales;  // cards after the stretch card (the K table)
};
// Declares the whole panel both methods share: the formula banner, the boundary card with the
// copies of the Gastos totals, the stretch card with its results, the method's own cards, the
// diameter reference and the handlers.
void declararPanel(ModuleDecl& decl, const Metodo& m, const Panel& panel);
// The handlers both panels share: calcular, entry, clear, "add", "sync-qmp", "ir-gastos",
// "startup" and the warnings of the boundary fields.
void declararHandlers(ModuleDecl& decl, const Metodo& m);

// A JSON number, whole numbers written without decimals.
Json numero(double v);

// The record of a new stretch with the pipe `m` (and three empty fitting slots when asked).
Json nuevoTramo(const Material& m, bool conFittings);
// The pipe for a new stretch: the record named by the field, else the catalog's record `fallback`.
const Material& materialNuevoTramo(const Calculadora& calc, const char* fieldId, std::size_t fallback);

// Edits of one stretch; a refused value shows a toast, keeps the previous one and returns false.
// `campo`: "de", "a", "lreal", "qi", "qmpManual", "pIniManual" or "alt". An empty flow or
// pressure override goes back to automatic.
bool editarCampo(Calculadora& calc, Json& lista, std::size_t i, const std::string& campo, const std::string& texto);
// Copies the label, inner diameter and family of a catalog record into the stretch.
bool elegirMaterial(Calculadora& calc, Json& lista, std::size_t i, const std::string& label);
// Copies a fitting's label and K into slot 0–2.
bool elegirFitting(Calculadora& calc, Json& lista, std::size_t i, std::size_t slot, const std::string& label);
bool editarCantidad(Calculadora& calc, Json& lista, std::size_t i, std::size_t slot, const std::string& texto);

// Copies of the Gastos totals in the boundary cards of both chains (updateCondicionesContorno).
void updateCondicionesContorno(Calculadora& calc);
// Copies the Gastos QMP into a chain's global flow field; false when there is none yet.
bool copiarQmpGastos(Calculadora& calc, const char* fieldId);

// A boundary field typed with something that is not a number: says which default applies.
void avisarCondicion(Calculadora& calc, const char* fieldId, const char* nombre, const char* usa);

}  // namespace cx::tramos
