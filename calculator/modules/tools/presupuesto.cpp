/*
 * Quotation tool: a working list of items lives in the module state and is written to the settings
 * store after each change. Its totals, rounded to whole pesos, go into hidden fields, and widgets
 * are told to redraw through notify topics. List changes go through listaCambiada (store,
 * recompute, TOPIC_ITEMS), while single-field edits in presEditarItem store and recompute without
 * TOPIC_ITEMS. The saved quotation is a separate record of the items plus the form fields, and a
 * stored counter, raised on save, feeds the proposed COT-year-number. Signature images are checked
 * by their leading bytes and kept as base64 data URLs, and presupuestoModule declares the panel
 * and binds its button ids to these handlers.
 */
#include "presupuesto.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <random>

#include "calculator/core/form_bloques.h"
#include "calculator/core/project_file.h"
#include "calculator/modules/tools/presupuesto_documentos.h"
#include "common/format.h"
#include "common/json.h"
#include "common/json_read.h"
#include "common/typed_input.h"

namespace cx::presupuesto {

namespace {

// The largest line amount counted, so no sum of lines can overflow: ten thousand billion pesos.
constexpr double MONTO_MAXIMO = 1e13;

// The settings store can be absent; every caller checks for null and then keeps its state in
// memory only.
SettingsStore* ajustes(Calculadora& calc)
{
    return calc.services().settings;
}

// 0 when no clock is set.
std::int64_t ahoraMs(const Calculadora& calc)
{
    return calc.services().clock ? calc.services().clock->nowMs() : 0;
}

// Local calendar date from the clock, using its UTC offset at that instant; a default CivilDate
// when there is no clock.
CivilDate hoyCivil(const Calculadora& calc)
{
    const Clock* clock = calc.services().clock;
    if (!clock)
        return {};
    const std::int64_t ms = clock->nowMs();
    return civilFromMs(ms, clock->utcOffsetMinutes(ms));
}

// Item keys are doubles: milliseconds now plus a random fraction in [0, 1), so two items made in
// the same millisecond almost surely get different keys; the generator is seeded once.
double nuevoId(const Calculadora& calc)
{
    static std::mt19937 azar{std::random_device{}()};
    return static_cast<double>(ahoraMs(calc)) + std::uniform_real_distribution<double>(0.0, 1.0)(azar);
}

// The stored working list follows every change, so leaving the panel loses nothing.
void guardarLista(Calculadora& calc)
{
    if (SettingsStore* s = ajustes(calc))
        s->set(CLAVE_ITEMS, itemsJson(estado(calc).items));
}

// Store first, then presRecalcular (which sends TOPIC_TOTALES), then TOPIC_ITEMS, so listeners of
// the item list find the totals already written.
void listaCambiada(Calculadora& calc)
{
    guardarLista(calc);
    presRecalcular(calc);
    calc.notify(TOPIC_ITEMS);
}

std::vector<Item>::iterator buscar(std::vector<Item>& items, double id)
{
    // Exact comparison of double keys: the first item with that key, or end() when none.
    return std::find_if(items.begin(), items.end(), [id](const Item& i) { return i.id == id; });
}

bool conIva(const Calculadora& calc)
{
    // The IVA checkbox is stored as the text "1"; any other text, blank included, means no tax.
    return calc.fields().text(CAMPO_IVA) == "1";
}

// Stored amount: finite, not negative, within the counted range.
double montoGuardado(const Json& j, const char* clave)
{
    const double v = memberNumber(j, clave, 0);
    // Missing, negative, zero, NaN or infinite members read as 0; 2e13 reads as 1e13.
    return std::isfinite(v) && v > 0 ? std::min(v, MONTO_MAXIMO) : 0;
}

// The record's members and the panel's fields, in the record's order.
struct CampoRegistro {
    const char* clave;
    const char* campo;
};
// presGuardar writes and presCargar reads these pairs; presNueva clears most of them, resets the
// date to today and keeps pres-validez and pres-pago.
constexpr CampoRegistro REGISTRO[] = {
    {"numero", "pres-numero"},
    {"fecha", "pres-fecha"},
    {"proyecto", "pres-proyecto"},
    {"dirObra", "pres-dir-obra"},
    {"validez", "pres-validez"},
    {"pago", "pres-pago"},
    {"notas", "pres-notas"},
    {"cliNombre", "pres-cli-nombre"},
    {"cliRut", "pres-cli-rut"},
    {"cliDir", "pres-cli-dir"},
    {"cliCiudad", "pres-cli-ciudad"},
    {"cliTel", "pres-cli-tel"},
    {"cliEmail", "pres-cli-email"},
};
// The issuer's pairs are saved and loaded like the others, but presNueva leaves them, so a new
// quotation keeps the issuer.
constexpr CampoRegistro REGISTRO_EMISOR[] = {
    {"emisorNombre", "pres-emisor-nombre"},
    {"emisorRut", "pres-emisor-rut"},
    {"emisorProf", "pres-emisor-prof"},
    {"emisorDir", "pres-emisor-dir"},
    {"emisorTel", "pres-emisor-tel"},
    {"emisorEmail", "pres-emisor-email"},
};

}  // namespace

const std::vector<Preset>& PRES_PRESETS()
{
    // Description, unit, quantity and unit price in pesos; an entry's position is its action id
    // "preset-N", so inserting one shifts what the later ids add.
    static const std::vector<Preset> tabla = {
        {"Proyecto de Instalaciones Domiciliarias de Agua Potable — Memoria de cálculo, planos y especificaciones "
         "técnicas",
            "gl", 1, 350000},
        {"Proyecto de Instalaciones Domiciliarias de Alcantarillado — Memoria de cálculo, planos y especificaciones "
         "técnicas",
            "gl", 1, 280000},
        {"Tramitación y aprobación ante empresa sanitaria (ESSAL / ESVAL / Aguas Andinas)", "gl", 1, 180000},
        {"Proyecto AP+AS integrado — Memoria, planos, EE.TT. y tramitación", "gl", 1, 750000},
        {"Estudio de factibilidad sanitaria y conexión a red pública", "gl", 1, 120000},
        {"Diseño sistema de elevación de agua potable (bomba + estanque + automatización)", "gl", 1, 280000},
        {"Diseño red contra incendio — Gabinetes NCh 935", "gl", 1, 320000},
        {"Diseño red de rociadores — NFPA 13", "gl", 1, 380000},
        {"Diseño fosa séptica y sistema de infiltración", "gl", 1, 180000},
        {"Supervisión y visita de obra sanitaria", "día", 1, 85000},
        {"Inspección Técnica de Obra (ITO) sanitaria", "día", 1, 80000},
        {"Asesoría técnica profesional en instalaciones sanitarias", "hr", 1, 65000},
        {"Certificación de instalaciones sanitarias domiciliarias", "gl", 1, 95000},
        {"Correcciones y observaciones de proyecto (revisión SISS)", "gl", 1, 90000},
        {"Proyecto sanitario para permiso de edificación (DOM)", "gl", 1, 220000},
        {"Levantamiento y diagnóstico de instalaciones sanitarias existentes", "gl", 1, 150000},
        {"Informe técnico sanitario", "gl", 1, 120000},
        {"Coordinación BIM — modelo sanitario (Revit/Navisworks)", "gl", 1, 450000},
        {"Gastos de representación y trámites (permisos, derechos, sellos)", "gl", 1, 50000},
    };
    return tabla;
}

const std::vector<std::string>& UNIDADES()
{
    // presEditarItem accepts only these units; a stored list keeps any non-empty unit it holds and
    // turns an empty one into "gl".
    static const std::vector<std::string> u = {"gl", "m", "m2", "m3", "hr", "día", "semana", "mes", "un", "km", "lt"};
    return u;
}

std::int64_t pesos(double monto)
{
    // Non-finite or non-positive amounts give 0, and amounts above MONTO_MAXIMO are capped.
    if (!std::isfinite(monto) || monto <= 0)
        return 0;
    monto = std::min(monto, MONTO_MAXIMO);
    // A product such as 2.675 × 1000 lands a hair below its half: read it to a millionth first.
    const double limpio = std::round(monto * 1e6) / 1e6;
    // floor(x + 0.5) rounds halves up: 1234.5 → 1235, 1234.49 → 1234, 0.4 → 0.
    return static_cast<std::int64_t>(std::floor(limpio + 0.5));
}

// Thousands separated by dots: 1234567 → "$ 1.234.567", 999 → "$ 999", 0 → "$ 0", -5000 → "$
// -5.000".
std::string fmtCLP(std::int64_t valor)
{
    const bool negativo = valor < 0;
    std::string digitos = std::to_string(negativo ? -valor : valor);
    std::string out;
    const std::size_t n = digitos.size();
    for (std::size_t i = 0; i < n; ++i) {
        out += digitos[i];
        // A dot follows digit i when the digits still to come are a non-zero multiple of three:
        // for seven digits, after the first and the fourth.
        if (i + 1 < n && (n - i - 1) % 3 == 0)
            out += '.';
    }
    return (negativo ? "$ -" : "$ ") + out;
}

// Each line is rounded on its own from the unrounded quantity × price, and the net is the sum of
// rounded lines; the unit price column is rounded separately, so a price of 1000.4 shows 1000
// while 2.5 of it make 2501. IVA is rounded once on the net.
Totales presTotales(const std::vector<Item>& items, bool iva)
{
    Totales t;
    for (const Item& i : items) {
        const double cant = std::isfinite(i.cant) && i.cant > 0 ? i.cant : 0;
        const double pu = std::isfinite(i.pu) && i.pu > 0 ? i.pu : 0;
        t.precios.push_back(pesos(pu));
        t.lineas.push_back(pesos(cant * pu));
        t.neto += t.lineas.back();
    }
    t.iva = iva ? pesos(static_cast<double>(t.neto) * IVA) : 0;
    t.total = t.neto + t.iva;
    return t;
}

// Blank text is 0 with no error; text that does not parse, or a negative number, gives no value
// and a message naming the label. The upper bound is left to the caller.
Lectura leerMonto(const std::string& texto, const char* etiqueta)
{
    const std::string t = trim(texto);
    if (t.empty())
        return {0.0, ""};
    const std::optional<double> v = parseTypedInput(t);
    if (!v)
        return {std::nullopt, "\"" + std::string(etiqueta) + "\" no es un número válido"};
    if (*v < 0)
        return {std::nullopt, "\"" + std::string(etiqueta) + "\" no admite valores negativos: el mínimo es 0"};
    return {*v, ""};
}

// Raw values are written, not the rounded pesos.
std::string itemsJson(const std::vector<Item>& items)
{
    Json lista = Json::array();
    for (const Item& i : items)
        lista.push_back({{"id", i.id}, {"desc", i.desc}, {"unidad", i.unidad}, {"cant", i.cant}, {"pu", i.pu}});
    return lista.dump();
}

namespace {
// Anything that is not an array gives an empty list, and non-object entries are skipped; a missing
// key reads 0, an empty unit becomes "gl", and amounts are cleaned by montoGuardado. A repeated
// key gets 0.5 plus its index × 0.001 added: keys [5, 5] become [5, 5.501].
std::vector<Item> itemsDeLista(const Json& lista)
{
    std::vector<Item> out;
    if (!lista.is_array())
        return out;
    for (const Json& j : lista) {
        if (!j.is_object())
            continue;
        Item i;
        i.id = memberNumber(j, "id", 0);
        i.desc = memberText(j, "desc");
        i.unidad = memberText(j, "unidad");
        if (i.unidad.empty())
            i.unidad = "gl";
        i.cant = montoGuardado(j, "cant");
        i.pu = montoGuardado(j, "pu");
        out.push_back(std::move(i));
    }
    // Two items with one key would move and remove together: the later one gets a key of its own.
    for (std::size_t a = 0; a < out.size(); ++a)
        for (std::size_t b = 0; b < a; ++b)
            if (out[a].id == out[b].id)
                out[a].id = out[a].id + 0.5 + static_cast<double>(a) * 1e-3;
    return out;
}
}  // namespace

// Text whose parse is not an array gives an empty list.
std::vector<Item> itemsDeJson(const std::string& texto)
{
    return itemsDeLista(parseJson(texto));
}

// Zero-padded to at least three digits: (2025, 7) → "COT-2025-007", (2025, 1234) →
// "COT-2025-1234".
std::string numeroPropuesto(int anio, long long n)
{
    std::string digitos = std::to_string(n);
    while (digitos.size() < 3)
        digitos.insert(0, "0");
    return "COT-" + std::to_string(anio) + "-" + digitos;
}

// The reverse of numeroPropuesto after trimming: "COT-2025-042" → 42, while "COT-25-1" or a letter
// among the digits → none. At most 15 digits are read, so stoll stays within range.
std::optional<long long> correlativo(const std::string& numero)
{
    const std::string t = trim(numero);
    // COT-{four-digit year}-{digits}
    if (t.size() < 10 || t.compare(0, 4, "COT-") != 0 || t[8] != '-')
        return std::nullopt;
    for (std::size_t i = 4; i < 8; ++i)
        if (!std::isdigit(static_cast<unsigned char>(t[i])))
            return std::nullopt;
    const std::string n = t.substr(9);
    if (n.empty() || n.size() > 15 || !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoll(n);
}

Estado& estado(Calculadora& calc)
{
    return calc.moduleState<Estado>("presupuesto");
}

const Estado& estado(const Calculadora& calc)
{
    // The same state object as the non-const overload, reached through const_cast.
    return const_cast<Calculadora&>(calc).moduleState<Estado>("presupuesto");
}

// Recognised by leading signature bytes only: PNG, JPEG or GIF87a/GIF89a; any other content gives
// an empty type.
std::string tipoImagen(const std::string& b)
{
    if (b.size() >= 8 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0)
        return "image/png";
    if (b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8
        && static_cast<unsigned char>(b[2]) == 0xFF)
        return "image/jpeg";
    if (b.size() >= 6 && (b.compare(0, 6, "GIF87a") == 0 || b.compare(0, 6, "GIF89a") == 0))
        return "image/gif";
    return "";
}

// Width first, then height; PNG needs 24 bytes and GIF 10, and other types give none.
std::optional<Dimensiones> dimensionesImagen(const std::string& b)
{
    auto byte = [&b](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(b[i])); };
    const std::string tipo = tipoImagen(b);
    if (tipo == "image/png" && b.size() >= 24)  // IHDR: width and height, big-endian, at 16 and 20
        return Dimensiones{static_cast<int>(byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19)),
            static_cast<int>(byte(20) << 24 | byte(21) << 16 | byte(22) << 8 | byte(23))};
    if (tipo == "image/gif" && b.size() >= 10)  // logical screen, little-endian, at 6 and 8
        return Dimensiones{static_cast<int>(byte(6) | byte(7) << 8), static_cast<int>(byte(8) | byte(9) << 8)};
    if (tipo == "image/jpeg") {
        // The first start-of-frame segment (SOF0–SOF15 except DHT, JPG and DAC) holds the size.
        std::size_t i = 2;
        // Segments start after the two-byte start marker; each is 0xFF, a marker byte and a
        // big-endian length that counts itself, so the next one is at i + 2 + length. In a frame
        // segment the height sits at i+5 and the width at i+7. The walk stops at a byte that is
        // not 0xFF or when fewer than ten bytes remain.
        while (i + 9 < b.size() && byte(i) == 0xFF) {
            const unsigned marca = byte(i + 1);
            const std::size_t largo = byte(i + 2) << 8 | byte(i + 3);
            if (marca >= 0xC0 && marca <= 0xCF && marca != 0xC4 && marca != 0xC8 && marca != 0xCC)
                return Dimensiones{
                    static_cast<int>(byte(i + 7) << 8 | byte(i + 8)), static_cast<int>(byte(i + 5) << 8 | byte(i + 6))};
            i += 2 + largo;
        }
    }
    return std::nullopt;
}

