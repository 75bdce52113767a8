/*
 * Tests the document checklist tool, from the pure helpers (project key, expiry traffic light,
 * template catalogue) to the commands a user runs on a fake calculator. The fixture names the
 * project "Casa A" and opens the checklist, so every stored key starts with cx_chk_casa_a. The
 * bare key holds a JSON object of per-document state, the _templates suffix holds the active
 * template list, and each _pdf_<id> key holds one attachment. Tests run commands such as
 * chkSetEstado or chkUploadPdf, then read the fake settings store, the prompt questions and the
 * toast history to check what was saved and what was said.
 */
#include "calculator/modules/tools/checklist.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "calculator_fixture.h"
#include "common/json.h"

using namespace cx;
using namespace cx::checklist;

namespace {

// The fake clock's local day (2025-12-15 in Chile) shifted by `dias`, as "YYYY-MM-DD".
std::string diaRelativo(int dias)
{
    using namespace std::chrono;
    // Day arithmetic goes through sys_days, so an offset that crosses a month or year end still
    // gives a valid calendar day; -31, for example, lands in the previous month.
    const year_month_day d{sys_days{2025y / December / 15} + days{dias}};
    char buf[16];
    // The year is printed with four digits and the month and day with two, in the same ISO form
    // the checklist stores for emission dates.
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
        static_cast<unsigned>(d.day()));
    return buf;
}

struct Checklist : test::CalculatorTest {
    void SetUp() override
    {
        CalculatorTest::SetUp();
        // Typing the project name before opening the panel fixes the key suffix casa_a that
        // registro and the key checks below rely on.
        calc->typed("rep-proyecto", "Casa A");
        calc->navGo("checklist", "tools");
    }
    // Reads the stored state object for project key p; a missing key yields a default Json and
    // nothing is parsed.
    Json registro(const std::string& p = "casa_a")
    {
        auto it = fake.settings.values.find("cx_chk_" + p);
        return it == fake.settings.values.end() ? Json() : Json::parse(it->second);
    }
    // Returns the newest toast, or an empty string before any toast has been shown, so tests can
    // compare without checking the size first.
    std::string ultimoToast() { return calc->toastHistory().empty() ? "" : calc->toastHistory().back(); }
};

}  // namespace

TEST(ChkClaveProyecto, NormalisesTheName)
{
    // Empty or blank names fall back to "default", and surrounding spaces are trimmed. In
    // "Edificio Ñuñoa 2", the spaces, Ñ and ñ each become one underscore, which gives
    // edificio__u_oa_2; the hyphen and the dot in "Casa-A.1" are replaced the same way.
    const std::pair<const char*, const char*> casos[] = {
        {"Edificio Ñuñoa 2", "edificio__u_oa_2"}, {"", "default"}, {"   ", "default"}, {"  Casa-A.1 ", "casa_a_1"},
        {"Torre 🏢", "torre___"},  // a character beyond U+FFFF is two UTF-16 units
    };
    for (const auto& [nombre, clave] : casos)
        EXPECT_EQ(chkClaveProyecto(nombre), clave) << nombre;
}

TEST(ChkVencimiento, TrafficLightByDaysAndShare)
{
    // vig is the validity in days and emitidoHace is how many days before today the document was
    // issued, so the days left are vig − emitidoHace.
    struct Caso {
        int vig;
        int emitidoHace;
        Tone tono;
        const char* etiqueta;
    };
    // From these cases: red means expired, within 7 days, or under 15 % of the validity left;
    // amber means within 30 days or under half left; green otherwise. For example, 365 − 200
    // leaves 200 days, a share of 0.55, so it is green.
    const Caso casos[] = {
        {30, 0, Tone::Amber, "Vence en 30 día(s)"},          // CDV issued today: d ≤ 30
        {30, 24, Tone::Red, "Vence en 6 día(s)"},            // d ≤ 7
        {30, 31, Tone::Red, "VENCIDO hace 1 día(s)"},        // d < 0
        {365, 365 - 60, Tone::Amber, "Vence en 60 día(s)"},  // share 0.16 < 0.5
        {365, 365 - 200, Tone::Green, "Vigente — 200 día(s) restantes"},
        {1095, 1095 - 160, Tone::Red, "Vence en 160 día(s)"},  // share 0.146 < 0.15
    };
    // hoy is passed explicitly and matches the fake clock's day that diaRelativo counts from, so
    // the expected expiry is diaRelativo(vig − emitidoHace).
    const CivilDate hoy{2025, 12, 15};
    for (const Caso& c : casos) {
        const auto v = _chkVencimiento(diaRelativo(-c.emitidoHace), c.vig, hoy);
        ASSERT_TRUE(v) << c.etiqueta;
        EXPECT_EQ(v->tono, c.tono) << c.etiqueta;
        EXPECT_EQ(v->etiqueta, c.etiqueta);
        EXPECT_EQ(isoDate(v->vence), diaRelativo(c.vig - c.emitidoHace)) << c.etiqueta;
    }
    // No emission date, or a validity of 0 days (as eett has below), gives no result at all.
    EXPECT_FALSE(_chkVencimiento("", 30, hoy));
    EXPECT_FALSE(_chkVencimiento("2025-12-01", 0, hoy));
}

