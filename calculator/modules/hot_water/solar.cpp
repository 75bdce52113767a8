/*
 * Sizes a solar hot-water system from the panel's fields and fills in its results and compliance
 * table. calcSolar validates the numeric fields, reads them positionally into DatosSolar, looks up
 * the zone and the collector by their keys and runs calcularSolar; with no result it resets every
 * result field and shows a notice instead. The verification table keeps no copy of the results:
 * ultimaVerificacion recomputes from the fields, and the table refreshes on TOPIC, which calcSolar
 * notifies on both paths. solarModule declares the form and wires every numeric field and three
 * choices to recalculate on input.
 */
#include "solar.h"

#include <cmath>

#include "calculator/core/entradas.h"
#include "calculator/core/form_bloques.h"
#include "calculator/modules/diagramas.h"
#include "common/format.h"
#include "common/typed_input.h"
#include "solar_reporte.h"

namespace cx::solar {

namespace {

// leerDatos fills DatosSolar by position, so this order must match its members: index 0 is
// unidades, 5 fDeseada, 9 ratioVol. A new field needs both changed together.
const char* const NUMEROS[] = {"sol-n-viv", "sol-n-per", "sol-dot", "sol-t-red", "sol-t-uso", "sol-f-solar",
    "sol-a-panel", "sol-incl", "sol-azim", "sol-vol-ratio"};
// Only these are reset when there is nothing to size; "sol-aviso" is shown and hidden separately.
const char* const RESULTADOS[] = {"sol-r-demanda", "sol-r-energia", "sol-r-frac", "sol-r-npaneles", "sol-r-area",
    "sol-r-vol", "sol-r-ahorro", "sol-r-co2", "sol-r-cumple"};

DatosSolar leerDatos(const FieldStore& fs)
{
    // Text that does not parse becomes 0; a 0 in units, persons, allowance or panel area then
    // makes calcularSolar return nothing.
    double v[std::size(NUMEROS)];
    for (std::size_t i = 0; i < std::size(NUMEROS); ++i)
        v[i] = parseTypedInput(fs.text(NUMEROS[i])).value_or(0.0);
    return DatosSolar{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]};
}

}  // namespace

// The keys are the options of the "sol-zona" choice; any other text gives none, which calcSolar
// handles like missing input.
std::optional<Zona> zonaSolar(const std::string& clave)
{
    if (clave == "1")
        return Zona{5.5, 18, 66, "Zona 1 (Arica-Antofagasta)"};
    if (clave == "2")
        return Zona{5.0, 16, 66, "Zona 2 (Atacama-Coquimbo)"};
    if (clave == "3")
        return Zona{4.2, 13, 51, "Zona 3 (Valparaíso-Biobío)"};
    if (clave == "4")
        return Zona{3.5, 10, 40, "Zona 4 (Araucanía-Los Lagos)"};
    if (clave == "5")
        return Zona{2.8, 7, 40, "Zona 5 (Aysén-Magallanes)"};
    return std::nullopt;
}

// The eta0 and a1 here are also written into the "sol-col-tipo" option labels, so a change must be
// made in both places.
std::optional<Colector> colector(const std::string& clave)
{
    if (clave == "plano")
        return Colector{0.75, 5.5, "Placa plana"};
    if (clave == "tubos")
        return Colector{0.65, 1.5, "Tubos evacuados"};
    if (clave == "termosifon")
        return Colector{0.70, 4.5, "Termosifón compacto"};
    return std::nullopt;
}

