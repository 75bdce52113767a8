/*
 * Writes the treatment plant into the reports and the spreadsheet export by reading the text the
 * PTAS sub-tab's fields already show, without recomputing anything. ptasReporte builds one section
 * under the key "fosa", and its contents depend on the target. The print version lists every
 * input, both influent loads and two flow tiles, then ends with a page break. The preview and Word
 * versions list fewer rows. bPTAS writes a similar set of rows as spreadsheet markup.
 */
#include "ptas_reporte.h"

#include "calculator/exports/xls_markup.h"
#include "calculator/reports/lectura.h"

namespace cx::ptas {

std::vector<report::Section> ptasReporte(const Calculadora& calc, report::Target target)
{
    using report::eleccion;
    using report::texto;
    using report::valor;
    // The section uses the key "fosa" rather than a key of its own.
    report::SectionBuilder b("fosa");
    switch (target) {
    case report::Target::Print:
        b.heading("Planta de Tratamiento Aguas Servidas (PTAS)", "D.S. 236 MINSAL · NCh 1333 Of.1978 · D.S. 90/2000");
        b.kv({
            {"Tecnología seleccionada:", eleccion(calc, "ptas-tecnologia")},
            {"Destino efluente:", eleccion(calc, "ptas-destino")},
            {"N° usuarios:", valor(calc, "ptas-n-hab")},
            {"Dotación (L/hab/día):", valor(calc, "ptas-dot")},
            {"Factor de punta:", valor(calc, "ptas-fp")},
            {"DBO5 afluente (mg/L):", texto(calc, "ptas-dbo-afl")},
            {"SST afluente (mg/L):", texto(calc, "ptas-sst-afl")},
        });
        // The maximum flow tile reads ptas-q-max and carries the same m³/día unit as the mean
        // flow.
        b.tiles({
            {"Q medio diario", texto(calc, "ptas-q-med"), "m³/día"},
            {"Q máximo horario", texto(calc, "ptas-q-max"), "m³/día", Tone::Amber},
        });
        // Whatever the document adds after this section starts on a new page.
        b.pageBreakAfter();
        break;
    case report::Target::Preview:
        b.heading("Planta de Tratamiento (PTAS)");
        b.kv({
            {"Tecnología:", eleccion(calc, "ptas-tecnologia")},
            {"Usuarios:", valor(calc, "ptas-n-hab")},
            {"Dotación (L/hab/día):", valor(calc, "ptas-dot")},
            {"Q medio (m³/día):", texto(calc, "ptas-q-med")},
            {"DBO5 afluente (mg/L):", texto(calc, "ptas-dbo-afl")},
        });
        break;
    case report::Target::Word:
        b.h1("PLANTA TRATAMIENTO (PTAS)");
        b.kv({
            {"Normativa:", "D.S. 236 MINSAL · NCh 1333 Of.1978 · D.S. 90/2000"},
            {"Tecnología:", eleccion(calc, "ptas-tecnologia")},
            {"Usuarios:", valor(calc, "ptas-n-hab")},
            {"Dotación (L/hab/día):", valor(calc, "ptas-dot")},
            {"Q medio (m³/día):", texto(calc, "ptas-q-med")},
            {"DBO5 afluente (mg/L):", texto(calc, "ptas-dbo-afl")},
        });
        break;
    }
    // Whatever the target, exactly one section is returned.
    return {b.build()};
}

}  // namespace cx::ptas

namespace cx::ptas {

std::string bPTAS(const Calculadora& calc)
{
    using namespace xls;
    using report::texto;
    using report::valor;
    // Every xls helper below gets the same N = 2, so all rows share the same width argument.
    const int N = 2;
    std::string r = xSec("Planta de Tratamiento Aguas Servidas (PTAS)", N) + xSp(N);
    // The two choice fields go through xKVt and the numeric fields through xKV.
    r += xKVt("Tecnologia seleccionada:", report::eleccion(calc, "ptas-tecnologia"), N);
    r += xKVt("Destino efluente:", report::eleccion(calc, "ptas-destino"), N);
    r += xKV("N usuarios:", valor(calc, "ptas-n-hab"), N);
    r += xKV("Dotacion (L/hab/dia):", valor(calc, "ptas-dot"), N);
    r += xKV("Q medio diario (m3/dia):", texto(calc, "ptas-q-med"), N);
    r += xKV("DBO5 afluente (mg/L):", texto(calc, "ptas-dbo-afl"), N);
    return r + xSp(N);
}

}  // namespace cx::ptas
