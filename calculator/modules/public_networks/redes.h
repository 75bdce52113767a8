#pragma once
// Public networks (Obras Públicas): the stretch tables of the drinking-water distribution network
// (NCh 691:2015) and of the self-cleansing gravity sewer (NCh 1105:2019). Both tables are created
// with their example rows the first time either panel opens and live while the program runs; they
// are not part of the project file.
#include <string>
#include <vector>

#include "calculator/core/calculadora.h"

namespace cx::redes {

// A stretch of the water network, in the order of its table's columns.
struct TramoAP {
    std::string ini, fin;
    double cotaIni = 0, cotaFin = 0;  // m
    double largo = 0;                 // m
    double caudal = 0;                // L/s
    double diametro = 75;             // mm, taken as the inner diameter
    double c = 150;                   // Hazen–Williams C; 0 reads as 150
};

// A stretch of the sewer, in the order of its table's columns.
struct TramoAS {
    std::string ini, fin;
    double casas = 0;
    double aporte = 0;       // inhabitants arriving from another collector or manhole
    double largo = 0;        // m, shown and exported only
    double dNom = 200;       // mm
    double espesor = 5.9;    // mm
    double pendiente = 0.5;  // %
};

struct Redes {
    bool iniciadas = false;
    std::vector<TramoAP> ap;
    std::vector<TramoAS> as;
};

// The tables of both networks, kept by the calculator while the program runs.
Redes& tablas(Calculadora& calc);
const Redes& tablas(const Calculadora& calc);

const std::vector<TramoAP>& OSP_AP_PRE();
const std::vector<TramoAS>& OSP_AS_PRE();

// The first time either panel opens: both tables get their example rows and both networks are
// computed; later openings keep the user's rows.
void ospInit(Calculadora& calc);

inline constexpr const char* TOPIC_AP = "redap.tramos";
inline constexpr const char* TOPIC_AS = "alcant.tramos";

// A number typed in a table cell; empty or not a number reads as 0.
double numeroCelda(const std::string& texto);

}  // namespace cx::redes
