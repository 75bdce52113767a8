// The complete spreadsheet of a filled project as LibreOffice Calc reads it: converted headless to
// CSV (a profile of its own in a temporary folder), its titles, texts and figures are where the
// export put them, and the figures are numbers, not texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "calculator/modules/safety/cubicacion.h"
#include "calculator/modules/tools/exportar_excel.h"
#include "calculator/modules/water_supply/gastos.h"
#include "calculator_fixture.h"

using namespace cx;

namespace {

struct PlanillaLeida : test::CalculatorTest {};

TEST_F(PlanillaLeida, LibreOfficeCalcAbreLaPlanillaCompleta)
{
    calc->typed("rep-proyecto", "Edificio Los Aromos");
    calc->typed("rep-numero", "IH-2026-014");
    calc->STATE.gastos.af.clear();
    gastos::addArtRow(*calc, "af");
    gastos::selArt(*calc, "af", 0, "Lo");
    gastos::updArtCant(*calc, "af", 0, "3");
    calc->typed("est-usuarios", "10");
    calc->typed("est-dot", "150");
    calc->typed("est-tipo", "1");
    calc->run("estanque", "calcular");
    calc->cubicacion = Json::array({cubicacion::registroItem({"Tuberías", "PPR 20 & codos", "", "m", 12.5, "", true})});
    const reporte::ArchivoExcel a = reporte::armarExcel(*calc, "all");

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cx-planilla-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / a.nombre, std::ios::binary) << a.bytes;
    const std::string orden = "soffice -env:UserInstallation=file://" + (dir / "perfil").string()
        + " --headless --infilter=\"HTML (StarCalc)\" --convert-to \"csv:Text - txt - csv (StarCalc):44,34,76\""
        + " --outdir \"" + dir.string() + "\" \"" + (dir / a.nombre).string() + "\" >/dev/null 2>&1";
    EXPECT_EQ(std::system(orden.c_str()), 0);
    std::stringstream hoja;
    hoja << std::ifstream(dir / std::filesystem::path(a.nombre).replace_extension(".csv")).rdbuf();
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(hoja.str().empty()) << "LibreOffice no convirtió la planilla: ejecute scripts/setup";
    // Each row with its empty cells dropped: where a title spans columns is the reader's layout.
    std::string csv = "\n", linea;
    while (std::getline(hoja, linea)) {
        std::string fila;
        std::size_t ini = 0;
        while (ini <= linea.size()) {
            const std::size_t fin = std::min(linea.find(',', ini), linea.size());
            if (fin > ini)
                fila += (fila.empty() ? "" : ",") + linea.substr(ini, fin - ini);
            ini = fin + 1;
        }
        csv += fila + "\n";
    }
    for (const char* esperado : {
             "\nMemoria de Calculo\n",  // the header's title
             "\nProyecto,Edificio Los Aromos,Proyectista,—\n",
             "\nN Proyecto,IH-2026-014,Etapa,—\n",  // a code stays text
             "\nGastos por Artefacto - Agua Fria (AF) | QMP = 1.7391 x QI elevado a 0.6891 (NCh 2485)\n",
             "\n1.00,Lavatorio,Lo,3.00,8.00,24.00\n",  // numbers, read whatever the reader's locale
             "\nQMP INSTALACION - NCh 2485 (L/min):,15.54\n",
             "\nFactor instalacion:,Sin arranque público (Factor 1.0)\n",
             "\nVOLUMEN RECOMENDADO +20% (m3):,1.80\n",
             "\nRed Contra Incendio - Rociadores NFPA 13\n",
             "\n1.00,PPR 20 & codos,—,m,12.50,—,Manual\n",
             "\nTotal items: 1 — Auto: 0 — Manual: 1\n",
         })
        EXPECT_NE(csv.find(esperado), std::string::npos) << esperado << "\n" << csv;
}

}  // namespace
