#pragma once
// Planta de Tratamiento de Aguas Servidas (PTAS): the fifth sub-tab of the septic-system panel.
// Flows and organic loads from the number of users, the main unit of the chosen technology, the
// effluent quality from the technology's typical removals against the emission limits of the
// destination (DS 90, DS 46, NCh 1333, DS 609), the disinfection note and the memoria of the
// Formulario A5 for the Seremi de Salud. The septic-system module hosts the page and its actions.
#include <optional>
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"
#include "calculator/core/form.h"

namespace cx::ptas {

// ── fixed tables ──

struct Tecnologia {
    const char* key;
    const char* opcion;  // text of the option in "Tecnología principal"
    const char* nombre;
    const char* descripcion;
    double efDbo, efSst, efCf;  // typical removal, %
    bool energia;               // needs electric energy
};
const std::vector<Tecnologia>& PTAS_TECN();
// The technology of a key; the first one for an unknown key.
const Tecnologia& tecnologia(const std::string& key);

struct LimiteFila {
    const char* parametro;
    const char* limite;  // as the norm writes it ("≤ 35 mg/L", "6.0 – 8.5")
    const char* referencia;
};
struct Norma {
    const char* key;
    const char* opcion;  // text of the option in "Destino del efluente tratado"
    const char* titulo;
    std::vector<LimiteFila> filas;
};
const std::vector<Norma>& PTAS_NORMAS();
const Norma& norma(const std::string& key);
// The number of the DBO₅ or SST row's limit text (mg/L); 9999 when the norm has no such row.
double limiteNorma(const Norma& n, const std::string& parametro);

// Per-capita loads of domestic sewage: DBO₅ 54 g/hab/día, SST 70 g/hab/día; faecal coliforms
// of the influent ~10⁷ NMP/100 mL.
inline constexpr double DBO_HAB = 54;
inline constexpr double SST_HAB = 70;
inline constexpr double CF_AFLUENTE = 1e7;

// ── loads ──

struct Cargas {
    double qmed = 0;                       // m³/día
    double qpunta = 0;                     // m³/día (Qmed × Fp)
    std::optional<double> dboAfl, sstAfl;  // mg/L; none without flow
};
Cargas cargas(double n, double dot, double fp);

// ── plant ──

struct PtasEntrada {
    std::string tecnologia = "fosa_fafa";
    std::string destino = "infiltracion";
    double n = 0, dot = 150, fp = 3.0;
    // Parameters of the technologies; a value not above 0 takes the initial one.
    double fafaThr = 6, fafaVc = 0.5;
    double humCarga = 6, humProf = 0.6, humRel = 2;
    double laTres = 10, laTrh = 6, laMlss = 3000, laRy = 0.5;
};

struct FilaResultado {
    std::string etiqueta;
    std::string valor;
    Tone tono = Tone::Blue;  // green for "✓", red for "✗"
};
struct BloqueResultado {
    std::string titulo;
    std::vector<FilaResultado> filas;
};

struct PtasResultado {
    double qmed = 0, qh = 0, qmax = 0;                      // m³/día, m³/h, m³/h
    double carga = 0;                                       // kg DBO₅/día
    double dboAfl = 0, sstAfl = 0, dboEfl = 0, sstEfl = 0;  // mg/L
    double limDbo = 9999, limSst = 9999;
    bool cumpleDbo = false, cumpleSst = false;
    double cfEfl = 0;  // NMP/100 mL
    // The main unit of each technology.
    double volumen = 0, area = 0, diametro = 0, altura = 0;  // FAFA (m³, m², m, m); reactor volume
    double largo = 0, ancho = 0, vporos = 0, trh = 0;        // wetland (m, m, m³, h)
    double px = 0;                                           // sludge, kg SSV/día
    std::vector<BloqueResultado> bloques;
    std::string dimensionamiento;  // the memoria's line of section 3
    bool desinfeccion = false;
    std::string aviso;  // the disinfection warning, empty when none
};
// Nothing when there are no users or no allowance.
std::optional<PtasResultado> calcularPtas(const PtasEntrada& e);

// 1.0e+6: the coliform count in exponential notation with one decimal.
std::string notacionExp(double v);

// The memoria of the Formulario A5. `profesional` and `empresa` (name, e-mail and telephone
// already joined) close it; an empty one leaves its line out.
std::string memoriaPtas(const PtasEntrada& e, const PtasResultado& r, const std::string& fecha,
    const std::string& profesional, const std::string& empresa);

// ── checklist ──

// The twenty tick boxes of the submission checklist (field ids), in the order shown.
struct ItemChecklist {
    const char* id;
    const char* texto;
};
const std::vector<ItemChecklist>& CHECKLIST_DOCS();
const std::vector<ItemChecklist>& CHECKLIST_CRITERIOS();

struct Avance {
    int marcados = 0, total = 0, pct = 0;
    Level nivel = Level::Red;  // red below 50 %, amber below 80 %, green from 80 %
    std::string texto;         // "<marcados>/<total> ítems completados (<pct>%)"
};
Avance avanceChecklist(int marcados, int total);

// ── what the host panel calls ──

// Fields the widgets read: the technology's box (name, description, efficiencies) and its energy
// note (green without energy, red with it), the checklist's counter and the memoria.
inline constexpr const char* CAMPO_INFO = "ptas-tec-info";
inline constexpr const char* CAMPO_ENERGIA = "ptas-tec-energia";
inline constexpr const char* CAMPO_AVANCE = "ptas-ck-avance";
inline constexpr const char* CAMPO_MEMORIA = "ptas-memoria-texto";
// Redraw of the result blocks and of the destination's limit rows.
inline constexpr const char* TOPIC_RESULTADOS = "ptas.resultados";
inline constexpr const char* TOPIC_LIMITES = "ptas.limites";

// Custom widgets of the page (calculator/ui/wastewater/ptas_widgets.*).
inline constexpr WidgetKind INFO_TECNOLOGIA{"ptas-tec-box"};
inline constexpr WidgetKind MEMORIA{"ptas-memoria"};
inline constexpr WidgetKind CHECKLIST{"ptas-checklist"};

// The blocks of the sub-tab "🏭 5. Planta de Tratamiento (PTAS)".
std::vector<BlockDecl> ptasPagina();
// Adds the plant's actions ("calcPTAS", "ptasCopiar") and its typing work to the host module.
void registrar(ModuleDecl& m);
// `ptas-n-hab` holds a value.
bool tieneUsuarios(const Calculadora& calc);
// "⚡ Calcular PTAS"; false when it stopped (no users or allowance, or a number it cannot read).
bool calcPTAS(Calculadora& calc);
// What showing the septic-system panel does for the plant: the technology's parameters back to
// their initial values, the destination's limits and the loads.
void alMostrar(Calculadora& calc);

// The steps behind them, by the product's names.
void ptasToggleTecnologia(Calculadora& calc);
void ptasToggleDestino(Calculadora& calc);
void ptaActualizarCargas(Calculadora& calc);
void ptasCopiarMemoria(Calculadora& calc);
void ptasActualizarChecklist(Calculadora& calc);

}  // namespace cx::ptas