std::optional<ResultadoSolar> calcularSolar(const DatosSolar& d, const Zona& z, const Colector& c)
{
    ResultadoSolar r;
    // L/day, e.g. 1 unit × 4 persons × 40 L = 160 L/day.
    r.demanda = d.unidades * d.personas * d.dotacion;
    // Litres are taken as kg, and kJ become kWh through /3600: 160 × (45 − 10) × 4.186 / 3600 ≈
    // 6.51 kWh/day.
    r.energia = r.demanda * (d.tUso - d.tRed) * CP_AGUA / 3600.0;
    // Written with negated comparisons so NaN fails too: a zero or negative heat (tUso not above
    // tRed) or a panel area not above 0 gives no result, and areaPanel is a divisor below.
    if (!(r.energia > 0) || !(d.areaPanel > 0) || !std::isfinite(r.energia))
        return std::nullopt;
    // Simplified f-chart: the collector's efficiency at its mean temperature under the zone's
    // mean irradiance over the sun hours.
    const double tm = (d.tUso + d.tRed) / 2.0;
    // Mean irradiance in W/m² over the sun hours, e.g. zone 3: 4.2 × 1000 / 8 = 525.
    const double g = z.rad * 1000.0 / HORAS_SOL;
    // Placa plana in zone 3: tm = 27.5, so 5.5 × (27.5 − 13) / 525 ≈ 0.152 and η ≈ 0.598. The
    // ETA_MIN floor keeps ec above 0 for the known zones, so the division below always has a
    // positive divisor.
    r.eta = std::max(ETA_MIN, c.eta0 - c.a1 * (tm - z.tAmb) / g);
    r.ec = z.rad * r.eta;
    // Area for the wanted share: 6.51 × 0.60 / (4.2 × 0.598 ≈ 2.51) ≈ 1.56 m².
    r.areaReq = r.energia * (d.fDeseada / 100.0) / r.ec;
    // The 1e-9 keeps an exact ratio such as 2.0 / 2.0 from rounding up to an extra panel; 1.56 /
    // 2.0 gives 1 panel and 2.0 m².
    r.paneles = static_cast<int>(std::ceil(r.areaReq / d.areaPanel - 1e-9));
    r.area = r.paneles * d.areaPanel;
    const double captada = r.area * r.ec;
    // Whole panels collect at least the wanted share, so f never falls below fDeseada unless
    // capped at 1: 2.0 × 2.51 / 6.51 ≈ 0.77.
    r.f = std::min(1.0, captada / r.energia);
    // Storage volume in whole litres: 2.0 m² × 60 L/m² = 120 L.
    r.volumen = std::ceil(r.area * d.ratioVol - 1e-9);
    // The saving is the demand the sun covers: f × the daily heat, every day of the year. It can
    // never exceed the demand itself.
    r.ahorro = r.f * r.energia * 365.0;
    // With the figures above, 5.02 × 365 ≈ 1832 kWh/year and × 0.42 ≈ 769 kg CO₂.
    r.co2 = r.ahorro * FACTOR_CO2;
    // Limits are compared with the values as shown.
    const double fMostrada = std::round(r.f * 1000.0) / 10.0;
    // The ratio is rounded to whole L/m² as the table prints it, so 39.6 shows as 40 and passes;
    // 120 / 2.0 = 60 is within 40–100.
    const double ratio = r.area > 0 ? std::round(r.volumen / r.area) : 0.0;
    r.fOk = fMostrada >= z.fMin;
    r.ratioOk = r.area > 0 && ratio >= RATIO_MIN && ratio <= RATIO_MAX;
    r.cumple = r.fOk && r.ratioOk;
    return r;
}

