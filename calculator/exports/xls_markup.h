#pragma once
// The styled spreadsheet (.xls): a table document in the markup that spreadsheet programs open as
// one worksheet with its colours, borders and fonts. Every builder returns markup text; every text
// it is given (the user's, a catalog's, a file's) is cleaned and escaped here, never by the caller.
#include <string>
#include <string_view>
#include <vector>

namespace cx::xls {

// The palette: fills and text colours per role, and the two typefaces.
struct Paleta {
    const char* hdrBg = "#001450";
    const char* hdrFg = "#ffffff";
    const char* hdr2Bg = "#0040a0";
    const char* hdr2Fg = "#ffffff";
    const char* secBg = "#00205a";
    const char* secFg = "#ffffff";
    const char* subBg = "#eafaff";
    const char* subFg = "#001450";
    const char* row1 = "#ffffff";
    const char* row2 = "#eafaff";
    const char* calcBg = "#dceef7";
    const char* calcFg = "#0d2b3e";
    const char* okBg = "#d4edda";
    const char* okFg = "#155724";
    const char* errBg = "#f8d7da";
    const char* errFg = "#721c24";
    const char* warnBg = "#fff3cd";
    const char* warnFg = "#856404";
    const char* totBg = "#1b3a4b";
    const char* totFg = "#ffffff";
    const char* totValBg = "#c8e6f5";
    const char* totValFg = "#0d2b3e";
    const char* kvLblBg = "#eaf4f9";
    const char* kvLblFg = "#1e4d6b";
    const char* kvValBg = "#ffffff";
    const char* kvValFg = "#0d2b3e";
    const char* brd = "#b0cfe0";
    const char* cian = "#00c8ff";     // section and title rules
    const char* celeste = "#7fc8f8";  // second header line, bands
    const char* azul = "#0070d0";     // sub-section rule, total border
    const char* gris = "#6c757d";     // neutral state text
    const char* fuente = "Calibri,Arial,sans-serif";
    const char* fuenteNum = "Consolas,Courier New,monospace";
};
inline constexpr Paleta XS{};

// Cleans a text for a cell: ✓/✅ "OK", ✗/❌ "NO", other pictographs and dingbats removed,
// "°" "deg", "·" "-", markup characters escaped, trimmed.
std::string xE(std::string_view texto);

// A shown value as a spreadsheet number: "—", empty → "—"; a text that opens with a number
// ("2.63", "10.22 kW (13.70 HP)", "500 (2 simult.)") → that number with 2 decimals and a decimal
// comma ("10,22"); anything else (a code such as "IH-2025-001", a date, a name) cleaned as text.
std::string xFmt(std::string_view valor);
// A number with 2 decimals and a decimal comma.
std::string xNum(double v);

enum class Alineacion { Izquierda, Centro, Derecha };
enum class Veredicto { Ninguno, Cumple, NoCumple };

// ── cells ──
std::string xH(std::string_view titulo, int anchoPx = 0);  // column title
std::string xTx(std::string_view texto, int fila = 0, Alineacion a = Alineacion::Izquierda);
std::string xTx(double numero, int fila = 0, Alineacion a = Alineacion::Izquierda);
std::string xNm(std::string_view valor, int fila = 0);  // an input number
std::string xNm(double valor, int fila = 0);
std::string xCl(std::string_view valor);  // a computed number
std::string xOK(std::string_view valor);
std::string xER(std::string_view valor);
std::string xST(std::string_view estado);  // green "OK"/"Cumple", red "NO"/"Falta"/"ERR"/"Insuf", else grey
std::string xLb(std::string_view etiqueta);
std::string xVl(std::string_view valor);   // a value: xFmt
std::string xVlT(std::string_view texto);  // a value that is text (a name, a code, a date): cleaned only
// An empty cell of the alternate row colour.
std::string xVacio(int fila = 0);
// A cell spanning `columnas` with its own style (a band, a note).
std::string xBanda(std::string_view texto, int columnas, const char* fondo, const char* color, bool negrita = true,
    double puntos = 9.5);

// ── rows (each spans `n` columns) ──
std::string fila(const std::vector<std::string>& celdas);
std::string xSec(std::string_view titulo, int n);
std::string xSubSec(std::string_view titulo, int n);
std::string xSp(int n);
std::string xKV(std::string_view etiqueta, std::string_view valor, int n);   // value through xFmt
std::string xKVt(std::string_view etiqueta, std::string_view texto, int n);  // value kept as text
std::string xTot(std::string_view etiqueta, std::string_view valor, int n);
std::string xRes(std::string_view etiqueta, std::string_view valor, Veredicto v, int n);
// A note or an empty-list message across the row, grey on white.
std::string xNota(std::string_view texto, int n);

// ── the frame ──
struct Encabezado {
    std::string emisor;  // issuer's name ("" for the neutral identity)
    std::string titulo;  // the document's title
    std::string proyecto, proyectista, ubicacion, fecha, numero, etapa;
};
std::string xHeader(const Encabezado& e);

struct Pie {
    std::string emisor, profesional, email, telefono;
    std::string version;   // the product's version
    std::string contacto;  // the maker's contact line
};
std::string xFooter(const Pie& p);

// The whole file: byte-order mark, the markup with one worksheet named after the title, the
// header and one table of `filas`.
std::string documento(std::string_view titulo, const std::string& encabezado, const std::string& filas);

// "Caudalix_{clave}_{proyecto}.xls", every character outside A–Z, a–z, 0–9, "_", "-" written "_".
std::string nombreArchivo(std::string_view clave, std::string_view proyecto);

inline constexpr const char* TIPO = "application/vnd.ms-excel;charset=utf-8";

}  // namespace cx::xls
