/*
 * Builds the NCh 2485 verification's output: a report section for the print, preview and Word
 * targets, and a markup string for the spreadsheet export. Both call verificarTodo on
 * calc.nchRecintos and walk its recintos and resultados by one shared index, writing one fixture
 * table per room and then that room's verdict. Only the report section ends with a project-wide
 * summary. The anonymous `tabla` helper turns a room's FilaArtefacto rows into text cells for the
 * report tables. Print gets the longest wording and preview the shortest; any other target gets
 * h1/h2 headings and a key-value line naming the norm.
 */
#include "nch2485_reporte.h"

#include "calculator/exports/xls_markup.h"
#include "common/format.h"
#include "nch2485.h"

namespace cx::nch2485 {

namespace {

// Eight text cells per fixture, in the order of `columnas`. An optional requirement shows "Opc."
// instead of a count and "—" as its verdict. A deficit is shown negated, so a deficit of 2 prints
// "-2"; a deficit of 0 prints "—" rather than "-0".
std::vector<std::vector<std::string>> tabla(const VerificacionRecinto& v)
{
    std::vector<std::vector<std::string>> out;
    for (const FilaArtefacto& f : v.filas)
        out.push_back({f.req.nombre, f.req.simb, plainNumber(f.req.qi),
            f.opcional ? "Opc." : std::to_string(f.requerido), std::to_string(f.declarado),
            f.deficit > 0 ? "-" + std::to_string(f.deficit) : "—", plainNumber(f.qiAportado),
            f.opcional     ? "—"
                : f.cumple ? "✓ OK"
                           : "✗ Falta"});
    return out;
}

}  // namespace

std::vector<report::Section> nch2485Reporte(const Calculadora& calc, report::Target target)
{
    using report::Target;
    // The verification is computed again from the rooms when the report is built, so it reflects
    // them as they are at that moment.
    const Verificacion v = verificarTodo(calc.nchRecintos);
    report::SectionBuilder b("nch2485");
    const bool print = target == Target::Print;
    if (print)
        b.heading("Verificación NCh 2485 — Artefactos y Dotaciones Mínimas",
            "Tabla 1: Dotaciones · Tabla 2: Artefactos mínimos por tipo de recinto");
    else if (target == Target::Preview)
        b.heading("Verificación NCh 2485", "Artefactos mínimos y dotaciones por tipo de recinto");
    else {
        b.h1("VERIFICACIÓN NCh 2485 — ARTEFACTOS MÍNIMOS");
        b.kv({{"Norma:", "NCh 2485 Of.2000 — Tabla 1 (Dotaciones) · Tabla 2 (Artefactos)"}});
    }
    // With no rooms the section holds only a grey note, and it still ends with the same page-break
    // rule as the full section.
    if (v.recintos.empty()) {
        b.line(print ? "Sin recintos ingresados — agregue recintos en el módulo NCh 2485." : "Sin recintos ingresados.",
            Tone::Grey);
        b.pageBreakAfter(!print);
        return {b.build()};
    }
    // Only the Word target's header gets the accented "Símb."; print and preview use "Simb.".
    const std::vector<std::string> columnas = {"Artefacto", target == Target::Word ? "Símb." : "Simb.", "QI unit.",
        "Mín. req.", "Declarado", "Déficit", "QI aportado", "Cumple"};
    // Both vectors are indexed with the same i, so they must have the same length and the same
    // order.
    for (std::size_t i = 0; i < v.recintos.size(); ++i) {
        const Recinto& r = v.recintos[i];
        const VerificacionRecinto& res = v.resultados[i];
        // The unit is made plural by appending "s": 12 occupants of a "hab" room print as "12
        // habs".
        const std::string ocupantes = std::to_string(r.usuarios) + " " + r.tipo.unidad + "s";
        if (print)
            b.line("📍 " + r.nombre + " — " + r.tipo.nombre + " — " + ocupantes);
        else if (target == Target::Preview)
            b.line("• " + r.nombre + " — " + r.tipo.nombre);
        else
            b.h2(r.nombre + " — " + r.tipo.nombre + " — " + ocupantes);
        b.table(columnas, tabla(res), {6});
        if (print)
            b.verdict("Dotación total:", fixed(res.dotacion, 0) + " L/día",
                res.cumple ? "✓ Cumple NCh 2485" : "✗ No cumple NCh 2485", "", res.cumple);
        else
            b.badge(res.cumple, "✓ " + r.nombre + " CUMPLE", "✗ " + r.nombre + " NO CUMPLE");
    }
    // The print summary shows the total QI and the QMP. Word repeats them as key-value pairs.
    // Preview shows only the overall badge.
    if (print) {
        b.band("RESUMEN — " + std::to_string(v.recintos.size()) + " recinto(s) · QI Total = " + plainNumber(v.qi)
                + " L/min",
            "QMP = " + fixed(v.qmp, 2) + " L/min");
        b.badge(v.cumple, "✓ CUMPLE NCh 2485", "✗ NO CUMPLE NCh 2485");
    } else {
        if (target == Target::Word)
            b.kv({{"QI Total todos los recintos (L/min):", plainNumber(v.qi)},
                {"QMP calculado NCh 2485 (L/min):", fixed(v.qmp, 2)}});
        b.badge(v.cumple, "✓ CUMPLE", "✗ NO CUMPLE");
    }
    // A page break follows the section for every target except print.
    b.pageBreakAfter(!print);
    return {b.build()};
}

}  // namespace cx::nch2485

