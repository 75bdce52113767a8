#pragma once
// The organizer's Gantt chart without the widgets: one row per dated project on a common time
// axis, the programmed and actual bars, the review diamond, the month marks, today and the
// evenly spaced review cuts. Times are days since 1970-01-01 at local midnight (fractions for
// "now"); positions are percent of the track's width.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "proyecto.h"

namespace cx::organizer {

struct IntervaloCorte {
    const char* etiqueta;
    int dias;  // 0: no cuts
};
inline constexpr std::array<IntervaloCorte, 4> INTERVALOS_CORTE{{
    {"Ninguno", 0},
    {"Semanal", 7},
    {"Quincenal", 14},
    {"Mensual", 30},
}};
inline constexpr std::array<const char*, 12> MESES_ABREV{
    "ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"};
inline constexpr double MARGEN_EJE_DIAS = 4;
inline constexpr double ANCHO_MIN_PROGRAMADO = 1.5;  // percent
inline constexpr double ANCHO_MIN_REAL = 1.0;        // percent
// An actual bar without an end runs to now, but not past 30 days after the programmed end.
inline constexpr double TOPE_REAL_DIAS = 30;

struct Eje {
    double inicio = 0, fin = 1;
    double posicion(double t) const { return (t - inicio) / (fin - inicio) * 100.0; }
};

struct Tramo {
    double izquierda = 0, ancho = 0;  // percent
};

struct FilaGantt {
    std::size_t indice = 0;  // of the record in the list
    double inicio = 0, fin = 0;
    std::optional<double> revision;
    std::optional<double> realInicio, realFin;  // the actual period, when started
    Tramo programado, real;                     // real: only with realInicio
    std::optional<double> posRevision;
    int progreso = 0;  // rounded percent
    std::string tooltipProgramado, tooltipReal, tooltipRevision;
};

struct Marca {
    double posicion = 0;  // percent
    std::string etiqueta;
};

struct Gantt {
    std::vector<FilaGantt> filas;
    int sinFechas = 0;  // records with neither start nor delivery
    Eje eje;
    std::optional<double> posHoy;  // only when today lies on the axis
};

// Now as a (fractional) local day number.
double ahoraEnDias(const Clock& clock);
Gantt armarGantt(const Lista& lista, const Clock& clock);
// Every first of a month on the axis: "ene 26".
std::vector<Marca> marcasMes(const Eje& eje);
// Axis start, start + interval, … while not past the axis end, labelled with their short date.
std::vector<Marca> cortesRevision(const Eje& eje, int intervaloDias);
// The legend's warning: "1 sin fechas".
std::string textoSinFechas(int n);

}  // namespace cx::organizer
