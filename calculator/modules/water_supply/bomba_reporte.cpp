/*
 * Turns the pump panel's kept state into report sections and spreadsheet rows. bombaReporte reads
 * the Estado that the pump handlers leave behind. When a calculation is stored, it hands off by
 * target to impreso, previa or word. Each of these lays out the inputs and the result tiles, then
 * either the selected curve pump checked against the design point or up to five catalog pumps from
 * compatibles(). bBomba writes much the same content as spreadsheet markup, four columns wide,
 * widening to eight for the compatible table. Without a stored calculation, both show only a note
 * asking to calculate first.
 */
#include "bomba_reporte.h"

#include <algorithm>
#include <cmath>

#include "calculator/exports/xls_markup.h"
#include "calculator/modules/water_supply/bomba.h"
#include "calculator/modules/water_supply/presurizacion.h"
#include "calculator/reports/lectura.h"
#include "common/format.h"

namespace cx::bomba {

namespace {

using presurizacion::BombaCat;
using report::Target;
using report::Tile;

// The NPSH tile and the spreadsheet cell compare against this fixed figure, not against any pump's
// NPSHr. For example, 2.0 m shows green and 1.99 m shows red.
inline constexpr double NPSH_MIN_INFORME = 2.0;  // m: below it the NPSH tile turns red
// Caps the compatible list in every layout that shows it, which is why the table headings say "top
// 5".
inline constexpr std::size_t MAX_BOMBAS = 5;

// A footnote per manufacturer: its series range, plus a page looked up in the pressurisation
// catalog by the same name.
struct NotaCatalogo {
    const char* fabricante;
    const char* rango;
};
const NotaCatalogo NOTAS[] = {
    {"Grundfos", "CM / CR / SP series"},
    {"Pedrollo", "CPm / F / HFm series"},
    {"DAB", "K / ESYBOX / CM series"},
    {"Ebara", "3M / EVM / 3S series"},
    {"Hidrostal", "S40/50/65/80 series"},
};

// Returns the web field of the first pressurisation catalog entry whose brand matches, skipping
// entries whose web is null or empty. Returns an empty string when no entry qualifies, and that
// string is still passed on to report::direccionCatalogo.
std::string paginaFabricante(const std::string& fabricante)
{
    for (const BombaCat& b : presurizacion::BOMBAS_CATALOGO())
        if (fabricante == b.marca && b.web && *b.web)
            return b.web;
    return "";
}

// Rounded with std::round and printed without decimals, e.g. 47.6 becomes "48". The tiles, the
// type band and the spreadsheet all call this, so they show the same figure.
std::string ns(const Calculo& c)
{
    return fixed(std::round(c.ns), 0);
}

Tile tileNpsh(const Calculo& c)
{
    // Green at or above NPSH_MIN_INFORME, red below it.
    return {"NPSH disp.", fixed(c.npshd, 2), "m", c.npshd >= NPSH_MIN_INFORME ? Tone::Green : Tone::Red};
}

// Catalog pumps whose nominal point covers the design (H ≥ 0.9 HMT, Q ≥ 0.8 Q), nearest first.
std::vector<const BombaCat*> compatibles(const Calculo& c)
{
    struct Candidata {
        const BombaCat* b;
        double distancia;
    };
    std::vector<Candidata> lista;
    // Admits pumps with nominal head at least 90 % of HMT and nominal flow at least 80 % of Q.
    // With HMT 20 mca and Q 50 L/min, that means hNom ≥ 18 and qNom ≥ 40. The distance adds mca
    // and L/min as plain numbers: a 25 mca / 60 L/min pump scores 5 + 10 = 15.
    for (const BombaCat& b : presurizacion::BOMBAS_CATALOGO())
        if (b.hNom >= 0.9 * c.hmt && b.qNom >= 0.8 * c.q)
            lista.push_back({&b, std::fabs(b.hNom - c.hmt) + std::fabs(b.qNom - c.q)});
    // stable_sort keeps catalog order among equal distances, so tied pumps always appear in the
    // same order.
    std::stable_sort(
        lista.begin(), lista.end(), [](const Candidata& a, const Candidata& b) { return a.distancia < b.distancia; });
    std::vector<const BombaCat*> out;
    // Stops at MAX_BOMBAS or at the end of a shorter list. An empty result still produces the
    // heading and an empty table here.
    for (std::size_t i = 0; i < lista.size() && i < MAX_BOMBAS; ++i)
        out.push_back(lista[i].b);
    return out;
}

// word picks the eight-column layout with an h2 heading; the print layout adds Q máx and H máx.
// Each row must follow the column order of the header that goes with it.
void tablaCompatibles(report::SectionBuilder& b, const Calculo& c, bool word)
{
    std::vector<std::vector<std::string>> filas;
    for (const BombaCat* p : compatibles(c)) {
        if (word)
            filas.push_back({p->marca, p->modelo, p->tipo, plainNumber(p->qNom), plainNumber(p->hNom),
                fixed(p->potKW, 2), plainNumber(p->etaMax), p->voltaje});
        else
            filas.push_back({p->marca, p->modelo, p->tipo, plainNumber(p->qNom), plainNumber(p->hNom),
                plainNumber(p->qMax), plainNumber(p->hMax), fixed(p->potKW, 2), plainNumber(p->etaMax), p->voltaje});
    }
    if (word) {
        b.h2("Bombas Compatibles del Catálogo (top 5)");
        b.table({"Marca", "Modelo", "Tipo", "Q nom (L/min)", "H nom (mca)", "Potencia (kW)", "η máx (%)", "Voltaje"},
            std::move(filas));
    } else {
        b.heading("📋 Bombas Compatibles del Catálogo (top 5 por cercanía al punto de diseño)");
        b.table({"Marca", "Modelo", "Tipo", "Q nom (L/min)", "H nom (mca)", "Q máx (L/min)", "H máx (mca)",
                    "Potencia (kW)", "η máx (%)", "Voltaje"},
            std::move(filas));
    }
}

// The selected pump set against the design point.
void seleccionada(report::SectionBuilder& b, const Calculo& c, const BombaCurva& p)
{
    b.heading("⚙️ Bomba seleccionada del catálogo");
    // A pump without a required NPSH is not passed on suction: a submersible one has no suction
    // to check, any other simply has no figure in the catalog.
    const bool sumergible = std::string(p.tipo) == "sumergible";
    b.kv({
        {"Marca / Modelo:", std::string(p.marca) + " " + p.modelo},
        {"Tipo:", nombreTipo(p.tipo)},
        {"Q nominal (L/min):", plainNumber(p.qnom)},
        {"H nominal (mca):", plainNumber(p.hnom)},
        {"Potencia (kW / HP):", fixed(p.potnom, 2) + " kW  /  " + fixed(p.potnom * KW_A_HP, 2) + " HP"},
        {"NPSHr (m):", p.npshR > 0 ? plainNumber(p.npshR) : std::string(sumergible ? "— (sumergible)" : "sin dato")},
        {"Voltaje:", NOT_COMPUTED},  // the curves list carries no voltage
        {"Vel. rpm:", plainNumber(p.rpm)},
    });
    // The same 0.9 and 0.8 ratios as compatibles(), here applied to the selected curve pump's
    // nominal point.
    const bool hOk = p.hnom >= 0.9 * c.hmt;
    const bool qOk = p.qnom >= 0.8 * c.q;
    std::string estadoNpsh;
    // Requires a margin of more than 0.5 m over NPSHr. With NPSHr 3 m, an NPSHd of 3.6 passes,
    // while 3.5 gets "⚠ Verificar".
    if (p.npshR > 0)
        estadoNpsh = c.npshd > p.npshR + 0.5 ? "✓ OK" : "⚠ Verificar";
    else
        estadoNpsh = sumergible ? "No aplica (sumergible)" : "sin dato";
    // Without an NPSHr figure, the comparison row shows the not-computed mark after ">".
    const std::string npshR = p.npshR > 0 ? plainNumber(p.npshR) + " m" : std::string(NOT_COMPUTED);
    b.table({"Criterio", "Resultado", "Estado"},
        {
            {"H nominal vs HMT diseño", plainNumber(p.hnom) + " mca ≥ " + fixed(c.hmt, 1) + " mca",
                hOk ? "✓ OK" : "✗ Insuf."},
            {"Q nominal vs Q diseño", plainNumber(p.qnom) + " L/min ≥ " + fixed(c.q, 1) + " L/min",
                qOk ? "✓ OK" : "✗ Insuf."},
            {"NPSHd vs NPSHr", fixed(c.npshd, 2) + " m > " + npshR, estadoNpsh},
        });
}

void notas(report::SectionBuilder& b, const Calculadora& calc)
{
    for (const NotaCatalogo& n : NOTAS)
        b.catalogNote(
            n.fabricante, report::direccionCatalogo(calc, n.fabricante, paginaFabricante(n.fabricante)), n.rango);
}

// Returns null when nothing is selected or the stored index lies past the end of BOMBAS_CAT(). The
// layouts then show the compatible list instead of indexing out of range.
const BombaCurva* bombaDe(const Estado& e)
{
    if (!e.seleccionada || *e.seleccionada >= BOMBAS_CAT().size())
        return nullptr;
    return &BOMBAS_CAT()[*e.seleccionada];
}

// Fullest layout. Hg, hf, P.mín, η and the safety factor are read back from the panel fields, but
// Q is taken from the stored calculation.
void impreso(report::SectionBuilder& b, const Calculadora& calc, const Calculo& c, const BombaCurva* p)
{
    b.kv({
        {"Altura geométrica Hg (m):", report::valor(calc, "bom-hg")},
        {"Pérdidas de carga hf (mca):", report::valor(calc, "bom-hf")},
        {"Presión mínima P.mín (mca):", report::valor(calc, "bom-pmin")},
        {"Caudal de diseño Q (L/min):", fixed(c.q, 1)},
        {"Eficiencia bomba η (%):", report::valor(calc, "bom-eta", "70")},
        {"Factor seguridad (%):", report::valor(calc, "bom-fs", "20")},
    });
    b.tiles({
        Tile{"HMT Total", fixed(c.hmt, 2), "mca"},
        Tile{"Ph hidráulica", fixed(c.ph, 3), "kW"},
        Tile{"Pb en eje", fixed(c.pb, 3), "kW"},
        Tile{"P. instalada", fixed(c.pinst, 3), "kW", Tone::Green},
        Tile{"P. instalada", fixed(c.pinst * KW_A_HP, 2), "HP", Tone::Green},
        tileNpsh(c),
        Tile{"Vel. espec. Ns", ns(c), "rpm"},
    });
    // The Ns in the title comes from the stored calculation, while the type text is whatever the
    // panel's bom-tipo-texto output currently holds.
    b.band("Tipo de Bomba Recomendado (por Ns=" + ns(c) + ")", report::texto(calc, "bom-tipo-texto"));
    if (p)
        seleccionada(b, c, *p);
    else
        tablaCompatibles(b, c, false);
    notas(b, calc);
}

// The preview keeps only the tiles plus three lines on a selected pump; with no pump selected it
// adds no compatible list.
void previa(report::SectionBuilder& b, const Calculo& c, const BombaCurva* p)
{
    b.tiles({
        Tile{"HMT Total", fixed(c.hmt, 2), "mca"},
        Tile{"Ph", fixed(c.ph, 3), "kW"},
        Tile{"Pb", fixed(c.pb, 3), "kW"},
        Tile{"P. inst.", fixed(c.pinst, 3), "kW", Tone::Green},
        tileNpsh(c),
        Tile{"Ns", ns(c), "rpm"},
    });
    if (p)
        b.kv({
            {"Bomba seleccionada:", std::string(p->marca) + " " + p->modelo},
            {"Q nom. / H nom.:", plainNumber(p->qnom) + " L/min / " + plainNumber(p->hnom) + " mca"},
            {"Potencia:", fixed(p->potnom, 2) + " kW / " + fixed(p->potnom * KW_A_HP, 2) + " HP"},
        });
}

// Word layout: fewer inputs, tiles without Ns, and then the selected pump or the eight-column
// compatible table.
void word(report::SectionBuilder& b, const Calculadora& calc, const Calculo& c, const BombaCurva* p)
{
    b.kv({
        {"Altura geométrica Hg (m):", report::valor(calc, "bom-hg")},
        {"Pérdidas de carga hf (mca):", report::valor(calc, "bom-hf")},
        {"Presión mínima P.mín (mca):", report::valor(calc, "bom-pmin")},
        {"Caudal de diseño Q (L/min):", fixed(c.q, 1)},
    });
    b.tiles({
        Tile{"HMT Total", fixed(c.hmt, 2), "mca"},
        Tile{"Ph hidráulica", fixed(c.ph, 3), "kW"},
        Tile{"Pb en eje", fixed(c.pb, 3), "kW"},
        Tile{"P. instalada", fixed(c.pinst, 3), "kW", Tone::Green},
        Tile{"P. instalada", fixed(c.pinst * KW_A_HP, 2), "HP", Tone::Green},
        tileNpsh(c),
    });
    b.kv({{"Tipo recomendado:", report::texto(calc, "bom-tipo-texto")}});
    if (p) {
        b.h2("Bomba Seleccionada");
        b.kv({
            {"Marca / Modelo:", std::string(p->marca) + " " + p->modelo},
            {"Q nom. / H nom.:", plainNumber(p->qnom) + " L/min / " + plainNumber(p->hnom) + " mca"},
            {"Potencia:", fixed(p->potnom, 2) + " kW / " + fixed(p->potnom * KW_A_HP, 2) + " HP"},
            {"NPSHr / Voltaje:", plainNumber(p->npshR) + " m / " + NOT_COMPUTED},
        });
    } else {
        tablaCompatibles(b, c, true);
    }
    notas(b, calc);
}

}  // namespace

std::vector<report::Section> bombaReporte(const Calculadora& calc, report::Target target)
{
    report::SectionBuilder b("bomba");
    if (target == Target::Word) {
        b.h1("DIMENSIONAMIENTO BOMBA AP");
        b.kv({{"Método:", "HMT = Hg + hf + P.mín · Ph = γ·Q·HMT/1000 · NPSH verificado"}});
    } else {
        b.heading("Dimensionamiento Bomba AP", "HMT = Hg + hf + P.mín · Ph = γ·Q·HMT/1000 · NPSH verificado");
    }
    // What the pump panel keeps between its handlers, read only: the view hands the reports a
    // const calculator, and a first look makes the same empty state the panel makes on its own.
    const Estado& e = estado(const_cast<Calculadora&>(calc));
    // Until the pump panel has calculated once, every target gets only this grey line.
    if (!e.ultimo) {
        b.line("Sin datos calculados — calcule primero en el módulo Bomba AP.", Tone::Grey);
    } else {
        const BombaCurva* p = bombaDe(e);
        switch (target) {
        case Target::Print: impreso(b, calc, *e.ultimo, p); break;
        case Target::Preview: previa(b, *e.ultimo, p); break;
        case Target::Word: word(b, calc, *e.ultimo, p); break;
        }
    }
    // The print output continues on the same page; the preview and Word outputs get a page break
    // after the section.
    b.pageBreakAfter(target != Target::Print);
    return {b.build()};
}

}  // namespace cx::bomba

