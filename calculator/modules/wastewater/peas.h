#pragma once
// PEAS — Planta Elevadora de Aguas Servidas: design flows from the population by Harmon's peak
// factor (NCh 3241 / RIDAA), the wet well with its retention times and pump cycle (NCh 2572),
// the total dynamic head with the NPSH check, the rising main over every standard diameter with
// the water-hammer check (NCh 3371, NCh 692), the pump power with its standard motor and the
// catalog of submersible sewage pumps, the electrical supply sized on that motor, the checklist of
// the water utility and the memoria. Each step reads the one before from what its fields show.
#include <optional>
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"
#include "calculator/core/form.h"

namespace cx::peas {

// ── flows ──

struct Preset {
    const char* clave;
    double densidad;  // hab/viv
    double dotacion;  // L/hab/día
    double cr;
    double infiltracion;  // %
};
const std::vector<Preset>& PEAS_PRESETS();
// The preset of a project type; an unlisted key uses "viv".
const Preset& preset(const std::string& clave);

// Harmon's peak factor with the population in thousands of inhabitants:
// H = 1 + 14 / (4 + √(P/1000)), the same factor the public networks use.
double harmon(double poblacion);

struct Caudales {
    double h = 0;     // Harmon
    double qm = 0;    // L/s, mean sewage flow
    double qi = 0;    // L/s, infiltration
    double qt = 0;    // L/s, total mean flow (Q_med)
    double qmax = 0;  // L/s, peak hourly
    double qmin = 0;  // L/s
    double qb = 0;    // L/s, pumping flow (= Q_max horario)
};
// Nothing when the population is not above 0.
std::optional<Caudales> caudales(double poblacion, double dotacion, double cr, double infiltracionPct);

// The Harmon reference table: the populations it lists.
const std::vector<int>& POBLACIONES_HARMON();

// ── wet well (NCh 2572) ──

struct PozoEntrada {
    double qb = 0, qmin = 0;          // L/s, as shown
    double tMin = 10, tMax = 30;      // min
    double area = 0;                  // m²
    double hLibre = 0.5, hSum = 0.3;  // m
};
struct PozoResultado {
    double vMin = 0;                              // m³
    double hUtil = 0;                             // m
    double hTotal = 0;                            // m
    double vUtil = 0;                             // m³
    double tRetMin = 0, tRetMax = 0, tCiclo = 0;  // min
    double arranques = 0;                         // per hour
};
PozoResultado pozo(const PozoEntrada& e);
double areaCircular(double diametro);

// ── head and NPSH ──

// Inner diameter of a rising main, m: DN × 0.97.
double diametroInterior(double dnMm);
// Hazen–Williams gradient, m/m, for Q in m³/s and d in m.
double gradienteHW(double qM3s, double c, double d);

struct HmtEntrada {
    double qb = 0;  // L/s
    double dn = 110, largo = 100, c = 140, kLocal = 20;
    double hg = 8, pServ = 5, hAsp = 2, altitud = 500;
};
struct HmtResultado {
    double d = 0, v = 0, j = 0, hfLin = 0, hfLoc = 0, hmt = 0;
    double pAtm = 0, hfAsp = 0, npshDisp = 0;
};
inline constexpr double P_VAPOR = 0.24;  // mca, water at 20 °C
HmtResultado hmt(const HmtEntrada& e);

inline constexpr double V_AUTOLAVADO = 0.6;  // m/s, self-cleansing (NCh 3371)
inline constexpr double V_MAXIMA = 2.5;      // m/s
const std::vector<int>& DN_IMPULSION();

struct FilaImpulsion {
    int dn = 0;
    double d = 0, v = 0, j = 0, hf = 0;
    bool autolavado = false, cumple = false;
};
FilaImpulsion filaImpulsion(double qbLs, int dn, double largo, double c, double kLocal);

struct Ariete {
    double tc = 0;  // s, 2L/a
    double dp = 0;  // mca, Joukowsky
    bool riesgo = false;
};
Ariete ariete(double v, double largo, double onda, double tCierre);

// ── pump ──

struct BombaEntrada {
    double qb = 0, hmt = 0;  // L/s, mca
    double etaB = 65, etaM = 88, fs = 1.20, rpm = 1450;
};
struct BombaResultado {
    double ph = 0, pb = 0, pinst = 0, hp = 0;  // kW, kW, kW, HP
    double ns = 0;
    std::string tipo;
};
BombaResultado potencia(const BombaEntrada& e);
std::string tipoPorNs(double ns);

// Standard motor sizes, kW (IEC).
const std::vector<double>& MOTORES_KW();
// The first standard size at least `pinst`; none beyond the largest size of the table.
std::optional<double> motorNormalizado(double pinst);
inline constexpr double KW_POR_HP = 0.7457;

struct BombaCatalogo {
    const char* marca;
    const char* modelo;
    double qls;  // nominal flow, L/s
    double hmt;  // nominal head, m
    double kw;
    int paso;  // free passage, mm
    const char* volt;
};
const std::vector<BombaCatalogo>& PEAS_BOMBAS();
bool compatible(const BombaCatalogo& b, double qb, double hmt);
// Catalog positions in the order shown: compatible first, then by nominal flow, ties in catalog
// order; with `soloCompatibles` the others are left out. Without a design point, catalog order.
std::vector<std::size_t> ordenCatalogo(std::optional<double> qb, std::optional<double> hmt, bool soloCompatibles);

// ── electrical supply ──

struct FilaConductor {
    double amperes;
    double mm2;
};
const std::vector<FilaConductor>& PEAS_COND();
// The smallest section that carries `corriente`; none beyond the table (125 A).
std::optional<double> seccionConductor(double corriente);

struct Electrico {
    double p = 0, s = 0, i = 0, iArranque = 0, generador = 0;
    std::optional<double> seccion;  // mm²; none beyond the table
    bool trifasico = true;
};
// Sized on the adopted motor's power, kW.
Electrico electrico(double motorKw, double tension, double cosPhi);

// ── checklist ──

struct ItemChecklist {
    const char* id;
    const char* numero;
    const char* texto;
};
const std::vector<ItemChecklist>& CHECKLIST_DOCS();
const std::vector<ItemChecklist>& CHECKLIST_CRITERIOS();

// ── handlers, by the product's names ──

void peasPreset(Calculadora& calc);
void peasCalcPob(Calculadora& calc);
// Each step answers whether it ran; false when it stopped (its toast shown, or silently).
bool peasCalcHarmon(Calculadora& calc);
bool calcPEASPozo(Calculadora& calc);
bool calcPEASHMT(Calculadora& calc);
void peasRenderTablaImpulsion(Calculadora& calc);
bool calcPEASBomba(Calculadora& calc);
void peasFiltrarBombas(Calculadora& calc);
bool calcPEASElectrico(Calculadora& calc);
void peasGenerarMemoria(Calculadora& calc);
void peasActualizarChecklist(Calculadora& calc);
void peasCopiarMemoria(Calculadora& calc);
void calcPEASCompleto(Calculadora& calc);
void peasSubTab(Calculadora& calc, const std::string& tab);

inline constexpr const char* SUBTAB = "peas-subtab";
inline constexpr const char* CAMPO_ESQUEMA = "peas-esquema-pozo";
inline constexpr const char* CAMPO_MEMORIA = "peas-resumen-texto";
inline constexpr const char* CAMPO_AVANCE = "peas-ck-avance";
inline constexpr const char* CAMPO_AVANCE_DOCS = "peas-ck-docs";
inline constexpr const char* CAMPO_AVANCE_CRIT = "peas-ck-crit";
inline constexpr const char* CAMPO_PCT = "peas-ck-pct";

inline constexpr const char* TOPIC_RESULTADOS = "peas.resultados";
inline constexpr const char* TOPIC_IMPULSION = "peas.impulsion";
inline constexpr const char* TOPIC_CATALOGO = "peas.catalogo";

// Custom widgets (calculator/ui/wastewater/peas_widgets.*): the well's dimensional scheme and the
// memoria in a monospace box, and the checklist with its counter and bar.
inline constexpr WidgetKind ESQUEMA{"peas-esquema"};
inline constexpr WidgetKind MEMORIA{"peas-memoria"};
inline constexpr WidgetKind CHECKLIST{"peas-checklist"};

// The pump catalog of the panel, marked against the pumping flow and the head shown.
CatalogBlock catalogoBloque();
// Rows of the rising-main table for the pumping flow shown; empty without one.
std::vector<ResultRow> filasImpulsion(Calculadora& calc);

ModuleDecl peasModule();

}  // namespace cx::peas
