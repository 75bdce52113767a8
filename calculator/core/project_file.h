#pragma once
// The calculation project: one JSON document (the snapshot) that is the project file the user
// saves and opens, the recovery copy kept after every change, and what the shell stores.
#include <string>
#include <vector>

#include "common/format.h"
#include "common/json.h"

namespace cx {

class Calculadora;
class FieldStore;

inline constexpr const char* SNAPSHOT_APP = "Caudalix Calculadora Hidráulica";
inline constexpr const char* SNAPSHOT_VERSION = "1.0";
inline constexpr const char* RECOVERY_KEY = "caudalix_proyecto_v1";
inline constexpr const char* RECENT_KEY = "cx_recent_projects";
inline constexpr std::size_t RECENT_MAX = 8;

// Declares, with their initial values, the fields a project file stores, so a file opens with
// all of them even before the module that shows a field exists.
void declareProjectFields(FieldStore& fields);

Json buildSnapshot(const Calculadora& calc);
// The snapshot's text with its moment left blank, as the autosave compares two states: the same
// text as `buildSnapshot` with "timestamp" emptied, dumped, but written without first copying the
// stretch lists (most of a large project) into a snapshot.
std::string snapshotComparisonText(const Calculadora& calc);

inline constexpr const char* MSG_OTRO_ARCHIVO = "⚠ Archivo no válido o de versión incompatible";
inline constexpr const char* MSG_DEMASIADO_ANIDADO =
    "⚠ Archivo no válido: el archivo tiene demasiados niveles anidados";
inline constexpr const char* MSG_NO_SE_PUDO_ABRIR = "⚠ No se pudo abrir el proyecto; el proyecto actual no cambió.";

// Why opening this document would refuse it (the message shown), empty when it opens: another
// kind of file, nesting beyond the limit, a number the format cannot hold, a member of the wrong
// type. Saving runs the same check, so a saved project always reopens.
std::string problemaDelProyecto(const Json& data);
// The reason of a message alone, without its leading "⚠ " or "⚠ Archivo no válido: ", to follow
// another sentence.
std::string sinAviso(const std::string& mensaje);

struct ApplyOutcome {
    bool applied = false;
    std::string message;  // why it was refused, shown to the user
};
// Loads a snapshot into the view. A document of another kind, or one whose members have the
// wrong types, is refused as a whole: nothing changes.
ApplyOutcome applySnapshot(Calculadora& calc, const Json& data);
// The same for a document read only to be applied: its stretch lists are moved into the state
// rather than copied (a large project's biggest part); its other members stay as they were.
ApplyOutcome applySnapshot(Calculadora& calc, Json&& data);

// "Caudalix_" + name (A–Z, a–z, 0–9 kept, anything else "_"; "Proyecto" when empty) + "_" +
// the es-CL short date with dashes + ".json".
std::string projectFileName(const std::string& nombre, const CivilDate& today);

// "💾 Guardar": offers the file for download and keeps it as the recovery copy.
void saveProject(Calculadora& calc);
// "📂 Cargar": asks for a .json file and opens it.
void loadProject(Calculadora& calc);
// Opens the text of a project file (`fileName` names it when the project has no name).
bool loadProjectText(Calculadora& calc, const std::string& text, const std::string& fileName);

// The recovery copy: compact JSON in the settings store.
void writeRecoveryCopy(Calculadora& calc);
// The offer of the recovery copy at start-up, and its two answers.
void tryRestoreAutoSave(Calculadora& calc);
void restoreAutoSave(Calculadora& calc);
void dismissBanner(Calculadora& calc);

// Records a project in the recent list (newest first, at most 8).
void cxPushRecent(Calculadora& calc, const std::string& nombre);

struct ProjData {
    std::string proj, proy, ubi, ing, num, etapa;
    std::string fecha;   // "05 de diciembre de 2026"
    std::string fechaC;  // "05-12-2026"
};
ProjData getProjData(const Calculadora& calc);

std::string longDateEsCl(const CivilDate& d);
std::string shortNumericDateEsCl(const CivilDate& d);

}  // namespace cx
