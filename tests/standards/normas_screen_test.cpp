// The library screen and the viewer with the program's widgets: what each role sees, the
// search's cards, the team list, the add dialog and the viewer's pages, zoom and hits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include "answered_dialogs.h"
#include "fake_services.h"
#include "host/host_commands.h"
#include "qt_wait.h"
#include "standards/ui/norma_dialogo.h"
#include "standards/ui/normas_screen.h"
#include "standards/ui/pdf_texto.h"
#include "standards/ui/visor_pdf.h"

using namespace cx;
using namespace cx::normas;

namespace {

class PantallaTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    HostCommands host;
    test::AnsweredDialogs dialogos;
    test::FakeServices fakes;
    bool admin = false;
    std::vector<std::pair<bool, QString>> avisos;
    QWidget ventana;
    NormasScreen* pantalla = nullptr;

    void SetUp() override
    {
        ventana.resize(1280, 800);
        ServiciosNormas s;
        s.host = &host;
        s.dialogos = &dialogos;
        s.plataforma = &fakes.platform;
        s.claves = &fakes.secrets;
        s.preguntas = &fakes.prompt;
        s.reloj = &fakes.clock;
        s.carpetaDatos = dir.path();
        s.esAdmin = [this] { return admin; };
        s.aviso = [this](bool ok, const QString& t) { avisos.emplace_back(ok, t); };
        pantalla = new NormasScreen(s, &ventana);
        pantalla->resize(1000, 700);
    }
    void abrir()
    {
        pantalla->refrescar();
        ASSERT_TRUE(test::waitUntil([&] { return !pantalla->cargando(); }));
        test::drainEvents();
    }
    std::vector<QWidget*> tarjetas() const
    {
        std::vector<QWidget*> v;
        for (QWidget* w : pantalla->findChildren<QWidget*>())
            if (!w->property("normaId").isNull())
                v.push_back(w);
        return v;
    }
    static QString id(QWidget* tarjeta) { return tarjeta->property("normaId").toString(); }
    static QPushButton* boton(QWidget* tarjeta, const char* nombre) { return tarjeta->findChild<QPushButton*>(nombre); }
};

}  // namespace

TEST_F(PantallaTest, ReadersSeeTheSamplesAndSearchThem)
{
    abrir();
    EXPECT_FALSE(pantalla->findChild<QPushButton*>("nmAgregar")->isVisibleTo(pantalla));
    EXPECT_TRUE(pantalla->findChild<QLabel*>("nmSoloLectura")->isVisibleTo(pantalla));
    ASSERT_EQ(tarjetas().size(), 4u);
    for (QWidget* t : tarjetas()) {
        EXPECT_NE(boton(t, "nmVer"), nullptr);  // the samples have their own PDFs
        EXPECT_EQ(boton(t, "nmEditar"), nullptr);
    }

    pantalla->setBusqueda("2485");
    ASSERT_EQ(tarjetas().size(), 1u);
    EXPECT_EQ(id(tarjetas()[0]), "seed-2485");
    EXPECT_EQ(tarjetas()[0]->findChild<QLabel*>("nmFragmento"), nullptr);

    pantalla->setBusqueda("pérdida de carga");
    ASSERT_EQ(tarjetas().size(), 1u);
    const QLabel* frag = tarjetas()[0]->findChild<QLabel*>("nmFragmento");
    ASSERT_NE(frag, nullptr);
    EXPECT_TRUE(frag->text().startsWith("“…")) << frag->text().toStdString();

    pantalla->setBusqueda("no aparece en ninguna");
    EXPECT_TRUE(tarjetas().empty());
    bool vacio = false;
    for (QLabel* l : pantalla->findChildren<QLabel*>())
        vacio |= l->text() == "Sin resultados para “no aparece en ninguna”.";
    EXPECT_TRUE(vacio);
}

