#include "nch2485.h"

#include <algorithm>
#include <cmath>

#include "calculator/core/demanda.h"
#include "calculator/core/form_bloques.h"
#include "calculator/core/links.h"
#include "calculator/modules/water_supply/mensajes.h"
#include "common/format.h"
#include "common/json_read.h"
#include "common/number.h"
#include "common/typed_input.h"
#include "nch2485_reporte.h"

namespace cx::nch2485 {

namespace {

const char* const ADD_PANEL = "nch-add-panel";
const char* const ADD_ERROR = "nch-add-error";
const char* const RESULTADOS = "nch-resultados";
const char* const ALERTA = "nch-alerta-qmp";
const char* const VACIO = "nch-recintos-vacio";
// Notified whenever the chosen type resets the counts, so the count rows of the add form are built
// again for the new type.
const char* const TOPIC_FORM = "nch2485.formulario";

// What is typed into the add form's fixture counts, one per requirement of the chosen type.
struct Formulario {
    // Kept as raw text in the same order as the chosen type's requirements; cuenta() turns each
    // one into a number only on confirm.
    std::vector<std::string> cuentas;
};

Formulario& formulario(Calculadora& calc)
{
    // The same state key is read by the count cells in cuentasBloque, so both see the same list of
    // counts.
    return calc.moduleState<Formulario>("nch2485");
}

Requisito req(const char* nombre, const char* simb, int minPorN, int cada, double qi, const char* desc)
{
    return Requisito{nombre, simb, minPorN, cada, qi, desc};
}

Json requisitoJson(const Requisito& r)
{
    return Json{{"nombre", r.nombre}, {"simb", r.simb}, {"minPorN", r.minPorN}, {"cada", r.cada}, {"qi", r.qi},
        {"desc", r.desc}};
}

// A whole count typed into a cell; empty, negative or no number is 0.
int cuenta(const std::string& texto)
{
    const auto v = parseTypedInput(texto);
    // Floored and capped at 10⁷ before the cast so the int cannot overflow: "3.7" gives 3, while
    // "-2" or unparsable text gives 0.
    return v && *v > 0 ? static_cast<int>(std::min(std::floor(*v), 1e7)) : 0;
}

std::string plural(const std::string& unidad)
{
    // Appends "s" to the whole unit text with no exceptions, so "persona atendida" becomes
    // "persona atendidas".
    return unidad + "s";
}

}  // namespace

// Each type holds a key, a name, a water allowance per unit, that unit, and its requirements
// (name, symbol, minimum per group, group size, QI, description). A minimum of 0 marks a fixture
// as optional. The last entry is the fallback type used by tipoRecinto.
const std::vector<TipoRecinto>& NCH2485()
{
    static const std::vector<TipoRecinto> t = {
        {"vivienda_uni", "Vivienda unifamiliar", 150, "hab",
            {req("Inodoro", "Wc", 1, 1, 10, "1 por vivienda"), req("Lavatorio", "Lo", 1, 1, 8, "1 por vivienda"),
                req("Ducha/Tina", "Bll", 1, 1, 10, "1 por vivienda"),
                req("Lavaplatos", "Lp", 1, 1, 12, "1 por vivienda"),
                req("Llave jardín", "Llj13", 0, 1, 20, "Recomendado")}},
        {"vivienda_dep", "Departamento / Apart.", 150, "hab",
            {req("Inodoro", "Wc", 1, 1, 10, "1 por depto"), req("Lavatorio", "Lo", 1, 1, 8, "1 por depto"),
                req("Ducha/Tina", "Bll", 1, 1, 10, "1 por depto"), req("Lavaplatos", "Lp", 1, 1, 12, "1 por depto")}},
        {"oficina", "Oficina / Comercio", 10, "m²",
            {req("Inodoro hombres", "Wc", 1, 25, 10, "1 c/25 hombres"),
                req("Inodoro mujeres", "Wc", 1, 20, 10, "1 c/20 mujeres"),
                req("Urinario", "Ur", 1, 25, 6, "1 c/25 hombres"), req("Lavatorio", "Lo", 1, 30, 8, "1 c/30 personas"),
                req("Lavaplatos", "Lp", 1, 1, 12, "1 por planta/oficina")}},
        {"restaurante", "Restaurante / Cafetería", 20, "persona atendida",
            {req("Inodoro público", "Wc", 1, 50, 10, "1 c/50 clientes"),
                req("Inodoro personal", "Wc", 1, 10, 10, "1 c/10 empleados"),
                req("Lavatorio", "Lo", 1, 50, 8, "1 c/50 personas"),
                req("Lavaplatos cocina", "Lp", 1, 1, 12, "Mínimo 1"), req("Lavadero", "Lv", 1, 1, 12, "Mínimo 1")}},
        {"hotel", "Hotel / Hostal", 200, "cama",
            {req("Inodoro", "Wc", 1, 1, 10, "1 por habitación"), req("Lavatorio", "Lo", 1, 1, 8, "1 por habitación"),
                req("Ducha/Tina", "Bll", 1, 1, 10, "1 por habitación"),
                req("Wc público", "Wc", 1, 20, 10, "1 c/20 huéspedes (área común)"),
                req("Lavaplatos", "Lp", 1, 1, 12, "1 en cocina")}},
        {"hospital", "Hospital / Clínica", 500, "cama",
            {req("Inodoro paciente", "Wc", 1, 2, 10, "1 c/2 camas"),
                req("Inodoro personal", "Wc", 1, 10, 10, "1 c/10 funcionarios"),
                req("Lavatorio", "Lo", 1, 2, 8, "1 c/2 camas"), req("Ducha", "Bll", 1, 6, 10, "1 c/6 camas"),
                req("Lavadero clínico", "Lv", 1, 1, 12, "Por sala")}},
        {"colegio", "Colegio / Universidad", 20, "alumno",
            {req("Inodoro alumnos", "Wc", 1, 30, 10, "1 c/30 alumnos"),
                req("Urinario", "Ur", 1, 30, 6, "1 c/30 varones"), req("Lavatorio", "Lo", 1, 30, 8, "1 c/30 alumnos"),
                req("Inodoro docentes", "Wc", 1, 10, 10, "1 c/10 docentes"),
                req("Lavatorio docentes", "Lo", 1, 10, 8, "1 c/10 docentes")}},
        {"industria", "Industrial / Bodega", 80, "trabajador",
            {req("Inodoro", "Wc", 1, 15, 10, "1 c/15 trabajadores"), req("Urinario", "Ur", 1, 15, 6, "1 c/15 varones"),
                req("Lavatorio", "Lo", 1, 15, 8, "1 c/15 trabajadores"),
                req("Ducha", "Bll", 1, 10, 10, "1 c/10 trabajadores (riesgo alto)"),
                req("Bebedero", "Beb", 1, 25, 4, "1 c/25 trabajadores")}},
        {"estadio", "Estadio / Recinto deportivo", 5, "espectador",
            {req("Inodoro hombres", "Wc", 1, 200, 10, "1 c/200 espectadores"),
                req("Inodoro mujeres", "Wc", 1, 100, 10, "1 c/100 espectadoras"),
                req("Urinario", "Ur", 1, 100, 6, "1 c/100 hombres"),
                req("Lavatorio", "Lo", 1, 200, 8, "1 c/200 personas")}},
        {"otro", "Otro (libre)", 0, "usuario",
            {req("Inodoro", "Wc", 0, 1, 10, "Ingrese cantidad manualmente"),
                req("Lavatorio", "Lo", 0, 1, 8, "Ingrese cantidad manualmente"),
                req("Ducha", "Bll", 0, 1, 10, "Ingrese cantidad manualmente")}},
    };
    return t;
}

const TipoRecinto& tipoRecinto(const std::string& clave)
{
    for (const TipoRecinto& t : NCH2485())
        if (t.clave == clave)
            return t;
    // Any unknown key, including an empty one, gives the last table entry, "otro".
    return NCH2485().back();
}

bool porRecinto(const Requisito& r)
{
    // A dwelling, a department, a floor or office, a kitchen or a ward has its fixture once,
    // however many people use it.
    static const char* const UNA_VEZ[] = {
        "1 por vivienda", "1 por depto", "1 por planta/oficina", "Mínimo 1", "1 en cocina", "Por sala"};
    // Matched only on the exact description text, so a requirement read from a project file with
    // another description is scaled by the number of users.
    return std::any_of(std::begin(UNA_VEZ), std::end(UNA_VEZ), [&](const char* d) { return r.desc == d; });
}

// Returns 0 for an optional requirement and the flat minimum for a per-room one. Otherwise it
// returns ceil(users / group size) × minimum, capped at 10⁹. For example, "1 c/25 hombres" with 60
// users gives (60 + 24) / 25 = 3, and 0 users give 0.
int requerido(const Requisito& r, int usuarios)
{
    if (r.minPorN <= 0)
        return 0;
    if (porRecinto(r))
        return r.minPorN;
    // A group size of at least 1 avoids dividing by zero, and long long keeps the product from
    // overflowing before the cap.
    const long long cada = std::max(1, r.cada);
    return static_cast<int>(std::min((usuarios + cada - 1) / cada * r.minPorN, 1000000000LL));
}

namespace {

// A whole count of a record, kept within [0, 10⁷] so that no stored value overflows it.
int entero(const Json& obj, const char* key, double fallback)
{
    const double v = memberNumber(obj, key, fallback);
    // Floored and clamped, so a stored 12.9 reads as 12 and a negative value reads as 0.
    return static_cast<int>(std::clamp(std::floor(v), 0.0, 1e7));
}

std::optional<Requisito> leerRequisito(const Json& a)
{
    // A requirement that is not an object is skipped by both readers below; its missing members
    // read as empty text or as 0.
    if (!a.is_object())
        return std::nullopt;
    Requisito r;
    r.nombre = memberText(a, "nombre");
    r.simb = memberText(a, "simb");
    r.minPorN = entero(a, "minPorN", 0);
    // The group size is kept at 1 or more, which requerido also depends on.
    r.cada = std::max(1, entero(a, "cada", 1));
    r.qi = memberNumber(a, "qi", 0);
    r.desc = memberText(a, "desc");
    return r;
}

}  // namespace

// Builds the room from its type key, then lets "def" override the name, allowance, unit and
// requirements, and then lets "arts" replace the requirements again and supply the declared
// counts. A record that is not an object gives a default Recinto.
Recinto leerRecinto(const Json& registro)
{
    Recinto r;
    if (!registro.is_object())
        return r;
    r.nombre = memberText(registro, "nombre");
    r.tipo = tipoRecinto(memberText(registro, "tipo"));
    if (const Json* def = memberOf(registro, "def"); def && def->is_object()) {
        if (const std::string n = memberText(*def, "nombre"); !n.empty())
            r.tipo.nombre = n;
        r.tipo.dotacion = memberNumber(*def, "dotacion", r.tipo.dotacion);
        if (const std::string u = memberText(*def, "unidad_dot"); !u.empty())
            r.tipo.unidad = u;
        if (const Json* arts = memberOf(*def, "artefactos"); arts && arts->is_array()) {
            std::vector<Requisito> propios;
            for (const Json& a : *arts)
                if (auto q = leerRequisito(a))
                    propios.push_back(*q);
            // An empty "artefactos" array, or one with no valid entries, leaves the type with no
            // requirements, whereas "arts" below replaces them only when at least one entry reads.
            r.tipo.artefactos = propios;
        }
    }
    r.usuarios = entero(registro, "usuarios", 0);
    r.sup = std::max(0.0, memberNumber(registro, "sup", 0));
    // Zero counts, one per requirement, so that verificar lines up by index even when the record
    // has no "arts".
    r.declarados.assign(r.tipo.artefactos.size(), 0);
    if (const Json* arts = memberOf(registro, "arts"); arts && arts->is_array()) {
        // The room's own list carries the counts, and its requirements when it has them.
        std::vector<Requisito> propios;
        std::vector<int> cuentas;
        for (const Json& a : *arts)
            if (auto q = leerRequisito(a)) {
                propios.push_back(*q);
                cuentas.push_back(entero(a, "cantDeclarada", 0));
            }
        if (!propios.empty()) {
            r.tipo.artefactos = propios;
            r.declarados = cuentas;
        }
    }
    return r;
}

// Stores the type definition in "def" and a copy of each requirement with its count in "arts". A
// count missing from declarados is stored as 0. The type key is taken through tipoRecinto, so an
// unknown key is stored as "otro".
Json registroRecinto(
    const std::string& nombre, const std::string& tipo, int usuarios, double sup, const std::vector<int>& declarados)
{
    const TipoRecinto& t = tipoRecinto(tipo);
    Json arts = Json::array();
    Json def =
        Json{{"nombre", t.nombre}, {"dotacion", t.dotacion}, {"unidad_dot", t.unidad}, {"artefactos", Json::array()}};
    for (std::size_t i = 0; i < t.artefactos.size(); ++i) {
        Json a = requisitoJson(t.artefactos[i]);
        // The requirement is copied into "def" before "cantDeclarada" is added, so only the "arts"
        // copies carry the count.
        def["artefactos"].push_back(a);
        a["cantDeclarada"] = i < declarados.size() ? declarados[i] : 0;
        arts.push_back(a);
    }
    return Json{
        {"nombre", nombre}, {"tipo", t.clave}, {"usuarios", usuarios}, {"sup", sup}, {"arts", arts}, {"def", def}};
}

// Gives one row per requirement. A room fails only on a mandatory row whose declared count is
// below a non-zero minimum. QI adds declared × unit QI, so 2 toilets at 10 L/min give 20. The
// allowance is per m² of surface for "m²" types (10 × 250 m² = 2500) and per user for the rest
// (200 × 30 beds = 6000).
VerificacionRecinto verificar(const Recinto& r)
{
    VerificacionRecinto v;
    for (std::size_t i = 0; i < r.tipo.artefactos.size(); ++i) {
        const Requisito& q = r.tipo.artefactos[i];
        FilaArtefacto f{
            q, requerido(q, r.usuarios), i < r.declarados.size() ? r.declarados[i] : 0, q.minPorN <= 0, true, 0, 0};
        // cumple, deficit and qiAportado are filled in here. With 3 required and 2 declared,
        // cumple is false and deficit is 1.
        f.cumple = f.declarado >= f.requerido;
        f.deficit = std::max(0, f.requerido - f.declarado);
        f.qiAportado = f.declarado * q.qi;
        if (!f.opcional && f.requerido > 0 && !f.cumple)
            v.cumple = false;
        v.qi += f.qiAportado;
        v.filas.push_back(f);
    }
    v.dotacion = r.tipo.unidad == "m²" ? r.tipo.dotacion * r.sup : r.tipo.dotacion * r.usuarios;
    return v;
}

// A value that is not an array gives a default Verificacion. Otherwise recintos and resultados are
// filled in the same order, which cumplimientoBloque relies on when it pairs them by index. The
// total QI feeds qmpHunter.
Verificacion verificarTodo(const Json& recintos)
{
    Verificacion out;
    if (!recintos.is_array())
        return out;
    for (const Json& j : recintos)
        out.recintos.push_back(leerRecinto(j));
    for (const Recinto& r : out.recintos) {
        out.resultados.push_back(verificar(r));
        out.qi += out.resultados.back().qi;
        out.cumple = out.cumple && out.resultados.back().cumple;
    }
    out.qmp = qmpHunter(out.qi);
    return out;
}

// Percentage of the larger value: 80 against 100 gives 20. It is 0 when neither value is positive.
double diferencia(double qmp, double qmpAf)
{
    const double mayor = std::max(qmp, qmpAf);
    return mayor > 0 ? std::abs(qmp - qmpAf) / mayor * 100.0 : 0.0;
}

namespace {

void mostrarVacio(Calculadora& calc)
{
    // The "no rooms" notice shows when the list is missing or is not an array, as well as when it
    // is empty.
    const bool vacio = !calc.nchRecintos.is_array() || calc.nchRecintos.empty();
    calc.fields().setVisible(VACIO, vacio);
}

void nchUpdateCampos(Calculadora& calc)
{
    const TipoRecinto& t = tipoRecinto(calc.fields().text("nch-add-tipo"));
    // Resets the counts to one empty string per requirement of the type in the selector, dropping
    // whatever was typed before.
    formulario(calc).cuentas.assign(t.artefactos.size(), "");
    calc.notify(TOPIC_FORM);
}

void nchToggleAdd(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // Opening the panel refreshes the counts; closing it leaves them as they are.
    const bool abrir = !fs.visible(ADD_PANEL);
    fs.setVisible(ADD_PANEL, abrir);
    if (abrir)
        nchUpdateCampos(calc);
}

void error(Calculadora& calc, const std::string& texto)
{
    equipos::escribirMensaje(calc, ADD_ERROR, texto, Level::Red);
}

}  // namespace

// Checks the inputs in order: the name, then the number of users (a whole number above 0 and up to
// 10⁷, so "12.5" is rejected), then the surface (optional, but not negative). The first failure
// shows its message and returns with nothing stored.
void nchConfirmAddRecinto(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    const std::string nombre = trim(fs.text("nch-add-nombre"));
    if (nombre.empty()) {
        error(calc, "Ingrese un nombre para el recinto.");
        return;
    }
    const auto usuarios = parseTypedInput(fs.text("nch-add-usuarios"));
    if (!usuarios || *usuarios <= 0 || *usuarios != std::floor(*usuarios) || *usuarios > 1e7) {
        error(calc, "Ingrese el número de usuarios/ocupantes.");
        return;
    }
    const auto sup = parseTypedInput(fs.text("nch-add-sup"));
    if (sup && *sup < 0) {
        error(calc, "La superficie no puede ser negativa.");
        return;
    }
    std::vector<int> declarados;
    // The counts are in the order of the selected type's requirements, because changing the type
    // resets them to that type's size.
    for (const std::string& c : formulario(calc).cuentas)
        declarados.push_back(cuenta(c));
    // A list that is not an array is replaced by an empty one before the append.
    if (!calc.nchRecintos.is_array())
        calc.nchRecintos = Json::array();
    calc.nchRecintos.push_back(
        registroRecinto(nombre, fs.text("nch-add-tipo"), static_cast<int>(*usuarios), sup.value_or(0.0), declarados));
    equipos::ocultarMensaje(calc, ADD_ERROR);
    fs.setText("nch-add-nombre", "");
    fs.setText("nch-add-usuarios", "");
    fs.setText("nch-add-sup", "");
    fs.setVisible(ADD_PANEL, false);
    mostrarVacio(calc);
    // Both topics are notified here; a removal notifies only TOPIC_RECINTOS.
    calc.notify(topics::NCH_RECINTOS);
    calc.notify(TOPIC_RECINTOS);
    calc.showToast("Recinto \"" + nombre + "\" agregado");
    calc.autoSave();
}

void nchRemoveRecinto(Calculadora& calc, std::size_t i)
{
    // An index out of range, or a list that is not an array, is ignored.
    if (!calc.nchRecintos.is_array() || i >= calc.nchRecintos.size())
        return;
    calc.nchRecintos.erase(calc.nchRecintos.begin() + static_cast<std::ptrdiff_t>(i));
    mostrarVacio(calc);
    calc.notify(TOPIC_RECINTOS);
    calc.autoSave();
}

// With no rooms it only shows a toast, leaving the earlier results and stored verification
// untouched. The comparison QMP is the first number in the linked field's text; a missing or
// negative value counts as 0 and shows "No calculado".
void calcNCh2485(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    if (!calc.nchRecintos.is_array() || calc.nchRecintos.empty()) {
        calc.showToast("Agregue al menos un recinto");
        return;
    }
    const Verificacion v = verificarTodo(calc.nchRecintos);
    const double qmpAf = std::max(0.0, parseFirstNumber(fs.text(link::QMP_AF)).value_or(0.0));
    fs.setVisible(RESULTADOS, true);
    fs.setText("nch-res-estado", v.cumple ? "✓ CUMPLE" : "✗ NO CUMPLE");
    fs.setLevel("nch-res-estado", v.cumple ? Level::Green : Level::Red);
    fs.setText("nch-res-estado-sub", v.cumple ? "Todos los recintos verificados" : "Revisar recintos marcados en rojo");
    fs.setText("nch-res-qmp", fixed(v.qmp, 2));
    if (qmpAf > 0) {
        // The bands are read on the difference as shown (one decimal): 15.0 % is already moderate.
        const double d = std::round(diferencia(v.qmp, qmpAf) * 10.0) / 10.0;
        fs.setText("nch-res-qmp-af", fixed(qmpAf, 2));
        const std::string x = fixed(v.qmp, 2), y = fixed(qmpAf, 2), dd = fixed(d, 1);
        // The bands are below 15 % green, below 30 % amber and red above that: 85 against 100
        // gives 15.0 and falls in the amber band.
        if (d < 15) {
            fs.setLevel("nch-res-qmp-af", Level::Green);
            equipos::escribirMensaje(calc, ALERTA,
                "✓ QMP coherente: QMP calculado desde recintos (" + x + " L/min) y QMP de Gastos AF (" + y
                    + " L/min) difieren en " + dd + "% — dentro del rango aceptable.",
                Level::Green, {"QMP coherente:"});
        } else if (d < 30) {
            fs.setLevel("nch-res-qmp-af", Level::None);
            equipos::escribirMensaje(calc, ALERTA,
                "⚡ Diferencia moderada: QMP recintos (" + x + ") vs QMP AF (" + y + ") — diferencia: " + dd
                    + "%. Revise si los artefactos declarados corresponden al proyecto.",
                Level::Amber, {"Diferencia moderada:"});
        } else {
            fs.setLevel("nch-res-qmp-af", Level::Red);
            equipos::escribirMensaje(calc, ALERTA,
                "⚠ INCOHERENCIA QMP: QMP recintos (" + x + ") difiere " + dd + "% del QMP AF (" + y
                    + "). Verifique que los artefactos de Gastos AF correspondan a los recintos declarados.",
                Level::Red, {"INCOHERENCIA QMP:"});
        }
    } else {
        fs.setText("nch-res-qmp-af", "No calculado");
        fs.setLevel("nch-res-qmp-af", Level::None);
        equipos::ocultarMensaje(calc, ALERTA);
    }
    // A snapshot read by the compliance table: rooms added or removed later appear there only
    // after the next verification.
    calc.moduleState<std::optional<Verificacion>>("nch2485.verificacion") = v;
    calc.notify(TOPIC_VERIFICACION);
    calc.showToast(std::string("✓ Verificación NCh 2485 completada — ") + (v.cumple ? "CUMPLE" : "NO CUMPLE"));
    calc.autoSave();
}

namespace {

// ── form ──

RowListBlock cuentasBloque()
{
    using K = RowColumn::Kind;
    using A = RowColumn::Align;
    // One row per requirement of the type currently chosen in the add form. The first two columns
    // are fixed text, and the third is the editable count stored in Formulario.
    RowListBlock b;
    b.name = "nch-add-arts";
    b.topics = {TOPIC_FORM};
    b.columns = {
        {"Artefactos declarados en este recinto:", K::Fixed, 0, A::Left, ""},
        {"QI", K::Fixed, 110, A::Right, ""},
        {"Declarados", K::Number, 120, A::Right, "nch-art"},
    };
    b.count = [](const Calculadora& c) -> std::size_t {
        return tipoRecinto(c.fields().text("nch-add-tipo")).artefactos.size();
    };
    b.cell = [](const Calculadora& c, std::size_t r, std::size_t col) -> std::string {
        const TipoRecinto& t = tipoRecinto(c.fields().text("nch-add-tipo"));
        if (r >= t.artefactos.size())
            return "";
        const Requisito& q = t.artefactos[r];
        if (col == 0)
            return q.nombre + " (" + q.desc + ")";
        if (col == 1)
            return "QI: " + plainNumber(q.qi) + " L/min";
        // The cell callback gets a const Calculadora, while moduleState needs a mutable one; it
        // reads the same state that formulario() returns.
        auto& f = const_cast<Calculadora&>(c).moduleState<Formulario>("nch2485");
        return r < f.cuentas.size() ? f.cuentas[r] : "";
    };
    b.options = [](const Calculadora&, std::size_t) { return std::vector<Option>{}; };
    b.edit = [](Calculadora& c, std::size_t r, std::size_t, const std::string& text) {
        auto& f = formulario(c).cuentas;
        // Grows the count list if a row is edited past its current size.
        if (f.size() <= r)
            f.resize(r + 1);
        f[r] = text;
    };
    // Rows follow the chosen type, so there is nothing to delete.
    b.remove = [](Calculadora&, std::size_t) {};
    b.rowHeight = 36;
    return b;
}

std::string resumenRecinto(const Recinto& r, const VerificacionRecinto& v, bool conSuperficie)
{
    std::string s = r.tipo.nombre + " · " + std::to_string(r.usuarios) + " " + plural(r.tipo.unidad) + " · ";
    if (conSuperficie && r.sup > 0)
        s += plainNumber(r.sup) + " m² · ";
    return s + "Dotación: " + fixed(v.dotacion, 0) + " L/día";
}

RowListBlock recintosBloque()
{
    using K = RowColumn::Kind;
    using A = RowColumn::Align;
    RowListBlock b;
    b.name = "nch-recintos-container";
    b.topics = {TOPIC_RECINTOS, topics::NCH_RECINTOS};
    b.columns = {
        {"Recinto", K::Fixed, 0, A::Left, ""},
        {"Artefactos: declarado | mínimo", K::Fixed, 0, A::Left, ""},
        {"", K::Delete, 44, A::Center, ""},
    };
    b.deleteTip = "Quitar recinto";
    b.count = [](const Calculadora& c) -> std::size_t { return c.nchRecintos.is_array() ? c.nchRecintos.size() : 0; };
    b.cell = [](const Calculadora& c, std::size_t row, std::size_t col) -> std::string {
        const Recinto r = leerRecinto(c.nchRecintos[row]);
        const VerificacionRecinto v = verificar(r);
        if (col == 0)
            return r.nombre + "\n" + resumenRecinto(r, v, true);
        std::string s;
        for (const FilaArtefacto& f : v.filas) {
            // A row with nothing required and nothing declared, such as an optional garden tap
            // left at 0, shows "—" rather than ✓.
            const char* marca = f.requerido == 0 && f.declarado == 0 ? "—" : f.cumple ? "✓" : "✗";
            s += (s.empty() ? "" : "\n") + f.req.nombre + ": Declarado: " + std::to_string(f.declarado)
                + " | Mínimo: " + std::to_string(f.requerido) + " | " + marca;
        }
        return s;
    };
    b.options = [](const Calculadora&, std::size_t) { return std::vector<Option>{}; };
    b.edit = [](Calculadora&, std::size_t, std::size_t, const std::string&) {};
    b.remove = [](Calculadora& c, std::size_t row) { nchRemoveRecinto(c, row); };
    b.lines = [](const Calculadora& c, std::size_t row) {
        // One text line per requirement, with at least 2 so the room's name and summary in the
        // first column fit.
        return std::max(2, static_cast<int>(leerRecinto(c.nchRecintos[row]).tipo.artefactos.size()));
    };
    b.tone = [](const Calculadora& c, std::size_t row, std::size_t col) {
        if (col != 1)
            return Tone::Normal;
        // Only the fixture column is coloured, green or red by the whole room's result.
        return verificar(leerRecinto(c.nchRecintos[row])).cumple ? Tone::Green : Tone::Red;
    };
    b.rowHeight = 26;
    b.maxVisibleRows = 0;
    return b;
}

ResultTableBlock cumplimientoBloque()
{
    ResultTableBlock t;
    t.name = "nch-tabla-cumplimiento";
    t.columns = {{"Artefacto"}, {"Simb."}, {"QI unit.", true}, {"Mín. requerido", true}, {"Declarado", true},
        {"Déficit", true}, {"QI aportado", true}, {"Cumple"}};
    t.topics = {TOPIC_VERIFICACION};
    t.empty = "Presione ⚡ Verificar todo";
    // Built only from the stored verification: a header row per room, then one row per
    // requirement, then a closing summary row. With no stored result, the table shows its empty
    // text.
    t.rows = [](Calculadora& calc) {
        std::vector<ResultRow> out;
        const auto& v = calc.moduleState<std::optional<Verificacion>>("nch2485.verificacion");
        if (!v)
            return out;
        for (std::size_t i = 0; i < v->recintos.size(); ++i) {
            const Recinto& r = v->recintos[i];
            const VerificacionRecinto& res = v->resultados[i];
            const Tone tono = res.cumple ? Tone::Green : Tone::Red;
            out.push_back(ResultRow{{{(res.cumple ? "✅ " : "❌ ") + r.nombre + " — " + resumenRecinto(r, res, false)
                                            + " — QI aportado: " + plainNumber(res.qi) + " L/min",
                                        tono, true}},
                Tone::Amber});
            for (const FilaArtefacto& f : res.filas) {
                // Optional rows are grey whatever their count.
                const Tone t = f.opcional ? Tone::Grey : f.cumple ? Tone::Green : Tone::Red;
                out.push_back(ResultRow{{{f.req.nombre}, {f.req.simb}, {plainNumber(f.req.qi)},
                    {f.opcional ? "Opc." : std::to_string(f.requerido)}, {std::to_string(f.declarado)},
                    {f.deficit > 0 ? "-" + std::to_string(f.deficit) : "—", f.deficit > 0 ? Tone::Red : Tone::Normal},
                    {plainNumber(f.qiAportado)},
                    {f.opcional        ? "—"
                            : f.cumple ? "✓ OK"
                                       : "✗ Falta",
                        t, true}}});
            }
        }
        out.push_back(ResultRow{{{"RESUMEN TOTAL — " + std::to_string(v->recintos.size())
                + " recinto(s) · QI Total = " + plainNumber(v->qi) + " L/min → QMP = " + fixed(v->qmp, 2) + " L/min · "
                + (v->cumple ? "✓ CUMPLE NCh 2485" : "✗ NO CUMPLE NCh 2485"),
            v->cumple ? Tone::Green : Tone::Red, true}}});
        return out;
    };
    return t;
}

// Empties the room list and the stored result, hides both panels and messages, and puts the result
// fields back to NOT_COMPUTED. The add form's typed name, users, surface and counts are left as
// they are.
void limpiar(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    calc.nchRecintos = Json::array();
    calc.moduleState<std::optional<Verificacion>>("nch2485.verificacion").reset();
    fs.setVisible(RESULTADOS, false);
    fs.setVisible(ADD_PANEL, false);
    equipos::ocultarMensaje(calc, ALERTA);
    equipos::ocultarMensaje(calc, ADD_ERROR);
    for (const char* id : {"nch-res-estado", "nch-res-qmp", "nch-res-qmp-af"}) {
        fs.setText(id, NOT_COMPUTED);
        fs.setLevel(id, Level::None);
    }
    mostrarVacio(calc);
    calc.notify(TOPIC_RECINTOS);
    calc.notify(TOPIC_VERIFICACION);
}

}  // namespace

// Declares the module's cards in display order: banner, room list, add form and results (both
// hidden at first), compliance report, and references. It also binds the toolbar, buttons and type
// selector to the functions above.
ModuleDecl nch2485Module()
{
    ModuleDecl m;
    m.available = true;
    m.report = nch2485Reporte;
    m.toolbar.limpiar = true;
    m.toolbar.excel = true;
    m.toolbar.pdf = true;
    m.toolbar.word = true;
    m.toolbar.calcular = true;
    m.toolbar.calcularText = "⚡ Verificar todo";

    m.blocks.push_back(bannerBloque(
        "NCh 2485 Of.2000 · Verificación de artefactos mínimos (Tabla 2) y dotaciones (Tabla 1) por tipo de recinto · "
        "Cruce automático con datos ingresados en Gastos Artefactos (AF) · Alerta si QMP calculado no es coherente con "
        "los recintos declarados"));

    BlockDecl lista = tarjeta("Recintos declarados", "🏢");
    lista.buttons = {{"＋ Agregar recinto", "Abre el formulario de un recinto nuevo", "agregar", false, ""}};
    lista.fields = {FieldDecl{.id = VACIO,
        .kind = FieldKind::Line,
        .initial = "No hay recintos ingresados. Presione ＋ Agregar recinto para comenzar."}};
    lista.children.push_back(typedBlock(recintosBloque()));
    m.blocks.push_back(lista);

    BlockDecl add = tarjeta("Agregar recinto", "＋");
    add.id = ADD_PANEL;
    add.hidden = true;
    add.columns = 4;
    std::vector<Option> tipos;
    // The type selector offers the table's entries in table order, with each key as its value.
    for (const TipoRecinto& t : NCH2485())
        tipos.push_back({t.clave, t.nombre, ""});
    add.fields = {
        FieldDecl{.id = "nch-add-nombre",
            .label = "Nombre / descripción del recinto",
            .kind = FieldKind::Text,
            .placeholder = "Ej: Piso 3 Oficinas",
            .maxLength = 120},
        FieldDecl{.id = "nch-add-tipo",
            .label = "Tipo de recinto",
            .kind = FieldKind::Choice,
            .initial = "oficina",
            .options = tipos},
        FieldDecl{.id = "nch-add-usuarios",
            .label = "N° usuarios / ocupantes",
            .kind = FieldKind::Number,
            .placeholder = "Ej: 50",
            .step = 1,
            .min = 1},
        FieldDecl{.id = "nch-add-sup",
            .label = "Superficie (m²)",
            .kind = FieldKind::Number,
            .placeholder = "Ej: 250",
            .step = 1,
            .min = 0},
    };
    add.children.push_back(typedBlock(cuentasBloque()));
    add.children.push_back(equipos::bloqueMensaje(ADD_ERROR));
    add.buttons = {{"✓ Agregar recinto", "", "confirmar", true, ""}, {"Cancelar", "", "cancelar", false, ""}};
    m.blocks.push_back(add);

    BlockDecl res = tarjeta("Resultado de la verificación", "📊");
    res.id = RESULTADOS;
    res.hidden = true;
    res.columns = 3;
    res.fields = {
        FieldDecl{.id = "nch-res-estado", .label = "Estado general", .kind = FieldKind::Result},
        FieldDecl{.id = "nch-res-qmp", .label = "QMP total calculado", .kind = FieldKind::Result, .unit = "L/min"},
        FieldDecl{.id = "nch-res-qmp-af", .label = "QMP Gastos AF", .kind = FieldKind::Result, .unit = "L/min"},
        FieldDecl{.id = "nch-res-estado-sub", .kind = FieldKind::Line},
    };
    res.children.push_back(equipos::bloqueMensaje(ALERTA));
    m.blocks.push_back(res);

    BlockDecl informe = tarjeta("Informe de Cumplimiento por Recinto", "📋");
    informe.children.push_back(typedBlock(cumplimientoBloque()));
    m.blocks.push_back(informe);

    BlockDecl refs = tarjeta("Referencias Normativas NCh 2485", "📚",
        "Art. 3° — Dotaciones mínimas de agua potable por tipo de recinto (Tabla 1)\n"
        "Art. 5° — Número mínimo de artefactos sanitarios por tipo de uso (Tabla 2)\n"
        "Art. 7° — Gasto instantáneo (QI) por artefacto según Anexo 3 RIDAA\n"
        "Art. 9° — QMP = 1.7391 × QI^0.6891 (fórmula Hunter adaptada)\n"
        "Art. 38° RIDAA — Presión mínima 5 mca en artefacto más desfavorable");
    m.blocks.push_back(refs);

    m.calcular = [](Calculadora& c) { calcNCh2485(c); };
    m.actions["agregar"] = [](Calculadora& c) { nchToggleAdd(c); };
    m.actions["confirmar"] = [](Calculadora& c) { nchConfirmAddRecinto(c); };
    m.actions["cancelar"] = [](Calculadora& c) {
        c.fields().setVisible(ADD_PANEL, false);
        equipos::ocultarMensaje(c, ADD_ERROR);
    };
    // Changing the type resets the typed counts to the new type's requirements.
    m.onInput["nch-add-tipo"] = [](Calculadora& c) { nchUpdateCampos(c); };
    m.entry = [](Calculadora& c) { mostrarVacio(c); };
    // A loaded project brings its own rooms: the empty-list notice follows them.
    m.actions["startup"] = [](Calculadora& c) {
        // Subscribes once at startup; the callback holds a reference to the Calculadora, so that
        // object must outlive the subscription.
        c.subscribe([&c](const std::string& topic) {
            if (topic == topics::NCH_RECINTOS)
                mostrarVacio(c);
        });
    };
    m.clear = limpiar;
    return m;
}

}  // namespace cx::nch2485