std::string bytesDeDireccion(const std::string& direccion)
{
    const auto coma = direccion.find(',');
    // Only a data URL whose part before the comma names base64 is decoded; anything else gives
    // empty bytes.
    if (direccion.rfind("data:", 0) != 0 || coma == std::string::npos
        || direccion.substr(0, coma).find(";base64") == std::string::npos)
        return "";
    std::string out;
    unsigned acumulado = 0;
    int bits = 0;
    for (std::size_t i = coma + 1; i < direccion.size(); ++i) {
        const char c = direccion[i];
        int v = -1;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        if (v < 0)
            continue;  // padding, line breaks
        // Six bits enter per character and a byte leaves whenever eight are held; the mask keeps
        // the accumulator to 24 bits. "TWE=" gives "Ma": T and W emit "M" with four bits left, E
        // emits "a", and "=" is skipped.
        acumulado = (acumulado << 6 | static_cast<unsigned>(v)) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acumulado >> bits) & 0xFF);
        }
    }
    return out;
}

std::string hoy(const Calculadora& calc)
{
    // Without a clock, the default date is formatted.
    return isoDate(hoyCivil(calc));
}

namespace {

long long contador(const Calculadora& calc)
{
    if (!calc.services().settings)
        return 0;
    const auto v = calc.services().settings->get(CLAVE_CONTADOR);
    if (!v)
        return 0;
    const auto n = parseTypedInput(*v);
    // A missing, unparsable or negative counter counts as 0.
    return n && *n >= 0 ? static_cast<long long>(*n) : 0;
}

void proponerNumero(Calculadora& calc)
{
    // The counter only rises in presGuardar, so proposals made without saving repeat the same
    // number: counter 7 gives COT-{year}-008 each time.
    calc.fields().setText("pres-numero", numeroPropuesto(hoyCivil(calc).year, contador(calc) + 1));
}

// Standard base64 with padding: three bytes give four characters, one leftover byte gives two
// characters and "==", two leftover bytes give three and "="; "Ma" → "TWE=".
std::string base64(const std::string& bytes)
{
    static const char* T = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8
            | static_cast<unsigned char>(bytes[i + 2]);
        out += {T[v >> 18], T[(v >> 12) & 63], T[(v >> 6) & 63], T[v & 63]};
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += {T[v >> 18], T[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += {T[v >> 18], T[(v >> 12) & 63], T[(v >> 6) & 63], '='};
    }
    return out;
}

}  // namespace

void presInit(Calculadora& calc)
{
    FieldStore& f = calc.fields();
    // Date and number are filled only when blank, so coming back to the panel keeps what was
    // typed.
    if (trim(f.text("pres-fecha")).empty())
        f.setText("pres-fecha", hoy(calc));
    if (trim(f.text("pres-numero")).empty())
        proponerNumero(calc);
    Estado& e = estado(calc);
    if (SettingsStore* s = ajustes(calc)) {
        const auto firma = s->get(CLAVE_FIRMA);
        // A stored signature is kept only when it is an image data URL; otherwise the state's
        // signature is emptied.
        e.firma = firma && firma->rfind("data:image/", 0) == 0 ? *firma : std::string();
        // With no stored list the in-memory items stay as they were.
        if (const auto lista = s->get(CLAVE_ITEMS))
            e.items = itemsDeJson(*lista);
    }
    presRecalcular(calc);
    calc.notify(TOPIC_ITEMS);
    calc.notify(TOPIC_FIRMA);
}

void presAddItemPreset(Calculadora& calc)
{
    calc.fields().setVisible(BLOQUE_PRESETS, !calc.fields().visible(BLOQUE_PRESETS));
}

// An out-of-range index does nothing; otherwise a copy of the preset with a fresh key is added and
// the strip hides.
void presAddPreset(Calculadora& calc, std::size_t indice)
{
    if (indice >= PRES_PRESETS().size())
        return;
    const Preset& p = PRES_PRESETS()[indice];
    estado(calc).items.push_back({nuevoId(calc), p.desc, p.unidad, p.cant, p.pu});
    calc.fields().setVisible(BLOQUE_PRESETS, false);
    listaCambiada(calc);
}

void presAddItem(Calculadora& calc)
{
    // A blank item: no description, unit gl, quantity 1, price 0.
    estado(calc).items.push_back({nuevoId(calc), "", "gl", 1, 0});
    listaCambiada(calc);
}

void presDeleteItem(Calculadora& calc, double id)
{
    auto& items = estado(calc).items;
    // An unknown key changes nothing and writes nothing.
    if (auto it = buscar(items, id); it != items.end()) {
        items.erase(it);
        listaCambiada(calc);
    }
}

void presMoveItem(Calculadora& calc, double id, int paso)
{
    auto& items = estado(calc).items;
    auto it = buscar(items, id);
    if (it == items.end())
        return;
    const auto i = static_cast<std::ptrdiff_t>(it - items.begin());
    // One step in the direction of paso's sign, 0 counting as toward the end; at either end of the
    // list nothing moves and nothing is stored.
    const auto j = i + (paso < 0 ? -1 : 1);
    if (j < 0 || j >= static_cast<std::ptrdiff_t>(items.size()))
        return;
    std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
    listaCambiada(calc);
}

void presDupItem(Calculadora& calc, double id)
{
    auto& items = estado(calc).items;
    auto it = buscar(items, id);
    if (it == items.end())
        return;
    Item copia = *it;
    copia.id = nuevoId(calc);
    // A fresh key that collides is raised by 0.001 until no item holds it.
    while (buscar(items, copia.id) != items.end())
        copia.id += 0.001;
    // The copy goes right after the original.
    items.insert(it + 1, copia);
    listaCambiada(calc);
}

// Returns whether the edit was taken. Amounts go through leerMonto, so blank stores 0, and then
// through the cap, each refusal with a toast; an unknown unit or field name is refused silently.
bool presEditarItem(Calculadora& calc, double id, const std::string& campo, const std::string& texto)
{
    auto& items = estado(calc).items;
    auto it = buscar(items, id);
    if (it == items.end())
        return false;
    if (campo == "desc") {
        it->desc = texto;
    } else if (campo == "unidad") {
        if (std::find(UNIDADES().begin(), UNIDADES().end(), texto) == UNIDADES().end())
            return false;
        it->unidad = texto;
    } else if (campo == "cant" || campo == "pu") {
        const Lectura l = leerMonto(texto, campo == "cant" ? "Cantidad" : "Precio unitario");
        if (!l.valor) {
            calc.showToast("⚠ " + l.error);
            return false;
        }
        if (*l.valor > MONTO_MAXIMO) {
            calc.showToast("⚠ El valor excede el máximo admitido");
            return false;
        }
        (campo == "cant" ? it->cant : it->pu) = *l.valor;
    } else {
        return false;
    }
    // Stores and recomputes like listaCambiada, but sends no TOPIC_ITEMS.
    guardarLista(calc);
    presRecalcular(calc);
    return true;
}

void presRecalcular(Calculadora& calc)
{
    const bool iva = conIva(calc);
    const Totales t = presTotales(estado(calc).items, iva);
    FieldStore& f = calc.fields();
    f.setText(CAMPO_SUBTOTAL, fmtCLP(t.neto));
    f.setText(CAMPO_IVA_MONTO, fmtCLP(t.iva));
    // The tax amount field is shown only while IVA applies.
    f.setVisible(CAMPO_IVA_MONTO, iva);
    f.setText(CAMPO_TOTAL, fmtCLP(t.total));
    calc.notify(TOPIC_TOTALES);
}

void presCargarFirma(Calculadora& calc, const std::string& bytes)
{
    // Size is checked before type, so an oversized file is refused even when it is an image.
    if (bytes.size() > FIRMA_MAX_BYTES) {
        calc.showToast("La imagen de firma no debe superar 500 KB");
        return;
    }
    const std::string tipo = tipoImagen(bytes);
    if (tipo.empty()) {
        calc.showToast("⚠ El archivo elegido no es una imagen PNG, JPG o GIF");
        return;
    }
    // Kept as a data URL, the same form presInit accepts from the store.
    presSetFirma(calc, "data:" + tipo + ";base64," + base64(bytes));
}

void presSetFirma(Calculadora& calc, const std::string& direccion)
{
    // Any string is taken here; only presInit filters what it reads back.
    estado(calc).firma = direccion;
    if (SettingsStore* s = ajustes(calc))
        s->set(CLAVE_FIRMA, direccion);
    calc.notify(TOPIC_FIRMA);
}

void presQuitarFirma(Calculadora& calc)
{
    estado(calc).firma.clear();
    if (SettingsStore* s = ajustes(calc))
        s->remove(CLAVE_FIRMA);
    calc.notify(TOPIC_FIRMA);
}

void presGuardar(Calculadora& calc)
{
    // Saving raises the counter only when the number parses and exceeds it: counter 7 and
    // "COT-2025-012" make it 12, so the next proposal is 013, while "COT-2025-003" leaves it at 7.
    SettingsStore* s = ajustes(calc);
    // With no store, saving does nothing and shows no toast.
    if (!s)
        return;
    const FieldStore& f = calc.fields();
    Json r = Json::object();
    // Re-parsed so the record holds the items as an array rather than as text.
    r["items"] = parseJson(itemsJson(estado(calc).items));
    for (const CampoRegistro& c : REGISTRO)
        r[c.clave] = f.text(c.campo);
    r["conIVA"] = conIva(calc);
    for (const CampoRegistro& c : REGISTRO_EMISOR)
        r[c.clave] = f.text(c.campo);
    // The record is written first; the working list is written only if that succeeds, and a
    // failure returns before the counter is touched.
    const bool ok = s->set(CLAVE_COTIZACION, r.dump()) && s->set(CLAVE_ITEMS, itemsJson(estado(calc).items));
    if (!ok) {
        calc.showToast("⚠ No se pudo guardar la cotización");
        return;
    }
    // The next proposal follows the highest number saved.
    if (const auto n = correlativo(f.text("pres-numero")); n && *n > contador(calc))
        s->set(CLAVE_CONTADOR, std::to_string(*n));
    calc.showToast("Cotización guardada");
}

void presCargar(Calculadora& calc)
{
    SettingsStore* s = ajustes(calc);
    // No store and no saved record both give the same toast.
    const auto texto = s ? s->get(CLAVE_COTIZACION) : std::nullopt;
    if (!texto) {
        calc.showToast("No hay cotización guardada");
        return;
    }
    const Json r = parseJson(*texto);
    if (!r.is_object()) {
        calc.showToast("Error al cargar la cotización");
        return;
    }
    FieldStore& f = calc.fields();
    // Items pass through itemsDeLista, so amounts are cleaned and repeated keys split; a record
    // without items loads an empty list.
    estado(calc).items = itemsDeLista(r.contains("items") ? r["items"] : Json::array());
    for (const CampoRegistro& c : REGISTRO)
        f.setText(c.campo, memberText(r, c.clave));
    for (const CampoRegistro& c : REGISTRO_EMISOR)
        f.setText(c.campo, memberText(r, c.clave));
    const Json* iva = memberOf(r, "conIVA");
    // Only a true boolean turns IVA on; a missing member or any other type leaves it off.
    f.setText(CAMPO_IVA, iva && iva->is_boolean() && iva->get<bool>() ? "1" : "");
    // A choice restored from an older record keeps its initial value when it names no option.
    for (const char* id : {"pres-validez", "pres-pago"}) {
        const FieldDecl* d = calc.fieldDecl(id);
        const std::string& v = f.text(id);
        if (d && std::none_of(d->options.begin(), d->options.end(), [&](const Option& o) { return o.value == v; }))
            f.setText(id, d->initial);
    }
    // listaCambiada also overwrites the stored working list with the loaded items.
    listaCambiada(calc);
    calc.showToast("Cotización cargada");
}

void presNueva(Calculadora& calc)
{
    // The reset is a lambda so it can run at once or after confirmation; it captures calc by
    // reference.
    auto nueva = [&calc] {
        FieldStore& f = calc.fields();
        estado(calc).items.clear();
        // pres-fecha and IVA are reset below; validez, pago and the issuer fields keep their
        // values.
        for (const char* id : {"pres-numero", "pres-proyecto", "pres-dir-obra", "pres-notas", "pres-cli-nombre",
                 "pres-cli-rut", "pres-cli-dir", "pres-cli-ciudad", "pres-cli-tel", "pres-cli-email"})
            f.setText(id, "");
        f.setText("pres-fecha", hoy(calc));
        f.setText(CAMPO_IVA, "");
        proponerNumero(calc);
        // The working list is emptied in the store too, so the panel's next opening does not
        // bring the previous quotation's items back; the saved quotation stays.
        listaCambiada(calc);
        calc.showToast("Nueva cotización iniciada");
    };
    // Without a prompt service the reset runs with no confirmation.
    UserPrompt* prompt = calc.services().prompt;
    if (!prompt) {
        nueva();
        return;
    }
    prompt->confirm("¿Crear una nueva cotización? Se perderán los datos no guardados.", [nueva](bool si) {
        if (si)
            nueva();
    });
}

void presExportPDF(Calculadora& calc)
{
    if (estado(calc).items.empty()) {
        calc.showToast("Agregue al menos un ítem antes de exportar");
        return;
    }
    const Cotizacion c = cotizacionDe(calc);
    // The print is staged in the pending record and announced on TOPIC_IMPRESION; this handler
    // writes no file.
    ImpresionCotizacion& p = impresionPendiente(calc);
    p.html = htmlCotizacion(c);
    p.titulo = "Cotización " + c.numero + " — Caudalix";
    p.archivo = nombreArchivoCotizacion(c.numero);
    // The Word file name with its last four characters replaced, so a name ending ".doc" ends
    // ".pdf".
    p.archivo.replace(p.archivo.size() - 4, 4, ".pdf");
    // Images from an earlier export are dropped before the signature, if any, is added.
    p.imagenes.clear();
    if (!c.firma.empty())
        p.imagenes[IMG_FIRMA] = c.firma;
    calc.notify(TOPIC_IMPRESION);
    calc.showToast("Cotización lista — pulse \"Guardar PDF / Imprimir\"");
}

void presExportWord(Calculadora& calc)
{
    if (estado(calc).items.empty()) {
        calc.showToast("Agregue al menos un ítem antes de exportar");
        return;
    }
    DocumentSink* sink = calc.services().documents;
    // Unlike the checklist export, a missing sink gives a toast, not an exception.
    if (!sink) {
        calc.showToast("⚠ No hay dónde guardar documentos");
        return;
    }
    const Cotizacion c = cotizacionDe(calc);
    const std::string nombre = nombreArchivoCotizacion(c.numero);
    // calc is captured by reference and the name by value for the result toast; a cancel shows
    // nothing.
    sink->offerDocument(nombre, wordCotizacion(c), [&calc, nombre](const DocumentResult& r) {
        switch (r.outcome) {
        case DocumentOutcome::Saved: calc.showToast("Word descargado: " + nombre); break;
        case DocumentOutcome::Failed: calc.showToast("⚠ No se pudo guardar " + nombre + ": " + r.error); break;
        case DocumentOutcome::Cancelled: break;
        }
    });
}

ModuleDecl presupuestoModule()
{
    ModuleDecl m;
    m.available = true;

    // Every text field of the panel built here is plain text capped at 300 characters.
    auto texto = [](const char* id, const char* label, const char* placeholder = "") {
        return FieldDecl{
            .id = id, .label = label, .kind = FieldKind::Text, .placeholder = placeholder, .maxLength = 300};
    };

    BlockDecl barra;
    // The last text of each button is its action id, bound in m.actions below.
    barra.buttons = {
        {"🗑 Nueva cotización", "Empezar una cotización en blanco (se pide confirmación)", "nueva"},
        {"💾 Guardar", "Guardar esta cotización en este equipo", "guardar"},
        {"📂 Cargar", "Recuperar la cotización guardada", "cargar"},
        {"📝 Word", "Descargar la cotización como documento Word (.doc)", "word"},
        {"📄 PDF", "Abrir la cotización para imprimir o guardar en PDF", "pdf"},
        {"⚡ Actualizar totales", "Volver a sumar los ítems", "recalcular", true},
    };
    m.blocks.push_back(barra);

    BlockDecl emisor = tarjeta("Datos del Emisor", "🏢");
    emisor.fields = {
        texto("pres-emisor-nombre", "Empresa / Profesional", "Su empresa / profesional"),
        texto("pres-emisor-rut", "RUT", "12.345.678-9"),
        texto("pres-emisor-prof", "Profesional responsable"),
        texto("pres-emisor-dir", "Dirección / Ciudad"),
        texto("pres-emisor-tel", "Teléfono"),
        texto("pres-emisor-email", "Email"),
    };
    m.blocks.push_back(emisor);

    BlockDecl cliente = tarjeta("Datos del Cliente", "👤");
    cliente.fields = {
        texto("pres-cli-nombre", "Nombre / Razón social"),
        texto("pres-cli-rut", "RUT cliente"),
        texto("pres-cli-dir", "Dirección"),
        texto("pres-cli-ciudad", "Ciudad / Región"),
        texto("pres-cli-tel", "Teléfono"),
        texto("pres-cli-email", "Email"),
    };
    m.blocks.push_back(cliente);

    BlockDecl datos = tarjeta("Datos de la Cotización", "📄");
    FieldDecl fecha = texto("pres-fecha", "Fecha", "AAAA-MM-DD");
    fecha.hint = "Año-mes-día, por ejemplo 2026-03-05";
    datos.fields = {
        texto("pres-numero", "N° Cotización", "COT-2025-001"),
        fecha,
        texto("pres-proyecto", "Nombre del proyecto / obra"),
        texto("pres-dir-obra", "Dirección de la obra"),
        eleccion("pres-validez", "Validez de la oferta", "30 días corridos",
            {{"15 días corridos", "15 días corridos", ""}, {"30 días corridos", "30 días corridos", ""},
                {"45 días corridos", "45 días corridos", ""}, {"60 días corridos", "60 días corridos", ""},
                {"90 días corridos", "90 días corridos", ""}}),
        eleccion("pres-pago", "Forma de pago", "50% al inicio — 50% contra entrega",
            {{"100% al inicio del servicio", "100% al inicio", ""},
                {"50% al inicio — 50% contra entrega", "50% inicio — 50% entrega", ""},
                {"30% inicio — 40% avance — 30% entrega", "30/40/30%", ""},
                {"Mensual según avance", "Mensual según avance", ""},
                {"Contra entrega de documentos", "Contra entrega", ""},
                {"Personalizada (ver notas)", "Personalizada", ""}}),
        FieldDecl{
            .id = CAMPO_NOTAS, .label = "Notas / Alcances / Condiciones", .kind = FieldKind::Line, .hidden = true},
    };
    datos.children.push_back(typedBlock(WidgetBlock{NOTAS}));
    m.blocks.push_back(datos);

    BlockDecl items = tarjeta("Ítems de la Cotización", "📦");
    items.buttons = {
        {"📦 Agregar partida típica", "Elegir entre los servicios habituales", "presets"},
        {"＋ Ítem en blanco", "Agregar una partida vacía", "blanco"},
    };
    BlockDecl strip = typedBlock(WidgetBlock{PRESETS});
    // The presets strip starts hidden under BLOQUE_PRESETS, the id presAddItemPreset toggles and
    // presAddPreset hides.
    strip.id = BLOQUE_PRESETS;
    strip.hidden = true;
    items.children = {strip, typedBlock(WidgetBlock{ITEMS})};
    m.blocks.push_back(items);

    BlockDecl totales = tarjeta("Resumen de Totales", "💰");
    // Hidden fields that presRecalcular fills; the TOTALES widget block follows them in the card.
    totales.fields = {
        FieldDecl{.id = CAMPO_IVA, .label = "Aplicar IVA 19% al total", .kind = FieldKind::Line, .hidden = true},
        FieldDecl{.id = CAMPO_SUBTOTAL, .label = "Subtotal neto:", .kind = FieldKind::Line, .hidden = true},
        FieldDecl{.id = CAMPO_IVA_MONTO, .label = "IVA 19%:", .kind = FieldKind::Line, .hidden = true},
        FieldDecl{.id = CAMPO_TOTAL, .label = "TOTAL COTIZACIÓN:", .kind = FieldKind::Line, .hidden = true},
    };
    totales.children.push_back(typedBlock(WidgetBlock{TOTALES}));
    m.blocks.push_back(totales);

    BlockDecl firma = tarjeta("Firma Digital", "✍️");
    firma.children.push_back(typedBlock(WidgetBlock{FIRMA}));
    m.blocks.push_back(firma);

    m.blocks.push_back(bannerBloque(
        "Aviso legal: Esta cotización es una estimación de honorarios profesionales por servicios de ingeniería "
        "sanitaria. Los precios son referenciales y pueden ajustarse según la complejidad final del proyecto. La "
        "aceptación de esta cotización implica la aceptación de los términos y condiciones indicados."));

    m.actions["nueva"] = presNueva;
    m.actions["guardar"] = presGuardar;
    m.actions["cargar"] = presCargar;
    m.actions["word"] = presExportWord;
    m.actions["pdf"] = presExportPDF;
    m.actions["recalcular"] = presRecalcular;
    m.actions["presets"] = presAddItemPreset;
    m.actions["blanco"] = presAddItem;
    m.actions["quitar-firma"] = presQuitarFirma;
    // Each typical item is an action of its own, so the strip's buttons and scripts add it alike.
    for (std::size_t i = 0; i < PRES_PRESETS().size(); ++i)
        m.actions["preset-" + std::to_string(i)] = [i](Calculadora& c) { presAddPreset(c, i); };
    // Ticking IVA recomputes the totals at once.
    m.onInput[CAMPO_IVA] = presRecalcular;
    // presInit runs on entering the module.
    m.entry = presInit;
    return m;
}

}  // namespace cx::presupuesto
