// Every overlay's DXF file opened by a CAD reader (ezdxf): it audits without errors and finds the
// same entities, layers and texts the converter wrote. Fails, never skips, when ezdxf is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "calculator/modules/diagramas.h"
#include "calculator_fixture.h"
#include "dxf_entidades.h"

namespace cx {
namespace {

// Runs the command through the shell and returns all it wrote to standard output; when popen fails
// the result is empty, which the test reports as a setup problem.
std::string ejecutar(const std::string& orden)
{
    std::string out;
    if (FILE* p = popen(orden.c_str(), "r")) {
        char buf[4096];
        // fread returns 0 at the end of the stream, which ends the loop; each chunk is appended by
        // its byte count, so NUL bytes are kept.
        while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        // pclose's exit status is ignored; only what the reader printed is checked.
        pclose(p);
    }
    return out;
}

struct DxfLectores : test::CalculatorTest {};

TEST_F(DxfLectores, EzdxfOpensEveryOverlay)
{
    const std::filesystem::path carpeta = std::filesystem::temp_directory_path() / "cx-dxf-lectores";
    std::filesystem::create_directories(carpeta);
    std::vector<std::string> archivos;
    // The interpreter and the reader script come first, then one quoted path per exported file.
    // Paths are added in the same order as archivos, and the checks below pair the reader's
    // entries with archivos by index.
    std::string orden = std::string("\"") + CX_PYTHON_EZDXF + "\" \"" + CX_LEER_DXF + "\"";
    for (const ModuleDecl& m : calc->modules())
        for (const DiagramDecl& d : m.diagrams) {
            // Cleared for each diagram so the one offer left belongs to this export alone.
            fake.documents.offers.clear();
            diagramas::exportDiagDXF(*calc, d.id);
            ASSERT_EQ(fake.documents.offers.size(), 1u) << d.id;
            const auto ruta = carpeta / fake.documents.offers[0].name;
            // Written in binary mode so the file the reader opens holds the same bytes that
            // entidadesDxf parses below.
            std::ofstream(ruta, std::ios::binary) << fake.documents.offers[0].bytes;
            archivos.push_back(fake.documents.offers[0].bytes);
            orden += " \"" + ruta.string() + "\"";
        }
    // Seven overlays across all modules, the same seven ids the export test lists by name.
    ASSERT_EQ(archivos.size(), 7u);
    const std::string salida = ejecutar(orden);
    // Empty output means nothing was read; the test fails here with the setup hint instead of
    // skipping.
    ASSERT_FALSE(salida.empty()) << "ezdxf no leyó los archivos: ejecute scripts/setup (python3-ezdxf)";
    const nlohmann::json leidos = nlohmann::json::parse(salida);
    ASSERT_EQ(leidos.size(), archivos.size());
    for (std::size_t i = 0; i < archivos.size(); ++i) {
        const nlohmann::json& l = leidos[i];
        const std::string cual = l["archivo"].get<std::string>();
        EXPECT_TRUE(l["errores"].empty()) << cual << ": " << l["errores"].dump();
        EXPECT_EQ(l["version"], "AC1015") << cual;
        EXPECT_EQ(l["unidades"], 4) << cual;
        for (const char* capa : {"0", "CONTORNO", "TUBERIA", "TEXTO", "COTAS", "EQUIPO", "RELLENO"})
            EXPECT_NE(std::find(l["capas"].begin(), l["capas"].end(), capa), l["capas"].end()) << cual << capa;
        std::map<std::string, int> escritas;
        std::vector<std::string> textos;
        // The expected counts come from parsing the written bytes directly. For TEXT the last
        // group kept is code 1, the string itself.
        for (const test::EntidadDxf& e : test::entidadesDxf(archivos[i])) {
            ++escritas[e.tipo];
            if (e.tipo == "TEXT")
                textos.push_back(e.valores.back().second);
        }
        const auto leidas = l["entidades"].get<std::map<std::string, int>>();
        EXPECT_EQ(leidas, escritas) << cual;
        // Only the number of texts is compared here; their content is checked for the pump drawing
        // below.
        EXPECT_EQ(l["textos"].size(), textos.size()) << cual;
    }
    // Accents and symbols come back as drawn.
    const auto tiene = [&](std::size_t i, const std::string& t) {
        for (const auto& x : leidos[i]["textos"])
            if (x.get<std::string>().find(t) != std::string::npos)
                return true;
        return false;
    };
    bool bomba = false;
    for (std::size_t i = 0; i < leidos.size(); ++i)
        if (leidos[i]["archivo"].get<std::string>().ends_with("Caudalix_Bomba_AP.dxf")) {
            bomba = true;
            EXPECT_TRUE(tiene(i, "HMT = Hg + hf_total + P_serv"));
            EXPECT_TRUE(tiene(i, "válvula de retención"));
        }
    EXPECT_TRUE(bomba);
    // Only reached when every ASSERT above passed; a later run overwrites the files by name.
    std::filesystem::remove_all(carpeta);
}

}  // namespace
}  // namespace cx
