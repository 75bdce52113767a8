// The organizer's calendar and Gantt tabs on the screen: what a click on a day, an event, a
// listed delivery or a Gantt row opens.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "answered_dialogs.h"
#include "fake_services.h"
#include "host/host_commands.h"
#include "organizer/ui/calendario_pestana.h"
#include "organizer/ui/editor_dialogo.h"
#include "organizer/ui/gantt_pestana.h"
#include "organizer/ui/proyectos_screen.h"

namespace cx::organizer {
namespace {

// The screen on 2025-12-15 with the samples of a first local use, or with a list written first.
struct Pestanas : ::testing::Test {
    test::FakeServices fake;
    test::AnsweredDialogs dialogs;
    HostCommands host;
    QTemporaryDir dir;
    // Declared after the fakes, the host and the temporary folder so that it is destroyed before
    // them: the screen it holds keeps pointers to those services until it goes.
    std::unique_ptr<QWidget> ventana;
    // Owned by the window through Qt's parent chain; this pointer only reaches it and is null
    // until abrir runs.
    ProyectosScreen* screen = nullptr;

    // Writes the given list as proyectos.json before the screen exists, so the screen reads it
    // instead of writing its own samples. It then builds a 1280×800 window around the screen,
    // shows it and opens the tab named by pestana.
    void abrir(const QString& pestana, const Lista* lista = nullptr)
    {
        if (lista) {
            // A fatal assertion here only leaves abrir; the test body goes on, with the screen
            // still unbuilt.
            ASSERT_TRUE(host.saveTextFile(dir.filePath("proyectos.json").toStdString(), Json(*lista).dump()).ok());
        }
        ServiciosOrganizador s;
        s.host = &host;
        s.dialogos = &dialogs;
        s.ajustes = &fake.settings;
        s.reloj = &fake.clock;
        s.programador = &fake.scheduler;
        s.preguntas = &fake.prompt;
        // The temporary folder is the local data folder, so every file the screen reads or writes
        // lands in it.
        s.carpetaLocal = dir.path();
        s.perfil = [] { return std::make_pair(std::string("Ana Soto"), std::string("ana@ejemplo.cl")); };
        ventana = std::make_unique<QWidget>();
        // Wide enough for the calendar's side list to sit beside the month grid; the first test
        // relies on this width before narrowing to 700.
        ventana->resize(1280, 800);
        auto* l = new QVBoxLayout(ventana.get());
        screen = new ProyectosScreen(std::move(s), ventana.get());
        l->addWidget(screen);
        ventana->show();
        // abrirPestana answers false for a tab name it does not know, which fails the test here
        // rather than later on a null tab.
        ASSERT_TRUE(screen->abrirPestana(pestana));
        asentar();
    }
    // Three rounds of event processing give work queued during one round, such as deferred layout
    // or a dialog closing, a chance to run before the next check.
    static void asentar()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // Null whenever no editor is open; the tests use this to tell whether a click opened one.
    EditorDialogo* editor() const { return screen->editor(); }
    // Closes with Cancelar an editor in which nothing was typed, so no discard question comes up.
    // It asserts both that an editor was open and that none is left afterwards.
    void cerrarEditor()
    {
        ASSERT_NE(editor(), nullptr);
        editor()->findChild<QPushButton*>("orgCancelar")->click();
        asentar();
        ASSERT_EQ(editor(), nullptr);
    }
    // The default point {-1, -1} means the widget's centre; any other point is in the widget's own
    // coordinates.
    static void clic(QWidget* w, QPoint en = {-1, -1})
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, en.x() < 0 ? w->rect().center() : en);
        asentar();
    }
};

TEST_F(Pestanas, AClickOnAFreeSpotOfADayStartsANewProjectDueThatDayOfTheShownMonth)
{
    abrir("Calendario");
    CalendarioPestana* cal = screen->calendario();
    ASSERT_TRUE(cal->isVisible());
    EXPECT_EQ(cal->mes(), (Mes{2025, 12}));

    CeldaDia* dia = cal->celda("2025-12-10");
    // The middle of the bottom edge, 8 px up, lands below any event chips in the cell, so the
    // click falls on the day itself.
    clic(dia, {dia->width() / 2, dia->height() - 8});
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(texto(editor()->modelo().copia(), "fechaEntrega"), "2025-12-10");
    EXPECT_EQ(texto(editor()->modelo().copia(), "nombre"), "");
    // Still the four samples: opening the editor for a new project adds nothing to the session's
    // list.
    EXPECT_EQ(screen->sesion()->lista().size(), 4u);  // not stored before "Guardar"
    cerrarEditor();

    // Two months on, across the year's end.
    clic(cal->findChild<QPushButton*>("orgMesSiguiente"));
    // Two steps from December 2025 reach February 2026, so the month arithmetic has to roll the
    // year over.
    clic(cal->findChild<QPushButton*>("orgMesSiguiente"));
    EXPECT_EQ(cal->mes(), (Mes{2026, 2}));
    // celda gives null for a date outside the shown month.
    EXPECT_EQ(cal->celda("2025-12-10"), nullptr);
    dia = cal->celda("2026-02-07");
    clic(dia, {dia->width() / 2, dia->height() - 8});
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(texto(editor()->modelo().copia(), "fechaEntrega"), "2026-02-07");
    cerrarEditor();
    // orgMesHoy goes back to the month of the fake clock's date, 2025-12-15.
    clic(cal->findChild<QPushButton*>("orgMesHoy"));
    EXPECT_EQ(cal->mes(), (Mes{2025, 12}));

    // Too narrow for the side list beside the month: it goes under it.
    auto* panel = cal->findChild<QLabel*>("orgSection");
    ASSERT_NE(panel, nullptr);
    // At 1280 px the panel's top lies above the grid's first day, beside the month; after
    // narrowing it lies below the last day, 2025-12-31.
    EXPECT_LT(panel->mapTo(cal, QPoint()).y(), cal->celda("2025-12-01")->mapTo(cal, QPoint()).y());
    ventana->resize(700, 800);
    asentar();
    EXPECT_GT(panel->mapTo(cal, QPoint()).y(), cal->celda("2025-12-31")->mapTo(cal, QPoint()).y());
}

