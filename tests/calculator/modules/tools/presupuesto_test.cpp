/*
 * Tests the quotation tool: first the pure money and parsing helpers, then the panel on a fake
 * calculator. presTotales rounds each line to whole pesos, sums those rounded lines into the net
 * and takes VAT from that net, and fmtCLP renders the results, so the panel, the HTML and the Word
 * document show figures that add up. The module tests change the working item list through
 * presets, edits and the move, duplicate and delete commands. They then check both the in-memory
 * estado and the copy stored under CLAVE_ITEMS. Saving, loading, the signature image and the
 * exports go through the fake settings store and the document offers.
 */
#include "calculator/modules/tools/presupuesto.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "calculator/modules/tools/presupuesto_documentos.h"
#include "calculator_fixture.h"

using namespace cx;
using namespace cx::presupuesto;

namespace {

// Builds items from (quantity, unit price) pairs, with ids counting up from 1 and a fixed
// description and unit.
std::vector<Item> items(std::initializer_list<std::pair<double, double>> cantPu)
{
    std::vector<Item> out;
    double id = 1;
    for (auto [c, p] : cantPu)
        out.push_back({id++, "x", "gl", c, p});
    return out;
}

// precios and lineas hold the expected shown unit price and line amount for each item; neto, iva19
// and total hold the expected formatted sums.
struct CasoDinero {
    const char* nombre;
    std::vector<Item> items;
    bool iva;
    std::vector<std::string> precios, lineas;
    std::string neto, iva19, total;
};

}  // namespace

// Each line to the whole peso (half upward), the net as the sum of the lines shown, VAT 19 % of
// that net to the whole peso, total = net + VAT.
TEST(PresTotales, WorkedExamples)
{
    // Worked numbers: 2.5 × 85000 = 212500, the net is 562500, VAT is 562500 × 0.19 = 106875 and
    // the total is 669375. Three rows of 333.4 show 333 each and a net of 999, not the 1000 that
    // rounding the exact sum would give. 100001.4 × 0.19 on the rounded net of 100001 is 19000.19,
    // which becomes 19000. Half a peso rounds up: 3 × 0.5 = 1.5 gives 2.
    const CasoDinero casos[] = {
        {"dos partidas", items({{1, 350000}, {2.5, 85000}}), false, {"$ 350.000", "$ 85.000"},
            {"$ 350.000", "$ 212.500"}, "$ 562.500", "$ 0", "$ 562.500"},
        {"dos partidas con IVA", items({{1, 350000}, {2.5, 85000}}), true, {"$ 350.000", "$ 85.000"},
            {"$ 350.000", "$ 212.500"}, "$ 562.500", "$ 106.875", "$ 669.375"},
        {"decimales con IVA", items({{1, 100001.4}}), true, {"$ 100.001"}, {"$ 100.001"}, "$ 100.001", "$ 19.000",
            "$ 119.001"},
        {"tres filas de 333,4", items({{1, 333.4}, {1, 333.4}, {1, 333.4}}), false, {"$ 333", "$ 333", "$ 333"},
            {"$ 333", "$ 333", "$ 333"}, "$ 999", "$ 0", "$ 999"},
        {"precio 1234,7", items({{1, 1234.7}}), false, {"$ 1.235"}, {"$ 1.235"}, "$ 1.235", "$ 0", "$ 1.235"},
        {"medio peso hacia arriba", items({{3, 0.5}, {1, 2.675}}), false, {"$ 1", "$ 3"}, {"$ 2", "$ 3"}, "$ 5", "$ 0",
            "$ 5"},
        {"cantidad cero", items({{0, 90000}}), true, {"$ 90.000"}, {"$ 0"}, "$ 0", "$ 0", "$ 0"},
    };
    for (const CasoDinero& c : casos) {
        // SCOPED_TRACE adds the case name to every failure message inside the loop.
        SCOPED_TRACE(c.nombre);
        const Totales t = presTotales(c.items, c.iva);
        ASSERT_EQ(t.lineas.size(), c.lineas.size());
        for (std::size_t i = 0; i < t.lineas.size(); ++i) {
            EXPECT_EQ(fmtCLP(t.precios[i]), c.precios[i]);
            EXPECT_EQ(fmtCLP(t.lineas[i]), c.lineas[i]);
        }
        EXPECT_EQ(fmtCLP(t.neto), c.neto);
        EXPECT_EQ(fmtCLP(t.iva), c.iva19);
        EXPECT_EQ(fmtCLP(t.total), c.total);
    }
}

