// The local catalog on a real folder: samples on first use, a damaged catalog never replaced,
// adding, editing and removing without a dangling or half-written PDF, and the text layer read
// as pdftotext reads it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>

#include "common/format.h"
#include "fake_services.h"
#include "standards/biblioteca.h"
#include "standards/busqueda.h"
#include "standards/ui/archivos_host.h"
#include "standards/ui/extractor_pdf.h"
#include "standards/ui/muestras_pdf.h"
#include "standards/ui/pdf_texto.h"

using namespace cx;
using namespace cx::normas;

namespace {

std::string leer(const std::string& ruta)
{
    QFile f(QString::fromStdString(ruta));
    if (!f.open(QIODevice::ReadOnly))
        return "<sin archivo>";
    return f.readAll().toStdString();
}

void escribir(const std::string& ruta, const std::string& bytes)
{
    QFile f(QString::fromStdString(ruta));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

const std::vector<PaginaPdf> PAGINAS_A = {
    {"Norma de prueba A", {"Primera página: la pérdida de carga en tuberías de cobre se calcula por Hazen-Williams."}},
    {"", {"Segunda página: el diseño de la red interior según NCh 2485 y el caudal máximo probable."}},
};
const std::vector<PaginaPdf> PAGINAS_B = {
    {"Norma de prueba B", {"Cámaras de inspección y pendientes de colectores de alcantarillado."}},
};

class BibliotecaTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    HostCommands host;
    ArchivosHost archivos{host};
    ExtractorPdf extractor;
    test::FakeClock reloj;
    std::uint32_t azar = 12345;
    std::string datos = dir.path().toStdString() + "/datos";
    Biblioteca bib{archivos, extractor, datos, reloj, [this] { return azar++; }};

    std::string pdf(const std::string& nombre, const std::vector<PaginaPdf>& paginas)
    {
        const std::string ruta = dir.path().toStdString() + "/" + nombre;
        escribir(ruta, pdfDeTexto("Prueba", paginas));
        return ruta;
    }
    std::vector<std::string> enCarpetaPdf()
    {
        std::vector<std::string> v;
        for (const QString& s : QDir(QString::fromStdString(bib.carpetaPdf())).entryList(QDir::Files, QDir::Name))
            v.push_back(s.toStdString());
        return v;
    }
    static std::vector<std::string> idsDe(const std::vector<Norma>& normas)
    {
        std::vector<std::string> v;
        for (const Norma& n : normas)
            v.push_back(n.id);
        return v;
    }
};

}  // namespace

TEST_F(BibliotecaTest, FirstUseSavesTheSamples)
{
    auto r = bib.cargar();
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(idsDe(r.value()), (std::vector<std::string>{"seed-ridaa", "seed-2485", "seed-1105", "seed-nfpa13"}));
    EXPECT_EQ(leer(bib.rutaCatalogo()), catalogoATexto(normasEjemplo()));
    EXPECT_EQ(leer(bib.rutaCatalogo()).substr(0, 9), "[\n  {\n   ");  // two-space indentation
}

TEST_F(BibliotecaTest, SamplesComeWithTheirOwnPdfs)
{
    bib.setPdfDeMuestra(pdfDeMuestra);
    auto r = bib.cargar();
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(enCarpetaPdf(),
        (std::vector<std::string>{"seed-1105.pdf", "seed-2485.pdf", "seed-nfpa13.pdf", "seed-ridaa.pdf"}));
    for (const Norma& n : r.value()) {
        SCOPED_TRACE(n.id);
        EXPECT_EQ(n.archivo, bib.rutaPdf(n.id));
        EXPECT_EQ(n.texto, normasEjemplo()[&n - r.value().data()].texto);  // the key words stay the text
        const TextoExtraido t = extraerTexto(extractor, leer(n.archivo));
        // Every key word of the sample can be found in its PDF, so the viewer finds the hit.
        const std::vector<Norma> pdf = {Norma{.id = n.id, .texto = t.texto}};
        for (const char* palabra : {"diseño", "cálculo", "pérdida de carga", "rociadores", "cámaras de inspección"})
            if (n.texto.find(palabra) != std::string::npos)
                EXPECT_EQ(buscarNormas(pdf, palabra).size(), 1u) << palabra;
    }
}

