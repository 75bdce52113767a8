/*
 * Declares the report panel and builds its two summaries. Its actions mostly write into the
 * module's Estado, such as a print request, a chosen export format or the rebuilt summary, then
 * notify a topic so the listening widgets react. resumenPantalla turns computed field texts and
 * the fixture lists into sections, cutting long tables at FILAS_EN_PANTALLA rows. resumenReporte
 * computes its flows from the cold-water fixtures and returns nothing for the print target. existe
 * decides which tiles and sections appear, and entering the panel dates the project and rebuilds
 * the summary.
 */
#include "reporte.h"

#include "calculator/core/demanda.h"
#include "calculator/core/project_file.h"
#include "calculator/modules/safety/nch2485.h"
#include "calculator/modules/tools/word_exportar.h"
#include "calculator/modules/water_supply/gastos_reporte.h"
#include "calculator/modules/water_supply/perdidas.h"
#include "calculator/reports/html.h"
#include "calculator/reports/lectura.h"
#include "common/format.h"
#include "common/number.h"

namespace cx::reporte {

namespace {

using report::Section;
using report::SectionBuilder;
using report::Target;
using report::Tile;

// A module counts only when the calculator declares it and marks it available. An undeclared key
// gives false instead of failing.
bool existe(const Calculadora& calc, const char* clave)
{
    const ModuleDecl* m = calc.module(clave);
    return m && m->available;
}

// Installed flow is the sum of quantity × unit QI. For example, three fixtures of 6 and one of 12
// give 18 + 12 = 30.
double qiDe(const std::vector<FixtureRow>& filas)
{
    double qi = 0;
    for (const FixtureRow& f : filas)
        qi += f.cant * f.qi;
    return qi;
}

// An uncomputed field gives nullopt even if its text contains digits, because the text is parsed
// only after report::calculado confirms a result.
std::optional<double> numeroDe(const Calculadora& calc, const char* id)
{
    return report::calculado(calc, id) ? parseFirstNumber(calc.fields().text(id)) : std::nullopt;
}

// An uncomputed value prints the NOT_COMPUTED marker instead of a number.
std::string conDecimales(const Calculadora& calc, const char* id, int decimales)
{
    const auto v = numeroDe(calc, id);
    return v ? fixed(*v, decimales) : std::string(NOT_COMPUTED);
}

// The rows a table of the on-screen summary shows: a building's lists fit whole; a list of
// thousands (a project of many units) would take the window minutes to lay out as rich text, so
// the rest is counted in a line and left to the documents, which carry every row.
void filasOmitidas(SectionBuilder& b, std::size_t total)
{
    // A list at or under the limit prints no line. Only the overflow is counted, as total minus
    // FILAS_EN_PANTALLA.
    if (total > FILAS_EN_PANTALLA)
        b.line("… y " + std::to_string(total - FILAS_EN_PANTALLA)
                + " filas más: el informe completo (PDF, Word y Excel) las incluye todas.",
            Tone::Grey);
}

// The QI total is recomputed as cant × qi with one decimal. A missing symbol shows NOT_COMPUTED,
// and an empty list prints only "Sin datos" under its heading.
void tablaArtefactos(SectionBuilder& b, const char* titulo, const std::vector<FixtureRow>& filas)
{
    b.heading(titulo);
    if (filas.empty()) {
        b.line("Sin datos", Tone::Grey);
        return;
    }
    std::vector<std::vector<std::string>> t;
    for (std::size_t i = 0; i < filas.size() && i < FILAS_EN_PANTALLA; ++i) {
        const FixtureRow& f = filas[i];
        t.push_back({gastos::nombreFila(f), f.simb.empty() ? std::string(NOT_COMPUTED) : f.simb, plainNumber(f.cant),
            plainNumber(f.qi), fixed(f.cant * f.qi, 1)});
    }
    b.table({"Artefacto", "Símb.", "Cant.", "QI unit.", "QI total"}, std::move(t), {4});
    filasOmitidas(b, filas.size());
}

// Choice options in TIPO_DATA order, each using clave as its value and etiqueta as its label, with
// the third member left empty.
std::vector<Option> tiposProyecto()
{
    std::vector<Option> out;
    for (const report::TipoProyecto& t : report::TIPO_DATA())
        out.push_back({t.clave, t.etiqueta, ""});
    return out;
}

}  // namespace

// State shared between these actions and the panel's widgets, kept under the key "reporte".
Estado& estado(Calculadora& calc)
{
    return calc.moduleState<Estado>("reporte");
}

// Stores a Print request for one module with its exclusions, then notifies TOPIC_IMPRESION so the
// listener carries it out. The toast names the buttons that finish the export.
void exportModulePDF(Calculadora& calc, const std::string& clave, const report::Exclusion& excluidas)
{
    estado(calc).impresion = Impresion{Target::Print, clave, excluidas, false};
    calc.notify(TOPIC_IMPRESION);
    calc.showToast("PDF listo — pulse \"⬇ Exportar a PDF\" o \"💾 Guardar PDF\"");
}

// A preview request with no exclusions. Unlike exportModulePDF, it shows no toast.
void imprimirPrevia(Calculadora& calc, const std::string& clave)
{
    estado(calc).impresion = Impresion{Target::Preview, clave, {}, true};
    calc.notify(TOPIC_IMPRESION);
}

// Stores the chosen format and notifies TOPIC_SELECCION. Picking the modules is left to whatever
// listens on that topic.
void cxSelExport(Calculadora& calc, const std::string& formato)
{
    estado(calc).formatoSeleccion = formato;
    calc.notify(TOPIC_SELECCION);
}

// Keeps the order of CX_MOD_ORDER. The "resumen" entry has no module of its own, so its
// availability follows the report module itself.
std::vector<report::ModuloInforme> modulosSeleccionables(const Calculadora& calc)
{
    std::vector<report::ModuloInforme> out;
    for (const report::ModuloInforme& m : report::CX_MOD_ORDER()) {
        const std::string clave = m.clave;
        const bool propio = clave == "resumen" ? existe(calc, "reporte") : existe(calc, m.clave);
        if (propio)
            out.push_back(m);
    }
    return out;
}

// Rebuilt from the current field texts each time it is called. The sections come in a fixed order,
// and the optional ones depend on existe.
std::vector<Section> resumenPantalla(const Calculadora& calc)
{
    std::vector<Section> out;
    {
        SectionBuilder b("resumen");
        b.heading("Resumen Ejecutivo");
        std::vector<Tile> tiles = {
            {"QI Agua Fría", report::texto(calc, "qi-af"), "L/min"},
            {"QMP Agua Fría", report::texto(calc, "qmp-af"), "L/min", Tone::Green},
            {"QI Agua Caliente", report::texto(calc, "qi-ac"), "L/min"},
            {"QMP Agua Caliente", report::texto(calc, "qmp-ac"), "L/min", Tone::Green},
        };
        if (existe(calc, "medidor"))
            tiles.push_back({"Medidor MAP", report::texto(calc, "map-result"), ""});
        if (existe(calc, "ueh")) {
            tiles.push_back({"UEH Total", report::texto(calc, "ueh-total"), "UEH"});
            tiles.push_back({"Ø Colector AS", report::texto(calc, "ueh-diam"), ""});
        }
        // With all optional modules present there are eight tiles, which the loop below splits
        // into two rows of four; with none, the four flow tiles fill one row.
        if (existe(calc, "perdidas"))
            tiles.push_back({"Pérd. total AP", report::texto(calc, "perd-total"), "mca"});
        // Four tiles to a row, so a narrow panel keeps them readable.
        for (std::size_t i = 0; i < tiles.size(); i += 4)
            b.tiles(std::vector<Tile>(tiles.begin() + static_cast<long>(i),
                tiles.begin() + static_cast<long>(std::min(tiles.size(), i + 4))));
        out.push_back(b.build());
    }
    {
        SectionBuilder b("gastos");
        // Both fixture tables are always included, cold water first and hot water second.
        tablaArtefactos(b, "Artefactos Agua Fría", calc.STATE.gastos.af);
        tablaArtefactos(b, "Artefactos Agua Caliente", calc.STATE.gastos.ac);
        out.push_back(b.build());
    }
    if (existe(calc, "perdidas")) {
        SectionBuilder b("perdidas");
        b.heading("Tramos Pérdidas de Carga");
        // The stretches as the head-loss module computes them, not a blank "OK" per row.
        const std::vector<perdidas::TramoExport> tramos = perdidas::calcTramosExport(calc);
        if (tramos.empty()) {
            b.line("Sin tramos ingresados", Tone::Grey);
        } else {
            std::vector<std::vector<std::string>> filas;
            for (std::size_t i = 0; i < tramos.size() && i < FILAS_EN_PANTALLA; ++i) {
                const perdidas::TramoExport& t = tramos[i];
                // A stretch with both ends blank shows NOT_COMPUTED. A flow not in manual mode
                // gets the "auto ·" prefix, and the status gets a tick for "OK" and a cross
                // otherwise.
                filas.push_back({t.de.empty() && t.a.empty() ? std::string(NOT_COMPUTED) : t.de + "→" + t.a,
                    report::mayusculas(t.mat), plainNumber(t.dint), plainNumber(t.lReal),
                    t.qmpMode == "manual" ? fixed(t.qmpV, 2) : "auto · " + fixed(t.qmpV, 2), fixed(t.vel, 3),
                    fixed(t.perd, 4), fixed(t.pFin, 3), t.estado == "OK" ? "✓ OK" : "✗ " + t.estado});
            }
            b.table({"Tramo", "Tipo", "Ø int. (mm)", "L real (m)", "QMP (L/min)", "Vel (m/s)", "J·1.5L (mca)",
                        "P.Final (mca)", "Estado"},
                std::move(filas), {5, 6, 7, 8});
            filasOmitidas(b, tramos.size());
        }
        out.push_back(b.build());
    }
    if (existe(calc, "estanque")) {
        SectionBuilder b("estanque");
        b.heading("Estanque AP");
        // The m³ unit is appended even when the value is not computed.
        b.kv({{"Vol. mínimo", report::texto(calc, "est-vol") + " m³"},
            {"Vol. recomendado", report::texto(calc, "est-vol-rec") + " m³"}});
        out.push_back(b.build());
    }
    {
        SectionBuilder b("normativa");
        b.heading("Normativa Aplicada");
        b.line("📌 D.S. N°50 MINVU — Reglamento RIDAA (Instalaciones Domiciliarias AP y Alcantarillado)");
        b.line("📌 NCh 2794 — Estanques de agua potable · 📌 NCh 3241 — Alcantarillado domiciliario");
        b.line("📌 NCh 1360 — Fosas sépticas · 📌 D.S. 236 MINSAL — Reglamento general de alcantarillados");
        b.line("📌 Hazen-Williams (C según material) · 📌 QMP = 1.7391 × QI^0.6891 (RIDAA / NCh 2485)");
        out.push_back(b.build());
    }
    return out;
}

// The sections are stored and the flag set before the notification, so listeners always find the
// finished summary.
void generateReport(Calculadora& calc)
{
    Estado& e = estado(calc);
    e.resumen = resumenPantalla(calc);
    e.resumenGenerado = true;
    calc.notify(TOPIC_RESUMEN);
}

// The print target returns no section. Word gets an h1 heading; other targets get a heading with a
// subtitle.
std::vector<Section> resumenReporte(const Calculadora& calc, Target target)
{
    if (target == Target::Print)
        return {};
    SectionBuilder b("resumen");
    if (target == Target::Word)
        b.h1("RESUMEN EJECUTIVO");
    else
        b.heading("RESUMEN EJECUTIVO", "Instalación Sanitaria — Caudalix");
    // Always the NCh 2485 curve, as the Gastos section of the documents.
    const double qi = qiDe(calc.STATE.gastos.af);
    // QI here counts only cold-water fixtures, and QMP always comes from qmpHunter rather than a
    // computed field.
    std::vector<Tile> fila1 = {
        {"QI Total AF", fixed(qi, 1), "L/min"},
        {"QMP (NCh 2485)", fixed(qmpHunter(qi), 2), "L/min", Tone::Green},
    };
    if (existe(calc, "medidor"))
        fila1.push_back({"Medidor MAP", report::texto(calc, "map-result"), ""});
    b.tiles(std::move(fila1));
    std::vector<Tile> fila2;
    if (existe(calc, "perdidas"))
        fila2.push_back({"Pérd. L.Equiv.", report::texto(calc, "perd-total"), "mca"});
    if (existe(calc, "ueh"))
        fila2.push_back({"Colector AS Ø", report::texto(calc, "ueh-diam"), "mm"});
    if (existe(calc, "fosa"))
        fila2.push_back({"Vol. Fosa", report::texto(calc, "fosa-vol"), "m³"});
    if (existe(calc, "estanque"))
        fila2.push_back({"Vol. Estanque (+20%)", report::texto(calc, "est-vol-rec"), "m³"});
    if (!fila2.empty())
        b.tiles(std::move(fila2));
    // The pump row appears only when the module exists and HMT is computed. NPSH is green at 2 m
    // or more and red below that or when not computed; for example, 1.8 is red.
    if (existe(calc, "bomba") && report::calculado(calc, "bom-hmt")) {
        const auto npsh = numeroDe(calc, "bom-npshd");
        b.tiles({
            {"HMT Bomba", conDecimales(calc, "bom-hmt", 2), "mca"},
            {"Q Diseño", conDecimales(calc, "bom-qr", 1), "L/min"},
            {"P. Instalada", conDecimales(calc, "bom-pinst", 2), "kW"},
            {"NPSH disp.", npsh ? fixed(*npsh, 2) : std::string(NOT_COMPUTED), "m",
                npsh && *npsh >= 2 ? Tone::Green : Tone::Red},
        });
    }
    // The NCh 2485 badge appears only when rooms have been entered, so an empty project shows no
    // verdict.
    if (existe(calc, "nch2485") && !calc.nchRecintos.empty()) {
        const nch2485::Verificacion v = nch2485::verificarTodo(calc.nchRecintos);
        if (target == Target::Word)
            b.h2("Estado NCh 2485");
        else
            b.heading("Estado NCh 2485");
        b.badge(v.cumple, "✓ CUMPLE NCh 2485", "✗ NO CUMPLE NCh 2485");
    }
    // Ends the summary with a page break, so the next section starts on a new page.
    b.pageBreakAfter();
    return {b.build()};
}

// Shows the hidden viewer block and notifies TOPIC_VISOR. Closing only hides the block and
// notifies nothing.
void abrirVisualizadorPDF(Calculadora& calc)
{
    calc.fields().setVisible(BLOQUE_VISOR, true);
    calc.notify(TOPIC_VISOR);
}

void cerrarVisualizadorPDF(Calculadora& calc)
{
    calc.fields().setVisible(BLOQUE_VISOR, false);
}

ModuleDecl reporteModule()
{
    ModuleDecl m;
    m.available = true;
    m.report = resumenReporte;

    BlockDecl barra;
    barra.kind = BlockDecl::Kind::Card;
    barra.title = "Documentos";
    barra.marker = "🖨️";
    // The last string of each button is the key of its action in m.actions below.
    barra.buttons = {
        {"📊 Excel completo", "Elegir los cálculos y descargar la planilla Excel completa", "excel-completo"},
        {"📄 PDF completo", "Elegir los cálculos y abrir la memoria completa para imprimir o guardar en PDF",
            "pdf-completo", true},
        {"📝 Word completo", "Elegir los cálculos y descargar la memoria completa como documento Word", "word-completo"},
        {"📋 Resumen ejecutivo", "Descargar el resumen ejecutivo como documento Word", "resumen-word"},
        {"🔄 Actualizar informe", "Reconstruir el resumen de esta página con los cálculos actuales", "generar"},
        {"👁 Previsualizar PDF", "Ver la memoria como quedará impresa", "previsualizar"},
    };
    m.blocks.push_back(barra);

    BlockDecl proyecto;
    proyecto.title = "MEMORIA DE CÁLCULO HIDRÁULICO";
    proyecto.marker = "📋";
    proyecto.hint = "Instalaciones Domiciliarias de Agua Potable y Alcantarillado";
    proyecto.columns = 3;
    // Helper for the project's text fields, each limited to 200 characters.
    auto texto = [](const char* id, const char* label, const char* placeholder = "") {
        return FieldDecl{
            .id = id, .label = label, .kind = FieldKind::Text, .placeholder = placeholder, .maxLength = 200};
    };
    proyecto.fields = {
        texto("rep-proyecto", "Proyecto"),
        texto("rep-ubicacion", "Ubicación (Dirección)"),
        texto("rep-comuna", "Comuna / Región"),
        texto("rep-propietario", "Propietario / Mandante"),
        texto("rep-proyectista", "Proyectista"),
        texto("rep-numero", "N° de proyecto", "IH-2025-001"),
        texto("rep-etapa", "Etapa", "Anteproyecto / Proyecto"),
        texto("rep-factibilidad", "Factibilidad N°"),
        texto("rep-sanitaria", "Empresa Sanitaria"),
        FieldDecl{.id = "rep-tipo",
            .label = "Tipo de Proyecto",
            .kind = FieldKind::Choice,
            .initial = "vivienda",
            .options = tiposProyecto()},
        FieldDecl{.id = "rep-fecha", .label = "Fecha", .kind = FieldKind::Line},
    };
    // Ticked ("1") or not (""); the tick boxes of the EETT's optional sections draw them.
    for (const char* id : {INC_AALLUVIAS, INC_RCI, INC_APU})
        proyecto.fields.push_back(FieldDecl{.id = id, .kind = FieldKind::Line, .hidden = true});
    // The EETT tick-box widget sits inside the project block, after the hidden fields it writes.
    proyecto.children.push_back(typedBlock(WidgetBlock{INCLUIR_EETT}));
    proyecto.buttons = {{"🔄 Generar informe", "Reconstruir el resumen con los cálculos actuales", "generar"},
        {"📋 Exportar EETT", "Descargar la memoria de cálculo y especificaciones técnicas para la empresa sanitaria",
            "eett"}};
    m.blocks.push_back(proyecto);

    m.blocks.push_back(typedBlock(WidgetBlock{EMISOR}));

    // The viewer block gets the id BLOQUE_VISOR so abrirVisualizadorPDF and cerrarVisualizadorPDF
    // can toggle it. It starts hidden.
    BlockDecl visor = typedBlock(WidgetBlock{VISOR});
    visor.id = BLOQUE_VISOR;
    visor.hidden = true;
    m.blocks.push_back(visor);

    m.blocks.push_back(typedBlock(WidgetBlock{RESUMEN}));

    // The three full-document buttons only store a format for the module picker; resumen-word
    // exports at once.
    m.actions["excel-completo"] = [](Calculadora& c) { cxSelExport(c, "excel"); };
    m.actions["pdf-completo"] = [](Calculadora& c) { cxSelExport(c, "pdf"); };
    m.actions["word-completo"] = [](Calculadora& c) { cxSelExport(c, "word"); };
    m.actions["resumen-word"] = [](Calculadora& c) { exportModuleWord(c, "resumen"); };
    m.actions["eett"] = exportEETT;
    m.actions["generar"] = generateReport;
    m.actions["previsualizar"] = abrirVisualizadorPDF;
    // Opening the panel dates the documents and rebuilds the summary.
    m.entry = [](Calculadora& c) {
        // The date comes from the project data, so each time the panel opens, the documents carry
        // the project's current date.
        c.fields().setText("rep-fecha", getProjData(c).fecha);
        generateReport(c);
    };
    return m;
}

}  // namespace cx::reporte
