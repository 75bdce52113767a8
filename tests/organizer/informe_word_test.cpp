// The projects report's Word document as a word processor reads it: LibreOffice Writer
// (headless, a profile of its own in a temporary folder) converts it to PDF; pdftotext takes out
// its texts and pdfimages counts its pictures (the ring and the curve). Fails, never skips, when
// a program is missing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "fake_services.h"
#include "organizer/informe.h"
#include "organizer/ui/informe_graficos.h"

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

TEST(InformeWord, WriterReadsItsTextsAndItsTwoPictures)
{
    test::FakeClock clock;
    Lista l = proyectosDeMuestra(clock);
    l[1]["nombre"] = "<b>x</b> & Cía.";
    const Empresa em{"Hidro Ingeniería SpA", "76.123.456-7", "Ingeniería sanitaria", ""};
    const SolicitudInforme s{l, TITULO_GENERAL};
    const CifrasInforme c = cifrasInforme(l, clock);
    const ImagenesWord img = imagenesWord(c, em, clock);
    ASSERT_FALSE(img.anillo.empty());
    ASSERT_FALSE(img.curva.empty());

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cx-informe-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path doc = dir / nombreArchivoInforme(s.titulo);
    std::ofstream(doc, std::ios::binary) << htmlWord(s, em, c, clock, img);
    ejecutar("soffice -env:UserInstallation=file://" + (dir / "perfil").string()
        + " --headless --infilter=\"HTML (StarWriter)\" --convert-to pdf --outdir \"" + dir.string() + "\" \""
        + doc.string() + "\" 2>&1");
    const std::filesystem::path pdf = dir / "Informe_Informe general de proyectos.pdf";
    const bool hayPdf = std::filesystem::exists(pdf);
    const std::string texto = ejecutar("pdftotext -layout \"" + pdf.string() + "\" - 2>&1");
    const std::string imagenes = ejecutar("pdfimages -list \"" + pdf.string() + "\" 2>&1");
    const std::string paginas = ejecutar("pdfinfo \"" + pdf.string() + "\" 2>&1");
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(hayPdf) << "LibreOffice no convirtió el informe: ejecute scripts/setup";

    for (const char* t : {"Informe general de proyectos", "Hidro Ingeniería SpA", "RUT: 76.123.456-7",
             "Emitido: 15 de diciembre de 2025", "Resumen", "Próximas (7d)", "Con observaciones",
             "Curva S — avance acumulado", "Avance programado (hoy)", "Cronograma", "Detalle de proyectos",
             "<b>x</b> & Cía.", "Loteo El Peumo (24 sitios)",
             "Observaciones:", "Checklist (1/3):", "[x] Plano de planta", "Historial:", "Profesional responsable",
             "Timbre / Firma", "Hidro Ingeniería SpA · Informe de proyectos"})
        EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
    // The rows of type "image" (a mask of transparency would be a row of its own).
    std::istringstream filas(imagenes);
    std::string fila;
    int n = 0;
    while (std::getline(filas, fila)) {
        std::istringstream campos(fila);
        std::string pagina, numero, tipo;
        campos >> pagina >> numero >> tipo;
        n += tipo == "image";
    }
    EXPECT_EQ(n, 2) << imagenes;
    // The cover, the summary and a page per project.
    EXPECT_NE(paginas.find("Pages:"), std::string::npos) << paginas;
    EXPECT_GE(std::stoi(paginas.substr(paginas.find("Pages:") + 6)), 6) << paginas;
}

}  // namespace
}  // namespace cx::organizer
