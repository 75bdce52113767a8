/*
 * Builds the PDF bytes for the sample entries. paginasDe maps a sample id to its fixed pages of
 * notes, each page a heading and a list of paragraphs. pdfDeMuestra passes the entry's title and
 * those pages to pdfDeTexto. An id that matches no sample gives no pages and no PDF, which callers
 * read as the entry not being a sample.
 */
#include "muestras_pdf.h"

#include "pdf_texto.h"

namespace cx::normas {

namespace {

// Disclaimer paragraph placed first on the first page of every sample. It says the note only
// summarises the standard's scope and that the official text must be read at its source.
const char* AVISO = "Ficha de referencia de la Calculadora Caudalix. Resume el alcance de la norma para orientar la "
                    "búsqueda; no reemplaza el texto oficial, que debe consultarse en su fuente.";

// Compares the id against four fixed ids in turn and returns the first match, built fresh on every
// call. Each inner brace list is one page: {heading, {paragraphs…}}. Renaming an id here detaches
// the existing sample entries from their notes, because lookups go by id alone.
std::vector<PaginaPdf> paginasDe(const std::string& id)
{
    // One page: the disclaimer plus four paragraphs on scope, drinking water, sewerage and
    // procedure.
    if (id == "seed-ridaa")
        return {
            {"RIDAA — Reglamento de Instalaciones Domiciliarias de Agua Potable y Alcantarillado (DS MOP 50)",
                {AVISO,
                    "Alcance. El reglamento rige el proyecto, la construcción y la recepción de las instalaciones "
                    "domiciliarias de agua potable y alcantarillado: desde el arranque y el medidor hasta la red "
                    "interior y los artefactos sanitarios, y desde los artefactos hasta la unión domiciliaria con "
                    "la red pública.",
                    "Agua potable. Fija las dotaciones de consumo para el cálculo, las presiones mínimas y máximas "
                    "en los puntos de consumo, los diámetros mínimos de la red interior y de los ramales a cada "
                    "artefacto, y las condiciones de los estanques y equipos de elevación.",
                    "Alcantarillado. Establece las uniones domiciliarias, las cámaras de inspección, las pendientes "
                    "y la ventilación de la red de descarga, y los aparatos que deben conectarse con sifón.",
                    "Tramitación. Describe los antecedentes del proyecto, la firma del proyectista, las pruebas de "
                    "presión y hermeticidad y la recepción por la empresa sanitaria."}},
        };
    // The only sample with two pages: the first holds the disclaimer plus four paragraphs, and the
    // second holds two paragraphs on the calculation report and equipment, without the disclaimer.
    if (id == "seed-2485")
        return {
            {"NCh 2485 — Instalaciones domiciliarias de agua potable. Diseño y cálculo",
                {AVISO,
                    "Objeto. La norma establece el método de diseño y cálculo de las instalaciones domiciliarias de "
                    "agua potable, fría y caliente, en edificios de uno o más pisos.",
                    "Gasto máximo probable. El caudal de diseño de cada tramo se obtiene del gasto instalado de los "
                    "artefactos que abastece, reducido por simultaneidad; para artefactos de uso público o "
                    "fluxómetros se usan las unidades de equivalencia hidráulica.",
                    "Pérdida de carga. Cada tramo se verifica con la pérdida de carga por fricción, calculada con la "
                    "fórmula de Hazen-Williams o de Fair-Whipple-Hsiao, más la pérdida de carga singular de "
                    "válvulas y piezas especiales, expresada como longitud equivalente.",
                    "Velocidad y presión. La velocidad en la cañería se mantiene bajo el máximo admitido para evitar "
                    "ruido y golpe de ariete, y la presión disponible en el artefacto más desfavorable no baja del "
                    "mínimo exigido."}},
            {"Verificación del cálculo",
                {"Memoria. La memoria de cálculo presenta por tramo el gasto, el diámetro, la velocidad, la pérdida "
                 "de carga unitaria y acumulada y la presión resultante, desde el medidor hasta el punto más "
                 "desfavorable.",
                    "Equipos. Cuando la presión de la red pública no basta, el cálculo incluye el estanque de "
                    "regulación y el equipo de elevación o presurización, con su altura manométrica y potencia."}},
        };
    // One page: the disclaimer plus four paragraphs on purpose, flows, collectors, and chambers
    // and ventilation.
    if (id == "seed-1105")
        return {
            {"NCh 1105 — Alcantarillado de aguas servidas. Diseño y cálculo de redes",
                {AVISO,
                    "Objeto. La norma fija los criterios de diseño y cálculo de las redes de alcantarillado de aguas "
                    "servidas: colectores, cámaras de inspección y uniones domiciliarias.",
                    "Caudales. El caudal de diseño se obtiene de la población servida, la dotación y los coeficientes "
                    "de punta, con un mínimo por tramo; en instalaciones interiores se usan las unidades de "
                    "descarga de los artefactos.",
                    "Colectores. Se fijan los diámetros mínimos, las pendientes mínimas y máximas para asegurar el "
                    "autolavado sin erosión, y la altura de llenado con que se verifica cada tramo.",
                    "Cámaras y ventilación. Las cámaras de inspección se ubican en los cambios de dirección, "
                    "pendiente o diámetro y a distancias máximas; la ventilación evita sifonamientos y malos olores."}},
        };
    // One page with an English heading but Spanish paragraphs: the disclaimer plus four paragraphs
    // on scope, risk, hydraulic calculation and components.
    if (id == "seed-nfpa13")
        return {
            {"NFPA 13 — Standard for the Installation of Sprinkler Systems",
                {AVISO,
                    "Alcance. Norma de referencia para el diseño y la instalación de sistemas de rociadores "
                    "automáticos, que en Chile se complementa con la red contra incendio que exige la normativa "
                    "nacional (red húmeda, red seca y gabinetes).",
                    "Riesgo y diseño. Según la clase de riesgo de la ocupación se define la densidad de descarga y el "
                    "área de operación que el cálculo hidráulico debe abastecer, junto con la reserva de agua.",
                    "Cálculo hidráulico. Desde el rociador más desfavorable se acumulan caudal y presión por cada "
                    "tramo hasta la fuente, que puede ser una bomba contra incendio con su estanque.",
                    "Componentes. Se describen los tipos de rociadores, su espaciamiento, las válvulas de control y "
                    "alarma, y las pruebas de la instalación antes de su puesta en servicio."}},
        };
    // Any other id gives an empty page list, which pdfDeMuestra turns into empty bytes.
    return {};
}

}  // namespace

std::string pdfDeMuestra(const Norma& muestra)
{
    // The pages are chosen by id, but the document title comes from the entry's titulo, so the PDF
    // carries whatever title the entry has.
    const auto paginas = paginasDe(muestra.id);
    // Returns before calling pdfDeTexto, so a non-sample never gets a PDF that holds only a title.
    if (paginas.empty())
        return {};
    return pdfDeTexto(muestra.titulo, paginas);
}

}  // namespace cx::normas
