#pragma once
// "Presupuesto / Cotización de Servicios": a quotation of professional sanitary-engineering
// services in Chilean pesos. Issuer, client and quotation data are fields of the panel; the priced
// items live in the module's state and, as each is edited, in the settings store; one quotation
// is saved at a time, apart from the calculation project. Every amount the panel, the printed
// quotation and the Word quotation show comes from `presTotales`.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calculator/core/blocks/widget.h"
#include "calculator/core/calculadora.h"

namespace cx::presupuesto {

// Custom widgets of its panel.
inline constexpr WidgetKind PRESETS{"pres-presets"};     // the typical-items strip
inline constexpr WidgetKind ITEMS{"pres-items"};         // the item table
inline constexpr WidgetKind TOTALES{"pres-totales"};     // the totals with the VAT tick box
inline constexpr WidgetKind FIRMA{"pres-firma"};         // the signature picture
inline constexpr WidgetKind NOTAS{"pres-notas-editor"};  // the notes, several lines

// Settings-store keys.
inline constexpr const char* CLAVE_COTIZACION = "caudalix_presupuesto_v1";
inline constexpr const char* CLAVE_ITEMS = "caudalix_pres_items";
inline constexpr const char* CLAVE_FIRMA = "caudalix_pres_firma";
inline constexpr const char* CLAVE_CONTADOR = "caudalix_pres_counter";

// Topics its widgets listen to.
inline constexpr const char* TOPIC_ITEMS = "presupuesto.items";      // the list changed (rows added, moved…)
inline constexpr const char* TOPIC_TOTALES = "presupuesto.totales";  // an amount changed
inline constexpr const char* TOPIC_FIRMA = "presupuesto.firma";
inline constexpr const char* TOPIC_IMPRESION = "presupuesto.impresion";  // the quotation for the print overlay

// Field ids the widgets draw ("1" or "" for the tick box; the three amounts as shown).
inline constexpr const char* CAMPO_IVA = "pres-iva-toggle";
inline constexpr const char* CAMPO_SUBTOTAL = "pres-subtotal";
inline constexpr const char* CAMPO_IVA_MONTO = "pres-iva-monto";
inline constexpr const char* CAMPO_TOTAL = "pres-total";
inline constexpr const char* CAMPO_NOTAS = "pres-notas";
inline constexpr const char* BLOQUE_PRESETS = "pres-presets-strip";

// One priced item of the quotation.
struct Item {
    double id = 0;  // unique key: milliseconds of its creation plus a random fraction
    std::string desc;
    std::string unidad = "gl";
    double cant = 1;
    double pu = 0;  // net unit price, CLP
};

struct Preset {
    const char* desc;
    const char* unidad;
    double cant;
    double pu;
};
const std::vector<Preset>& PRES_PRESETS();
const std::vector<std::string>& UNIDADES();

// Whole pesos, half upward (1234.5 → 1235); a negative or non-finite amount counts as 0.
std::int64_t pesos(double monto);
// "$ 350.000": whole pesos with the es-CL thousands point, as Chilean money is written.
std::string fmtCLP(std::int64_t pesos);

// The quotation's figures, each rounded once: a line is quantity × unit price to the whole peso,
// the unit price is shown by the same rule, the net is the sum of the lines as shown, the VAT 19 %
// of that net to the whole peso, the total their sum.
struct Totales {
    std::vector<std::int64_t> precios;  // unit price as shown, per item
    std::vector<std::int64_t> lineas;   // line amount, per item
    std::int64_t neto = 0;
    std::int64_t iva = 0;
    std::int64_t total = 0;
};
inline constexpr double IVA = 0.19;
Totales presTotales(const std::vector<Item>& items, bool conIva);

// What a typed quantity or unit price becomes: empty is 0; a negative or unreadable text is
// refused with the message to show.
struct Lectura {
    std::optional<double> valor;
    std::string error;
};
Lectura leerMonto(const std::string& texto, const char* etiqueta);

// The item list as the store keeps it, and back (an unreadable text is an empty list; negative or
// unreadable amounts of a stored item count as 0).
std::string itemsJson(const std::vector<Item>& items);
std::vector<Item> itemsDeJson(const std::string& texto);

// "COT-{year}-{n}" with n of at least three digits; the n of such a number, if it is one.
std::string numeroPropuesto(int anio, long long n);
std::optional<long long> correlativo(const std::string& numero);

struct Estado {
    std::vector<Item> items;  // PRES_ITEMS, in display order
    std::string firma;        // data address of the signature picture, or empty
};
Estado& estado(Calculadora& calc);
const Estado& estado(const Calculadora& calc);

// The largest signature picture accepted, in bytes of the file.
inline constexpr std::size_t FIRMA_MAX_BYTES = 500000;
// The media type of a picture by its first bytes: PNG, JPEG or GIF; empty for anything else.
std::string tipoImagen(const std::string& bytes);
// Width and height in pixels of a PNG, GIF or JPEG picture, read from its header; none when they
// cannot be read.
struct Dimensiones {
    int ancho = 0;
    int alto = 0;
};
std::optional<Dimensiones> dimensionesImagen(const std::string& bytes);
// The bytes of a base64 data address ("data:image/png;base64,…"); empty when it is none.
std::string bytesDeDireccion(const std::string& direccion);

// ── handlers (the panel's buttons and the table's edits) ──
void presInit(Calculadora& calc);
void presAddItemPreset(Calculadora& calc);  // show or hide the typical-items strip
void presAddPreset(Calculadora& calc, std::size_t indice);
void presAddItem(Calculadora& calc);
void presDeleteItem(Calculadora& calc, double id);
void presMoveItem(Calculadora& calc, double id, int paso);
void presDupItem(Calculadora& calc, double id);
// A cell typed in place: "desc", "unidad", "cant" or "pu". False when the text was refused
// (the toast says why and the item keeps its value).
bool presEditarItem(Calculadora& calc, double id, const std::string& campo, const std::string& texto);
void presRecalcular(Calculadora& calc);
// A picture file's bytes chosen as the signature; refused beyond 500 000 bytes or when it is no
// PNG, JPEG or GIF.
void presCargarFirma(Calculadora& calc, const std::string& bytes);
void presSetFirma(Calculadora& calc, const std::string& direccion);
void presQuitarFirma(Calculadora& calc);
void presGuardar(Calculadora& calc);
void presCargar(Calculadora& calc);
void presNueva(Calculadora& calc);  // asks first
void presExportPDF(Calculadora& calc);
void presExportWord(Calculadora& calc);

// Today as "YYYY-MM-DD" by the services' clock.
std::string hoy(const Calculadora& calc);

ModuleDecl presupuestoModule();

}  // namespace cx::presupuesto