TEST_F(PantallaTest, AdministratorsReorderOnlyTheWholeList)
{
    admin = true;
    abrir();
    ASSERT_EQ(tarjetas().size(), 4u);
    EXPECT_FALSE(boton(tarjetas().front(), "nmSubir")->isEnabled());
    EXPECT_TRUE(boton(tarjetas().front(), "nmBajar")->isEnabled());
    EXPECT_FALSE(boton(tarjetas().back(), "nmBajar")->isEnabled());
    boton(tarjetas().front(), "nmBajar")->click();
    EXPECT_EQ(id(tarjetas()[0]), "seed-2485");
    EXPECT_EQ(pantalla->biblioteca().cargar().value()[1].id, "seed-ridaa");  // saved at once

    // With a search text or a category the move buttons go, even for administrators.
    pantalla->setBusqueda("agua");
    for (QWidget* t : tarjetas())
        EXPECT_EQ(boton(t, "nmSubir"), nullptr);
    pantalla->setBusqueda("");
    pantalla->setCategoria("Incendio");
    ASSERT_EQ(tarjetas().size(), 1u);
    EXPECT_EQ(boton(tarjetas()[0], "nmSubir"), nullptr);
}

TEST_F(PantallaTest, TeamStandardsWithAnAddressOnly)
{
    fakes.platform.answers["/api/calculadora/normas"] = Result<Json>::success(Json::parse(R"({"normas": [
        {"id": "1", "titulo": "Manual de la oficina", "numero": "MO 1", "url": "https://p.cl/1.pdf"},
        {"id": "2", "titulo": "Sin PDF", "numero": "MO 2"}]})"));
    abrir();
    std::vector<QString> ids;
    for (QWidget* t : tarjetas())
        ids.push_back(id(t));
    EXPECT_EQ(ids, (std::vector<QString>{"central-1", "seed-ridaa", "seed-2485", "seed-1105", "seed-nfpa13"}));
    // Its category is "General": another chip hides it.
    pantalla->setCategoria("Gas");
    EXPECT_TRUE(tarjetas().empty());
}

TEST_F(PantallaTest, AddDialogProposesTheTitleAndChecksTheFields)
{
    NormaDialogo d(&ventana, pantalla->biblioteca(), dialogos, nullptr);
    auto* titulo = d.findChild<QLineEdit*>("nmTitulo");
    auto* error = d.findChild<QLabel*>("cxError");
    d.guardar();
    EXPECT_EQ(error->text(), "Ponga al menos título y número.");
    d.findChild<QLineEdit*>("nmNumero")->setText("NCh 9");
    titulo->setText("Algo");
    d.guardar();
    EXPECT_EQ(error->text(), "Seleccione el archivo PDF.");
    titulo->clear();
    dialogos.answer = "/home/usuario/NORMA-X.PDF";
    d.findChild<QPushButton*>("nmElegirPdf")->click();
    EXPECT_EQ(dialogos.lastTitle, "Seleccionar PDF de la norma");
    EXPECT_EQ(titulo->text(), "NORMA-X");
    EXPECT_EQ(d.findChild<QPushButton*>("nmElegirPdf")->text(), "NORMA-X.PDF");
}

TEST_F(PantallaTest, AddingRunsOffTheInterfaceThreadAndFlagsAScan)
{
    admin = true;
    abrir();
    const QString escaneo = dir.filePath("Escaneo 2026.pdf");
    {
        QFile f(escaneo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(pdfSinTexto(1)));
    }
    pantalla->abrirDialogo(nullptr);
    test::drainEvents();
    auto* d = ventana.findChild<NormaDialogo*>();
    ASSERT_NE(d, nullptr);
    d->elegirArchivo(escaneo.toStdString());
    d->findChild<QLineEdit*>("nmNumero")->setText("  X 9 ");
    d->guardar();
    EXPECT_EQ(d->findChild<QPushButton*>("nmGuardar")->text(), "Procesando…");
    EXPECT_FALSE(d->findChild<QPushButton*>("nmCancelar")->isEnabled());
    ASSERT_TRUE(test::waitUntil([&] { return tarjetas().size() == 5u; }));
    const Norma nueva = pantalla->biblioteca().cargar().value().front();
    EXPECT_EQ(nueva.titulo, "Escaneo 2026");
    EXPECT_EQ(nueva.numero, "X 9");
    ASSERT_FALSE(avisos.empty());
    EXPECT_FALSE(avisos.back().first);
    EXPECT_NE(avisos.back().second.indexOf("sin texto buscable"), -1);
    EXPECT_NE(tarjetas()[0]->findChild<QLabel*>("nmTag", Qt::FindDirectChildrenOnly), nullptr);
    bool marcada = false;
    for (QLabel* l : tarjetas()[0]->findChildren<QLabel*>("nmTag"))
        marcada |= l->text() == "sin texto buscable";
    EXPECT_TRUE(marcada);
}

