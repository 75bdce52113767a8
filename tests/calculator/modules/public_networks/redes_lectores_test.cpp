// The public networks read by outside programs. The workbook as a reader that does not recalculate
// sees it. The water network's Hazen–Williams losses and carried pressures against an independent solver:
// a branched network of ten pipes is written as an EPANET input file, solved by EPANET 2.2 under
// Node.js and compared pipe by pipe and junction by junction. The rounded coefficients 10.67 and
// 4.87 (against 10.667 and 4.871) account for up to about 0.4 %.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "calculator/exports/xlsx_libro.h"
#include "calculator/modules/public_networks/redap.h"
#include "calculator/modules/public_networks/redes_exportar.h"
#include "calculator_fixture.h"
#include "common/json.h"

using namespace cx;

namespace {

struct Nudo {
    const char* id;
    double cota;     // m
    double demanda;  // L/s
};

// N1 is the source at 30 m.c.a.; the main line N1…N5 with branches A, B, C and D.
const Nudo NUDOS[] = {{"N1", 102, 0}, {"N2", 100, 2.5}, {"N3", 99, 1.5}, {"N4", 98, 2}, {"N5", 97, 1}, {"A1", 101, 1.2},
    {"A2", 100.5, 0.8}, {"B1", 98.5, 2.2}, {"C1", 97.5, 1.1}, {"C2", 96, 0.9}, {"D1", 96.5, 0.6}};

struct Tubo {
    const char* id;
    const char* ini;
    const char* fin;
    double largo, d, c;  // m, mm, C
};
const Tubo TUBOS[] = {{"P1", "N1", "N2", 120, 110, 150}, {"P2", "N2", "N3", 95, 90, 140},
    {"P3", "N3", "N4", 80, 75, 150}, {"P4", "N4", "N5", 60, 63, 130}, {"P5", "N2", "A1", 70, 63, 150},
    {"P6", "A1", "A2", 55, 50, 120}, {"P7", "N3", "B1", 40, 63, 140}, {"P8", "N4", "C1", 65, 75, 100},
    {"P9", "C1", "C2", 50, 50, 150}, {"P10", "N5", "D1", 45, 40, 130}};

const Nudo& nudo(const std::string& id)
{
    for (const Nudo& n : NUDOS)
        if (id == n.id)
            return n;
    throw std::logic_error("nudo desconocido " + id);
}

// What a pipe carries in a tree: the demands of every junction beyond it.
double caudal(const std::string& fin)
{
    double q = nudo(fin).demanda;
    for (const Tubo& t : TUBOS)
        if (fin == t.ini)
            q += caudal(t.fin);
    return q;
}

std::string entradaEpanet(double p0)
{
    std::string s = "[TITLE]\nRed ramificada\n\n[JUNCTIONS]\n";
    for (const Nudo& n : NUDOS)
        if (std::string(n.id) != "N1")
            s += std::string(n.id) + " " + std::to_string(n.cota) + " " + std::to_string(n.demanda) + "\n";
    s += "\n[RESERVOIRS]\nN1 " + std::to_string(nudo("N1").cota + p0) + "\n\n[PIPES]\n";
    for (const Tubo& t : TUBOS)
        s += std::string(t.id) + " " + t.ini + " " + t.fin + " " + std::to_string(t.largo) + " " + std::to_string(t.d)
            + " " + std::to_string(t.c) + " 0 Open\n";
    s += "\n[OPTIONS]\nUnits LPS\nHeadloss H-W\nAccuracy 0.0000001\nTrials 200\n\n[END]\n";
    return s;
}

std::string ejecutar(const std::string& orden)
{
    std::string out;
    FILE* p = popen(orden.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    if (pclose(p) != 0)
        out.clear();
    return out;
}

}  // namespace

TEST(RedApEpanet, PerdidasYPresionesCoinciden)
{
    const double p0 = 30;
    const std::filesystem::path inp = std::filesystem::temp_directory_path() / "cx-red-epanet.inp";
    std::ofstream(inp) << entradaEpanet(p0);
    const std::string salida = ejecutar(
        std::string("node \"") + CX_EPANET_SCRIPT + "\" \"" + CX_EPANET_MODULOS + "\" \"" + inp.string() + "\"");
    std::filesystem::remove(inp);
    ASSERT_FALSE(salida.empty()) << "EPANET no respondió: ejecute scripts/setup (Node.js y epanet-js)";
    const Json r = parseJson(salida);

    // Each pipe is the last stretch of the chain from the source to its end junction, computed as
    // the panel computes a chain of rows.
    std::map<std::string, double> presion;
    for (const Tubo& t : TUBOS) {
        std::vector<redes::TramoAP> cadena;
        std::string fin = t.fin;
        while (fin != "N1") {
            for (const Tubo& u : TUBOS)
                if (fin == u.fin) {
                    cadena.insert(cadena.begin(),
                        redes::TramoAP{
                            u.ini, u.fin, nudo(u.ini).cota, nudo(u.fin).cota, u.largo, caudal(u.fin), u.d, u.c});
                    fin = u.ini;
                    break;
                }
        }
        redap::Limites lim;
        lim.p0 = p0;
        const auto res = redap::calcularRed(cadena, lim);
        const double hf = res.back().hf;
        const double hfEpanet = r["links"][t.id].get<double>();
        SCOPED_TRACE(t.id);
        EXPECT_NEAR(hf, hfEpanet, 0.005 * hfEpanet);
        const double pEpanet = r["nodes"][t.fin].get<double>();
        EXPECT_NEAR(res.back().pFin, pEpanet, 0.005 * pEpanet);
        presion[t.fin] = res.back().pFin;
    }
    EXPECT_EQ(presion.size(), 10u);
}

struct LibroLeido : test::CalculatorTest {};

// The stored values of the workbook are the numbers the result table shows.
TEST_F(LibroLeido, ValoresDeLaTabla)
{
    calc->run("redap", "calcular");
    const Result<std::string> bytes = xlsx::escribir(redes::hojaExportacion(*calc, "ap"));
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    const std::filesystem::path ruta = std::filesystem::temp_directory_path() / "cx-libro-leido.xlsx";
    std::ofstream(ruta, std::ios::binary) << bytes.value();
    const std::string hoja = ejecutar(std::string("python3 \"") + CX_LEER_XLSX + "\" \"" + ruta.string() + "\"");
    std::filesystem::remove(ruta);
    ASSERT_FALSE(hoja.empty()) << "python3 no leyó el libro";
    EXPECT_EQ(hoja.substr(0, 10), "#AP Redes\n");
    for (const char* fila : {"Q máx. horario [L/s]\t5.41666", "N1 → N2\t120\t12\t110\t1.26\t1.54\t30.5\tCumple\n",
             "N4 → N5\t60\t3\t63\t0.96\t0.89\t28.8\tCumple\n", "PARÁMETROS DE DISEÑO\n"})
        EXPECT_NE(hoja.find(fila), std::string::npos) << fila << "\n" << hoja;
}

// LibreOffice, the spreadsheet program a user opens it with, shows the same numbers: the sheet as
// LibreOffice headless converts it to CSV in UTF-8 (with a profile of its own in a temporary
// folder).
TEST_F(LibroLeido, LibreOfficeMuestraLosMismosNumeros)
{
    calc->run("redap", "calcular");
    const Result<std::string> bytes = xlsx::escribir(redes::hojaExportacion(*calc, "ap"));
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cx-libreoffice-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path ruta = dir / "red.xlsx";
    std::ofstream(ruta, std::ios::binary) << bytes.value();
    ejecutar("soffice -env:UserInstallation=file://" + (dir / "perfil").string()
        + " --headless --convert-to \"csv:Text - txt - csv (StarCalc):44,34,76\" --outdir \"" + dir.string() + "\" \""
        + ruta.string() + "\" 2>&1");
    std::stringstream hoja;
    hoja << std::ifstream(dir / "red.csv").rdbuf();
    std::filesystem::remove_all(dir);
    ASSERT_FALSE(hoja.str().empty()) << "LibreOffice no convirtió el libro: ejecute scripts/setup";
    for (const char* fila : {"N1 → N2,120,12,110,1.26,1.54,30.5,Cumple", "N4 → N5,60,3,63,0.96,0.89,28.8,Cumple"})
        EXPECT_NE(hoja.str().find(fila), std::string::npos) << fila << "\n" << hoja.str();
}