// Whatever the items, the lines shown add up to the net shown and net + VAT is the total.
TEST(PresTotales, ShownFiguresAlwaysAddUp)
{
    // A fixed seed makes the 2000 random lists identical on every run.
    std::mt19937 azar(20261216);
    std::uniform_int_distribution<int> cuantos(0, 25);
    std::uniform_real_distribution<double> cant(0, 50), pu(0, 2'000'000);
    for (int vuelta = 0; vuelta < 2000; ++vuelta) {
        // Lists have between 0 and 25 items, so empty lists are covered too.
        std::vector<Item> lista(static_cast<std::size_t>(cuantos(azar)));
        for (Item& i : lista) {
            // Quantities with two decimals, prices with one, as they are typed.
            i.cant = std::round(cant(azar) * 100) / 100;
            i.pu = std::round(pu(azar) * 10) / 10;
        }
        // Even rounds include VAT and odd rounds do not.
        const bool iva = vuelta % 2 == 0;
        const Totales t = presTotales(lista, iva);
        EXPECT_EQ(std::accumulate(t.lineas.begin(), t.lineas.end(), std::int64_t{0}), t.neto);
        EXPECT_EQ(t.neto + t.iva, t.total);
        // VAT is 19 % of the rounded net, rounded to whole pesos, and exactly 0 when VAT is off.
        EXPECT_EQ(t.iva, iva ? pesos(static_cast<double>(t.neto) * 0.19) : 0);
        // Each rounded line may differ from the exact product by at most half a peso, with a small
        // margin for floating-point error.
        for (std::size_t k = 0; k < lista.size(); ++k)
            EXPECT_LE(std::abs(static_cast<double>(t.lineas[k]) - lista[k].cant * lista[k].pu), 0.5 + 1e-6);
    }
}

TEST(FmtCLP, ChileanMoney)
{
    // Thousands are separated by dots and no decimals are shown.
    const std::pair<std::int64_t, const char*> casos[] = {
        {0, "$ 0"}, {999, "$ 999"}, {1000, "$ 1.000"}, {350000, "$ 350.000"}, {1234567, "$ 1.234.567"}};
    for (auto [v, texto] : casos)
        EXPECT_EQ(fmtCLP(v), texto);
}

TEST(LeerMonto, EmptyIsZeroNegativeAndJunkRefused)
{
    // Empty text reads as 0, and either a comma or a dot is accepted as the decimal mark.
    EXPECT_EQ(leerMonto("", "Cantidad").valor, 0.0);
    EXPECT_EQ(leerMonto("1234,7", "Cantidad").valor, 1234.7);
    EXPECT_EQ(leerMonto("2.5", "Cantidad").valor, 2.5);
    // Negative values, fractions included, and non-numbers give no value at all.
    EXPECT_FALSE(leerMonto("-5", "Cantidad").valor);
    EXPECT_FALSE(leerMonto("-0,5", "Precio unitario").valor);
    EXPECT_FALSE(leerMonto("abc", "Cantidad").valor);
}

TEST(Correlativo, NumbersOfTheFormCot)
{
    // The correlative is the number after "COT-", a four-digit year and a dash, with leading zeros
    // dropped. Other separators, a missing number or a two-digit year give nothing.
    EXPECT_EQ(correlativo("COT-2026-007"), 7);
    EXPECT_EQ(correlativo("COT-2026-1234"), 1234);
    EXPECT_FALSE(correlativo("COT 2026/07"));
    EXPECT_FALSE(correlativo("COT-2026-"));
    EXPECT_FALSE(correlativo("COT-26-7"));
    // numeroPropuesto pads to three digits but never shortens longer numbers.
    EXPECT_EQ(numeroPropuesto(2026, 1), "COT-2026-001");
    EXPECT_EQ(numeroPropuesto(2026, 1234), "COT-2026-1234");
}

