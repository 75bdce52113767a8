/*
 * Turns the current rows of the water network or the sewer into their exports. datosExportacion is
 * the single source: it reads the panel's parameters, computes the chosen network again with
 * calcularRed from the shared tables, and returns titles, file name, parameter and flow pairs,
 * column names, rounded cells and per-column decimals. hojaExportacion lays that out as one
 * worksheet and writes the design flows as formulas over the parameter cells. ospExportXLSX
 * serialises the sheet and hands it to the document service. seccionesRed renders the same data as
 * a print document, and ospExportPDF passes the module id "redap" or "alcant" to the report
 * exporter.
 */
#include "redes_exportar.h"

#include <cmath>

#include "alcant.h"
#include "calculator/core/project_file.h"
#include "calculator/modules/tools/reporte.h"
#include "calculator/reports/emisor.h"
#include "common/format.h"
#include "redap.h"

namespace cx::redes {

namespace {

// The project as the file names carry it: the project field, else "" (the caller picks the
// fallback), characters outside A–Z, a–z, 0–9, "_" and "-" replaced by "_".
std::string proyecto(const Calculadora& calc)
{
    const std::string p = getProjData(calc).proy;
    // The project field's placeholder "—" counts as no project, so callers get an empty string:
    // the file name then uses "Proyecto" and the sheet's project cell stays blank.
    return p == "—" ? std::string() : p;
}

std::string limpio(const std::string& s)
{
    std::string out;
    // Bytes are read unsigned so that those above 127 compare correctly. Each byte of a multi-byte
    // character becomes its own "_", so in UTF-8 the two-byte "ñ" of "Año" gives "A__o".
    for (unsigned char ch : s) {
        const bool ok =
            (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-';
        out += ok ? static_cast<char>(ch) : '_';
    }
    return out;
}

// A number as the table shows it, stored as a number.
xlsx::Celda redondeado(double v, int decimales)
{
    // Rounds half away from zero at the given decimals, so the workbook holds the number the panel
    // shows: 3.14159 with 2 decimals is round(314.159) / 100 = 3.14.
    const double f = std::pow(10.0, decimales);
    return xlsx::numero(std::round(v * f) / f);
}

}  // namespace

BlockDecl bloqueExportar()
{
    BlockDecl b;
    b.title = "📤 Exportar:";
    b.buttons = {ButtonDecl{.text = "📄 PDF", .action = "pdf"}, ButtonDecl{.text = "📊 Excel", .action = "xlsx"}};
    return b;
}

Exportacion datosExportacion(const Calculadora& calc, const std::string& red)
{
    Exportacion e;
    const std::string p = proyecto(calc);
    // An empty project becomes "Proyecto" before cleaning, so the name part of the file is never
    // empty.
    const std::string nombre = limpio(p.empty() ? "Proyecto" : p);
    // Any value other than "ap" builds the sewer export.
    if (red == "ap") {
        const redap::DatosAP d = redap::leerDatos(calc);
        e.titulo = "Agua Potable — Redes Públicas (NCh 691:2015)";
        e.hoja = "AP Redes";
        e.archivo = "Caudalix_AP_Redes_Publicas_" + nombre + ".xlsx";
        // hojaExportacion's flow formulas refer to the first six parameters by position, in this
        // order: population, allowance, unaccounted water, k1, k2, fire flow. Inserting or
        // reordering entries here moves those references.
        e.parametros = {{"Población [hab]", d.poblacion}, {"Dotación [L/hab/día]", d.dotacion},
            {"Aguas no contabilizadas [%]", d.anc}, {"k1 (máx. diario)", d.k1}, {"k2 (máx. horario)", d.k2},
            {"Caudal incendio [L/s]", d.qInc}, {"Presión inicial [m.c.a.]", d.lim.p0}};
        const redap::Caudales q = redap::caudalesDiseno(d.poblacion, d.dotacion, d.anc, d.k1, d.k2, d.qInc, d.conInc);
        e.conIncendio = d.conInc;
        e.caudales = {{"Q medio [L/s]", q.medio}, {"Q máx. diario [L/s]", q.maxDiario},
            {"Q máx. horario [L/s]", q.maxHorario}, {"Q diseño red [L/s]", q.diseno}};
        // One entry per column below. seccionesRed formats a numeric cell with the entry at the
        // cell's own position, so columns, decimals and every row's cells must keep the same
        // length and order. Text columns carry 0, which is never read for them.
        e.decimales = {0, 0, 2, 0, 2, 2, 1, 0};
        e.columnas = {"Tramo", "Long [m]", "Q [L/s]", "D [mm]", "V [m/s]", "hf [m]", "P final [m.c.a.]", "Estado"};
        // The results are computed again from the shared stretch table at export time; they are
        // not taken from the panel's displayed fields.
        for (const redap::ResultadoAP& r : redap::calcularRed(tablas(calc).ap, d.lim))
            e.filas.push_back({xlsx::texto(r.tramo), redondeado(r.largo, 0), redondeado(r.caudal, 2),
                redondeado(r.diametro, 0), redondeado(r.v, 2), redondeado(r.hf, 2), redondeado(r.pFin, 1),
                xlsx::texto(r.obs.empty() ? "Cumple" : "Revisar")});
    } else {
        const alcant::Parametros d = alcant::leerParametros(calc);
        e.titulo = "Alcantarillado Autolavado (NCh 1105:2019)";
        e.hoja = "Alcantarillado";
        e.archivo = "Caudalix_Alcantarillado_" + nombre + ".xlsx";
        e.parametros = {{"Densidad [hab/viv]", d.densidad}, {"Dotación [L/hab/día]", d.dotacion},
            {"Coef. recuperación", d.retorno}, {"n de Manning", d.n}, {"Diámetro mínimo [mm]", d.dMin},
            {"h/D máximo", d.hDMax}, {"Velocidad mín. [m/s]", d.vMin}, {"Velocidad máx. [m/s]", d.vMax}};
        e.decimales = {0, 0, 3, 2, 0, 1, 3, 2, 0};
        e.columnas = {"Tramo", "Pob. acum.", "Q medio [L/s]", "Q máx h. [L/s]", "Método", "D int. [mm]", "h/D",
            "V [m/s]", "Estado"};
        for (const alcant::ResultadoAS& r : alcant::calcularRed(tablas(calc).as, d))
            e.filas.push_back({xlsx::texto(r.tramo), xlsx::numero(r.poblacion), redondeado(r.q.medio, 3),
                redondeado(r.q.maximo, 2), xlsx::texto(r.q.metodo), redondeado(r.dInt, 1), redondeado(r.m.hD, 3),
                redondeado(r.m.v, 2), xlsx::texto(r.obs.empty() ? "Cumple" : "Revisar")});
    }
    return e;
}

xlsx::Hoja hojaExportacion(const Calculadora& calc, const std::string& red)
{
    const Exportacion e = datosExportacion(calc, red);
    const report::Emisor em = report::getEmpresaEfectiva(calc);
    xlsx::Hoja h;
    h.nombre = e.hoja;
    // There are at least five widths because the project row uses five cells (A–E), even when a
    // table has fewer columns. Column A is widened for the labels and the stretch names.
    h.anchos.assign(std::max<std::size_t>(e.columnas.size(), 5), 13.0);
    h.anchos[0] = 16.0;
    using xlsx::numero;
    using xlsx::texto;
    h.filas.push_back({texto(e.titulo, true)});
    h.filas.push_back({texto("Proyecto:"), texto(proyecto(calc)), texto(""), texto("Profesional:"),
        texto(em.profesional.empty() ? em.nombre : em.profesional)});
    h.filas.push_back({texto("Fecha:"), texto(getProjData(calc).fechaC)});
    h.filas.push_back({});
    h.filas.push_back({texto("PARÁMETROS DE DISEÑO", true)});
    for (const auto& [k, v] : e.parametros)
        h.filas.push_back({texto(k), numero(v)});
    if (!e.caudales.empty()) {
        // The design flows as formulas of the parameters above them (column B, spreadsheet rows
        // from 1): population, allowance, unaccounted water, k1, k2 and fire flow.
        const std::size_t p = h.filas.size() - e.parametros.size() + 1;
        const auto b = [p](std::size_t i) { return "B" + std::to_string(p + i); };
        // The flows start after a blank row and their heading, which is +3 in 1-based rows: with
        // 12 rows so far, the mean flow is B15. The formulas chain as max daily = k1·mean, max
        // hourly = k2·max daily, and design = max hourly, plus the fire flow only when
        // conIncendio.
        const std::size_t q = h.filas.size() + 3;
        const auto bq = [q](std::size_t i) { return "B" + std::to_string(q + i); };
        const std::string formulas[] = {
            "=" + b(0) + "*" + b(1) + "/86400*(1+" + b(2) + "/100)",
            "=" + b(3) + "*" + bq(0),
            "=" + b(4) + "*" + bq(1),
            "=" + bq(2) + (e.conIncendio ? "+" + b(5) : std::string()),
        };
        h.filas.push_back({});
        h.filas.push_back({texto("CAUDALES DE DISEÑO", true)});
        // formulas holds four entries, matching the four flows caudalesDiseno gives; more caudales
        // than that would read past the array.
        for (std::size_t i = 0; i < e.caudales.size(); ++i)
            h.filas.push_back({texto(e.caudales[i].first), xlsx::formula(formulas[i], e.caudales[i].second, 2)});
    }
    h.filas.push_back({});
    h.filas.push_back({texto("RESULTADOS POR TRAMO", true)});
    std::vector<xlsx::Celda> titulos;
    for (const std::string& c : e.columnas)
        titulos.push_back(texto(c, true));
    h.filas.push_back(std::move(titulos));
    for (const auto& f : e.filas)
        h.filas.push_back(f);
    h.filas.push_back({});
    std::string pie;
    // The footer joins the non-empty company name, e-mail and web with " · ". If all three are
    // empty, the footer row is blank.
    for (const std::string& s : {em.nombre, em.email, em.web})
        if (!s.empty())
            pie += (pie.empty() ? "" : " · ") + s;
    h.filas.push_back({texto(pie)});
    return h;
}

void ospExportXLSX(Calculadora& calc, const std::string& red)
{
    const xlsx::Hoja h = hojaExportacion(calc, red);
    const Result<std::string> bytes = xlsx::escribir(h);
    // A failed serialisation is reported in a toast, and nothing is offered.
    if (!bytes) {
        calc.showToast("No se pudo crear el Excel: " + bytes.error());
        return;
    }
    if (!calc.services().documents)
        throw std::runtime_error("no hay dónde guardar documentos");
    // The file name comes from a second call to datosExportacion, which computes the network
    // again; only its archivo is used. The callback holds calc by reference, so the calculator
    // must outlive the offer. A cancelled save shows nothing.
    calc.services().documents->offerDocument(
        datosExportacion(calc, red).archivo, bytes.value(), [&calc](const DocumentResult& r) {
            switch (r.outcome) {
            case DocumentOutcome::Saved: calc.showToast("Excel listo"); break;
            case DocumentOutcome::Failed: calc.showToast("No se pudo guardar el Excel: " + r.error); break;
            case DocumentOutcome::Cancelled: break;
            }
        });
}

void ospExportPDF(Calculadora& calc, const std::string& red)
{
    reporte::exportModulePDF(calc, red == "ap" ? "redap" : "alcant");
}

}  // namespace cx::redes

namespace cx::redes {

std::vector<report::Section> seccionesRed(const Calculadora& calc, const std::string& red)
{
    const Exportacion e = datosExportacion(calc, red);
    // The builder is keyed by the module ids "redap" and "alcant", the same ones ospExportPDF
    // passes.
    report::SectionBuilder b(red == "ap" ? "redap" : "alcant");
    b.heading(e.titulo, "Caudalix · Cálculo de Obras Públicas");
    b.h2("Parámetros de diseño");
    std::vector<report::KeyValue> kv;
    for (const auto& [k, v] : e.parametros)
        kv.push_back({k, plainNumber(v)});
    b.kv(std::move(kv));
    if (!e.caudales.empty()) {
        b.h2("Caudales de diseño");
        std::vector<report::Tile> tiles;
        for (const auto& [k, v] : e.caudales)
            tiles.push_back({k, fixed(v, 2), ""});
        b.tiles(std::move(tiles));
    }
    b.h2("Resultados por tramo");
    std::vector<std::vector<std::string>> filas;
    for (const auto& f : e.filas) {
        std::vector<std::string> fila;
        for (std::size_t i = 0; i < f.size(); ++i) {
            const xlsx::Celda& c = f[i];
            // Numeric cells print with their column's decimals, so the document matches the
            // rounded workbook and the panel's table; text cells print as they are.
            fila.push_back(c.numero ? fixed(*c.numero, e.decimales[i]) : c.texto);
        }
        filas.push_back(std::move(fila));
    }
    std::vector<int> calculadas;
    // Every column except the first, the stretch name, is passed as a calculated column.
    for (std::size_t i = 1; i < e.columnas.size(); ++i)
        calculadas.push_back(static_cast<int>(i));
    b.table(e.columnas, std::move(filas), std::move(calculadas));
    // Anything printed after this network's document starts on a new page.
    b.pageBreakAfter();
    return {b.build()};
}

}  // namespace cx::redes
