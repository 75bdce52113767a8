// The projects report on the screen: "Informe" in the header and in the editor, the company
// dialog (a logo that is no picture refused, a store that refuses the data told), the Word save
// (cancelled, failed, saved) and the print, where a tag in a name stays text.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>
#include <array>
#include <cstdio>

#include "answered_dialogs.h"
#include "fake_services.h"
#include "host/host_commands.h"
#include "organizer/ui/editor_dialogo.h"
#include "organizer/ui/empresa_dialogo.h"
#include "organizer/ui/informe_vista.h"
#include "organizer/ui/proyectos_screen.h"

namespace cx::organizer {
namespace {

std::string ejecutar(const std::string& orden)
{
    std::string salida;
    FILE* p = ::popen(orden.c_str(), "r");
    if (!p)
        return salida;
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        salida.append(buf.data(), n);
    ::pclose(p);
    return salida;
}

// The screen on 2025-12-15 with the four samples of a first local use.
struct Informe : ::testing::Test {
    test::FakeServices fake;
    test::AnsweredDialogs dialogs;
    HostCommands host;
    QTemporaryDir dir;
    std::vector<std::pair<bool, QString>> avisos;
    std::unique_ptr<QWidget> ventana;
    ProyectosScreen* screen = nullptr;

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
        s.aviso = [this](bool ok, const QString& t) { avisos.emplace_back(ok, t); };
        ventana = std::make_unique<QWidget>();
        ventana->resize(1280, 800);
        auto* l = new QVBoxLayout(ventana.get());
        screen = new ProyectosScreen(std::move(s), ventana.get());
        l->addWidget(screen);
        ventana->show();
        asentar();
    }
    static void asentar()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    template <class W>
    static W* hijo(QWidget* padre, const char* nombre)
    {
        W* w = padre ? padre->findChild<W*>(nombre) : nullptr;
        EXPECT_NE(w, nullptr) << nombre;
        return w;
    }
    static void clic(QWidget* padre, const char* boton)
    {
        if (auto* b = hijo<QPushButton>(padre, boton))
            b->click();
        asentar();
    }
    InformeVista* abrirGeneral()
    {
        clic(screen, "orgInforme");
        return screen->informe();
    }
    QString texto() const { return screen->informe()->documento()->toPlainText(); }
};

TEST_F(Informe, TheHeadersReportCoversTheListAndTheEditorsItsCopyAsEdited)
{
    InformeVista* v = abrirGeneral();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->solicitud().titulo, TITULO_GENERAL);
    EXPECT_EQ(v->solicitud().proyectos.size(), 4u);
    EXPECT_EQ(v->geometry(), ventana->rect());
    EXPECT_TRUE(texto().contains("Loteo El Peumo (24 sitios)"));
    EXPECT_TRUE(texto().contains("Carta Gantt"));
    EXPECT_GE(v->documento()->pageCount(), 6);  // cover, summary and a page per project
    clic(v, "orgInfCerrar");
    EXPECT_EQ(screen->informe(), nullptr);

    // The editor's report: its copy with the name as typed, not saved.
    screen->editar("seed-1");
    asentar();
    ASSERT_NE(screen->editor(), nullptr);
    auto* nombre = hijo<QLineEdit>(screen->editor(), "orgNombre");
    nombre->selectAll();
    QTest::keyClicks(nombre, "Casa <b>x</b>");
    clic(screen->editor(), "orgInformeProyecto");
    ASSERT_NE(screen->editor(), nullptr);  // still open under the preview, with its edits
    v = screen->informe();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->solicitud().titulo, "Casa <b>x</b>");
    ASSERT_EQ(v->solicitud().proyectos.size(), 1u);
    EXPECT_TRUE(texto().contains("Casa <b>x</b>"));  // the characters, shown as text
    EXPECT_FALSE(texto().contains("Loteo"));
    QFile guardado(dir.filePath("proyectos.json"));
    ASSERT_TRUE(guardado.open(QIODevice::ReadOnly));
    EXPECT_FALSE(guardado.readAll().contains("Casa <b>x</b>"));

    // The print: A4 with 14 mm margins, the tag still text.
    const QString pdf = dir.filePath("informe.pdf");
    {
        QPdfWriter escritor(pdf);
        v->imprimirEn(escritor);
        EXPECT_EQ(escritor.pageLayout().pageSize().id(), QPageSize::A4);
        EXPECT_EQ(escritor.pageLayout().orientation(), QPageLayout::Portrait);
        EXPECT_EQ(escritor.pageLayout().margins(QPageLayout::Millimeter), QMarginsF(14, 14, 14, 14));
    }
    const std::string impreso = ejecutar("pdftotext \"" + pdf.toStdString() + "\" - 2>&1");
    EXPECT_NE(impreso.find("Casa <b>x</b>"), std::string::npos) << impreso;
    EXPECT_NE(impreso.find("Detalle de proyectos"), std::string::npos) << impreso;

    // Closing the preview returns to the editor and what was typed there.
    clic(v, "orgInfCerrar");
    EXPECT_EQ(screen->informe(), nullptr);
    ASSERT_NE(screen->editor(), nullptr);
    EXPECT_EQ(hijo<QLineEdit>(screen->editor(), "orgNombre")->text(), "Casa <b>x</b>");
}