TEST(ChkTemplates, FiveTemplatesWithUniqueDocuments)
{
    // Expected document counts in catalogue order; the loop compares by index, so the order of
    // CX_CHECKLIST_TEMPLATES is checked too.
    const std::pair<const char*, std::size_t> cuenta[] = {{"sanitaria_vivienda", 11}, {"sanitaria_edificio", 15},
        {"sanitaria_industrial", 18}, {"seremi_salud", 13}, {"seremi_particular", 12}};
    ASSERT_EQ(CX_CHECKLIST_TEMPLATES().size(), 5u);
    std::set<std::string> ids;
    for (std::size_t i = 0; i < 5; ++i) {
        const Plantilla& p = CX_CHECKLIST_TEMPLATES()[i];
        EXPECT_STREQ(p.key, cuenta[i].first);
        EXPECT_EQ(p.docs.size(), cuenta[i].second) << p.key;
        for (const Documento& d : p.docs) {
            // ids collects every document id across all five templates, so a repeated id in any
            // template fails the insert.
            EXPECT_TRUE(ids.insert(d.id).second) << d.id;
            EXPECT_NE(std::string(d.nota), "") << d.id;
        }
    }
    // documento looks a document up by id across the whole catalogue; these lines spot-check
    // validity days, where 0 means the document never expires.
    EXPECT_EQ(documento("res_sanit_func")->vig, 1095);
    EXPECT_EQ(documento("cip_part")->vig, 180);
    EXPECT_EQ(documento("eett")->vig, 0);
}

TEST_F(Checklist, CycleGoesRoundTheFourStatesAndRecordsTheTime)
{
    // Each chkCycle advances one step, so four calls from the initial pendiente pass through
    // proceso, listo and entregado and return to pendiente.
    for (const char* esperado : {"proceso", "listo", "entregado", "pendiente"}) {
        chkCycle(*calc, "cdv");
        EXPECT_EQ(registro()["cdv"]["estado"], esperado);
    }
    // fechaUpd is stored as UTC ISO text taken from the fake clock; textoActualizacion shows it as
    // local time three hours earlier, in day-month-year order.
    EXPECT_EQ(registro()["cdv"]["fechaUpd"], "2025-12-15T10:35:25.000Z");
    EXPECT_EQ(textoActualizacion(*calc, "2025-12-15T10:35:25.000Z"), "Última actualización: 15-12-2025, 07:35:25");
}

TEST_F(Checklist, ProgressCountsReadyAndDeliveredOnly)
{
    // proceso does not count as done, so only cdv and cip count: 2 of 11 is 18.2 %, shown as 18%.
    chkSetEstado(*calc, "cdv", "listo");
    chkSetEstado(*calc, "cip", "entregado");
    chkSetEstado(*calc, "eett", "proceso");
    const Avance a = avance(*calc, plantillasActivas(*calc));
    EXPECT_EQ(textoAvance(a), "2 / 11 documentos · 18%");
}

TEST_F(Checklist, MarkAllKeepsDeliveredDocuments)
{
    // The fake prompt's default answer lets the mark-all go ahead. Entregado stays, and every
    // other document becomes listo, including untouched ones such as solicitud.
    chkSetEstado(*calc, "cip", "entregado");
    chkSetEstado(*calc, "cdv", "proceso");
    chkMarkAllListo(*calc);
    EXPECT_EQ(fake.prompt.questions.back(), "¿Marcar TODOS los documentos como \"Listo\"?");
    const Json r = registro();
    EXPECT_EQ(r["cip"]["estado"], "entregado");
    EXPECT_EQ(r["cdv"]["estado"], "listo");
    EXPECT_EQ(r["solicitud"]["estado"], "listo");
    EXPECT_EQ(ultimoToast(), "✓ Todos marcados como Listo");
}

