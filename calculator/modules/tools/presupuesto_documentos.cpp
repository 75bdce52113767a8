/*
 * Builds the two renderings of a quotation. cotizacionDe reads the panel's fields and the module
 * state into one Cotizacion value, and htmlCotizacion and wordCotizacion each turn that value into
 * markup. The first writes Qt rich text coloured through attributes; the second writes a styled
 * page that report::marcoWord wraps. Both take their item rows from filas and their colours from
 * the constants below, so a change to the columns appears in both. Each typed or stored text
 * passes through e or eLineas before it is concatenated. impresionPendiente holds the print job
 * waiting for the overlay, and nombreArchivoCotizacion derives the .doc name.
 */
#include "presupuesto_documentos.h"

#include "calculator/core/project_file.h"
#include "calculator/reports/escape.h"
#include "calculator/reports/html.h"
#include "calculator/reports/informe.h"
#include "calculator/reports/word.h"
#include "common/format.h"

#include <algorithm>

namespace cx::presupuesto {

namespace {

// The palette both documents share. The HTML version puts these values in bgcolor attributes and
// inline colours; the Word version puts them in CSS background and border rules.
constexpr const char* NAVY = "#0f2744";
constexpr const char* AZUL = "#1d4ed8";
constexpr const char* GRIS = "#6b7280";
constexpr const char* GRIS_FILA = "#f3f4f6";
constexpr const char* BORDE = "#cbd5e1";
constexpr const char* CELESTE = "#eff6ff";

// Short alias for the shared escaping, applied to each typed or stored value before it is
// concatenated into markup. Fixed labels and fmtCLP amounts are inserted without it.
std::string e(const std::string& s)
{
    return report::escaparHtml(s);
}

// Notes keep their line breaks.
std::string eLineas(const std::string& s)
{
    return report::escaparConSaltos(s);
}

// Stands in for a blank value. An empty string prints as an em dash and anything else passes
// through unchanged, so a name, project or description cell never comes out empty.
std::string oGuion(const std::string& s)
{
    return s.empty() ? "—" : s;
}

std::string unidos(std::initializer_list<std::string> partes, const std::string& sep)
{
    std::string out;
    for (const std::string& p : partes) {
        if (p.empty())
            continue;
        if (!out.empty())
            out += sep;
        out += p;
    }
    return out;
}

// Reads a panel field by id and trims it, so a field holding only spaces counts as empty in every
// check that follows.
std::string texto(const Calculadora& calc, const char* id)
{
    return trim(calc.fields().text(id));
}

// An empty field gives "—". A text that parseIsoDate rejects is printed exactly as typed instead
// of being lost; only a valid ISO date becomes the long Spanish (Chile) form.
std::string fechaLarga(const std::string& iso)
{
    if (iso.empty())
        return "—";
    CivilDate d;
    return parseIsoDate(iso, d) ? longDateEsCl(d) : iso;
}

// The item rows as both documents print them: N°, description, unit, quantity, unit price, amount.
std::vector<std::vector<std::string>> filas(const Cotizacion& c)
{
    std::vector<std::vector<std::string>> out;
    // Row numbers start at 1. Prices and amounts are read from c.totales at the same index without
    // a bounds check, so totales.precios and totales.lineas must each hold one entry per item.
    // That holds when totales comes from presTotales(c.items, ...), as in cotizacionDe.
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        const Item& it = c.items[i];
        out.push_back({std::to_string(i + 1), oGuion(trim(it.desc)), it.unidad, plainNumber(it.cant),
            fmtCLP(c.totales.precios[i]), fmtCLP(c.totales.lineas[i])});
    }
    return out;
}

// Shared by both documents for the highlighted last row. The label matches whether the VAT row was
// printed above it.
std::string etiquetaTotal(const Cotizacion& c)
{
    return c.conIva ? "TOTAL (con IVA):" : "TOTAL:";
}

}  // namespace

