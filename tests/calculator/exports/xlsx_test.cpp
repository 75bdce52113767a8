// The one-sheet workbook: written by the writer module in a private folder of the system's
// temporary folder, which is left as it was.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "calculator/exports/xlsx_libro.h"

namespace cx {
namespace {

TEST(LibroXlsx, WritesAZipAndLeavesTheTemporaryFolderClean)
{
    namespace fs = std::filesystem;
    std::string plantilla = (fs::temp_directory_path() / "cx-prueba-XXXXXX").string();
    ASSERT_NE(::mkdtemp(plantilla.data()), nullptr);
    const fs::path tmp = plantilla;
    const char* antes = std::getenv("TMPDIR");
    const std::string previo = antes ? antes : "";
    ::setenv("TMPDIR", tmp.c_str(), 1);

    xlsx::Hoja hoja;
    hoja.nombre = "Prueba";
    hoja.anchos = {20, 12};
    hoja.filas = {{xlsx::texto("Tramo", true), xlsx::texto("Q [L/s]", true)},
        {xlsx::texto("N1 → N2"), xlsx::formula("=1.2*2", 2.4, 2)}, {}, {xlsx::numero(3.5)}};
    const Result<std::string> bytes = xlsx::escribir(hoja);
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    EXPECT_EQ(bytes.value().substr(0, 2), "PK");
    EXPECT_GT(bytes.value().size(), 1000u);
    EXPECT_TRUE(fs::is_empty(tmp));

    // A sheet name the writer refuses is said, and nothing is left behind either.
    hoja.nombre = "no/vale";
    const Result<std::string> rechazo = xlsx::escribir(hoja);
    EXPECT_FALSE(rechazo.ok());
    EXPECT_TRUE(fs::is_empty(tmp));

    if (antes)
        ::setenv("TMPDIR", previo.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    fs::remove_all(tmp);
}

}  // namespace
}  // namespace cx
