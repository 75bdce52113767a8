#include "ueh_reporte.h"

#include "calculator/core/materiales.h"
#include "calculator/modules/wastewater/ueh.h"
#include "common/format.h"

namespace cx::ueh {

namespace {

using report::Target;
using report::Tile;

const char* CLASES[] = {"Clase 1 — Viviendas", "Clase 2 — Oficinas/Fábricas", "Clase 3 — Edif. Públicos"};

// The collector tile: the diameter at 2 %, red when the total exceeds the table.
Tile tileColector(double total)
{
    const Colector c = colectorMinimo(total);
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
    if (!previa)
        b.kv({{"Clase:", CLASES[k]}});

    const auto& filas = calc.STATE.ueh;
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
            rows.push_back({std::to_string(i + 1), r.nombre.empty() ? (r.simb.empty() ? "—" : r.simb) : r.nombre,
                r.simb.empty() ? "—" : r.simb, plainNumber(r.cant), plainNumber(u), plainNumber(r.cant * u)});
        }
        b.table({"N°", "Artefacto", "Símb.", "Cantidad", "UEH/u", "Total UEH"}, std::move(rows), {5});
    }
    std::vector<Tile> tiles;
    if (!previa)
        tiles.push_back(Tile{"Total artef.", plainNumber(t.artefactos), "unid."});
    tiles.push_back(Tile{"Total UEH", plainNumber(t.ueh), ""});
    tiles.push_back(tileColector(t.ueh));
    b.tiles(std::move(tiles));
    return {b.build()};
}

}  // namespace cx::ueh
