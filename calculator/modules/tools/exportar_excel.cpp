/*
 * Builds the .xls spreadsheet export. HOJAS_EXCEL maps each module key to row builders, which are
 * plain functions that read the calculator and return markup rows. armarExcel runs the builders of
 * every module that is registered, available and included, appends the issuer footer, and wraps
 * the rows under a project header into the file. exportModuleXLSX then hands those bytes to the
 * document sink. A builder that throws a std::exception is logged and left out while the rest
 * still run, and tituloHoja names the sheet from a table of its own, kept apart from HOJAS_EXCEL.
 */
#include "exportar_excel.h"

#include <exception>

#include "calculator/core/project_file.h"
#include "calculator/exports/xls_markup.h"
#include "calculator/modules/hot_water/acs_reporte.h"
#include "calculator/modules/hot_water/solar_reporte.h"
#include "calculator/modules/rainwater/alluvias_reporte.h"
#include "calculator/modules/safety/cubicacion_reporte.h"
#include "calculator/modules/safety/nch2485_reporte.h"
#include "calculator/modules/safety/rci_reporte.h"
#include "calculator/modules/wastewater/fosa_reporte.h"
#include "calculator/modules/wastewater/peas_reporte.h"
#include "calculator/modules/wastewater/ptas_reporte.h"
#include "calculator/modules/wastewater/ueh_reporte.h"
#include "calculator/modules/water_supply/arranque_reporte.h"
#include "calculator/modules/water_supply/bomba_reporte.h"
#include "calculator/modules/water_supply/cinetico_reporte.h"
#include "calculator/modules/water_supply/estanque_reporte.h"
#include "calculator/modules/water_supply/gastos_reporte.h"
#include "calculator/modules/water_supply/medidor_reporte.h"
#include "calculator/modules/water_supply/perdidas_reporte.h"
#include "common/format.h"

