// The shell's autosave: what counts as a change, when the copy is written, the copy's file, its
// age, and the offer at the next start (never overwritten while it is offered).
#include "shell/recuperacion.h"

#include <gtest/gtest.h>

#include "fake_services.h"

namespace cx::shell {
namespace {

TEST(EdadCopia, WholeMinutesThenHoursThenDays)
{
    struct Caso {
        std::int64_t msAtras;
        const char* texto;
    } casos[] = {
        {-5000, "hace instantes"},  // a clock that went back
        {29'000, "hace instantes"}, {59'000, "hace 1 min"}, {59 * 60'000, "hace 59 min"}, {90 * 60'000, "hace 2 h"},
        {23 * 3'600'000LL, "hace 23 h"}, {30 * 3'600'000LL, "hace 1 día(s)"},
        {60 * 3'600'000LL, "hace 3 día(s)"},  // 2.5 days rounds half up
    };
    const std::int64_t ahora = 1'765'794'925'000;
    for (const Caso& c : casos)
        EXPECT_EQ(edadCopia(ahora, ahora - c.msAtras), c.texto) << c.msAtras;
}

TEST(LeerCopia, NeedsSnapAndTs)
{
    const std::string buena = textoCopia({1000, "Casa <Pérez>", Json{{"app", "x"}}});
    const auto c = leerCopia(buena);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->ts, 1000);
    EXPECT_EQ(c->nombre, "Casa <Pérez>");
    EXPECT_EQ(c->snap, (Json{{"app", "x"}}));
    for (const char* mala : {"", "no json", "[]", R"({"ts": 1})", R"({"snap": {}})", R"({"ts": "1", "snap": {}})",
             R"({"ts": 1, "snap": []})"})
        EXPECT_FALSE(leerCopia(mala)) << mala;
    EXPECT_EQ(textoOfertaHtml("Casa <Pérez>", "hace 1 min"),
        "💾 Recuperamos trabajo sin guardar de la sesión anterior: <b>Casa &lt;Pérez&gt;</b> (hace 1 min).");
}

TEST(TextoComparacion, IgnoresOnlyTheTimestamp)
{
    const Json a{{"app", "Caudalix"}, {"timestamp", "2025-12-15T10:00:00Z"}, {"x", 1}};
    Json b = a;
    b["timestamp"] = "2025-12-16T11:00:00Z";
    EXPECT_EQ(textoComparacion(a), textoComparacion(b));
    b["x"] = 2;
    EXPECT_NE(textoComparacion(a), textoComparacion(b));
}

// A calculator whose snapshot is one number the test changes, and a disk in memory.
class Auto : public ::testing::Test {
protected:
    test::FakeServices fake;
    std::optional<std::string> archivo;
    int escrituras = 0;
    int valor = 1;
    bool aplicaBien = true;
    std::vector<Json> aplicados;

    Json snap() const { return Json{{"timestamp", std::to_string(fake.clock.now)}, {"proyecto", {{"v", valor}}}}; }