TEST_F(Pestanas, AClickOnAnEventOrAListedDeliveryOpensThatProject)
{
    // Four deliveries and a review on the 20th: three events shown, the first three in list order.
    Lista lista;
    // Four projects all due on 2025-12-20; with project a's review on the same day below, that
    // makes five candidates for one cell.
    for (const char* id : {"a", "b", "c", "d"})
        lista.push_back({{"id", id}, {"nombre", std::string("Casa ") + id}, {"estado", "En diseño"},
            {"fechaEntrega", "2025-12-20"}});
    lista[0]["fechaRevision"] = "2025-12-20";
    // e is due sooner than the 20th and approved; f is delivered, and the upcoming list below must
    // leave it out.
    lista.push_back({{"id", "e"}, {"nombre", "Loteo"}, {"estado", "Aprobado"}, {"fechaEntrega", "2025-12-16"}});
    lista.push_back({{"id", "f"}, {"nombre", "Local"}, {"estado", "Entregado"}, {"fechaEntrega", "2025-12-17"}});
    abrir("Calendario", &lista);
    CalendarioPestana* cal = screen->calendario();

    // Five possible events but only three chips: a's delivery, then a's review, then b's delivery,
    // so each project's delivery comes before its own review.
    const std::vector<EventoDia*> eventos = cal->celda("2025-12-20")->eventos();
    ASSERT_EQ(eventos.size(), 3u);
    EXPECT_EQ(eventos[0]->toolTip(), "Entrega: Casa a");
    EXPECT_EQ(eventos[1]->toolTip(), "Revisión: Casa a");
    EXPECT_EQ(eventos[2]->toolTip(), "Entrega: Casa b");
    clic(eventos[2]);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->id(), "b");  // that project, not a new one
    cerrarEditor();

    // Nearest first; an approved project is listed, a delivered one is not.
    EXPECT_EQ(cal->proximas(), (std::vector<QString>{"e", "a", "b", "c", "d"}));
    // The first listed delivery widget stands for e, the nearest one.
    clic(cal->findChildren<QWidget*>("orgProxima").at(0));
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->id(), "e");
    cerrarEditor();
}

TEST_F(Pestanas, AClickOnAGanttRowOpensThatProjectAndTheChartScrollsWhenNarrow)
{
    abrir("Gantt");
    GanttPestana* gantt = screen->gantt();
    ASSERT_TRUE(gantt->isVisible());
    GanttLienzo* lienzo = gantt->lienzo();
    // A 40 px header, one row of ALTO_FILA_GANTT for each of the four samples, and 4 px more at
    // the bottom.
    ASSERT_EQ(lienzo->height(), 40 + 4 * ALTO_FILA_GANTT + 4);  // the four samples, in list order

    // The second row; the click further down opens seed-2 from it.
    const QRect fila = lienzo->rectFila(1);
    // At x 25 the row shows the avatar's tooltip; at x 150 there is no tooltip, yet a click there
    // still opens the row's project.
    EXPECT_EQ(lienzo->tooltipEn({25, fila.top() + 27}), "C. Rivas");  // the avatar
    EXPECT_EQ(lienzo->tooltipEn({150, fila.top() + 27}), "");
    clic(lienzo, {150, fila.top() + 27});
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->id(), "seed-2");
    cerrarEditor();
    // y 10 lies inside the 40 px header, above the first row.
    clic(lienzo, {150, 10});  // the header opens nothing
    EXPECT_EQ(editor(), nullptr);

    // The cut button sets cortes to its number and takes the primary look; the button for 0 loses
    // it.
    clic(gantt->findChild<QPushButton*>("orgCorte-7"));
    EXPECT_EQ(gantt->cortes(), 7);
    EXPECT_TRUE(gantt->findChild<QPushButton*>("orgCorte-7")->property("primary").toBool());
    EXPECT_FALSE(gantt->findChild<QPushButton*>("orgCorte-0")->property("primary").toBool());

    ventana->resize(640, 800);
    asentar();
    // At 640 px the canvas keeps at least ANCHO_MIN_GANTT of width, so the tab has to scroll
    // instead of squeezing the chart.
    EXPECT_GE(lienzo->width(), ANCHO_MIN_GANTT);
}

TEST_F(Pestanas, WithoutDatedProjectsTheGanttOnlyAsksForDates)
{
    // A single project with neither fechaInicio nor fechaEntrega, so the chart has nothing to
    // draw.
    const Lista lista = {{{"id", "a"}, {"nombre", "Casa"}, {"estado", "En diseño"}}};
    abrir("Gantt", &lista);
    const auto textos = screen->gantt()->findChildren<QLabel*>();
    // findChildren also returns hidden labels, so the match has to be visible as well as carry the
    // exact text.
    const auto it = std::find_if(textos.begin(), textos.end(), [](QLabel* l) {
        return l->text() == "Agregue fechas (inicio/entrega) a sus proyectos para ver el Gantt." && l->isVisible();
    });
    EXPECT_NE(it, textos.end());
    EXPECT_FALSE(screen->gantt()->lienzo()->isVisible());
}

}  // namespace
}  // namespace cx::organizer
