/*
 * Builds the septic tank module's report sections and its spreadsheet blocks from the panel's
 * fields and shown results. fosaReporte sends the Print target to the full sections (tank, grease
 * trap, chambers, treatment plant) and every other target to breves, which writes short summaries.
 * In the Word report, breves builds each part after the tank on its own. The tank part is
 * recomputed with dimensionarFosa from the raw inputs, and its compatible catalog is picked from
 * the volume as printed. The other parts copy the texts the panel already shows, so they only
 * reflect steps that have been run. The b* functions return the same content as xls markup
 * strings.
 */
#include "fosa_reporte.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "calculator/core/calculadora.h"
#include "calculator/exports/xls_markup.h"
#include "calculator/modules/wastewater/fosa.h"
#include "calculator/modules/wastewater/ptas_reporte.h"
#include "calculator/reports/lectura.h"
#include "common/format.h"
#include "common/number.h"
#include "common/services.h"
#include "common/typed_input.h"

namespace cx::fosa {

namespace {

using report::KeyValue;
using report::Target;
using report::Tile;

// Caps the compatible prefabricated tanks listed, smallest first, both in the report table and in
// the spreadsheet block.
inline constexpr std::size_t MAX_FOSAS = 4;

struct NotaCatalogo {
    const char* fabricante;
    const char* rango;
};
// Fixed catalog notes written after the tank section. They appear only when the tank was computed,
// because seccionFosa returns before them on missing data.
const NotaCatalogo NOTAS[] = {
    {"Bioplastic", "FSH-1200 a FSH-12400"},
    {"Infraplast", "FSH-1200, FSH-2350, SEPT-2.0 a SEPT-50"},
};

// Takes the URL of the first catalog entry whose maker equals the name, and returns "" when no
// entry matches.
std::string paginaFabricante(const std::string& fabricante)
{
    for (const FosaPrefabricada& f : FOSAS_CATALOGO())
        if (fabricante == f.marca)
            return f.url;
    return "";
}

// The figure of a result shown with its unit ("12.00 L/min" → "12.00"); "—" stays.
std::string cifra(const Calculadora& calc, const std::string& id)
{
    // Cuts at the first space. A text with no space, such as "—" or a bare number, comes back
    // whole.
    const std::string t = report::texto(calc, id);
    const auto espacio = t.find(' ');
    return espacio == std::string::npos ? t : t.substr(0, espacio);
}

// A state of two lines ("✓ OK" over "✗ Cubierta 2") on one line of the table.
std::string enUnaLinea(std::string t)
{
    // The search resumes at p, where " · " now starts, so each newline is replaced exactly once;
    // "✓ OK\n✗ Cubierta 2" becomes "✓ OK · ✗ Cubierta 2".
    for (std::size_t p = t.find('\n'); p != std::string::npos; p = t.find('\n', p))
        t.replace(p, 1, " · ");
    return t;
}

double entrada(const Calculadora& calc, const char* id, double siFalta)
{
    const auto v = parseTypedInput(calc.fields().text(id));
    // An empty, unparseable or zero entry falls back to siFalta, so 0 branches reads as 2 and a 0
    // m trench width as 0.5.
    return v && *v != 0 ? *v : siFalta;
}

// The septic tank; the Word report opens it with its title in capitals and leaves out the summary
// line the tiles repeat.
void seccionFosa(report::SectionBuilder& b, const Calculadora& calc, bool word)
{
    if (word) {
        b.h1("FOSA SÉPTICA");
        b.kv({{"Norma:", "NCh 1360 Of. 1978 · D.S. 236 MINSAL"}});
    } else {
        b.heading("Fosa Séptica",
            "NCh 1360 Of. 1978 · D.S. 236 MINSAL · Volumen mínimo útil = N° hab × 0.18 × (1 + sobredim%)");
    }
    b.kv({
        {"N° Habitantes:", report::valor(calc, "fosa-hab")},
        {"Dotación (L/hab/día):", report::valor(calc, "fosa-dot")},
        {"Sobredim. (%):", report::valor(calc, "fosa-sobredim")},
        {"Índice absorción (L/m²/día):", report::valor(calc, "fosa-absorcion", "78")},
        {"N° ramales:", report::valor(calc, "fosa-ramales", "2")},
        {"Ancho dren (m):", report::valor(calc, "fosa-ancho-dren", "0.5")},
    });
    FosaEntrada e;
    e.habitantes = entrada(calc, "fosa-hab", 0);
    e.dotacion = entrada(calc, "fosa-dot", 0);
    e.sobredim = entrada(calc, "fosa-sobredim", 0);
    // Absorption is read with parseFirstNumber rather than as typed input. The !(x > 0) test also
    // catches NaN and negatives, sending them to 78.
    e.absorcion = parseFirstNumber(calc.fields().text("fosa-absorcion")).value_or(78);
    if (!(e.absorcion > 0))
        e.absorcion = 78;
    e.ramales = entrada(calc, "fosa-ramales", 2);
    e.anchoDren = entrada(calc, "fosa-ancho-dren", 0.5);
    // Without inhabitants or a supply rate only the no-data line is written: no tiles, catalog
    // table or maker notes.
    if (!(e.habitantes > 0) || !(e.dotacion > 0)) {
        b.line(report::SIN_DATOS_CALCULADOS, Tone::Grey);
        return;
    }
    const FosaResultado r = dimensionarFosa(e);
    // The values are formatted once to 2 decimals so the summary line and the tiles show identical
    // figures.
    const std::string vol = fixed(r.vol, 2), sup = fixed(r.sup, 2), ld = fixed(r.longDren, 2),
                      lr = fixed(r.longRamal, 2);
    if (!word)
        b.line("Volumen útil fosa: " + vol + " m³ | Q diario: " + fixed(r.qDia, 0) + " L/día | Sup. infiltr.: " + sup
            + " m² | Long. drenes: " + ld + " m | Long./ramal: " + lr + " m");
    b.tiles({Tile{"Vol. fosa", vol, "m³"}, Tile{"Sup. infiltr.", sup, "m²", Tone::Green},
        Tile{"Long. drenes", ld, "m", Tone::Amber}, Tile{"Long./ramal", lr, "m"}});

    // The volume as shown, in whole litres.
    const double litros = std::round(parseFirstNumber(vol).value_or(0.0) * 1000.0);
    const auto fosas = fosasCompatibles(litros, MAX_FOSAS);
    // The heading and table are skipped entirely when no catalog tank holds the volume.
    if (!fosas.empty()) {
        const std::string t = "📦 Fosas Prefabricadas Compatibles (vol. útil ≥ " + fixed(litros, 0) + " L)";
        if (word)
            b.h2(t);
        else
            b.heading(t);
        std::vector<std::vector<std::string>> filas;
        for (const FosaPrefabricada* f : fosas)
            filas.push_back({f->marca, f->modelo, f->tipo, plainNumber(f->volTotal), plainNumber(f->volUtil),
                plainNumber(f->largo), plainNumber(f->ancho), plainNumber(f->alto), std::to_string(f->habMax)});
        b.table({"Fabricante", "Modelo", "Tipo", "Vol. total (L)", "Vol. útil (L)", "Largo (mm)", "Ø/Ancho (mm)",
                    "Alto (mm)", "Hab. máx."},
            std::move(filas));
    }
    for (const NotaCatalogo& n : NOTAS)
        b.catalogNote(
            n.fabricante, report::direccionCatalogo(calc, n.fabricante, paginaFabricante(n.fabricante)), n.rango);
}

// Nothing is recomputed here; every figure is the text the panel shows, so a step not yet run
// reports what report::texto gives for it.
void seccionDesgrasadora(report::SectionBuilder& b, const Calculadora& calc)
{
    b.heading("Cámara Desgrasadora", "D.S. 236 MINSAL · Trampa de grasas obligatoria para cocinas");
    b.kv({
        {"Tipo establecimiento:", report::eleccion(calc, "desgr-tipo")},
        {"N° Lavaplatos:", report::valor(calc, "desgr-nlavaplatos")},
        {"N° Lavaderos:", report::valor(calc, "desgr-nlavaderos")},
        {"N° Lavamanos:", report::valor(calc, "desgr-nlavamanos")},
    });
    // The capacity is a flow (1.20 × Q), hence L/min.
    b.tiles({Tile{"Caudal", cifra(calc, "desgr-r-q"), "L/min"},
        Tile{"Capacidad cámara", report::texto(calc, "desgr-r-cmc"), "L/min", Tone::Green},
        Tile{"Volumen", report::texto(calc, "desgr-r-vol"), "L"}});
    // The recommended dimensions are written only once the panel reports the length as calculated.
    if (report::calculado(calc, "desgr-d-largo")) {
        b.line("Dimensiones recomendadas:");
        b.kv({
            {"Largo (m):", cifra(calc, "desgr-d-largo")},
            {"Ancho (m):", cifra(calc, "desgr-d-ancho")},
            {"Altura útil (m):", cifra(calc, "desgr-d-hutil")},
            {"Altura total (m):", cifra(calc, "desgr-d-htot")},
            {"Volumen total (L):", cifra(calc, "desgr-d-voltot")},
        });
    }
}

// Inputs are read with report::valor and computed levels with report::texto, one row per laid-out
// chamber row, including row 0 at the start of the network.
void seccionCamaras(report::SectionBuilder& b, const Calculadora& calc)
{
    b.heading("Cámaras de Inspección", "D.S. 236 MINSAL · NCh 3241 Of.2011");
    b.kv({
        {"Cota inicial (m):", report::valor(calc, "ci-cota-ini")},
        {"Cota final (m):", report::valor(calc, "ci-cota-fin")},
        {"Long. tubería (m):", report::valor(calc, "ci-long-total")},
        {"Diámetro (mm):", report::valor(calc, "ci-diam")},
        {"Profundidad mín. (m):", report::valor(calc, "ci-prof-min")},
        {"N° cámaras:", report::valor(calc, "ci-n-camaras")},
        {"Pendiente mín. (%):", report::valor(calc, "ci-pend-min")},
        {"Pendiente máx. (%):", report::valor(calc, "ci-pend-max")},
        {"Dimensión cámara:", report::eleccion(calc, "ci-dim-camara")},
    });
    std::vector<std::vector<std::string>> filas;
    for (std::size_t i = 0; i < filasCamaras(calc); ++i) {
        const std::string n = std::to_string(i);
        filas.push_back({report::valor(calc, "ci-nom-" + n), report::valor(calc, "ci-dist-" + n),
            report::valor(calc, "ci-cot-" + n), report::texto(calc, "ci-bat-s-" + n),
            report::texto(calc, "ci-prof-" + n), enUnaLinea(report::texto(calc, "ci-est-" + n))});
    }
    // No table is written when no rows are laid out.
    if (!filas.empty())
        b.table({"N°", "Distancia (m)", "Cota Tapa (m)", "Cota Fondo (m)", "Profundidad (m)", "Observación"},
            std::move(filas));
}

// A section's title: a heading in the preview, the Word title in capitals with its norms.
void titulo(report::SectionBuilder& b, Target target, const char* previa, const char* word, const char* norma)
{
    if (target == Target::Word) {
        b.h1(word);
        b.kv({{"Norma:", norma}});
    } else {
        b.heading(previa);
    }
}

void seccionDrenes(std::vector<report::Section>& out, const Calculadora& calc, Target target)
{
    report::SectionBuilder dren("fosa");
    titulo(dren, target, "Drenes / Pozo Absorbente", "DRENES / POZO ABSORBENTE", "NCh 1360 Of. 1978 · D.S. 236 MINSAL");
    const std::string sistema = calc.fields().text("dren-sistema");
    // Any value except "pozo" counts as trenches, including "" and "ambos", while the well counts
    // only for "pozo" or "ambos". So "ambos" lists both blocks and an empty selection lists
    // trenches only.
    const bool zanjas = sistema != "pozo", pozo = sistema == "pozo" || sistema == "ambos";
    // The trench-only label is shorter in Word than in the preview.
    const char* soloZanjas = target == Target::Word ? "Drenes" : "Drenes de infiltración";
    std::vector<KeyValue> kv = {
        {"Habitantes:", report::valor(calc, "dren-hab")},
        {"Dotación (L/hab/día):", report::valor(calc, "dren-dot")},
        {"Test percolación (min/cm):", report::valor(calc, "dren-tmin")},
        {"K5 (L/m²/día):", report::valor(calc, "dren-k5")},
        {"Sistema:", zanjas && pozo ? "Ambos sistemas" : (pozo ? "Pozo absorbente" : soloZanjas)},
    };
    if (zanjas) {
        kv.push_back({"Sup. infiltración (m²):", report::texto(calc, "dren-r-sup")});
        kv.push_back({"Long. total (m):", report::texto(calc, "dren-r-ltot")});
        kv.push_back({"Long. por ramal (m):", report::texto(calc, "dren-r-lram")});
    }
    if (pozo) {
        // The well surface is stripped of its unit while the heights are copied as shown.
        kv.push_back({"Sup. infiltración (m²):", cifra(calc, "dren-r-sup2")});
        kv.push_back({"Altura útil (m):", report::texto(calc, "dren-r-hu")});
        kv.push_back({"Altura total (m):", report::texto(calc, "dren-r-ht")});
    }
    dren.kv(std::move(kv));
    out.push_back(dren.build());
}

void seccionDesgrasadoraBreve(std::vector<report::Section>& out, const Calculadora& calc, Target target)
{
    report::SectionBuilder desgr("fosa");
    titulo(desgr, target, "Cámara Desgrasadora", "CÁMARA DESGRASADORA", "D.S. 236 MINSAL · RIDAA");
    // Only the sinks and laundry tubs are listed here; the hand basins appear only in the full
    // section and the spreadsheet.
    std::vector<KeyValue> d = {
        {"N° Lavaplatos:", report::valor(calc, "desgr-nlavaplatos")},
        {"N° Lavaderos:", report::valor(calc, "desgr-nlavaderos")},
        {"Q instalación (L/min):", cifra(calc, "desgr-r-q")},
        {"CMC (L/min):", report::texto(calc, "desgr-r-cmc")},
        {"Vol. útil (L):", report::texto(calc, "desgr-r-vol")},
    };
    // The three dimensions follow only when the length is reported as calculated.
    if (report::calculado(calc, "desgr-d-largo")) {
        d.push_back({"Largo (m):", cifra(calc, "desgr-d-largo")});
        d.push_back({"Ancho (m):", cifra(calc, "desgr-d-ancho")});
        d.push_back({"Altura total (m):", cifra(calc, "desgr-d-htot")});
    }
    desgr.kv(std::move(d));
    out.push_back(desgr.build());
}

void seccionCamarasBreve(std::vector<report::Section>& out, const Calculadora& calc, Target target)
{
    report::SectionBuilder ci("fosa");
    titulo(ci, target, "Cámaras de Inspección", "CÁMARAS DE INSPECCIÓN", "D.S. 236 MINSAL · NCh 3241 Of.2011");
    ci.kv({
        {"Cota inicial (m):", report::valor(calc, "ci-cota-ini")},
        {"Cota final (m):", report::valor(calc, "ci-cota-fin")},
        {"Long. tubería (m):", report::valor(calc, "ci-long-total")},
        {"Diámetro (mm):", report::valor(calc, "ci-diam")},
        {"Profundidad mín. (m):", report::valor(calc, "ci-prof-min")},
    });
    out.push_back(ci.build());
}

// Appends the treatment plant's own sections for the same target, moving them out of the returned
// vector.
void seccionPlanta(std::vector<report::Section>& out, const Calculadora& calc, Target target)
{
    for (report::Section& s : ptas::ptasReporte(calc, target))
        out.push_back(std::move(s));
}

// The preview's five sub-sections. In the Word report each of the four after the septic tank is
// built on its own: one that fails is logged and left out, and the report is still produced.
void breves(std::vector<report::Section>& out, const Calculadora& calc, Target target)
{
    report::SectionBuilder fosa("fosa");
    if (target == Target::Word) {
        seccionFosa(fosa, calc, true);
    } else {
        fosa.heading("Fosa Séptica");
        fosa.kv({
            {"Volumen fosa (m³):", report::texto(calc, "fosa-vol")},
            {"Sup. infiltración (m²):", report::texto(calc, "fosa-sup")},
            {"Long. total drenes (m):", report::texto(calc, "fosa-long-dren")},
            {"Long. por ramal (m):", report::texto(calc, "fosa-long-ramal")},
        });
    }
    out.push_back(fosa.build());

    using Parte = void (*)(std::vector<report::Section>&, const Calculadora&, Target);
    // Each label is the prefix written to the log when that part throws.
    const std::pair<const char*, Parte> partes[] = {
        {"Word DRENES / POZO:", seccionDrenes},
        {"Word DESGRASADORA:", seccionDesgrasadoraBreve},
        {"Word CÁMARAS INSPECCIÓN:", seccionCamarasBreve},
        {"Word PTAS:", seccionPlanta},
    };
    for (const auto& [registro, parte] : partes) {
        // Outside Word a part writes straight into out, and any exception reaches the caller.
        if (target != Target::Word) {
            parte(out, calc, target);
            continue;
        }
        // A part first fills its own vector, so one that throws halfway adds none of its sections.
        std::vector<report::Section> propias;
        try {
            parte(propias, calc, target);
        } catch (const std::exception& ex) {
            // Without a logger the failure is dropped silently and the part is still skipped.
            if (calc.services().logger)
                calc.services().logger->log(std::string(registro) + " " + ex.what());
            continue;
        }
        for (report::Section& s : propias)
            out.push_back(std::move(s));
    }
    // The module's last section closes its page in the complete report.
    if (target == Target::Word)
        out.back().pageBreakAfter = true;
}

}  // namespace

std::vector<report::Section> fosaReporte(const Calculadora& calc, report::Target target)
{
    std::vector<report::Section> out;
    // Only Print gets the full sections; Word and the preview both go through breves.
    if (target != Target::Print) {
        breves(out, calc, target);
        return out;
    }
    report::SectionBuilder fosa("fosa");
    // Built with word false: preview heading with the formula, plus the summary line before the
    // tiles.
    seccionFosa(fosa, calc, false);
    out.push_back(fosa.build());
    report::SectionBuilder desgr("fosa");
    seccionDesgrasadora(desgr, calc);
    out.push_back(desgr.build());
    report::SectionBuilder ci("fosa");
    seccionCamaras(ci, calc);
    out.push_back(ci.build());
    // The plant's sections close the list, after the chambers.
    for (report::Section& s : ptas::ptasReporte(calc, target))
        out.push_back(std::move(s));
    return out;
}

}  // namespace cx::fosa

