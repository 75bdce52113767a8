/*
 * Turns the cold and hot fixture lists into report sections and spreadsheet rows. The sum of
 * cantidad × QI is recomputed from the stored rows for every output and is never read from the
 * panel's totals. gastosReporte writes the cold list and then the hot one through escribirLista,
 * which adapts its headings to the target. bGastos produces the same figures as spreadsheet markup
 * built from the xls helpers.
 */
#include "gastos_reporte.h"

#include "calculator/core/calculadora.h"
#include "calculator/core/demanda.h"
#include "calculator/exports/xls_markup.h"
#include "common/format.h"

namespace cx::gastos {

namespace {

using report::Target;
using report::Tile;

// One fixture list with its two headings; filas points into the calculator state and is read only
// for the length of the call.
struct Lista {
    const char* titulo;  // print and preview heading
    const char* h1;      // Word heading
    const std::vector<FixtureRow>* filas;
};

// Word gets an h1 plus a norm line; print and preview get a single heading whose subtitle is the
// formula in preview and the norm otherwise.
void escribirLista(report::SectionBuilder& b, const Lista& l, Target target)
{
    if (target == Target::Word) {
        b.h1(l.h1);
        b.kv({{"Norma:", "NCh 2485 · Anexo 3 RIDAA"}});
    } else {
        b.heading(l.titulo,
            target == Target::Preview ? "QMP = 1.7391 × QI^0.6891 · NCh 2485"
                                      : "Gasto Instantáneo QI y QMP según NCh 2485 · Anexo 3 RIDAA");
    }
    // An empty list writes only the grey no-data line, with no table, tiles or formula.
    if (l.filas->empty()) {
        b.line(report::SIN_DATOS_INGRESADOS, Tone::Grey);
        return;
    }
    std::vector<std::vector<std::string>> filas;
    double qi = 0;
    int n = 0;
    for (const FixtureRow& f : *l.filas) {
        // QI adds up row by row, e.g. rows of 2 × 8 and 1 × 12 give 28 L/min; the per-row total
        // column shows one decimal.
        qi += f.cant * f.qi;
        filas.push_back({std::to_string(++n), nombreFila(f), f.simb, plainNumber(f.cant), plainNumber(f.qi),
            fixed(f.cant * f.qi, 1)});
    }
    b.table({"N°", "Artefacto", "Símb.", "Cant.", "QI unit (L/min)", "QI Total (L/min)"}, std::move(filas), {5});
    // Always the NCh 2485 curve: the report documents the Chilean design whatever the country.
    const double qmp = qmpHunter(qi);
    b.tiles({Tile{"QI Total", fixed(qi, 1), "L/min"}, Tile{"QMP NCh2485", fixed(qmp, 2), "L/min", Tone::Green}});
    // Preview stops at the tiles; print and Word also show the worked formula with QI as the base
    // and the exponent passed separately.
    if (target != Target::Preview)
        b.formula("QMP = 1.7391 × " + fixed(qi, 2), "0.6891", " = ", fixed(qmp, 4) + " L/min");
}

}  // namespace

std::string nombreFila(const FixtureRow& f)
{
    if (!f.nombre.empty())
        return f.nombre;
    if (!f.simb.empty())
        return f.simb;
    return NOT_COMPUTED;
}

std::vector<report::Section> gastosReporte(const Calculadora& calc, report::Target target)
{
    report::SectionBuilder b("gastos");
    escribirLista(b,
        {"Gastos por Artefacto — Agua Fría (AF)", "GASTOS POR ARTEFACTO — AGUA FRÍA", &calc.STATE.gastos.af}, target);
    escribirLista(b,
        {"Gastos por Artefacto — Agua Caliente (AC)", "GASTOS POR ARTEFACTO — AGUA CALIENTE", &calc.STATE.gastos.ac},
        target);
    // Every target except Print asks for a page break after the section.
    b.pageBreakAfter(target != Target::Print);
    return {b.build()};
}

}  // namespace cx::gastos

namespace cx::gastos {

std::string bGastos(const Calculadora& calc)
{
    using namespace xls;
    // N is the six table columns, which the section heading, spacers, notes and total rows all
    // span.
    const int N = 6;
    struct Hoja {
        const char* agua;
        const std::vector<FixtureRow>* filas;
    };
    std::string r;
    for (const Hoja& h :
        {Hoja{"Agua Fria (AF)", &calc.STATE.gastos.af}, Hoja{"Agua Caliente (AC)", &calc.STATE.gastos.ac}}) {
        r += xSec(
            std::string("Gastos por Artefacto - ") + h.agua + "  |  QMP = 1.7391 x QI elevado a 0.6891 (NCh 2485)", N);
        r += xSp(N);
        // An empty list gets a note and a spacer, and the loop moves on to the hot list.
        if (h.filas->empty()) {
            r += xNota("Sin datos ingresados", N) + xSp(N);
            continue;
        }
        r += fila({xH("N"), xH("Artefacto"), xH("Simbologia"), xH("Cantidad"), xH("QI unitario (L/min)"),
            xH("QI Total (L/min)")});
        double qi = 0;
        int n = 0;
        for (const FixtureRow& f : *h.filas) {
            qi += f.cant * f.qi;
            // The zero-based n goes to every cell while the first cell shows n + 1; an empty
            // symbol prints NOT_COMPUTED.
            r += fila({xTx(static_cast<double>(n + 1), n, Alineacion::Centro), xTx(nombreFila(f), n),
                xTx(f.simb.empty() ? std::string(NOT_COMPUTED) : f.simb, n, Alineacion::Centro), xNm(f.cant, n),
                xNm(f.qi, n), xCl(plainNumber(f.cant * f.qi))});
            ++n;
        }
        r += xTot("QI TOTAL INSTALACION (L/min):", plainNumber(qi), N);
        // Always the NCh 2485 curve, whatever the project's country.
        r += xRes("QMP INSTALACION - NCh 2485 (L/min):", plainNumber(qmpHunter(qi)), Veredicto::Ninguno, N);
        r += xSp(N);
    }
    return r;
}

}  // namespace cx::gastos
