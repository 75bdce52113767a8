// The organizer screen with its widgets: the board's drop, the editor's questions before it
// drops edits, linked files, the save that merges a colleague's change, and the bell.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "answered_dialogs.h"
#include "fake_services.h"
#include "host/host_commands.h"
#include "host/organizer_folder.h"
#include "organizer/editor.h"
#include "organizer/ui/editor_dialogo.h"
#include "organizer/ui/proyectos_screen.h"
#include "organizer/ui/tablero.h"

namespace cx::organizer {
namespace {

// The screen built with every callback recorded into the fields below, so each test can check
// notices, opened files, conflict questions and the bell count.
struct Pantalla : ::testing::Test {
    test::FakeServices fake;
    test::AnsweredDialogs dialogs;
    HostCommands host;
    QTemporaryDir dir;
    // Stays -1 until the screen reports its alert count through the alertas callback; the first
    // test expects 3 right after construction.
    int campana = -1;
    // abiertos collects the paths passed to abrirCalculo, avisos the texts of the notices shown.
    std::vector<QString> abiertos, avisos;
    // Each conflict the save asks about, in order; quedarmeConElMio is the answer elegir returns,
    // and false keeps the colleague's value.
    std::vector<Conflicto> conflictos;
    bool quedarmeConElMio = false;
    std::unique_ptr<QWidget> ventana;
    ProyectosScreen* screen = nullptr;

    // Built with the samples in the temporary folder and no tab opened; unlike the other fixtures,
    // perfil supplies the history author and alertas drives the bell count.
    void SetUp() override
    {
        ServiciosOrganizador s;
        s.host = &host;
        s.dialogos = &dialogs;
        s.ajustes = &fake.settings;
        s.reloj = &fake.clock;
        s.programador = &fake.scheduler;
        s.preguntas = &fake.prompt;
        s.carpetaLocal = dir.path();
        s.perfil = [] { return std::make_pair(std::string("Ana Soto"), std::string("ana@ejemplo.cl")); };
        s.alertas = [this](int n) { campana = n; };
        s.aviso = [this](bool, const QString& t) { avisos.push_back(t); };
        s.abrirCalculo = [this](const QString& r) { abiertos.push_back(r); };
        s.elegir = [this](const Conflicto& c) {
            conflictos.push_back(c);
            return quedarmeConElMio;
        };
        ventana = std::make_unique<QWidget>();
        ventana->resize(1280, 800);
        auto* l = new QVBoxLayout(ventana.get());
        screen = new ProyectosScreen(std::move(s), ventana.get());
        l->addWidget(screen);
        ventana->show();
    }

