/*
 * Sizes a building's drinking-water tank and declares its form. calcEstanque reads the inputs,
 * filling an empty QMP from the linked Gastos AF result. It then runs dimensionar, stores the
 * results as fixed-decimal text, checks the shown volumes against one hour of pumping and
 * refreshes the catalog. The catalog is a static table that filtrarEstanques filters and ranks
 * against the minimum volume read back from the "est-vol" field, so catalog verdicts depend on a
 * prior computation and on the text stored there. estanqueModule wires the fields, result and
 * message blocks, reference table, catalog block, and the calculate, clear, entry and per-input
 * handlers.
 */
#include "estanque.h"

#include "calculator/core/links.h"
#include "calculator/modules/diagramas.h"

#include <algorithm>
#include <cmath>

#include "calculator/core/entradas.h"
#include "common/format.h"
#include "estanque_reporte.h"

namespace cx::estanque {

namespace {
// These are the three result fields that the clear action resets to NOT_COMPUTED; "est-vol-1h" is
// reset separately.
const char* const RESULTADOS[] = {"est-cmd", "est-vol", "est-vol-rec"};
}  // namespace

// Computes daily consumption in L/day, then the minimum volume in m³ as that consumption times the
// factor. The recommended volume is 20 % larger, and the length is that of a 1.50 × 1.20 m box
// holding it. For 90 users, 150 L/hab/day and factor 1.0: cmd 13500, vmin 13.5, vrec 16.2, largo
// 16.2 / 1.8 = 9.0 m. No input is checked here; callers guard the results.
Dimensiones dimensionar(double usuarios, double dotacion, double factor)
{
    Dimensiones d;
    d.cmd = usuarios * dotacion;
    d.vmin = d.cmd / 1000.0 * factor;
    d.vrec = 1.2 * d.vmin;
    d.largo = d.vrec / (ANCHO * ALTO);
    return d;
}

// Converts L/min × 60 min ÷ 1000 L/m³; for example, 302 L/min gives 18.12 m³.
double volumenUnaHora(double qLmin)
{
    return qLmin * 60.0 / 1000.0;
}

// Built once on the first call as a function-local static and returned by reference; its values
// are display text only.
const equipos::TablaRef& TABLA_FACTORES()
{
    static const equipos::TablaRef t = {
        {"QI (L/min)", "Dotación (L/hab/día)", "Factor sin arranque", "Factor con arranque"},
        {
            {"Hasta 90", "80–150", "1.0", "0.5"},
            {"91–130", "150–225", "2.0", "0.5"},
            {"131–190", "200–375", "3.0", "0.7"},
            {"Superior a 191", "300–450", "Variable", "Variable"},
        },
    };
    return t;
}

// Built once on the first call and kept for the rest of the program, so the const char* members
// and any pointers into the vector stay valid. Each entry holds maker, model, SKU, type, volume in
// litres, height and diameter or width in mm, material, use, notes and a web field.
// filtrarEstanques and the catalog block use indices into this vector as row ids, so reordering
// the entries changes those ids.
const std::vector<Estanque>& ESTANQUES_CATALOGO()
{
    static const char* LLDPE = "Polietileno LLDPE";
    static const char* PEAD = "Polietileno PEAD";
    static const char* VS = "Vertical superficie";
    static const char* HS = "Horizontal superficie";
    static const char* HE = "Horizontal enterrar";
    static const char* INFRA = "https://www.infraplast.cl";
    static const std::vector<Estanque> t = {
        {"Bioplastic", "EVS-500", "EVS500", VS, 500, 1000, 900, LLDPE, "Domiciliario",
            "Manto ondulado · Filtro UV · Tapa de seguridad", ""},
        {"Bioplastic", "EVS-630", "EVS630", VS, 630, 1100, 950, LLDPE, "Domiciliario", "Manto ondulado · Filtro UV",
            ""},
        {"Bioplastic", "EVS-1000", "EVS1000", VS, 1000, 1350, 1050, LLDPE, "Domiciliario/Comercial",
            "Manto ondulado · Pigmentación antiUV", ""},
        {"Bioplastic", "EVS-1300", "EVS1300", VS, 1300, 1450, 1150, LLDPE, "Domiciliario/Comercial",
            "Manto liso · Protección UV8", ""},
        {"Bioplastic", "EVS-2000", "EVS2000", VS, 2000, 1600, 1350, LLDPE, "Comercial/Edificios",
            "Manto ondulado · Resistente a UV", ""},
        {"Bioplastic", "EVS-2400", "EVS2400", VS, 2400, 1700, 1450, LLDPE, "Comercial/Edificios",
            "Manto liso · Alta resistencia", ""},
        {"Bioplastic", "EVS-3400", "EVS3400", VS, 3400, 1800, 1700, LLDPE, "Comercial/Industrial",
            "Manto liso · Uso sobre superficie o semienterrado", ""},
        {"Bioplastic", "EVS-5400", "EVS5400", VS, 5400, 2000, 2100, LLDPE, "Industrial/Edificios",
            "Manto liso · Gran volumen · Semienterrado", ""},
        {"Bioplastic", "EVS-10000", "EVS10000", VS, 10000, 2500, 2700, LLDPE, "Industrial/Gran edificio",
            "Gran volumen · Industria · Protección UV", ""},
        {"Bioplastic", "EGV-25000", "EGV25000", VS, 25000, 3500, 3200, LLDPE, "Gran industrial",
            "Gran Volumen · Consultar ficha del fabricante · Instalación especializada", ""},
        {"Bioplastic", "EGV-40000", "EGV40000", VS, 40000, 4200, 3800, LLDPE, "Gran industrial",
            "Gran Volumen industrial · Consultar fabricante", ""},
        {"Infraplast", "AQT-500", "AQUATANK-500", VS, 500, 1050, 900, LLDPE, "Agua potable",
            "Anti-UV8 · Salida HI integrada · Ganchos de izaje · Monoblock", INFRA},
        {"Infraplast", "AQT-1000", "AQUATANK-1000", VS, 1000, 1350, 1100, LLDPE, "Agua potable",
            "Anti-UV8 · Monoblock · Sin riesgo filtración", INFRA},
        {"Infraplast", "AQT-2000", "AQUATANK-2000", VS, 2000, 1650, 1380, LLDPE, "Agua potable",
            "Anti-UV8 · Ganchos de izaje · Color incorporado", INFRA},
        {"Infraplast", "AQT-3000", "AQUATANK-3000", VS, 3000, 1850, 1600, LLDPE, "Agua potable",
            "Anti-UV8 · Monoblock · Edificios medianos", INFRA},
        {"Infraplast", "AQT-5000", "AQUATANK-5000", VS, 5000, 2050, 2000, LLDPE, "Agua potable/AP edificios",
            "Anti-UV8 · Gran capacidad · Ganchos de izaje", INFRA},
        {"Infraplast", "AQT-10000", "AQUATANK-10000", VS, 10000, 2450, 2600, LLDPE, "Edificios/Industrial",
            "Anti-UV8 · Gran volumen · Instalación especializada", INFRA},
        {"Infraplast", "AQT-20000", "AQUATANK-20000", VS, 20000, 3200, 3400, LLDPE, "Gran industrial/Edificio",
            "Anti-UV8 · Ganchos de izaje · Consultar disponibilidad", INFRA},
        {"Infraplast", "AQT-35000", "AQUATANK-35000", VS, 35000, 4000, 4200, LLDPE, "Gran industrial",
            "Gran volumen máximo superficie · Consultar fabricante", INFRA},
        {"Infraplast", "AQH-500", "AQUAHORIZ-500", HS, 500, 780, 1000, LLDPE, "Agua potable",
            "Anti-UV8 · Superficie · 500 a 4700 L disponibles", INFRA},
        {"Infraplast", "AQH-1000", "AQUAHORIZ-1000", HS, 1000, 980, 1300, LLDPE, "Agua potable",
            "Anti-UV8 · Horizontal · Monoblock", INFRA},
        {"Infraplast", "AQH-2000", "AQUAHORIZ-2000", HS, 2000, 1200, 1600, LLDPE, "Agua potable",
            "Anti-UV8 · Fácil instalación", INFRA},
        {"Infraplast", "AQH-4700", "AQUAHORIZ-4700", HS, 4700, 1600, 2200, LLDPE, "Industrial/AP",
            "Anti-UV8 · Gran horizontal · Máximo línea horizontal superficie", INFRA},
        {"Infraplast", "EHER-1000", "EHER-1000", HE, 1000, 1050, 1200, LLDPE, "Agua potable enterrado",
            "Monoblock · Armadura metálica inox · De 1200 a 52000 L", INFRA},
        {"Infraplast", "EHER-3000", "EHER-3000", HE, 3000, 1350, 1700, LLDPE, "Agua potable enterrado",
            "Monoblock · Terrenos sin o con napa", INFRA},
        {"Infraplast", "EHER-10000", "EHER-10000", HE, 10000, 2100, 2500, LLDPE, "AP edificios enterrado",
            "Armadura metálica inox · Gran resistencia · Ganchos de izaje", INFRA},
        {"Infraplast", "EHER-25000", "EHER-25000", HE, 25000, 2500, 3800, LLDPE, "Industrial enterrado",
            "Gran volumen · Armadura metálica · Consultar fabricante", INFRA},
        {"Globalplast", "GPEVS-500", "GPEVS500", VS, 500, 1000, 900, PEAD, "Domiciliario",
            "PEAD virgen · Filtro UV · Tapa 50cm · Distribución nacional", ""},
        {"Globalplast", "GPEVS-1000", "GPEVS1000", VS, 1000, 1300, 1050, PEAD, "Domiciliario",
            "PEAD virgen · Filtro UV", ""},
        {"Globalplast", "GPEVS-2000", "GPEVS2000", VS, 2000, 1580, 1350, PEAD, "Comercial",
            "PEAD virgen · Filtro UV · Distribución nacional", ""},
        {"Globalplast", "GPEVS-10000", "GPEVS10000", VS, 10000, 2160, 2500, PEAD, "Industrial/Edificios",
            "PEAD virgen · 200 kg aprox. · Filtro UV", ""},
    };
    return t;
}

std::optional<double> volumenReferencia(const std::string& estVol)
{
    // The uncomputed marker gives no reference, which leaves every catalog row Indeterminada.
    if (estVol == NOT_COMPUTED)
        return std::nullopt;
    const auto v = parseFirstNumber(estVol);
    // Zero, negative, NaN and text with no number also give no reference. Otherwise m³ become
    // litres: "13.50" becomes 13500 L.
    if (!v || !(*v > 0))
        return std::nullopt;
    return *v * 1000.0;
}

// Each catalog entry that passes the maker and type filters becomes a row keyed by its catalog
// index. With a reference, a tank fits when its volume is at least the reference (inclusive).
// Asking for compatible-only rows without a reference returns an empty list, because every row is
// then Indeterminada.
std::vector<FilaEstanque> filtrarEstanques(const FiltroEstanques& f, std::optional<double> referenciaL)
{
    const auto& cat = ESTANQUES_CATALOGO();
    std::vector<FilaEstanque> out;
    for (std::size_t i = 0; i < cat.size(); ++i) {
        const Estanque& e = cat[i];
        if (!f.marca.empty() && f.marca != e.marca)
            continue;
        if (!f.tipo.empty() && f.tipo != e.tipo)
            continue;
        FilaEstanque fila{i, Compat::Indeterminada, std::nullopt};
        if (referenciaL) {
            fila.compat = e.volL >= *referenciaL ? Compat::Si : Compat::No;
            // The margin is the rounded percent excess: a 20000 L tank against 13500 L gives 6500
            // / 13500 × 100 ≈ 48.1, so 48.
            if (fila.compat == Compat::Si)
                fila.margen = static_cast<int>(std::lround((e.volL - *referenciaL) / *referenciaL * 100.0));
        }
        if (f.soloCompatibles && fila.compat != Compat::Si)
            continue;
        out.push_back(fila);
    }
    // Compatible rows come first, then rows go by ascending volume. The stable sort keeps catalog
    // order between equal volumes, and No and Indeterminada rows are not told apart.
    std::stable_sort(out.begin(), out.end(), [&cat](const FilaEstanque& a, const FilaEstanque& b) {
        const bool ca = a.compat == Compat::Si, cb = b.compat == Compat::Si;
        if (ca != cb)
            return ca;
        return cat[a.indice].volL < cat[b.indice].volL;
    });
    return out;
}

// ── handlers ──

FiltroEstanques filtroActual(const Calculadora& calc)
{
    const FieldStore& fs = calc.fields();
    // A blank maker or type field means no filter on it; only the option value "compat" turns on
    // compatible-only.
    return {fs.text("est-cat-marca"), fs.text("est-cat-tipo"), fs.text("est-cat-compat") == "compat"};
}

void estRenderCatalogo(Calculadora& calc)
{
    // The catalog block is declared with this same topic, so notifying it rebuilds the catalog
    // rows from the current fields.
    calc.notify(TOPIC_CATALOGO);
}

void calcEstanque(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // An empty QMP takes the computed QMP of Gastos AF, as its placeholder promises.
    std::string tomado;
    // The fill happens only when the field is blank after trimming and the linked QMP is marked
    // computed and reads as a number. The text written here is what the reading below picks up.
    if (trim(fs.text("est-qmp")).empty() && fs.computed(link::QMP_AF) && fs.numOpt(link::QMP_AF)) {
        fs.setText("est-qmp", plainNumber(fs.num(link::QMP_AF)));
        tomado = " · QMP = " + fs.text("est-qmp") + " L/min desde QMP de Gastos AF";
    }
    LecturaEntradas entradas(calc);
    // This field is read only so that invalid text fails validation; its value is discarded.
    entradas.numero("est-qi");  // for reference only, but never text that is no number
    const auto qmp = entradas.numero("est-qmp");
    const auto usuarios = entradas.numero("est-usuarios");
    const auto dot = entradas.numero("est-dot");
    // Any unreadable field stops the computation here, before anything is written.
    if (!entradas.validas())
        return;
    // Negative values are rejected with a toast; zero passes and falls to the default below.
    if (usuarios && *usuarios < 0) {
        calc.showToast("⚠ El N° de usuarios debe ser 1 o más");
        return;
    }
    if (dot && *dot < 0) {
        calc.showToast("⚠ La dotación no puede ser negativa (L/hab/día)");
        return;
    }
    if (qmp && *qmp < 0) {
        calc.showToast("⚠ El QMP debe ser un número positivo (L/min)");
        return;
    }
    // Missing or zero users and dotation fall back to 90 and 150, the form's initial values. The
    // factor is the first number in the choice value ("0.5" or "1"), or 1.0 when there is none.
    const double N = usuarios && *usuarios > 0 ? *usuarios : 90;
    const double D = dot && *dot > 0 ? *dot : 150;
    const auto fTexto = parseFirstNumber(fs.text("est-tipo"));
    const double f = fTexto && *fTexto > 0 ? *fTexto : 1.0;

    const Dimensiones d = dimensionar(N, D, f);
    // Nothing is written when any result is not finite.
    if (!resultadosFinitos(calc, {d.cmd, d.vmin, d.vrec, d.largo}))
        return;
    // Results are stored as rounded text; the checks below and the catalog read these texts back,
    // not the doubles.
    fs.setText("est-cmd", fixed(d.cmd, 0));
    fs.setText("est-vol", fixed(d.vmin, 2));
    fs.setText("est-vol-rec", fixed(d.vrec, 2));
    // NCh 2794: the volume must hold one hour of pumping at the design flow. Volumes are compared
    // as shown.
    const std::optional<std::string> v1h =
        qmp && *qmp > 0 ? std::optional(fixed(volumenUnaHora(*qmp), 2)) : std::nullopt;
    // Both sides of the hour check are compared at two decimals, the precision shown; for example,
    // QMP 302 gives "18.12".
    const double v1hShown = v1h ? parseFirstNumber(*v1h).value_or(0) : 0;

    // The adopted volume is never shown as a plain figure when it cannot hold that hour: it says
    // it is insufficient and what is required.
    const std::string dims = "Dimensiones sugeridas: L=" + fixed(d.largo, 2)
        + " m · An=1.50 m · H=1.20 m · Vol adoptado: " + fixed(d.vrec, 2) + " m³";
    // With the defaults, the recommended "16.20" is below the required "18.12", so the dimensions
    // line turns red and names the required volume.
    if (v1h && fs.num("est-vol-rec") < v1hShown)
        equipos::escribirMensaje(calc, "est-dims",
            dims + " — insuficiente: NCh 2794 exige al menos " + *v1h + " m³ (1 h de bombeo)", Level::Red,
            {"Dimensiones sugeridas:", "insuficiente:"});
    else
        equipos::escribirMensaje(calc, "est-dims", dims, Level::None, {"Dimensiones sugeridas:"});

    // The NCh 2794 verdict compares the minimum volume, not the recommended one, and the
    // comparison is inclusive: "13.50" against "18.12" fails.
    if (v1h) {
        fs.setText("est-vol-1h", *v1h);
        if (fs.num("est-vol") >= v1hShown)
            equipos::escribirMensaje(calc, "est-nch-check",
                "✓ Cumple NCh 2794: el volumen mínimo (" + fs.text("est-vol") + " m³) supera 1 h de bombeo del QMP ("
                    + *v1h + " m³).",
                Level::Green, {"Cumple NCh 2794:"});
        else
            equipos::escribirMensaje(calc, "est-nch-check",
                "✗ No cumple NCh 2794: el volumen mínimo (" + fs.text("est-vol")
                    + " m³) es inferior a 1 h de bombeo del QMP (" + *v1h
                    + " m³). El volumen mínimo adoptado debe elevarse a al menos " + *v1h + " m³.",
                Level::Red, {"No cumple NCh 2794:", *v1h + " m³."});
    } else {
        // Without a positive QMP, the hour volume is cleared and an amber prompt replaces any
        // earlier verdict.
        fs.setText("est-vol-1h", NOT_COMPUTED);
        equipos::escribirMensaje(calc, "est-nch-check",
            "⚠ Ingrese el QMP para corroborar el volumen mínimo según NCh 2794 (1 h de bombeo del "
            "caudal de diseño).",
            Level::Amber, {"QMP"});
    }
    // The catalog is refreshed after the results are written because its reference volume comes
    // from "est-vol".
    estRenderCatalogo(calc);
    // The toast mentions the QMP taken from Gastos AF only when that fill happened in this run.
    calc.showToast("Cálculo de estanque completado" + tomado);
    calc.autoSave();
}

// Columns count from 0: the flexible columns 2, 7 and 8 are Tipo, Material and Uso, and the
// verdict column 9 is "Cumple vol.". The rows function rebuilds the rows on every call from the
// current filter fields and the shown minimum volume.
CatalogBlock catalogoBloque()
{
    CatalogBlock cfg;
    cfg.name = "est-catalogo";
    cfg.columns = {"Fabricante", "Modelo / SKU", "Tipo", "Vol. (L)", "Alto (mm)", "Ø / Ancho\n(mm)", "Vol. (m³)",
        "Material", "Uso", "Cumple vol.", "Ficha / Web"};
    cfg.webColumn = true;
    cfg.flexible = {2, 7, 8};
    cfg.verdict = 9;
    cfg.topic = estanque::TOPIC_CATALOGO;
    cfg.empty = "Sin estanques con los filtros seleccionados";
    cfg.rows = [](Calculadora& calc) {
        const auto ref = estanque::volumenReferencia(calc.fields().text("est-vol"));
        std::vector<CatalogRow> out;
        for (const estanque::FilaEstanque& f : estanque::filtrarEstanques(estanque::filtroActual(calc), ref)) {
            const estanque::Estanque& e = estanque::ESTANQUES_CATALOGO()[f.indice];
            CatalogCell cumple;
            switch (f.compat) {
            // Without a reference volume, each tank asks the user to compute first.
            case estanque::Compat::Indeterminada: cumple = {"Calcule primero", Tone::Grey, false}; break;
            case estanque::Compat::Si:
                // filtrarEstanques sets margen for every Si row; value_or(0) only unwraps the
                // optional.
                cumple = {"✅ Sí\n+" + std::to_string(f.margen.value_or(0)) + "% margen", Tone::Green, true};
                break;
            case estanque::Compat::No: cumple = {"❌ No\nVol. insuf.", Tone::Red, false}; break;
            }
            // Ten cells fill the columns before the web column, which gets e.web separately. The
            // final flag is true only for rows that fit.
            out.push_back(CatalogRow{f.indice, std::string(e.marca),
                {{std::string(e.modelo) + "\n" + e.sku, Tone::Normal, true}, {std::string(e.tipo)}, {fixed(e.volL, 0)},
                    {fixed(e.alto, 0)}, {fixed(e.diam, 0)}, {fixed(e.volL / 1000.0, 1)}, {std::string(e.material)},
                    {std::string(e.uso)}, cumple},
                std::string(e.web), f.compat == estanque::Compat::Si});
        }
        return out;
    };
    return cfg;
}

// ── form ──

ModuleDecl estanqueModule()
{
    ModuleDecl m;
    m.followsCountry = true;
    m.computedField = "est-vol";
    m.report = estanqueReporte;
    m.available = true;
    m.toolbar.diagram = true;
    m.toolbar.diagramId = "diag-estanque";
    m.toolbar.limpiar = true;
    m.toolbar.calcular = true;
    m.toolbar.excel = true;
    m.toolbar.pdf = true;
    m.toolbar.word = true;

    BlockDecl par;
    par.title = "Parámetros";
    par.marker = "🏗️";
    par.columns = 3;
    // Only "est-usuarios" and "est-dot" have initial values. The choice values of "est-tipo" are
    // the numbers calcEstanque reads as the factor. "est-qi" is only validated, never used in the
    // sizing.
    par.fields = {
        FieldDecl{.id = "est-qi",
            .label = "QI Total instalación (L/min)",
            .kind = FieldKind::Number,
            .hint = "Referencia; no interviene en el cálculo",
            .placeholder = "302",
            .step = 1,
            .min = 0},
        FieldDecl{.id = "est-qmp",
            .label = "QMP (L/min)",
            .kind = FieldKind::Number,
            .hint = "Para verificar 1 h de bombeo (NCh 2794)",
            .placeholder = "Auto desde QMP AF",
            .step = 0.01,
            .min = 0},
        FieldDecl{.id = "est-usuarios",
            .label = "N° de usuarios",
            .kind = FieldKind::Number,
            .initial = "90",
            .step = 1,
            .min = 1},
        FieldDecl{.id = "est-dot",
            .label = "Dotación (L/hab/día)",
            .kind = FieldKind::Number,
            .initial = "150",
            .step = 1,
            .min = 0},
        FieldDecl{.id = "est-tipo",
            .label = "Tipo de instalación",
            .kind = FieldKind::Choice,
            .initial = "1",
            .options = {{"0.5", "Con arranque público (Factor 0.5)", ""},
                {"1", "Sin arranque público (Factor 1.0)", ""}}},
    };
    m.blocks.push_back(par);

    BlockDecl res;
    res.title = "Resultados";
    res.marker = "📊";
    res.fields = {
        FieldDecl{.id = "est-cmd", .label = "Consumo Medio Diario", .kind = FieldKind::Result, .unit = "L/día"},
        FieldDecl{.id = "est-vol", .label = "Volumen mínimo", .kind = FieldKind::Result, .unit = "m³"},
        FieldDecl{.id = "est-vol-rec", .label = "Volumen recomendado (+20%)", .kind = FieldKind::Result, .unit = "m³"},
        FieldDecl{.id = "est-vol-1h",
            .label = "Vol. 1 h de bombeo (QMP · NCh 2794)",
            .kind = FieldKind::Result,
            .unit = "m³"},
    };
    m.blocks.push_back(res);
    // calcEstanque writes the two message blocks, and clear hides them.
    m.blocks.push_back(equipos::bloqueMensaje("est-dims"));
    m.blocks.push_back(equipos::bloqueMensaje("est-nch-check"));

    BlockDecl ref;
    ref.title = "Tabla Factores NCh 2794";
    ref.marker = "📋";
    // The table is for reference only; the line beside it says only the chosen factor enters the
    // computation.
    ref.children.push_back(equipos::bloqueTablaRef("est-ref-factores", TABLA_FACTORES()));
    ref.fields.push_back(FieldDecl{.id = "est-ref-nota",
        .kind = FieldKind::Line,
        .initial = "El cálculo usa solo el factor elegido en «Tipo de instalación»."});
    m.blocks.push_back(ref);

    BlockDecl cat;
    cat.title = "Catálogo Estanques AP Prefabricados — Bioplastic & Infraplast";
    cat.marker = "🏗";
    cat.hint = "✅ = cumple volumen mínimo calculado";
    cat.columns = 3;
    cat.fields = {
        FieldDecl{.id = "est-cat-marca",
            .label = "Fabricante",
            .kind = FieldKind::Choice,
            .initial = "",
            .options = {{"", "Todos", ""}, {"Bioplastic", "Bioplastic", ""}, {"Infraplast", "Infraplast", ""},
                {"Globalplast", "Globalplast", ""}}},
        FieldDecl{.id = "est-cat-tipo",
            .label = "Tipo",
            .kind = FieldKind::Choice,
            .initial = "",
            .options = {{"", "Todos", ""}, {"Vertical superficie", "Vertical superficie", ""},
                {"Vertical enterrar", "Vertical enterrar", ""}, {"Horizontal superficie", "Horizontal superficie", ""},
                {"Horizontal enterrar", "Horizontal enterrar", ""}}},
        FieldDecl{.id = "est-cat-compat",
            .label = "Solo compatibles",
            .kind = FieldKind::Choice,
            .initial = "todos",
            .options = {{"todos", "Mostrar todos", ""}, {"compat", "Solo ✅ compatibles", ""}}},
        FieldDecl{.id = "est-cat-pie",
            .kind = FieldKind::Line,
            .initial = "Fuentes: fichas técnicas Bioplastic, Infraplast y Globalplast · Material: Polietileno "
                       "LLDPE · Protección UV · Dimensiones aproximadas según fichas técnicas"},
    };
    BlockDecl tabla;
    tabla.kind = BlockDecl::Kind::Typed;
    // The catalog table is a typed child block built by catalogoBloque.
    tabla.content = catalogoBloque();
    cat.children.push_back(tabla);
    m.blocks.push_back(cat);

    m.diagrams.push_back(DiagramDecl{"diag-estanque", "🪣 Estanque de Agua Potable — Cotas y Accesorios (NCh 2794)",
        diagramas::dibujo("estanque"),
        "NCh 2794 Of.1999: V_mínimo = CMD × factor de instalación (1.0 domiciliario, 1.5 edificio) · Nivel de "
        "rebalse a 10–15 cm bajo borde del estanque · Válvula boya calculada para Q_llenado + demanda máxima "
        "horaria."});

    // Entering the module renders the catalog before any computation. Every row stays
    // Indeterminada unless "est-vol" already holds a number.
    m.calcular = [](Calculadora& c) { calcEstanque(c); };
    m.actions["diagrama"] = [](Calculadora& c) { c.abrirDiag("diag-estanque"); };
    m.entry = [](Calculadora& c) { estRenderCatalogo(c); };
    // Clearing empties QI and QMP, which lets the QMP auto-fill apply again. It also restores the
    // initial users and dotation and resets every result to NOT_COMPUTED.
    m.clear = [](Calculadora& c) {
        FieldStore& fs = c.fields();
        fs.setText("est-qi", "");
        fs.setText("est-qmp", "");
        fs.reset("est-usuarios");
        fs.reset("est-dot");
        for (const char* id : RESULTADOS)
            fs.setText(id, NOT_COMPUTED);
        equipos::ocultarMensaje(c, "est-dims");
        // The NCh 2794 check spoke of the volume just cleared: no verdict stays over its "—".
        fs.setText("est-vol-1h", NOT_COMPUTED);
        fs.setLevel("est-nch-check", Level::None);
        equipos::ocultarMensaje(c, "est-nch-check");
        // The catalog is re-rendered so its rows drop back to Indeterminada now that "est-vol"
        // holds NOT_COMPUTED.
        estRenderCatalogo(c);
    };
    // Parameter edits only save, so results stay as they are until the next calculation. Catalog
    // filter edits re-render the catalog at once.
    for (const char* id : {"est-qi", "est-qmp", "est-usuarios", "est-dot", "est-tipo"})
        m.onInput[id] = [](Calculadora& c) { c.autoSave(); };
    for (const char* id : {"est-cat-marca", "est-cat-tipo", "est-cat-compat"})
        m.onInput[id] = [](Calculadora& c) { estRenderCatalogo(c); };
    return m;
}

}  // namespace cx::estanque