TEST_F(Informe, TheCompanyDialogRefusesWhatIsNoPictureAndSavesTheCompany)
{
    InformeVista* v = abrirGeneral();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(texto().contains("RUT:"));  // no company yet
    clic(v, "orgInfEmpresa");
    EmpresaDialogo* d = v->empresaDialogo();
    ASSERT_NE(d, nullptr);
    hijo<QLineEdit>(d, "emp-nombre")->setText("Hidro & Cía.");
    QTest::keyClicks(hijo<QLineEdit>(d, "emp-rut"), "76.123.456-7");

    // Files that are no picture change nothing and say why.
    QFile basura(dir.filePath("logo.png"));
    ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
    basura.write("no soy una imagen");
    basura.close();
    const QImage png(QSize(40, 20), QImage::Format_RGB32);
    ASSERT_TRUE(png.save(dir.filePath("logo-real.jpg"), "PNG"));  // a PNG under a JPEG's name
    struct Caso {
        QString archivo;
        const char* mensaje;  // empty: accepted
        const char* logo;     // how the stored address starts
    } casos[] = {
        {dir.filePath("logo.png"), "no es una imagen PNG o JPEG legible", ""},
        {dir.filePath("no-existe.png"), "No se pudo leer «no-existe.png»", ""},
        {dir.filePath("logo-real.jpg"), "", "data:image/png;base64,iVBOR"},
    };
    for (const Caso& c : casos) {
        dialogs.answer = c.archivo;
        clic(d, "emp-subir");
        EXPECT_EQ(dialogs.lastTitle, "Logo de la empresa");
        ASSERT_EQ(dialogs.lastFilters.size(), 1u);
        EXPECT_EQ(dialogs.lastFilters[0].name, "Imagen");
        EXPECT_EQ(dialogs.lastFilters[0].extensions, (QStringList{"png", "jpg", "jpeg"}));
        EXPECT_TRUE(d->mensaje().contains(c.mensaje)) << d->mensaje().toStdString();
        EXPECT_EQ(d->mensaje().isEmpty(), std::string(c.mensaje).empty());
        EXPECT_EQ(d->empresa().logo.rfind(c.logo, 0), 0u) << c.archivo.toStdString();
    }
    // A refused file after an accepted one leaves the accepted logo.
    dialogs.answer = dir.filePath("logo.png");
    clic(d, "emp-subir");
    EXPECT_EQ(d->empresa().logo.rfind("data:image/png;base64,", 0), 0u);

    // A store that refuses the data: told, the dialog stays with what was typed.
    fake.settings.failWrites = true;
    clic(d, "emp-guardar");
    ASSERT_EQ(v->empresaDialogo(), d);
    EXPECT_TRUE(d->mensaje().startsWith("No se pudieron guardar los datos de empresa"));
    fake.settings.failWrites = false;
    clic(d, "emp-guardar");
    EXPECT_EQ(v->empresaDialogo(), nullptr);
    const Empresa guardada = leerEmpresa(fake.settings);
    EXPECT_EQ(guardada.nombre, "Hidro & Cía.");
    EXPECT_EQ(guardada.rut, "76.123.456-7");
    EXPECT_EQ(guardada.logo.rfind("data:image/png;base64,", 0), 0u);
    // The preview drew itself again with the company.
    EXPECT_TRUE(texto().contains("Hidro & Cía. · Informe de proyectos"));
    EXPECT_TRUE(texto().contains("RUT: 76.123.456-7"));
    EXPECT_NE(v->html().find("informe:logo"), std::string::npos);
}

TEST_F(Informe, WordCancelledWritesNothingAFailureIsToldAndASaveIsAnnounced)
{
    InformeVista* v = abrirGeneral();
    ASSERT_NE(v, nullptr);
    auto* word = hijo<QPushButton>(v, "orgInfWord");
    struct Caso {
        std::optional<QString> respuesta;
        bool escrito;
        std::optional<std::pair<bool, QString>> aviso;
    };
    const QString bueno = dir.filePath("Informe general.doc");
    const QString sinCarpeta = dir.filePath("no-existe/informe.doc");
    const Caso casos[] = {
        {std::nullopt, false, std::nullopt},
        {sinCarpeta, false, std::pair<bool, QString>{false, "No se pudo guardar el informe Word: "}},
        {bueno, true, std::pair<bool, QString>{true, "Informe Word guardado: Informe general.doc"}},
    };
    for (const Caso& c : casos) {
        avisos.clear();
        dialogs.answer = c.respuesta;
        word->click();
        EXPECT_FALSE(word->isEnabled());  // busy until the document is written
        EXPECT_TRUE(v->ocupado());
        asentar();
        EXPECT_TRUE(word->isEnabled());
        EXPECT_EQ(word->text(), "Word");
        EXPECT_EQ(dialogs.lastTitle, "Guardar informe Word");
        EXPECT_EQ(dialogs.lastDefault, "Informe_Informe general de proyectos.doc");
        ASSERT_EQ(dialogs.lastFilters.size(), 1u);
        EXPECT_EQ(dialogs.lastFilters[0].name, "Documento Word");
        EXPECT_EQ(dialogs.lastFilters[0].extensions, QStringList{"doc"});
        EXPECT_EQ(QFile::exists(bueno), c.escrito);
        EXPECT_FALSE(QFile::exists(sinCarpeta));
        ASSERT_EQ(avisos.size(), c.aviso ? 1u : 0u);
        if (c.aviso) {
            EXPECT_EQ(avisos[0].first, c.aviso->first);
            EXPECT_TRUE(avisos[0].second.startsWith(c.aviso->second)) << avisos[0].second.toStdString();
        }
    }
    QFile doc(bueno);
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly));
    const QByteArray bytes = doc.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF<html xmlns:o="));
    EXPECT_EQ(bytes.count("<img src=\"data:image/png;base64,"), 2);  // the ring and the curve
}

}  // namespace
}  // namespace cx::organizer
