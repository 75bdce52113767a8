// The organizer's records: date rules, signature, presence, notices and the status badge.
#include <gtest/gtest.h>

#include "fake_services.h"
#include "memory_folder.h"
#include "organizer/presencia.h"
#include "organizer/proyecto.h"

namespace cx::organizer {
namespace {

// Without a day count the fechaEntrega key is left out entirely, which is the case of a project
// with no delivery date.
Proyecto conEntrega(const std::string& estado, std::optional<int> dias, const Clock& clock)
{
    Proyecto p = {{"id", "p1"}, {"nombre", "Casa"}, {"estado", estado}};
    if (dias)
        p["fechaEntrega"] = fechaHoyMas(clock, *dias);
    return p;
}

TEST(Alertas, OverdueAndUpcomingByStateAndDeliveryDate)
{
    test::FakeClock clock;
    struct Caso {
        const char* estado;
        std::optional<int> dias;
        bool vencido, proximo;
    } casos[] = {
        {"Aprobado", -1, false, false},  // approved due yesterday: neither
        {"Aprobado", 0, false, true},    // approved due today: upcoming
        {"Entregado", -3, false, false},
        {"Entregado", 0, false, false},
        {"En diseño", -1, true, false},
        {"En diseño", 0, false, true},
        {"Con observaciones", 7, false, true},
        {"Con observaciones", 8, false, false},
        {"Por iniciar", std::nullopt, false, false},
    };
    for (const Caso& c : casos) {
        const Proyecto p = conEntrega(c.estado, c.dias, clock);
        EXPECT_EQ(vencido(p, clock), c.vencido) << c.estado << " " << c.dias.value_or(99);
        EXPECT_EQ(proximo(p, clock), c.proximo) << c.estado << " " << c.dias.value_or(99);
    }
    // total counts overdue and upcoming together: one plus two gives 3.
    const Alertas a = alertas(proyectosDeMuestra(clock), clock);
    // seed-2 is due two days ago and under review; seed-1 (3 days) and seed-3 (1 day) are near.
    ASSERT_EQ(a.vencidos.size(), 1u);
    EXPECT_EQ(idDe(a.vencidos[0]), "seed-2");
    EXPECT_EQ(a.total(), 3);
}

TEST(DiasHasta, CountsLocalCalendarDays)
{
    test::FakeClock clock;
    clock.now = 1'765'850'400'000;  // 2025-12-16T02:00Z: still the 15th in Chile (UTC−3)
    EXPECT_EQ(diasHasta("2025-12-15", clock), 0);
    EXPECT_EQ(diasHasta("2025-12-16", clock), 1);
    // From December 15: 16 days to December 31, plus one, gives 17.
    EXPECT_EQ(diasHasta("2026-01-01", clock), 17);
    EXPECT_EQ(diasHasta("2025-12-14", clock), -1);
    EXPECT_EQ(diasHasta("", clock), std::nullopt);
    // An impossible date is refused rather than rolled over into March.
    EXPECT_EQ(diasHasta("2025-02-30", clock), std::nullopt);
    // With no offset, 02:00Z is already the 16th locally, so the 16th becomes day 0.
    clock.offsetMinutes = 0;
    EXPECT_EQ(diasHasta("2025-12-16", clock), 0);
}

TEST(FechaCorta, DayAndChileanMonth)
{
    // Empty text gives a dash, and text that is no date passes through. 2025 is not a leap year,
    // so February 29 is returned unchanged.
    const std::pair<const char*, const char*> casos[] = {{"", "—"}, {"mañana", "mañana"}, {"2025-12-05", "05 dic"},
        {"2026-01-31", "31 ene"}, {"2025-02-29", "2025-02-29"}};
    for (const auto& [fecha, texto] : casos)
        EXPECT_EQ(fechaCorta(fecha), texto) << fecha;
}

TEST(Iso, RoundTripAndOffsets)
{
    EXPECT_EQ(isoDesdeMs(1'765'794'925'123), "2025-12-15T10:35:25.123Z");
    EXPECT_EQ(msDesdeIso("2025-12-15T10:35:25.123Z"), 1'765'794'925'123);
    // 07:35:25 at −03:00 is 10:35:25Z; with no fraction written, the milliseconds are 000.
    EXPECT_EQ(msDesdeIso("2025-12-15T07:35:25-03:00"), 1'765'794'925'000);
    // Instants before the epoch give negative milliseconds.
    EXPECT_EQ(msDesdeIso("1969-12-31T23:59:59.000Z"), -1000);
    EXPECT_EQ(msDesdeIso("2025-12-15"), std::nullopt);
    EXPECT_EQ(msDesdeIso("2025-12-15T25:00:00Z"), std::nullopt);
}

TEST(Firma, SameListInAnotherOrderIsUnchanged)
{
    test::FakeClock clock;
    Lista l = proyectosDeMuestra(clock);
    const std::string f = firma(l);
    std::reverse(l.begin(), l.end());
    EXPECT_EQ(firma(l), f);
    // The signature starts with the number of projects, four samples here, followed by #.
    EXPECT_EQ(f.substr(0, 2), "4#");
    // A changed updatedAt on any one project must change the signature.
    l[0]["updatedAt"] = "2025-12-15T11:00:00.000Z";
    EXPECT_NE(firma(l), f);
}

TEST(Registro, NewProjectAndProgress)
{
    test::FakeClock clock;
    // A fixed seed keeps the random part of the id repeatable.
    std::mt19937_64 rnd(7);
    const Proyecto p = nuevoProyecto(clock.now, rnd, {{"fechaEntrega", "2025-12-20"}});
    // The id is p_, then the creation time in base 36, then an underscore and the random part.
    EXPECT_EQ(idDe(p).rfind("p_" + base36(clock.now) + "_", 0), 0u);
    EXPECT_EQ(texto(p, "estado"), "Por iniciar");
    EXPECT_EQ(texto(p, "tipo"), "Vivienda");
    EXPECT_EQ(texto(p, "prioridad"), "media");
    EXPECT_EQ(texto(p, "fechaEntrega"), "2025-12-20");
    EXPECT_EQ(p["historial"][0]["texto"], "Proyecto creado");
    EXPECT_EQ(progreso(p), 0.0);
    EXPECT_DOUBLE_EQ(progreso({{"estado", "Ingresado a revisión"}}), 0.5);
    EXPECT_EQ(progreso({{"estado", "Entregado"}}), 1.0);
    EXPECT_EQ(progreso({{"estado", "Archivado"}}), 0.0);
}

TEST(Iniciales, FirstLettersOfTwoWords)
{
    // Dots count as word breaks and leading punctuation is skipped, so " .c.rivas" gives CR. A
    // single word gives one letter, with its accent kept.
    const std::pair<const char*, const char*> casos[] = {
        {"A. Lagos", "AL"}, {"maría josé pérez", "MJ"}, {"Ángela", "Á"}, {"", ""}, {" .c.rivas", "CR"}};
    for (const auto& [nombre, ini] : casos)
        EXPECT_EQ(inicialesResponsable(nombre), ini) << nombre;
    EXPECT_EQ(inicialAvatar(""), "?");
    EXPECT_EQ(inicialAvatar("ñuñoa"), "Ñ");
}

TEST(Presencia, OnlineWithinSeventySecondsWithoutMe)
{
    test::MemoryFolder folder;
    const std::int64_t now = 1'765'794'925'000;
    auto poner = [&](const std::string& id, std::int64_t edad) {
        escribirPresencia(folder, {id, "Nombre " + id, "", "#0080e0", "", "", now - edad});
    };
    // Ages of 69 and 71 seconds sit on either side of the seventy-second limit.
    poner("pc_a", 69'000);
    poner("pc_b", 71'000);
    poner("pc_yo", 0);
    // A broken JSON file, an unreadable file and a non-numeric ts are each skipped without failing
    // the read.
    folder.files["presencia/roto.json"] = "{";
    folder.locked.insert("presencia/bloqueado.json");
    folder.files["presencia/sin_ts.json"] = R"({"id":"pc_c","ts":"ayer"})";
    const auto otros = leerPresencias(folder, "pc_yo", now);
    ASSERT_EQ(otros.size(), 1u);
    EXPECT_EQ(otros[0].id, "pc_a");
    // Removal deletes presencia/<id>.json from the folder.
    quitarPresencia(folder, "pc_yo");
    EXPECT_FALSE(folder.files.count("presencia/pc_yo.json"));
}

TEST(Presencia, ColourHashWrapsAt32BitsAndTakesTheAbsoluteValueIn64)
{
    struct Caso {
        const char *id, *email, *nombre, *color;
    } casos[] = {
        {"", "", "", "#0080e0"},          // "x": 120
        {"a", "b", "", "#8b5cf6"},        // 3105
        {"pc_local", "", "", "#8b5cf6"},  // −1882272225
        {"pc_ffffffffffffffff", "", "José Muñoz", "#f59e0b"},
        {"pc_ef111aa2db5ade35Qv", "", "", "#0080e0"},  // hashes to −2³¹
    };
    for (const Caso& c : casos)
        EXPECT_EQ(colorPresencia(c.id, c.email, c.nombre), c.color) << c.id;
}

TEST(Presencia, IdIsGeneratedOnceAndKept)
{
    test::MemorySettings settings;
    // Different seeds show that the second call returns the stored id instead of drawing a new
    // one. A fresh settings store draws a new one.
    std::mt19937_64 a(1), b(2);
    const std::string id = idPresencia(settings, a);
    // 19 characters: the "pc_" prefix plus 16 more.
    EXPECT_EQ(id.size(), 19u);
    EXPECT_EQ(id.rfind("pc_", 0), 0u);
    EXPECT_EQ(idPresencia(settings, b), id);
    test::MemorySettings otro;
    EXPECT_NE(idPresencia(otro, b), id);
}

TEST(Avisos, ColleaguesStateChangeGivesOneNotice)
{
    const std::int64_t abierto = 1'765'794'925'000;
    auto hist = [](std::int64_t ms, const char* texto, const char* autor) {
        return Json{{"fecha", isoDesdeMs(ms)}, {"texto", texto}, {"autor", autor}};
    };
    Lista l = {
        {{"id", "p1"}, {"nombre", "Edificio Sur"},
            {"historial",
                {hist(abierto + 5000, "Estado → Aprobado", "Carla"), hist(abierto + 4000, "Estado→En diseño", "Yo"),
                    hist(abierto - 1000, "Estado → Por iniciar", "Carla"),
                    hist(abierto + 3000, "Proyecto creado", "Carla")}}},
        {{"id", "p2"}, {"nombre", ""}, {"historial", {hist(abierto + 2000, "Estado  →  Con observaciones", "Luis")}}}};
    // Only entries after desde count, and only those by someone other than "Yo" whose text is a
    // state change. Spacing around the arrow may vary, while "Proyecto creado" and the entry from
    // before opening are ignored.
    std::int64_t desde = abierto;
    auto nuevos = avisosNuevos(l, "Yo", desde);
    ASSERT_EQ(nuevos.size(), 2u);
    EXPECT_EQ(nuevos[0].autor, "Carla");
    EXPECT_EQ(nuevos[0].estado, "Aprobado");
    EXPECT_EQ(nuevos[1].estado, "Con observaciones");
    // desde moves to the newest entry seen, so the same history gives nothing on the next poll.
    EXPECT_EQ(desde, abierto + 5000);
    EXPECT_TRUE(avisosNuevos(l, "Yo", desde).empty());  // the next poll

    std::vector<Aviso> mostrados(5, Aviso{"X", "P", "Aprobado", 1});
    // New notices go first and the list is cut to six: 5 shown plus 2 new leaves 6.
    sumarAvisos(mostrados, nuevos);
    ASSERT_EQ(mostrados.size(), 6u);
    EXPECT_EQ(mostrados[0].autor, "Carla");
}

TEST(EstadoSync, BadgeTextAndAge)
{
    const std::int64_t t = 1'000'000;
    // The age is rounded: 2.5 h shows as 3 h and 59.4 s as 59 s, while 7.4 s still reads "ahora".
    const std::pair<std::int64_t, const char*> casos[] = {{0, "ahora"}, {7'400, "ahora"}, {8'000, "hace 8 s"},
        {59'400, "hace 59 s"}, {60'000, "hace 1 min"}, {3'569'000, "hace 59 min"}, {3'600'000, "hace 1 h"},
        {9'000'000, "hace 3 h"}};
    for (const auto& [edad, texto] : casos)
        EXPECT_EQ(edadRevision(t + edad, t), texto) << edad;
    EXPECT_EQ(textoEstadoSync(EstadoSync::Sincronizado, t + 20'000, t), "Sincronizado · hace 20 s");
    // The local state ignores the age and shows a fixed text.
    EXPECT_EQ(textoEstadoSync(EstadoSync::Local, t, t), "Solo este equipo");
}

}  // namespace
}  // namespace cx::organizer
