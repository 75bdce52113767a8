/*
 * Keeps a bill of quantities as a JSON array in calc.cubicacion, reading each entry into an Item
 * and writing it back through registroItem. generarAuto derives items from the other modules'
 * state and shown results. regenerar merges those items with the current list, so manual items and
 * hand-edited quantities survive. guardar stores the list and notifies topics::CUBICACION; the
 * startup subscription turns that notice into a refresh of the counter and the empty notice. The
 * add form both adds and replaces: Formulario::edicion holds the position being edited. The table
 * shows rows grouped by category and maps each shown row back to its list position.
 */
#include "cubicacion.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "calculator/core/form_bloques.h"
#include "calculator/core/links.h"
#include "calculator/modules/water_supply/bomba.h"
#include "calculator/modules/water_supply/mensajes.h"
#include "calculator/modules/water_supply/tramos.h"
#include "common/format.h"
#include "common/json_read.h"
#include "common/number.h"
#include "common/typed_input.h"
#include "cubicacion_reporte.h"

namespace cx::cubicacion {

namespace {

const char* const ADD_PANEL = "cubic-add-panel";
const char* const ADD_ERROR = "cubic-add-error";
const char* const VACIO = "cubic-vacio";
const char* const CANTIDAD_INVALIDA = "La cantidad debe ser mayor a 0.";

// The position the add form replaces; none while it adds.
struct Formulario {
    // Set by cubicEditItem; cleared on confirm, cancel, delete and when the form is opened fresh.
    // On confirm, an index past the list end falls back to appending.
    std::optional<std::size_t> edicion;
};

Formulario& formulario(Calculadora& calc)
{
    return calc.moduleState<Formulario>("cubicacion");
}

Item item(const char* grupo, std::string desc, std::string ref, const char* unidad, double cantidad, std::string obs)
{
    // Generated items start with both trailing flags false, so they count as automatic and
    // unedited.
    return Item{grupo, std::move(desc), std::move(ref), unidad, cantidad, std::move(obs), false, false};
}

// A result another module shows, or nothing while it shows "—".
std::optional<std::string> mostrado(const Calculadora& calc, const char* id)
{
    const std::string& t = calc.fields().text(id);
    // An empty text or the not-computed marker yields nothing, and generarAuto then skips that
    // item.
    if (t.empty() || t == NOT_COMPUTED)
        return std::nullopt;
    return t;
}

// Pipe lengths by material with 10 % waste, in order of first appearance.
void tuberias(std::vector<Item>& out, const Json& lista, const std::string& sufijo)
{
    // desde marks where this call's items begin, so lengths merge only among the items this call
    // added.
    const std::size_t desde = out.size();
    for (const tramos::Tramo& t : tramos::leerTramos(lista)) {
        // !(x > 0) also rejects a NaN length, besides zero and negatives.
        if (!(t.lreal > 0) || t.mat.empty())
            continue;
        const std::string desc = t.mat + sufijo;
        // Rounded per stretch and rounded again after summing: PVC stretches of 10 m and 5 m give
        // 11 and 5.5, stored as one item of 16.5.
        const double largo = dosDecimales(t.lreal * 1.10);
        auto it = std::find_if(
            out.begin() + static_cast<std::ptrdiff_t>(desde), out.end(), [&](const Item& i) { return i.desc == desc; });
        if (it != out.end())
            it->cantidad = dosDecimales(it->cantidad + largo);
        else
            out.push_back(item("Tuberías AP", desc, "", "m", largo, "+10% desperdicio"));
    }
}

void refrescar(Calculadora& calc)
{
    // Reads the stored list for the counter text and again to show the notice only when it is
    // empty; notifying TOPIC then repaints the table.
    calc.fields().setText("cubic-count", std::to_string(leerItems(calc.cubicacion).size()) + " ítem(s)");
    calc.fields().setVisible(VACIO, leerItems(calc.cubicacion).empty());
    calc.notify(TOPIC);
}

void guardar(Calculadora& calc, const std::vector<Item>& items)
{
    // Replaces the whole stored array; the table listens to topics::CUBICACION as well as TOPIC,
    // so either notice redraws it.
    Json lista = Json::array();
    for (const Item& i : items)
        lista.push_back(registroItem(i));
    calc.cubicacion = std::move(lista);
    calc.notify(topics::CUBICACION);
}

}  // namespace

const std::vector<std::string>& GRUPOS()
{
    static const std::vector<std::string> g = {"Tuberías AP", "Tuberías AS", "Piezas especiales AP",
        "Piezas especiales AS", "Válvulas y accesorios", "Artefactos sanitarios", "Equipos", "Obra civil",
        "Red Contra Incendio", "Otros"};
    return g;
}

const std::vector<std::pair<std::string, std::string>>& UNIDADES()
{
    static const std::vector<std::pair<std::string, std::string>> u = {{"m", "m (metro lineal)"},
        {"m²", "m² (metro cuadrado)"}, {"m³", "m³ (metro cúbico)"}, {"un", "un (unidad)"}, {"gl", "gl (global)"},
        {"kg", "kg (kilogramo)"}, {"jgo", "jgo (juego)"}};
    return u;
}

Item leerItem(const Json& r)
{
    Item i;
    // A non-object entry reads as a default Item rather than failing.
    if (!r.is_object())
        return i;
    i.grupo = memberText(r, "grupo");
    i.desc = memberText(r, "desc");
    i.ref = memberText(r, "ref");
    i.unidad = memberText(r, "unidad");
    i.cantidad = memberNumber(r, "cantidad", 0);
    i.obs = memberText(r, "obs");
    i.manual = memberText(r, "fuente") == "Manual";
    const Json* e = memberOf(r, "editado");
    // Edited counts only on an automatic item whose "editado" is a literal boolean true; a manual
    // item never carries the flag.
    i.editado = !i.manual && e && e->is_boolean() && e->get<bool>();
    return i;
}

Json registroItem(const Item& i)
{
    Json r{{"grupo", i.grupo}, {"desc", i.desc}, {"ref", i.ref}, {"unidad", i.unidad}, {"cantidad", i.cantidad},
        {"obs", i.obs}, {"fuente", i.manual ? "Manual" : "Auto"}};
    // The "editado" key is written only when true, which leerItem reads back as unedited when it
    // is absent.
    if (i.editado)
        r["editado"] = true;
    return r;
}

std::vector<Item> leerItems(const Json& lista)
{
    std::vector<Item> out;
    // Anything but an array reads as an empty list.
    if (lista.is_array())
        for (const Json& r : lista)
            out.push_back(leerItem(r));
    return out;
}

double dosDecimales(double v)
{
    // The hand rounding of the shown figures (an exact half upward), read back.
    return parseFirstNumber(fixed(v, 2)).value_or(0.0);
}

std::vector<Item> generarAuto(Calculadora& calc)
{
    std::vector<Item> out;
    // Items are generated in a fixed order: pipes, kinetic-method pipes, cold and hot fixtures,
    // discharges, meter, pump, tank, septic tank, fire cabinets, sprinklers, then estimated
    // fittings.
    tuberias(out, calc.STATE.tramos, "");
    tuberias(out, calc.STATE_CIN.tramos, " (M.Cinético)");
    for (const FixtureRow& f : calc.STATE.gastos.af)
        if (f.cant > 0)
            out.push_back(item("Artefactos sanitarios", f.nombre + " AF", f.simb, "un", f.cant, "Agua fría"));
    for (const FixtureRow& f : calc.STATE.gastos.ac)
        if (f.cant > 0)
            out.push_back(item("Artefactos sanitarios", f.nombre + " AC", f.simb, "un", f.cant, "Agua caliente"));
    for (const UehRow& u : calc.STATE.ueh)
        if (u.cant > 0)
            out.push_back(item("Tuberías AS", "Descarga " + u.nombre, u.simb, "un", u.cant, "Colector AS"));
    if (const auto map = mostrado(calc, link::MAP_RESULT))
        out.push_back(item(
            "Válvulas y accesorios", "Medidor de agua potable " + *map, "Según ESSAL/SMAPA", "un", 1, "Art. 52 RIDAA"));
    // A selected catalogue pump takes precedence; otherwise the last pump calculation, if any,
    // gives a generic item; with neither, no pump item is generated.
    if (const bomba::BombaCurva* b = bomba::bombaSeleccionada(calc))
        out.push_back(item("Equipos", std::string("Bomba centrifuga ") + b->marca + " " + b->modelo, b->marca, "un", 1,
            "Q=" + plainNumber(b->qnom) + " L/min · H=" + plainNumber(b->hnom) + " mca · " + plainNumber(b->potnom)
                + " kW"));
    else if (const auto& c = bomba::estado(calc).ultimo)
        out.push_back(item("Equipos", "Bomba centrífuga AP (" + fixed(c->pinst, 1) + " kW instalados)",
            "Por especificar", "un", 1, "Q=" + fixed(c->q, 0) + " L/min · HMT=" + fixed(c->hmt, 1) + " mca"));
    if (const auto v = mostrado(calc, "est-vol-rec"))
        out.push_back(
            item("Equipos", "Estanque agua potable — " + *v + " m³", "Polietileno o PRFV", "un", 1, "NCh 2794"));
    if (const auto v = mostrado(calc, "fosa-vol"))
        out.push_back(
            item("Obra civil", "Fosa séptica — " + *v + " m³", "Prefab. o construcción in situ", "un", 1, "NCh 1360"));
    // Turns a shown count into a whole, non-negative number: "7" gives 7, "-2" gives 0, and
    // unparsable text gives 0.
    const auto entero = [](const std::string& t) { return std::floor(std::max(0.0, parseFirstNumber(t).value_or(0))); };
    if (const auto n = mostrado(calc, "gab-n-total"))
        out.push_back(item("Red Contra Incendio", "Gabinete de incendio tipo NCh 935 (manguera 38mm)",
            "Según EETT del proyecto", "un", entero(*n), "NCh 935"));
    if (const auto n = mostrado(calc, "roc-n-total"))
        out.push_back(item("Red Contra Incendio", "Rociador automático NFPA 13", "Según clasificación riesgo", "un",
            entero(*n), "NFPA 13"));
    // Fittings estimated from the number of stretches of the head-loss chain.
    if (const double n = calc.STATE.tramos.is_array() ? static_cast<double>(calc.STATE.tramos.size()) : 0; n > 0) {
        out.push_back(item("Piezas especiales AP", "Codos 90° (estimado)", "Mismo material que tubería", "un",
            std::ceil(n * 2.5), "Estimado: 2.5 codos/tramo promedio"));
        out.push_back(item("Piezas especiales AP", "Tee (estimado)", "Mismo material", "un", std::ceil(n * 0.8),
            "Estimado: 0.8 tee/tramo"));
        out.push_back(item("Válvulas y accesorios", "Válvula de paso (compuerta/bola)", "Por especificar", "un",
            std::ceil(n * 0.5), "Estimado: 1 válvula c/2 tramos"));
    }
    return out;
}

std::vector<Item> regenerar(const std::vector<Item>& actual, const std::vector<Item>& nuevos)
{
    std::vector<Item> out;
    // A new item takes the quantity of the first edited automatic item with the same group,
    // description and reference.
    for (Item n : nuevos) {
        for (const Item& a : actual)
            if (!a.manual && a.editado && a.grupo == n.grupo && a.desc == n.desc && a.ref == n.ref) {
                n.cantidad = a.cantidad;
                n.editado = true;
                break;
            }
        out.push_back(std::move(n));
    }
    // Old automatic items are dropped and replaced by the new ones; manual items follow the
    // generated ones in their previous order.
    for (const Item& a : actual)
        if (a.manual)
            out.push_back(a);
    return out;
}

std::vector<std::size_t> ordenPorGrupo(const std::vector<Item>& items)
{
    // Group order is that of first appearance, and order within a group is kept: groups B, A, B
    // give [0, 2, 1].
    std::vector<std::string> grupos;
    for (const Item& i : items)
        if (std::find(grupos.begin(), grupos.end(), i.grupo) == grupos.end())
            grupos.push_back(i.grupo);
    std::vector<std::size_t> out;
    for (const std::string& g : grupos)
        for (std::size_t k = 0; k < items.size(); ++k)
            if (items[k].grupo == g)
                out.push_back(k);
    return out;
}

void cubicAutoGenerar(Calculadora& calc)
{
    const std::vector<Item> nuevos = generarAuto(calc);
    guardar(calc, regenerar(leerItems(calc.cubicacion), nuevos));
    // The toast counts generated items, not the merged list.
    calc.showToast("Cubicación generada: " + std::to_string(nuevos.size()) + " ítems automáticos");
    calc.autoSave();
}

void cubicConfirmAdd(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    Item i;
    // An empty choice falls back to "Otros" for the group and "un" for the unit.
    i.grupo = fs.text("cubic-add-grupo").empty() ? "Otros" : fs.text("cubic-add-grupo");
    i.desc = trim(fs.text("cubic-add-desc"));
    i.ref = trim(fs.text("cubic-add-ref"));
    i.unidad = fs.text("cubic-add-unidad").empty() ? "un" : fs.text("cubic-add-unidad");
    const auto cantidad = parseTypedInput(fs.text("cubic-add-cantidad"));
    i.obs = trim(fs.text("cubic-add-obs"));
    i.manual = true;
    // The description is checked before the quantity; on either error the message stays in the
    // form and nothing is saved.
    if (i.desc.empty()) {
        equipos::escribirMensaje(calc, ADD_ERROR, "La descripción es obligatoria.", Level::Red);
        return;
    }
    // Rejects missing, zero, negative and NaN quantities.
    if (!cantidad || !(*cantidad > 0)) {
        equipos::escribirMensaje(calc, ADD_ERROR, CANTIDAD_INVALIDA, Level::Red);
        return;
    }
    i.cantidad = *cantidad;
    equipos::ocultarMensaje(calc, ADD_ERROR);
    std::vector<Item> items = leerItems(calc.cubicacion);
    auto& edicion = formulario(calc).edicion;
    // Replacing through the form makes the entry manual, even when it was generated, so
    // regeneration keeps it as typed.
    if (edicion && *edicion < items.size())
        items[*edicion] = i;
    else
        items.push_back(i);
    edicion.reset();
    fs.setVisible(ADD_PANEL, false);
    guardar(calc, items);
    calc.showToast("Ítem agregado a la cubicación");
    calc.autoSave();
}

void cubicEditItem(Calculadora& calc, std::size_t k)
{
    const std::vector<Item> items = leerItems(calc.cubicacion);
    // An out-of-range position is ignored without a message.
    if (k >= items.size())
        return;
    FieldStore& fs = calc.fields();
    const Item& i = items[k];
    fs.setText("cubic-add-grupo", i.grupo);
    fs.setText("cubic-add-desc", i.desc);
    fs.setText("cubic-add-ref", i.ref);
    fs.setText("cubic-add-unidad", i.unidad);
    fs.setText("cubic-add-cantidad", plainNumber(i.cantidad));
    fs.setText("cubic-add-obs", i.obs);
    equipos::ocultarMensaje(calc, ADD_ERROR);
    // Saved only after the fields are filled, so cubicConfirmAdd knows to replace this position.
    formulario(calc).edicion = k;
    fs.setVisible(ADD_PANEL, true);
}

void cubicDeleteItem(Calculadora& calc, std::size_t k)
{
    std::vector<Item> items = leerItems(calc.cubicacion);
    if (k >= items.size())
        return;
    // Positions after k shift down one, so any pending edit index is dropped.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(k));
    formulario(calc).edicion.reset();
    guardar(calc, items);
    calc.autoSave();
}

void cubicUpdateCantidad(Calculadora& calc, std::size_t k, const std::string& texto)
{
    std::vector<Item> items = leerItems(calc.cubicacion);
    if (k >= items.size())
        return;
    const auto v = parseTypedInput(texto);
    // The list refuses what the form refuses: the item keeps its quantity.
    if (!v || !(*v > 0)) {
        calc.showToast(CANTIDAD_INVALIDA);
        calc.notify(TOPIC);
        return;
    }
    items[k].cantidad = *v;
    // Marking an automatic item edited lets regenerar keep this quantity on the next generation.
    if (!items[k].manual)
        items[k].editado = true;
    guardar(calc, items);
    calc.autoSave();
}

namespace {

void toggleAdd(Calculadora& calc)
{
    FieldStore& fs = calc.fields();
    // Closing keeps the typed texts and any pending edit. Opening clears every text except group
    // and unit, and drops the edit index.
    if (fs.visible(ADD_PANEL)) {
        fs.setVisible(ADD_PANEL, false);
        return;
    }
    for (const char* id : {"cubic-add-desc", "cubic-add-ref", "cubic-add-cantidad", "cubic-add-obs"})
        fs.setText(id, "");
    equipos::ocultarMensaje(calc, ADD_ERROR);
    formulario(calc).edicion.reset();
    fs.setVisible(ADD_PANEL, true);
}

RowListBlock tablaBloque()
{
    // The enum values are the column indices, so their order must match b.columns.
    enum Col { DESC, UNID, CANT, OBS, FUENTE, EDITAR, BORRAR };
    using K = RowColumn::Kind;
    using A = RowColumn::Align;
    RowListBlock b;
    b.name = "cubic-tabla-container";
    b.topics = {TOPIC, topics::CUBICACION};
    b.columns = {
        {"Descripción / Material", K::Fixed, 0, A::Left, ""},
        {"Unid.", K::Fixed, 50, A::Center, ""},
        {"Cantidad", K::Number, 90, A::Right, "cubic-cant"},
        {"Observaciones", K::Fixed, 130, A::Left, ""},
        {"Fuente", K::Fixed, 84, A::Center, ""},
        {"", K::Action, 40, A::Center, ""},
        {"", K::Delete, 40, A::Center, ""},
    };
    b.deleteTip = "Eliminar";
    // Rows are shown by group; `posicion` maps a shown row to its place in the list.
    const auto posicion = [](const Calculadora& c, std::size_t row) {
        const auto orden = ordenPorGrupo(leerItems(c.cubicacion));
        // A row past the order falls back to its own index.
        return row < orden.size() ? orden[row] : row;
    };
    // The count comes from the raw array, the same length that ordenPorGrupo indexes.
    b.count = [](const Calculadora& c) -> std::size_t { return c.cubicacion.is_array() ? c.cubicacion.size() : 0; };
    b.cell = [posicion](const Calculadora& c, std::size_t row, std::size_t col) -> std::string {
        const Item i = leerItem(c.cubicacion[posicion(c, row)]);
        switch (col) {
        // The group under the description, with the reference when there is one.
        case DESC: return i.desc + "\n📦 " + i.grupo + (i.ref.empty() ? "" : " · " + i.ref);
        case UNID: return i.unidad;
        case CANT: return plainNumber(i.cantidad);
        case OBS: return i.obs;
        case FUENTE: return i.manual ? "✏ Manual" : "⚙ Auto";
        case EDITAR: return "✏";
        default: return "";
        }
    };
    b.options = [](const Calculadora&, std::size_t) { return std::vector<Option>{}; };
    b.edit = [posicion](Calculadora& c, std::size_t row, std::size_t col, const std::string& text) {
        if (col == CANT)
            cubicUpdateCantidad(c, posicion(c, row), text);
    };
    b.remove = [posicion](Calculadora& c, std::size_t row) { cubicDeleteItem(c, posicion(c, row)); };
    b.act = [posicion](Calculadora& c, std::size_t row) { cubicEditItem(c, posicion(c, row)); };
    b.tip = [](const Calculadora&, std::size_t, std::size_t col) {
        return col == EDITAR ? std::string("Editar") : std::string();
    };
    // Each row takes two lines, since the description cell holds the group on a second line.
    b.lines = [](const Calculadora&, std::size_t) { return 2; };
    b.tone = [posicion](const Calculadora& c, std::size_t row, std::size_t col) {
        if (col != FUENTE)
            return Tone::Normal;
        // Manual items show amber and automatic ones blue, only in the source column.
        return leerItem(c.cubicacion[posicion(c, row)]).manual ? Tone::Amber : Tone::Blue;
    };
    return b;
}

}  // namespace

ModuleDecl cubicacionModule()
{
    ModuleDecl m;
    m.available = true;
    m.report = cubicacionReporte;
    m.toolbar.limpiar = true;
    m.toolbar.excel = true;
    m.toolbar.pdf = true;
    m.toolbar.word = true;
    m.toolbar.calcular = true;
    m.toolbar.calcularText = "⚡ Generar desde cálculos";

    m.blocks.push_back(bannerBloque(
        "Cubicación automática desde los módulos calculados (tuberías, artefactos, colectores, fosa, "
        "estanque, bomba) + posibilidad de agregar ítems manuales (piezas especiales, válvulas, accesorios, "
        "relleno, etc.) · Agrupado por categoría · Editable en todo momento"));

    std::vector<Option> grupos;
    for (const std::string& g : GRUPOS())
        grupos.push_back({g, g, ""});
    std::vector<Option> unidades;
    for (const auto& [v, t] : UNIDADES())
        unidades.push_back({v, t, ""});
    BlockDecl add = tarjeta("Agregar ítem a la cubicación", "＋");
    add.id = ADD_PANEL;
    add.hidden = true;
    add.columns = 3;
    add.fields = {
        FieldDecl{.id = "cubic-add-grupo",
            .label = "Grupo / Categoría",
            .kind = FieldKind::Choice,
            .initial = GRUPOS().front(),
            .options = grupos},
        FieldDecl{
            .id = "cubic-add-desc", .label = "Descripción / Material *", .kind = FieldKind::Text, .maxLength = 200},
        FieldDecl{.id = "cubic-add-ref", .label = "Referencia / Fabricante", .kind = FieldKind::Text, .maxLength = 120},
        FieldDecl{.id = "cubic-add-unidad",
            .label = "Unidad *",
            .kind = FieldKind::Choice,
            .initial = "m",
            .options = unidades},
        FieldDecl{.id = "cubic-add-cantidad", .label = "Cantidad *", .kind = FieldKind::Number, .step = 0.01, .min = 0},
        FieldDecl{.id = "cubic-add-obs", .label = "Observaciones", .kind = FieldKind::Text, .maxLength = 200},
    };
    add.children.push_back(equipos::bloqueMensaje(ADD_ERROR));
    add.buttons = {{"✓ Agregar", "", "confirmar", true, ""}, {"Cancelar", "", "cancelar", false, ""}};
    m.blocks.push_back(add);

    BlockDecl lista = tarjeta("Ítems de la cubicación", "📦");
    lista.buttons = {{"＋ Agregar ítem", "Abre el formulario de un ítem manual", "agregar", false, ""}};
    lista.fields = {
        FieldDecl{.id = "cubic-count", .kind = FieldKind::Line, .initial = "0 ítem(s)"},
        FieldDecl{.id = VACIO,
            .kind = FieldKind::Line,
            .initial = "Presione ⚡ Generar desde cálculos para poblar automáticamente desde los módulos calculados, o "
                       "use ＋ Agregar ítem para ingresar manualmente."},
    };
    lista.children.push_back(typedBlock(tablaBloque()));
    m.blocks.push_back(lista);

    // The toolbar's calculate button runs the automatic generation.
    m.calcular = [](Calculadora& c) { cubicAutoGenerar(c); };
    m.actions["agregar"] = [](Calculadora& c) { toggleAdd(c); };
    m.actions["confirmar"] = [](Calculadora& c) { cubicConfirmAdd(c); };
    m.actions["cancelar"] = [](Calculadora& c) {
        c.fields().setVisible(ADD_PANEL, false);
        formulario(c).edicion.reset();
    };
    m.entry = [](Calculadora& c) {
        // An empty list is left alone, so the counter and notice keep their initial texts.
        if (!leerItems(c.cubicacion).empty())
            refrescar(c);
    };
    // A loaded project brings its own items: the counter and the empty-list notice follow them.
    m.actions["startup"] = [](Calculadora& c) {
        // Each startup adds a subscription; every change to the stored list refreshes the counter
        // and the notice.
        c.subscribe([&c](const std::string& topic) {
            if (topic == topics::CUBICACION)
                refrescar(c);
        });
    };
    // "🗑 Limpiar manual": the generated items go, the typed ones stay.
    m.clear = [](Calculadora& c) {
        std::vector<Item> manuales;
        for (const Item& i : leerItems(c.cubicacion))
            if (i.manual)
                manuales.push_back(i);
        // guardar's notice triggers the refresh; unlike the other edits, this path calls no
        // autoSave.
        guardar(c, manuales);
    };
    return m;
}

}  // namespace cx::cubicacion