namespace cx::bomba {

// N is the column span for section, spacer, note and key-value rows. Each four-cell row pairs a
// label with a value twice.
std::string bBomba(const Calculadora& calc)
{
    using namespace xls;
    const int N = 4;
    std::string r = xSec("Dimensionamiento Bomba AP  |  HMT = Hg + hf + P.min", N) + xSp(N);
    r += xKV("Altura geometrica Hg (m):", report::valor(calc, "bom-hg"), N);
    r += xKV("Perdidas de carga hf (mca):", report::valor(calc, "bom-hf"), N);
    r += xKV("Presion minima P.min (mca):", report::valor(calc, "bom-pmin"), N);
    const Estado& e = estado(const_cast<Calculadora&>(calc));
    // Returns early with the three input rows already written, so the sheet still shows those
    // inputs without a calculation.
    if (!e.ultimo)
        return r + xNota("Sin datos calculados — calcule primero en el modulo Bomba AP.", N) + xSp(N);
    const Calculo& c = *e.ultimo;
    r += xKV("Caudal de diseno Q (L/min):", fixed(c.q, 1), N);
    r += xKV("Eficiencia bomba (%):", report::valor(calc, "bom-eta", "70"), N);
    r += xKV("Factor seguridad (%):", report::valor(calc, "bom-fs", "20"), N);
    r += xSp(N) + fila({xH("Parametro"), xH("Valor"), xH("Parametro"), xH("Valor")});
    const std::string npsh = fixed(c.npshd, 2);
    r += fila({xLb("HMT Total (mca)"), xCl(fixed(c.hmt, 2)), xLb("Ph hidraulica (kW)"), xCl(fixed(c.ph, 3))});
    r += fila({xLb("Pb en eje (kW)"), xCl(fixed(c.pb, 3)), xLb("P. instalada (kW)"), xCl(fixed(c.pinst, 3))});
    // Styles the NPSH value with the same fixed threshold as tileNpsh.
    r += fila({xLb("P. instalada (HP)"), xCl(fixed(c.pinst * KW_A_HP, 2)), xLb("NPSH disponible (m)"),
        c.npshd >= NPSH_MIN_INFORME ? xOK(npsh) : xER(npsh)});
    r += fila({xLb("Vel. especifica Ns (rpm)"), xCl(ns(c)), xLb("Tipo recomendado"),
        xTx(report::texto(calc, "bom-tipo-texto"))});
    if (const BombaCurva* p = bombaDe(e)) {
        const bool sumergible = std::string(p->tipo) == "sumergible";
        r += xSp(N) + xSubSec("Bomba Seleccionada del Catalogo", N);
        r += fila({xLb("Marca / Modelo"), xTx(std::string(p->marca) + " " + p->modelo), xLb("Tipo"),
            xTx(nombreTipo(p->tipo))});
        r += fila({xLb("Q nominal (L/min)"), xNm(p->qnom), xLb("H nominal (mca)"), xNm(p->hnom)});
        r += fila(
            {xLb("Potencia nominal (kW)"), xNm(p->potnom), xLb("Potencia nominal (HP)"), xNm(p->potnom * KW_A_HP)});
        // For a non-submersible pump without NPSHr, the sheet shows "—", where the print report
        // says "sin dato".
        r += fila({xLb("NPSHr (m)"), p->npshR > 0 ? xNm(p->npshR) : xTx(sumergible ? "— (sumergible)" : "—"),
            xLb("Voltaje"), xTx(NOT_COMPUTED)});  // the curves list carries no voltage
    } else {
        // Unlike tablaCompatibles, nothing at all is written when no catalog pump qualifies.
        const std::vector<const BombaCat*> lista = compatibles(c);
        if (!lista.empty()) {
            const int M = 8;
            r += xSp(M) + xSubSec("Bombas Compatibles del Catalogo (top 5)", M);
            r += fila({xH("Marca"), xH("Modelo"), xH("Tipo"), xH("Q nom (L/min)"), xH("H nom (mca)"),
                xH("Potencia (kW)"), xH("Eficiencia max (%)"), xH("Voltaje")});
            // The running row index n is passed to every cell helper of that row.
            int n = 0;
            for (const BombaCat* b : lista) {
                r += fila({xTx(b->marca, n), xTx(b->modelo, n), xTx(b->tipo, n), xNm(b->qNom, n), xNm(b->hNom, n),
                    xNm(b->potKW, n), xNm(b->etaMax, n), xTx(b->voltaje, n)});
                ++n;
            }
        }
    }
    return r + xSp(N);
}

}  // namespace cx::bomba