    // The session's copy of the project with that id, or an empty Proyecto when none matches.
    Proyecto registro(const std::string& id) const
    {
        for (const Proyecto& p : screen->sesion()->lista())
            if (idDe(p) == id)
                return p;
        return {};
    }
    // The file exactly as stored on disk, or an empty string when it cannot be opened, so tests
    // can compare bytes before and after.
    QString archivo() const
    {
        QFile f(dir.filePath("proyectos.json"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Plays a drag of the card onto the column by sending the enter and drop events straight to
    // the column. The column must show its "soltando" border while the drag is over it and clear
    // it once dropped.
    void soltar(const std::string& id, const std::string& estado)
    {
        Tarjeta* t = screen->tablero()->tarjeta(id);
        Columna* c = screen->tablero()->columna(estado);
        ASSERT_TRUE(t && c);
        // The card's drag payload; owned here because no QDrag takes it over in this simulated
        // drag.
        std::unique_ptr<QMimeData> datos(t->datosArrastre());
        QDragEnterEvent entra(QPoint(20, 20), Qt::MoveAction, datos.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c, &entra);
        EXPECT_TRUE(c->property("soltando").toBool());  // the dashed border while over it
        QDropEvent suelta(QPointF(20, 20), Qt::MoveAction, datos.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c, &suelta);
        EXPECT_FALSE(c->property("soltando").toBool());
        // Lets any reactions the drop queued, such as the board rebuilding or the file being
        // written, finish before the caller checks.
        QApplication::processEvents();
    }
    EditorDialogo* editor() const { return screen->editor(); }
    template <class W>
    W* en(const char* nombre) const
    {
        // Looks only inside the open editor; calling it with no editor open dereferences null.
        return editor()->findChild<W*>(nombre);
    }
};

// The samples of a first local use, on 2025-12-15: seed-1 due in 3 days and seed-3 in 1
// (upcoming), seed-2 two days late in review (overdue), seed-4 delivered.
TEST_F(Pantalla, ADroppedCardChangesTheStateWithOneHistoryEntryAndTheBellFollows)
{
    ASSERT_EQ(screen->sesion()->lista().size(), 4u);
    // Two upcoming projects, seed-1 and seed-3, plus the overdue seed-2 give 3.
    EXPECT_EQ(campana, 3);
    EXPECT_EQ(screen->tablero()->tarjeta("seed-2")->parentWidget(), screen->tablero()->columna("Ingresado a revisión"));

    // A snapshot to prove that a drop on the card's own column writes nothing at all.
    const QString antes = archivo();
    soltar("seed-2", "Ingresado a revisión");  // its own column: nothing is written
    EXPECT_EQ(archivo(), antes);

    soltar("seed-2", "Aprobado");
    const Proyecto p = registro("seed-2");
    EXPECT_EQ(texto(p, "estado"), "Aprobado");
    // The new entry is at index 0, so the history is newest first; the other entry is what the
    // sample already held, making one added entry per drop.
    ASSERT_EQ(p["historial"].size(), 2u);
    EXPECT_EQ(p["historial"][0]["texto"], "Estado → Aprobado");
    // The author is the name returned by the perfil callback.
    EXPECT_EQ(p["historial"][0]["autor"], "Ana Soto");
    EXPECT_TRUE(archivo().contains("Estado → Aprobado"));
    EXPECT_EQ(campana, 2);  // approved: no longer overdue
    EXPECT_EQ(screen->tablero()->tarjeta("seed-2")->parentWidget(), screen->tablero()->columna("Aprobado"));

    // A list that no longer reads is never written over: the drop is refused and the board stays.
    ASSERT_TRUE(host.saveTextFile(dir.filePath("proyectos.json").toStdString(), "[{\"id\": ").ok());
    soltar("seed-1", "Entregado");
    // The unreadable file stays byte for byte as it was: the store refuses to overwrite what it
    // cannot parse.
    EXPECT_EQ(archivo(), "[{\"id\": ");
    EXPECT_EQ(texto(registro("seed-1"), "estado"), "En diseño");
    EXPECT_EQ(screen->tablero()->tarjeta("seed-1")->parentWidget(), screen->tablero()->columna("En diseño"));
    ASSERT_EQ(avisos.size(), 1u);
    // The failure reaches the user only through the aviso callback, with this prefix ahead of the
    // reason.
    EXPECT_TRUE(avisos[0].startsWith("No se pudo cambiar el estado: "));
}

TEST_F(Pantalla, AnEditorWithChangesAsksBeforeAnyWayOfClosingDropsThem)
{
    // Each entry names a way of closing the editor and performs it; the loop checks every one
    // against both an unchanged and a changed editor.
    const std::pair<const char*, std::function<void(EditorDialogo*)>> maneras[] = {
        {"clic fuera",
            [](EditorDialogo* e) {
                // A click near the corner of the dimmed body behind the dialog counts as a click
                // outside the editor.
                QTest::mouseClick(e->findChild<QWidget*>("orgEditorBody"), Qt::LeftButton, {}, QPoint(4, 4));
            }},
        {"Cancelar", [](EditorDialogo* e) { e->findChild<QPushButton*>("orgCancelar")->click(); }},
        {"cerrar", [](EditorDialogo* e) { e->findChild<QPushButton*>("orgCerrar")->click(); }},
        {"Escape", [](EditorDialogo* e) { QTest::keyClick(e, Qt::Key_Escape); }},
    };
    for (const auto& [nombre, cerrar] : maneras) {
        SCOPED_TRACE(nombre);
        // Cleared for each way, so the question counts below belong to that way only.
        fake.prompt.questions.clear();
        screen->editar("seed-1");
        ASSERT_NE(editor(), nullptr);
        cerrar(editor());  // nothing changed: closes without a question
        QApplication::processEvents();
        EXPECT_EQ(editor(), nullptr);
        EXPECT_TRUE(fake.prompt.questions.empty());

        screen->editar("seed-1");
        // Appended to the sample's client, giving "Constructora Andes SpA".
        QTest::keyClicks(en<QLineEdit>("org-cliente"), " SpA");
        // Answering no to the discard question keeps the editor open with its edit.
        fake.prompt.answer = false;
        cerrar(editor());
        ASSERT_EQ(fake.prompt.questions.size(), 1u);
        EXPECT_EQ(fake.prompt.questions[0], MSG_DESCARTAR);
        QApplication::processEvents();
        ASSERT_NE(editor(), nullptr);  // kept, with the edit
        EXPECT_EQ(texto(editor()->modelo().copia(), "cliente"), "Constructora Andes SpA");
        // Answering yes discards the edit: the editor closes and the stored record keeps its old
        // client.
        fake.prompt.answer = true;
        cerrar(editor());
        QApplication::processEvents();
        EXPECT_EQ(editor(), nullptr);
        EXPECT_EQ(texto(registro("seed-1"), "cliente"), "Constructora Andes");  // discarded, not saved
    }
}

TEST_F(Pantalla, ALinkedFileThatNoLongerExistsIsToldAndTheEditorStays)
{
    screen->editar("seed-1");
    const QString falta = dir.filePath("movido/casa.json");
    // The file dialog will return this path, which does not exist on disk.
    dialogs.answer = falta;
    en<QPushButton>("orgVincular")->click();
    EXPECT_EQ(dialogs.lastTitle, "Vincular archivo de la calculadora");
    en<QPushButton>("orgVincular")->click();  // linked twice: one entry
    EXPECT_EQ(editor()->modelo().copia()["archivos"].size(), 1u);
    // Lets the editor rebuild its list of linked files, so the open button for entry 0 exists.
    QApplication::processEvents();
    en<QPushButton>("orgAbrirArchivo-0")->click();
    // Opening a missing file only sets this message in the editor; abrirCalculo is never called.
    EXPECT_EQ(editor()->mensaje(), QString::fromStdString(mensajeArchivoFaltante(falta.toStdString())));
    EXPECT_TRUE(abiertos.empty());
    ASSERT_NE(editor(), nullptr);

    // A file that exists opens once the editor closed (the link is an unsaved change: asked).
    const QString hay = dir.filePath("casa.json");
    ASSERT_TRUE(host.saveTextFile(hay.toStdString(), "{}").ok());
    dialogs.answer = hay;
    // The existing file becomes the second link, so its open button has index 1.
    en<QPushButton>("orgVincular")->click();
    QApplication::processEvents();
    fake.prompt.answer = true;
    // Opening a file closes the editor first; since the new link is unsaved, the discard question
    // comes up and yes lets the file open.
    en<QPushButton>("orgAbrirArchivo-1")->click();
    EXPECT_EQ(fake.prompt.questions.back(), MSG_DESCARTAR);
    ASSERT_EQ(abiertos.size(), 1u);
    EXPECT_EQ(abiertos[0], hay);
}

TEST_F(Pantalla, SavingKeepsAColleaguesChangesAndAsksOnlyAboutTheFieldBothChanged)
{
    screen->editar("seed-1");
    // Appended to the sample's client: "Constructora Andes Sur".
    QTest::keyClicks(en<QLineEdit>("org-cliente"), " Sur");
    en<QLineEdit>("org-ubicacion")->setText("Maipú Alto");
    // setText does not emit textEdited in Qt, so the signal is sent by hand for the editor to
    // register the change.
    emit en<QLineEdit>("org-ubicacion")->textEdited("Maipú Alto");

    // Meanwhile a colleague saves the same project from another computer.
    fake.clock.now += 60'000;
    HostDataFolder carpeta(host, dir.path().toStdString());
    ProjectStore colega(carpeta, fake.clock, false);
    Proyecto suyo = registro("seed-1");
    // The colleague changes cliente, which is also edited here, and revisor, which is not.
    suyo["cliente"] = "Constructora Andes Ltda.";
    suyo["revisor"] = "SMAPA";
    ASSERT_TRUE(colega.guardar(suyo).ok());

    // Answering false keeps the colleague's value for the one field both sides changed.
    quedarmeConElMio = false;
    en<QPushButton>("orgGuardar")->click();
    QApplication::processEvents();
    // Only cliente conflicts: ubicacion was changed only here and revisor only by the colleague,
    // so both merge without a question.
    ASSERT_EQ(conflictos.size(), 1u);
    EXPECT_EQ(conflictos[0].etiqueta, "Cliente");
    EXPECT_EQ(conflictos[0].mio, "Constructora Andes Sur");
    // The save completes and closes the editor even though a conflict was asked about.
    EXPECT_EQ(editor(), nullptr);
    const Proyecto p = registro("seed-1");
    EXPECT_EQ(texto(p, "cliente"), "Constructora Andes Ltda.");  // the colleague's, as chosen
    EXPECT_EQ(texto(p, "revisor"), "SMAPA");                     // untouched here: theirs
    EXPECT_EQ(texto(p, "ubicacion"), "Maipú Alto");              // mine
}

TEST_F(Pantalla, ANewProjectNeedsANameAndGoesFirst)
{
    screen->findChild<QPushButton*>("orgNuevo")->click();
    ASSERT_NE(editor(), nullptr);
    // A new project has nothing to delete, so the delete button is hidden.
    EXPECT_FALSE(en<QPushButton>("orgEliminar")->isVisible());
    en<QPushButton>("orgGuardar")->click();
    // A save without a name is refused with this message and the editor stays open.
    EXPECT_EQ(editor()->mensaje(), MSG_SIN_NOMBRE);
    en<QLineEdit>("orgNombre")->setText("Casa Pérez");
    emit en<QLineEdit>("orgNombre")->textEdited("Casa Pérez");
    QTest::keyClicks(en<QLineEdit>("org-fechaEntrega"), "18-12-2025");  // as typed in Chile
    en<QPushButton>("orgGuardar")->click();
    QApplication::processEvents();
    EXPECT_EQ(editor(), nullptr);
    ASSERT_EQ(screen->sesion()->lista().size(), 5u);
    // The new project is at index 0 of the list, before the four samples.
    EXPECT_EQ(texto(screen->sesion()->lista()[0], "nombre"), "Casa Pérez");
    EXPECT_EQ(texto(screen->sesion()->lista()[0], "fechaEntrega"), "2025-12-18");
    EXPECT_EQ(campana, 4);  // due in 3 days: upcoming
}

TEST_F(Pantalla, ColleaguesOnAProjectShowOnItsCard)
{
    // Pointing the data folder setting at the temporary folder makes the screen treat it as a
    // shared folder.
    fake.settings.values[DATOS_DIR_KEY] = dir.path().toStdString();
    ventana->hide();
    ventana->show();  // the screen opens again, now on the shared folder
    // The id the screen stored for this computer; it names the presence file in presencia/.
    const std::string mio = fake.settings.values[PRESENCIA_ID_KEY];
    EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromStdString("presencia/" + mio + ".json"))));
    HostDataFolder carpeta(host, dir.path().toStdString());
    // Carla's presence on seed-3, stamped with the current fake time so the next poll counts her
    // as active.
    escribirPresencia(
        carpeta, {"pc_carla", "Carla", "", "#8b5cf6", "seed-3", "Loteo El Peumo (24 sitios)", fake.clock.now});
    fake.scheduler.advance(5000);  // the poll
    QApplication::processEvents();
    Tarjeta* t = screen->tablero()->tarjeta("seed-3");
    ASSERT_NE(t, nullptr);
    // The card of the project Carla is on names her in its tooltip.
    EXPECT_EQ(t->toolTip(), "Trabajando ahora: Carla");
    auto* enLinea = screen->findChild<QLabel*>("orgOnline");
    ASSERT_NE(enLinea, nullptr);
    // The online label's parent carries the list of people online, each followed by the project
    // they are on.
    EXPECT_EQ(enLinea->parentWidget()->toolTip(), "En línea: Carla (en Loteo El Peumo (24 sitios))");
    ventana->hide();  // leaving the screen removes my presence
    EXPECT_FALSE(QFile::exists(dir.filePath(QString::fromStdString("presencia/" + mio + ".json"))));
}

}  // namespace
}  // namespace cx::organizer