namespace cx::nch2485 {

// Unlike the report section, the spreadsheet rows carry no project-wide QI or QMP summary, only
// each room's rows.
std::string bNCh2485(const Calculadora& calc)
{
    using namespace xls;
    // N is the column count that the section headings and spacer rows span.
    const int N = 8;
    const Verificacion v = verificarTodo(calc.nchRecintos);
    if (v.recintos.empty())
        return {};
    std::string r = xSec("Verificacion NCh 2485 - Artefactos y Dotaciones Minimas por Tipo de Recinto", N) + xSp(N);
    for (std::size_t i = 0; i < v.recintos.size(); ++i) {
        const Recinto& rec = v.recintos[i];
        const VerificacionRecinto& res = v.resultados[i];
        r += xSubSec(
            rec.nombre + " — " + rec.tipo.nombre + " — " + std::to_string(rec.usuarios) + " " + rec.tipo.unidad + "s",
            N);
        r += xSp(N);
        r += fila({xH("Artefacto"), xH("Simb."), xH("QI unit. (L/min)"), xH("Min. requerido"), xH("Declarado"),
            xH("Deficit"), xH("QI aportado"), xH("Cumple")});
        int k = 0;
        for (const FilaArtefacto& f : res.filas) {
            // n numbers this room's fixture rows from 0 and is passed to each cell helper.
            const int n = k++;
            r += fila({xTx(f.req.nombre, n), xTx(f.req.simb, n, Alineacion::Centro), xNm(f.req.qi, n),
                f.opcional ? xTx("Opc.", n, Alineacion::Centro) : xTx(f.requerido, n, Alineacion::Centro),
                xNm(f.declarado, n), f.deficit > 0 ? xER(xNum(-f.deficit)) : xVacio(n), xCl(plainNumber(f.qiAportado)),
                f.opcional     ? xVacio(n)
                    : f.cumple ? xOK("OK")
                               : xER("Falta")});
        }
        // The label band spans 7 columns, so together with the verdict cell the row fills all N =
        // 8 columns.
        r += fila({xBanda("Dotacion total: " + fixed(res.dotacion, 0) + " L/dia", 7, XS.kvLblBg, XS.kvLblFg),
            res.cumple ? xOK("CUMPLE") : xER("NO CUMPLE")});
        r += xSp(N);
    }
    return r;
}

}  // namespace cx::nch2485
