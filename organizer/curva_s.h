#pragma once
// The portfolio's S-curve: the programmed cumulative progress of every dated project against
// the progress its state history shows, over 37 points (36 segments), and where the office
// stands today. The "Curva S" tab draws it and the projects report reuses it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/services.h"
#include "proyecto.h"

namespace cx::organizer {

inline constexpr int SEGMENTOS_CURVA = 36;

struct PuntoCurva {
    std::int64_t t = 0;          // ms
    double plan = 0;             // percent
    std::optional<double> real;  // percent; none after now
};

struct CurvaS {
    std::vector<PuntoCurva> puntos;
    std::int64_t inicio = 0, fin = 0, ahora = 0;  // ms
};

// Local midnight of a date text "aaaa-mm-dd" in the clock's time zone; none when it is no date.
std::optional<std::int64_t> msDeFecha(const std::string& fecha, const Clock& clock);

// Planned fraction (0–1) at `t`: 0 before the planned start, 1 from the delivery on, linear in
// between; without a delivery after the start, a step at the start.
double fraccionPlan(const Proyecto& p, std::int64_t t, const Clock& clock);
// Actual fraction (0–1) at `t` from the record's steps: created (0), each "Estado → X" of its
// history from the oldest, and its current state at `updatedAt`.
double fraccionReal(const Proyecto& p, std::int64_t t);

// None when no project has a delivery or start date, or the axis has no length.
std::optional<CurvaS> curvaS(const Lista& lista, const Clock& clock);

struct AvanceHoy {
    double programado = 0, real = 0;  // percent
    int desviacion = 0;               // round(real − programado)
};
AvanceHoy avanceHoy(const CurvaS& c);
// "Atrasado vs plan", "Adelantado vs plan" or "Según lo planificado".
const char* etiquetaDesviacion(int desviacion);
// "+5%", "-3%", "0%".
std::string textoDesviacion(int desviacion);

// Rounding of the figures shown: halves go up (−2.5 → −2), as every percentage of the organizer.
int redondear(double v);

// The first-of-month instants (local midnight) within [inicio, fin], labelled "ene 26".
struct MarcaMes {
    std::int64_t t = 0;
    std::string texto;
};
std::vector<MarcaMes> marcasDeMes(std::int64_t inicio, std::int64_t fin, const Clock& clock);

}  // namespace cx::organizer
