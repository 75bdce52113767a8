/*
 * Builds the whole technical-specification and calculation report as one HTML string, which
 * marcoWord wraps with the page styles. eettDocumento calls the section writers in a fixed order:
 * cover, general clauses, drinking water, sewer UEH, optional rainwater and fire sections, the
 * fixed specifications, an optional budget and the closing note. The project type is looked up by
 * key in a built-in table and supplies the type-specific wording. The small helpers in the
 * anonymous namespace emit headings, paragraphs, lists and tables. Data text is escaped by e()
 * before it enters markup, while p() takes markup exactly as given.
 */
#include "eett.h"

#include "calculator/reports/escape.h"
#include "calculator/reports/html.h"
#include "calculator/reports/word.h"
#include "common/format.h"

namespace cx::report {

namespace {

constexpr const char* NAVY = "#0f2744";
constexpr const char* AZUL = "#1d4ed8";
constexpr const char* CELESTE = "#eff6ff";
constexpr const char* GRIS = "#6b7280";
constexpr const char* GRIS_FILA = "#f3f4f6";
constexpr const char* BORDE = "#cbd5e1";

// US Letter portrait; Arial 11 pt, line height 1.4, justified paragraphs.
constexpr const char* ESTILOS =
    "@page { size:21.59cm 27.94cm; margin:2.5cm 2.0cm 2.5cm 2.5cm; }\n"
    "@page WordSection1 { size:21.59cm 27.94cm; margin:2.5cm 2.0cm 2.5cm 2.5cm; mso-header-margin:1.25cm; "
    "mso-footer-margin:1.25cm; mso-page-orientation:portrait; }\n"
    "div.WordSection1 { page:WordSection1; }\n"
    "body { font-family:Arial, 'Liberation Sans', sans-serif; font-size:11pt; line-height:1.4; color:#1f2937; }\n"
    "p { margin:0 0 6pt 0; text-align:justify; }\n"
    "li { text-align:justify; }\n"
    "h1 { font-family:Arial, 'Liberation Sans', sans-serif; font-size:16pt; font-weight:bold; color:#0f2744; "
    "text-align:center; border-bottom:2pt solid #1d4ed8; "
    "padding-bottom:3pt; margin:18pt 0 10pt 0; }\n"
    "h2 { font-family:Arial, 'Liberation Sans', sans-serif; font-size:13pt; font-weight:bold; color:#1d4ed8; "
    "margin:14pt 0 6pt 0; }\n"
    "h3 { font-family:Arial, 'Liberation Sans', sans-serif; font-size:11pt; font-weight:bold; color:#0f2744; "
    "margin:10pt 0 4pt 0; }\n"
    "table { border-collapse:collapse; }\n"
    "td, th { font-size:10pt; }\n";

// A forced page break. It ends the cover and comes before the specifications and the budget, so
// each of these starts on a new page.
const std::string SALTO_PAGINA = "<br clear=\"all\" style=\"page-break-before:always\">\n";

// Escapes HTML special characters in text taken from the project data before it is placed in
// markup.
std::string e(const std::string& s)
{
    return escaparHtml(s);
}

// Turns a colour constant into std::string, so a chain of + can begin with a constant.
std::string s(const char* c)
{
    return c;
}

// The headings escape their text. p() below does not, so callers pass plain text to pt() and
// already-built markup to p().
std::string h1(const std::string& t)
{
    return "<h1>" + e(t) + "</h1>\n";
}
std::string h2(const std::string& t)
{
    return "<h2>" + e(t) + "</h2>\n";
}
std::string h3(const std::string& t)
{
    return "<h3>" + e(t) + "</h3>\n";
}
// A paragraph of markup already escaped (bold parts inside).
std::string p(const std::string& marcado)
{
    return "<p>" + marcado + "</p>\n";
}
std::string pt(const std::string& texto)
{
    return p(e(texto));
}
// Returns markup, so its result goes into p(). Passing it to pt() would escape the tags as well.
std::string b(const std::string& t)
{
    return "<b>" + e(t) + "</b>";
}

// Each item is escaped on its own. An empty vector still gives an empty list element.
std::string lista(const std::vector<std::string>& items)
{
    std::string h = "<ul>\n";
    for (const std::string& i : items)
        h += "<li>" + e(i) + "</li>\n";
    return h + "</ul>\n";
}

// The inline style shared by every bordered cell, so the borders of datos and cuadro match.
std::string celda()
{
    return "border:0.75pt solid " + s(BORDE) + "; padding:3pt 6pt";
}

// Label/value rows; `negrita` marks the values printed in bold.
std::string datos(const std::vector<std::pair<std::string, std::string>>& filas, const std::string& negrita = "")
{
    // The label column is fixed at 40 %, with a light fill and a bold label. A value is bold only
    // when its label equals negrita exactly, for example "Caudal de diseño Q:" in the rainwater
    // section. With the default empty negrita, only a row whose label is empty would match.
    std::string h = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\" style=\"width:100%; "
                    "border-collapse:collapse; margin:6pt 0 10pt 0\">\n";
    for (const auto& [k, v] : filas)
        h += "<tr><td width=\"40%\" bgcolor=\"" + s(CELESTE) + "\" style=\"width:40%; " + celda()
            + "; font-weight:bold; color:" + NAVY + "\">" + e(k) + "</td><td style=\"" + celda()
            + (k == negrita ? "; font-weight:bold" : "") + "\">" + e(v) + "</td></tr>\n";
    return h + "</table>\n";
}

// One cell of cuadro. Callers fill it by position in member order (texto, columnas, negrita,
// fondo, color, derecha), so {"TOTAL", 1, true} is a bold cell one column wide.
struct Celda {
    std::string texto;
    int columnas = 1;
    bool negrita = false;
    std::string fondo;  // the row's zebra colour when empty
    std::string color;  // the text's own colour when empty
    bool derecha = false;
};

std::string cuadro(const std::vector<std::string>& columnas, const std::vector<std::vector<Celda>>& filas)
{
    std::string h = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\" style=\"width:100%; "
                    "border-collapse:collapse; margin:6pt 0 10pt 0\">\n<tr>";
    for (const std::string& c : columnas)
        h += "<th bgcolor=\"" + s(NAVY) + "\" style=\"" + celda() + "; color:#ffffff; font-weight:bold\">" + e(c)
            + "</th>";
    h += "</tr>\n";
    // The zebra colouring counts every body row, total rows included. The first row is white, the
    // second grey, and so on.
    bool impar = false;
    for (const auto& fila : filas) {
        h += "<tr>";
        for (const Celda& c : fila) {
            h += "<td";
            // The colspan attribute is written only above 1. The callers keep each row's spans
            // summed to the number of headers, which keeps the table rectangular.
            if (c.columnas > 1)
                h += " colspan=\"" + std::to_string(c.columnas) + "\"";
            const std::string fondo = c.fondo.empty() ? s(impar ? GRIS_FILA : "#ffffff") : c.fondo;
            // A cell's own fill is written both as bgcolor and as a CSS background. The zebra fill
            // is written only as bgcolor.
            h += " bgcolor=\"" + fondo + "\" style=\"" + celda() + (c.fondo.empty() ? "" : "; background:" + fondo)
                + (c.negrita ? "; font-weight:bold" : "") + (c.color.empty() ? "" : "; color:" + c.color)
                + (c.derecha ? "; text-align:right" : "") + "\">" + e(c.texto) + "</td>";
        }
        h += "</tr>\n";
        impar = !impar;
    }
    return h + "</table>\n";
}

std::string regla()
{
    return "<hr style=\"border:none; border-top:1.5pt solid " + s(AZUL) + "; margin:14pt 0\">\n";
}

std::string centrado(const std::string& marcado, const std::string& estilo)
{
    return "<p align=\"center\" style=\"text-align:center; " + estilo + "\">" + marcado + "</p>\n";
}

// Capitals spaced out for the cover ("C A U D A L I X").
std::string espaciado(const std::string& t)
{
    std::string out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        out += t[i];
        // A byte whose top two bits are 10 continues the previous UTF-8 character, so no space is
        // put before it. For "ÑO" (bytes C3 91 4F), no space goes between C3 and 91, and one space
        // goes before 4F, giving "Ñ O". The last character never gets a trailing space.
        const bool sigueLetra = i + 1 < t.size() && (static_cast<unsigned char>(t[i + 1]) & 0xC0) != 0x80;
        if (sigueLetra)
            out += ' ';
    }
    return out;
}

std::string portada(const DatosEETT& d, const TipoProyecto& tipo)
{
    const Emisor& em = d.emisor;
    std::string h = "<div align=\"center\" style=\"text-align:center; margin-top:30pt\">\n";
    // rfind at position 0 tests the prefix. The logo image is used only for the project's own
    // issuer and only when it is a data:image URI. Otherwise the cover shows the spaced capitals
    // of the issuer's name, or the built-in name when the issuer is not its own or has no name.
    if (em.esPropia && em.logo.rfind("data:image/", 0) == 0)
        h += centrado("<img src=\"" + e(em.logo) + "\" style=\"max-height:80pt; max-width:280pt\" alt=\"\">", "");
    else
        h += centrado(e(espaciado(mayusculas(em.esPropia && !em.nombre.empty() ? em.nombre : "CAUDALIX"))),
            "font-size:24pt; font-weight:bold; color:" + s(NAVY));
    h += centrado("DISEÑO · INGENIERÍA · COORDINACIÓN", "font-size:9pt; letter-spacing:2pt; color:" + s(GRIS));
    h += regla();
    h += centrado("MEMORIA DE CÁLCULO Y ESPECIFICACIONES TÉCNICAS<br>DE INSTALACIONES SANITARIAS",
        "font-size:17pt; font-weight:bold; color:" + s(NAVY));
    h +=
        centrado(e(mayusculas(d.proyecto)), "font-size:14pt; font-weight:bold; color:" + s(AZUL) + "; margin-top:12pt");
    h += "<table align=\"center\" cellspacing=\"0\" cellpadding=\"5\" style=\"margin:8pt auto\"><tr><td bgcolor=\""
        + s(AZUL) + "\" style=\"color:#ffffff; font-weight:bold; font-size:10pt; padding:4pt 14pt\">"
        + e(mayusculas(tipo.etiqueta)) + "</td></tr></table>\n";
    h += regla() + "</div>\n";
    // datos escapes these values. The feasibility row always gets "N° " in front, even when the
    // number is empty.
    h += datos({{"Proyecto:", d.proyecto}, {"Tipo:", tipo.etiqueta}, {"Ubicación:", d.ubicacion},
        {"Comuna / Región:", d.comuna}, {"Propietario:", d.propietario}, {"Proyectista:", d.proyectista},
        {"N° de Proyecto:", d.numero}, {"Etapa:", d.etapa}, {"Certificado de Factibilidad:", "N° " + d.factibilidad},
        {"Empresa Sanitaria:", d.sanitaria}, {"Fecha:", d.fecha}});
    if (em.esPropia) {
        std::string firma = "<b>" + e(em.profesional) + "</b>";
        if (!em.titulo.empty())
            firma += " — " + e(em.titulo);
        std::string contacto;
        // The contact parts are joined with " · " and empty ones are skipped. Each part is escaped
        // before it is joined, so the separator stays literal. With only email and web set, the
        // result is "email · web".
        for (const std::string* c : {&em.email, &em.telefono, &em.web})
            if (!c->empty())
                contacto += (contacto.empty() ? "" : " · ") + e(*c);
        h += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"6\" style=\"width:100%; margin:6pt 0\"><tr><td "
             "bgcolor=\""
            + s(CELESTE) + "\" style=\"border:1pt solid " + BORDE + "; padding:6pt\">" + firma;
        if (!contacto.empty())
            h += "<br><span style=\"font-size:9pt; color:" + s(GRIS) + "\">" + contacto + "</span>";
        h += "</td></tr></table>\n";
    }
    h += centrado("Documento generado automáticamente por Caudalix Calculadora v" + e(d.version),
        "font-size:8pt; color:" + s(GRIS) + "; margin-top:14pt");
    return h + SALTO_PAGINA;
}

// Counts and unit values go through plainNumber. The water totals use fixed with two decimals
// instead.
std::string cantidad(double v)
{
    return plainNumber(v);
}

std::string generalidades(const DatosEETT& d, const TipoProyecto& tipo)
{
    std::string h = h2("1.0.- GENERALIDADES");
    h += p("La presente memoria describe el proyecto de instalaciones sanitarias de agua potable y alcantarillado de "
           "aguas servidas correspondiente a un "
        + b(mayusculas(tipo.descripcion)) + ", " + e(tipo.uso) + ", ubicado en " + b(d.ubicacion) + ", comuna de "
        + b(d.comuna) + ", denominado " + b(d.proyecto) + ".");
    // pt() escapes the whole sentence, including the meter diameter inserted in it.
    h += pt("El abastecimiento de agua potable se realiza mediante un medidor (MAP) de " + d.diametroMedidor
        + " de diámetro, alimentado desde la matriz existente en el punto de conexión indicado en el certificado de "
          "factibilidad. Las aguas servidas se evacuan gravitacionalmente al colector público señalado en el mismo "
          "certificado.");
    // seccionExtra is a C string. The paragraph appears only when its first character is not the
    // terminator, that is, only when the text is not empty.
    if (*tipo.seccionExtra)
        h += p("<b>Consideraciones específicas: </b>" + e(tipo.seccionExtra));

    h += h2("1.1.- ANTECEDENTES");
    // Starting from std::string lets + append the C-string ejemplo.
    h += pt(std::string("Para el estudio del proyecto se han tomado en cuenta: el ") + tipo.ejemplo
        + ", y se cumplen los criterios de las siguientes normas chilenas:");
    std::vector<std::string> normas = {"NCh 1104 Of. 2015 — Diseño de redes de agua potable.",
        "NCh 1105 Of. 2019 — Diseño de redes de alcantarillado.", "NCh 2485 — Cálculo del Gasto Máximo Probable (QMP).",
        "D.S. N° 50 MOP — Reglamento RIDAA."};
    // The optional norms follow only the include flags. They are listed even when no rainwater
    // data was passed.
    if (d.incluirAguasLluvias)
        normas.push_back("Manual de Aguas Lluvias MINVU — Método Racional / IDF DOH-MOP.");
    if (d.incluirRci)
        normas.push_back("NCh 935 / NFPA 13 — Red contra incendio (gabinetes y rociadores automáticos).");
    h += lista(normas);

    h += h2("1.2.- FACTIBILIDAD TÉCNICA");
    h += pt("La propiedad en cuestión cuenta con factibilidad técnica N° " + d.factibilidad + " otorgada por "
        + d.sanitaria + ".");

    h += h2("1.3.- NORMAS Y REGLAMENTOS");
    h += pt("Las obras se ejecutarán conforme a los documentos que se indican, los que se entienden conocidos por el "
            "contratista:");
    h += lista({"Los planos del proyecto y sus detalles.", "Las presentes especificaciones técnicas.",
        "El Reglamento de Instalaciones Domiciliarias de Agua Potable y Alcantarillado (RIDAA).",
        "Las instrucciones de instalación de los fabricantes de materiales y artefactos.",
        "Las normas del Instituto Nacional de Normalización (INN) aplicables.",
        "Las disposiciones de la empresa sanitaria y de la Superintendencia de Servicios Sanitarios.",
        "Las prescripciones de seguridad e higiene en faenas de construcción."});
    h += pt("El contratista es responsable de la correcta ejecución de las obras y de su conformidad con los "
            "documentos señalados; cualquier discrepancia entre ellos deberá consultarla al proyectista antes de "
            "ejecutar la partida afectada.");

    h += h2("1.4.- PRUEBAS PARCIALES Y FINALES");
    h += pt("Las redes se someterán a las pruebas parciales y finales que exige el reglamento antes de la inspección "
            "de la empresa sanitaria. No se introducirá modificación alguna al proyecto sin la aprobación previa del "
            "proyectista y de dicha inspección.");

    h += h2("1.5.- DE LOS CONTRATISTAS");
    h += pt("Las obras serán ejecutadas solo por contratistas inscritos en el registro de " + d.sanitaria + ".");

    h += h2("1.6.- DE LAS OBRAS");
    h += pt("Antes de excavar, el contratista verificará la ubicación de las instalaciones existentes enterradas y "
            "las posibles interferencias con otras redes, y efectuará ante la empresa sanitaria los trámites que "
            "correspondan para la conexión y la recepción de las obras.");

    h += h2("1.7.- APORTES, DERECHOS Y LEYES SOCIALES");
    h += pt("Los aportes, derechos, permisos, leyes sociales y seguros que demanden las obras serán de cargo del "
            "contratista y estarán incluidos en su presupuesto.");

    h += h2("1.8.- PLANOS");
    h += pt("Los planos del proyecto tienen carácter DEFINITIVO. Terminadas las obras, el contratista entregará al "
            "propietario los planos de construcción con las modificaciones aprobadas durante la ejecución.");
    return h;
}

std::string aguaPotable(const DatosEETT& d)
{
    // QI is the sum of count × unit flow, and n is the total count. For example, three fixtures at
    // 12 L/min and one at 10 L/min give QI = 46.00 and "4 Artef.".
    double qi = 0, n = 0;
    std::vector<std::vector<Celda>> filas;
    for (const FilaArtefactoEETT& a : d.artefactos) {
        qi += a.cantidad * a.unitario;
        n += a.cantidad;
        filas.push_back({{a.nombre}, {a.simb.empty() ? "—" : a.simb}, {cantidad(a.cantidad)}, {plainNumber(a.unitario)},
            {fixed(a.cantidad * a.unitario, 2)}});
    }
    // With no fixtures, a single row spanning all five columns keeps the table's shape.
    if (filas.empty())
        filas.push_back({{"— Sin artefactos ingresados —", 5}});
    const std::string qiTxt = fixed(qi, 2);
    // The totals row spans 1+2+1+1 = 5 columns and the QMP row spans 3+1+1, matching the five
    // headers. Both rows also take part in the zebra colouring.
    filas.push_back(
        {{"TOTAL", 1, true}, {cantidad(n) + " Artef.", 2, true}, {"QI =", 1, true}, {qiTxt + " L/min", 1, true}});
    filas.push_back({{"", 3}, {"QMP =", 1, true}, {d.qmp + " L/min", 1, true}});

    std::string h = h2("2.0.- RED DE AGUA POTABLE");
    h += pt("El caudal total instalado se muestra a continuación:");
    // QMP is printed as passed in d.qmp; nothing here derives it from QI.
    h += p("<b>Q.I. = " + e(qiTxt) + " L/min&nbsp;&nbsp;&nbsp;&nbsp;Q.M.P. = " + e(d.qmp) + " L/min</b> ("
        + e(d.metodoQmp) + ")");
    h += h3("CUADRO DE GASTO POR ARTEFACTO AF");
    h += cuadro({"Artefacto", "Simbología", "Cantidad", "Gasto (L/min)", "Gasto Total (L/min)"}, filas);

    h += h2("2.1.- GASTO MÁXIMO PROBABLE");
    // The flag chooses whether to print the NCh 2485 formula or to name the method and its input.
    // Either way, the result line that follows shows d.qmp.
    if (d.formulaNch2485) {
        h += p("<b>Q.M.P. = 1.7391 × QI<sup>0.6891</sup> [L/min]</b>");
        h += pt("Reemplazando con QI = " + qiTxt + " L/min:");
    } else {
        h += pt("El gasto máximo probable se calcula por el método " + d.metodoQmp
            + ", vigente para el país del "
              "proyecto, a partir de "
            + d.entradaMetodo + " (QI = " + qiTxt + " L/min):");
    }
    h += p("<b>Q.M.P. = " + e(d.qmp) + " L/min</b>");

    h += h2("2.2.- MEDIDOR DE AGUA POTABLE");
    h += h3("2.2.1.- CÁLCULO DE MEDIDOR Y PÉRDIDA DE CARGA");
    h += pt("De acuerdo con el gasto máximo probable, se proyecta la siguiente conexión a la red pública:");
    h += lista(
        {"Arranque de " + d.arranqueDn + " en " + d.arranqueMaterial + ", de " + d.arranqueLongitud + " m de longitud.",
            "Medidor de agua potable (MAP) de " + d.diametroMedidor + " de diámetro."});
    return h;
}

std::string alcantarillado(const DatosEETT& d)
{
    double total = 0, n = 0;
    std::vector<std::vector<Celda>> filas;
    // This has the same shape as the water table, but the UEH totals go through plainNumber rather
    // than two fixed decimals.
    for (const FilaArtefactoEETT& a : d.ueh) {
        total += a.cantidad * a.unitario;
        n += a.cantidad;
        filas.push_back({{a.nombre}, {a.simb.empty() ? "—" : a.simb}, {cantidad(a.cantidad)}, {plainNumber(a.unitario)},
            {plainNumber(a.cantidad * a.unitario)}});
    }
    if (filas.empty())
        filas.push_back({{"— Sin artefactos UEH ingresados —", 5}});
    // The count label spans two columns, so this row also sums to five columns: 2+1+1+1.
    filas.push_back({{"Cantidad de Artefactos:", 2, true}, {cantidad(n), 1, true}, {"TOTAL:", 1, true},
        {plainNumber(total) + " UEH", 1, true}});
    std::string h = h2("3.0.- CÁLCULO DE U.E.H.");
    h += pt("Las unidades de equivalencia hidráulica de descarga (U.E.H.) de los artefactos se asignan según la clase "
            "de instalación del proyecto, y con su total se dimensionan las descargas y colectores de aguas "
            "servidas:");
    h += h3("CUADRO DE UEH");
    h += cuadro({"Artefacto", "Simbología", "Cantidad", "UEH/u", "Total UEH"}, filas);
    return h;
}

std::string aguasLluvias(const AguasLluviasEETT& a)
{
    std::string h = h2("4.0.- AGUAS LLUVIAS");
    h += pt("El caudal de aguas lluvias se determina por el Método Racional, Q = C · I · A / 360, según el Manual de "
            "Aguas Lluvias del MINVU, con la intensidad de diseño obtenida de las curvas IDF de la DOH-MOP para la "
            "localidad del proyecto.");
    // The rainwater values arrive as preformatted strings and are printed as they are. Only the
    // design-flow row is bold.
    h += datos({{"Ciudad / Localidad:", a.ciudad}, {"Período de retorno (T):", a.periodo},
                   {"Intensidad I de diseño:", a.intensidad}, {"Área aportante A:", a.area},
                   {"Caudal de diseño Q:", a.caudal}},
        "Caudal de diseño Q:");
    h += p("<b>Componentes del sistema:</b>");
    h += lista({"Canaleta de captación Ø 125 mm, verificada con Manning n = 0.011.",
        "Bajada de aguas lluvias DN 110 mm.", "Celdas de drenaje de 95 % de porosidad, envueltas en geotextil.",
        "Sumidero con cámara de sedimentación; capacidad Q = Cd·L·B·√(2gh), con Cd = 0.65.",
        "Cámara de inspección de aguas lluvias.", "Descarga DN 160 mm, verificada con n = 0.013."});
    h += p("<b>Curva de Recarga:</b> el volumen de almacenamiento es el máximo, entre las duraciones de lluvia "
           "analizadas, de la diferencia entre el volumen afluente y el volumen infiltrado. Las celdas se especifican "
           "para tránsito vehicular, con una resistencia de 25 t/m².");
    return h;
}

std::string incendio(int numero)
{
    // The section number comes from the caller: 4 without a rainwater section, 5 with one.
    std::string h = h2(std::to_string(numero) + ".0.- RED CONTRA INCENDIO (RCI)");
    h += pt("La red contra incendio se diseña conforme a las normas:");
    h += lista({"NCh 935 — Gabinetes BIE (Boca de Incendio Equipada).",
        "NFPA 13 — Rociadores automáticos (Sprinklers).", "OGUC Art. 4.3 — Protección contra incendio."});
    h += h3("Gabinete BIE — NCh 935");
    h += datos({{"N° de gabinetes:", "2 gabinete(s) simultáneo(s)"}, {"Caudal por gabinete:", "100 L/min mínimo"},
        {"Caudal total de diseño:", "200 L/min"}, {"Presión mínima en lanza:", "3.5 bar (350 kPa)"},
        {"Altura de instalación:", "0.90-1.50 m (válvula)"}, {"Autonomía mínima:", "60 minutos"}});
    h += p("<b>Componentes del gabinete BIE:</b>");
    h += lista(
        {"Manguera semirrígida DN 25 de 30 m de longitud.", "Pitón regulable (chorro y niebla).", "Válvula de ángulo.",
            "Presostato.", "Señalética \"GABINETE CONTRA INCENDIO\" — \"ROMPER EN CASO DE INCENDIO\"."});
    h += h3("Sistema de Rociadores — NFPA 13");
    h += lista({"Riesgo Ligero: separación máx. 4.6 × 4.6 m, presión mínima 0.5 bar.",
        "Riesgo Ordinario: separación máx. 6.1 × 4.6 m, presión mínima 0.7 bar.",
        "Riesgo Extraordinario: separación máx. 3.7 × 3.7 m, presión mínima 1.2 bar.",
        "Temperatura de ampolla: 57–79°C estándar / 93–141°C especial."});
    return h;
}

std::string especificaciones()
{
    // The specifications start on a new page under their own h1, and their numbering restarts at
    // 1.0.
    std::string h = SALTO_PAGINA + h1("ESPECIFICACIONES TÉCNICAS");
    h += h2("1.0.- RED DE AGUA FRÍA");
    h += h3("1.1.- CAÑERÍAS DE PPR PN 16");
    h += pt("La red interior de agua fría se ejecutará en cañería de polipropileno random (PPR) PN 16, y la de agua "
            "caliente en PPR PN 20, de fabricantes con control de calidad certificado.");
    h += h3("1.2.- FITTINGS");
    h += pt("Los fittings serán de PPR del mismo fabricante de la cañería, unidos por termofusión con las herramientas "
            "y los tiempos que el fabricante indica.");
    h += h3("1.3.- LLAVES DE PASO");
    h += pt("Cada baño llevará una llave de paso general con roseta cromada, ubicada en un lugar accesible.");
    h += h3("1.4.- VÁLVULAS");
    h += pt("Desde 25 mm de diámetro se usarán válvulas de compuerta o tipo Peet.");
    h += h3("1.5.- PRUEBA DE PRESIÓN");
    h += pt("La red se probará por sectores de 20 m o más, a una presión de 10 kg/cm² mantenida durante al menos 10 "
            "minutos, sin que se observen pérdidas ni descenso de la presión.");

    h += h2("2.0.- RED DE AGUA CALIENTE");
    h += pt("La red de agua caliente, desde el calentador hasta los artefactos, se ejecutará en PPR PN 20 unido por "
            "termofusión; los tramos exteriores al edificio se ejecutarán en HDPE PN 10. Se probará a 10 kg/cm² "
            "durante 10 minutos.");

    h += h2("3.0.- ALCANTARILLADO DE AGUAS SERVIDAS");
    h += pt("Las aguas servidas se descargarán gravitacionalmente al colector existente, a través de la unión "
            "domiciliaria que indica el certificado de factibilidad.");
    h += h3("3.1.- EXCAVACIONES, RELLENOS Y RETIROS DE EXCEDENTES");
    h += pt("Las excavaciones tendrán el ancho y la profundidad que indican los planos. El relleno se ejecutará por "
            "capas compactadas de no más de 0.25 m de espesor, y los excedentes se retirarán a botadero autorizado.");
    h += h3("3.2.- CÁMARA DE INSPECCIÓN");
    h +=
        pt("Las cámaras serán impermeables. Radier de hormigón de 170 kg de cemento por m³ y 0.15 m de espesor; "
           "banquetas con pendiente de 33 % hacia la canaleta; muros de albañilería de ladrillo de 0.15 m hasta 1.20 m "
           "de altura y de 0.20 m sobre ella; abertura superior de 0.60 × 0.60 m.");
    h += h3("3.3.- TUBERÍAS DE POLICLORURO DE VINILO (P.V.C.)");
    h += pt("Las tuberías serán de PVC sanitario SN 4, tipo \"Vinilit-S\" o \"Duratec\", conforme a NCh 1635 Of. 80.");
    h += h3("3.4.- INSTALACIÓN Y FIJACIONES");
    h += pt("Las tuberías se fijarán con abrazaderas cada 2.0 m en recorridos verticales y cada 1.50 m en recorridos "
            "horizontales, con cinta de polietileno entre la tubería y la abrazadera.");
    h += h3("3.5.- VENTILACIONES");
    h += pt("Las ventilaciones serán de PVC y sobresaldrán 0.60 m sobre la cubierta, rematadas con sombrerete.");
    h += h3("3.6.- PRUEBAS DE ASENTAMIENTO Y PENDIENTE");
    h += pt("Cada tramo se probará con una columna de agua de 1.60 m sobre su punto más alto durante 10 minutos; las "
            "cámaras, llenas hasta su propia profundidad durante al menos 5 minutos.");
    h += h3("3.7.- ARTEFACTOS SANITARIOS Y PIEZAS ESPECIALES");
    h +=
        pt("La mano de obra incluye la instalación de los artefactos con su grifería y fittings. Todos los artefactos, "
           "salvo los inodoros, llevarán sifón \"S\" o \"P\"; los lavaplatos descargarán a una cámara desgrasadora.");
    return h;
}

std::string presupuestoApu(const PresupuestoEETT& pr)
{
    std::vector<std::vector<Celda>> filas;
    int n = 0;
    for (const FilaApu& f : pr.filas)
        filas.push_back({{std::to_string(++n)}, {f.descripcion}, {f.unidad}, {f.cantidad, 1, false, "", "", true},
            {f.precio, 1, false, "", "", true}, {f.total, 1, false, "", "", true}});
    // The summary labels span five columns and their figures one, matching the six headers. The
    // last row sets its own navy fill and white text, so the zebra does not apply to it.
    filas.push_back({{"TOTAL NETO (CLP):", 5, true, "", "", true}, {pr.neto, 1, true, "", "", true}});
    filas.push_back({{"IVA (19%):", 5, true, "", "", true}, {pr.iva, 1, true, "", "", true}});
    filas.push_back(
        {{"TOTAL CON IVA (CLP):", 5, true, NAVY, "#ffffff", true}, {pr.total, 1, true, NAVY, "#ffffff", true}});
    std::string h = SALTO_PAGINA + h1("PRESUPUESTO — ANÁLISIS DE PRECIOS UNITARIOS (APU)");
    h += pt("El presupuesto de las obras y servicios del proyecto se detalla por partida, con su unidad, cantidad y "
            "precio unitario neto en pesos chilenos:");
    h += cuadro({"N°", "Descripción de Partida", "Unidad", "Cantidad", "Precio Unit.", "Total"}, filas);
    h += "<p style=\"font-size:9pt; color:" + s(GRIS)
        + "\">Los precios corresponden a un análisis preliminar y deberán confirmarse al momento de la "
          "contratación.</p>\n";
    return h;
}

std::string cierre(const DatosEETT& d)
{
    const Emisor& em = d.emisor;
    std::string h = "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"8\" style=\"width:100%; margin-top:18pt\">"
                    "<tr><td bgcolor=\"#fef3c7\" style=\"border:1pt solid #b45309; padding:8pt; font-size:9pt\">"
                    "<b>NOTA:</b> Este documento ha sido generado automáticamente por Caudalix Calculadora v"
        + e(d.version)
        + " con los datos del proyecto ingresados en la calculadora. Es responsabilidad del proyectista revisar, "
          "ajustar y firmar el documento final antes de su entrega oficial.</td></tr></table>\n";
    // The signature is the issuer's name when the issuer is its own and has a name, else the
    // built-in name, always followed by " — " and the designer.
    const std::string firma = (em.esPropia && !em.nombre.empty() ? em.nombre : "Caudalix") + " — " + d.proyectista;
    std::string contacto;
    // The closing note lists only email and phone, not web. The parts are joined unescaped and the
    // whole string is escaped once when it is written.
    if (em.esPropia)
        for (const std::string* c : {&em.email, &em.telefono})
            if (!c->empty())
                contacto += (contacto.empty() ? "" : " · ") + *c;
    h += "<p align=\"right\" style=\"text-align:right; font-size:9pt; color:" + s(GRIS)
        + "; margin-top:12pt\">Generado: " + e(d.generado) + "<br>" + e(firma);
    if (!contacto.empty())
        h += "<br>" + e(contacto);
    return h + "</p>\n";
}

}  // namespace

