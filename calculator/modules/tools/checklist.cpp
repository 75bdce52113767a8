/*
 * Keeps a per-project checklist of approval paperwork: fixed templates of required documents, a
 * status per document, notes, issue dates with validity countdowns, and attached PDFs, all kept as
 * JSON strings in the calculator's settings store. Most reads and writes start with claveActual,
 * which turns the project-name field into a storage key and, after the name was typed over,
 * carries the old checklist to the new key. Under PREFIJO plus that key hang three kinds of entry:
 * the state record (an object keyed by document id), the list of active templates, and one entry
 * per attached PDF. Handlers read the whole record, change it, write it back through
 * guardarRegistro, then notify TOPIC_USO for the storage gauge and TOPIC for a redraw.
 * Confirmations go through the optional prompt service, and their callbacks run inside calc.guard.
 */
#include "checklist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "calculator/core/project_file.h"

namespace cx::checklist {

// Built once on first call as a function-local static, so the references and the pointers handed
// out by plantilla and documento stay valid for the whole run.
const std::vector<Plantilla>& CX_CHECKLIST_TEMPLATES()
{
    // Each template is key, title, icon, colour and its documents; each document is id, title,
    // hint and, where given, a validity in days that _chkVencimiento turns into a due date.
    // Document ids differ across all five templates, so a stored record keyed by id never mixes
    // two documents.
    static const std::vector<Plantilla> t = {
        {"sanitaria_vivienda", "Empresa Sanitaria — Vivienda (RIDAA)", "🏠", "#0d7a3a",
            {
                {"mem_calc", "Memoria de Cálculo Hidráulico",
                    "Puede generarla desde el botón \"Exportar EETT\" en el Informe General."},
                {"eett", "Especificaciones Técnicas (EETT)", "Incluida en el Word exportado del Informe General."},
                {"plano_ap", "Planos de Agua Potable (planta + isométrico)",
                    "Indicar diámetros, materiales, llaves de paso, válvulas."},
                {"plano_as", "Planos de Aguas Servidas (planta + descargas)",
                    "Indicar cámaras, ventilaciones, pendientes, cotas de radier."},
                {"factibilidad", "Certificado de Factibilidad Técnica vigente",
                    "Vigencia típica: 6-12 meses según empresa sanitaria.", 365},
                {"cdv", "Certificado de Dominio Vigente (CDV)",
                    "Vigencia: 30 días. Obtener en Conservador de Bienes Raíces.", 30},
                {"cip", "Certificado de Informaciones Previas (CIP)",
                    "Vigencia: 6 meses. Obtener en la DOM (municipalidad).", 180},
                {"patente", "Patente profesional del proyectista al día", "Patente municipal vigente del año en curso.",
                    365},
                {"inscripcion", "Inscripción Registro de Contratistas (RC)",
                    "Inscripción vigente en la empresa sanitaria correspondiente.", 365},
                {"pago_derechos", "Comprobante pago de derechos de revisión",
                    "Pago a la empresa sanitaria. Monto varía según tipo de proyecto."},
                {"solicitud", "Solicitud / Formulario de aprobación",
                    "Formulario oficial de la empresa sanitaria, firmado por proyectista."},
            }},
        {"sanitaria_edificio", "Empresa Sanitaria — Edificio Residencial", "🏢", "#1565c0",
            {
                {"mem_calc_ed", "Memoria de Cálculo Hidráulico (con NCh 691)",
                    "Incluya gastos, pérdidas de carga y presiones por piso."},
                {"eett_ed", "Especificaciones Técnicas (EETT)", "Incluida en el Word exportado del Informe General."},
                {"plano_ap_ed", "Planos AP con esquema de elevación de presión",
                    "Indicar estanques, equipo de presión, montantes y llaves por piso."},
                {"plano_as_ed", "Planos AS con red colgada y descargas verticales",
                    "Indicar ventilaciones, cámaras y cotas de la red colgada."},
                {"mem_booster", "Memoria de cálculo del sistema booster (NCh 691)",
                    "Caudal, altura manométrica y curva de la bomba adoptada."},
                {"mem_rci_ed", "Memoria RCI (NCh 935 + NFPA 13 si aplica)",
                    "Red húmeda, red seca y rociadores según el destino del edificio."},
                {"plano_rci_ed", "Planos de Red Contra Incendio",
                    "Gabinetes, bocas de incendio, válvulas y recorridos."},
                {"fact_ed", "Factibilidad Técnica vigente", "Vigencia típica: 6-12 meses según empresa sanitaria.",
                    365},
                {"cdv_ed", "Certificado de Dominio Vigente (CDV)",
                    "Vigencia: 30 días. Obtener en Conservador de Bienes Raíces.", 30},
                {"cip_ed", "Certificado de Informaciones Previas (CIP)",
                    "Vigencia: 6 meses. Obtener en la DOM (municipalidad).", 180},
                {"patente_ed", "Patente profesional del proyectista", "Patente municipal vigente del año en curso.",
                    365},
                {"inscripcion_ed", "Inscripción Registro de Contratistas (RC)",
                    "Inscripción vigente en la empresa sanitaria correspondiente.", 365},
                {"pago_ed", "Comprobante pago de derechos",
                    "Pago a la empresa sanitaria. Monto varía según tipo de proyecto."},
                {"solicitud_ed", "Solicitud de aprobación (formulario sanitaria)",
                    "Formulario oficial de la empresa sanitaria, firmado por proyectista."},
                {"sec_ed", "Aprobación SEC (instalaciones eléctricas/gas)",
                    "Declaración inscrita en la SEC para los equipos de bombeo y gas."},
            }},
        {"sanitaria_industrial", "Empresa Sanitaria — Planta Industrial", "🏭", "#dc2626",
            {
                {"mem_calc_in", "Memoria de Cálculo Hidráulico Industrial",
                    "Consumos de proceso y domésticos por separado."},
                {"eett_in", "Especificaciones Técnicas (EETT)", "Incluida en el Word exportado del Informe General."},
                {"plano_ap_in", "Planos AP de la planta industrial",
                    "Indicar redes de proceso, estanques y puntos de consumo."},
                {"plano_as_in", "Planos AS — separación domiciliarias / RILES",
                    "Las aguas domésticas y los RILES en redes separadas hasta su descarga."},
                {"mem_riles", "Memoria de Aguas Residuales Industriales (RILES)",
                    "Caudales, cargas y parámetros según la norma de descarga aplicable."},
                {"caract_riles", "Caracterización RILES (laboratorio acreditado)",
                    "Muestreo y análisis por laboratorio acreditado ante la SMA.", 180},
                {"sist_trat", "Memoria sistema de tratamiento RILES",
                    "Unidades de tratamiento, rendimientos y manejo de lodos."},
                {"permiso_desc", "Permiso de descarga (DGA / D.S. N°90 o N°609)",
                    "D.S. N°90 para cuerpos de agua, D.S. N°609 para alcantarillado.", 365},
                {"mem_rci_in", "Memoria RCI según riesgo industrial (NFPA 13)",
                    "Clasificación del riesgo, densidad de diseño y reserva de agua."},
                {"plan_conting", "Plan de contingencia ambiental",
                    "Acciones ante derrames, fallas del tratamiento y cortes de suministro."},
                {"fact_in", "Factibilidad Técnica vigente", "Vigencia típica: 6-12 meses según empresa sanitaria.",
                    365},
                {"cdv_in", "Certificado de Dominio Vigente",
                    "Vigencia: 30 días. Obtener en Conservador de Bienes Raíces.", 30},
                {"cip_in", "Certificado de Informaciones Previas (CIP)",
                    "Vigencia: 6 meses. Obtener en la DOM (municipalidad).", 180},
                {"rca_in", "Resolución de Calificación Ambiental (RCA)",
                    "Cuando el proyecto ingresa al Sistema de Evaluación de Impacto Ambiental."},
                {"res_seremi", "Inscripción/Resolución SEREMI Salud",
                    "Autorización sanitaria de la actividad industrial."},
                {"patente_in", "Patente profesional del proyectista", "Patente municipal vigente del año en curso.",
                    365},
                {"pago_in", "Comprobante pago de derechos",
                    "Pago a la empresa sanitaria. Monto varía según tipo de proyecto."},
                {"solicitud_in", "Solicitud de aprobación firmada",
                    "Formulario oficial de la empresa sanitaria, firmado por proyectista y propietario."},
            }},
        {"seremi_salud", "SEREMI Salud — Establecimiento de Salud", "🏥", "#7c3aed",
            {
                {"res_sanit_func", "Resolución sanitaria de funcionamiento",
                    "Otorgada por la SEREMI de Salud; renovar antes de su vencimiento.", 1095},
                {"man_reas", "Manual de manejo de residuos REAS (D.S. N°6/MINSAL)",
                    "Clasificación, almacenamiento y retiro de los residuos de atención de salud."},
                {"plan_resid", "Plan de manejo de residuos peligrosos",
                    "Según D.S. N°148 para los residuos peligrosos del establecimiento."},
                {"calidad_agua", "Análisis de calidad del agua potable",
                    "Análisis según NCh 409 por laboratorio acreditado.", 365},
                {"trat_agua_h", "Sistema tratamiento aguas residuales hospitalarias",
                    "Tratamiento previo a la descarga cuando la empresa sanitaria lo exige."},
                {"mem_elect_gas", "Memoria de instalaciones eléctricas + gas clínico",
                    "Respaldo eléctrico y red de gases clínicos del establecimiento."},
                {"planos_critic", "Planos de zonas críticas (pabellón, UCI, esteriliz.)",
                    "Indicar artefactos, terminaciones lavables y puntos de agua."},
                {"prog_inf", "Programa de control de infecciones (PCI)",
                    "Aprobado por la dirección técnica del establecimiento."},
                {"res_munic", "Resolución municipal de zonificación",
                    "Uso de suelo compatible según el plan regulador comunal."},
                {"inscr_minsal", "Inscripción en registro de prestadores MINSAL",
                    "Registro de prestadores institucionales de salud."},
                {"cdv_sal", "Certificado de Dominio Vigente",
                    "Vigencia: 30 días. Obtener en Conservador de Bienes Raíces.", 30},
                {"cip_sal", "Certificado de Informaciones Previas (CIP)",
                    "Vigencia: 6 meses. Obtener en la DOM (municipalidad).", 180},
                {"profes_sal", "Director técnico médico (DT) registrado",
                    "Individualización y título del director técnico."},
            }},
        {"seremi_particular", "SEREMI Salud — Sistema Particular (fosa)", "🚿", "#0891b2",
            {
                {"no_fact", "Certificado de NO factibilidad sanitaria",
                    "Emitido por la empresa sanitaria de la zona; acredita que no hay red pública.", 365},
                {"test_perc", "Test de percolación / estudio de suelo",
                    "Ensayo en terreno a la profundidad de los drenes o pozos."},
                {"mem_fosa", "Memoria de cálculo del sistema de tratamiento",
                    "Puede calcularla en el módulo Fosa Séptica de esta calculadora."},
                {"planos_fosa", "Planos del sistema (fosa, pozo, drenes)",
                    "Planta, cortes y distancias a la vivienda, deslindes y pozos de agua."},
                {"distancias", "Verificación distancias mínimas (D.S. N°236/68)",
                    "Distancias a pozos de agua, cursos de agua, deslindes y edificaciones."},
                {"hidrogeologico", "Estudio hidrogeológico (si aplica)",
                    "Cuando la napa está cerca de la superficie de infiltración."},
                {"prog_manten", "Programa de mantención (extracción periódica)",
                    "Frecuencia de extracción de lodos e inspección del sistema."},
                {"contrato_lodos", "Contrato con empresa autorizada de extracción de lodos",
                    "La empresa debe contar con autorización sanitaria vigente.", 365},
                {"cdv_part", "Certificado de Dominio Vigente",
                    "Vigencia: 30 días. Obtener en Conservador de Bienes Raíces.", 30},
                {"cip_part", "Certificado de Informaciones Previas (CIP)",
                    "Vigencia: 6 meses. Obtener en la DOM (municipalidad).", 180},
                {"patente_part", "Patente profesional del proyectista", "Patente municipal vigente del año en curso.",
                    365},
                {"sol_seremi", "Solicitud de aprobación a SEREMI Salud",
                    "Formulario de la SEREMI firmado por el propietario y el proyectista."},
            }},
    };
    return t;
}

// Linear search by template key; nullptr tells callers to skip or reject unknown keys, such as
// stale ones read from storage.
const Plantilla* plantilla(const std::string& key)
{
    for (const Plantilla& p : CX_CHECKLIST_TEMPLATES())
        if (key == p.key)
            return &p;
    return nullptr;
}

// Searches every template, not only the active ones, and returns the first document with that id;
// attachment and edit handlers use it to refuse ids that no template defines.
const Documento* documento(const std::string& id)
{
    for (const Plantilla& p : CX_CHECKLIST_TEMPLATES())
        for (const Documento& d : p.docs)
            if (id == d.id)
                return &d;
    return nullptr;
}

// The order matters: chkCycle steps through it in this order, and the first entry is the fallback
// for any unknown key.
const std::vector<EstadoDoc>& CHK_ESTADOS()
{
    static const std::vector<EstadoDoc> e = {
        {"pendiente", "Pendiente", "⚪", "#94a3b8", "#f8fafc"},
        {"proceso", "En proceso", "🟡", "#d97706", "#fffbeb"},
        {"listo", "Listo", "🟢", "#0d7a3a", "#f0fdf4"},
        {"entregado", "Entregado", "✅", "#0040a0", "#eff6ff"},
    };
    return e;
}

// Never fails: an unknown or empty key maps to the first status, so stored or incoming values are
// normalised to a known key.
const EstadoDoc& estadoDoc(const std::string& key)
{
    for (const EstadoDoc& e : CHK_ESTADOS())
        if (key == e.key)
            return e;
    return CHK_ESTADOS().front();
}

// Only these two statuses count as done in avance.
bool esHecho(const std::string& estado)
{
    return estado == "listo" || estado == "entregado";
}

// ── project key ──

std::string chkClaveProyecto(const std::string& proyecto)
{
    // A name that is empty after trim shares the single key "default".
    const std::string t = trim(proyecto);
    if (t.empty())
        return "default";
    std::string out;
    // Example: "Casa Ñuñoa 2" gives "casa__u_oa_2": the space and Ñ become one underscore each,
    // the ñ another, letters are lowercased and digits kept.
    for (std::size_t i = 0; i < t.size();) {
        const auto c = static_cast<unsigned char>(t[i]);
        // ASCII bytes: uppercase letters are lowered, letters and digits kept, everything else
        // becomes "_".
        if (c < 0x80) {
            const char l = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
            out += ((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9')) ? l : '_';
            ++i;
            continue;
        }
        // A character beyond ASCII: one "_" per UTF-16 unit it takes (two above U+FFFF).
        const std::size_t largo = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // The lead byte alone decides the length; a stray continuation byte counts as length 1 and
        // yields one "_".
        out += largo == 4 ? "__" : "_";
        i += largo;
    }
    return out;
}

// ── dates ──

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long diaCivil(const CivilDate& d)
{
    // Counts years from March, so February and its leap day fall last; the day of the year then
    // needs no leap test. Example: year 1970, month 3, day 1 gives y=1970, era=4, yoe=370, doy=0,
    // doe=135139, and 584388+135139-719468 = 59.
    const int y = d.year - (d.month <= 2 ? 1 : 0);
    // Floor division for negative years, so era stays correct before year 0; each era is 400
    // years, 146097 days (400×365 plus 97 leap days).
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // Days from the first of March to the first of the month, from March's 0 on; (153·m+2)/5
    // reproduces the 31/30 month lengths.
    const long doy = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Inverse of diaCivil: day 59 gives doe=135139, yoe=370, doy=0, mp=0, so day 1, month 3, year
// 1970, the same date diaCivil turned into 59.
CivilDate civilDeDia(long z)
{
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    // The three correction terms remove the leap days within the era before dividing, which keeps
    // yoe in 0..399.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    CivilDate d;
    d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March, so 10 and 11 map back to January and February, and those two
    // belong to the next calendar year.
    d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

// Milliseconds of an ISO instant "YYYY-MM-DDTHH:MM:SS[.mmm]Z"; none when it is not one.
std::optional<std::int64_t> msDeIso(const std::string& iso)
{
    int y, mo, d, h, mi, s;
    // Only the six numeric fields are read; the fraction and the trailing Z are neither parsed nor
    // required.
    if (std::sscanf(iso.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s) != 6)
        return std::nullopt;
    // Rough range check only: day 31 is accepted in every month, and a second of 60 is allowed.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60)
        return std::nullopt;
    // The fields are taken as UTC; fractional milliseconds are dropped, so the result is a
    // multiple of 1000.
    return (static_cast<std::int64_t>(diaCivil({y, mo, d})) * 86400 + h * 3600 + mi * 60 + s) * 1000;
}

// Two-digit pad for clock fields: 7 becomes "07", 12 stays "12".
std::string dos(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

}  // namespace

// Nothing for documents without a positive validity or with no valid issue date. Otherwise the due
// day is the issue day plus vig, and dias counts from hoy to it, negative once it is past.
std::optional<Vencimiento> _chkVencimiento(const std::string& fechaEmision, int vig, const CivilDate& hoy)
{
    CivilDate emision;
    if (vig <= 0 || !parseIsoDate(fechaEmision, emision))
        return std::nullopt;
    Vencimiento v;
    const long vence = diaCivil(emision) + vig;
    v.vence = civilDeDia(vence);
    v.dias = static_cast<int>(vence - diaCivil(hoy));
    // Share of the validity still left, which picks the tone together with absolute day limits.
    const double share = static_cast<double>(v.dias) / vig;
    const std::string d = std::to_string(v.dias);
    // Tiers, checked in order: past due; red under 15% left or within 7 days; amber under 50% or
    // within 30 days; green otherwise. With vig=30 and 5 days left, share 0.17 but dias ≤ 7, so
    // red; with vig=365, 100 days is 0.27, amber, and 200 days is 0.55, green.
    if (v.dias < 0) {
        // The braces read v.dias and v.vence before the assignment replaces v, so both carry over.
        v = {v.dias, Tone::Red, "🔴", "#dc2626", "VENCIDO hace " + std::to_string(-v.dias) + " día(s)", v.vence};
    } else if (share < 0.15 || v.dias <= 7) {
        v = {v.dias, Tone::Red, "🔴", "#dc2626", "Vence en " + d + " día(s)", v.vence};
    } else if (share < 0.5 || v.dias <= 30) {
        v = {v.dias, Tone::Amber, "🟡", "#d97706", "Vence en " + d + " día(s)", v.vence};
    } else {
        v = {v.dias, Tone::Green, "🟢", "#0d7a3a", "Vigente — " + d + " día(s) restantes", v.vence};
    }
    return v;
}

// Without a clock the result is a default-constructed date, so countdowns run against that value.
CivilDate hoyLocal(const Calculadora& calc)
{
    const Clock* c = calc.services().clock;
    if (!c)
        return {};
    // Uses the offset in force at this instant, so daylight-saving changes are honoured.
    const std::int64_t now = c->nowMs();
    return civilFromMs(now, c->utcOffsetMinutes(now));
}

// Empty text when iso is not a parseable instant; otherwise the local date and time of that
// instant.
std::string textoActualizacion(const Calculadora& calc, const std::string& iso)
{
    const auto ms = msDeIso(iso);
    if (!ms)
        return "";
    const Clock* c = calc.services().clock;
    // Offset taken at the stamped instant, not now; with no clock the time is shown in UTC.
    const int offset = c ? c->utcOffsetMinutes(*ms) : 0;
    const std::int64_t local = *ms / 1000 + offset * 60;
    // Floor rather than truncation, so instants before the epoch still give seg in 0..86399.
    // Example: offset -180 minutes moves the instant back 10800 seconds before the split.
    const long dia = static_cast<long>(std::floor(static_cast<double>(local) / 86400));
    const long seg = static_cast<long>(local - static_cast<std::int64_t>(dia) * 86400);
    const CivilDate d = civilDeDia(dia);
    return "Última actualización: " + shortNumericDateEsCl(d) + ", " + dos(static_cast<int>(seg / 3600)) + ":"
        + dos(static_cast<int>(seg / 60 % 60)) + ":" + dos(static_cast<int>(seg % 60));
}

// ── store ──

namespace {

// Shown for every refused write or removal of the record or template list, not only when storage
// is full.
constexpr const char* MSG_LLENO_REGISTRO =
    "⚠ Error al guardar: el almacenamiento local está lleno. Quite algunos PDFs adjuntos para liberar espacio.";
constexpr const char* MSG_LLENO_PDF =
    "❌ No se pudo guardar el PDF: almacenamiento local lleno. Quite otros adjuntos para liberar espacio.";

// The settings service may be absent; each caller checks for null before use.
SettingsStore* store(const Calculadora& calc)
{
    return calc.services().settings;
}

// Record, template list and attachments share the PREFIJO+project stem, which is how mover and
// clavesPdf find all of a project's entries.
std::string claveRegistro(const std::string& p)
{
    return PREFIJO + p;
}
std::string clavePlantillas(const std::string& p)
{
    return PREFIJO + p + "_templates";
}
std::string clavePdf(const std::string& p, const std::string& id)
{
    return PREFIJO + p + "_pdf_" + id;
}

// A missing store, a missing key and text that does not parse as JSON all give no value.
std::optional<Json> leerJson(const Calculadora& calc, const std::string& key)
{
    SettingsStore* s = store(calc);
    if (!s)
        return std::nullopt;
    const auto t = s->get(key);
    if (!t)
        return std::nullopt;
    Json j = parseJson(*t);
    if (j.is_discarded())
        return std::nullopt;
    return j;
}

// Always an object, so callers can look up or insert ids without type checks.
Json registro(const Calculadora& calc, const std::string& p)
{
    auto j = leerJson(calc, claveRegistro(p));
    return j && j->is_object() ? *j : Json::object();
}

// Keeps stored order, drops non-strings, unknown keys and repeats; an empty result falls back to
// PLANTILLA_INICIAL, so at least one template is always active.
std::vector<std::string> plantillasDe(const Calculadora& calc, const std::string& p)
{
    std::vector<std::string> out;
    if (auto j = leerJson(calc, clavePlantillas(p)); j && j->is_array())
        for (const Json& k : *j)
            if (k.is_string() && plantilla(k.get<std::string>())
                && std::find(out.begin(), out.end(), k.get<std::string>()) == out.end())
                out.push_back(k.get<std::string>());
    if (out.empty())
        out.push_back(PLANTILLA_INICIAL);
    return out;
}

// The attachment keys of a project: only the documents' own ids, so a project whose key happens to
// extend another's ("a" and "a_pdf_x") never takes the other's entries.
std::vector<std::string> clavesPdf(const Calculadora& calc, const std::string& p)
{
    std::vector<std::string> out;
    SettingsStore* s = store(calc);
    if (!s)
        return out;
    const std::string prefijo = std::string(PREFIJO) + p + "_pdf_";
    // A key is kept only when its suffix is a known document id.
    for (const std::string& k : s->keysWithPrefix(prefijo))
        if (documento(k.substr(prefijo.size())))
            out.push_back(k);
    // Sorted so mover copies entries in a fixed order.
    std::sort(out.begin(), out.end());
    return out;
}

// True when the project has any trace: a record, a template list or at least one attachment.
bool tieneChecklist(const Calculadora& calc, const std::string& p)
{
    SettingsStore* s = store(calc);
    return s && (s->get(claveRegistro(p)) || s->get(clavePlantillas(p)) || !clavesPdf(calc, p).empty());
}

// Writes the state record; on a refusal the alert, and the stored record stays as it was.
bool guardarRegistro(Calculadora& calc, const Json& r)
{
    SettingsStore* s = store(calc);
    // claveActual runs here, so a pending rename moves the checklist before the write lands under
    // the new key.
    if (!s || !s->set(claveRegistro(claveActual(calc)), r.dump())) {
        calc.showToast(MSG_LLENO_REGISTRO);
        return false;
    }
    // Storage use changed, so the usage gauge is refreshed.
    calc.notify(TOPIC_USO);
    return true;
}

// Without a clock the stamp is the instant 0.
std::string ahoraIso(const Calculadora& calc)
{
    const Clock* c = calc.services().clock;
    return isoDateTimeUtc(c ? c->nowMs() : 0);
}

// TOPIC redraws the panel; TOPIC_USO only refreshes the gauge.
void redibujar(Calculadora& calc)
{
    calc.notify(TOPIC);
}

// Carries the checklist of key `de` to key `a`: every entry is written under the new key first,
// and the old ones are removed only once all of them are written; a refusal removes what was
// written and leaves the old checklist whole.
bool mover(Calculadora& calc, const std::string& de, const std::string& a)
{
    // Needs a store; the one caller, claveActual, checks store(calc) before calling.
    SettingsStore* s = store(calc);
    std::vector<std::pair<std::string, std::string>> pares;  // old key → new key
    pares.emplace_back(claveRegistro(de), claveRegistro(a));
    pares.emplace_back(clavePlantillas(de), clavePlantillas(a));
    const std::string prefijoPdf = std::string(PREFIJO) + de + "_pdf_";
    // Attachments keep their document id under the new project key.
    for (const std::string& k : clavesPdf(calc, de))
        pares.emplace_back(k, clavePdf(a, k.substr(prefijoPdf.size())));
    std::vector<std::string> escritas;
    for (const auto& [viejo, nuevo] : pares) {
        // Entries the old project lacks are skipped, not written empty.
        const auto v = s->get(viejo);
        if (!v)
            continue;
        if (!s->set(nuevo, *v)) {
            for (const std::string& k : escritas)
                s->remove(k);
            calc.showToast(MSG_LLENO_REGISTRO);
            return false;
        }
        escritas.push_back(nuevo);
    }
    // Old keys are removed only after every copy succeeded, so a failure never leaves the data in
    // neither place.
    for (const auto& [viejo, nuevo] : pares)
        if (s->get(viejo))
            s->remove(viejo);
    return true;
}

}  // namespace

// Per-calculator module state: the current key, the rename flag and the filter.
Estado& estado(Calculadora& calc)
{
    return calc.moduleState<Estado>("checklist");
}

// Compares the field's key with the last one seen. The first call just records it.
std::string claveActual(Calculadora& calc)
{
    Estado& e = estado(calc);
    const std::string ahora = chkClaveProyecto(calc.fields().text("rep-proyecto"));
    if (e.clave.empty()) {
        e.clave = ahora;
    } else if (e.clave != ahora) {
        // Renamed by typing: the checklist goes along to a name that has none yet. Another
        // project opened, or a name that already has a checklist, shows that one instead, and the
        // previous checklist stays where it is.
        if (e.renombrado && store(calc) && tieneChecklist(calc, e.clave) && !tieneChecklist(calc, ahora))
            mover(calc, e.clave, ahora);
        // The key switches to the new name whether or not a move happened or succeeded; an unmoved
        // checklist stays under the old key.
        e.clave = ahora;
    }
    // Cleared on every call, so one typed change moves the checklist at most once.
    e.renombrado = false;
    return e.clave;
}

// Missing or non-object entries give a default EntradaDoc; text fields that are absent or not
// strings read as empty.
EntradaDoc entrada(Calculadora& calc, const std::string& id)
{
    EntradaDoc d;
    const Json r = registro(calc, claveActual(calc));
    auto it = r.find(id);
    if (it == r.end() || !it->is_object())
        return d;
    auto texto = [&](const char* k) {
        auto m = it->find(k);
        return m != it->end() && m->is_string() ? m->get<std::string>() : std::string();
    };
    // Normalised through estadoDoc, so an unknown stored status reads as the first status.
    d.estado = estadoDoc(texto("estado")).key;
    d.fechaUpd = texto("fechaUpd");
    d.nota = texto("nota");
    d.fechaEmision = texto("fechaEmision");
    return d;
}

std::vector<std::string> plantillasActivas(Calculadora& calc)
{
    return plantillasDe(calc, claveActual(calc));
}

// Reads only the attachment's metadata; pdfAdjunto decodes the bytes.
std::optional<AdjuntoInfo> adjunto(Calculadora& calc, const std::string& id)
{
    const std::string k = clavePdf(claveActual(calc), id);
    SettingsStore* s = store(calc);
    if (!s)
        return std::nullopt;
    // Checks that exactly this key exists before reading it.
    const auto keys = s->keysWithPrefix(k);
    if (std::find(keys.begin(), keys.end(), k) == keys.end())
        return std::nullopt;
    auto j = leerJson(calc, k);
    if (!j || !j->is_object())
        return std::nullopt;
    AdjuntoInfo a;
    // A name that is not a string reads as empty; size stays at its default unless it is a number.
    a.name = j->value("name", Json("")).is_string() ? j->value("name", std::string()) : std::string();
    if (auto sz = j->find("size"); sz != j->end() && sz->is_number())
        a.size = sz->get<double>();
    return a;
}

// Counts every document of the given templates that exist and how many are done by esHecho;
// unknown template keys add nothing.
Avance avance(Calculadora& calc, const std::vector<std::string>& plantillas)
{
    Avance a;
    const Json r = registro(calc, claveActual(calc));
    for (const std::string& k : plantillas)
        if (const Plantilla* p = plantilla(k))
            for (const Documento& d : p->docs) {
                ++a.total;
                auto it = r.find(d.id);
                if (it != r.end() && it->is_object()
                    && esHecho(
                        it->value("estado", Json("")).is_string() ? it->value("estado", std::string()) : std::string()))
                    ++a.hechos;
            }
    // Rounded percentage: 7 of 11 gives 63.6, so 64; no documents gives 0 rather than a division
    // by zero.
    a.pct = a.total ? static_cast<int>(std::lround(100.0 * a.hechos / a.total)) : 0;
    return a;
}

// Example: "7 / 11 documentos · 64%".
std::string textoAvance(const Avance& a)
{
    return std::to_string(a.hechos) + " / " + std::to_string(a.total) + " documentos · " + std::to_string(a.pct) + "%";
}

// Looks only at active templates and documents with a due date; expired ones and those due within
// 30 days, including today, are counted separately.
Banner bannerVencimientos(Calculadora& calc)
{
    int vencidos = 0, porVencer = 0;
    const CivilDate hoy = hoyLocal(calc);
    for (const std::string& k : plantillasActivas(calc))
        if (const Plantilla* p = plantilla(k))
            for (const Documento& d : p->docs)
                if (auto v = _chkVencimiento(entrada(calc, d.id).fechaEmision, d.vig, hoy)) {
                    // Within 30 days covers both red and amber tones of _chkVencimiento.
                    if (v->dias < 0)
                        ++vencidos;
                    else if (v->dias <= 30)
                        ++porVencer;
                }
    Banner b;
    // A default Banner, meaning nothing to show, when nothing is due.
    if (!vencidos && !porVencer)
        return b;
    std::string partes;
    if (vencidos)
        partes = "🔴 " + std::to_string(vencidos) + " documento(s) VENCIDO(s)";
    if (porVencer)
        partes += (partes.empty() ? "" : " · ") + ("🟡 " + std::to_string(porVencer) + " por vencer en ≤ 30 días");
    b.texto = "⚠ Atención de vencimientos: " + partes;
    // Red when at least one document has already expired.
    b.rojo = vencidos > 0;
    return b;
}

// Sums the sizes the store reports for every key under PREFIJO, across all projects, not only the
// current one.
std::size_t usoAlmacenamiento(const Calculadora& calc)
{
    SettingsStore* s = store(calc);
    if (!s)
        return 0;
    std::size_t total = 0;
    for (const std::string& k : s->keysWithPrefix(PREFIJO))
        total += s->valueSize(k).value_or(0);
    return total;
}

// Example: 2621440 reported gives "2.50 MB" and 50%.
std::string textoUso(std::size_t total)
{
    // The figures of a 5 MiB local store, whatever the store can really hold.
    constexpr double LIMITE = 5.0 * 1024 * 1024;
    // Capped at 100 so an over-full store never shows more than 100%.
    const long p = std::min(100L, std::lround(total / LIMITE * 100));
    return "💾 " + fixed(total / 1024.0 / 1024.0, 2) + " MB usados (~" + std::to_string(p) + "% del límite local)";
}

// ── handlers ──

void chkInit(Calculadora& calc)
{
    // Settles the project key, moving a renamed checklist if needed, before anything is shown.
    claveActual(calc);
    calc.notify(TOPIC_ENTRADA);
}

// Turns a template on or off for the current project; unknown keys are ignored.
void chkToggleTemplate(Calculadora& calc, const std::string& key)
{
    if (!plantilla(key))
        return;
    const std::string p = claveActual(calc);
    std::vector<std::string> act = plantillasDe(calc, p);
    auto it = std::find(act.begin(), act.end(), key);
    if (it != act.end()) {
        // Turning off the last active template is refused, matching the fallback in plantillasDe.
        if (act.size() == 1) {
            calc.showToast("Debe quedar al menos una plantilla activa");
            return;
        }
        act.erase(it);
    } else {
        act.push_back(key);
    }
    // The full list is written back as a JSON array of keys.
    if (!store(calc) || !store(calc)->set(clavePlantillas(p), Json(act).dump())) {
        calc.showToast(MSG_LLENO_REGISTRO);
        return;
    }
    calc.notify(TOPIC_USO);
    redibujar(calc);
}

namespace {

// Changes one document's entry in the stored record; false when the store refused it.
template <class F>
bool cambiar(Calculadora& calc, const std::string& id, F&& f)
{
    // Unknown ids are refused without touching the store.
    if (!documento(id))
        return false;
    // Reads the whole record, changes one entry and rewrites the whole record.
    Json r = registro(calc, claveActual(calc));
    Json& e = r[id];
    // A missing or malformed entry is replaced by an empty object before f runs.
    if (!e.is_object())
        e = Json::object();
    f(e);
    return guardarRegistro(calc, r);
}

}  // namespace

// Sets the status and stamps fechaUpd with the current UTC time; an unknown status is stored as
// the first status.
void chkSetEstado(Calculadora& calc, const std::string& id, const std::string& estado)
{
    const std::string clave = estadoDoc(estado).key;
    cambiar(calc, id, [&](Json& e) {
        e["estado"] = clave;
        e["fechaUpd"] = ahoraIso(calc);
    });
    // Redraws even when the write was refused, so the panel shows the stored state.
    redibujar(calc);
}

// Steps to the next status and wraps: the first goes to the second, the last goes back to the
// first. A value not in the list leaves i at 4, and 5 % 4 picks the second status.
void chkCycle(Calculadora& calc, const std::string& id)
{
    const auto& orden = CHK_ESTADOS();
    const std::string actual = entrada(calc, id).estado;
    std::size_t i = 0;
    while (i < orden.size() && actual != orden[i].key)
        ++i;
    chkSetEstado(calc, id, orden[(i + 1) % orden.size()].key);
}

// Stores the note as given; no status or timestamp change.
void chkSetNota(Calculadora& calc, const std::string& id, const std::string& texto)
{
    cambiar(calc, id, [&](Json& e) { e["nota"] = texto; });
}

void chkSetFechaEmision(Calculadora& calc, const std::string& id, const std::string& fecha)
{
    CivilDate d;
    // Valid dates are stored in isoDate form; anything else stores an empty string, which clears
    // the due date.
    const std::string f = parseIsoDate(fecha, d) ? isoDate(d) : std::string();
    cambiar(calc, id, [&](Json& e) { e["fechaEmision"] = f; });
    redibujar(calc);
}

void chkFilter(Calculadora& calc, const std::string& estadoKey)
{
    // "all" is kept; any other value is normalised to a known status key.
    estado(calc).filtro = estadoKey == "all" ? "all" : estadoDoc(estadoKey).key;
    redibujar(calc);
}

void chkMarkAllListo(Calculadora& calc)
{
    // Without a prompt service nothing happens, as with every confirmed action here.
    if (!calc.services().prompt)
        return;
    // The callback may run later, so it captures only calc by reference and rereads everything.
    calc.services().prompt->confirm("¿Marcar TODOS los documentos como \"Listo\"?", [&calc](bool si) {
        if (!si)
            return;
        // Only active templates are marked, with one timestamp for the whole batch.
        calc.guard("checklist: marcar listos", [&calc] {
            Json r = registro(calc, claveActual(calc));
            const std::string ahora = ahoraIso(calc);
            for (const std::string& k : plantillasActivas(calc))
                if (const Plantilla* p = plantilla(k))
                    for (const Documento& d : p->docs) {
                        Json& e = r[d.id];
                        if (!e.is_object())
                            e = Json::object();
                        // What was already handed in stays handed in.
                        if (e.value("estado", Json("")) == Json("entregado"))
                            continue;
                        e["estado"] = "listo";
                        e["fechaUpd"] = ahora;
                    }
            // The success toast appears only when the write succeeded, but the panel redraws
            // either way.
            if (guardarRegistro(calc, r))
                calc.showToast("✓ Todos marcados como Listo");
            redibujar(calc);
        });
    });
}

// Removes only the state record; the template list and attachments stay.
void chkReset(Calculadora& calc)
{
    if (!calc.services().prompt)
        return;
    calc.services().prompt->confirm(
        "¿Resetear estados de documentos? Los PDFs adjuntos se conservan.", [&calc](bool si) {
            if (!si)
                return;
            calc.guard("checklist: resetear", [&calc] {
                SettingsStore* s = store(calc);
                // A refused removal shows the same storage message as a refused write.
                if (!s || !s->remove(claveRegistro(claveActual(calc)))) {
                    calc.showToast(MSG_LLENO_REGISTRO);
                    return;
                }
                calc.notify(TOPIC_USO);
                calc.showToast("✓ Estados reseteados");
                redibujar(calc);
            });
        });
}

// ── attachments ──

namespace {

// The standard Base64 alphabet; a character's position is its 6-bit value.
constexpr char B64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Encodes three bytes into four characters, then pads the tail. Example: 5 bytes run the loop
// once, leave 2 bytes, and end in one '=', 8 characters in all, matching the reserve of (5+2)/3*4.
std::string base64(const std::string& in)
{
    std::string out;
    out.reserve((in.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        const unsigned n = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8)
            | static_cast<unsigned char>(in[i + 2]);
        out += {B64[n >> 18], B64[(n >> 12) & 63], B64[(n >> 6) & 63], B64[n & 63]};
    }
    // One byte left needs two characters and two '='; two bytes need three characters and one '='.
    if (i + 1 == in.size()) {
        const unsigned n = static_cast<unsigned char>(in[i]) << 16;
        out += {B64[n >> 18], B64[(n >> 12) & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        const unsigned n = (static_cast<unsigned char>(in[i]) << 16) | (static_cast<unsigned char>(in[i + 1]) << 8);
        out += {B64[n >> 18], B64[(n >> 12) & 63], B64[(n >> 6) & 63], '='};
    }
    return out;
}

// Decodes 6 bits per character and emits a byte each time 8 or more bits have gathered; leftover
// bits under 8 are dropped.
std::optional<std::string> desdeBase64(const std::string& in)
{
    std::string out;
    unsigned acc = 0;
    int bits = 0;
    for (char c : in) {
        // Decoding stops at the first '=' and ignores anything after it.
        if (c == '=')
            break;
        const char* p = std::char_traits<char>::find(B64, 64, c);
        // Any character outside the alphabet, whitespace included, makes the whole input invalid.
        if (!p)
            return std::nullopt;
        acc = (acc << 6) | static_cast<unsigned>(p - B64);
        bits += 6;
        // Only the low 8 bits above the unread ones are taken, so older bits shifted out of acc do
        // not matter.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return out;
}

// Bytes to mebibytes with two decimals, for prompts.
std::string mb2(double bytes)
{
    return fixed(bytes / 1024.0 / 1024.0, 2);
}

// Stores the PDF as a JSON object whose data is a base64 data URL; size is the raw byte count,
// while the stored text is about 4/3 larger.
void guardarPdf(Calculadora& calc, const std::string& id, const std::string& nombre, const std::string& bytes)
{
    Json a = Json::object();
    a["name"] = nombre;
    a["size"] = bytes.size();
    a["type"] = "application/pdf";
    a["data"] = "data:application/pdf;base64," + base64(bytes);
    a["ts"] = ahoraIso(calc);
    SettingsStore* s = store(calc);
    // A refused write leaves what was stored before (the store writes whole or not at all).
    if (!s || !s->set(clavePdf(claveActual(calc), id), a.dump())) {
        calc.showToast(MSG_LLENO_PDF);
        redibujar(calc);
        return;
    }
    calc.showToast("✓ PDF adjuntado: " + nombre);
    calc.notify(TOPIC_USO);
    redibujar(calc);
}

}  // namespace

// Unknown document ids are ignored. Files up to PDF_MAX_RECOMENDADO are stored at once; larger
// ones need confirmation.
void chkUploadPdf(Calculadora& calc, const std::string& id, const std::string& nombre, const std::string& bytes)
{
    if (!documento(id))
        return;
    if (bytes.size() > PDF_MAX_RECOMENDADO) {
        // Without a prompt service an oversized file is dropped without a message.
        if (!calc.services().prompt)
            return;
        calc.services().prompt->confirm("⚠ El archivo es de " + mb2(static_cast<double>(bytes.size()))
                + " MB. Los PDFs grandes pueden agotar el almacenamiento local (límite ~5 MB total).\n\n"
                  "¿Continuar igual?",
            [&calc, id, nombre, bytes](bool si) {
                // id, nombre and bytes were captured by value because the callback can run after
                // this call has returned.
                if (si)
                    calc.guard("checklist: adjuntar", [&] { guardarPdf(calc, id, nombre, bytes); });
            });
        return;
    }
    guardarPdf(calc, id, nombre, bytes);
}

// Reverses guardarPdf and reports each way the stored entry can fail to yield bytes.
Result<std::string> pdfAdjunto(Calculadora& calc, const std::string& id)
{
    auto j = leerJson(calc, clavePdf(claveActual(calc), id));
    if (!j || !j->is_object())
        return Result<std::string>::failure("el adjunto no está guardado o no se puede leer");
    auto d = j->find("data");
    if (d == j->end() || !d->is_string())
        return Result<std::string>::failure("el adjunto no tiene contenido");
    const std::string& data = d->get_ref<const std::string&>();
    const auto coma = data.find(',');
    // Needs the "data:" prefix, a comma, and ";base64" before that comma; find returns npos when
    // the marker is absent, which is larger than any comma position. Example:
    // "data:application/pdf;base64,..." passes.
    if (data.rfind("data:", 0) != 0 || coma == std::string::npos || data.find(";base64") > coma)
        return Result<std::string>::failure("el contenido no es una dirección de datos base64");
    // Everything after the first comma is the payload.
    auto bytes = desdeBase64(data.substr(coma + 1));
    if (!bytes)
        return Result<std::string>::failure("el contenido base64 está dañado");
    return Result<std::string>::success(std::move(*bytes));
}

// Removes one attachment after confirmation; the document's status and note stay.
void chkRemovePdf(Calculadora& calc, const std::string& id)
{
    if (!calc.services().prompt)
        return;
    calc.services().prompt->confirm("¿Quitar el archivo PDF adjunto?", [&calc, id](bool si) {
        if (!si)
            return;
        calc.guard("checklist: quitar adjunto", [&calc, id] {
            SettingsStore* s = store(calc);
            if (!s || !s->remove(clavePdf(claveActual(calc), id))) {
                calc.showToast(MSG_LLENO_REGISTRO);
                return;
            }
            calc.showToast("PDF removido");
            calc.notify(TOPIC_USO);
            redibujar(calc);
        });
    });
}

// ── module ──

ModuleDecl checklistModule()
{
    // One panel block; entry settles the project key through chkInit when the module opens.
    ModuleDecl m;
    m.available = true;
    m.blocks.push_back(typedBlock(WidgetBlock{PANEL}));
    m.entry = [](Calculadora& c) { chkInit(c); };
    // Typing the project's name is a rename; any other change of it (a project opened, a clear)
    // is not. The field's listener runs before the typing work, so the last word is the right one.
    m.actions["startup"] = [](Calculadora& c) {
        c.fields().subscribe([&c](const std::string& id) {
            if (id == "rep-proyecto")
                estado(c).renombrado = false;
        });
    };
    // Fires only on typed input and marks the next key change as a rename, which claveActual then
    // consumes.
    m.onInput["rep-proyecto"] = [](Calculadora& c) { estado(c).renombrado = true; };
    return m;
}

}  // namespace cx::checklist
