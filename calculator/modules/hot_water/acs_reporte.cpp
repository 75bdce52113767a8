/*
 * Builds the hot-water heater's report sections from the values the panel already shows, reading
 * each field by its id instead of recomputing anything, so a report reflects the last calculation.
 * acsReporte returns a short summary for the preview; for the other targets it gives a calefón
 * block and a termo block, and the extra rows (minimum power, FS, volume with FS, recharge time,
 * daily energy) appear only for Word. bACS writes the same two blocks as spreadsheet markup,
 * always with every row.
 */
#include "acs_reporte.h"

#include "calculator/exports/xls_markup.h"
#include "calculator/reports/lectura.h"

namespace cx::acs {

namespace {

using report::KeyValue;
using report::Target;

// The two notes differ only in whether the hot-water QI counts toward the cold-water total: not
// for the calefón, yes for the termo; both the preview and full reports reuse them.
const char* const NOTA_CALEFON = "QI AC NO se suma al QI AF total";
const char* const NOTA_TERMO = "QI AC SÍ se suma al QI AF total";

}  // namespace

std::vector<report::Section> acsReporte(const Calculadora& calc, report::Target target)
{
    using report::eleccion;
    using report::texto;
    using report::valor;
    report::SectionBuilder b("acs");

    // The preview returns early with one section: it leaves out installed QI, ΔT and the termo
    // volumes, and always breaks the page after it.
    if (target == Target::Preview) {
        b.h1("CALENTADOR ACS — CALEFÓN Y TERMO");
        b.kv({
            {"Normativa:", "NCh 2485 §5.1 · RIDAA Art.52° · SEC Regl. Gas"},
            {"Tipo de uso:", eleccion(calc, "acs-tipo")},
            {"QMP AC (L/min):", texto(calc, "acs-r-qmp")},
            {"Capacidad calefón adoptada:", texto(calc, "acs-r-lmin")},
            {"Nota NCh 2485 §5.1:", NOTA_CALEFON},
        });
        b.h2("Termo — Acumulación");
        b.kv({
            {"N° personas:", valor(calc, "termo-n")},
            {"Dotación ACS (L/p/día):", valor(calc, "termo-dot")},
            {"Capacidad termo adoptada:", texto(calc, "termo-r-cap")},
            {"Potencia resistencia (kW):", texto(calc, "termo-m-pot")},
            {"Nota NCh 2485 §5.1:", NOTA_TERMO},
        });
        b.pageBreakAfter();
        return {b.build()};
    }

    // Outside Word the heading carries the standard reference as its subtitle, and the capacities
    // read "recomendada" instead of "adoptada".
    const bool word = target == Target::Word;
    if (word)
        b.h1("CALENTADOR AGUA CALIENTE SANITARIA — CALEFÓN Y TERMO");
    else
        b.heading("Calentador ACS — Calefón y Termo", "NCh 2485 §5.1 · RIDAA Art.52°");
    const char* capCalefon = word ? "Capacidad calefón adoptada:" : "Capacidad calefón recomendada:";
    std::vector<KeyValue> calefon = {
        {"Tipo de uso:", eleccion(calc, "acs-tipo")},
        {"QI AC instalado (L/min):", texto(calc, "acs-r-qi")},
        {"QMP AC (L/min):", texto(calc, "acs-r-qmp")},
        {"Delta T (°C):", texto(calc, "acs-r-dt")},
    };
    // Optional rows are pushed between the fixed ones, so Word gets them in their place in the
    // sequence while other targets keep the shorter list in the same order.
    if (word)
        calefon.push_back({"Potencia mínima (kW):", texto(calc, "acs-m-pot")});
    calefon.push_back({capCalefon, texto(calc, "acs-r-lmin")});
    calefon.push_back({"Nota NCh 2485 §5.1:", NOTA_CALEFON});
    b.kv(std::move(calefon));

    if (word)
        b.h2("Termo — Acumulación");
    else
        b.heading("Termo — Acumulación");
    std::vector<KeyValue> termo = {
        {"N° personas:", valor(calc, "termo-n")},
        {"Dotación ACS (L/p/día):", valor(calc, "termo-dot")},
    };
    if (word)
        termo.push_back({"Factor simultaneidad FS:", valor(calc, "termo-fs")});
    termo.push_back({"Vol. ACS bruto (L/día):", texto(calc, "termo-r-vbr")});
    if (word)
        termo.push_back({"Vol. con FS (L/día):", texto(calc, "termo-r-vfs")});
    termo.push_back({word ? "Capacidad termo adoptada:" : "Capacidad termo recomendada:", texto(calc, "termo-r-cap")});
    termo.push_back({"Potencia resistencia (kW):", texto(calc, "termo-m-pot")});
    if (word) {
        termo.push_back({"Tiempo de recarga (h):", texto(calc, "termo-m-trec")});
        termo.push_back({"Consumo energético diario (kWh):", texto(calc, "termo-m-kwh")});
    }
    termo.push_back({"Nota NCh 2485 §5.1:", NOTA_TERMO});
    b.kv(std::move(termo));
    // Only Word breaks the page after this section; other targets pass false.
    b.pageBreakAfter(word);
    return {b.build()};
}

}  // namespace cx::acs

namespace cx::acs {

std::string bACS(const Calculadora& calc)
{
    using namespace xls;
    using report::texto;
    using report::valor;
    // The same N goes to every xls helper, so all rows of this block share it.
    const int N = 2;
    std::string r = xSec("Calentador Agua Caliente Sanitaria (ACS) — NCh 2485 §5.1 · RIDAA Art.52°", N) + xSp(N);
    r += xSubSec("Calefon — Instantaneo", N);
    r += xKVt("Tipo de uso:", report::eleccion(calc, "acs-tipo"), N);
    r += xKV("QI AC instalado (L/min):", texto(calc, "acs-r-qi"), N);
    r += xKV("QMP AC (L/min):", texto(calc, "acs-r-qmp"), N);
    r += xKV("Delta T (C):", texto(calc, "acs-r-dt"), N);
    // The capacities use xRes with Veredicto::Ninguno: they stand out as results but carry no pass
    // or fail.
    r += xRes("CAPACIDAD CALEFON RECOMENDADA:", texto(calc, "acs-r-lmin"), Veredicto::Ninguno, N);
    r += xNota("QI AC NO se suma al QI AF total", N) + xSp(N);
    r += xSubSec("Termo — Acumulacion", N);
    r += xKV("N personas:", valor(calc, "termo-n"), N);
    r += xKV("Dotacion ACS (L/p/dia):", valor(calc, "termo-dot"), N);
    r += xKV("Factor simultaneidad FS:", valor(calc, "termo-fs"), N);
    r += xKV("Vol. ACS bruto (L/dia):", texto(calc, "termo-r-vbr"), N);
    r += xKV("Vol. con FS (L/dia):", texto(calc, "termo-r-vfs"), N);
    r += xRes("CAPACIDAD TERMO RECOMENDADA:", texto(calc, "termo-r-cap"), Veredicto::Ninguno, N);
    r += xKV("Potencia resistencia (kW):", texto(calc, "termo-m-pot"), N);
    r += xKV("Tiempo de recarga (h):", texto(calc, "termo-m-trec"), N);
    r += xKV("Consumo energetico diario (kWh):", texto(calc, "termo-m-kwh"), N);
    r += xNota("QI AC SI se suma al QI AF total", N);
    return r + xSp(N);
}

}  // namespace cx::acs
