#pragma once
// The document checklist "✅ Checklist Antecedentes": per project, the documents a designer hands
// in to the water utility, the SEREMI or the DOM. Nothing of it is in the project file: the states,
// notes and issue dates, the active templates and the attached PDFs live in the settings store
// under the project key taken from `rep-proyecto`.
#include <optional>
#include <string>
#include <vector>

#include "calculator/core/blocks/widget.h"
#include "calculator/core/calculadora.h"
#include "common/format.h"
#include "common/json.h"
#include "common/result.h"
#include "common/tone.h"

namespace cx::checklist {

inline constexpr WidgetKind PANEL{"chk-panel"};

// Topics the panel listens to: everything drawn again, and only the storage line.
inline constexpr const char* TOPIC = "checklist";
inline constexpr const char* TOPIC_USO = "checklist.uso";
// Said on entering the panel: what the checklist shows may have changed without a word since it
// was last drawn (the project's name, hence the checklist in view, and the day its due dates count
// from); a panel drawn for the same checklist on the same day shows it as it is.
inline constexpr const char* TOPIC_ENTRADA = "checklist.entrada";

inline constexpr const char* PREFIJO = "cx_chk_";
inline constexpr const char* PLANTILLA_INICIAL = "sanitaria_vivienda";

struct Documento {
    const char* id;
    const char* desc;
    const char* nota;
    int vig = 0;  // validity in days; 0 for a document that does not expire
};

struct Plantilla {
    const char* key;
    const char* label;
    const char* icon;
    const char* color;
    std::vector<Documento> docs;
};

// CX_CHECKLIST_TEMPLATES, in the order of the selector.
const std::vector<Plantilla>& CX_CHECKLIST_TEMPLATES();
const Plantilla* plantilla(const std::string& key);
const Documento* documento(const std::string& id);

struct EstadoDoc {
    const char* key;
    const char* label;
    const char* icon;
    const char* color;
    const char* fill;
};

// CHK_ESTADOS in cycle order (CHK_ORDEN_ESTADOS): pendiente → proceso → listo → entregado.
const std::vector<EstadoDoc>& CHK_ESTADOS();
// The state of a key; `pendiente` for an unknown one.
const EstadoDoc& estadoDoc(const std::string& key);
bool esHecho(const std::string& estado);  // listo or entregado

// The project key: the project's name trimmed, "default" when empty, in lower case, each UTF-16
// unit other than a–z and 0–9 written "_" ("Edificio Ñuñoa 2" → "edificio__u_oa_2").
std::string chkClaveProyecto(const std::string& proyecto);

// The expiry traffic light of a document with a validity and an issue date.
struct Vencimiento {
    int dias = 0;  // whole days from today to the expiry date; negative once expired
    Tone tono = Tone::Green;
    std::string icono;
    std::string color;
    std::string etiqueta;
    CivilDate vence;
};
std::optional<Vencimiento> _chkVencimiento(const std::string& fechaEmision, int vig, const CivilDate& hoy);

// Today as a local calendar date.
CivilDate hoyLocal(const Calculadora& calc);

// One document as the state record keeps it.
struct EntradaDoc {
    std::string estado = "pendiente";
    std::string fechaUpd;  // ISO instant of the last state change, empty when none
    std::string nota;
    std::string fechaEmision;  // year-month-day, empty when none
};

// An attachment's description, without its data.
struct AdjuntoInfo {
    std::string name;
    double size = 0;  // bytes
};

// What the module keeps between its handlers.
struct Estado {
    std::string clave;        // the project key the checklist in view belongs to; empty until drawn
    bool renombrado = false;  // the project's name was typed since
    std::string filtro = "all";
};
Estado& estado(Calculadora& calc);

// The key of the checklist in view (after carrying it through a rename, see chkInit).
std::string claveActual(Calculadora& calc);

EntradaDoc entrada(Calculadora& calc, const std::string& id);
std::vector<std::string> plantillasActivas(Calculadora& calc);
std::optional<AdjuntoInfo> adjunto(Calculadora& calc, const std::string& id);

struct Avance {
    int hechos = 0;
    int total = 0;
    int pct = 0;
};
Avance avance(Calculadora& calc, const std::vector<std::string>& plantillas);
std::string textoAvance(const Avance& a);  // "{done} / {total} documentos · {pct}%"

// The expiry banner's text, empty when hidden; `rojo` when anything expired.
struct Banner {
    std::string texto;
    bool rojo = false;
};
Banner bannerVencimientos(Calculadora& calc);

// Characters stored under every key that starts with "cx_chk_" (all projects), and its line.
std::size_t usoAlmacenamiento(const Calculadora& calc);
std::string textoUso(std::size_t total);

// "Última actualización: {dd-mm-aaaa, hh:mm:ss}" of an ISO instant in local time; empty when none.
std::string textoActualizacion(const Calculadora& calc, const std::string& iso);

// ── handlers ──
// Draws everything; first carries the checklist to a new key when the project was renamed.
void chkInit(Calculadora& calc);
void chkToggleTemplate(Calculadora& calc, const std::string& key);
void chkCycle(Calculadora& calc, const std::string& id);
void chkSetEstado(Calculadora& calc, const std::string& id, const std::string& estado);
void chkSetNota(Calculadora& calc, const std::string& id, const std::string& texto);
void chkSetFechaEmision(Calculadora& calc, const std::string& id, const std::string& fecha);
void chkFilter(Calculadora& calc, const std::string& estado);
void chkMarkAllListo(Calculadora& calc);
void chkReset(Calculadora& calc);

// Stores a chosen PDF file (a file above 4 MiB asks first). False when nothing was stored.
inline constexpr std::size_t PDF_MAX_RECOMENDADO = 4 * 1024 * 1024;
void chkUploadPdf(Calculadora& calc, const std::string& id, const std::string& nombre, const std::string& bytes);
// The stored PDF's bytes, or why it cannot be read.
Result<std::string> pdfAdjunto(Calculadora& calc, const std::string& id);
void chkRemovePdf(Calculadora& calc, const std::string& id);

// The cover sheet "Carátula de Entrega" in the Word markup, its file name, and the export.
std::string caratulaWord(Calculadora& calc);
std::string nombreCaratula(const Calculadora& calc);
void chkExportCaratula(Calculadora& calc);

ModuleDecl checklistModule();

}  // namespace cx::checklist