TEST_F(Checklist, TemplatesToggleButTheLastStays)
{
    chkSetEstado(*calc, "cdv", "listo");
    // Toggling the only active template off would leave none, so it is refused with a toast and
    // the list stays unchanged.
    chkToggleTemplate(*calc, "sanitaria_vivienda");
    EXPECT_EQ(ultimoToast(), "Debe quedar al menos una plantilla activa");
    EXPECT_EQ(plantillasActivas(*calc), std::vector<std::string>{"sanitaria_vivienda"});
    // The templates key keeps activation order, per-document state survives toggling, and the
    // total counts the documents of every active template: 11 + 12 + 15 = 38.
    chkToggleTemplate(*calc, "seremi_particular");
    chkToggleTemplate(*calc, "sanitaria_edificio");
    EXPECT_EQ(fake.settings.values.at("cx_chk_casa_a_templates"),
        R"(["sanitaria_vivienda","seremi_particular","sanitaria_edificio"])");
    EXPECT_EQ(entrada(*calc, "cdv").estado, "listo");
    EXPECT_EQ(avance(*calc, plantillasActivas(*calc)).total, 11 + 12 + 15);
}

TEST_F(Checklist, ResetKeepsTemplatesAndAttachments)
{
    // Reset deletes only the bare state key; the templates list and each PDF attachment key stay.
    chkToggleTemplate(*calc, "seremi_salud");
    chkSetEstado(*calc, "cdv", "listo");
    chkUploadPdf(*calc, "cdv", "cdv.pdf", "%PDF-1.4 x");
    chkReset(*calc);
    EXPECT_FALSE(fake.settings.values.count("cx_chk_casa_a"));
    EXPECT_TRUE(fake.settings.values.count("cx_chk_casa_a_templates"));
    EXPECT_TRUE(fake.settings.values.count("cx_chk_casa_a_pdf_cdv"));
    EXPECT_EQ(ultimoToast(), "✓ Estados reseteados");
}

TEST_F(Checklist, AttachmentIsStoredAsADataAddressAndReadBack)
{
    // Seventeen bytes that include non-ASCII values, so the round trip must carry arbitrary bytes
    // and not just text.
    const std::string pdf = std::string("%PDF-1.4\n\x01\xff\x80 fin", 17);
    chkUploadPdf(*calc, "cip", "CIP Ñuñoa.pdf", pdf);
    EXPECT_EQ(ultimoToast(), "✓ PDF adjuntado: CIP Ñuñoa.pdf");
    // Each attachment is a JSON object holding the name, the size in bytes, the MIME type and the
    // content as a base64 data address.
    const Json a = Json::parse(fake.settings.values.at("cx_chk_casa_a_pdf_cip"));
    EXPECT_EQ(a["size"], pdf.size());
    EXPECT_EQ(a["type"], "application/pdf");
    EXPECT_EQ(a["data"].get<std::string>().rfind("data:application/pdf;base64,", 0), 0u);
    // pdfAdjunto decodes the stored address back to the original bytes, while adjunto returns the
    // stored metadata.
    ASSERT_TRUE(pdfAdjunto(*calc, "cip").ok());
    EXPECT_EQ(pdfAdjunto(*calc, "cip").value(), pdf);
    EXPECT_EQ(adjunto(*calc, "cip")->name, "CIP Ñuñoa.pdf");
    // Removal asks for confirmation first, then deletes the whole attachment key.
    chkRemovePdf(*calc, "cip");
    EXPECT_EQ(fake.prompt.questions.back(), "¿Quitar el archivo PDF adjunto?");
    EXPECT_FALSE(fake.settings.values.count("cx_chk_casa_a_pdf_cip"));
    EXPECT_EQ(ultimoToast(), "PDF removido");
}

TEST_F(Checklist, LargePdfAsksFirst)
{
    // The prompt is declined. One byte over PDF_MAX_RECOMENDADO triggers the warning, which gives
    // the size in MB to two decimals, and declining stores nothing.
    fake.prompt.answer = false;
    chkUploadPdf(*calc, "cip", "grande.pdf", std::string(PDF_MAX_RECOMENDADO + 1, 'x'));
    EXPECT_EQ(fake.prompt.questions.back(),
        "⚠ El archivo es de 4.00 MB. Los PDFs grandes pueden agotar el almacenamiento local (límite ~5 MB "
        "total).\n\n¿Continuar igual?");
    EXPECT_FALSE(fake.settings.values.count("cx_chk_casa_a_pdf_cip"));
}