TEST(TipoImagen, ByContent)
{
    // The kind is judged from the content's leading bytes; SVG and BMP content get an empty kind,
    // meaning the image is not accepted.
    EXPECT_EQ(tipoImagen(std::string("\x89PNG\r\n\x1a\n....", 12)), "image/png");
    EXPECT_EQ(tipoImagen("\xFF\xD8\xFF\xE0...."), "image/jpeg");
    EXPECT_EQ(tipoImagen("GIF89a...."), "image/gif");
    EXPECT_EQ(tipoImagen("<svg xmlns=...>"), "");
    EXPECT_EQ(tipoImagen("BM......"), "");
}

// A signature's size from its header, so the Word quotation can fit it in 180 × 70 pt.
TEST(DimensionesImagen, FromTheHeader)
{
    // Each expected width and height is read from the image header; "<svg/>" has no header of a
    // supported kind and gives nothing.
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x02\x58\0\0\0\x78", 24);
    const std::string gif = std::string("GIF89a\x2c\x01\x64\x00", 10);
    const std::string jpeg =
        std::string("\xFF\xD8\xFF\xE0\x00\x04..\xFF\xC0\x00\x11\x08\x00\x50\x01\x90\x03", 19) + std::string(20, '\0');
    const std::pair<std::string, Dimensiones> casos[] = {{png, {600, 120}}, {gif, {300, 100}}, {jpeg, {400, 80}}};
    for (const auto& [bytes, d] : casos) {
        const auto leido = dimensionesImagen(bytes);
        ASSERT_TRUE(leido);
        EXPECT_EQ(leido->ancho, d.ancho);
        EXPECT_EQ(leido->alto, d.alto);
    }
    EXPECT_FALSE(dimensionesImagen("<svg/>"));
    // bytesDeDireccion decodes the base64 part of a data address; any other address gives empty
    // bytes.
    EXPECT_EQ(bytesDeDireccion("data:image/gif;base64,R0lGODlh"), "GIF89a");
    EXPECT_EQ(bytesDeDireccion("https://x/y.png"), "");
}

// ── the module ──

namespace {

struct Presupuesto : test::CalculatorTest {
    void SetUp() override
    {
        test::CalculatorTest::SetUp();
        // Each test starts with the quotation panel open on a fresh fake calculator.
        calc->navGo("presupuesto", "tools");
    }
    // lista is the in-memory working list; guardada parses the copy stored under CLAVE_ITEMS and
    // reads a missing key as empty text.
    const std::vector<Item>& lista() { return estado(*calc).items; }
    std::vector<Item> guardada() { return itemsDeJson(fake.settings.get(CLAVE_ITEMS).value_or("")); }
    // at() throws std::out_of_range when a test has fewer items than it expects, instead of
    // reading past the list.
    double id(std::size_t i) { return lista().at(i).id; }
    // Leaving the panel for another module and coming back runs its opening again.
    void salirYVolver()
    {
        // gastos only serves as somewhere to leave to, so that returning runs the panel's opening
        // again.
        calc->navGo("gastos", "ap");
        calc->navGo("presupuesto", "tools");
    }
};

}  // namespace

TEST_F(Presupuesto, OpeningProposesDateAndNumber)
{
    // With no counter stored, the proposed number is the first of the fake clock's year, and the
    // totals, validity and payment terms start at their defaults.
    EXPECT_EQ(text("pres-fecha"), "2025-12-15");
    EXPECT_EQ(text("pres-numero"), "COT-2025-001");
    EXPECT_EQ(text(CAMPO_SUBTOTAL), "$ 0");
    EXPECT_EQ(text("pres-validez"), "30 días corridos");
    EXPECT_EQ(text("pres-pago"), "50% al inicio — 50% contra entrega");
}