    std::unique_ptr<Autoguardado> crear()
    {
        DiscoCopia d;
        d.leer = [this] {
            return archivo ? Result<std::string>::success(*archivo) : Result<std::string>::failure("no existe");
        };
        d.escribir = [this](const std::string& t) {
            archivo = t;
            ++escrituras;
            return true;
        };
        d.borrar = [this] { archivo.reset(); };
        CalculadoraCopia c;
        c.instantanea = [this] { return std::make_optional(std::make_pair(snap(), std::string("Obra"))); };
        c.aplicar = [this](const Json& s) {
            if (!aplicaBien)
                return false;
            aplicados.push_back(s);
            valor = s["proyecto"]["v"].get<int>();
            return true;
        };
        return std::make_unique<Autoguardado>(std::move(d), std::move(c), fake.clock, &fake.scheduler);
    }
};

// Opening a project and closing without changes leaves no copy; typing one value and waiting
// 25 s writes one; more triggers without a change write nothing more.
TEST_F(Auto, WritesOncePerChangeAndNeverTheBaseline)
{
    const std::int64_t t0 = fake.clock.now;
    auto a = crear();
    a->iniciar();
    fake.scheduler.advance(60'000);
    EXPECT_EQ(escrituras, 0);
    EXPECT_FALSE(a->paso());  // focus loss, closing: still no change
    valor = 2;
    fake.scheduler.advance(AUTOSAVE_INTERVAL_MS);
    ASSERT_EQ(escrituras, 1);
    const auto c = leerCopia(*archivo);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->nombre, "Obra");
    EXPECT_EQ(c->ts, t0 + 3 * AUTOSAVE_INTERVAL_MS);  // the timer's third turn
    EXPECT_EQ(c->snap["proyecto"]["v"], 2);
    EXPECT_FALSE(a->paso());
    fake.scheduler.advance(3 * AUTOSAVE_INTERVAL_MS);
    EXPECT_EQ(escrituras, 1);
    // Saved: the copy goes and the saved work is the new baseline.
    a->guardado();
    a->descartarCopia();
    EXPECT_FALSE(archivo);
    EXPECT_FALSE(a->paso());
    valor = 1;  // back to the opening's value: still a change against the saved work
    EXPECT_TRUE(a->paso());
}

// While the copy of the last session is offered, new work never overwrites it; once the user
// discards it, the work typed meanwhile is written.
TEST_F(Auto, TheOfferedCopyIsNotOverwrittenUntilTheUserChooses)
{
    archivo = textoCopia({fake.clock.now - 59'000, "Sesión anterior", Json{{"proyecto", {{"v", 7}}}}});
    const std::string ofrecida = *archivo;
    auto a = crear();
    a->iniciar();
    ASSERT_TRUE(a->oferta().visible);
    EXPECT_EQ(a->oferta().nombre, "Sesión anterior");
    EXPECT_EQ(a->oferta().edad, "hace 1 min");
    valor = 3;
    EXPECT_FALSE(a->paso());
    fake.scheduler.advance(2 * AUTOSAVE_INTERVAL_MS);
    EXPECT_EQ(*archivo, ofrecida);
    a->descartar();
    EXPECT_FALSE(a->oferta().visible);
    ASSERT_TRUE(archivo);
    EXPECT_EQ(leerCopia(*archivo)->snap["proyecto"]["v"], 3);
}

// "Recuperar" applies the copy it offered, retrying while the calculator refuses, and the
// recovered work becomes the baseline; the copy stays on disk.
TEST_F(Auto, RecoverAppliesTheOfferedCopyAndRetries)
{
    archivo = textoCopia({fake.clock.now, "Obra", Json{{"proyecto", {{"v", 7}}}}});
    auto a = crear();
    a->iniciar();
    aplicaBien = false;
    std::optional<bool> listo;
    a->recuperar([&](bool ok) { listo = ok; });
    EXPECT_FALSE(a->oferta().visible);
    fake.scheduler.advance(APPLY_RETRY_MS * 3);
    valor = 9;
    EXPECT_FALSE(a->paso());  // not while the copy is being handed over
    EXPECT_FALSE(listo);
    aplicaBien = true;
    fake.scheduler.advance(APPLY_RETRY_MS);
    ASSERT_EQ(listo, true);
    ASSERT_EQ(aplicados.size(), 1u);
    EXPECT_EQ(aplicados[0]["proyecto"]["v"], 7);
    EXPECT_FALSE(a->paso());
    EXPECT_TRUE(archivo);

    // Every try refused: nothing applied, `listo` says so once.
    archivo = textoCopia({fake.clock.now, "Obra", Json{{"proyecto", {{"v", 8}}}}});
    auto b = crear();
    b->iniciar();
    aplicaBien = false;
    int llamadas = 0;
    b->recuperar([&](bool ok) {
        ++llamadas;
        EXPECT_FALSE(ok);
    });
    fake.scheduler.advance(APPLY_TRIES * APPLY_RETRY_MS + 1000);
    EXPECT_EQ(llamadas, 1);
}

}  // namespace
}  // namespace cx::shell