// A full store keeps what it held and says so; no success message for what was not stored.
TEST_F(Checklist, StoreRefusalKeepsThePreviousValue)
{
    chkSetEstado(*calc, "cdv", "proceso");
    chkUploadPdf(*calc, "cip", "viejo.pdf", "%PDF viejo");
    // The whole store is snapshotted, so the final comparison proves that neither failed write
    // changed any key.
    const auto antes = fake.settings.values;
    // From here on, every settings write fails.
    fake.settings.failWrites = true;
    const std::size_t toasts = calc->toastHistory().size();

    chkCycle(*calc, "cdv");
    EXPECT_EQ(ultimoToast(),
        "⚠ Error al guardar: el almacenamiento local está lleno. Quite algunos PDFs adjuntos para liberar espacio.");
    chkUploadPdf(*calc, "cip", "nuevo.pdf", "%PDF nuevo");
    EXPECT_EQ(ultimoToast(),
        "❌ No se pudo guardar el PDF: almacenamiento local lleno. Quite otros adjuntos para liberar espacio.");
    // Only toasts shown after the snapshot are checked, and none of them may carry the success
    // mark.
    for (std::size_t i = toasts; i < calc->toastHistory().size(); ++i)
        EXPECT_EQ(calc->toastHistory()[i].find("✓"), std::string::npos) << calc->toastHistory()[i];
    EXPECT_EQ(fake.settings.values, antes);
    EXPECT_EQ(entrada(*calc, "cdv").estado, "proceso");
    EXPECT_EQ(adjunto(*calc, "cip")->name, "viejo.pdf");
}

TEST_F(Checklist, RenameCarriesTheChecklistToANewName)
{
    chkToggleTemplate(*calc, "seremi_particular");
    chkSetEstado(*calc, "cdv", "listo");
    chkUploadPdf(*calc, "cdv", "cdv.pdf", "%PDF cdv");
    // typed stands for the user editing the project name, which counts as a rename: on reopening,
    // the state, templates and attachments move to the casa_b keys and the casa_a keys are
    // removed.
    calc->typed("rep-proyecto", "Casa B");
    calc->navGo("checklist", "tools");
    for (const char* k : {"cx_chk_casa_b", "cx_chk_casa_b_templates", "cx_chk_casa_b_pdf_cdv"})
        EXPECT_TRUE(fake.settings.values.count(k)) << k;
    for (const char* k : {"cx_chk_casa_a", "cx_chk_casa_a_templates", "cx_chk_casa_a_pdf_cdv"})
        EXPECT_FALSE(fake.settings.values.count(k)) << k;
    EXPECT_EQ(entrada(*calc, "cdv").estado, "listo");
}

TEST_F(Checklist, RenameToANameWithAChecklistShowsThatOne)
{
    // A checklist already stored under the new name is not overwritten but shown instead. The Casa
    // A checklist keeps its own key and comes back when that name is typed again.
    fake.settings.values["cx_chk_casa_b"] = R"({"cip":{"estado":"entregado"}})";
    chkSetEstado(*calc, "cdv", "listo");
    calc->typed("rep-proyecto", "Casa B");
    calc->navGo("checklist", "tools");
    EXPECT_EQ(entrada(*calc, "cip").estado, "entregado");
    EXPECT_EQ(entrada(*calc, "cdv").estado, "pendiente");
    calc->typed("rep-proyecto", "Casa A");
    calc->navGo("checklist", "tools");
    EXPECT_EQ(entrada(*calc, "cdv").estado, "listo");
}

// Opening another project is no rename: its name does not take the checklist in view.
TEST_F(Checklist, AnotherProjectOpenedKeepsEachChecklist)
{
    chkSetEstado(*calc, "cdv", "listo");
    // setText changes the field without a typed event, so there is no rename: the casa_a state
    // stays and the new name starts with an empty checklist.
    calc->fields().setText("rep-proyecto", "Otro");
    calc->navGo("checklist", "tools");
    EXPECT_TRUE(fake.settings.values.count("cx_chk_casa_a"));
    EXPECT_EQ(entrada(*calc, "cdv").estado, "pendiente");
}