// Every change of the list reaches the stored working list, so leaving and re-entering the panel
// shows the same items.
TEST_F(Presupuesto, ItemsSurviveLeavingThePanel)
{
    // Presets are chosen by index: preset 0 is priced at 350000, and preset 9 has the unit día.
    presAddPreset(*calc, 0);
    presAddPreset(*calc, 9);
    presAddItem(*calc);
    // id(1) is the preset 9 item, and "2,5" uses the comma decimal mark.
    ASSERT_TRUE(presEditarItem(*calc, id(1), "cant", "2,5"));
    ASSERT_TRUE(presEditarItem(*calc, id(2), "desc", "Visita extra"));
    ASSERT_TRUE(presEditarItem(*calc, id(2), "pu", "1234,7"));
    EXPECT_EQ(guardada().size(), 3u);
    salirYVolver();
    ASSERT_EQ(lista().size(), 3u);
    EXPECT_EQ(lista()[0].desc.rfind("Proyecto de Instalaciones Domiciliarias de Agua Potable", 0), 0u);
    EXPECT_EQ(lista()[1].cant, 2.5);
    EXPECT_EQ(lista()[1].unidad, "día");
    EXPECT_EQ(lista()[2].desc, "Visita extra");
    // The subtotal is 350000 + 2.5 × 85000 + 1235 = 563735, where the new item's 1234,7 rounds to
    // 1235 at a quantity of 1.
    EXPECT_EQ(text(CAMPO_SUBTOTAL), "$ 563.735");
}

TEST_F(Presupuesto, MoveDuplicateRemove)
{
    presAddPreset(*calc, 0);
    presAddPreset(*calc, 1);
    presAddPreset(*calc, 2);
    const double a = id(0), b = id(1), c = id(2);
    // Moving the first item up or the last item down leaves the order unchanged.
    presMoveItem(*calc, a, -1);  // the first one up: nothing
    presMoveItem(*calc, c, +1);  // the last one down: nothing
    EXPECT_EQ(lista()[0].id, a);
    EXPECT_EQ(lista()[2].id, c);
    presMoveItem(*calc, c, -1);
    EXPECT_EQ(lista()[1].id, c);
    EXPECT_EQ(lista()[2].id, b);
    // The duplicate is placed right after its original, with a fresh id and the same fields.
    presDupItem(*calc, a);
    ASSERT_EQ(lista().size(), 4u);
    EXPECT_NE(lista()[1].id, a);
    EXPECT_EQ(lista()[1].desc, lista()[0].desc);
    EXPECT_EQ(lista()[1].pu, 350000);
    presDeleteItem(*calc, c);
    ASSERT_EQ(lista().size(), 3u);
    EXPECT_EQ(lista()[2].id, b);
    EXPECT_EQ(guardada().size(), 3u);
    // What remains is a, its copy and b: 2 × 350000 plus preset 1 gives 980000, so preset 1
    // contributes 280000.
    EXPECT_EQ(text(CAMPO_SUBTOTAL), "$ 980.000");
}

// A negative quantity or price is refused and never counted; an empty one counts as 0.
TEST_F(Presupuesto, NegativeEntryRefused)
{
    presAddPreset(*calc, 0);
    // A refused edit returns false, shows a toast and keeps the earlier value, so the total stays
    // 350000.
    EXPECT_FALSE(presEditarItem(*calc, id(0), "cant", "-2"));
    EXPECT_NE(calc->toastText().find("no admite valores negativos"), std::string::npos) << calc->toastText();
    EXPECT_FALSE(presEditarItem(*calc, id(0), "pu", "-350000"));
    EXPECT_EQ(lista()[0].cant, 1);
    EXPECT_EQ(lista()[0].pu, 350000);
    EXPECT_EQ(text(CAMPO_TOTAL), "$ 350.000");
    // An emptied quantity is accepted as 0 and reaches the stored list as well.
    EXPECT_TRUE(presEditarItem(*calc, id(0), "cant", ""));
    EXPECT_EQ(text(CAMPO_TOTAL), "$ 0");
    EXPECT_EQ(guardada()[0].cant, 0);
}