TEST_F(BibliotecaTest, ADamagedCatalogIsNeverReplaced)
{
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(datos)));
    for (const std::string danado : {"{no es json", "{\"normas\": []}", "\xFF\xFE"}) {
        SCOPED_TRACE(danado);
        escribir(bib.rutaCatalogo(), danado);
        EXPECT_FALSE(bib.cargar().ok());
        EXPECT_FALSE(bib.agregar(pdf("a.pdf", PAGINAS_A), {"A", "X 1", "General", ""}).ok());
        EXPECT_FALSE(bib.eliminar("seed-2485").ok());
        EXPECT_EQ(leer(bib.rutaCatalogo()), danado);
        EXPECT_TRUE(enCarpetaPdf().empty());
    }
}

TEST_F(BibliotecaTest, AddKeepsACopyAndItsText)
{
    const std::string origen = pdf("Origen.PDF", PAGINAS_A);
    auto r = bib.agregar(origen, {"Norma A", "NCh 9", "Gas", "nota"});
    ASSERT_TRUE(r.ok()) << r.error();
    const Norma& n = r.value().norma;
    EXPECT_EQ(n.id, nuevoIdNorma(reloj.now, 12345));
    EXPECT_EQ(n.archivo, bib.rutaPdf(n.id));
    EXPECT_EQ(n.fecha, isoDateTimeUtc(reloj.now));
    EXPECT_EQ(leer(n.archivo), leer(origen));
    EXPECT_FALSE(r.value().sinTexto);
    EXPECT_NE(n.texto.find("la pérdida de carga en tuberías"), std::string::npos) << n.texto;
    EXPECT_EQ(n.texto.find('\n'), std::string::npos);

    auto cargado = bib.cargar();
    ASSERT_TRUE(cargado.ok());
    EXPECT_EQ(cargado.value().front().id, n.id);
    EXPECT_EQ(cargado.value().size(), 5u);
    // Found through its text, with the snippet.
    const auto hallados = buscarNormas(cargado.value(), "maximo probable");
    ASSERT_FALSE(hallados.empty());
    EXPECT_EQ(hallados[0].indice, 0u);

    // A PDF without a text layer is stored all the same and flagged.
    escribir(dir.path().toStdString() + "/escaneo.pdf", pdfSinTexto(2));
    auto s = bib.agregar(dir.path().toStdString() + "/escaneo.pdf", {"Escaneo", "X 2", "General", ""});
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_TRUE(s.value().sinTexto);
    EXPECT_EQ(s.value().norma.texto, "");
}

TEST_F(BibliotecaTest, EditReplacesThePdfWholeOrNotAtAll)
{
    ASSERT_TRUE(bib.cargar().ok());
    const std::string a = pdf("a.pdf", PAGINAS_A), b = pdf("b.pdf", PAGINAS_B);
    // A sample gets its PDF: it is no longer a sample.
    auto r = bib.editar("seed-2485", {"Nuevo título", "NCh 2485", "Agua Potable", ""}, a);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_FALSE(r.value().norma.ejemplo);
    EXPECT_EQ(r.value().norma.archivo, bib.rutaPdf("seed-2485"));
    EXPECT_EQ(leer(bib.rutaPdf("seed-2485")), leer(a));
    EXPECT_EQ(enCarpetaPdf(), (std::vector<std::string>{"seed-2485.pdf"}));

    // The catalog cannot be saved: the old PDF stays in place and nothing is left aside.
    const std::string antes = leer(bib.rutaCatalogo());
    ASSERT_EQ(::chmod(bib.rutaCatalogo().c_str(), 0444), 0);
    auto fallo = bib.editar("seed-2485", {"Otro", "NCh 2485", "Agua Potable", ""}, b);
    ::chmod(bib.rutaCatalogo().c_str(), 0644);
    EXPECT_FALSE(fallo.ok());
    EXPECT_EQ(leer(bib.rutaPdf("seed-2485")), leer(a));
    EXPECT_EQ(leer(bib.rutaCatalogo()), antes);
    EXPECT_EQ(enCarpetaPdf(), (std::vector<std::string>{"seed-2485.pdf"}));

    // Fields only: the PDF and its text stay.
    auto campos = bib.editar("seed-2485", {"Solo datos", "NCh 2485", "General", "d"}, std::nullopt);
    ASSERT_TRUE(campos.ok());
    EXPECT_EQ(campos.value().norma.texto, r.value().norma.texto);
    EXPECT_EQ(campos.value().norma.categoria, "General");
    // An unknown id changes nothing.
    const std::string ahora = leer(bib.rutaCatalogo());
    EXPECT_TRUE(bib.editar("no-existe", {"x", "y", "General", ""}, b).ok());
    EXPECT_EQ(leer(bib.rutaCatalogo()), ahora);
}