// Reads every field once into a plain value, so the two builders never touch the calculator and
// can run in either order. Texts are trimmed; a blank number becomes "S/N" and a blank date
// becomes "—".
Cotizacion cotizacionDe(const Calculadora& calc)
{
    Cotizacion c;
    c.numero = texto(calc, "pres-numero");
    if (c.numero.empty())
        c.numero = "S/N";
    c.fecha = fechaLarga(texto(calc, "pres-fecha"));
    c.validez = texto(calc, "pres-validez");
    c.pago = texto(calc, "pres-pago");
    c.proyecto = texto(calc, "pres-proyecto");
    c.dirObra = texto(calc, "pres-dir-obra");
    c.notas = trim(calc.fields().text(CAMPO_NOTAS));
    c.emisorNombre = texto(calc, "pres-emisor-nombre");
    c.emisorRut = texto(calc, "pres-emisor-rut");
    c.emisorProf = texto(calc, "pres-emisor-prof");
    c.emisorDir = texto(calc, "pres-emisor-dir");
    c.emisorTel = texto(calc, "pres-emisor-tel");
    c.emisorEmail = texto(calc, "pres-emisor-email");
    c.cliNombre = texto(calc, "pres-cli-nombre");
    c.cliRut = texto(calc, "pres-cli-rut");
    c.cliDir = texto(calc, "pres-cli-dir");
    c.cliCiudad = texto(calc, "pres-cli-ciudad");
    c.cliTel = texto(calc, "pres-cli-tel");
    c.cliEmail = texto(calc, "pres-cli-email");
    // The VAT switch counts as on only when the field holds exactly "1". Any other text, including
    // an empty one, leaves conIva false and the totals without VAT.
    c.conIva = calc.fields().text(CAMPO_IVA) == "1";
    c.items = estado(calc).items;
    // The totals are recomputed from the items and the VAT switch rather than read from a field,
    // so the printed sums always follow from the printed rows.
    c.totales = presTotales(c.items, c.conIva);
    c.firma = estado(calc).firma;
    // The stored issuer feeds the HTML footer and the Word heading. The typed emisor* fields feed
    // the provider box and the signature.
    c.efectivo = report::getEmpresaEfectiva(calc);
    c.webProducto = report::productoDe(calc).contactoWeb;
    return c;
}

// One pending print job per calculator, kept as module state under "presupuesto.impresion". The
// returned reference belongs to the calculator, so it stays valid while the calculator lives.
ImpresionCotizacion& impresionPendiente(Calculadora& calc)
{
    return calc.moduleState<ImpresionCotizacion>("presupuesto.impresion");
}

// The number goes through report::nombreSeguro before it becomes part of the name. The prefix and
// the .doc extension are fixed here.
std::string nombreArchivoCotizacion(const std::string& numero)
{
    return "Caudalix_Cotizacion_" + report::nombreSeguro(numero) + ".doc";
}

// ── the printable quotation (Qt's rich text: tables, cell colours, fonts in points) ──

