// The checklist's cover sheet "Carátula de Entrega": the cover with the project's data, the index of
// the documents of the active templates in activation order, the summary and the signature, in the
// Word markup (US Letter, 2 cm margins, Arial 11 pt).
#include <stdexcept>

#include "calculator/core/project_file.h"
#include "calculator/reports/emisor.h"
#include "calculator/reports/escape.h"
#include "calculator/reports/html.h"
#include "calculator/reports/word.h"
#include "checklist.h"

namespace cx::checklist {

namespace {

// Every piece of project, issuer or checklist text that enters the markup below goes through this
// one escaper; the fixed markup strings do not.
std::string e(const std::string& s)
{
    return report::escaparHtml(s);
}

// Page rules of the Word markup: 21.59 × 27.94 cm is US Letter with 2 cm margins, repeated in the
// named page WordSection1 that the div class of the same name points to; the table rules give the
// index its dark header row.
constexpr const char* ESTILOS =
    "@page { size:21.59cm 27.94cm; margin:2cm 2cm 2cm 2cm; }\n"
    "@page WordSection1 { size:21.59cm 27.94cm; margin:2cm 2cm 2cm 2cm; }\n"
    "div.WordSection1 { page:WordSection1; }\n"
    "body { font-family:Arial, sans-serif; font-size:11pt; color:#1e293b; }\n"
    "h1 { font-size:15pt; color:#0b2545; border-bottom:2px solid #0b2545; padding-bottom:4pt; }\n"
    "h2 { font-size:12pt; color:#0b2545; margin-top:14pt; }\n"
    "table { border-collapse:collapse; width:100%; }\n"
    "td, th { font-size:10pt; padding:4pt 6pt; border:1px solid #cbd5e1; vertical-align:top; }\n"
    "th { background:#0b2545; color:#ffffff; text-align:left; }\n";

// A forced page break, placed once after the cover so the index starts on a page of its own.
const std::string SALTO = "<br clear=\"all\" style=\"page-break-before:always\">\n";

// Spaced capitals of the issuer's name, as a letterhead ("C A U D A L I X").
std::string espaciada(const std::string& s)
{
    // Capitals first, then one code point at a time: the lead byte gives the UTF-8 length (0xF0
    // and up four bytes, 0xE0 three, 0xC0 two, else one), so a letter such as "Ñ" is copied whole.
    const std::string m = report::mayusculas(s);
    std::string out;
    for (std::size_t i = 0; i < m.size();) {
        std::size_t n = 1;
        const auto c = static_cast<unsigned char>(m[i]);
        if (c >= 0xF0)
            n = 4;
        else if (c >= 0xE0)
            n = 3;
        else if (c >= 0xC0)
            n = 2;
        // A space goes before every code point but the first, so "Ñu" becomes "Ñ U" with no
        // trailing space.
        if (!out.empty())
            out += ' ';
        out += m.substr(i, n);
        i += n;
    }
    return out;
}

std::string oGuion(const std::string& s)
{
    // Blank text and an existing em dash both give a single "—"; anything else comes back trimmed,
    // so "  Casa 1 " prints as "Casa 1".
    const std::string t = trim(s);
    return t.empty() || t == "—" ? std::string("—") : t;
}

// The coloured badge of a state in the index's Estado column; the four known states each have a
// text and a background, and any other string leaves the cell empty.
std::string insignia(const std::string& estado)
{
    struct I {
        const char* key;
        const char* texto;
        const char* color;
    };
    static const I I_[] = {{"entregado", "✓ ENTREGADO", "#0040a0"}, {"listo", "LISTO", "#0d7a3a"},
        {"proceso", "⚠ EN PROCESO", "#d97706"}, {"pendiente", "⚪ PENDIENTE", "#64748b"}};
    for (const I& i : I_)
        if (estado == i.key)
            return std::string("<span style=\"background:") + i.color
                + "; color:#ffffff; font-weight:bold; font-size:8.5pt; padding:1pt 5pt\">" + i.texto + "</span>";
    return "";
}

}  // namespace

// Reads the fields, project data, issuer and today's date once, then appends the cover, the index,
// the summary and the signature to one string and frames it with marcoWord.
std::string caratulaWord(Calculadora& calc)
{
    const FieldStore& fs = calc.fields();
    const ProjData p = getProjData(calc);
    const report::Emisor em = report::getEmpresaEfectiva(calc);
    const CivilDate hoy = hoyLocal(calc);
    std::string proyectista = p.ing;
    // The designer falls back to the issuer's professional only when the project's engineer is the
    // dash and that professional is not blank; the same name is used in the data table and under
    // the signature.
    if (proyectista == "—" && !trim(em.profesional).empty())
        proyectista = trim(em.profesional);

    std::string h;
    // 1. Cover.
    h += "<div align=\"center\" style=\"text-align:center; margin-top:30pt\">\n";
    // A logo is printed only for the user's own issuer and only when it is an image data URL
    // (rfind at 0 is a prefix test); otherwise the letterhead is the issuer's name in spaced
    // capitals, or "CAUDALIX" when the issuer is not the user's own or has no name.
    if (em.esPropia && em.logo.rfind("data:image/", 0) == 0)
        h += "<p align=\"center\"><img src=\"" + e(em.logo)
            + "\" style=\"max-height:70pt; max-width:240pt\" alt=\"\"></p>\n";
    else
        h += "<p align=\"center\" style=\"font-size:24pt; font-weight:bold; color:#0b2545; letter-spacing:4pt\">"
            + e(espaciada(em.esPropia && !em.nombre.empty() ? em.nombre : "CAUDALIX")) + "</p>\n";
    h += "<p align=\"center\" style=\"font-size:9pt; color:#64748b; letter-spacing:2pt\">DISEÑO · INGENIERÍA · "
         "COORDINACIÓN</p>\n<hr style=\"border:none; border-top:2px solid #0b2545\">\n"
         "<p align=\"center\" style=\"font-size:18pt; font-weight:bold; color:#0b2545; margin-top:24pt\">CARÁTULA DE "
         "ENTREGA DE ANTECEDENTES</p>\n"
         "<p align=\"center\" style=\"font-size:14pt; font-weight:bold; color:#1565c0\">"
        + e(report::mayusculas(oGuion(p.proy))) + "</p>\n</div>\n";
    // Label and value rows of the cover table; values pass through oGuion, except the feasibility
    // number, which gets "N° " only when present, and the delivery date, always today's long date
    // in capitals.
    const std::pair<const char*, std::string> datos[] = {
        {"Proyecto:", oGuion(p.proy)},
        {"Ubicación:", oGuion(p.ubi)},
        {"Comuna / Región:", oGuion(fs.text("rep-comuna"))},
        {"Propietario:", oGuion(fs.text("rep-propietario"))},
        {"Proyectista:", oGuion(proyectista)},
        {"N° de Proyecto:", oGuion(p.num)},
        {"Etapa:", oGuion(p.etapa)},
        {"Certificado de Factibilidad:",
            trim(fs.text("rep-factibilidad")).empty() ? "—" : "N° " + trim(fs.text("rep-factibilidad"))},
        {"Empresa Sanitaria / Entidad:", oGuion(fs.text("rep-sanitaria"))},
        {"Fecha de Entrega:", report::mayusculas(longDateEsCl(hoy))},
    };
    h += "<table style=\"margin-top:18pt\">\n";
    for (const auto& [k, v] : datos)
        h += "<tr><td style=\"width:38%; background:#f1f5f9; font-weight:bold\">" + e(k) + "</td><td>" + e(v)
            + "</td></tr>\n";
    h += "</table>\n"
         "<p style=\"margin-top:18pt; border:1.5pt solid #0b2545; padding:8pt; background:#f8fafc\"><b>SR./SRA. "
         "REVISOR:</b> Mediante el presente documento se hace entrega oficial de los antecedentes técnicos del "
         "proyecto sanitario indicado, según el índice detallado en las páginas siguientes. Todos los documentos "
         "cumplen con la normativa vigente al momento de la entrega.</p>\n"
        + SALTO;

    // 2. Index, one table per active template in activation order.
    h += "<h1>ÍNDICE DE ANTECEDENTES ENTREGADOS</h1>\n";
    int total = 0, entregados = 0, listos = 0;
    for (const std::string& k : plantillasActivas(calc)) {
        const Plantilla* pl = plantilla(k);
        // A key that names no template is skipped without a table.
        if (!pl)
            continue;
        h += "<h2>" + e(std::string(pl->icon) + " " + pl->label)
            + "</h2>\n<table>\n<tr><th style=\"width:6%\">N°</th>"
              "<th>Documento</th><th style=\"width:16%\">Estado</th><th style=\"width:14%\">Fecha emisión</th>"
              "<th style=\"width:16%\">Vigencia</th></tr>\n";
        // Row numbers restart at 1 in each template's table, while total keeps counting across
        // tables.
        int n = 0;
        for (const Documento& d : pl->docs) {
            const EntradaDoc en = entrada(calc, d.id);
            ++n;
            ++total;
            // A true comparison adds 1, so each document counts in at most one of the two
            // counters.
            entregados += en.estado == "entregado";
            listos += en.estado == "listo";
            const char* tinte = en.estado == "entregado" ? " style=\"background:#eff6ff\""
                : en.estado == "listo"                   ? " style=\"background:#f0fdf4\""
                                                         : "";
            std::string doc = e(d.desc);
            if (!trim(en.nota).empty())
                doc += "<br><span style=\"font-size:8.5pt; color:#64748b\">📝 " + report::escaparConSaltos(en.nota)
                    + "</span>";
            // The issue-date column shows the parsed date, or the dash when the stored text is
            // empty or not a year-month-day date.
            CivilDate emision;
            const bool conFecha = parseIsoDate(en.fechaEmision, emision);
            std::string vigencia = "—";
            // With an expiry result, the icon is chosen here from the days left: below 0 red, 0 to
            // 30 yellow (30 days left is still yellow), 31 or more green, while the colour comes
            // from the result. Without one, a document with a validity shows its length, say "365
            // días", and one without stays "—".
            if (auto v = _chkVencimiento(en.fechaEmision, d.vig, hoy)) {
                const char* icono = v->dias < 0 ? "🔴" : v->dias <= 30 ? "🟡" : "🟢";
                vigencia = "<span style=\"color:" + v->color + "; font-weight:bold\">" + icono + " "
                    + shortNumericDateEsCl(v->vence) + "</span>";
            } else if (d.vig > 0) {
                vigencia = std::to_string(d.vig) + " días";
            }
            h += "<tr" + std::string(tinte) + "><td align=\"center\">" + std::to_string(n) + "</td><td>" + doc
                + "</td><td>" + insignia(en.estado) + "</td><td>"
                + (conFecha ? shortNumericDateEsCl(emision) : std::string("—")) + "</td><td>" + vigencia
                + "</td></tr>\n";
        }
        h += "</table>\n";
    }

    // 3. Summary: documents in process count among the pending ones.
    h += "<p style=\"margin-top:16pt; padding:8pt; background:#f1f5f9; border-left:4pt solid #0b2545\"><b>📊 RESUMEN: "
        + std::to_string(total) + " documentos · " + std::to_string(entregados) + " entregados · "
        + std::to_string(listos) + " listos para entrega · " + std::to_string(total - entregados - listos)
        + " pendientes</b></p>\n";

    // 4. Signature.
    std::string contacto = trim(em.email);
    // Email and phone are joined by " · " only when both are present; with neither, the contact
    // paragraph is left out.
    if (!trim(em.telefono).empty())
        contacto += (contacto.empty() ? "" : " · ") + trim(em.telefono);
    // Without a clock the instant 0 is formatted.
    const std::int64_t ahora = calc.services().clock ? calc.services().clock->nowMs() : 0;
    std::string generado = textoActualizacion(calc, isoDateTimeUtc(ahora));
    // Keeps what follows the first ": " of the "Última actualización: …" line, that is the date
    // and time alone.
    generado = generado.substr(generado.find(": ") + 2);
    h += "<div style=\"margin-top:48pt; text-align:center\" align=\"center\">\n"
         "<p align=\"center\">_______________________________</p>\n<p align=\"center\"><b>"
        + e(proyectista) + "</b></p>\n<p align=\"center\">" + e(trim(em.titulo).empty() ? "Ingeniero" : trim(em.titulo))
        + "</p>\n" + (contacto.empty() ? "" : "<p align=\"center\">" + e(contacto) + "</p>\n")
        + "<p align=\"center\" style=\"font-size:8pt; color:#94a3b8; margin-top:18pt\">Generado el " + e(generado)
        + " por Caudalix Calculadora v1.1</p>\n</div>\n";

    // The document title uses oGuion, so a project without a name gives "Carátula de Entrega - —".
    return report::marcoWord("Carátula de Entrega - " + oGuion(p.proy), ESTILOS, h);
}

std::string nombreCaratula(const Calculadora& calc)
{
    // The file name comes from the trimmed rep-proyecto field, not from the project data used in
    // the title.
    return report::nombreArchivoWord("Caratula", trim(calc.fields().text("rep-proyecto")));
}

void chkExportCaratula(Calculadora& calc)
{
    // Without a document sink this throws instead of showing a toast.
    if (!calc.services().documents)
        throw std::runtime_error("no hay dónde guardar documentos");
    const std::string nombre = nombreCaratula(calc);
    // The document is built before the offer; the callback captures calc by reference and the name
    // by value, so it must run while calc lives and its toast names the offered file; a cancel
    // shows nothing.
    calc.services().documents->offerDocument(nombre, caratulaWord(calc), [&calc, nombre](const DocumentResult& r) {
        switch (r.outcome) {
        case DocumentOutcome::Saved: calc.showToast("Carátula descargada: " + nombre); break;
        case DocumentOutcome::Failed: calc.showToast("⚠ No se pudo guardar " + nombre + ": " + r.error); break;
        case DocumentOutcome::Cancelled: break;
        }
    });
}

}  // namespace cx::checklist
