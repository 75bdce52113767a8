#pragma once
// Estanque AP: the drinking-water storage tank of a building (NCh 2794). Daily consumption from
// users and allotment, minimum volume by the installation factor, a recommended volume 20 %
// larger with suggested dimensions, the one-hour pumping check at the probable maximum flow, and
// the catalog of prefabricated tanks marked against the minimum volume.
#include <optional>
#include <string>
#include <vector>

#include "calculator/core/blocks/widget.h"
#include "calculator/core/calculadora.h"
#include "calculator/modules/water_supply/mensajes.h"

namespace cx::estanque {

// Custom widgets of its panel.

struct Dimensiones {
    double cmd = 0;    // L/day
    double vmin = 0;   // m³
    double vrec = 0;   // m³
    double largo = 0;  // m, for a width of 1.50 m and a height of 1.20 m
};
Dimensiones dimensionar(double usuarios, double dotacion, double factor);

inline constexpr double ANCHO = 1.50;
inline constexpr double ALTO = 1.20;

// Volume of one hour of pumping at a flow in L/min, m³.
double volumenUnaHora(double qLmin);

// The reference card "Tabla Factores NCh 2794" (shown, not used by the computation).
const equipos::TablaRef& TABLA_FACTORES();

struct Estanque {
    const char* marca;
    const char* modelo;
    const char* sku;
    const char* tipo;
    double volL;
    double alto;  // mm
    double diam;  // diameter or width, mm
    const char* material;
    const char* uso;
    const char* obs;
    const char* web;  // "" when none is listed
};
const std::vector<Estanque>& ESTANQUES_CATALOGO();

enum class Compat { Indeterminada, Si, No };
struct FiltroEstanques {
    std::string marca;  // "" = all; exact
    std::string tipo;   // "" = all; exact
    bool soloCompatibles = false;
};
struct FilaEstanque {
    std::size_t indice;
    Compat compat;
    std::optional<int> margen;  // % over the reference volume, compatible tanks only
};
// The reference volume in L: the minimum volume shown × 1000; none before a computation.
std::optional<double> volumenReferencia(const std::string& estVol);
std::vector<FilaEstanque> filtrarEstanques(const FiltroEstanques& f, std::optional<double> referenciaL);

// ── handlers ──

void calcEstanque(Calculadora& calc);
void estRenderCatalogo(Calculadora& calc);
FiltroEstanques filtroActual(const Calculadora& calc);

inline constexpr const char* TOPIC_CATALOGO = "estanque.catalogo";

ModuleDecl estanqueModule();

// The makers' catalog of the panel, filtered by its filter fields, with the sheet of the chosen product.
CatalogBlock catalogoBloque();

}  // namespace cx::estanque