namespace cx::reporte {

// Built once on first call; the order here is the row order of the complete spreadsheet. The fosa
// key carries five builders, the ptas one among them, so PTAS rows appear only when fosa is
// available and included.
const std::vector<HojaModulo>& HOJAS_EXCEL()
{
    static const std::vector<HojaModulo> hojas = {
        {"peas", {{"bPEAS", peas::bPEAS}}},
        {"alluvias", {{"bAlluvias", alluvias::bAlluvias}}},
        {"acs", {{"bACS", acs::bACS}}},
        {"solar", {{"bSolar", solar::bSolar}}},
        {"arranque", {{"bArranque", arranque::bArranque}}},
        {"gastos", {{"bGastos", gastos::bGastos}}},
        {"medidor", {{"bMAP", medidor::bMAP}}},
        {"perdidas", {{"bPerdidas", perdidas::bPerdidas}}},
        {"cinetico", {{"bCinetico", cinetico::bCinetico}}},
        {"ueh", {{"bUEH", ueh::bUEH}}},
        {"fosa",
            {{"bFosa", fosa::bFosa}, {"bDrenes", fosa::bDrenes}, {"bDesgrasadora", fosa::bDesgrasadora},
                {"bCamarasInspeccion", fosa::bCamarasInspeccion}, {"bPTAS", ptas::bPTAS}}},
        {"estanque", {{"bEstanque", estanque::bEstanque}}},
        {"bomba", {{"bBomba", bomba::bBomba}}},
        {"rci", {{"bRCI", rci::bRCI}}},
        {"nch2485", {{"bNCh2485", nch2485::bNCh2485}}},
        {"cubicacion", {{"bCubicacion", cubicacion::bCubicacion}}},
    };
    return hojas;
}

// True only for the sixteen keys of HOJAS_EXCEL.
bool tieneHojaExcel(const std::string& clave)
{
    for (const HojaModulo& h : HOJAS_EXCEL())
        if (clave == h.clave)
            return true;
    return false;
}

std::string tituloHoja(const std::string& clave)
{
    // The sixteen module keys plus "all"; a key missing here gets "Calculo" even when it has
    // builders.
    static const std::pair<const char*, const char*> TITULOS[] = {
        {"peas", "PEAS — Planta Elevadora AS"},
        {"alluvias", "Aguas Lluvias"},
        {"acs", "Calentador ACS"},
        {"solar", "Termo Solar SST"},
        {"arranque", "Arranque AP"},
        {"gastos", "Gastos por Artefacto"},
        {"medidor", "Medidor MAP"},
        {"perdidas", "P.Carga L.Equiv."},
        {"cinetico", "P.Carga M.Cinetico"},
        {"ueh", "UEH y Colectores"},
        {"fosa", "Fosa Septica"},
        {"estanque", "Estanque AP"},
        {"bomba", "Bomba AP"},
        {"rci", "Red Contra Incendio"},
        {"nch2485", "Verificacion NCh 2485"},
        {"cubicacion", "Cubicacion"},
        {"all", "Memoria de Calculo"},
    };
    for (const auto& [k, t] : TITULOS)
        if (clave == k)
            return t;
    return "Calculo";
}

namespace {

void registrar(const Calculadora& calc, const std::string& linea)
{
    // With no logger the line is dropped.
    if (calc.services().logger)
        calc.services().logger->log(linea);
}

std::string lineaContacto(const report::Producto& p)
{
    std::string s;
    // Email, messaging and web in that order, blank parts skipped: an email alone gives just that
    // address, all three give "a | b | c".
    for (const std::string& parte : {p.contactoEmail, p.mensajeria, p.contactoWeb})
        if (!parte.empty())
            s += (s.empty() ? "" : " | ") + parte;
    return s;
}

}  // namespace

ArchivoExcel armarExcel(const Calculadora& calc, const std::string& clave, const report::Exclusion& excluidas)
{
    const report::Emisor emisor = report::getEmpresaEfectiva(calc);
    const ProjData p = getProjData(calc);
    const std::string titulo = tituloHoja(clave);
    // When the project name is the not-computed marker, the other project field is used instead.
    const std::string proyecto = p.proy != NOT_COMPUTED ? p.proy : p.proj;

    std::string filas;
    for (const HojaModulo& h : HOJAS_EXCEL()) {
        const ModuleDecl* m = calc.module(h.clave);
        // A module is skipped when it is not registered, not available, or cxInc leaves it out for
        // this key and exclusion set.
        if (!m || !m->available || !report::cxInc(h.clave, clave, excluidas))
            continue;
        // Each builder on its own: one that fails is logged and left out, the others still run.
        for (const ConstructorHoja& c : h.constructores) {
            // Only std::exception is caught; anything else still leaves armarExcel.
            try {
                filas += c.filas(calc);
            } catch (const std::exception& e) {
                registrar(calc, std::string(c.nombre) + ": " + e.what());
            }
        }
    }
    const report::Producto producto = report::productoDe(calc);
    // The footer is appended even when no builder added rows.
    filas += xls::xFooter(
        {emisor.nombre, emisor.profesional, emisor.email, emisor.telefono, producto.version, lineaContacto(producto)});

    // The company name goes into the header only for the user's own issuer.
    const xls::Encabezado e{
        emisor.esPropia ? emisor.nombre : std::string(), titulo, proyecto, p.ing, p.ubi, p.fecha, p.num, p.etapa};
    ArchivoExcel a;
    // An empty project name becomes "Proyecto" in the file name.
    a.nombre = xls::nombreArchivo(clave, proyecto.empty() ? std::string("Proyecto") : proyecto);
    a.bytes = xls::documento(titulo, xls::xHeader(e), filas);
    return a;
}

void exportModuleXLSX(Calculadora& calc, const std::string& clave, const report::Exclusion& excluidas)
{
    registrar(calc, "[Caudalix] Exportando Excel: " + clave);
    // The file is logged and built before the sink is checked, so without a sink the builders
    // still run and then this throws.
    ArchivoExcel a = armarExcel(calc, clave, excluidas);
    if (!calc.services().documents)
        throw std::runtime_error("no hay dónde guardar documentos");
    const std::string nombre = a.nombre;
    // The bytes move into the offer, so the name is copied out first for the callback's toast;
    // calc is captured by reference.
    calc.services().documents->offerDocument(nombre, std::move(a.bytes), [&calc, nombre](const DocumentResult& r) {
        switch (r.outcome) {
        case DocumentOutcome::Saved: calc.showToast("Excel descargado: " + nombre); break;
        case DocumentOutcome::Failed: calc.showToast("No se pudo guardar el Excel: " + r.error); break;
        case DocumentOutcome::Cancelled: break;
        }
    });
}

void exportAllXLSX(Calculadora& calc, const report::Exclusion& excluidas)
{
    // The complete spreadsheet is the single-module path with CLAVE_TODO as the key.
    exportModuleXLSX(calc, report::CLAVE_TODO, excluidas);
}

}  // namespace cx::reporte
