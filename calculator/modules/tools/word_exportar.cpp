/*
 * Turns the calculator's current state into Word documents and hands them to the host's document
 * service. A module report goes through report::armarDocumento with the Word target and then
 * report::wordDocumento. The EETT is built differently: datosEETT fills a report::DatosEETT field
 * by field from the project card, the issuer, the cold-water fixtures, the meter, the connection,
 * the UEH list, the budget and the rainwater results, and report::eettDocumento renders it. Both
 * exports end in ofrecerDocumento, whose outcome reaches the user later as a toast.
 */
#include "word_exportar.h"

#include <stdexcept>

#include "calculator/core/demanda.h"
#include "calculator/core/links.h"
#include "calculator/core/pais.h"
#include "calculator/core/project_file.h"
#include "calculator/modules/tools/presupuesto.h"
#include "calculator/modules/tools/reporte.h"
#include "calculator/modules/wastewater/ueh.h"
#include "calculator/modules/water_supply/arranque.h"
#include "calculator/modules/water_supply/gastos_reporte.h"
#include "calculator/reports/html.h"
#include "calculator/reports/lectura.h"
#include "calculator/reports/word.h"
#include "common/format.h"
#include "common/services.h"

namespace cx::reporte {

std::string documentoWord(const Calculadora& calc, const std::string& clave, const report::Exclusion& excluidas)
{
    // The same document assembly the other targets use, here with Target::Word and without the
    // sections listed in `excluidas`, serialized as the Word text.
    return report::wordDocumento(report::armarDocumento(calc, report::Target::Word, clave, excluidas));
}

std::string nombreWord(const Calculadora& calc, const std::string& clave)
{
    // The project name is trimmed before report::nombreArchivoWord builds the file name; the key
    // goes in unchanged.
    return report::nombreArchivoWord(clave, trim(calc.fields().text("rep-proyecto")));
}

namespace {

void ofrecerDocumento(Calculadora& calc, const std::string& nombre, const std::string& bytes, const std::string& aviso)
{
    // Without a document service nothing is offered, and the caller gets an exception rather than
    // a silent no-op.
    if (!calc.services().documents)
        throw std::runtime_error("no hay dónde guardar documentos");
    // The callback may run after this function returns, so the file name and the notice are
    // captured by value; `calc` is captured by reference and must outlive the pending save. A
    // cancelled save shows nothing.
    calc.services().documents->offerDocument(nombre, bytes, [&calc, nombre, aviso](const DocumentResult& r) {
        switch (r.outcome) {
        case DocumentOutcome::Saved: calc.showToast(aviso + " descargado: " + nombre); break;
        case DocumentOutcome::Failed: calc.showToast("⚠ No se pudo guardar " + nombre + ": " + r.error); break;
        case DocumentOutcome::Cancelled: break;
        }
    });
}

}  // namespace

namespace {

bool existe(const Calculadora& calc, const char* clave)
{
    // A module counts as present only when it is declared and also marked available; sections that
    // belong to absent modules keep their placeholders.
    const ModuleDecl* m = calc.module(clave);
    return m && m->available;
}

std::string campo(const Calculadora& calc, const char* id, const std::string& siVacio)
{
    // Trimmed text of the field, or `siVacio` when only blanks were typed; for example, "  " in
    // rep-comuna gives "COMUNA, REGIÓN".
    const std::string t = trim(calc.fields().text(id));
    return t.empty() ? siVacio : t;
}

// The connection's diameter as its choice shows it ("PEAD PN10 — ø int 26.2 mm"), its material's
// name and the real length typed.
void datosArranque(const Calculadora& calc, report::DatosEETT& d)
{
    // All three start as a dash, so the EETT shows a dash when the connection module is absent or
    // a value is unknown.
    d.arranqueDn = d.arranqueMaterial = d.arranqueLongitud = "—";
    if (!existe(calc, "arranque"))
        return;
    const std::string familia = calc.fields().text("arr-material");
    const std::string dn = calc.fields().text("arr-dn");
    // The diameter choices of the selected material family; a family with none falls back to the
    // generic list, so a bare value can still find its label.
    std::vector<arranque::OpcionDn> opciones = arranque::opcionesDnFamilia(calc.MATERIALES, familia);
    if (opciones.empty())
        opciones = arranque::DN_GENERICOS();
    // A value that is not among the options still reads "ø int <value> mm"; a matching option
    // replaces it with that option's label, and the last match wins.
    d.arranqueDn = dn.empty() ? "—" : "ø int " + dn + " mm";
    for (const arranque::OpcionDn& o : opciones)
        if (o.valor == dn)
            d.arranqueDn = o.texto;
    if (const arranque::MaterialArranque* m = arranque::materialArranque(familia))
        d.arranqueMaterial = arranque::nombreMaterial(*m);
    d.arranqueLongitud = report::valor(calc, "arr-lreal");
}

std::string fechaHora(const Calculadora& calc)
{
    // Without a clock, the generation time is a dash.
    const Clock* clock = calc.services().clock;
    if (!clock)
        return "—";
    const std::int64_t ms = clock->nowMs();
    const int offset = clock->utcOffsetMinutes(ms);
    // Minutes since the epoch are shifted to local time and reduced to the minute of the day; the
    // extra + 1440 keeps the result in 0..1439 when `minutos` is negative. Example: ms = 0 with
    // offset −180 gives −180, then (−180 % 1440 + 1440) % 1440 = 1260, which reads 21:00.
    const std::int64_t minutos = ms / 60000 + offset;
    const std::int64_t delDia = ((minutos % 1440) + 1440) % 1440;
    // Hours and minutes are zero-padded to two digits, so 7 and 5 become "07:05".
    const std::string hh = (delDia / 60 < 10 ? "0" : "") + std::to_string(delDia / 60);
    const std::string mm = (delDia % 60 < 10 ? "0" : "") + std::to_string(delDia % 60);
    return shortNumericDateEsCl(civilFromMs(ms, offset)) + " " + hh + ":" + mm;
}

// The quotation's priced lines for the budget section: the list being edited, else the one the
// settings keep (the panel may not have been opened in this session). A line without a description
// is left out, a missing unit reads "UN"; the amounts follow the quotation's own rounding.
std::optional<report::PresupuestoEETT> presupuestoEETT(const Calculadora& calc)
{
    // The in-memory list takes priority. The copy kept in the settings is read only when that list
    // is empty and a settings service exists; a missing key passes empty text to itemsDeJson.
    std::vector<presupuesto::Item> items = presupuesto::estado(calc).items;
    if (items.empty() && calc.services().settings)
        items = presupuesto::itemsDeJson(calc.services().settings->get(presupuesto::CLAVE_ITEMS).value_or(""));
    // Lines with a blank description are dropped before the totals are computed, so t.precios and
    // t.lineas are indexed like the filtered `items`. With nothing left, there is no budget
    // section.
    std::erase_if(items, [](const presupuesto::Item& i) { return trim(i.desc).empty(); });
    if (items.empty())
        return std::nullopt;
    const presupuesto::Totales t = presupuesto::presTotales(items, true);
    report::PresupuestoEETT pr;
    for (std::size_t k = 0; k < items.size(); ++k)
        pr.filas.push_back({trim(items[k].desc), trim(items[k].unidad).empty() ? "UN" : items[k].unidad,
            plainNumber(items[k].cant), presupuesto::fmtCLP(t.precios[k]), presupuesto::fmtCLP(t.lineas[k])});
    pr.neto = presupuesto::fmtCLP(t.neto);
    pr.iva = presupuesto::fmtCLP(t.iva);
    pr.total = presupuesto::fmtCLP(t.total);
    return pr;
}

}  // namespace

report::DatosEETT datosEETT(const Calculadora& calc)
{
    report::DatosEETT d;
    const ProjData p = getProjData(calc);
    const report::Producto producto = report::productoDe(calc);
    d.tipo = calc.fields().text("rep-tipo");
    // Each project-card value that reads "—" is replaced by an EETT placeholder, and a missing
    // engineer is replaced by the product's professional. The number and the stage pass through
    // unchanged; the date is upper-cased.
    d.proyecto = p.proy == "—" ? "PROYECTO DE INSTALACIONES SANITARIAS" : p.proy;
    d.ubicacion = p.ubi == "—" ? "DIRECCIÓN POR DEFINIR" : p.ubi;
    d.proyectista = p.ing == "—" ? producto.profesional : p.ing;
    d.numero = p.num;
    d.etapa = p.etapa;
    d.comuna = campo(calc, "rep-comuna", "COMUNA, REGIÓN");
    d.propietario = campo(calc, "rep-propietario", "PROPIETARIO POR DEFINIR");
    d.factibilidad = campo(calc, "rep-factibilidad", "POR INGRESAR");
    d.sanitaria = campo(calc, "rep-sanitaria", "EMPRESA SANITARIA");
    d.fecha = report::mayusculas(p.fecha);
    d.generado = fechaHora(calc);
    d.emisor = report::getEmpresaEfectiva(calc);
    d.version = producto.version;

    // The cold-water list and its probable flow by the method of the active country.
    for (const FixtureRow& f : calc.STATE.gastos.af)
        if (f.cant > 0)
            d.artefactos.push_back({gastos::nombreFila(f), f.simb, f.cant, f.qi});
    // Only fixtures with a positive count are listed, but the probable flow is computed over the
    // whole cold-water list by the active country's method.
    const QmpPais q = cxQMPporPais(calc, calc.STATE.gastos.af, "af");
    d.metodoQmp = q.metodo;
    // Set only when the active demand method is "chile".
    d.formulaNch2485 = cxDemandaMetodo(calc) == "chile";
    // Fixture units ("UG") are shown without decimals and any other input with two, e.g. "34 UG".
    d.entradaMetodo = fixed(q.entrada, q.unidad == "UG" ? 0 : 2) + " " + q.unidad;
    // A flow already calculated on its panel is quoted exactly as that field shows it, so the EETT
    // and the panel agree; otherwise the method's value is printed with two decimals.
    d.qmp = report::calculado(calc, link::QMP_AF) ? calc.fields().text(link::QMP_AF) : fixed(q.qmp, 2);

    // The meter diameter is read only when the meter module is available; otherwise it is a dash.
    d.diametroMedidor = existe(calc, "medidor") ? report::texto(calc, link::MAP_RESULT) : std::string("—");
    datosArranque(calc, d);

    if (existe(calc, "ueh")) {
        // The index class is read once and applied to every row. Rows without a count are skipped,
        // and a row's name falls back to its symbol, then to a dash.
        const int clase = ueh::claseIndice(calc);
        for (const UehRow& r : calc.STATE.ueh)
            if (r.cant > 0)
                d.ueh.push_back({r.nombre.empty() ? (r.simb.empty() ? "—" : r.simb) : r.nombre, r.simb, r.cant,
                    ueh::uehPorArtefacto(calc, r, clase)});
    }

    // An optional section is included only when its field reads exactly "1".
    d.incluirAguasLluvias = calc.fields().text("rep-inc-aalluvias") == "1";
    d.incluirRci = calc.fields().text("rep-inc-rci") == "1";
    d.incluirApu = calc.fields().text(reporte::INC_APU) == "1";
    // The budget is assembled only when the APU section is ticked, so otherwise the settings are
    // never read.
    if (d.incluirApu)
        d.presupuesto = presupuestoEETT(calc);
    // Rainwater data are filled only when that module exists and has a computed flow; otherwise
    // `aguasLluvias` keeps its default value.
    if (existe(calc, "alluvias") && report::calculado(calc, "al-m-Q"))
        d.aguasLluvias = report::AguasLluviasEETT{report::texto(calc, "al-m-ciudad"), report::texto(calc, "al-m-T"),
            report::texto(calc, "al-m-Ides"), report::valor(calc, "al-area") + " m²", report::texto(calc, "al-m-Q")};
    return d;
}

std::string documentoEETT(const Calculadora& calc)
{
    return report::eettDocumento(datosEETT(calc));
}

void exportEETT(Calculadora& calc)
{
    // The file takes the fixed key "EETT" and the trimmed project name. The document is built
    // before the save is offered, so it reflects the state at the moment of the click.
    const std::string proyecto = calc.fields().text("rep-proyecto");
    ofrecerDocumento(calc, report::nombreArchivoWord("EETT", trim(proyecto)), documentoEETT(calc), "EETT");
}

void exportModuleWord(Calculadora& calc, const std::string& clave, const report::Exclusion& excluidas)
{
    ofrecerDocumento(calc, nombreWord(calc, clave), documentoWord(calc, clave, excluidas), "Word");
}

}  // namespace cx::reporte
