#pragma once
// Pressurisation of the pump panel: hydropneumatic tank against electronic pressure or speed
// control from six yes/no answers, the hydropneumatic tank sized from the cut-in and cut-out
// pressures (Boyle), the number of duty and standby pumps (NCh 2794 Of. 2003, Table 1) and the
// catalog of commercial pumps checked against the design point.
#include <optional>
#include <string>
#include <vector>

#include "calculator/core/blocks/widget.h"
#include "calculator/core/calculadora.h"

namespace cx::presurizacion {

// Custom widgets of its panel.
inline constexpr WidgetKind CUESTIONARIO{"presur-preguntas"};  // the six questions
inline constexpr WidgetKind RECOMENDACION{"presur-reco"};      // the recommended solution and its schemes

inline constexpr double P_ATM_BAR = 1.013;
inline constexpr double PRESS_CONTROL_MAX_KW = 1.1;

// ── the six answers ──

struct Pregunta {
    const char* clave;  // constP, varQ, hours, hammer, space, budget
    const char* texto;
    bool inicial;
};
const std::vector<Pregunta>& PREGUNTAS();
// Field of an answer: "presur-ans-{clave}", "1" for yes and "0" for no.
std::string campoRespuesta(const std::string& clave);

struct Respuestas {
    bool constP = false, varQ = false, hours = false, hammer = false, space = false, budget = true;
};
Respuestas leerRespuestas(const FieldStore& fs);

struct Puntaje {
    int tanque = 0;
    int variador = 0;
    std::vector<std::string> razones;  // in the order of the questions
};
Puntaje presurRecommend(const Respuestas& r);

enum class Solucion { Estanque, Electronico, Combinado };
struct Propuesta {
    Solucion solucion = Solucion::Estanque;
    bool pressControl = false;  // 0 < P.inst ≤ 1.1 kW
    std::string titulo;
    std::string razones;
    int tanque = 0, variador = 0;
};
Propuesta proponer(const Respuestas& r, double pinstKw);

// ── hydropneumatic tank ──

struct TanqueHidro {
    double vd = 0;          // drawdown volume, L
    double aceptacion = 0;  // acceptance factor
    double vt = 0;          // tank volume, L
    double precarga = 0;    // bar
    double arranques = 0;   // starts per hour
};
// None when the cut-out is not above the cut-in, the cut-in is not above 0 or there is no flow.
std::optional<TanqueHidro> dimensionarTanque(double qLmin, double ponBar, double poffBar, double tSeg);

// Duty pumps of NCh 2794 Table 1 by the design flow (L/min); 0 without flow.
int bombasEnServicio(double qLmin);

// ── catalog ──

struct BombaCat {
    const char* marca;
    const char* modelo;
    const char* tipo;  // Multietapa, Centrífuga, Sumergible, Periférica
    double qMax, hMax, qNom, hNom, potKW, etaMax, npshR, rpm;
    const char* voltaje;
    const char* obs;
    const char* web;
};
const std::vector<BombaCat>& BOMBAS_CATALOGO();

// The design point the catalog is checked against (the last pump calculation).
struct Diseno {
    double hmt = 0, q = 0, pinst = 0, npshd = 0;
};

enum class Compat { Indeterminada, Si, No };
struct FiltroBombas {
    std::string marca, tipo;  // "" = all; exact
    bool soloCompatibles = false;
};
struct FilaBomba {
    std::size_t indice;
    Compat compat;
    std::optional<double> puntaje;  // distance to the design point, compatible or not
};
Compat compatibilidad(const BombaCat& b, const Diseno& d);
std::optional<double> puntaje(const BombaCat& b, const Diseno& d);
std::vector<FilaBomba> filtrarCatalogo(const FiltroBombas& f, const std::optional<Diseno>& d);
// The two lines of "Cumple diseño": "✅ Sí" over "H+{mh}% · Q+{mq}%", or "❌ No" over what falls short.
std::pair<std::string, std::string> textoCumple(const BombaCat& b, const std::optional<Diseno>& d);

struct LineaFicha {
    std::string campo, valor;
};
std::vector<LineaFicha> fichaBomba(const BombaCat& b);

struct Verificacion {
    std::string criterio, resultado;
    bool ok = false;
};
std::vector<Verificacion> verificar(const BombaCat& b, const Diseno& d);
std::string veredictoFicha(const std::vector<Verificacion>& v);

// ── handlers ──

std::optional<Diseno> disenoActual(Calculadora& calc);
// The proposal, the hydropneumatic tank and the number of pumps; false when a typed pressure or
// running time was refused (its toast is shown and the tank is not sized).
bool calcPresurizacion(Calculadora& calc);
void bomRenderCatalogo(Calculadora& calc);
void bomSeleccionarCatalogo(Calculadora& calc, std::size_t idx);
std::optional<std::size_t> bombaCatalogoSeleccionada(const Calculadora& calc);
FiltroBombas filtroActual(const Calculadora& calc);
void responder(Calculadora& calc, const std::string& clave, bool si);

inline constexpr const char* TOPIC_CATALOGO = "presur.catalogo";

// Appends the three cards of the pump panel: proposal, pump count and catalog.
void agregarBloques(ModuleDecl& m);

// The makers' catalog of the panel, filtered by its filter fields, with the sheet of the chosen product.
CatalogBlock catalogoBloque();

}  // namespace cx::presurizacion