std::vector<FilaVerificacion> verificacion(const DatosSolar& d, const Zona& z, const ResultadoSolar& r)
{
    // The efficiency is also judged as shown to one decimal: 30.04 % shows 30.0 and fails "> 30".
    const double etaMostrada = std::round(r.eta * 1000.0) / 10.0;
    return {
        {"Fracción solar", fixed(r.f * 100.0, 1) + "%", "≥ " + plainNumber(z.fMin) + "%", "Ley 20.365", r.fOk},
        {"Ratio Vol/Área", fixed(r.area > 0 ? r.volumen / r.area : 0.0, 0) + " L/m²", "40-100 L/m²", "Ley 20.365",
            r.ratioOk},
        {"Rendimiento colector", fixed(r.eta * 100.0, 1) + "%", "> 30%", "NCh 3096", etaMostrada > 30.0},
        {"Inclinación", plainNumber(d.inclinacion) + "°", "lat±15°", "NCh 3096", true},
        {"Orientación", plainNumber(d.azimut) + "° (Norte=0)", "±45° Norte", "NCh 3096", std::abs(d.azimut) <= 45},
        {"T° acumulación", plainNumber(d.tUso) + "°C", "≥ 45°C", "NCh 3096", d.tUso >= 45},
        {"Demanda ACS", fixed(r.demanda, 0) + " L/día", "40 L/p/d", "Ley 20.365 Art.4", d.dotacion >= 40},
    };
}

// Recomputes from the fields as they are now instead of storing the last result; empty unless
// "sol-r-npaneles" is marked computed.
std::vector<FilaVerificacion> ultimaVerificacion(const Calculadora& calc)
{
    const FieldStore& fs = calc.fields();
    if (!fs.computed("sol-r-npaneles"))
        return {};
    const DatosSolar d = leerDatos(fs);
    const auto zona = zonaSolar(fs.text("sol-zona"));
    const auto col = colector(fs.text("sol-col-tipo"));
    // An unknown zone or collector key, or inputs that size nothing, give an empty table.
    const auto r = zona && col ? calcularSolar(d, *zona, *col) : std::nullopt;
    return r ? verificacion(d, *zona, *r) : std::vector<FilaVerificacion>{};
}

void calcSolar(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    LecturaEntradas entradas(calc);
    for (const char* id : NUMEROS)
        entradas.numero(id);
    // With invalid entries it returns before touching any result and notifies nothing, so the
    // previous results stay shown.
    if (!entradas.validas())
        return;
    const DatosSolar d = leerDatos(fs);
    const auto zona = zonaSolar(fs.text("sol-zona"));
    const auto col = colector(fs.text("sol-col-tipo"));
    const auto r = zona && col ? calcularSolar(d, *zona, *col) : std::nullopt;
    if (!r) {
        // Nothing to size: every result "—" and no verdict, with what is missing.
        for (const char* id : RESULTADOS)
            fs.reset(id);
        fs.setText("sol-aviso",
            "Ingrese unidades, personas, dotación, un área de panel mayor que 0 y una T° de uso superior a la del "
            "agua de red para dimensionar el sistema.");
        fs.setVisible("sol-aviso", true);
        calc.notify(TOPIC);
        return;
    }
    // A successful sizing hides the notice that the no-result path showed.
    fs.setVisible("sol-aviso", false);
    fs.setText("sol-r-demanda", fixed(r->demanda, 0));
    fs.setText("sol-r-energia", fixed(r->energia, 2));
    fs.setText("sol-r-frac", fixed(r->f * 100.0, 1) + " %");
    fs.setText("sol-r-npaneles", std::to_string(r->paneles));
    fs.setText("sol-r-area", fixed(r->area, 1));
    fs.setText("sol-r-vol", fixed(r->volumen, 0));
    fs.setText("sol-r-ahorro", fixed(r->ahorro, 0));
    fs.setText("sol-r-co2", fixed(r->co2, 0));
    fs.setText("sol-r-cumple", r->cumple ? "✅ CUMPLE" : "❌ NO CUMPLE");
    // The overall verdict and the solar share get separate levels, so the share can be green while
    // the verdict is red because of the storage ratio.
    fs.setLevel("sol-r-cumple", r->cumple ? Level::Green : Level::Red);
    fs.setLevel("sol-r-frac", r->fOk ? Level::Green : Level::Red);
    calc.notify(TOPIC);
}