// A move the store refuses half way leaves the old checklist whole and nothing under the new name.
TEST_F(Checklist, RefusedMoveLeavesTheOldChecklist)
{
    chkSetEstado(*calc, "cdv", "listo");
    const auto antes = fake.settings.values;
    // With writes failing, the move cannot complete, and the snapshot comparison shows that no key
    // was added or removed.
    fake.settings.failWrites = true;
    calc->typed("rep-proyecto", "Casa B");
    calc->navGo("checklist", "tools");
    EXPECT_EQ(fake.settings.values, antes);
}

TEST_F(Checklist, BannerAndStorageLine)
{
    // With no emission dates set there is nothing to warn about, so the text is empty.
    EXPECT_EQ(bannerVencimientos(*calc).texto, "");
    // cdv is valid 30 days, so issuing it 31 days ago makes it expired. cip is valid 180 days, so
    // 160 days ago leaves 20 days, which is amber. patente is expected not to be counted.
    chkSetFechaEmision(*calc, "cdv", diaRelativo(-31));        // expired
    chkSetFechaEmision(*calc, "cip", diaRelativo(-180 + 20));  // 20 days left
    chkSetFechaEmision(*calc, "patente", diaRelativo(-10));    // green
    const Banner b = bannerVencimientos(*calc);
    EXPECT_EQ(
        b.texto, "⚠ Atención de vencimientos: 🔴 1 documento(s) VENCIDO(s) · 🟡 1 por vencer en ≤ 30 días");
    EXPECT_TRUE(b.rojo);
    EXPECT_EQ(textoUso(0), "💾 0.00 MB usados (~0% del límite local)");
    // The percentages imply a 5 MB limit: 2621440 bytes is 2.50 MB, or 50 %, and 9 MB is capped at
    // 100 %.
    EXPECT_EQ(textoUso(2621440), "💾 2.50 MB usados (~50% del límite local)");
    EXPECT_EQ(textoUso(9u << 20), "💾 9.00 MB usados (~100% del límite local)");
    // Only values under keys with the cx_chk_ prefix count, from any project, so cx_otra_cosa is
    // left out of the sum.
    fake.settings.values["cx_chk_otro"] = std::string(1000, 'x');
    fake.settings.values["cx_otra_cosa"] = std::string(5000, 'x');
    EXPECT_EQ(usoAlmacenamiento(*calc), 1000 + fake.settings.values.at("cx_chk_casa_a").size());
}

TEST_F(Checklist, CoverSheetListsTemplatesInActivationOrderAndSums)
{
    // Activation order sets the section order: vivienda first, then particular. The summary covers
    // 11 + 12 = 23 documents, with the proceso document counted among the 21 pending.
    chkToggleTemplate(*calc, "seremi_particular");
    chkSetEstado(*calc, "cdv", "entregado");
    chkSetEstado(*calc, "cip", "listo");
    chkSetEstado(*calc, "no_fact", "proceso");
    // The note contains HTML special characters, to check that they are escaped in the sheet.
    chkSetNota(*calc, "cip", "Pedir <copia> & timbre");
    chkExportCaratula(*calc);
    ASSERT_EQ(fake.documents.offers.size(), 1u);
    // The file name replaces the space in "Casa A" with an underscore.
    EXPECT_EQ(fake.documents.offers[0].name, "Caudalix_Caratula_Casa_A.doc");
    EXPECT_EQ(ultimoToast(), "Carátula descargada: Caudalix_Caratula_Casa_A.doc");
    const std::string& doc = fake.documents.offers[0].bytes;
    // The document must start with the UTF-8 byte order mark.
    EXPECT_EQ(doc.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_NE(
        doc.find("📊 RESUMEN: 23 documentos · 1 entregados · 1 listos para entrega · 21 pendientes"), std::string::npos);
    EXPECT_LT(doc.find("Empresa Sanitaria — Vivienda (RIDAA)"), doc.find("SEREMI Salud — Sistema Particular"));
    EXPECT_NE(doc.find("📝 Pedir &lt;copia&gt; &amp; timbre"), std::string::npos);
    EXPECT_NE(doc.find("C A U D A L I X"), std::string::npos);
    EXPECT_NE(doc.find("<title>Carátula de Entrega - Casa A</title>"), std::string::npos);
}
