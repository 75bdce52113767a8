/*
 * Builds the Medidor MAP parts of the reports from the computed fields and the stored uses rows.
 * medidorReporte makes one section for the print, preview and Word targets, and bMAP writes the
 * spreadsheet rows. Both read calc.mapUsos through leerUsos and the figures through report::texto,
 * so they show whatever the last computation left in those fields. The existing-meter note is
 * added only when both map-result and map-existente count as computed, and map-insuficiente equal
 * to "1" marks it as falling short.
 */
#include "medidor_reporte.h"

#include "calculator/exports/xls_markup.h"
#include "calculator/modules/water_supply/medidor.h"
#include "calculator/reports/lectura.h"
#include "common/format.h"

namespace cx::medidor {

namespace {

using report::Target;
using report::texto;

// Maps a stored use value to its option caption. A custom or unknown value is shown as typed, and
// an empty one as NOT_COMPUTED.
std::string textoUso(const std::string& tipo)
{
    for (const OpcionUso& o : USOS_MAP())
        if (tipo == o.valor)
            return o.texto;
    return tipo.empty() ? std::string(NOT_COMPUTED) : tipo;
}

void tablaUsos(report::SectionBuilder& b, const Calculadora& calc)
{
    const std::vector<Uso> usos = leerUsos(calc.mapUsos);
    // With no uses rows nothing is written, so the report carries no empty table.
    if (usos.empty())
        return;
    std::vector<std::vector<std::string>> filas;
    for (const Uso& u : usos)
        filas.push_back({textoUso(u.tipo), u.dotTexto, u.nTexto, plainNumber(totalUso(u))});
    b.table({"Tipo de uso", "Dotación (L/u/d)", "N° usuarios", "Total (L/día)"}, std::move(filas), {3});
}

// The adopted diameter as the Word report shows it: with the existing meter declared, the value
// says so (and whether it falls short) and the unit names the projected one.
report::Tile tileAdoptado(const Calculadora& calc)
{
    report::Tile t{"DIÁMETRO MEDIDOR ADOPTADO", texto(calc, "map-result"), "Anexo 4 RIDAA"};
    if (!report::calculado(calc, "map-result") || !report::calculado(calc, "map-existente"))
        return t;
    const bool insuficiente = calc.fields().text("map-insuficiente") == "1";
    t.value += insuficiente ? " (EXISTENTE • INSUFICIENTE)" : " (EXISTENTE)";
    t.unit = "Proyectado " + texto(calc, "map-proyectado");
    if (insuficiente)
        t.tone = Tone::Red;
    return t;
}

}  // namespace

std::vector<report::Section> medidorReporte(const Calculadora& calc, report::Target target)
{
    report::SectionBuilder b("medidor");
    switch (target) {
    case Target::Print: b.heading("Cálculo del Medidor MAP", "Art. 52 RIDAA — D.S. N°50 MINVU"); break;
    case Target::Preview: b.heading("Medidor de Agua Potable — MAP", "Art. 52 RIDAA · Anexo 4 RIDAA"); break;
    case Target::Word:
        b.h1("MEDIDOR DE AGUA POTABLE — MAP");
        b.kv({{"Norma:", "Art. 52 RIDAA — D.S. N°50 MINVU · Anexo 4 RIDAA"}});
        break;
    }
    // The preview leaves the uses table out; print and Word include it.
    if (target != Target::Preview)
        tablaUsos(b, calc);
    b.kv({
        {"QI Total instalación (L/min):", texto(calc, "map-qi-total")},
        {"CMD (m³/día):", texto(calc, "map-cmd")},
        {"QMP (L/min):", texto(calc, "map-qmp-r")},
    });
    // Word gets a tile carrying the existing-meter note, while the other targets show a plain band
    // with map-result only.
    if (target == Target::Word)
        b.tiles({tileAdoptado(calc)});
    else
        b.band("Diámetro Medidor Adoptado (Anexo 4 RIDAA)", texto(calc, "map-result"));
    // Only the print target keeps the following section on the same page.
    b.pageBreakAfter(target != Target::Print);
    return {b.build()};
}

}  // namespace cx::medidor

namespace cx::medidor {

std::string bMAP(const Calculadora& calc)
{
    using namespace xls;
    // N is the four-column span of the uses table, reused for the section, spacer, key-value and
    // band rows.
    const int N = 4;
    std::string r = xSec("Medidor de Agua Potable MAP  |  Art. 52 RIDAA - Anexo 4 RIDAA", N) + xSp(N);
    const std::vector<Uso> usos = leerUsos(calc.mapUsos);
    if (!usos.empty()) {
        r += fila({xH("Tipo de uso"), xH("Dotacion (L/u/d)"), xH("N usuarios"), xH("Total (L/dia)")});
        int n = 0;
        for (const Uso& u : usos) {
            // n is the row index handed to each data cell writer.
            r += fila({xTx(textoUso(u.tipo), n), xNm(u.dotTexto, n), xNm(u.nTexto, n), xCl(plainNumber(totalUso(u)))});
            ++n;
        }
        r += xSp(N);
    }
    r += xKV("QI Total instalacion (L/min):", texto(calc, "map-qi-total"), N);
    r += xKV("CMD (m3/dia):", texto(calc, "map-cmd"), N);
    r += xKV("QMP (L/min):", texto(calc, "map-qmp-r"), N);
    std::string adoptado = "MEDIDOR ADOPTADO (Anexo 4 RIDAA): " + texto(calc, "map-result");
    // The same condition as tileAdoptado, but the note and the projected diameter go into the band
    // text itself.
    if (report::calculado(calc, "map-result") && report::calculado(calc, "map-existente")) {
        const bool insuficiente = calc.fields().text("map-insuficiente") == "1";
        adoptado += insuficiente ? " (EXISTENTE - INSUFICIENTE, proyectado " : " (EXISTENTE, proyectado ";
        adoptado += texto(calc, "map-proyectado") + ")";
    }
    r += fila({xBanda(adoptado, N, XS.hdr2Bg, XS.hdr2Fg, true, 12)});
    return r + xSp(N);
}

}  // namespace cx::medidor