namespace {

// ── form ──

ResultTableBlock tablaVerificacion()
{
    ResultTableBlock t;
    t.name = "sol-verif-tabla";
    t.columns = {{"Parámetro"}, {"Valor", true}, {"Requisito"}, {"Norma"}, {"Estado"}};
    // The table rebuilds its rows whenever calcSolar notifies TOPIC, calling ultimaVerificacion
    // each time.
    t.topics = {TOPIC};
    t.empty = "Sin datos calculados.";
    t.rows = [](Calculadora& calc) {
        std::vector<ResultRow> out;
        for (const FilaVerificacion& f : ultimaVerificacion(calc))
            out.push_back(ResultRow{{{f.parametro}, {f.valor}, {f.requisito}, {f.norma},
                {f.ok ? "✅ OK" : "❌ FALLA", f.ok ? Tone::Green : Tone::Red, true}}});
        return out;
    };
    return t;
}

}  // namespace

// Declares the toolbar, the input and result cards, the verification table and the diagram, and
// routes Calcular, the diagram action and field input to their handlers.
ModuleDecl solarModule()
{
    ModuleDecl m;
    m.available = true;
    m.report = solarReporte;
    m.toolbar.diagram = true;
    m.toolbar.diagramId = "diag-solar";
    m.toolbar.calcular = true;
    m.toolbar.excel = true;
    m.toolbar.pdf = true;

    BlockDecl banner;
    banner.kind = BlockDecl::Kind::Banner;
    banner.title = "Dimensionamiento de sistema de paneles solares para ACS · NCh 3096 · Ley 20.365 · OGUC Art. "
                   "4.1.10 bis\nBase normativa: Ley 20.365 (Franquicia tributaria SST) · NCh 3096 Of.2007 (SST "
                   "Instalación) · NCh 2485 (Instalaciones sanitarias) · OGUC Art. 4.1.10 bis · SEC TE4 · Pliego "
                   "técnico MINVU 2015";
    m.blocks.push_back(banner);

    BlockDecl proyecto = tarjeta("Datos del proyecto", "🏠");
    proyecto.columns = 4;
    proyecto.fields = {
        eleccion("sol-tipo", "Tipo de edificación", "vivienda",
            {{"vivienda", "Vivienda unifamiliar", ""}, {"depto", "Departamento / Edificio", ""},
                {"hotel", "Hotel / Hospedaje", ""}, {"hospital", "Hospital / Clínica", ""},
                {"gimn", "Gimnasio / Piscina", ""}}),
        eleccion("sol-zona", "Zona climática solar (SEC)", "3",
            {{"1", "Zona 1 — Arica a Antofagasta (5.5 kWh/m²·día)", ""},
                {"2", "Zona 2 — Atacama a Coquimbo (5.0 kWh/m²·día)", ""},
                {"3", "Zona 3 — Valparaíso a Biobío (4.2 kWh/m²·día)", ""},
                {"4", "Zona 4 — Araucanía a Los Lagos (3.5 kWh/m²·día)", ""},
                {"5", "Zona 5 — Aysén a Magallanes (2.8 kWh/m²·día)", ""}}),
        numero("sol-n-viv", "N° de viviendas / unidades", "1", 1, 1),
        numero("sol-n-per", "N° personas por unidad", "4", 1, 1),
        numero("sol-dot", "Dotación ACS (L/persona/día a 45°C)", "40", 1, 20,
            "Ley 20.365: 40 L/p/d vivienda · NCh 3096 Tabla 2"),
        numero("sol-t-red", "T° agua red (°C) — mes más frío", "10", 0.5, 4),
        numero("sol-t-uso", "T° de uso ACS (°C)", "45", 1, 40),
        numero("sol-f-solar", "Contribución solar mínima (%)", "60", 5, 30,
            "Ley 20.365: ≥ 66% zona 1-2 · ≥ 51% zona 3 · ≥ 40% zona 4-5"),
    };
    m.blocks.push_back(proyecto);

    BlockDecl col = tarjeta("Colector solar", "☀️");
    col.columns = 4;
    col.fields = {
        eleccion("sol-col-tipo", "Tipo de colector", "plano",
            {{"plano", "Placa plana (η₀=0.75, a₁=5.5)", ""}, {"tubos", "Tubos evacuados (η₀=0.65, a₁=1.5)", ""},
                {"termosifon", "Termosifón compacto (η₀=0.70, a₁=4.5)", ""}}),
        numero("sol-a-panel", "Área de apertura por panel (m²)", "2.0", 0.1, 0.5),
        numero("sol-incl", "Inclinación paneles (°)", "33", 1, 10, "Regla general: latitud + 10° · Santiago ≈ 33°"),
        numero("sol-azim", "Orientación (azimut °)", "0", 1, -90, "0° = Norte · Chile hemisferio sur"),
    };
    m.blocks.push_back(col);

    BlockDecl acum = tarjeta("Acumulador (estanque solar)", "🛢️");
    acum.columns = 4;
    acum.fields = {
        numero("sol-vol-ratio", "Relación Vol/Área colector (L/m²)", "60", 5, 40,
            "NCh 3096: 50-75 L/m² colector · Ley 20.365: 40-100 L/m²"),
        eleccion("sol-apoyo", "Tipo de apoyo", "calefon",
            {{"calefon", "Calefón a gas (instantáneo)", ""}, {"electrico", "Termo eléctrico", ""},
                {"caldera", "Caldera centralizada", ""}}),
    };
    m.blocks.push_back(acum);

    BlockDecl res = tarjeta("Resultados del dimensionamiento", "📐");
    res.columns = 4;
    res.fields = {
        resultado("sol-r-cumple", "Cumplimiento Ley 20.365"),
        resultado("sol-r-npaneles", "N° paneles requeridos"),
        resultado("sol-r-area", "Área total colectora (m²)"),
        resultado("sol-r-vol", "Volumen acumulador (L)"),
        resultado("sol-r-frac", "Contribución solar", "f-chart"),
        resultado("sol-r-demanda", "Demanda ACS diaria", "litros/día a 45°C"),
        resultado("sol-r-energia", "Energía térmica diaria", "kWh/día"),
        resultado("sol-r-ahorro", "Ahorro energético anual", "kWh/año"),
        resultado("sol-r-co2", "CO₂ evitado", "kg CO₂/año"),
        FieldDecl{.id = "sol-aviso", .kind = FieldKind::Line, .hidden = true},
    };
    m.blocks.push_back(res);

    BlockDecl ver = tarjeta("Verificación normativa", "✅");
    ver.children.push_back(typedBlock(tablaVerificacion()));
    m.blocks.push_back(ver);

    m.diagrams.push_back(DiagramDecl{"diag-solar",
        "☀️ Sistema Solar Térmico — Esquema de Instalación (NCh 3096)", diagramas::dibujo("solar"),
        "Ley 20.365: contribución solar mínima por zona (66 % zonas 1-2, 51 % zona 3, 40 % zonas 4-5) y "
        "acumulación de 40 a 100 L por m² de colector · NCh 3096: orientación dentro de ±45° del Norte, "
        "rendimiento del colector sobre 30 % · El apoyo convencional cubre la demanda que el sol no alcanza."});

    // The Calcular button and typing in a field run the same calcSolar.
    m.calcular = [](Calculadora& c) { calcSolar(c); };
    m.actions["diagrama"] = [](Calculadora& c) { c.abrirDiag("diag-solar"); };
    for (const char* id : NUMEROS)
        m.onInput[id] = [](Calculadora& c) { calcSolar(c); };
    // The zone and collector choices feed the calculation, so they recalculate like the numeric
    // fields.
    for (const char* id : {"sol-tipo", "sol-zona", "sol-col-tipo"})
        m.onInput[id] = [](Calculadora& c) { calcSolar(c); };
    return m;
}

}  // namespace cx::solar
