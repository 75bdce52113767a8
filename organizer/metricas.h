#pragma once
// The portfolio's figures: projects by outcome and by state, and the ring chart's arcs. The
// "Métricas" tab draws them and the projects report reuses them.
#include <array>
#include <string>
#include <vector>

#include "common/services.h"
#include "proyecto.h"

namespace cx::organizer {

struct Estadisticas {
    int total = 0, entregados = 0, proximos = 0, vencidos = 0;
    std::array<int, ESTADOS.size()> porEstado{};  // in the states' order
};
Estadisticas estadisticas(const Lista& lista, const Clock& clock);

// round(count / total × 100); 0 without projects.
int porcentajeEstado(const Estadisticas& e, std::size_t estado);

// One arc of the ring per state with projects, in the states' order, clockwise from the top;
// start and length as fractions of the whole turn.
struct Arco {
    std::size_t estado = 0;
    double inicio = 0, largo = 0;
};
std::vector<Arco> arcosAnillo(const Estadisticas& e);

// "proyecto" for one, else "proyectos".
const char* palabraProyectos(int total);

}  // namespace cx::organizer
