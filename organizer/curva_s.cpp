/*
 * Builds the S-curve by sampling the portfolio at evenly spaced instants between the earliest
 * planned start and the latest end date, averaging each dated project's planned and actual
 * fractions into percentages. Planned fractions interpolate between inicioPlan and the delivery's
 * local midnight; actual ones replay the record's dated steps. avanceHoy reads the last sample not
 * after now, and marcasDeMes places month labels along the same axis, with local dates found
 * through the clock's UTC offset.
 */
#include "curva_s.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/json_read.h"

namespace cx::organizer {

namespace {

constexpr std::int64_t MS_DIA = 86'400'000;
constexpr const char* MESES[12] = {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"};

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    // Rounds toward minus infinity: floorDiv(-1, MS_DIA) is −1 where plain division gives 0, so an
    // instant just before 1970 falls on the previous day.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

std::optional<std::int64_t> msDeIso(const Proyecto& p, const char* campo)
{
    return msDesdeIso(texto(p, campo));
}

// Planned start: `fechaInicio`, else `createdAt`; a record with neither (an unreadable creation
// time) starts at its delivery, so one damaged record does not hide the whole curve.
std::optional<std::int64_t> inicioPlan(const Proyecto& p, const Clock& clock)
{
    if (auto s = msDeFecha(texto(p, "fechaInicio"), clock))
        return s;
    if (auto s = msDeIso(p, "createdAt"))
        return s;
    return msDeFecha(texto(p, "fechaEntrega"), clock);
}

bool tieneFechas(const Proyecto& p)
{
    return diaDeFecha(texto(p, "fechaEntrega")) || diaDeFecha(texto(p, "fechaInicio"));
}

// "Estado" + spaces + "→" + spaces + one of the seven states: the state's position, else -1.
int estadoDeEntrada(const std::string& t)
{
    static const std::string PREFIJO = "Estado", FLECHA = "→";
    // i never exceeds t.size(), so these compares do not throw; a text that ends early simply
    // differs and gives −1.
    if (t.compare(0, PREFIJO.size(), PREFIJO) != 0)
        return -1;
    std::size_t i = PREFIJO.size();
    while (i < t.size() && t[i] == ' ')
        ++i;
    if (t.compare(i, FLECHA.size(), FLECHA) != 0)
        return -1;
    i += FLECHA.size();
    while (i < t.size() && t[i] == ' ')
        ++i;
    // Whatever follows must name a state. Its position is later divided by 6, so position 6 counts
    // as complete.
    return posicionEstado(t.substr(i));
}

}  // namespace

int redondear(double v)
{
    return int(std::floor(v + 0.5));
}

std::optional<std::int64_t> msDeFecha(const std::string& fecha, const Clock& clock)
{
    const auto dia = diaDeFecha(fecha);
    if (!dia)
        return std::nullopt;
    const std::int64_t utc = *dia * MS_DIA;
    // The offset of the local midnight itself: once from UTC midnight, then at the instant found.
    std::int64_t t = utc - clock.utcOffsetMinutes(utc) * 60'000LL;
    return utc - clock.utcOffsetMinutes(t) * 60'000LL;
}

double fraccionPlan(const Proyecto& p, std::int64_t t, const Clock& clock)
{
    const auto s = inicioPlan(p, clock);
    if (!s)
        return 0;
    const auto e = msDeFecha(texto(p, "fechaEntrega"), clock);
    if (!e || *e <= *s)
        return t >= *s ? 1 : 0;
    if (t <= *s)
        return 0;
    if (t >= *e)
        return 1;
    // Example: start on day 0 and delivery on day 10, so t at day 4 gives 0.4.
    return double(t - *s) / double(*e - *s);
}

double fraccionReal(const Proyecto& p, std::int64_t t)
{
    struct Paso {
        std::int64_t t;
        double valor;
    };
    std::vector<Paso> pasos;
    if (auto c = msDeIso(p, "createdAt"))
        pasos.push_back({*c, 0});
    if (const Json* h = memberOf(p, "historial"); h && h->is_array())
        for (auto it = h->rbegin(); it != h->rend(); ++it) {  // newest first in the record
            const int pos = estadoDeEntrada(memberText(*it, "texto"));
            const auto f = msDesdeIso(memberText(*it, "fecha"));
            if (pos >= 0 && f)
                pasos.push_back({*f, pos / 6.0});
        }
    if (auto u = msDeIso(p, "updatedAt"))
        pasos.push_back({*u, progreso(p)});
    // Stable, so steps at equal times keep the order creation, history, updatedAt, and the later
    // one wins.
    std::stable_sort(pasos.begin(), pasos.end(), [](const Paso& a, const Paso& b) { return a.t < b.t; });
    double valor = 0;
    // The last step not after t gives the value; before every step it stays 0.
    for (const Paso& paso : pasos)
        if (paso.t <= t)
            valor = paso.valor;
    return valor;
}

std::optional<CurvaS> curvaS(const Lista& lista, const Clock& clock)
{
    std::vector<const Proyecto*> considerados;
    std::optional<std::int64_t> inicio, fin;
    for (const Proyecto& p : lista) {
        if (!tieneFechas(p))
            continue;
        considerados.push_back(&p);
        const auto s = inicioPlan(p, clock);
        auto e = msDeFecha(texto(p, "fechaEntrega"), clock);
        // A project without a delivery still stretches the axis end with its start date.
        if (!e)
            e = msDeFecha(texto(p, "fechaInicio"), clock);
        if (s && (!inicio || *s < *inicio))
            inicio = s;
        if (e && (!fin || *e > *fin))
            fin = e;
    }
    if (considerados.empty() || !inicio || !fin || *fin <= *inicio)
        return std::nullopt;

    CurvaS c;
    c.inicio = *inicio;
    c.fin = *fin;
    c.ahora = clock.nowMs();
    // n counts the dated projects, so each weighs equally in both curves.
    const double n = double(considerados.size());
    for (int d = 0; d <= SEGMENTOS_CURVA; ++d) {
        PuntoCurva pt;
        // Example: an axis of 36 days places one point per day. llround keeps each point at the
        // nearest millisecond.
        pt.t = c.inicio + std::int64_t(std::llround(double(c.fin - c.inicio) * d / SEGMENTOS_CURVA));
        double plan = 0, real = 0;
        for (const Proyecto* p : considerados) {
            plan += fraccionPlan(*p, pt.t, clock);
            real += fraccionReal(*p, pt.t);
        }
        pt.plan = 100 * plan / n;
        // Points after now keep real empty, so the actual curve stops at today.
        if (pt.t <= c.ahora)
            pt.real = 100 * real / n;
        c.puntos.push_back(pt);
    }
    return c;
}

AvanceHoy avanceHoy(const CurvaS& c)
{
    AvanceHoy a;
    for (const PuntoCurva& pt : c.puntos) {
        // programado is the last sample at or before now, not interpolated. If now precedes the
        // axis start, it stays 0.
        if (pt.t <= c.ahora)
            a.programado = pt.plan;
        // Only points up to now carry real, so this is the same sample that gave programado.
        if (pt.real)
            a.real = *pt.real;
    }
    a.desviacion = redondear(a.real - a.programado);
    return a;
}

const char* etiquetaDesviacion(int desviacion)
{
    return desviacion < 0 ? "Atrasado vs plan" : desviacion > 0 ? "Adelantado vs plan" : "Según lo planificado";
}

std::string textoDesviacion(int desviacion)
{
    return (desviacion > 0 ? "+" : "") + std::to_string(desviacion) + "%";
}

std::vector<MarcaMes> marcasDeMes(std::int64_t inicio, std::int64_t fin, const Clock& clock)
{
    std::vector<MarcaMes> marcas;
    if (fin < inicio)
        return marcas;
    // The local date of inicio gives the first month to try. That month's 1st may lie before
    // inicio, in which case it is skipped.
    const std::string primera = fechaDeDia(floorDiv(inicio + clock.utcOffsetMinutes(inicio) * 60'000LL, MS_DIA));
    int y = std::stoi(primera.substr(0, 4)), m = std::stoi(primera.substr(5, 2));
    for (;;) {
        char f[16];
        std::snprintf(f, sizeof f, "%04d-%02d-01", y, m);
        const auto t = msDeFecha(f, clock);
        // Stops at the first month start after fin, or at a date that cannot be read.
        if (!t || *t > fin)
            break;
        if (*t >= inicio) {
            char yy[4];
            // The two-digit year, kept non-negative: 2026 gives "26", which fits yy with its
            // terminator.
            std::snprintf(yy, sizeof yy, "%02d", ((y % 100) + 100) % 100);
            marcas.push_back({*t, std::string(MESES[m - 1]) + " " + yy});
        }
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    return marcas;
}

}  // namespace cx::organizer
