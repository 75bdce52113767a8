#pragma once
// Arranque AP: the service connection from the public main to the stopcock after the meter.
// Friction of the connection pipe by Hazen–Williams over the real length times a fittings
// factor, plus the level difference and the meter's head loss, checked against the 5 mca the
// water utilities ask for (Art. 52 RIDAA, ORD N°2898/07 SISS); the velocity against the active
// country profile; larger commercial diameters proposed when a check fails.
#include <optional>
#include <string>
#include <vector>

#include "calculator/core/blocks/widget.h"
#include "calculator/core/calculadora.h"

namespace cx::arranque {

// Custom widgets of its panel.
inline constexpr WidgetKind DN{"arr-dn"};  // the diameter choice that follows the material

inline constexpr double LIMITE_MCA = 5.0;    // connection + meter, mca
inline constexpr double MARGEN_AMBAR = 0.5;  // a margin below this is "al límite"

// Connection materials: this module's own C (they differ from the pipe catalog's for PVC and
// PPR) and the family whose catalog diameters the diameter choice lists.
struct MaterialArranque {
    const char* familia;  // value of the choice
    const char* texto;
    double C;
};
const std::vector<MaterialArranque>& ARR_MATERIALES();
const MaterialArranque* materialArranque(const std::string& familia);
// The material's text before its parenthesis: "Cobre tipo K (C=130)" → "Cobre tipo K".
std::string nombreMaterial(const MaterialArranque& m);

struct OpcionDn {
    std::string valor;  // inner diameter in mm, as written in the choice
    std::string texto;
    bool operator==(const OpcionDn&) const = default;
};
// The generic list the choice starts with.
const std::vector<OpcionDn>& DN_GENERICOS();
// The catalog records of a family as "{label} — ø int {dint} mm"; empty when it has none.
std::vector<OpcionDn> opcionesDnFamilia(const std::vector<Material>& catalogo, const std::string& familia);

// Meter coefficients of the RIDAA formula; DN 50 goes by the manufacturer's table.
struct KMedidor {
    int dn;
    const char* texto;
    std::optional<double> K;
};
const std::vector<KMedidor>& ARR_K_MAP();
const KMedidor* kMedidor(int dn);

struct DiamComercial {
    const char* label;
    double dint;  // mm
};
const std::vector<DiamComercial>& ARR_DIAMS_COMERCIALES();

// ── hydraulics ──

// Hazen–Williams unit loss (m/m) of a flow in m³/s through an inner diameter in m: 0 when
// either is not positive.
double hazenWilliamsJ(double qM3s, double dM, double C);
// Mean velocity (m/s) of a flow in L/min through an inner diameter in mm.
double velocidad(double qLmin, double dMm);
// Meter head loss of the RIDAA formula J = K · Q^1.852 with Q in L/min, the unit whose results
// agree with the makers' losses at nominal flow (about 0.1–0.3 mca at Qn, against thousandths
// of a metre with Q in m³/h).
double perdidaMedidor(double K, double qLmin);

struct Entrada {
    double C = 130;
    double dMm = 26.2;
    double L = 6;  // m
    double factor = 1.3;
    double Q = 0;             // L/min
    double z = 0;             // m, positive up
    std::optional<double> K;  // none: the typed meter loss is used
    double jManual = 0;       // mca
};

struct Resultado {
    double leq = 0, V = 0, J = 0, hA = 0, hZ = 0, Jm = 0, total = 0, margen = 0;
    bool cumple = false;
};
Resultado calcular(const Entrada& e);

enum class Veredicto { Cumple, AlLimite, NoCumple };
Veredicto veredictoDe(const Resultado& r);
std::string textoVeredicto(const Resultado& r);

struct FilaRecomendacion {
    std::string label;
    double V = 0, J = 0, hA = 0, total = 0;
    bool velOk = false;    // within the country's velocity limits (0.3 m/s at least when it sets none)
    bool totalOk = false;  // total ≤ 5 mca
    bool cumple = false;   // both
};
// The commercial diameters computed with the same flow, length, C, level and meter loss, checked
// against the same velocity limits as the connection itself.
std::vector<FilaRecomendacion> recomendacion(
    const Entrada& e, double hMedidor, std::optional<double> vmin, std::optional<double> vmax);

// What the panel keeps between handlers.
struct Estado {
    std::vector<OpcionDn> dnLista;            // the diameter choice's current list
    std::vector<FilaRecomendacion> filasRec;  // the recommendation table
    bool manualPropio = false;                // the user chose the makers' table for the meter's loss
    std::string qmpCopiado;                   // the flow the panel last copied into arr-qmp
};
Estado& estado(Calculadora& calc);
const std::vector<OpcionDn>& listaDn(Calculadora& calc);

// ── handlers ──

void calcArranque(Calculadora& calc);
// After a country switch: a flow copied from the meter follows it, then the connection is computed.
void arrRefrescar(Calculadora& calc);
void arrActualizarC(Calculadora& calc);
void arrPoblarDN(Calculadora& calc);
void arrActualizarDint(Calculadora& calc);
void arrToggleMayor(Calculadora& calc);
void arrToggleMapModo(Calculadora& calc);
void arrSyncQMP(Calculadora& calc);
void arrSyncDNMap(Calculadora& calc);
void arrSyncAll(Calculadora& calc);

inline constexpr const char* TOPIC_DN = "arranque.dn";
inline constexpr const char* TOPIC_REC = "arranque.rec";

ModuleDecl arranqueModule();

}  // namespace cx::arranque