std::string htmlCotizacion(const Cotizacion& c)
{
    // The page is built as one string, top to bottom: header, rule, provider and client boxes,
    // project band, items, totals, notes, payment, signature, footer. All layout uses nested
    // tables with width and bgcolor attributes rather than CSS positioning.
    std::string h = "<html><head><meta charset=\"utf-8\"><title>" + e("Cotización " + c.numero + " — Caudalix")
        + "</title></head><body style=\"font-family:'Barlow','DejaVu Sans','Symbola'; font-size:10pt; "
          "color:#1f2937;\">";

    // Header: the product's mark and contact line, the quotation's number and dates at the right.
    const std::string contacto = unidos({c.emisorEmail, c.emisorTel}, " · ");
    // The logo cell is 60 wide for a 52-pixel image. The contact line under the brand appears only
    // when an email or a phone exists. Number, date and validity are always printed, even when the
    // validity is blank.
    h += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
         "<td width=\"60\" valign=\"middle\"><img src=\""
        + std::string(report::IMG_LOGO)
        + "\" width=\"52\" height=\"52\"></td>"
          "<td valign=\"middle\"><span style=\"font-size:18pt; font-weight:bold; color:"
        + NAVY + ";\">Caudalix</span><br><span style=\"font-size:9pt; color:" + GRIS
        + ";\">Diseño, Ingeniería y Coordinación Sanitaria</span>"
        + (contacto.empty()
                ? ""
                : "<br><span style=\"font-size:9pt; color:" + std::string(GRIS) + ";\">" + e(contacto) + "</span>")
        + "</td><td align=\"right\" valign=\"middle\"><span style=\"font-size:16pt; font-weight:bold; color:" + AZUL
        + ";\">COTIZACIÓN</span><br><b>N° " + e(c.numero) + "</b><br>Fecha: " + e(c.fecha)
        + "<br>Validez: " + e(c.validez) + "</td></tr></table>";
    // A 3-pixel navy rule drawn as a one-cell table. The &nbsp; keeps the cell from being empty,
    // and the 1pt font keeps that character from making the row taller than its height attribute.
    h += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" style=\"margin-top:4px;\"><tr><td bgcolor=\""
        + std::string(NAVY) + "\" height=\"3\" style=\"font-size:1pt;\">&nbsp;</td></tr></table>";

    // Provider and client.
    std::string prov = "<b>" + e(oGuion(c.emisorNombre)) + "</b>";
    // Each provider line after the name appears only when its field is filled; the name alone
    // falls back to "—".
    if (!c.emisorRut.empty())
        prov += "<br>RUT: " + e(c.emisorRut);
    if (!c.emisorProf.empty())
        prov += "<br>Profesional: " + e(c.emisorProf);
    if (!c.emisorDir.empty())
        prov += "<br>" + e(c.emisorDir);
    std::string cli = "<b>" + e(oGuion(c.cliNombre)) + "</b>";
    if (!c.cliRut.empty())
        cli += "<br>RUT: " + e(c.cliRut);
    // Address and city share one line joined by an em dash. The line is skipped when both are
    // blank.
    if (const std::string dir = unidos({c.cliDir, c.cliCiudad}, " — "); !dir.empty())
        cli += "<br>" + e(dir);
    if (const std::string cont = unidos({c.cliEmail, c.cliTel}, " · "); !cont.empty())
        cli += "<br>" + e(cont);
    // Builds one of the two equal, tinted boxes. titulo is a fixed literal and cuerpo is markup
    // that is already escaped, so neither is escaped again here.
    auto caja = [](const std::string& titulo, const std::string& cuerpo) {
        return "<td width=\"50%\" valign=\"top\" bgcolor=\"" + std::string(CELESTE) + "\" style=\"border:1px solid "
            + BORDE + "; padding:6px;\"><span style=\"font-size:8pt; font-weight:bold; color:" + AZUL + ";\">" + titulo
            + "</span><br>" + cuerpo + "</td>";
    };
    h += "<table width=\"100%\" cellspacing=\"6\" cellpadding=\"6\" style=\"margin-top:8px;\"><tr>"
        + caja("PROVEEDOR DE SERVICIOS", prov) + caja("CLIENTE", cli) + "</tr></table>";

    // Project band.
    h += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"6\" style=\"margin-top:6px;\"><tr><td bgcolor=\""
        + std::string(NAVY)
        + "\" style=\"color:#ffffff;\"><span style=\"font-size:8pt; color:#cbd5e1;\">Proyecto / Obra</span><br><b>"
        + e(oGuion(c.proyecto)) + "</b>" + (c.dirObra.empty() ? "" : "<br>" + e(c.dirObra)) + "</td></tr></table>";

    // Items.
    h += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\" border=\"1\" style=\"margin-top:10px; "
         "border-collapse:collapse; border-color:"
        + std::string(BORDE) + ";\"><tr bgcolor=\"" + NAVY + "\">";
    // Six headers for the six cells filas produces. The loop bound and the column tests below
    // depend on this order: 0 and 2 centred, 3 and up right-aligned, 5 bold.
    const char* cabeceras[] = {
        "N°", "Partida / Descripción del Servicio", "Unidad", "Cant.", "Precio Unit. (neto)", "Subtotal (neto)"};
    for (int i = 0; i < 6; ++i)
        h += std::string("<th style=\"color:#ffffff; font-size:9pt;\"") + (i >= 3 ? " align=\"right\"" : "") + ">"
            + cabeceras[i] + "</th>";
    h += "</tr>";
    const auto f = filas(c);
    // An empty item list still prints the header and one spanning grey line, so the table never
    // appears with a header only.
    if (f.empty())
        h += "<tr><td colspan=\"6\" align=\"center\" style=\"color:" + std::string(GRIS)
            + ";\">Sin ítems ingresados</td></tr>";
    for (std::size_t r = 0; r < f.size(); ++r) {
        // r % 2 is 0 for the first row, so the second, fourth and later even rows get the grey
        // band.
        h += std::string("<tr") + (r % 2 ? " bgcolor=\"" + std::string(GRIS_FILA) + "\"" : "") + ">";
        for (std::size_t k = 0; k < f[r].size(); ++k)
            h += std::string("<td")
                + (k == 0 || k == 2 ? " align=\"center\""
                        : k >= 3    ? " align=\"right\""
                                    : "")
                + (k == 5 ? " style=\"font-weight:bold;\"" : "") + ">" + e(f[r][k]) + "</td>";
        h += "</tr>";
    }
    h += "</table>";

    // Totals at the right.
    h += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" style=\"margin-top:8px;\"><tr><td "
         "width=\"55%\"></td>"
         "<td><table width=\"100%\" cellspacing=\"0\" cellpadding=\"5\" style=\"border:1px solid "
        + std::string(BORDE) + ";\">";
    // The net subtotal is always shown. The VAT row appears only when conIva is set, and the
    // total's label changes to match.
    h += "<tr><td>Subtotal neto:</td><td align=\"right\">" + fmtCLP(c.totales.neto) + "</td></tr>";
    if (c.conIva)
        h += "<tr><td>IVA 19%:</td><td align=\"right\">" + fmtCLP(c.totales.iva) + "</td></tr>";
    h += "<tr bgcolor=\"" + std::string(NAVY) + "\"><td style=\"color:#ffffff; font-weight:bold;\">" + etiquetaTotal(c)
        + "</td><td align=\"right\" style=\"color:#ffffff; font-weight:bold; font-size:12pt;\">"
        + fmtCLP(c.totales.total) + "</td></tr></table></td></tr></table>";

    // The notes box appears only when the trimmed notes are non-empty. eLineas keeps the user's
    // line breaks inside it.
    if (!c.notas.empty())
        h += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"6\" style=\"margin-top:10px; border:1px solid "
            + std::string(BORDE) + ";\"><tr><td><b>Alcances / Notas / Condiciones</b><br>" + eLineas(c.notas)
            + "</td></tr></table>";

    // Payment and validity print even when empty, which leaves just their labels. The validity
    // text is always followed by the fixed "desde la fecha de emisión".
    h += "<table width=\"100%\" cellspacing=\"6\" cellpadding=\"6\" style=\"margin-top:8px;\"><tr><td width=\"50%\" "
         "bgcolor=\""
        + std::string(GRIS_FILA) + "\"><b>Forma de pago:</b> " + e(c.pago) + "</td><td width=\"50%\" bgcolor=\""
        + GRIS_FILA + "\"><b>Validez de la oferta:</b> " + e(c.validez)
        + " desde la fecha de emisión</td></tr></table>";

    // Signature block at the right.
    h += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" style=\"margin-top:18px;\"><tr><td "
         "width=\"55%\"></td>"
         "<td align=\"center\">";
    // The signature is referred to by the name IMG_FIRMA rather than by c.firma's data, so whoever
    // lays out this HTML must supply a picture under that name. Without a signature, three line
    // breaks hold the same space above the line.
    h += c.firma.empty() ? std::string("<br><br><br>") : "<img src=\"" + std::string(IMG_FIRMA) + "\"><br>";
    // The signing line, drawn as a one-pixel dark table row.
    h += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td bgcolor=\"#1f2937\" height=\"1\" "
         "style=\"font-size:1pt;\">&nbsp;</td></tr></table>";
    // The bold line shows the profession if given, else the name, else "—". The name is added
    // below it whenever present, so with no profession the name appears on both lines.
    h += "<b>" + e(oGuion(c.emisorProf.empty() ? c.emisorNombre : c.emisorProf)) + "</b>";
    if (!c.emisorNombre.empty())
        h += "<br>" + e(c.emisorNombre);
    if (!c.emisorRut.empty())
        h += "<br>RUT: " + e(c.emisorRut);
    if (!c.emisorEmail.empty())
        h += "<br>" + e(c.emisorEmail);
    h += "</td></tr></table>";

    // Footer band: the stored issuer and the quotation's number.
    h += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"5\" style=\"margin-top:16px;\"><tr bgcolor=\""
        + std::string(GRIS_FILA) + "\"><td style=\"font-size:8pt; color:" + GRIS + ";\">"
        + e(unidos({c.efectivo.nombre, c.efectivo.web}, " · "))
        + "</td><td align=\"right\" style=\"font-size:8pt; color:" + GRIS + ";\">Cotización N° " + e(c.numero)
        + "</td></tr></table>";
    h += "</body></html>";
    return h;
}

