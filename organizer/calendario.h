#pragma once
// The organizer's month calendar without the widgets: the month shown, its grid of day cells
// (Monday first), each day's deliveries and reviews, and the deliveries of the next 14 days.
#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "proyecto.h"

namespace cx::organizer {

inline constexpr std::array<const char*, 12> MESES{"Enero", "Febrero", "Marzo", "Abril", "Mayo", "Junio", "Julio",
    "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};
inline constexpr std::array<const char*, 7> DIAS_SEMANA{"Lun", "Mar", "Mié", "Jue", "Vie", "Sáb", "Dom"};
inline constexpr int HORIZONTE_PROXIMAS = 14;
inline constexpr std::size_t EVENTOS_POR_DIA = 3;

struct Mes {
    int anio = 1970;
    int mes = 1;  // 1–12
    bool operator==(const Mes&) const = default;
};
Mes mesDeHoy(const Clock& clock);
Mes mesSiguiente(Mes m);  // December steps to January of the next year
Mes mesAnterior(Mes m);
std::string tituloMes(Mes m);  // "Diciembre 2025"

// Monday 0 to Sunday 6 of a day number.
int diaSemana(std::int64_t dia);

// A cell of the grid: an empty one (dia 0) or a day with its date text.
struct Celda {
    int dia = 0;
    std::string fecha;
};
// Blanks for the weekday of the 1st, one cell per day, blanks up to a multiple of 7.
std::vector<Celda> celdasMes(Mes m);

enum class TipoEvento { Entrega, Revision };
struct Evento {
    TipoEvento tipo;
    std::size_t indice;  // of the record in the list
};
// By exact date text: each record's delivery, then its review, in list order.
std::map<std::string, std::vector<Evento>> eventosPorFecha(const Lista& lista);

struct Proxima {
    std::size_t indice;
    int dias;
};
// Deliveries due in 0–14 days of records not delivered, nearest first (list order on ties).
std::vector<Proxima> proximasEntregas(const Lista& lista, const Clock& clock);
// "hoy" for 0 days, else "3d".
std::string textoDias(int dias);

}  // namespace cx::organizer