TEST_F(Presupuesto, VatTickBox)
{
    presAddPreset(*calc, 0);
    presAddPreset(*calc, 9);
    presEditarItem(*calc, id(1), "cant", "2.5");
    // The VAT amount field stays hidden until the tick box is set to "1".
    EXPECT_FALSE(calc->fields().visible(CAMPO_IVA_MONTO));
    calc->typed(CAMPO_IVA, "1");
    EXPECT_TRUE(calc->fields().visible(CAMPO_IVA_MONTO));
    EXPECT_EQ(text(CAMPO_SUBTOTAL), "$ 562.500");
    EXPECT_EQ(text(CAMPO_IVA_MONTO), "$ 106.875");
    EXPECT_EQ(text(CAMPO_TOTAL), "$ 669.375");
}

// "Guardar" advances the counter to the number saved; "Nueva" empties the working list (the stored
// one too) and proposes the next number.
TEST_F(Presupuesto, SaveAdvancesNumberAndNewStartsEmpty)
{
    presAddPreset(*calc, 0);
    // Guardar reads the typed number, and its correlative 7 becomes the stored counter.
    calc->typed("pres-numero", "COT-2025-007");
    calc->typed("pres-cli-nombre", "Inmobiliaria Lagos & Cía.");
    calc->typed("pres-emisor-nombre", "Ingeniería Sur");
    presGuardar(*calc);
    EXPECT_EQ(calc->toastText(), "Cotización guardada");
    EXPECT_EQ(fake.settings.get(CLAVE_CONTADOR), "7");
    // Nueva asks for confirmation first. Client fields are cleared while the issuer fields stay,
    // and the next number is counter + 1, padded to 008.
    presNueva(*calc);
    EXPECT_EQ(fake.prompt.questions.back(), "¿Crear una nueva cotización? Se perderán los datos no guardados.");
    EXPECT_TRUE(lista().empty());
    EXPECT_TRUE(guardada().empty());
    EXPECT_EQ(text("pres-numero"), "COT-2025-008");
    EXPECT_EQ(text("pres-cli-nombre"), "");
    EXPECT_EQ(text("pres-emisor-nombre"), "Ingeniería Sur");
    EXPECT_EQ(calc->toastText(), "Nueva cotización iniciada");
    salirYVolver();
    EXPECT_TRUE(lista().empty());

    // A lower number saved later never takes the counter back.
    calc->typed("pres-numero", "COT-2025-003");
    // Guardar keeps the larger of the stored counter and the new number's correlative.
    presGuardar(*calc);
    EXPECT_EQ(fake.settings.get(CLAVE_CONTADOR), "7");

    // The saved quotation comes back whole.
    presCargar(*calc);
    EXPECT_EQ(calc->toastText(), "Cotización cargada");
    // Loading brings back the latest saved quotation, number 003 with its empty list.
    EXPECT_EQ(text("pres-numero"), "COT-2025-003");
    EXPECT_TRUE(lista().empty());
}

TEST_F(Presupuesto, LoadRestoresItemsFieldsAndVat)
{
    // With nothing saved, loading only reports that.
    presCargar(*calc);
    EXPECT_EQ(calc->toastText(), "No hay cotización guardada");
    presAddPreset(*calc, 3);
    calc->typed(CAMPO_IVA, "1");
    calc->typed("pres-proyecto", "Edificio Los Aromos");
    presGuardar(*calc);
    // The prompt is answered yes explicitly, so Nueva clears the panel.
    fake.prompt.answer = true;
    presNueva(*calc);
    EXPECT_EQ(text(CAMPO_TOTAL), "$ 0");
    presCargar(*calc);
    ASSERT_EQ(lista().size(), 1u);
    EXPECT_EQ(text("pres-proyecto"), "Edificio Los Aromos");
    EXPECT_EQ(text(CAMPO_IVA), "1");
    // With VAT, 892500 is a net of 750000 plus 142500 of VAT, so preset 3 is priced at 750000.
    EXPECT_EQ(text(CAMPO_TOTAL), "$ 892.500");
    // Unparsable stored JSON gives an error toast and leaves the current list as it was.
    fake.settings.set(CLAVE_COTIZACION, "{roto");
    presCargar(*calc);
    EXPECT_EQ(calc->toastText(), "Error al cargar la cotización");
    EXPECT_EQ(lista().size(), 1u);
}