// ── the Word quotation ──

std::string wordCotizacion(const Cotizacion& c)
{
    // CSS for an A4 portrait page with 2 cm margins. The named @page and the div.WordSection1 rule
    // follow the Word HTML convention for page setup. table.items and td.caja give the item and
    // total cells their borders.
    const std::string estilos =
        "@page { size:21.0cm 29.7cm; margin:2.0cm 2.0cm 2.0cm 2.0cm; }\n"
        "@page WordSection1 { size:21.0cm 29.7cm; margin:2.0cm 2.0cm 2.0cm 2.0cm; mso-page-orientation:portrait; }\n"
        "div.WordSection1 { page:WordSection1; }\n"
        "body { font-family:Calibri, Carlito, Arial, sans-serif; font-size:10pt; color:#1f2937; }\n"
        "p { margin:0 0 4pt 0; }\n"
        "table { border-collapse:collapse; }\n"
        "td, th { font-size:9pt; }\n"
        "table.items td, table.items th, td.caja { border:0.75pt solid #94a3b8; padding:3pt 5pt; }\n";
    // The heading uses the stored issuer's name and falls back to "Caudalix" when none is stored.
    // The printable version always shows the fixed brand instead.
    const std::string nombre = c.efectivo.nombre.empty() ? std::string("Caudalix") : c.efectivo.nombre;
    std::string b;
    b += "<table width=\"100%\"><tr><td><span style=\"font-size:20pt; font-weight:bold; color:" + std::string(NAVY)
        + ";\">" + e(nombre) + "</span></td><td align=\"right\"><b style=\"font-size:13pt; color:" + AZUL
        + ";\">COTIZACIÓN N° " + e(c.numero) + "</b><br>Fecha: " + e(c.fecha) + " · Validez: " + e(c.validez)
        + "</td></tr></table>\n";
    // The provider box here omits RUT and address; email and phone share one line.
    std::string prov = "<b>Proveedor</b><br>" + e(oGuion(c.emisorNombre));
    if (!c.emisorProf.empty())
        prov += "<br>Prof.: " + e(c.emisorProf);
    if (const std::string cont = unidos({c.emisorEmail, c.emisorTel}, " · "); !cont.empty())
        prov += "<br>" + e(cont);
    std::string cli = "<b>Cliente</b><br>" + e(oGuion(c.cliNombre));
    // RUT gets its "RUT: " prefix only when present, so unidos can drop it entirely. City and
    // phone are not printed in this version.
    if (const std::string datos = unidos({c.cliRut.empty() ? "" : "RUT: " + c.cliRut, c.cliDir}, " · "); !datos.empty())
        cli += "<br>" + e(datos);
    b += "<table width=\"100%\" style=\"margin-top:8pt;\"><tr><td width=\"50%\" valign=\"top\" style=\"background:"
        + std::string(CELESTE) + "; border:0.75pt solid " + BORDE + "; padding:5pt;\">" + prov
        + "</td><td width=\"50%\" valign=\"top\" style=\"background:" + CELESTE + "; border:0.75pt solid " + BORDE
        + "; padding:5pt;\">" + cli + "</td></tr></table>\n";
    b += "<table width=\"100%\" style=\"margin-top:6pt;\"><tr><td style=\"background:" + std::string(NAVY)
        + "; color:#ffffff; padding:5pt;\"><b>Proyecto / Obra: " + e(oGuion(c.proyecto)) + "</b>"
        + (c.dirObra.empty() ? "" : "<br>" + e(c.dirObra)) + "</td></tr></table>\n";
    // The class items makes the CSS border rule apply to every cell. With no items, only the
    // header row is printed: this version has no placeholder line.
    b += "<table class=\"items\" width=\"100%\" style=\"margin-top:8pt;\"><tr style=\"background:" + std::string(NAVY)
        + "; color:#ffffff;\">";
    for (const char* t : {"N°", "Descripción del Servicio", "Unidad", "Cant.", "P.Unit. (neto)", "Subtotal (neto)"})
        b += std::string("<th style=\"color:#ffffff;\">") + t + "</th>";
    b += "</tr>\n";
    const auto f = filas(c);
    for (std::size_t r = 0; r < f.size(); ++r) {
        // Alternate rows are shaded through a style background rather than the bgcolor attribute.
        b += std::string("<tr") + (r % 2 ? " style=\"background:" + std::string(GRIS_FILA) + ";\"" : "") + ">";
        for (std::size_t k = 0; k < f[r].size(); ++k)
            b += std::string("<td") + (k >= 3 ? " align=\"right\"" : "") + ">" + e(f[r][k]) + "</td>";
        b += "</tr>\n";
    }
    b += "</table>\n";
    // The totals at the right: a spacer cell, then label and amount in bordered cells (a table
    // floated to the right is dropped by some word processors).
    auto filaTotal = [](const std::string& etiqueta, const std::string& monto, bool destacada) {
        // A highlighted row gets the navy background on both its label and amount cells, and its
        // texts are bolded. The first cell of every row is the empty 50% spacer.
        const std::string fondo = destacada ? " style=\"background:" + std::string(NAVY) + "; color:#ffffff;\"" : "";
        return "<tr><td width=\"50%\"></td><td class=\"caja\"" + fondo + ">" + (destacada ? "<b>" : "") + etiqueta
            + (destacada ? "</b>" : "") + "</td><td class=\"caja\" align=\"right\"" + fondo + ">"
            + (destacada ? "<b>" : "") + monto + (destacada ? "</b>" : "") + "</td></tr>";
    };
    // The net subtotal is always printed; the VAT row is printed only when conIva is set.
    b +=
        "<table width=\"100%\" style=\"margin-top:6pt;\">" + filaTotal("Subtotal neto:", fmtCLP(c.totales.neto), false);
    if (c.conIva)
        b += filaTotal("IVA 19%:", fmtCLP(c.totales.iva), false);
    b += filaTotal(etiquetaTotal(c), fmtCLP(c.totales.total), true) + "</table>\n";
    if (!c.notas.empty())
        b += "<p style=\"margin-top:8pt;\"><b>Alcances / Notas:</b><br>" + eLineas(c.notas) + "</p>\n";
    b += "<p style=\"margin-top:6pt;\"><b>Forma de pago:</b> " + e(c.pago) + "</p>\n<p><b>Validez:</b> " + e(c.validez)
        + "</p>\n";
    b += "<table width=\"100%\" style=\"margin-top:18pt;\"><tr><td width=\"55%\"></td><td align=\"center\">";
    // Unlike the printable version, the signature's data address is placed directly in the img
    // tag.
    if (!c.firma.empty()) {
        // At most 180 pt wide and 70 pt high, its proportions kept.
        std::string tam = "height:70pt;";
        // The signature is scaled only when dimensionesImagen reports a positive width and height.
        // Otherwise it keeps the fixed 70pt height and the word processor chooses the width.
        if (const auto d = dimensionesImagen(bytesDeDireccion(c.firma)); d && d->ancho > 0 && d->alto > 0) {
            // The image's own size is treated as points. For example, 600×200 gives min(1, 0.3,
            // 0.35) = 0.3, so 180×60pt. A 100×50 image gives min(1, 1.8, 1.4) = 1 and stays
            // 100×50pt, because 1.0 stops any enlargement.
            const double escala = std::min({1.0, 180.0 / d->ancho, 70.0 / d->alto});
            tam = "width:" + fixed(d->ancho * escala, 1) + "pt; height:" + fixed(d->alto * escala, 1) + "pt;";
        }
        // The data address is escaped too, so a quote inside it cannot end the src attribute.
        b += "<img src=\"" + e(c.firma) + "\" style=\"" + tam + "\"><br>";
    } else
        b += "<br><br><br>";
    // The paragraph's top border serves as the signing line. Unlike the printable version, no RUT
    // is printed under the name.
    b += "<p style=\"border-top:0.75pt solid #1f2937; padding-top:3pt;\"><b>"
        + e(oGuion(c.emisorProf.empty() ? c.emisorNombre : c.emisorProf)) + "</b>"
        + (c.emisorNombre.empty() ? "" : "<br>" + e(c.emisorNombre))
        + (c.emisorEmail.empty() ? "" : "<br>" + e(c.emisorEmail)) + "</p></td></tr></table>\n";
    // This footer prints the fixed brand and the product's web page. The printable footer uses the
    // stored issuer's name and web instead.
    b += "<table width=\"100%\" style=\"margin-top:14pt;\"><tr style=\"background:" + std::string(GRIS_FILA)
        + ";\"><td style=\"font-size:8pt; color:" + GRIS + ";\">Caudalix · " + e(c.webProducto)
        + "</td><td align=\"right\" style=\"font-size:8pt; color:" + GRIS + ";\">Cotización N° " + e(c.numero)
        + "</td></tr></table>\n";
    // report::marcoWord combines the title, the styles and the body into the finished document.
    return report::marcoWord("Cotización " + c.numero, estilos, b);
}

}  // namespace cx::presupuesto
