// The projects report without the widgets: the company kept in the settings, the issue date, the
// file name it is offered under, the chart geometry, the report's own Gantt axis and what the
// preview and the Word document hold (escaped names, sections present or left out, history cut).
#include <gtest/gtest.h>

#include "fake_services.h"
#include "memory_settings.h"
#include "organizer/informe.h"

namespace cx::organizer {
namespace {

constexpr double TOL = 1e-9;

// Counts the occurrences of que; the search resumes after the end of each match, so matches never
// overlap.
std::size_t veces(const std::string& texto, const std::string& que)
{
    std::size_t n = 0;
    for (std::size_t i = texto.find(que); i != std::string::npos; i = texto.find(que, i + que.size()))
        ++n;
    return n;
}

// The name is "Informe_" plus the title plus ".doc", and a blank title gives
// "Informe_proyectos.doc"; any other character, taken as a whole UTF-8 character, becomes one "_":
// ñ and the acute-accented vowels are kept, but ü, the emoji, "°", "<", "/" and ":" are replaced,
// and a byte that starts a character without finishing it also becomes one "_".
TEST(NombreArchivoInforme, KeepsLettersDigitsAccentsAndSpacesOnly)
{
    const std::pair<std::string, std::string> casos[] = {
        {TITULO_GENERAL, "Informe_Informe general de proyectos.doc"}, {"", "Informe_proyectos.doc"},
        {"   ", "Informe_proyectos.doc"}, {"Casa Ñuñoa <b>x</b>", "Informe_Casa Ñuñoa _b_x__b_.doc"},
        {"Edificio/Torre: ÁÉÍÓÚ áéíóú", "Informe_Edificio_Torre_ ÁÉÍÓÚ áéíóú.doc"},
        {"Pingüino 🐧 N°2", "Informe_Ping_ino _ N_2.doc"},  // one "_" per character, not per byte
        {"a\xC3", "Informe_a_.doc"},                       // a character cut short
    };
    for (const auto& [titulo, nombre] : casos)
        EXPECT_EQ(nombreArchivoInforme(titulo), nombre) << titulo;
}

TEST(FechaEmision, TwoDigitDayFullMonthAndYearOnTheLocalCalendar)
{
    // The day always has two digits, followed by the full month name and the year.
    EXPECT_EQ(fechaLarga(*diaDeFecha("2026-12-16")), "16 de diciembre de 2026");
    EXPECT_EQ(fechaLarga(*diaDeFecha("2026-01-05")), "05 de enero de 2026");
    EXPECT_EQ(fechaLarga(*diaDeFecha("2024-09-30")), "30 de septiembre de 2024");
    test::FakeClock clock;
    EXPECT_EQ(fechaEmision(clock), "15 de diciembre de 2025");
    // This instant is past midnight in UTC but still the evening before on the local calendar, so
    // the issue date is the earlier day.
    clock.now = *msDesdeIso("2025-12-16T01:00:00Z");  // 22:00 of the 15th in Chile
    EXPECT_EQ(fechaEmision(clock), "15 de diciembre de 2025");
    EXPECT_EQ(fechaCortaInstante("2025-12-16T01:00:00.000Z", clock), "15 dic");
    // An empty instant prints as "—".
    EXPECT_EQ(fechaCortaInstante("", clock), "—");
}

TEST(Empresa, StoredAsJsonAndAnUnreadableValueIsAnEmptyCompany)
{
    test::MemorySettings ajustes;
    // With nothing stored under EMPRESA_KEY, the company is empty.
    EXPECT_EQ(leerEmpresa(ajustes).nombre, "");
    const Empresa em{"Hidro & Cía. SpA", "76.123.456-7", "Ingeniería sanitaria", "data:image/png;base64,AAAA"};
    ASSERT_TRUE(guardarEmpresa(ajustes, em));
    // The company is kept as one JSON object, with the logo stored as given.
    const Json guardado = Json::parse(*ajustes.get(EMPRESA_KEY));
    EXPECT_EQ(guardado["nombre"], em.nombre);
    EXPECT_EQ(guardado["logo"], em.logo);
    const Empresa leida = leerEmpresa(ajustes);
    EXPECT_EQ(leida.rut, em.rut);
    EXPECT_EQ(leida.giro, em.giro);

    // Text that is not JSON, a list, a bare string, or an object with a non-string field all give
    // an entirely empty company, not just the bad fields left out.
    for (const char* malo : {"no es json", "[1, 2]", "\"Hidro\"", "{\"nombre\": 5, \"rut\": null}"}) {
        ajustes.values[EMPRESA_KEY] = malo;
        const Empresa v = leerEmpresa(ajustes);
        EXPECT_TRUE(v.nombre.empty() && v.rut.empty() && v.giro.empty() && v.logo.empty()) << malo;
    }
    ajustes.failWrites = true;
    // guardarEmpresa returns false when the settings refuse the write.
    EXPECT_FALSE(guardarEmpresa(ajustes, em));
}

TEST(Logo, ByItsSignatureAndOnlyAsAPngOrJpegDataAddress)
{
    // formatoImagen looks only at the leading signature bytes; the explicit length keeps the
    // embedded zero bytes in the string, and a signature cut short gives Ninguno.
    EXPECT_EQ(formatoImagen(std::string("\x89PNG\r\n\x1a\n\0\0", 10)), FormatoImagen::Png);
    EXPECT_EQ(formatoImagen("\xff\xd8\xff\xe0JFIF"), FormatoImagen::Jpeg);
    EXPECT_EQ(formatoImagen("GIF89a"), FormatoImagen::Ninguno);
    EXPECT_EQ(formatoImagen("\x89PN"), FormatoImagen::Ninguno);
    // direccionImagen builds a base64 data address and returns "" for Ninguno.
    EXPECT_EQ(direccionImagen(FormatoImagen::Jpeg, "QUJD"), "data:image/jpeg;base64,QUJD");
    EXPECT_EQ(direccionImagen(FormatoImagen::Ninguno, "QUJD"), "");

    // Only PNG or JPEG data addresses with a payload pass; an empty payload, a web address, SVG,
    // or a payload that carries a quote are refused.
    const std::pair<const char*, bool> casos[] = {
        {"data:image/png;base64,iVBORw0KGgo=", true},
        {"data:image/jpeg;base64,/9j/4AAQ", true},
        {"", false},
        {"data:image/png;base64,", false},
        {"https://ejemplo.cl/logo.png", false},
        {"data:image/svg+xml;base64,PHN2Zz4=", false},
        {"data:image/png;base64,AA\" onerror=\"x", false},
    };
    for (const auto& [d, valido] : casos)
        EXPECT_EQ(esLogoValido(d), valido) << d;
}

// x maps time linearly from c.inicio to c.fin onto the x range, so the midpoint 6000 lands halfway
// at (36 + 708) / 2 = 372; y maps 0 to 100 percent from bottom to top, so 50 gives (194 + 10) / 2
// = 102 in the preview and (212 + 12) / 2 = 112 in Word.
TEST(GeometriaInforme, TheCurvesAndRingsCoordinates)
{
    CurvaS c;
    c.inicio = 1'000;
    c.fin = 11'000;
    struct Caso {
        GeometriaCurva g;
        double x0, xFin, xMitad, yCero, yCien, yMitad;
    };
    const Caso casos[] = {
        {CURVA_VISTA, 36, 708, 372, 194, 10, 102},
        {CURVA_WORD, 36, 706, 371, 212, 12, 112},
    };
    for (const Caso& k : casos) {
        EXPECT_NEAR(k.g.x(c, c.inicio), k.x0, TOL);
        EXPECT_NEAR(k.g.x(c, c.fin), k.xFin, TOL);
        EXPECT_NEAR(k.g.x(c, 6'000), k.xMitad, TOL);
        EXPECT_NEAR(k.g.y(0), k.yCero, TOL);
        EXPECT_NEAR(k.g.y(100), k.yCien, TOL);
        EXPECT_NEAR(k.g.y(50), k.yMitad, TOL);
        c.ahora = 6'000;
        // xHoy places c.ahora on the same scale and gives nothing once it is after c.fin.
        EXPECT_NEAR(k.g.xHoy(c).value_or(-1), k.xMitad, TOL);
        c.ahora = 11'001;  // after the axis: no line
        EXPECT_FALSE(k.g.xHoy(c));
    }

    struct Arco {
        GeometriaAnillo g;
        double fraccion, x, y;
    };
    // puntoAnillo starts at the top and turns clockwise: in the preview the centre is (66, 66) and
    // the radius 54, so 0 gives (66, 12) and a quarter gives (120, 66); in Word the centre is (90,
    // 90) and the radius 70, so three quarters give (20, 90).
    const Arco puntos[] = {
        {ANILLO_VISTA, 0, 66, 12},
        {ANILLO_VISTA, 0.25, 120, 66},
        {ANILLO_VISTA, 0.5, 66, 120},
        {ANILLO_WORD, 0, 90, 20},
        {ANILLO_WORD, 0.75, 20, 90},
    };
    for (const Arco& a : puntos) {
        const Punto2 p = puntoAnillo(a.g, a.fraccion);
        EXPECT_NEAR(p.x, a.x, 1e-6);
        EXPECT_NEAR(p.y, a.y, 1e-6);
    }

    // ajustar scales down to fit the box while keeping the shape: 480 × 90 into 240 × 90 is halved
    // to 240 × 45; an image already inside the box keeps its size.
    EXPECT_EQ(ajustar(480, 90, 240, 90).ancho, 240);  // the cover's logo: at most 240 × 90
    EXPECT_EQ(ajustar(480, 90, 240, 90).alto, 45);
    EXPECT_EQ(ajustar(100, 50, 240, 90).ancho, 100);  // never enlarged
    // alAlto scales to the given height, so 100 × 50 becomes 76 × 38; 1000 × 10 would be 3800 wide
    // at height 38, so its width is held at 200.
    EXPECT_EQ(alAlto(100, 50, 38, 200).alto, 38);     // the header's: 38 high
    EXPECT_EQ(alAlto(100, 50, 38, 200).ancho, 76);
    EXPECT_EQ(alAlto(1000, 10, 38, 200).ancho, 200);  // a strip is kept within its width
    // A zero width stays zero.
    EXPECT_EQ(ajustar(0, 50, 240, 90).ancho, 0);
}

// The report's Gantt has its own axis: starts and actual starts to ends and actual ends, no margin.
TEST(GanttInforme, AxisWithoutMarginAndBarsOfAtLeastOnePercent)
{
    // ganttInforme measures in milliseconds from the earliest start or actual start to the latest
    // delivery or actual end, with no margin: here from a's actual start 12 days back to b's
    // actual end 30 days ahead, 42 days in all.
    test::FakeClock clock;  // 2025-12-15
    auto f = [&](int n) { return fechaHoyMas(clock, n); };
    auto ms = [&](int n) { return *msDeFecha(f(n), clock); };
    const Lista lista = {
        {{"id", "a"}, {"estado", "En diseño"}, {"fechaInicio", f(-10)}, {"fechaEntrega", f(10)},
            {"fechaInicioReal", f(-12)}},
        {{"id", "b"}, {"estado", "Entregado"}, {"fechaEntrega", f(0)}, {"fechaInicioReal", f(-5)},
            {"fechaTerminoReal", f(30)}},
        {{"id", "c"}, {"estado", "Por iniciar"}},
    };
    const auto g = ganttInforme(lista, clock);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->inicio, ms(-12));   // a's actual start
    EXPECT_EQ(g->fin, ms(30));       // b's actual end
    ASSERT_EQ(g->filas.size(), 2u);  // c has no dates
    const double lapso = 42;
    const FilaGanttInforme& a = g->filas[0];
    // a's programmed bar starts 2 days after the axis start and lasts 20 days, giving 2/42 and
    // 20/42 of the width; progreso follows the state.
    EXPECT_NEAR(a.programado.izquierda, 2 / lapso * 100, 1e-6);
    EXPECT_NEAR(a.programado.ancho, 20 / lapso * 100, 1e-6);
    EXPECT_EQ(a.progreso, 17);
    ASSERT_TRUE(a.real);  // to now, before its end
    EXPECT_NEAR(a.real->izquierda, 0, 1e-6);
    // a has no actual end, so its actual bar runs from its actual start to now.
    EXPECT_NEAR(a.real->ancho, double(clock.now - ms(-12)) / double(ms(30) - ms(-12)) * 100, 1e-6);
    const FilaGanttInforme& b = g->filas[1];
    // b has only a delivery date, so its programmed bar gets the 1% minimum; its actual bar runs
    // 35 days, from 5 days back to 30 days ahead.
    EXPECT_NEAR(b.programado.ancho, 1.0, 1e-9);  // only a delivery: the least width
    EXPECT_EQ(b.progreso, 100);
    EXPECT_NEAR(b.real->ancho, 35 / lapso * 100, 1e-6);

    // One dated day only: a zero span counts as 1 ms.
    const auto uno = ganttInforme({lista[1]}, clock);
    // With b alone the chart still ends after it starts; c alone has no dates and gives no chart.
    ASSERT_TRUE(uno);
    EXPECT_GT(uno->fin, uno->inicio);
    EXPECT_FALSE(ganttInforme({lista[2]}, clock));
}

// The documents of a request, as the preview and the Word save build them.
struct Documentos : ::testing::Test {
    // The company name holds a tag so that escaping can be checked; vista always passes no
    // pictures, while word passes whatever pictures it is given.
    test::FakeClock clock;
    Empresa empresa{"Hidro <i>SpA</i>", "76.123.456-7", "", ""};

    // Both helpers build the report figures from the same list and clock, so the two documents
    // work from the same numbers.
    std::string vista(const Lista& l, const std::string& titulo)
    {
        const SolicitudInforme s{l, titulo};
        return htmlVista(s, empresa, cifrasInforme(l, clock), clock, {});
    }
    std::string word(const Lista& l, const std::string& titulo, const ImagenesWord& img = {})
    {
        const SolicitudInforme s{l, titulo};
        return htmlWord(s, empresa, cifrasInforme(l, clock), clock, img);
    }
};

TEST_F(Documentos, ATagInANameOrTheCompanyIsTextInBothDocuments)
{
    // The name, client, observations and checklist text each carry markup, quotes or an ampersand.
    const Lista l = {{{"id", "a"}, {"nombre", "<b>x</b>"}, {"estado", "En diseño"}, {"cliente", "Lagos & \"Cía\""},
        {"fechaEntrega", fechaHoyMas(clock, 3)}, {"observaciones", "línea 1\n<script>"},
        {"checklist", {{{"texto", "<u>EETT</u>"}, {"hecho", true}}}}}};
    for (const std::string& h : {vista(l, "<b>x</b>"), word(l, "<b>x</b>")}) {
        // In both documents, "<", ">", "&" and the double quote come out as entities, and a
        // newline in the observations becomes <br> after escaping.
        EXPECT_EQ(h.find("<b>x</b>"), std::string::npos);
        EXPECT_NE(h.find("&lt;b&gt;x&lt;/b&gt;"), std::string::npos);
        EXPECT_EQ(h.find("<i>SpA"), std::string::npos);
        EXPECT_NE(h.find("Hidro &lt;i&gt;SpA&lt;/i&gt;"), std::string::npos);
        EXPECT_NE(h.find("Lagos &amp; &quot;Cía&quot;"), std::string::npos);
        EXPECT_NE(h.find("línea 1<br>&lt;script&gt;"), std::string::npos);
        EXPECT_NE(h.find("&lt;u&gt;EETT&lt;/u&gt;"), std::string::npos);
    }
    // A logo that is no picture's data address never reaches an attribute.
    empresa.logo = "data:image/png;base64,AA\" onerror=\"x";
    // esLogoValido refuses this value, so the Word document leaves the logo out entirely.
    EXPECT_EQ(word(l, "x").find("onerror"), std::string::npos);
}

TEST_F(Documentos, AProjectWithoutDatesHasNoCurveNorGanttButItsDetailPage)
{
    // This record has only a state and timestamps, no project dates.
    const Lista l = {{{"id", "a"}, {"nombre", "Casa Sola"}, {"estado", "Por iniciar"},
        {"createdAt", "2025-12-01T12:00:00Z"}, {"updatedAt", "2025-12-01T12:00:00Z"}}};
    const std::string v = vista(l, "Casa Sola");
    EXPECT_EQ(v.find("Curva S"), std::string::npos);
    EXPECT_EQ(v.find("Carta Gantt"), std::string::npos);
    EXPECT_NE(v.find("Detalle de proyectos"), std::string::npos);
    EXPECT_NE(v.find("Resumen"), std::string::npos);
    // With no dates there is no S-curve and no Gantt, but the summary and detail remain, and the
    // name appears three times.
    EXPECT_EQ(veces(v, "Casa Sola"), 3u);  // cover, page header, detail
    const std::string w = word(l, "Casa Sola", {"QUFB", "QkJC", {}});
    EXPECT_EQ(w.find("Curva S"), std::string::npos);
    // The second picture passed is dropped because there is no curve to show it for.
    EXPECT_EQ(w.find("QkJC"), std::string::npos);  // no curve, so no curve picture
    EXPECT_NE(w.find("<h2>Casa Sola</h2>"), std::string::npos);
    EXPECT_NE(w.find("Cronograma"), std::string::npos);
}

TEST_F(Documentos, TenHistoryEntriesShowSixInThePreviewAndEightInWord)
{
    // Ten entries are pushed newest first, days 10 down to 1, with the day padded to two digits.
    Json historial = Json::array();
    for (int i = 10; i >= 1; --i)  // newest first
        historial.push_back(
            {{"fecha", "2025-12-" + std::to_string(i < 10 ? 0 : 1) + std::to_string(i % 10) + "T15:00:00.000Z"},
                {"texto", "Paso " + std::to_string(i) + "."}});
    const Lista l = {{{"id", "a"}, {"nombre", "Casa"}, {"estado", "En diseño"}, {"historial", historial}}};
    struct Caso {
        std::string html;
        std::size_t entradas;
    };
    // The preview keeps the first six entries and Word the first eight; the newest shows, and the
    // entry just past the cut does not.
    for (const Caso& c : {Caso{vista(l, "Casa"), 6}, Caso{word(l, "Casa"), 8}}) {
        EXPECT_EQ(veces(c.html, " — Paso "), c.entradas);
        EXPECT_NE(c.html.find("10 dic — Paso 10."), std::string::npos);  // the newest first
        EXPECT_EQ(c.html.find(" — Paso " + std::to_string(10 - c.entradas) + "."), std::string::npos);
    }
}

TEST_F(Documentos, WordCarriesItsPicturesStatesAndDeviation)
{
    const Lista l = proyectosDeMuestra(clock);
    const std::string w = word(l, TITULO_GENERAL, {"QUFB", "QkJC", {}});
    // The Word text begins with the UTF-8 byte-order mark and the Office HTML root, and declares
    // utf-8.
    EXPECT_EQ(w.rfind("\xEF\xBB\xBF<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"", 0), 0u);
    EXPECT_NE(w.find("charset=utf-8"), std::string::npos);
    // Each picture given is placed at its own fixed size.
    EXPECT_NE(w.find("<img src=\"data:image/png;base64,QUFB\" width=\"180\" height=\"180\""), std::string::npos);
    EXPECT_NE(w.find("<img src=\"data:image/png;base64,QkJC\" width=\"640\" height=\"213\""), std::string::npos);
    // Every state has a row in the summary table, even with a count of zero, along with its share
    // of the total: one of the four sample projects is 25%.
    for (const Estado& e : ESTADOS)
        EXPECT_NE(w.find("<td>" + std::string(e.nombre) + "</td>"), std::string::npos) << e.nombre;
    EXPECT_NE(w.find("<td>Por iniciar</td><td>0</td><td>0%</td>"), std::string::npos);
    EXPECT_NE(w.find("<td>En diseño</td><td>1</td><td>25%</td>"), std::string::npos);
    EXPECT_NE(w.find("Hidro &lt;i&gt;SpA&lt;/i&gt; · Informe de proyectos"), std::string::npos);
    // There is one page break before the summary, one before the detail and one before each
    // project after the first, which is three for four projects.
    EXPECT_EQ(veces(w, "class=\"salto\""), 1u + 1 + 3);  // summary, detail, and each project after the first
    const AvanceHoy a = cifrasInforme(l, clock).avance;
    // The deviation text gets "(atrasado)" when negative, "(adelantado)" when positive, and
    // nothing at zero.
    const std::string desvio = textoDesviacion(a.desviacion)
        + (a.desviacion < 0        ? " (atrasado)"
                : a.desviacion > 0 ? " (adelantado)"
                                   : "");
    EXPECT_NE(w.find("<td>" + desvio + "</td>"), std::string::npos) << desvio;

    // A picture whose conversion failed is left out.
    const std::string sin = word(l, TITULO_GENERAL);
    // Without pictures there is no <img> at all, yet the curve's heading stays.
    EXPECT_EQ(sin.find("<img"), std::string::npos);
    EXPECT_NE(sin.find("Curva S — avance acumulado"), std::string::npos);
}

}  // namespace
}  // namespace cx::organizer
