/*
 * Builds the UEH / collector section of the reports and the matching rows of the spreadsheet
 * export. Both recompute everything from the discharge list in the state and the catalog, through
 * uehPorArtefacto, totalesUeh and colectorMinimo. The class index from claseIndice picks each
 * fixture's units and names the class from CLASES. uehReporte shapes its output by target: Word
 * gets a title and a norm line, while Preview drops the class line, the row table and the
 * fixture-count tile. An empty list ends both outputs right after their heading with a no-data
 * line.
 */
#include "ueh_reporte.h"

#include "calculator/core/materiales.h"
#include "calculator/exports/xls_markup.h"
#include "calculator/modules/wastewater/ueh.h"
#include "common/format.h"

namespace cx::ueh {

namespace {

using report::Target;
using report::Tile;

// Indexed by claseIndice's 0–2, so the entries must stay in class order.
const char* CLASES[] = {"Clase 1 — Viviendas", "Clase 2 — Oficinas/Fábricas", "Clase 3 — Edif. Públicos"};

// The collector tile: the diameter at 2 %, red when the total exceeds the table.
Tile tileColector(double total)
{
    const Colector c = colectorMinimo(total);
    // An exceeding total prints the returned diameter after "> " and turns the tile red, instead
    // of naming a collector.
    if (c.excede)
        return Tile{"Ø Colector mín.", "> " + std::to_string(c.d) + " mm", "excede la tabla", Tone::Red};
    return Tile{"Ø Colector mín.", std::to_string(c.d) + " mm", "p=2%", Tone::Green};
}

}  // namespace

std::vector<report::Section> uehReporte(const Calculadora& calc, report::Target target)
{
    report::SectionBuilder b("ueh");
    const bool word = target == Target::Word;
    const bool previa = target == Target::Preview;
    const std::string subtitulo = previa ? "NCh 3241" : "NCh 3241 · UEH según clase de edificación";
    if (word) {
        b.h1("UEH — COLECTORES AGUAS SERVIDAS");
        b.kv({{"Norma:", subtitulo}});
    } else {
        b.heading("UEH — Colectores Aguas Servidas", subtitulo);
    }
    const int k = claseIndice(calc);
    // Preview leaves out the class line; every other target shows it under the heading.
    if (!previa)
        b.kv({{"Clase:", CLASES[k]}});

    const auto& filas = calc.STATE.ueh;
    // With no rows there are no totals or collector: the section ends here with the grey no-data
    // line.
    if (filas.empty()) {
        b.line(report::SIN_DATOS_INGRESADOS, Tone::Grey);
        return {b.build()};
    }
    const Totales t = totalesUeh(calc, k);
    if (!previa) {
        std::vector<std::vector<std::string>> rows;
        for (std::size_t i = 0; i < filas.size(); ++i) {
            const UehRow& r = filas[i];
            const double u = uehPorArtefacto(calc, r, k);
            // The fixture column falls back from the name to the symbol, then to "—". A row with
            // only a symbol therefore shows it in both columns.
            rows.push_back({std::to_string(i + 1), r.nombre.empty() ? (r.simb.empty() ? "—" : r.simb) : r.nombre,
                r.simb.empty() ? "—" : r.simb, plainNumber(r.cant), plainNumber(u), plainNumber(r.cant * u)});
        }
        b.table({"N°", "Artefacto", "Símb.", "Cantidad", "UEH/u", "Total UEH"}, std::move(rows), {5});
    }
    std::vector<Tile> tiles;
    // Preview shows only the UEH total and the collector; the fixture count appears in full
    // reports only.
    if (!previa)
        tiles.push_back(Tile{"Total artef.", plainNumber(t.artefactos), "unid."});
    tiles.push_back(Tile{"Total UEH", plainNumber(t.ueh), ""});
    tiles.push_back(tileColector(t.ueh));
    b.tiles(std::move(tiles));
    return {b.build()};
}

}  // namespace cx::ueh

namespace cx::ueh {

std::string bUEH(const Calculadora& calc)
{
    using namespace xls;
    // Six columns, matching the six headers of the row table; the section, spacer and total lines
    // span them all.
    const int N = 6;
    const int k = claseIndice(calc);
    std::string r = xSec(std::string("UEH - Colectores Aguas Servidas  |  ") + CLASES[k] + "  |  NCh 3241", N) + xSp(N);
    const auto& filas = calc.STATE.ueh;
    if (filas.empty())
        return r + xNota("Sin datos", N) + xSp(N);
    r += fila({xH("N"), xH("Artefacto"), xH("Simbologia"), xH("Cantidad"), xH("UEH / unidad"), xH("Total UEH")});
    for (std::size_t i = 0; i < filas.size(); ++i) {
        const UehRow& f = filas[i];
        const double u = uehPorArtefacto(calc, f, k);
        // The zero-based row index goes to every cell helper of the row; the visible N° is i + 1.
        const int n = static_cast<int>(i);
        r += fila({xTx(static_cast<double>(i + 1), n, Alineacion::Centro),
            xTx(f.nombre.empty() ? (f.simb.empty() ? "—" : f.simb) : f.nombre, n),
            xTx(f.simb.empty() ? "—" : f.simb, n, Alineacion::Centro), xNm(f.cant, n), xNm(u, n),
            xCl(plainNumber(f.cant * u))});
    }
    const Totales t = totalesUeh(calc, k);
    r += xTot("TOTAL ARTEFACTOS:", plainNumber(t.artefactos), N);
    r += xTot("TOTAL UEH:", plainNumber(t.ueh), N);
    // The same collector rule as the report tile: an exceeding total gets "> d mm" and a failing
    // verdict, any other total passes at 2 %.
    const Colector c = colectorMinimo(t.ueh);
    const std::string diametro =
        c.excede ? "> " + std::to_string(c.d) + " mm (excede la tabla)" : std::to_string(c.d) + " mm";
    r += xRes(
        "DIAMETRO COLECTOR MINIMO (NCh 3241 - p=2%):", diametro, c.excede ? Veredicto::NoCumple : Veredicto::Cumple, N);
    return r + xSp(N);
}

}  // namespace cx::ueh
