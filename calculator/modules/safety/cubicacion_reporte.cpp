/*
 * Builds the take-off section of the print, preview and Word reports, and the take-off rows of the
 * spreadsheet export, from the list kept in `calc.cubicacion`. Both functions read that list with
 * leerItems and walk it in the order ordenPorGrupo gives, so the rows of one category come
 * together under one header. Both also count the generated (non-manual) items for a closing total.
 * cubicacionReporte changes its heading, columns and wording with the target, while bCubicacion
 * joins the xls markup helpers into one string.
 */
#include "cubicacion_reporte.h"

#include "calculator/exports/xls_markup.h"
#include "common/format.h"
#include "cubicacion.h"

namespace cx::cubicacion {

// Any target other than Print or Preview takes the last branch, with a level-one heading and the
// Auto/Manual legend.
std::vector<report::Section> cubicacionReporte(const Calculadora& calc, report::Target target)
{
    using report::Target;
    const std::vector<Item> items = leerItems(calc.cubicacion);
    report::SectionBuilder b("cubicacion");
    if (target == Target::Print)
        b.heading("Cubicación de Materiales y Piezas Especiales",
            "Generado automáticamente desde módulos calculados + ítems manuales");
    else if (target == Target::Preview)
        b.heading("Cubicación de Materiales y Piezas Especiales");
    else {
        b.h1("CUBICACIÓN DE MATERIALES Y PIEZAS ESPECIALES");
        b.kv({{"Nota:", "⚙ Auto = generado desde cálculos · ✏ Manual = ingresado por el proyectista"}});
    }
    if (items.empty()) {
        b.line(target == Target::Print      ? "Sin ítems — use ⚡ Generar o ＋ Agregar en el módulo Cubicación."
                : target == Target::Preview ? "Sin ítems."
                                            : "Sin ítems. Use ⚡ Generar o ＋ Agregar.",
            Tone::Grey);
        // Even with no items, every target except Print ends with a page break, the same as the
        // full section at the end.
        b.pageBreakAfter(target != Target::Print);
        return {b.build()};
    }
    // orden holds list positions with the rows of each group placed together. Each pass of the
    // while loop uses up one group, and the inner for moves k on until the group text changes. For
    // example, groups A, B, A give orden 0, 2, 1, so A gets two rows and B gets one.
    const auto orden = ordenPorGrupo(items);
    std::size_t k = 0;
    int autos = 0;
    for (const Item& i : items)
        autos += i.manual ? 0 : 1;
    while (k < orden.size()) {
        const std::string grupo = items[orden[k]].grupo;
        std::vector<std::vector<std::string>> filas;
        // The report numbers rows from 1 again in each group, while the spreadsheet export numbers
        // them through all groups.
        int n = 0;
        for (; k < orden.size() && items[orden[k]].grupo == grupo; ++k) {
            const Item& i = items[orden[k]];
            ++n;
            const std::string fuente = target == Target::Preview ? (i.manual ? "Manual" : "Auto")
                : target == Target::Word                         ? (i.manual ? "✏ Manual" : "⚙ Auto")
                                                                 : (i.manual ? "Manual" : "Auto");
            // Preview drops the Observaciones column, so its rows and header have six cells
            // instead of seven.
            if (target == Target::Preview)
                filas.push_back({std::to_string(n), i.desc, i.ref.empty() ? "—" : i.ref, i.unidad,
                    plainNumber(i.cantidad), fuente});
            else
                filas.push_back({std::to_string(n), i.desc, i.ref.empty() ? "—" : i.ref, i.unidad,
                    plainNumber(i.cantidad), i.obs.empty() ? "—" : i.obs, fuente});
        }
        // Agrees in number with the count, giving "(1 ítem)" but "(3 ítems)".
        const std::string cuenta = "(" + std::to_string(n) + (n == 1 ? " ítem)" : " ítems)");
        if (target == Target::Print)
            b.line("📦 " + grupo + " " + cuenta);
        else if (target == Target::Preview)
            b.line("• " + grupo);
        else
            b.h2(grupo + " " + cuenta);
        if (target == Target::Preview)
            b.table({"N°", "Descripción", "Referencia", "Unidad", "Cantidad", "Fuente"}, std::move(filas), {4});
        else
            b.table({"N°", "Descripción / Material", "Referencia", "Unidad", "Cantidad", "Observaciones", "Fuente"},
                std::move(filas), {4});
    }
    // Preview shows no totals. Manual is the total minus the generated count, so the two always
    // add up to the list's size.
    const int total = static_cast<int>(items.size());
    if (target == Target::Print)
        b.band("Total ítems: " + std::to_string(total) + " | Auto: " + std::to_string(autos)
                + " | Manual: " + std::to_string(total - autos),
            "");
    else if (target == Target::Word)
        b.kv({{"Total ítems:", std::to_string(total)},
            {"Auto / Manual:", std::to_string(autos) + " / " + std::to_string(total - autos)}});
    b.pageBreakAfter(target != Target::Print);
    return {b.build()};
}

}  // namespace cx::cubicacion

namespace cx::cubicacion {

std::string bCubicacion(const Calculadora& calc)
{
    using namespace xls;
    // Number of spreadsheet columns that the section title, the spacers, the group subsections and
    // the total band span.
    const int N = 7;
    const std::vector<Item> items = leerItems(calc.cubicacion);
    if (items.empty())
        return {};
    std::string r = xSec("Cubicacion de Materiales y Piezas Especiales", N) + xSp(N);
    r += fila({xH("N"), xH("Descripcion / Material"), xH("Referencia"), xH("Unidad"), xH("Cantidad"),
        xH("Observaciones"), xH("Fuente")});
    const auto orden = ordenPorGrupo(items);
    std::string grupo;
    int numero = 0, autos = 0;
    for (std::size_t k = 0; k < orden.size(); ++k) {
        const Item& i = items[orden[k]];
        // k == 0 is checked because grupo starts empty, so a first item whose group is empty would
        // otherwise get no subsection row.
        if (k == 0 || i.grupo != grupo) {
            grupo = i.grupo;
            r += xSubSec(grupo, N);
        }
        autos += i.manual ? 0 : 1;
        // n is the row's zero-based index, passed to every cell. numero, read after the increment,
        // is the shown number: the third row has n = 2 and shows 3.
        const int n = numero++;
        // Numbered 1..n through every group.
        r += fila({xTx(static_cast<double>(numero), n, Alineacion::Centro), xTx(i.desc, n),
            xTx(i.ref.empty() ? "—" : i.ref, n), xTx(i.unidad, n, Alineacion::Centro), xNm(i.cantidad, n),
            xTx(i.obs.empty() ? "—" : i.obs, n), xTx(i.manual ? "Manual" : "Auto", n, Alineacion::Centro)});
    }
    const int total = static_cast<int>(items.size());
    r += fila({xBanda("Total items: " + std::to_string(total) + " — Auto: " + std::to_string(autos)
            + " — Manual: " + std::to_string(total - autos),
        N, XS.kvLblBg, XS.kvLblFg)});
    return r + xSp(N);
}

}  // namespace cx::cubicacion
