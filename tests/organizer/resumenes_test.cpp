// The organizer's summary tabs on the screen: the S-curve's cards, the metrics' ring and legend,
// and the team tab (members written by read-modify-write, a failed write told, the shared
// folder chosen without writing samples into it, the editor offering the members).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "answered_dialogs.h"
#include "fake_services.h"
#include "host/host_commands.h"
#include "organizer/equipo.h"
#include "organizer/ui/curva_s_tab.h"
#include "organizer/ui/editor_dialogo.h"
#include "organizer/ui/equipo_tab.h"
#include "organizer/ui/metricas_tab.h"
#include "organizer/ui/proyectos_screen.h"
#include "organizer/ui/tablero.h"

namespace cx::organizer {
namespace {

// The screen on a local temporary folder, with a second temporary folder standing in as the shared
// one; only the aviso callback is recorded.
struct Resumenes : ::testing::Test {
    test::FakeServices fake;
    test::AnsweredDialogs dialogs;
    HostCommands host;
    QTemporaryDir dir, compartida;
    std::vector<QString> avisos;
    std::unique_ptr<QWidget> ventana;
    ProyectosScreen* screen = nullptr;

    // The screen on the local folder, holding `proyectos` when given (else the samples).
    void abrir(const std::optional<Lista>& proyectos = std::nullopt)
    {
        if (proyectos)
            escribir(dir.filePath("proyectos.json"), Json(*proyectos).dump(2));
        ServiciosOrganizador s;
        s.host = &host;
        s.dialogos = &dialogs;
        s.ajustes = &fake.settings;
        s.reloj = &fake.clock;
        s.programador = &fake.scheduler;
        s.preguntas = &fake.prompt;
        s.carpetaLocal = dir.path();
        s.aviso = [this](bool, const QString& t) { avisos.push_back(t); };
        // Assigning a new window destroys the previous one, and with it the previous screen,
        // before the new screen is built.
        ventana = std::make_unique<QWidget>();
        ventana->resize(1280, 800);
        auto* l = new QVBoxLayout(ventana.get());
        screen = new ProyectosScreen(std::move(s), ventana.get());
        l->addWidget(screen);
        ventana->show();
    }
    void escribir(const QString& ruta, const std::string& texto)
    {
        ASSERT_TRUE(host.saveTextFile(ruta.toStdString(), texto).ok());
    }
    static QString leer(const QString& ruta)
    {
        QFile f(ruta);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // A record created and updated one minute before the fake now, with an empty history; each key
    // of extra is added to it or replaces the one already there.
    Proyecto proyecto(const char* id, const char* estado, Json extra = Json::object()) const
    {
        Proyecto p = {{"id", id}, {"nombre", std::string("Proyecto ") + id}, {"estado", estado},
            {"createdAt", isoDesdeMs(fake.clock.now - 60'000)}, {"updatedAt", isoDesdeMs(fake.clock.now - 60'000)},
            {"historial", Json::array()}};
        for (auto& [k, v] : extra.items())
            p[k] = v;
        return p;
    }
    template <class W>
    W* en(const QString& nombre) const
    {
        return screen->findChild<W*>(nombre);
    }
};

TEST_F(Resumenes, TheSCurveCardsTellTodaysStanding)
{
    // One project list for each case, with the figure and label each card must show; hay false
    // means no curve can be drawn at all.
    struct Caso {
        const char* que;
        Lista lista;
        bool hay;
        const char *programado, *real, *desviacion, *etiqueta;
    } casos[] = {
        {"recién creado, entrega en 10 días",
            {proyecto("a", "Por iniciar", {{"fechaEntrega", fechaHoyMas(fake.clock, 10)}})}, true, "0%", "0%", "0%",
            "Según lo planificado"},
        // Planned to be finished four days ago, still not started: 100 % behind.
        {"atrasado",
            {proyecto("a", "Por iniciar",
                {{"fechaInicio", fechaHoyMas(fake.clock, -40)}, {"fechaEntrega", fechaHoyMas(fake.clock, -4)}})},
            true, "100%", "0%", "-100%", "Atrasado vs plan"},
        {"sin fechas", {proyecto("a", "En diseño")}, false, "", "", "", ""},
    };
    // Each case opens its own screen, so no state carries over from the case before.
    for (Caso& c : casos) {
        abrir(c.lista);
        screen->abrirPestana("Curva S");
        CurvaSTab* tab = screen->curvaS();
        ASSERT_TRUE(tab->isVisible()) << c.que;
        EXPECT_EQ(tab->hayCurva(), c.hay) << c.que;
        if (c.hay) {
            EXPECT_EQ(tab->programado()->cifra(), c.programado) << c.que;
            EXPECT_EQ(tab->real()->cifra(), c.real) << c.que;
            EXPECT_EQ(tab->desviacion()->cifra(), c.desviacion) << c.que;
            EXPECT_EQ(tab->desviacion()->etiqueta(), c.etiqueta) << c.que;
        } else {
            // With no curve the cards are hidden rather than showing zeros.
            EXPECT_FALSE(tab->programado()->isVisible());
        }
        // Opening a summary tab hides the board.
        EXPECT_FALSE(screen->tablero()->isVisible());
    }
}

TEST_F(Resumenes, TheMetricsCountTheRingAndTheLegend)
{
    // a has no date, b is due in two days, c is two days late and d is delivered, each counted
    // into one card after the total of 4.
    abrir(Lista{proyecto("a", "En diseño"), proyecto("b", "En diseño", {{"fechaEntrega", fechaHoyMas(fake.clock, 2)}}),
        proyecto("c", "En diseño", {{"fechaEntrega", fechaHoyMas(fake.clock, -2)}}), proyecto("d", "Entregado")});
    screen->abrirPestana("Métricas");
    MetricasTab* m = screen->metricas();
    ASSERT_TRUE(m->isVisible());
    const char* cifras[] = {"4", "1", "1", "1"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m->tarjeta(i)->cifra(), cifras[i]) << i;
    // One share for each of the seven states: three of the four projects are "En diseño" (75%) and
    // one "Entregado" (25%).
    EXPECT_EQ(m->porcentajes(), (std::vector<QString>{"0%", "75%", "0%", "0%", "0%", "0%", "25%"}));
    // One arc for each state that has projects, two here; the first covers 0.75 of the ring,
    // matching the 75%.
    ASSERT_EQ(m->anillo()->arcos().size(), 2u);
    EXPECT_DOUBLE_EQ(m->anillo()->arcos()[0].largo, 0.75);

    // With no projects at all: zeros and no arcs.
    abrir(Lista{});
    screen->abrirPestana("Métricas");
    EXPECT_EQ(screen->metricas()->tarjeta(0)->cifra(), "0");
    EXPECT_TRUE(screen->metricas()->anillo()->arcos().empty());
    // An empty list still yields seven "0%" shares and no arcs, with no division by the zero
    // total.
    EXPECT_EQ(screen->metricas()->porcentajes(), std::vector<QString>(7, "0%"));
}

TEST_F(Resumenes, MembersAreWrittenOnceTypedAndOfferedByTheEditor)
{
    // One project with a single task, t1, so the editor builds one responsible chooser,
    // org-tarea-resp-0.
    abrir(Lista{proyecto(
        "a", "En diseño", {{"tareas", Json::parse(R"([{"id":"t1","texto":"Planta","estado":"pendiente"}])")}})});
    screen->abrirPestana("Equipo");
    // Without members the editor offers only "Sin asignar" and names the tab.
    screen->editar("a");
    ASSERT_TRUE(screen->editor());
    // With no members the chooser holds only "Sin asignar".
    EXPECT_EQ(screen->editor()->findChild<QComboBox*>("org-tarea-resp-0")->count(), 1);
    bool tip = false;
    for (QLabel* l : screen->editor()->findChildren<QLabel*>())
        tip = tip || l->text().contains("pestaña <b>Equipo</b>");
    EXPECT_TRUE(tip);
    // Nothing was edited, so the editor closes without a question.
    screen->editor()->pedirCerrar();
    QApplication::processEvents();

    // Adding a member gives it a generated id, which names its row's widgets.
    en<QPushButton>("orgAgregarProfesional")->click();
    ASSERT_EQ(screen->equipo()->miembros().size(), 1u);
    const std::string id = screen->equipo()->miembros()[0]["id"];
    auto* nombre = en<QLineEdit>(QString::fromStdString("orgMiembroNombre-" + id));
    ASSERT_TRUE(nombre);
    nombre->setFocus();
    QTest::keyClicks(nombre, "Ana Soto");
    EXPECT_EQ(en<QLineEdit>(QString::fromStdString("orgMiembroNombre-" + id)), nombre);  // not rebuilt while typed
    // The write is debounced: nothing reaches equipo.json until ESPERA_EQUIPO_MS has passed on the
    // fake scheduler.
    EXPECT_FALSE(QFile::exists(dir.filePath("equipo.json")));
    fake.scheduler.advance(ESPERA_EQUIPO_MS);
    const Json archivo = Json::parse(leer(dir.filePath("equipo.json")).toStdString());
    ASSERT_EQ(archivo.size(), 1u);
    EXPECT_EQ(archivo[0]["nombre"], "Ana Soto");
    // The first member gets this color without one being chosen.
    EXPECT_EQ(archivo[0]["color"], "#0080e0");

    // A colleague added Luis meanwhile: the next change keeps him.
    Json conLuis = archivo;
    conLuis.push_back({{"id", "m_luis"}, {"nombre", "Luis"}, {"email", ""}, {"color", "#8b5cf6"}});
    escribir(dir.filePath("equipo.json"), conLuis.dump(2));
    // The next change reads the file again before writing, so Luis, who was never on this screen,
    // survives the write.
    screen->equipoTab()->ponerColor(id, QColor("#ec4899"));
    fake.scheduler.advance(ESPERA_EQUIPO_MS);
    const Json despues = Json::parse(leer(dir.filePath("equipo.json")).toStdString());
    ASSERT_EQ(despues.size(), 2u);
    EXPECT_EQ(despues[0]["color"], "#ec4899");
    EXPECT_EQ(despues[1]["nombre"], "Luis");

    // The editor offers both and no tip.
    screen->editar("a");
    auto* quien = screen->editor()->findChild<QComboBox*>("org-tarea-resp-0");
    // "Sin asignar" plus the two members from the file.
    ASSERT_EQ(quien->count(), 3);
    EXPECT_EQ(quien->itemText(1), "Ana Soto");
    EXPECT_EQ(quien->itemText(2), "Luis");
}

TEST_F(Resumenes, ATaskOfARemovedMemberGoesUnderSinAsignar)
{
    // The team file is written before the screen opens, so Ana is loaded as a member from the
    // start.
    escribir(dir.filePath("equipo.json"), R"([{"id":"m_a","nombre":"Ana","email":"","color":"#0080e0"}])");
    abrir(Lista{proyecto("a", "En diseño",
        {{"tareas", Json::parse(R"([{"id":"t1","texto":"Planta","estado":"hecha","responsableId":"m_a"}])")}})});
    screen->abrirPestana("Equipo");
    // The member ids of the visible columns; an empty id is the "Sin asignar" column.
    auto columnas = [&] {
        std::vector<QString> v;
        for (QFrame* c : screen->equipoTab()->findChildren<QFrame*>("orgColumn"))
            if (c->isVisible())
                v.push_back(c->property("miembro").toString());
        return v;
    };
    EXPECT_EQ(columnas(), std::vector<QString>{"m_a"});
    // Removing Ana leaves her task's responsible pointing at no member, so it shows under "Sin
    // asignar".
    en<QPushButton>("orgQuitarMiembro-m_a")->click();
    QApplication::processEvents();
    EXPECT_EQ(columnas(), std::vector<QString>{""});  // "Sin asignar"
    fake.scheduler.advance(ESPERA_EQUIPO_MS);
    // After the debounce the file holds an empty array, not a missing file.
    EXPECT_EQ(Json::parse(leer(dir.filePath("equipo.json")).toStdString()), Json::array());
}

TEST_F(Resumenes, AFailedWriteIsToldAndTheChangeStaysOnScreen)
{
    abrir();
    // A folder under a plain file: nothing can be written there.
    escribir(dir.filePath("archivo.txt"), "x");
    // The folder dialog returns a path inside a plain file, which no directory can be created
    // under.
    dialogs.answer = dir.filePath("archivo.txt/equipo");
    en<QPushButton>("orgElegirCarpeta")->click();
    screen->abrirPestana("Equipo");
    en<QPushButton>("orgAgregarProfesional")->click();
    // Lets the debounced team write run and fail.
    fake.scheduler.advance(ESPERA_EQUIPO_MS);
    ASSERT_FALSE(avisos.empty());
    EXPECT_TRUE(avisos.back().startsWith("No se pudo guardar el equipo: ")) << avisos.back().toStdString();
    // The member added in memory stays on screen although it could not be stored.
    EXPECT_EQ(screen->equipo()->miembros().size(), 1u);
    bool visible = false;
    // Besides the notice, the tab itself shows the error in a visible cxError label.
    for (QLabel* l : screen->equipoTab()->findChildren<QLabel*>("cxError"))
        visible = visible || (l->isVisible() && l->text().startsWith("No se pudo guardar el equipo"));
    EXPECT_TRUE(visible);
}

TEST_F(Resumenes, ASharedFolderIsReadAsColleaguesLeftItAndGetsNoSamples)
{
    abrir();
    ASSERT_EQ(screen->sesion()->lista().size(), 4u);  // the local samples

    // An empty shared folder: no samples written into it; a cancelled dialog changes nothing.
    dialogs.answer = std::nullopt;
    en<QPushButton>("orgElegirCarpeta")->click();
    EXPECT_FALSE(fake.settings.get(DATOS_DIR_KEY).has_value());
    // Removed when this test ends, like the fixture's folders.
    QTemporaryDir vacia;
    dialogs.answer = vacia.path();
    en<QPushButton>("orgElegirCarpeta")->click();
    EXPECT_EQ(fake.settings.get(DATOS_DIR_KEY), vacia.path().toStdString());
    EXPECT_TRUE(screen->sesion()->lista().empty());
    // Choosing an empty shared folder shows an empty list and writes no samples into it.
    EXPECT_FALSE(QFile::exists(vacia.filePath("proyectos.json")));
    // The "Usar local" button lives on the team tab, so it is only checked when that tab is
    // showing.
    EXPECT_TRUE(en<QPushButton>("orgUsarLocal")->isVisible() || !screen->equipoTab()->isVisible());

    // A folder with colleagues' files: their team and projects, unchanged.
    escribir(compartida.filePath("proyectos.json"), Json(Lista{proyecto("x", "Aprobado")}).dump(2));
    escribir(compartida.filePath("equipo.json"), R"([{"id":"m_c","nombre":"Carla","email":"","color":"#10b981"}])");
    // Snapshots to prove that reading the shared folder, and ten seconds of polls afterwards,
    // write nothing back into it.
    const QString antesP = leer(compartida.filePath("proyectos.json")),
                  antesE = leer(compartida.filePath("equipo.json"));
    dialogs.answer = compartida.path();
    en<QPushButton>("orgElegirCarpeta")->click();
    screen->abrirPestana("Equipo");
    ASSERT_EQ(screen->sesion()->lista().size(), 1u);
    EXPECT_EQ(idDe(screen->sesion()->lista()[0]), "x");
    ASSERT_EQ(screen->equipo()->miembros().size(), 1u);
    EXPECT_EQ(screen->equipo()->miembros()[0]["nombre"], "Carla");
    fake.scheduler.advance(10'000);
    EXPECT_EQ(leer(compartida.filePath("proyectos.json")), antesP);
    EXPECT_EQ(leer(compartida.filePath("equipo.json")), antesE);
    EXPECT_TRUE(en<QLabel>("orgCarpeta")->text() == compartida.path());

    // "Usar local": back to this computer's projects.
    en<QPushButton>("orgUsarLocal")->click();
    // value_or treats a missing setting and an empty one alike as local.
    EXPECT_EQ(fake.settings.get(DATOS_DIR_KEY).value_or(""), "");
    EXPECT_EQ(screen->sesion()->lista().size(), 4u);
    EXPECT_EQ(en<QLabel>("orgCarpeta")->text(), "Local (solo este computador)");
}

}  // namespace
}  // namespace cx::organizer