const std::vector<TipoProyecto>& TIPO_DATA()
{
    // The table is built once, on the first call, as a function-local static. It is returned by
    // reference, so tipoProyecto can hand out references that stay valid.
    static const std::vector<TipoProyecto> tipos = {
        {"vivienda", "Vivienda Individual", "vivienda unifamiliar", "Reglamento de Instalaciones Domiciliarias", "",
            "destinado a uso habitacional unifamiliar"},
        {"edificio", "Edificio Residencial / Multifamiliar", "edificio residencial multifamiliar",
            "Reglamento de Instalaciones Domiciliarias",
            "Para edificios sobre 4 pisos, se considerará sistema de elevación de presión (booster) con bombas en "
            "paralelo y estanque acumulador, según NCh 691.",
            "destinado a uso habitacional multifamiliar"},
        {"comercial", "Local Comercial / Oficinas", "local comercial / oficinas",
            "Reglamento de Instalaciones Domiciliarias + OGUC Art. 4.1.10",
            "Se considerarán artefactos de uso público según NCh 1538 (lavamanos automáticos, urinarios sin "
            "acumulación) y dotaciones según OGUC.",
            "destinado a actividades comerciales y/o de oficinas"},
        {"industrial", "Planta Industrial / Frigorífica", "planta industrial",
            "RIDAA + D.S. N°594 MINSAL (condiciones sanitarias y ambientales)",
            "Se considerarán requerimientos especiales según D.S. N°594 MINSAL: dotaciones por trabajador, separación "
            "de aguas residuales industriales (RILES), sistemas de tratamiento previos a descarga si corresponde.",
            "destinado a uso industrial/frigorífico"},
        {"educacional", "Establecimiento Educacional", "establecimiento educacional",
            "RIDAA + Decreto N°548 MINEDUC (planta física)",
            "Se cumple con la dotación mínima por alumno según Decreto N°548 MINEDUC, considerando artefactos en "
            "proporción al aforo.",
            "destinado a uso educacional"},
        {"salud", "Establecimiento de Salud", "establecimiento de salud",
            "RIDAA + D.S. N°6/MINSAL (residuos de establecimientos de atención de salud — REAS)",
            "Se considerarán requerimientos especiales para evacuación de residuos: REAS según D.S. N°6/MINSAL, "
            "separación de aguas hospitalarias, tratamiento previo si corresponde.",
            "destinado a la prestación de servicios de salud"},
        {"mixto", "Uso Mixto", "proyecto de uso mixto", "RIDAA + normativas específicas según uso",
            "Se considerarán las normativas específicas aplicables a cada uso particular del proyecto.",
            "destinado a usos mixtos según se detalla en planos"},
    };
    return tipos;
}