TEST_F(PantallaTest, ViewerOpensAtTheHitAndKeepsItsBounds)
{
    std::vector<PaginaPdf> paginas = {{"Uno", {"Nada que buscar aquí."}}, {"Dos", {"Tampoco."}},
        {"Tres", {"Aquí está la pérdida de carga singular del tramo."}}};
    Norma n;
    n.numero = "NCh 2485";
    n.titulo = "Prueba";
    ServiciosNormas s;
    s.host = &host;
    QPointer<VisorPdf> v = new VisorPdf(&ventana, n, "PERDIDA DE CARGA", s);
    ASSERT_TRUE(v->cargarBytes(QByteArray::fromStdString(pdfDeTexto("x", paginas))));
    EXPECT_EQ(v->paginas(), 3);
    EXPECT_EQ(v->pagina(), 3);
    EXPECT_FALSE(v->marcas(2).isEmpty());
    EXPECT_EQ(v->findChild<QLabel*>("nmPagina")->text(), "3 / 3");
    EXPECT_FALSE(v->findChild<QPushButton*>("nmSiguiente")->isEnabled());
    EXPECT_EQ(v->findChild<QLabel*>("cxCardTitle")->text(), "NCh 2485 — Prueba");
    Norma conNumero = n;
    conNumero.titulo = "NCh 2485 — Prueba";  // a title that already names its number
    QPointer<VisorPdf> w = new VisorPdf(&ventana, conNumero, "", s);
    EXPECT_EQ(w->findChild<QLabel*>("cxCardTitle")->text(), "NCh 2485 — Prueba");
    delete w;

    QKeyEvent izquierda(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(v, &izquierda);
    EXPECT_EQ(v->pagina(), 2);
    QKeyEvent derecha(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(v, &derecha);
    QApplication::sendEvent(v, &derecha);
    EXPECT_EQ(v->pagina(), 3);

    const double esperadas[] = {1.1, 0.9, 0.7, 0.6, 0.6};
    for (double e : esperadas) {
        v->alejar();
        EXPECT_DOUBLE_EQ(v->escala(), e);
    }
    EXPECT_EQ(v->findChild<QLabel*>("nmZoom")->text(), "60 %");
    for (int i = 0; i < 20; ++i)
        v->acercar();
    EXPECT_DOUBLE_EQ(v->escala(), 3.0);

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(v, &escape);
    test::drainEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(v.isNull());
}

TEST_F(PantallaTest, ViewerRefusesWhatItCannotOpen)
{
    ServiciosNormas s;
    s.host = &host;
    Norma http;
    http.url = "http://p.cl/a.pdf";  // never downloaded
    http.central = true;
    auto* v = new VisorPdf(&ventana, http, "", s);
    v->abrir();
    EXPECT_EQ(v->findChild<QLabel*>("cxHint")->text(), "No se pudo abrir el PDF.");
    EXPECT_TRUE(v->findChild<QPushButton*>("nmAbrirExterno")->isVisibleTo(v));
    EXPECT_EQ(v->findChild<QLabel*>("nmPagina")->text(), "—");
    EXPECT_FALSE(v->cargarBytes("no es un pdf"));
    v->close();
}
