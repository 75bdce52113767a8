#pragma once
// The viewer's page and zoom rules.
#include <algorithm>
#include <cmath>

namespace cx::normas {

inline constexpr double ESCALA_INICIAL = 1.3;
inline constexpr double ESCALA_MIN = 0.6, ESCALA_MAX = 3.0, PASO_ESCALA = 0.2;

// Each zoom result is rounded to two decimals, so steps never drift (0.8 → 0.6, not 0.6000001).
inline double redondearEscala(double s)
{
    return std::round(s * 100.0) / 100.0;
}
inline double alejar(double s)
{
    return redondearEscala(std::max(ESCALA_MIN, s - PASO_ESCALA));
}
inline double acercar(double s)
{
    return redondearEscala(std::min(ESCALA_MAX, s + PASO_ESCALA));
}
// "130 %"-style percentage of a scale, rounded.
inline int porcentaje(double s)
{
    return static_cast<int>(std::lround(s * 100.0));
}
// A page number kept within 1..paginas.
inline int paginaDentro(int pagina, int paginas)
{
    return paginas < 1 ? 1 : std::clamp(pagina, 1, paginas);
}

}  // namespace cx::normas