namespace cx::fosa {

// Mirrors seccionFosa as xls markup: the same fallbacks, the same no-data stop and the same
// catalog picked from the printed volume.
std::string bFosa(const Calculadora& calc)
{
    using namespace xls;
    using report::valor;
    const int N = 2;
    std::string r = xSec("Fosa Septica  |  NCh 1360 Of.1978 - D.S. 236 MINSAL", N) + xSp(N);
    r += xKV("N Habitantes:", valor(calc, "fosa-hab"), N);
    r += xKV("Dotacion (L/hab/dia):", valor(calc, "fosa-dot"), N);
    r += xKV("Sobredimension (%):", valor(calc, "fosa-sobredim"), N);
    r += xKV("Indice absorcion (L/m2/dia):", valor(calc, "fosa-absorcion", "78"), N);
    r += xKV("N ramales:", valor(calc, "fosa-ramales", "2"), N);
    r += xKV("Ancho dren (m):", valor(calc, "fosa-ancho-dren", "0.5"), N);
    FosaEntrada e;
    e.habitantes = entrada(calc, "fosa-hab", 0);
    e.dotacion = entrada(calc, "fosa-dot", 0);
    e.sobredim = entrada(calc, "fosa-sobredim", 0);
    e.absorcion = parseFirstNumber(calc.fields().text("fosa-absorcion")).value_or(78);
    if (!(e.absorcion > 0))
        e.absorcion = 78;
    e.ramales = entrada(calc, "fosa-ramales", 2);
    e.anchoDren = entrada(calc, "fosa-ancho-dren", 0.5);
    // With no inhabitants or supply rate the block ends in the no-data note, with no totals or
    // catalog.
    if (!(e.habitantes > 0) || !(e.dotacion > 0))
        return r + xNota(report::SIN_DATOS_CALCULADOS, N) + xSp(N);
    const FosaResultado f = dimensionarFosa(e);
    const std::string vol = fixed(f.vol, 2);
    r += xTot("VOLUMEN UTIL FOSA (m3):", vol, N);
    r += xTot("SUPERFICIE INFILTRACION (m2):", fixed(f.sup, 2), N);
    r += xTot("LONGITUD TOTAL DRENES (m):", fixed(f.longDren, 2), N);
    r += xTot("LONGITUD POR RAMAL (m):", fixed(f.longRamal, 2), N);
    // As in the report, 0.7236 m³ prints "0.72" and is looked up as 720 L.
    const double litros = std::round(parseFirstNumber(vol).value_or(0.0) * 1000.0);
    const auto fosas = fosasCompatibles(litros, MAX_FOSAS);
    if (!fosas.empty()) {
        // M is the catalog table's column count, nine headers.
        const int M = 9;
        r += xSp(M) + xSubSec("Fosas Prefabricadas Compatibles (vol. util >= " + fixed(litros, 0) + " L)", M);
        r += fila({xH("Fabricante"), xH("Modelo"), xH("Tipo"), xH("Vol. total (L)"), xH("Vol. util (L)"),
            xH("Largo (mm)"), xH("Diam./Ancho (mm)"), xH("Alto (mm)"), xH("Hab. max.")});
        // n is the position of each tank row in the table.
        int n = 0;
        for (const FosaPrefabricada* p : fosas) {
            r += fila({xTx(p->marca, n), xTx(p->modelo, n), xTx(p->tipo, n), xNm(p->volTotal, n), xNm(p->volUtil, n),
                xNm(p->largo, n), xNm(p->ancho, n), xNm(p->alto, n), xNm(p->habMax, n)});
            ++n;
        }
    }
    return r + xSp(N);
}

// Uses the same system flags as seccionDrenes, so "ambos" writes both blocks and anything but
// "pozo" writes the trench totals. The label always uses the preview wording.
std::string bDrenes(const Calculadora& calc)
{
    using namespace xls;
    using report::texto;
    using report::valor;
    const int N = 2;
    const std::string sistema = calc.fields().text("dren-sistema");
    const bool zanjas = sistema != "pozo", pozo = sistema == "pozo" || sistema == "ambos";
    std::string r = xSec("Drenes de Infiltracion / Pozo Absorbente  |  NCh 1360 - D.S. 236 MINSAL", N) + xSp(N);
    r += xKV("Habitantes:", valor(calc, "dren-hab"), N);
    r += xKV("Dotacion (L/hab/dia):", valor(calc, "dren-dot"), N);
    r += xKV("Test percolacion (min/cm):", valor(calc, "dren-tmin"), N);
    r += xKV("K5 (L/m2/dia):", valor(calc, "dren-k5"), N);
    r += xKVt("Sistema:", zanjas && pozo ? "Ambos sistemas" : (pozo ? "Pozo absorbente" : "Drenes de infiltracion"), N);
    if (zanjas) {
        r += xTot("SUP. INFILTRACION DRENES (m2):", texto(calc, "dren-r-sup"), N);
        r += xTot("LONGITUD TOTAL (m):", texto(calc, "dren-r-ltot"), N);
        r += xTot("LONGITUD POR RAMAL (m):", texto(calc, "dren-r-lram"), N);
    }
    if (pozo) {
        // The well surface is stripped of its unit, as in the report.
        r += xTot("SUP. INFILTRACION POZO (m2):", cifra(calc, "dren-r-sup2"), N);
        r += xTot("ALTURA UTIL POZO (m):", texto(calc, "dren-r-hu"), N);
        r += xTot("ALTURA TOTAL POZO (m):", texto(calc, "dren-r-ht"), N);
    }
    return r + xSp(N);
}

std::string bDesgrasadora(const Calculadora& calc)
{
    using namespace xls;
    using report::texto;
    using report::valor;
    const int N = 2;
    std::string r = xSec("Camara Desgrasadora  |  D.S. 236 MINSAL", N) + xSp(N);
    r += xKVt("Tipo establecimiento:", report::eleccion(calc, "desgr-tipo"), N);
    r += xKV("N Lavaplatos:", valor(calc, "desgr-nlavaplatos"), N);
    r += xKV("N Lavaderos:", valor(calc, "desgr-nlavaderos"), N);
    r += xKV("N Lavamanos:", valor(calc, "desgr-nlavamanos"), N);
    // The rate is stripped of its unit; capacity and volume go as shown.
    r += xTot("CAUDAL (L/min):", cifra(calc, "desgr-r-q"), N);
    r += xTot("CAPACIDAD CAMARA (L/min):", texto(calc, "desgr-r-cmc"), N);
    r += xTot("VOLUMEN (L):", texto(calc, "desgr-r-vol"), N);
    // The dimensions are added only once the panel reports the length as calculated.
    if (report::calculado(calc, "desgr-d-largo")) {
        r += xKV("Largo (m):", cifra(calc, "desgr-d-largo"), N);
        r += xKV("Ancho (m):", cifra(calc, "desgr-d-ancho"), N);
        r += xKV("Altura util (m):", cifra(calc, "desgr-d-hutil"), N);
        r += xKV("Altura total (m):", cifra(calc, "desgr-d-htot"), N);
        r += xKV("Volumen total (L):", cifra(calc, "desgr-d-voltot"), N);
    }
    return r + xSp(N);
}

std::string bCamarasInspeccion(const Calculadora& calc)
{
    using namespace xls;
    using report::texto;
    using report::valor;
    const int N = 2;
    std::string r = xSec("Camaras de Inspeccion  |  D.S. 236 MINSAL - NCh 3241 Of.2011", N) + xSp(N);
    r += xKV("Cota inicial (m):", valor(calc, "ci-cota-ini"), N);
    r += xKV("Cota final (m):", valor(calc, "ci-cota-fin"), N);
    r += xKV("Long. tuberia (m):", valor(calc, "ci-long-total"), N);
    r += xKV("Diametro (mm):", valor(calc, "ci-diam"), N);
    r += xKV("Profundidad min. (m):", valor(calc, "ci-prof-min"), N);
    r += xKV("N camaras:", valor(calc, "ci-n-camaras"), N);
    r += xKV("Pendiente min. (%):", valor(calc, "ci-pend-min"), N);
    r += xKV("Pendiente max. (%):", valor(calc, "ci-pend-max"), N);
    r += xKVt("Dimension camara:", report::eleccion(calc, "ci-dim-camara"), N);
    const std::size_t filas = filasCamaras(calc);
    if (filas > 0) {
        // M is the chamber table's column count, six headers.
        const int M = 6;
        r += xSp(M)
            + fila({xH("N"), xH("Distancia (m)"), xH("Cota Tapa (m)"), xH("Cota Fondo (m)"), xH("Profundidad (m)"),
                xH("Observacion")});
        for (std::size_t i = 0; i < filas; ++i) {
            const std::string k = std::to_string(i);
            const int n = static_cast<int>(i);
            // The name, distance and terrain level are inputs, while the bottom level, depth and
            // state are the texts the panel computed.
            r += fila({xTx(valor(calc, "ci-nom-" + k), n, Alineacion::Centro), xNm(valor(calc, "ci-dist-" + k), n),
                xNm(valor(calc, "ci-cot-" + k), n), xCl(texto(calc, "ci-bat-s-" + k)), xCl(texto(calc, "ci-prof-" + k)),
                xST(enUnaLinea(texto(calc, "ci-est-" + k)))});
        }
    }
    // The calculation memory the panel wrote, one row per line.
    if (report::calculado(calc, "ci-memoria-texto")) {
        const int M = 6;
        r += xSp(M) + xSubSec("Memoria de calculo", M);
        const std::string& memoria = calc.fields().text("ci-memoria-texto");
        std::size_t ini = 0;
        while (ini < memoria.size()) {
            // find gives npos after the last newline, and min clamps it to the end. Empty lines
            // are skipped, so "a\n\nb" gives the rows "a" and "b". A trailing newline sets ini
            // past the end and ends the loop.
            const std::size_t fin = std::min(memoria.find('\n', ini), memoria.size());
            if (const std::string linea = memoria.substr(ini, fin - ini); !linea.empty())
                r += xNota(linea, M);
            ini = fin + 1;
        }
    }
    return r + xSp(N);
}

}  // namespace cx::fosa