TEST_F(BibliotecaTest, RemoveSavesFirstAndOnlyTouchesItsOwnCopy)
{
    auto r = bib.agregar(pdf("a.pdf", PAGINAS_A), {"A", "X 1", "General", ""});
    ASSERT_TRUE(r.ok());
    const Norma n = r.value().norma;

    ASSERT_EQ(::chmod(bib.rutaCatalogo().c_str(), 0444), 0);
    EXPECT_FALSE(bib.eliminar(n.id).ok());
    ::chmod(bib.rutaCatalogo().c_str(), 0644);
    EXPECT_EQ(leer(n.archivo), leer(dir.path().toStdString() + "/a.pdf"));  // still named, still there

    auto e = bib.eliminar(n.id);
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(idsDe(e.value()), (std::vector<std::string>{"seed-ridaa", "seed-2485", "seed-1105", "seed-nfpa13"}));
    EXPECT_TRUE(enCarpetaPdf().empty());

    // A hand-edited catalog naming a file elsewhere: the entry goes, the file stays.
    const std::string ajeno = dir.path().toStdString() + "/ajeno.pdf";
    escribir(ajeno, "importante");
    Norma rara = n;
    rara.id = "../../ajeno";
    rara.archivo = ajeno;
    auto lista = e.value();
    lista.push_back(rara);
    ASSERT_TRUE(bib.guardar(lista).ok());
    ASSERT_TRUE(bib.eliminar(rara.id).ok());
    EXPECT_EQ(leer(ajeno), "importante");
}

TEST_F(BibliotecaTest, MoveSwapsWithTheNeighbour)
{
    ASSERT_TRUE(bib.cargar().ok());
    auto r = bib.mover("seed-2485", -1);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(idsDe(r.value()), (std::vector<std::string>{"seed-2485", "seed-ridaa", "seed-1105", "seed-nfpa13"}));
    EXPECT_EQ(idsDe(bib.cargar().value()), idsDe(r.value()));
    EXPECT_EQ(idsDe(bib.mover("seed-2485", -1).value()), idsDe(r.value()));   // already first
    EXPECT_EQ(idsDe(bib.mover("seed-nfpa13", 1).value()), idsDe(r.value()));  // already last
}

TEST(ExtraerTexto, ReadsWhatPdftotextReads)
{
    // Generated documents with accents, figures and several pages: the words, in order, are
    // those pdftotext finds in the same file.
    std::vector<PaginaPdf> paginas;
    for (int p = 0; p < 4; ++p)
        paginas.push_back({"Capítulo " + std::to_string(p + 1),
            {"La pérdida de carga unitaria J se obtiene de la fórmula de Hazen-Williams con C = 150 para PVC.",
                "Diámetro nominal 25 mm, velocidad máxima 2.5 m/s y presión mínima de 14 m.c.a. según NCh 2485.",
                "Párrafo " + std::to_string(p) + ": cámaras de inspección, ventilación y pendientes del 1 %."}});
    const std::string bytes = pdfDeTexto("Prueba", paginas);
    QTemporaryDir dir;
    const QString ruta = dir.filePath("muestra.pdf");
    escribir(ruta.toStdString(), bytes);

    ExtractorPdf extractor;
    const TextoExtraido t = extraerTexto(extractor, bytes);
    ASSERT_TRUE(t.abierto);
    EXPECT_EQ(t.paginas, 4);

    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-enc", "UTF-8", ruta, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(20000)) << "pdftotext no está instalado (scripts/setup)";
    ASSERT_EQ(pdftotext.exitCode(), 0);
    const std::string referencia = unirPaginas({pdftotext.readAllStandardOutput().toStdString()});
    EXPECT_EQ(t.texto, referencia);
    EXPECT_NE(t.texto.find("Capítulo 4 La pérdida de carga"), std::string::npos) << t.texto;

    // Not a PDF: no text, not opened.
    EXPECT_FALSE(extraerTexto(extractor, "no es un pdf").abierto);
}

TEST(UnirPaginas, OneSpaceBetweenEverythingAndTrimmed)
{
    EXPECT_EQ(unirPaginas({"  uno\tdos ", "tres\n\ncuatro", ""}), "uno dos tres cuatro");
    EXPECT_EQ(unirPaginas({}), "");
}

TEST(NombresDeArchivo, TitleProposedByTheChosenPdf)
{
    EXPECT_EQ(tituloDesdeArchivo("/home/u/NORMA-X.PDF"), "NORMA-X");
    EXPECT_EQ(tituloDesdeArchivo("/home/u/norma.final.pdf"), "norma.final");
    EXPECT_EQ(tituloDesdeArchivo("/home/u/sin extension"), "sin extension");
    EXPECT_EQ(nombreDeArchivo("/a/b/c.pdf"), "c.pdf");
}
