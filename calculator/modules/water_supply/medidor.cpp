/*
 * Sizes a water meter from a list of uses and a QMP, checks a declared existing meter against that
 * size, and shows a filtered catalog of models. Uses are stored as JSON rows in calc.mapUsos; each
 * edit writes the typed text, notifies TOPIC_USOS so the list redraws, and autosaves. calcMAP
 * validates the inputs, turns the daily volume into CMD, picks the first MAP_TBL row that meets
 * CMD and the first that meets QMP, adopts the larger, and writes the result fields, including
 * hidden ones for the reports. The catalog block reads the adopted diameter back from the
 * MAP_RESULT field, so it can show compatibility only after a calculation.
 */
#include "medidor.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "calculator/core/entradas.h"
#include "calculator/core/links.h"
#include "common/format.h"
#include "common/json_read.h"
#include "common/typed_input.h"
#include "medidor_reporte.h"

namespace cx::medidor {

namespace {

// Initial text of the result subline, and what clear writes back.
const char* PENDIENTE = "Pendiente de cálculo";
// Field id of the catalog notice; mapRenderCatalogo blanks it once MAP_RESULT is computed.
const char* AVISO_CATALOGO = "map-cat-aviso";
const char* AVISO_SIN_CALCULO = "💡 Calcule primero para ver la compatibilidad con el diámetro adoptado.";
const char* SEL_FIELD = "map-cat-sel";  // index of the meter whose sheet is open, "" for none
// The uses list's number columns, as the panel heads them and the toasts name them.
const std::string COL_DOT = "Dot. (L/u/d)";
const std::string COL_N = "N° usuarios";

// Callers check indiceValido first; an entry that is not an object is replaced by an empty one so
// that key writes land.
Json& filaUso(Calculadora& calc, std::size_t idx)
{
    Json& fila = calc.mapUsos[idx];
    if (!fila.is_object())
        fila = Json::object();
    return fila;
}

// Guards every handler against a uses list that is not an array or an index past its end.
bool indiceValido(const Calculadora& calc, std::size_t idx)
{
    return calc.mapUsos.is_array() && idx < calc.mapUsos.size();
}

// The notify redraws the uses list, whose block listens on TOPIC_USOS; the autosave keeps the
// edit.
void usosCambiados(Calculadora& calc)
{
    calcMapTotals(calc);
    calc.autoSave();
}

// A new row starts on the first use of USOS_MAP with allotment "150" and one user; a non-array
// list is first reset to empty.
void agregarFila(Calculadora& calc)
{
    if (!calc.mapUsos.is_array())
        calc.mapUsos = Json::array();
    calc.mapUsos.push_back({{"tipo", USOS_MAP().front().valor}, {"dot", "150"}, {"n", "1"}});
}

}  // namespace

// ── tables ──

const std::vector<FilaMap>& MAP_TBL()
{
    // Rows run from the smallest diameter to the largest, so a higher index is always a larger
    // meter. dimensionar relies on that order, and the existing-diameter choice stores row indices
    // as its values.
    static const std::vector<FilaMap> t = {
        {"13 mm (½\")", 3, 50},
        {"19 mm (¾\")", 5, 80},
        {"25 mm (1\")", 7, 117},
        {"38 mm (1½\")", 20, 333},
        {"50 mm (2\")", 100, 1667},
        {"75 mm (3\")", 275, 4583},
    };
    return t;
}

// A display table for the reference block only; the sizing reads MAP_TBL.
const equipos::TablaRef& TABLA_ANEXO4()
{
    static const equipos::TablaRef t = {
        {"Diámetro", "CMD máx. (m³/día)", "QMP máx. (L/min)", "Pérd. carga máx. (mca)"},
        {
            {"13 mm (½\")", "3", "50", "≤ 5"},
            {"19 mm (¾\")", "5", "80", "≤ 5"},
            {"25 mm (1\")", "7", "117", "≤ 5"},
            {"38 mm (1½\")", "20", "333", "≤ 5"},
            {"50 mm (2\")", "30", "500", "≤ 5"},
        },
    };
    return t;
}

// Each option's valor is the allotment itself, so choosing a use copies valor into the row's
// "dot"; USO_CUSTOM is the one non-numeric value.
const std::vector<OpcionUso>& USOS_MAP()
{
    static const std::vector<OpcionUso> t = {
        {"150", "Local industrial/oficina — 150 L/emp/día"},
        {"10", "Áreas verdes — 10 L/m²/día"},
        {"80", "Casa habitación — 80 L/hab/día"},
        {"450", "Departamento — 450 L/hab/día"},
        {"70", "Vivienda social — 70 L/hab/día"},
        {USO_CUSTOM, "Otro…"},
    };
    return t;
}

// Returns the label's leading whole number after any spaces, e.g. "38 mm (1½\")" gives 38. It
// returns nullopt when the label is empty or does not start with a digit.
std::optional<int> mmDeEtiqueta(const std::string& label)
{
    std::size_t i = 0;
    while (i < label.size() && label[i] == ' ')
        ++i;
    if (i >= label.size() || !std::isdigit(static_cast<unsigned char>(label[i])))
        return std::nullopt;
    long v = 0;
    // Reading stops once the value reaches 100000, so the result stays below a million and fits an
    // int.
    while (i < label.size() && std::isdigit(static_cast<unsigned char>(label[i])) && v < 100000)
        v = v * 10 + (label[i++] - '0');
    return static_cast<int>(v);
}

// CMD is litres per day over 1000, e.g. 3000 L/d gives 3.0 m³/d. With QMP 60, porDot is row 0 (3)
// and porQmp is row 1 (80), and the projected meter is row 1.
Dimensionamiento dimensionar(double litrosDia, double qmp)
{
    const auto& t = MAP_TBL();
    Dimensionamiento d;
    d.cmd = litrosDia / 1000.0;
    d.qmp = qmp;
    // Gives the first row meeting the limit, or the last row when none does, so demand beyond the
    // table yields the largest diameter, e.g. QMP 5000 gives row 5.
    auto primera = [&t](auto limite) {
        for (std::size_t i = 0; i < t.size(); ++i)
            if (limite(t[i]))
                return i;
        return t.size() - 1;
    };
    d.porDot = primera([&](const FilaMap& f) { return f.cmd >= d.cmd; });
    d.porQmp = primera([&](const FilaMap& f) { return f.qmp >= d.qmp; });
    // The larger index is the larger diameter, because the table rows are in ascending order.
    d.proyectado = std::max(d.porDot, d.porQmp);
    return d;
}

// ── uses ──

Uso leerUso(const Json& rec)
{
    Uso u;
    u.tipo = memberText(rec, "tipo");
    u.dotTexto = memberText(rec, "dot");
    u.nTexto = memberText(rec, "n");
    // An empty or unparsable allotment or count reads as 0; the texts are kept so the list shows
    // them as typed.
    u.dot = parseTypedInput(u.dotTexto).value_or(0.0);
    u.n = parseTypedInput(u.nTexto).value_or(0.0);
    return u;
}

std::vector<Uso> leerUsos(const Json& list)
{
    std::vector<Uso> out;
    // A list that is not an array gives no uses.
    if (!list.is_array())
        return out;
    for (const Json& r : list)
        out.push_back(leerUso(r));
    return out;
}

double totalUso(const Uso& u)
{
    // Litres per day of one use, e.g. 80 L/hab/día × 4 inhabitants = 320.
    return u.dot * u.n;
}

double volumenDiario(const std::vector<Uso>& usos)
{
    double v = 0;
    for (const Uso& u : usos)
        v += totalUso(u);
    return v;
}

// ── existing meter ──

Existente leerExistente(bool marcado, const std::string& eleccion, const std::string& mmTexto)
{
    Existente e;
    if (!marcado)
        return e;
    // "manual" reads the typed millimetres; any other choice is a MAP_TBL row index written as
    // text.
    if (eleccion == "manual") {
        // Typed as the user writes it ("12,7" is 12.7 mm, never 12); "12.7 mm" also reads.
        const double mm = parseTypedNumber(mmTexto).value_or(parseFirstNumber(mmTexto).value_or(0.0));
        if (mm > 0) {
            e.mm = mm;
            e.etiqueta = plainNumber(mm) + " mm";
            // A fractional size within a millimetre of a standard diameter is that meter, converted
            // from inches (12.7 mm is ½"); a whole number of millimetres is kept as typed.
            for (const FilaMap& f : MAP_TBL())
                if (const auto dn = mmDeEtiqueta(f.diam); dn && mm != std::floor(mm) && std::abs(*dn - mm) <= 1.0) {
                    e.mm = *dn;
                    e.etiqueta = f.diam;
                    break;
                }
        } else {
            // Zero, negative or no number leaves mm at 0, so the meter counts as not declared.
            e.etiqueta = NOT_COMPUTED;
        }
    } else {
        // An unparsable or out-of-range index falls back to row 1, the same row the choice field
        // starts on; e.g. "3" gives "38 mm (1½\")" and 38 mm.
        const auto& t = MAP_TBL();
        const auto i = mmDeEtiqueta(eleccion);
        const std::size_t fila =
            i && *i >= 0 && static_cast<std::size_t>(*i) < t.size() ? static_cast<std::size_t>(*i) : 1;
        e.etiqueta = t[fila].diam;
        e.mm = mmDeEtiqueta(e.etiqueta).value_or(0);
    }
    // Only a positive diameter counts as declared; an unmarked meter returns with the defaults.
    e.declarado = e.mm > 0;
    return e;
}

// With no declared meter the projected diameter is adopted and the detail shows CMD and QMP;
// otherwise the existing meter is adopted and judged against the projected one.
Veredicto veredicto(const Dimensionamiento& d, const Existente& e)
{
    const std::string proyectado = MAP_TBL()[d.proyectado].diam;
    Veredicto v;
    if (!e.declarado) {
        v.adoptado = proyectado;
        v.detalle = "CMD=" + fixed(d.cmd, 2) + " m³/d · QMP=" + fixed(d.qmp, 2) + " L/min";
        return v;
    }
    v.adoptado = e.etiqueta;
    // Compares millimetres, e.g. existing 19 against projected 25 is insufficient, while an equal
    // or larger meter complies.
    v.insuficiente = e.mm < mmDeEtiqueta(proyectado).value_or(0);
    v.detalle = v.insuficiente
        ? "⚠ Proyectado " + proyectado + " · Existente " + e.etiqueta + " — INSUFICIENTE para el caudal"
        : "Proyectado " + proyectado + " · Existente " + e.etiqueta + " — cumple";
    return v;
}

// ── catalog ──

const std::vector<Medidor>& MEDIDORES_CATALOGO()
{
    static const char* SENSUS = "https://sensus.com";
    static const char* ELSTER = "https://www.elster.com";
    static const char* ITRON = "https://www.itron.com";
    static const char* ZENNER = "https://www.zenner.com";
    static const char* MADDALENA = "https://www.maddalena.it";
    static const std::vector<Medidor> t = {
        {"Sensus", "iPERL 13", "Chorro único", 13, "½\"", 1.5, 15, 3.0, 0.5, 16, 110, "ISO 4064 Cl.C",
            "Vivienda unifamiliar", "Transmisión magnética · Sin partes mecánicas en contacto agua · IP68", SENSUS},
        {"Elster", "V100 ½\"", "Chorro único", 13, "½\"", 1.5, 22.5, 3.0, 0.7, 16, 110, "NCh 1730 / ISO 4064",
            "Vivienda unifamiliar", "Contador velocimétrico · Transmisión magnética · Clase C", ELSTER},
        {"Itron", "Flostar M ½\"", "Chorro múltiple", 13, "½\"", 1.5, 30, 3.0, 0.6, 16, 110, "ISO 4064 Cl.B",
            "Vivienda unifamiliar", "Multijet · Alta resistencia a sedimentos · Clase B", ITRON},
        {"Tavira", "TVM-13", "Velocimétrico", 13, "½\"", 1.5, 22.5, 3.0, 0.8, 16, 115, "NCh 1730",
            "Vivienda unifamiliar", "Fabricación nacional · Certificado SISS · Homologado ESVAL/ESSAL", ""},
        {"Lautaro", "ML-13", "Velocimétrico", 13, "½\"", 1.5, 22.5, 3.0, 0.8, 16, 110, "NCh 1730",
            "Vivienda unifamiliar", "Fabricación nacional · Ampliamente usado en empresas sanitarias Chile", ""},
        {"Zenner", "MTKD-N ½\"", "Chorro múltiple", 13, "½\"", 1.5, 30, 3.0, 0.6, 16, 110, "ISO 4064 Cl.B",
            "Vivienda unifamiliar", "Multijet seco · Alta durabilidad · Lectura por inducción", ZENNER},
        {"Maddalena", "CL-13", "Chorro múltiple", 13, "½\"", 1.5, 20, 3.0, 0.5, 16, 110, "ISO 4064 Cl.C",
            "Vivienda unifamiliar", "Clase C · Consumo muy bajo detectable · Italia", MADDALENA},
        {"Sensus", "iPERL 19", "Chorro único", 19, "¾\"", 2.5, 25, 5.0, 0.8, 16, 130, "ISO 4064 Cl.C",
            "Vivienda / Dpto. mediano", "Sin partes móviles en agua · Precisión clase C · IP68", SENSUS},
        {"Elster", "V100 ¾\"", "Chorro único", 19, "¾\"", 2.5, 37.5, 5.0, 0.9, 16, 130, "ISO 4064 Cl.B",
            "Vivienda / Dpto. mediano", "Transmisión magnética · Clase B · Bajo mantenimiento", ELSTER},
        {"Itron", "Flostar M ¾\"", "Chorro múltiple", 19, "¾\"", 2.5, 50, 5.0, 0.7, 16, 130, "ISO 4064 Cl.B",
            "Vivienda / Comercio pequeño", "Multijet · Buena resistencia a turbulencias", ITRON},
        {"Tavira", "TVM-19", "Velocimétrico", 19, "¾\"", 2.5, 37.5, 5.0, 0.9, 16, 135, "NCh 1730",
            "Vivienda / Dpto. mediano", "Fabricación nacional · Homologado empresas sanitarias", ""},
        {"Lautaro", "ML-19", "Velocimétrico", 19, "¾\"", 2.5, 37.5, 5.0, 0.9, 16, 130, "NCh 1730",
            "Vivienda / Dpto. mediano", "Fabricación nacional · Amplio stock en distribuidores", ""},
        {"Zenner", "MTKD-N ¾\"", "Chorro múltiple", 19, "¾\"", 2.5, 50, 5.0, 0.7, 16, 130, "ISO 4064 Cl.B",
            "Residencial / Comercio", "Multijet seco · Alta durabilidad", ZENNER},
        {"Sensus", "620M 1\"", "Velocimétrico", 25, "1\"", 3.5, 52, 7.0, 1.5, 16, 165, "ISO 4064 Cl.B",
            "Edificio pequeño / Comercio", "Chorro múltiple · Adecuado para instalaciones comerciales", SENSUS},
        {"Elster", "V200 1\"", "Chorro múltiple", 25, "1\"", 3.5, 52.5, 7.0, 1.2, 16, 160, "ISO 4064 Cl.B",
            "Edificio pequeño / Comercio", "Multijet · Precisión clase B · NCh 2459 compatible", ELSTER},
        {"Itron", "Cyble 1\"", "Chorro múltiple", 25, "1\"", 3.5, 70, 7.0, 1.0, 16, 165, "ISO 4064 Cl.B",
            "Comercio / Multifamiliar", "Preparado telelectura CYBLE · Clase B", ITRON},
        {"Zenner", "MTKD-N 1\"", "Chorro múltiple", 25, "1\"", 3.5, 70, 7.0, 1.0, 16, 160, "ISO 4064 Cl.B",
            "Comercio / Multifamiliar", "Multijet seco · Larga vida útil", ZENNER},
        {"Maddalena", "CD-SD 1\"", "Chorro múltiple", 25, "1\"", 3.5, 70, 7.0, 1.0, 16, 165, "ISO 4064 Cl.C",
            "Comercio / Edificio residencial", "Alta precisión clase C · Baja pérdida de carga", MADDALENA},
        {"Sensus", "620M 1½\"", "Velocimétrico", 38, "1½\"", 10, 150, 20, 2.0, 16, 200, "ISO 4064 Cl.B",
            "Edificio mediano / Industrial leve", "Velocimétrico turbina · Robusto · Alta vida útil", SENSUS},
        {"Elster", "V300 1½\"", "Velocimétrico", 38, "1½\"", 10, 200, 20, 1.8, 16, 200, "ISO 4064 Cl.B",
            "Edificio mediano", "Turbina de chorro axial · Alta precisión", ELSTER},
        {"Itron", "Multical 38", "Velocimétrico", 38, "1½\"", 10, 200, 20, 2.0, 16, 200, "ISO 4064 Cl.B",
            "Edificio / Comercio grande", "Brida o rosca según DN · Precisión clase B", ITRON},
        {"Zenner", "UPZ 1½\"", "Ultrasonido", 38, "1½\"", 10, 80, 20, 0.5, 16, 200, "ISO 4064 Cl.C",
            "Edificio mediano / Riego", "Ultrasónico · Sin piezas móviles · Muy baja P.carga · Clase C", ZENNER},
        {"Sensus", "620M 2\"", "Velocimétrico", 50, "2\"", 15, 225, 30, 3.0, 16, 225, "ISO 4064 Cl.B",
            "Edificio grande / Industrial", "Turbina · Bridas PN16 · Transmisión magnética blindada", SENSUS},
        {"Elster", "H4000 2\"", "Velocimétrico", 50, "2\"", 15, 300, 30, 2.5, 16, 225, "ISO 4064 Cl.B",
            "Edificio gran tamaño / Industrial", "Woltman horizontal · Amplio rango de medición · Clase B", ELSTER},
        {"Itron", "Woltex 50", "Velocimétrico", 50, "2\"", 15, 375, 30, 2.8, 16, 225, "ISO 4064 Cl.B",
            "Industrial / Comercial grande", "Woltman eje horizontal · Bridas PN16 · Alta robustez", ITRON},
        {"Zenner", "UPZ 2\"", "Ultrasonido", 50, "2\"", 15, 100, 30, 0.5, 16, 225, "ISO 4064 Cl.C",
            "Industrial / Grandes consumidores", "Ultrasónico · Sin partes móviles · Ideal para industria", ZENNER},
        {"Maddalena", "MCM 2\"", "Electromagnético", 50, "2\"", 15, 60, 30, 0.3, 16, 225, "ISO 4064 Cl.C+",
            "Industrial / Minería / Alto caudal",
            "Electromagnético · Precisión máxima · Sin partes móviles · Bidireccional", MADDALENA},
    };
    return t;
}

std::optional<int> dnAdoptado(const std::string& mapResult)
{
    // The label's leading number, read as a number: "125 mm" is DN 125, never DN 25.
    const auto mm = mmDeEtiqueta(mapResult);
    if (!mm || *mm <= 0)
        return std::nullopt;
    return mm;
}

std::vector<FilaMedidor> filtrarMedidores(const FiltroMedidores& f, std::optional<int> dn)
{
    // Each result holds an index into MEDIDORES_CATALOGO plus its compatibility, so callers read
    // the model from the catalog.
    const auto& cat = MEDIDORES_CATALOGO();
    std::vector<FilaMedidor> out;
    for (std::size_t i = 0; i < cat.size(); ++i) {
        const Medidor& m = cat[i];
        // The brand filter is a case-sensitive substring match, the type filter an exact match; an
        // empty filter passes every model.
        if (!f.marca.empty() && std::string(m.marca).find(f.marca) == std::string::npos)
            continue;
        if (!f.tipo.empty() && f.tipo != m.tipo)
            continue;
        // Without an adopted DN every model is Indeterminada, so "solo compatibles" then hides
        // them all.
        const Compat c = !dn ? Compat::Indeterminada : (m.dn == *dn ? Compat::Si : Compat::No);
        if (f.soloCompatibles && c != Compat::Si)
            continue;
        out.push_back({i, c});
    }
    // Compatible models come first, then ascending DN; stable_sort keeps catalog order among equal
    // DNs.
    std::stable_sort(out.begin(), out.end(), [&cat](const FilaMedidor& a, const FilaMedidor& b) {
        const bool ca = a.compat == Compat::Si, cb = b.compat == Compat::Si;
        if (ca != cb)
            return ca;
        return cat[a.indice].dn < cat[b.indice].dn;
    });
    return out;
}

std::vector<LineaFicha> fichaMedidor(const Medidor& m)
{
    // Qn is shown in m³/h and again in L/min (× 1000 / 60), e.g. 1.5 m³/h = 25.0 L/min.
    return {
        {"Fabricante", m.marca},
        {"Modelo", m.modelo},
        {"Tipo", m.tipo},
        {"DN / Pulgadas", std::to_string(m.dn) + " mm  /  " + m.pulg},
        {"Qn nominal", plainNumber(m.qnM3h) + " m³/h  =  " + fixed(m.qnM3h * 1000.0 / 60.0, 1) + " L/min"},
        {"Q mínimo", plainNumber(m.qMinLh) + " L/h"},
        {"Q máximo", plainNumber(m.qMaxM3h) + " m³/h"},
        {"P.carga a Qn", fixed(m.pcargaQn, 1) + " mca  (máx. 5 mca RIDAA)"},
        {"Presión trabajo", plainNumber(m.ptrabBar) + " bar"},
        {"Longitud", plainNumber(m.longMm) + " mm"},
        {"Norma", m.norma},
        {"Uso típico", m.uso},
    };
}

// ── handlers ──

void calcMapTotals(Calculadora& calc)
{
    // Only a notification: the totals column is computed from the row each time a cell is drawn.
    calc.notify(TOPIC_USOS);
}

void addUsoRow(Calculadora& calc)
{
    agregarFila(calc);
    usosCambiados(calc);
}

// Stores the chosen use; for a listed use the option value also overwrites the allotment, e.g.
// choosing "80" sets dot to "80".
void syncUsoDot(Calculadora& calc, std::size_t idx, const std::string& tipo)
{
    if (!indiceValido(calc, idx))
        return;
    Json& fila = filaUso(calc, idx);
    fila["tipo"] = tipo;
    // "Otro…" keeps the allotment as typed; every other use writes its own.
    if (tipo != USO_CUSTOM)
        fila["dot"] = tipo;
    usosCambiados(calc);
}

void setUsoDot(Calculadora& calc, std::size_t idx, const std::string& texto)
{
    if (!indiceValido(calc, idx))
        return;
    filaUso(calc, idx)["dot"] = texto;
    usosCambiados(calc);
}

void setUsoN(Calculadora& calc, std::size_t idx, const std::string& texto)
{
    if (!indiceValido(calc, idx))
        return;
    filaUso(calc, idx)["n"] = texto;
    usosCambiados(calc);
}

void delUsoRow(Calculadora& calc, std::size_t idx)
{
    if (!indiceValido(calc, idx))
        return;
    calc.mapUsos.erase(idx);
    usosCambiados(calc);
}

// Copies only when Gastos AF has a computed QMP; otherwise map-qmp-input keeps its text, and the
// toast and the save still follow.
void syncQMPfromGastos(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    if (fs.computed(link::QMP_AF))
        fs.setText("map-qmp-input", fs.text(link::QMP_AF));
    calc.showToast("QMP sincronizado desde Gastos AF");
    calc.autoSave();
}

// The diameter choice shows only while the meter is marked, and the millimetre field only while
// the choice is also "manual".
void mapToggleExist(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    const bool on = fs.text("map-exist-on") == "1";
    fs.setVisible("map-exist-diam", on);
    fs.setVisible("map-exist-mm", on && fs.text("map-exist-diam") == "manual");
}

// Any invalid input, negative value or missing QMP returns before a result field is written, so
// earlier results stay on screen.
void calcMAP(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // All parsing goes through entradas, and its single validity check comes only after every
    // read.
    LecturaEntradas entradas(calc);
    std::vector<Uso> usos = leerUsos(calc.mapUsos);
    for (std::size_t i = 0; i < usos.size(); ++i) {
        const std::string uso = ", uso " + std::to_string(i + 1);
        // Each failure is named by its column and use number, e.g. "Dot. (L/u/d), uso 2".
        usos[i].dot = entradas.numero(usos[i].dotTexto, COL_DOT + uso).value_or(0);
        usos[i].n = entradas.numero(usos[i].nTexto, COL_N + uso).value_or(0);
    }
    const auto manual = entradas.numero("map-qmp-input");
    const bool marcado = fs.text("map-exist-on") == "1";
    // Read here only so the millimetres are validated; leerExistente parses the same text again
    // below.
    if (marcado && fs.text("map-exist-diam") == "manual")
        entradas.numero("map-exist-mm");
    if (!entradas.validas())
        return;
    for (const Uso& u : usos) {
        if (u.dot < 0 || u.n < 0) {
            calc.showToast("⚠ Revise los usos: la dotación y el N° de usuarios no pueden ser negativos");
            return;
        }
    }
    double qmp = 0;
    // A manual zero counts as not given, so QMP falls back to Gastos AF; only a negative manual
    // value is rejected.
    if (manual && *manual < 0) {
        calc.showToast("⚠ El QMP debe ser un número positivo (L/min)");
        return;
    }
    if (manual && *manual != 0) {
        qmp = *manual;
    } else if (const auto gastos = fs.computed(link::QMP_AF) ? fs.numOpt(link::QMP_AF) : std::nullopt) {
        qmp = std::max(0.0, *gastos);
    } else {
        // Gastos shows "—": its QMP is missing, never a zero flow.
        calc.showToast("Ingrese el QMP o calcule primero Gastos AF");
        return;
    }

    // QI is only displayed; a zero shows as NOT_COMPUTED, and the sizing does not use it.
    const double qi = fs.num(link::QI_AF);
    fs.setText("map-qi-total", qi != 0 ? fixed(qi, 1) : std::string(NOT_COMPUTED));

    const Dimensionamiento d = dimensionar(volumenDiario(usos), qmp);
    fs.setText("map-cmd", fixed(d.cmd, 2));
    fs.setText("map-qmp-r", fixed(d.qmp, 2));
    fs.setText("map-por-dot", std::string("✓ ") + MAP_TBL()[d.porDot].diam);
    fs.setText("map-por-qmp", std::string("✓ ") + MAP_TBL()[d.porQmp].diam);

    const Existente e = leerExistente(marcado, fs.text("map-exist-diam"), fs.text("map-exist-mm"));
    const Veredicto v = veredicto(d, e);
    fs.setText("map-result", v.adoptado);
    fs.setLevel("map-result", v.insuficiente ? Level::Red : Level::None);
    // The subline goes red and carries "INSUFICIENTE" as its tag when the existing meter falls
    // short; otherwise it has no level and no tags.
    equipos::escribirMensaje(calc, "map-result-sub", v.detalle, v.insuficiente ? Level::Red : Level::None,
        v.insuficiente ? std::vector<std::string>{"INSUFICIENTE"} : std::vector<std::string>{});
    // For the reports: the projected meter, the existing one and whether it falls short.
    fs.setText("map-proyectado", MAP_TBL()[d.proyectado].diam);
    fs.setText("map-existente", e.declarado ? e.etiqueta : "");
    fs.setText("map-insuficiente", v.insuficiente ? "1" : "0");

    // A marked meter without a usable diameter still gets the projected size from veredicto, plus
    // this warning.
    if (marcado && !e.declarado)
        calc.showToast("⚠ Indique el diámetro del medidor existente (mm); se adopta el proyectado");
    mapRenderCatalogo(calc);
    calc.autoSave();
}

// Reads the three filter fields; only the value "compat" restricts to compatible models.
FiltroMedidores filtroActual(const Calculadora& calc)
{
    const FieldStore& fs = calc.fields();
    return {fs.text("map-cat-marca"), fs.text("map-cat-tipo"), fs.text("map-cat-compat") == "compat"};
}

void mapRenderCatalogo(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // The notice shows until MAP_RESULT is computed, and the notify redraws the catalog table.
    fs.setText(AVISO_CATALOGO, fs.computed(link::MAP_RESULT) ? "" : AVISO_SIN_CALCULO);
    calc.notify(TOPIC_CATALOGO);
}

// An index past the catalog is ignored and the open sheet stays as it was.
void mapSeleccionarMedidor(Calculadora& calc, std::size_t idx)
{
    if (idx >= MEDIDORES_CATALOGO().size())
        return;
    calc.fields().setText(SEL_FIELD, std::to_string(idx));
    calc.notify(TOPIC_CATALOGO);
}

// An empty or non-numeric field, or an index past the catalog, means no sheet is open.
std::optional<std::size_t> medidorSeleccionado(const Calculadora& calc)
{
    const auto v = parseFirstNumber(calc.fields().text(SEL_FIELD));
    if (!v || *v < 0 || *v >= static_cast<double>(MEDIDORES_CATALOGO().size()))
        return std::nullopt;
    return static_cast<std::size_t>(*v);
}

// ── form ──

RowListBlock usosBloque()
{
    // Column indices in the order of b.columns; cell and edit switch on them.
    enum Col { TIPO, DOT, N, TOTAL, DEL };
    using K = RowColumn::Kind;
    using A = RowColumn::Align;
    RowListBlock b;
    b.name = "map-usos";
    b.topics = {TOPIC_USOS};
    b.columns = {
        {"Tipo de uso", K::Choice, 0, A::Left, "map-uso-tipo"},
        {COL_DOT, K::Number, 120, A::Right, "map-uso-dot"},
        {COL_N, K::Number, 120, A::Right, "map-uso-n"},
        {"Total (L/d)", K::Fixed, 120, A::Right, ""},
        {"", K::Delete, 44, A::Center, ""},
    };
    b.deleteTip = "Quitar uso";
    // A uses list that is not an array shows no rows.
    b.count = [](const Calculadora& c) -> std::size_t { return c.mapUsos.is_array() ? c.mapUsos.size() : 0; };
    b.cell = [](const Calculadora& c, std::size_t r, std::size_t col) -> std::string {
        const Uso u = leerUso(c.mapUsos[r]);
        switch (col) {
        // A stored type that matches no option is shown as "Otro…", keeping its own allotment.
        case TIPO: {
            for (const OpcionUso& o : USOS_MAP())
                if (u.tipo == o.valor)
                    return u.tipo;
            return USO_CUSTOM;  // an allotment of its own
        }
        case DOT: return u.dotTexto;
        case N: return u.nTexto;
        // The total is dotación × usuarios rounded to whole litres per day.
        case TOTAL: return fixed(totalUso(u), 0);
        default: return "";
        }
    };
    b.options = [](const Calculadora&, std::size_t) {
        std::vector<Option> out;
        for (const OpcionUso& o : USOS_MAP())
            out.push_back({o.valor, o.texto, ""});
        return out;
    };
    // Only the three input columns edit; the total and delete columns are ignored here.
    b.edit = [](Calculadora& c, std::size_t r, std::size_t col, const std::string& text) {
        if (col == TIPO)
            syncUsoDot(c, r, text);
        else if (col == DOT)
            setUsoDot(c, r, text);
        else if (col == N)
            setUsoN(c, r, text);
    };
    b.remove = [](Calculadora& c, std::size_t r) { delUsoRow(c, r); };
    return b;
}

CatalogBlock catalogoBloque()
{
    CatalogBlock cfg;
    cfg.name = "map-catalogo";
    cfg.columns = {"Fabricante", "Modelo", "Tipo", "DN\n(mm)", "Pulg.", "Qn\nnominal\n(m³/h)", "Q mín.\n(L/h)",
        "Q máx.\n(m³/h)", "P.carga\na Qn\n(mca)", "P.tra-\nbajo\n(bar)", "Longi-\ntud\n(mm)", "Norma", "Uso típico",
        "Cumple DN"};
    // Flexible columns are Modelo, Tipo, Norma and Uso típico; column 13, "Cumple DN", is the
    // verdict.
    cfg.flexible = {1, 2, 11, 12};
    cfg.verdict = 13;
    cfg.topic = medidor::TOPIC_CATALOGO;
    cfg.empty = "Sin medidores con los filtros seleccionados";
    cfg.rows = [](Calculadora& calc) {
        // The adopted DN comes from the result text, so before a calculation every row reads
        // "Calcule primero".
        const auto dn = medidor::dnAdoptado(calc.fields().text(link::MAP_RESULT));
        std::vector<CatalogRow> out;
        for (const medidor::FilaMedidor& f : medidor::filtrarMedidores(medidor::filtroActual(calc), dn)) {
            const medidor::Medidor& m = medidor::MEDIDORES_CATALOGO()[f.indice];
            CatalogCell cumple;
            switch (f.compat) {
            case medidor::Compat::Indeterminada: cumple = {"Calcule primero", Tone::Grey, false}; break;
            case medidor::Compat::Si:
                cumple = {"✅ Sí\nDN" + std::to_string(m.dn) + " adoptado", Tone::Green, true};
                break;
            case medidor::Compat::No:
                // Compat::No arises only when dn holds a value, so this names the adopted DN.
                cumple = {"❌ No\nDN" + std::to_string(m.dn) + "≠DN" + std::to_string(*dn), Tone::Red, false};
                break;
            }
            // The catalog index travels with the row so a click can open that model's sheet; the
            // last flag marks the compatible ones.
            out.push_back(CatalogRow{f.indice, std::string(m.marca),
                {{std::string(m.modelo), Tone::Normal, true}, {std::string(m.tipo)}, {std::to_string(m.dn)},
                    {std::string(m.pulg)}, {plainNumber(m.qnM3h)}, {plainNumber(m.qMinLh)}, {plainNumber(m.qMaxM3h)},
                    {fixed(m.pcargaQn, 1)}, {plainNumber(m.ptrabBar)}, {plainNumber(m.longMm)}, {std::string(m.norma)},
                    {std::string(m.uso)}, cumple},
                std::string(m.web), f.compat == medidor::Compat::Si});
        }
        return out;
    };
    cfg.select = [](Calculadora& calc, std::size_t i) { medidor::mapSeleccionarMedidor(calc, i); };
    // No selection gives no sheet; otherwise the sheet lists the spec lines, the model's notes and
    // its web link.
    cfg.sheet = [](Calculadora& calc) -> std::optional<CatalogSheet> {
        const auto sel = medidor::medidorSeleccionado(calc);
        if (!sel)
            return std::nullopt;
        const medidor::Medidor& m = medidor::MEDIDORES_CATALOGO()[*sel];
        CatalogSheet f;
        f.title = "📋 Ficha Técnica — Medidor Seleccionado";
        for (const auto& l : medidor::fichaMedidor(m))
            f.lines.push_back({l.campo, l.valor});
        f.notes = std::string(m.obs);
        f.web = std::string(m.web);
        return f;
    };
    return cfg;
}

ModuleDecl medidorModule()
{
    ModuleDecl m;
    m.followsCountry = true;
    m.computedField = link::MAP_RESULT;
    m.report = medidorReporte;
    m.available = true;
    m.toolbar.limpiar = true;
    m.toolbar.calcular = true;
    m.toolbar.excel = true;
    m.toolbar.pdf = true;
    m.toolbar.word = true;

    BlockDecl banner;
    banner.kind = BlockDecl::Kind::Banner;
    banner.title = "Art. 52 c.b. RIDAA: el diámetro del medidor se determina por CMD y QMP. "
                   "En discordancia se adopta el mayor.";
    m.blocks.push_back(banner);

    BlockDecl usos;
    usos.title = "Usos de la Instalación";
    usos.marker = "🏢";
    usos.buttons.push_back({"+ Agregar uso", "", "add-uso", false, ""});
    usos.children.push_back(typedBlock(usosBloque()));
    m.blocks.push_back(usos);

    BlockDecl caudal;
    caudal.title = "Caudal y medidor existente";
    caudal.marker = "💧";
    caudal.columns = 2;
    caudal.buttons.push_back({"↔ Usar QMP de Gastos AF", "Copia el QMP calculado en Gastos AF", "sync-qmp", false, ""});
    std::vector<Option> existentes;
    // The option values are MAP_TBL row indices, which leerExistente reads back; "manual" adds a
    // typed diameter.
    for (std::size_t i = 0; i < MAP_TBL().size(); ++i)
        existentes.push_back({std::to_string(i), MAP_TBL()[i].diam, ""});
    existentes.push_back({"manual", "Otro (manual)…", ""});
    // Starts on row 1, matching leerExistente's fallback.
    FieldDecl diam{.id = "map-exist-diam",
        .label = "Diámetro existente:",
        .kind = FieldKind::Choice,
        .initial = "1",
        .options = existentes};
    // Hidden until mapToggleExist shows it for a marked meter.
    diam.hidden = true;
    FieldDecl mm{.id = "map-exist-mm",
        .label = "Diámetro existente",
        .kind = FieldKind::Number,
        .unit = "mm",
        .step = 1,
        .min = 1};
    // Shown only when the choice is "manual".
    mm.hidden = true;
    caudal.fields = {
        FieldDecl{.id = "map-qmp-input",
            .label = "QMP General (L/min) — manual o desde Gastos AF",
            .kind = FieldKind::Number,
            .placeholder = "Ej: 88.98",
            .step = 0.01,
            .min = 0},
        FieldDecl{.id = "map-exist-on",
            .label = "Medidor existente (distinto al proyectado)",
            .kind = FieldKind::Choice,
            .initial = "0",
            .options = {{"0", "No", ""}, {"1", "Sí", ""}}},
        diam,
        mm,
    };
    m.blocks.push_back(caudal);

    BlockDecl res;
    res.title = "Resultados MAP";
    res.marker = "📊";
    res.fields = {
        FieldDecl{.id = "map-qi-total", .label = "QI Total", .kind = FieldKind::Result, .unit = "L/min"},
        FieldDecl{.id = "map-cmd", .label = "CMD", .kind = FieldKind::Result, .unit = "m³/día"},
        FieldDecl{.id = "map-qmp-r", .label = "QMP", .kind = FieldKind::Result, .unit = "L/min"},
        FieldDecl{.id = "map-por-dot", .label = "Por Dotación (CMD)", .kind = FieldKind::Result},
        FieldDecl{.id = "map-por-qmp", .label = "Por QMP", .kind = FieldKind::Result},
    };
    // The panel's answer heads the results: the adopted diameter and how it was chosen, or why
    // the existing meter falls short.
    res.children.push_back(typedBlock(WidgetBlock{ADOPTADO},
        {FieldDecl{.id = "map-result", .label = "Diámetro Medidor Adoptado", .kind = FieldKind::Result},
            FieldDecl{.id = "map-result-sub", .kind = FieldKind::Line, .initial = PENDIENTE},
            FieldDecl{.id = "map-result-sub-em", .kind = FieldKind::Line}}));
    // Hidden lines the reports read: projected size, existing label, and "1"/"0" for a shortfall.
    for (const char* id : {"map-proyectado", "map-existente", "map-insuficiente"}) {
        FieldDecl hidden{.id = id, .kind = FieldKind::Line};
        hidden.hidden = true;
        res.fields.push_back(hidden);
    }
    m.blocks.push_back(res);

    BlockDecl ref;
    ref.title = "Tabla MAP — Anexo 4 RIDAA";
    ref.marker = "📋";
    ref.children.push_back(equipos::bloqueTablaRef("map-ref-anexo4", TABLA_ANEXO4()));
    m.blocks.push_back(ref);

    BlockDecl cat;
    cat.title = "Catálogo de Medidores AP — Modelos Sugeridos";
    cat.marker = "🔧";
    cat.hint = "NCh 1730 (medidores velocimétricos) · NCh 2459 (remarcadores) · ISO 4064. Todo modelo requiere "
               "certificación SISS y aprobación de la empresa sanitaria. Pérdida de carga en el medidor: máximo 5 mca "
               "(Art. 52 RIDAA).\n✅ = compatible con el diámetro calculado";
    cat.columns = 3;
    cat.fields = {
        FieldDecl{.id = "map-cat-marca",
            .label = "Fabricante",
            .kind = FieldKind::Choice,
            .initial = "",
            .options = {{"", "Todos", ""}, {"Sensus", "Sensus", ""}, {"Elster", "Elster (Honeywell)", ""},
                {"Itron", "Itron", ""}, {"Tavira", "Tavira (Chile)", ""}, {"Lautaro", "Lautaro (Chile)", ""},
                {"Zenner", "Zenner", ""}, {"Maddalena", "Maddalena", ""}}},
        FieldDecl{.id = "map-cat-tipo",
            .label = "Tipo",
            .kind = FieldKind::Choice,
            .initial = "",
            .options = {{"", "Todos", ""}, {"Chorro único", "Chorro único", ""},
                {"Chorro múltiple", "Chorro múltiple", ""}, {"Velocimétrico", "Velocimétrico", ""},
                {"Electromagnético", "Electromagnético", ""}, {"Ultrasonido", "Ultrasonido", ""}}},
        FieldDecl{.id = "map-cat-compat",
            .label = "Solo compatibles",
            .kind = FieldKind::Choice,
            .initial = "todos",
            .options = {{"todos", "Mostrar todos", ""}, {"compat", "Solo ✅ compatibles", ""}}},
    };
    // Holds the index of the open sheet, written by mapSeleccionarMedidor.
    FieldDecl sel{.id = SEL_FIELD, .kind = FieldKind::Line};
    sel.hidden = true;
    cat.fields.push_back(sel);
    // Until a diameter is adopted there is nothing to check the models against.
    cat.children.push_back(equipos::bloqueMensaje(AVISO_CATALOGO, AVISO_SIN_CALCULO));
    BlockDecl tabla;
    tabla.kind = BlockDecl::Kind::Typed;
    tabla.content = catalogoBloque();
    cat.children.push_back(tabla);
    cat.fields.push_back(FieldDecl{.id = "map-cat-pie",
        .kind = FieldKind::Line,
        .initial = "El medidor lo suministra e instala la empresa sanitaria; el proyectista solo dimensiona el "
                   "diámetro. Los modelos son referencias técnicas. Fuentes: NCh 1730 · NCh 2459 · RIDAA Art. "
                   "40°-52° · Anexo 4 RIDAA · ISO 4064"});
    m.blocks.push_back(cat);

    // Entering the panel only refreshes the catalog notice and table; it does not recalculate.
    m.calcular = [](Calculadora& c) { calcMAP(c); };
    m.entry = [](Calculadora& c) { mapRenderCatalogo(c); };
    // Empties the uses and the manual QMP and resets results to NOT_COMPUTED and the report lines
    // to blank; the existing-meter fields keep their values.
    m.clear = [](Calculadora& c) {
        FieldStore& fs = c.fields();
        c.mapUsos = Json::array();
        calcMapTotals(c);
        fs.setText("map-qmp-input", "");
        for (const char* id : {"map-cmd", "map-qmp-r", "map-result", "map-por-dot", "map-por-qmp", "map-qi-total"})
            fs.setText(id, NOT_COMPUTED);
        fs.setLevel("map-result", Level::None);
        equipos::escribirMensaje(c, "map-result-sub", PENDIENTE, Level::None);
        for (const char* id : {"map-proyectado", "map-existente", "map-insuficiente"})
            fs.setText(id, "");
        mapRenderCatalogo(c);
    };
    m.actions["add-uso"] = [](Calculadora& c) { addUsoRow(c); };
    m.actions["sync-qmp"] = [](Calculadora& c) { syncQMPfromGastos(c); };
    // Adds the first row without autosaving, syncs the existing-meter visibility, then follows
    // later MAP changes.
    m.actions["startup"] = [](Calculadora& c) {
        // One uses row to start with; not a change of the user's, so no recovery copy.
        agregarFila(c);
        calcMapTotals(c);
        mapToggleExist(c);
        // An opened project may tick the existing meter or change its diameter choice.
        c.subscribe([&c](const std::string& topic) {
            if (topic == topics::MAP)
                c.guard("medidor: medidor existente", [&c] { mapToggleExist(c); });
        });
    };
    // An existing-meter change re-syncs visibility, redraws the uses and saves, but does not
    // recalculate the result.
    auto exist = [](Calculadora& c) {
        mapToggleExist(c);
        calcMapTotals(c);
        c.autoSave();
    };
    m.onInput["map-exist-on"] = exist;
    m.onInput["map-exist-diam"] = exist;
    m.onInput["map-exist-mm"] = exist;
    m.onInput["map-qmp-input"] = [](Calculadora& c) { c.autoSave(); };
    // A filter change only redraws the catalog against the current adopted DN.
    for (const char* id : {"map-cat-marca", "map-cat-tipo", "map-cat-compat"})
        m.onInput[id] = [](Calculadora& c) { mapRenderCatalogo(c); };
    return m;
}

}  // namespace cx::medidor
