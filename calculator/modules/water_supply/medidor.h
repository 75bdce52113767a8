#pragma once
// Medidor MAP: the building's water meter sized by daily consumption (uses × allotment) and by
// the probable maximum flow against the RIDAA sizing table (Art. 52, Anexo 4), the existing
// meter check, and the catalog of commercial meters filtered by the adopted diameter.
//
// The uses rows live in calc.mapUsos exactly as the project file keeps them ({tipo, dot, n},
// texts as typed); they are read into `Uso` values for computing and edited member by member.
#include <optional>
#include <string>
#include <vector>

#include "calculator/core/blocks/widget.h"
#include "calculator/core/calculadora.h"
#include "calculator/modules/water_supply/mensajes.h"

namespace cx::medidor {

// Custom widgets of its panel.

// ── sizing table ──

struct FilaMap {
    const char* diam;  // label, "25 mm (1\")"
    double cmd;        // largest daily consumption, m³/day
    double qmp;        // largest probable maximum flow, L/min
};
const std::vector<FilaMap>& MAP_TBL();

// The reference card "Tabla MAP — Anexo 4 RIDAA" (shown, not used for sizing).
const equipos::TablaRef& TABLA_ANEXO4();

// The leading whole number of a meter label ("25 mm (1\")" → 25, "DN 38" → none); none when the
// text does not start with digits.
std::optional<int> mmDeEtiqueta(const std::string& label);

struct Dimensionamiento {
    double cmd = 0;              // m³/day
    double qmp = 0;              // L/min
    std::size_t porDot = 0;      // row of MAP_TBL chosen by consumption
    std::size_t porQmp = 0;      // row chosen by flow
    std::size_t proyectado = 0;  // the one further down the table
};
// First row whose limit takes the value, the last row when none does.
Dimensionamiento dimensionar(double litrosDia, double qmp);

// ── uses rows ──

struct OpcionUso {
    const char* valor;  // "150", …, "custom"
    const char* texto;
};
inline constexpr const char* USO_CUSTOM = "custom";
const std::vector<OpcionUso>& USOS_MAP();

struct Uso {
    std::string tipo;
    std::string dotTexto, nTexto;  // as typed
    double dot = 0;                // L/user/day
    double n = 0;                  // users
};
Uso leerUso(const Json& rec);
std::vector<Uso> leerUsos(const Json& list);
double totalUso(const Uso& u);                       // L/day
double volumenDiario(const std::vector<Uso>& usos);  // L/day

// ── existing meter ──

struct Existente {
    bool declarado = false;  // ticked and with a size above 0
    std::string etiqueta;    // "19 mm (¾\")", "32 mm" or "—"
    double mm = 0;
};
// `eleccion` is the value of map-exist-diam ("0"…"5" or "manual"), `mmTexto` map-exist-mm.
Existente leerExistente(bool marcado, const std::string& eleccion, const std::string& mmTexto);

struct Veredicto {
    std::string adoptado;  // shown in map-result
    std::string detalle;   // map-result-sub
    bool insuficiente = false;
};
Veredicto veredicto(const Dimensionamiento& d, const Existente& e);

// ── catalog ──

struct Medidor {
    const char* marca;
    const char* modelo;
    const char* tipo;
    int dn;  // mm
    const char* pulg;
    double qnM3h, qMinLh, qMaxM3h, pcargaQn, ptrabBar, longMm;
    const char* norma;
    const char* uso;
    const char* obs;
    const char* web;  // "" when the maker has none listed
};
const std::vector<Medidor>& MEDIDORES_CATALOGO();

enum class Compat { Indeterminada, Si, No };
struct FiltroMedidores {
    std::string marca;  // "" = all; passes when the maker's name contains it
    std::string tipo;   // "" = all; exact
    bool soloCompatibles = false;
};
struct FilaMedidor {
    std::size_t indice;
    Compat compat;
};
// The adopted diameter read from map-result as a number; none before any computation.
std::optional<int> dnAdoptado(const std::string& mapResult);
// Filtered and ordered: compatible first, then by DN; ties keep catalog order.
std::vector<FilaMedidor> filtrarMedidores(const FiltroMedidores& f, std::optional<int> dn);

// The technical sheet of a meter: caption and value per line, then the remarks.
struct LineaFicha {
    std::string campo, valor;
};
std::vector<LineaFicha> fichaMedidor(const Medidor& m);

// ── handlers ──

void calcMAP(Calculadora& calc);
void addUsoRow(Calculadora& calc);
void syncUsoDot(Calculadora& calc, std::size_t idx, const std::string& tipo);  // the use choice
void setUsoDot(Calculadora& calc, std::size_t idx, const std::string& texto);
void setUsoN(Calculadora& calc, std::size_t idx, const std::string& texto);
void delUsoRow(Calculadora& calc, std::size_t idx);
// The uses rows as an editable row list: use, allotment, users, total, "✕".
RowListBlock usosBloque();
void calcMapTotals(Calculadora& calc);  // redraws the row totals only
void syncQMPfromGastos(Calculadora& calc);
void mapToggleExist(Calculadora& calc);
void mapRenderCatalogo(Calculadora& calc);
void mapSeleccionarMedidor(Calculadora& calc, std::size_t idx);
FiltroMedidores filtroActual(const Calculadora& calc);
// The meter whose sheet is open, if any.
std::optional<std::size_t> medidorSeleccionado(const Calculadora& calc);

// The adopted diameter as the panel's headline result, with how it was chosen under it.
inline constexpr WidgetKind ADOPTADO{"map-adoptado"};

// Notification topics of the widgets.
inline constexpr const char* TOPIC_USOS = "mapUsos";
inline constexpr const char* TOPIC_CATALOGO = "medidor.catalogo";

ModuleDecl medidorModule();

// The makers' catalog of the panel, filtered by its filter fields, with the sheet of the chosen product.
CatalogBlock catalogoBloque();

}  // namespace cx::medidor
