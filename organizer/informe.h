#pragma once
// The projects report of the organizer, without the widgets: the company that heads it
// (`cx_empresa`), its figures, the issue date, the file name it is offered under, the Word
// document (HTML that word processors open, saved as ".doc") and the preview's HTML (the subset
// Qt lays out in pages). Every text that comes from a record or the company is escaped here,
// never by the caller, so a name such as "<b>x</b>" reads as typed.
//
// The charts are drawn by the Qt side from the geometry given here; the documents only name
// them (the preview) or carry them as PNG data (the Word document).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/services.h"
#include "curva_s.h"
#include "gantt.h"
#include "metricas.h"
#include "proyecto.h"

namespace cx::organizer {

// ── company ──

inline constexpr const char* EMPRESA_KEY = "cx_empresa";

struct Empresa {
    std::string nombre, rut, giro;
    std::string logo;  // a data address "data:image/png;base64,…", or empty
};
// A stored value that does not read (not JSON, not an object) is an empty company; a member of
// another type is an empty text.
Empresa empresaDeTexto(const std::string& json);
std::string textoDeEmpresa(const Empresa& e);
Empresa leerEmpresa(const SettingsStore& ajustes);
bool guardarEmpresa(SettingsStore& ajustes, const Empresa& e);

// A logo larger than this is refused: it is kept in the settings store and copied into every
// Word document.
inline constexpr std::size_t LOGO_MAX_BYTES = 2u * 1024 * 1024;
enum class FormatoImagen { Ninguno, Png, Jpeg };
// By the file's signature, not its name: a ".png" that holds a JPEG is a JPEG.
FormatoImagen formatoImagen(std::string_view bytes);
// "data:image/png;base64," + the data; empty for an image of no known format.
std::string direccionImagen(FormatoImagen f, const std::string& base64);
// The logo only when it is a PNG or JPEG data address; anything else (an address that points
// outside, text) counts as no logo.
bool esLogoValido(const std::string& direccion);

// ── the request and its figures ──

inline constexpr const char* TITULO_GENERAL = "Informe general de proyectos";
inline constexpr int HISTORIAL_VISTA = 6;
inline constexpr int HISTORIAL_WORD = 8;

struct SolicitudInforme {
    Lista proyectos;
    std::string titulo;  // "Informe general de proyectos", or the project's name
};

// The report's Gantt: the axis runs from the earliest start or actual start of the rows to the
// latest end or actual end, without margin (a zero span counts as 1 ms). Positions in percent.
inline constexpr double ANCHO_MIN_BARRA_INFORME = 1.0;  // percent
struct FilaGanttInforme {
    std::size_t indice = 0;  // of the record in the request
    Tramo programado;
    std::optional<Tramo> real;  // only with `fechaInicioReal`
    int progreso = 0;           // rounded percent
};
struct GanttInforme {
    std::vector<FilaGanttInforme> filas;
    std::int64_t inicio = 0, fin = 0;  // ms
};
// None when no record has a start or delivery date.
std::optional<GanttInforme> ganttInforme(const Lista& lista, const Clock& clock);

struct CifrasInforme {
    Estadisticas estadisticas;
    std::optional<CurvaS> curva;
    AvanceHoy avance;  // of the curve; zeros without one
    std::optional<GanttInforme> gantt;
};
CifrasInforme cifrasInforme(const Lista& lista, const Clock& clock);

// "Emitido: " + today as "05 de enero de 2026" (two-digit day, full month, year).
std::string fechaLarga(std::int64_t dia);
std::string fechaEmision(const Clock& clock);
// The short date of a history entry's instant, on the local calendar.
std::string fechaCortaInstante(const std::string& iso, const Clock& clock);

// "Informe_" + the title ("proyectos" when blank) with every character other than a–z, A–Z,
// 0–9, á é í ó ú ñ (either case) and the space written "_", + ".doc".
std::string nombreArchivoInforme(const std::string& titulo);

// ── chart geometry ──

struct Punto2 {
    double x = 0, y = 0;
};

// The S-curve's plot: x(t) = izq + (t − start) / (end − start) × ancho, y(v) = arriba + (1 − v/100) × alto.
struct GeometriaCurva {
    double izq, ancho, arriba, alto;
    int lienzoAncho, lienzoAlto;
    double x(const CurvaS& c, std::int64_t t) const
    {
        return izq + double(t - c.inicio) / double(c.fin - c.inicio) * ancho;
    }
    double y(double v) const { return arriba + (1 - v / 100) * alto; }
    // Today's line only where it falls on the plot.
    std::optional<double> xHoy(const CurvaS& c) const
    {
        const double xh = x(c, c.ahora);
        return xh >= izq && xh <= izq + ancho ? std::optional<double>(xh) : std::nullopt;
    }
};
inline constexpr GeometriaCurva CURVA_VISTA{36, 672, 10, 184, 720, 220};
inline constexpr GeometriaCurva CURVA_WORD{36, 670, 12, 200, 720, 240};
inline constexpr double X_ETIQUETAS_CURVA = 30;  // the grid's labels end here

// The ring of states: a square picture, the ring's centre, radius and stroke.
struct GeometriaAnillo {
    int lado;
    double centro, radio, grosor;
};
inline constexpr GeometriaAnillo ANILLO_VISTA{132, 66, 54, 20};
inline constexpr GeometriaAnillo ANILLO_WORD{180, 90, 70, 26};
// The point of the ring's mid-line a fraction of a turn from the top, clockwise.
Punto2 puntoAnillo(const GeometriaAnillo& g, double fraccion);

// A picture of w × h fitted into at most maxW × maxH, proportions kept (never enlarged).
struct Medida {
    int ancho = 0, alto = 0;
};
Medida ajustar(int w, int h, int maxW, int maxH);
// A picture of w × h brought to `alto` high (enlarged or reduced), but never wider than `maxW`.
Medida alAlto(int w, int h, int alto, int maxW);

// ── documents ──

// Names of the pictures the preview's HTML refers to; the Qt side supplies them.
inline constexpr const char* IMG_LOGO_INFORME = "informe:logo";
inline constexpr const char* IMG_ANILLO_INFORME = "informe:anillo";
inline constexpr const char* IMG_CURVA_INFORME = "informe:curva";
std::string imagenGanttInforme(std::size_t fila);  // "informe:gantt-3"

// The preview's Gantt: the label column and the height of a row's track picture.
inline constexpr int ANCHO_ETIQUETA_GANTT = 130;
inline constexpr int ALTO_PISTA_GANTT = 26;
// The track's width on a page whose text is `anchoContenido` wide (px).
int anchoPistaGantt(int anchoContenido);

struct OpcionesVista {
    int anchoContenido = 658;  // px of the page's text width (174 mm at 96 px per inch)
    Medida logo;               // the logo's own size; zero when it does not read
};
std::string htmlVista(
    const SolicitudInforme& s, const Empresa& e, const CifrasInforme& c, const Clock& clock, const OpcionesVista& o);

// The ring (180 × 180) and the curve (720 × 240) as base64 PNG; empty when a conversion failed,
// and the picture is then left out.
struct ImagenesWord {
    std::string anillo, curva;
    Medida logo;  // the logo's own size, to keep its proportions at 64 high; zero when unknown
};
std::string htmlWord(
    const SolicitudInforme& s, const Empresa& e, const CifrasInforme& c, const Clock& clock, const ImagenesWord& img);

// &, <, >, " and ' as character references.
std::string escaparHtml(std::string_view s);

}  // namespace cx::organizer