const TipoProyecto& tipoProyecto(const std::string& clave)
{
    // This is a linear search by key. An unknown or empty key gets the first entry, so the
    // document always has a type.
    for (const TipoProyecto& t : TIPO_DATA())
        if (clave == t.clave)
            return t;
    return TIPO_DATA().front();
}

std::string eettDocumento(const DatosEETT& d)
{
    const TipoProyecto& tipo = tipoProyecto(d.tipo);
    std::string cuerpo = portada(d, tipo);
    cuerpo += h1("MEMORIA DE CÁLCULO");
    cuerpo += generalidades(d, tipo);
    cuerpo += aguaPotable(d);
    cuerpo += alcantarillado(d);
    // The rainwater section takes number 4.0 only when both its flag and its data are present. The
    // fire section then takes the next number, 4 or 5.
    int siguiente = 4;
    if (d.incluirAguasLluvias && d.aguasLluvias) {
        cuerpo += aguasLluvias(*d.aguasLluvias);
        siguiente = 5;
    }
    if (d.incluirRci)
        cuerpo += incendio(siguiente);
    cuerpo += especificaciones();
    // The budget is included only when both its flag and its data are present.
    if (d.incluirApu && d.presupuesto)
        cuerpo += presupuestoApu(*d.presupuesto);
    cuerpo += cierre(d);
    // The whole body is wrapped once, with the window title "EETT - " followed by the project
    // name, and with the page and heading styles above.
    return marcoWord("EETT - " + d.proyecto, ESTILOS, cuerpo);
}

}  // namespace cx::report