TEST_F(Presupuesto, SignatureSizeAndKind)
{
    const std::string gif = std::string("GIF89a\x2c\x01\x64\x00", 10) + std::string(100, '\0');
    // "GIF89a" plus FIRMA_MAX_BYTES − 5 bytes is one byte over the limit, and the image is refused
    // before anything is stored.
    presCargarFirma(*calc, "GIF89a" + std::string(FIRMA_MAX_BYTES - 5, '\0'));
    EXPECT_EQ(calc->toastText(), "La imagen de firma no debe superar 500 KB");
    EXPECT_FALSE(fake.settings.get(CLAVE_FIRMA));
    // SVG is refused by its content kind, so nothing is stored.
    presCargarFirma(*calc, "<svg/>");
    EXPECT_FALSE(fake.settings.get(CLAVE_FIRMA));
    presCargarFirma(*calc, gif);
    ASSERT_TRUE(fake.settings.get(CLAVE_FIRMA));
    // The signature is stored as a data address carrying the detected MIME type.
    EXPECT_EQ(fake.settings.get(CLAVE_FIRMA)->rfind("data:image/gif;base64,R0lGODlh", 0), 0u);
    // The Word quotation fits it in 180 × 70 pt: a GIF of 300 × 100 px prints 180 pt × 60 pt.
    presAddPreset(*calc, 0);
    EXPECT_NE(wordCotizacion(cotizacionDe(*calc)).find("style=\"width:180.0pt; height:60.0pt;\""), std::string::npos);
    // Removing the signature clears both the stored key and the in-memory firma.
    presQuitarFirma(*calc);
    EXPECT_FALSE(fake.settings.get(CLAVE_FIRMA));
    EXPECT_TRUE(estado(*calc).firma.empty());
}

// The documents carry the same figures as the panel; user text is escaped.
TEST_F(Presupuesto, DocumentsCarryThePanelsFigures)
{
    // Exporting with an empty list is refused and offers no file.
    presExportWord(*calc);
    EXPECT_EQ(calc->toastText(), "Agregue al menos un ítem antes de exportar");
    EXPECT_TRUE(fake.documents.offers.empty());

    presAddItem(*calc);
    presEditarItem(*calc, id(0), "pu", "1234,7");
    presEditarItem(*calc, id(0), "desc", "Revisión <planos> & cálculo");
    calc->typed("pres-numero", "COT 2026/07");
    calc->typed(CAMPO_IVA, "1");
    // 1234,7 shows as 1235; 19 % of it is 234.65, shown as 235, and the total is 1470. The
    // description and the slash in the number exercise HTML escaping and file naming.
    const Cotizacion c = cotizacionDe(*calc);
    const std::string html = htmlCotizacion(c);
    for (const std::string& s : {std::string("$ 1.235</td>"), std::string("$ 1.235</td></tr>"),
             std::string("$ 235</td>"), std::string("$ 1.470</td>"), std::string("TOTAL (con IVA):"),
             std::string("Revisión &lt;planos&gt; &amp; cálculo"), std::string("15 de diciembre de 2025")})
        EXPECT_NE(html.find(s), std::string::npos) << s;

    presExportWord(*calc);
    ASSERT_EQ(fake.documents.offers.size(), 1u);
    // The space and the slash in the number become underscores in the file name.
    EXPECT_EQ(fake.documents.offers[0].name, "Caudalix_Cotizacion_COT_2026_07.doc");
    const std::string& doc = fake.documents.offers[0].bytes;
    EXPECT_EQ(doc.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_NE(doc.find("COTIZACIÓN N° COT 2026/07"), std::string::npos);
    EXPECT_NE(doc.find("$ 1.470"), std::string::npos);
    EXPECT_NE(doc.find("Revisión &lt;planos&gt; &amp; cálculo"), std::string::npos);
    EXPECT_EQ(calc->toastText(), "Word descargado: Caudalix_Cotizacion_COT_2026_07.doc");

    presExportPDF(*calc);
    EXPECT_EQ(calc->toastText(), "Cotización lista — pulse \"Guardar PDF / Imprimir\"");
    // The PDF path renders the same HTML as htmlCotizacion and holds it pending until the user
    // prints.
    EXPECT_EQ(impresionPendiente(*calc).html, html);
}
