#pragma once
// The names modules and widgets meet by: the result fields one module reads from another, and
// the notification topics of the calculator. A typo in a literal would silently read "—" or
// never redraw; a misspelt constant does not compile.

namespace cx {

// Result fields that other modules, the project file and the reports read back.
namespace link {
inline constexpr const char* QI_AF = "qi-af";            // Gastos: installed flow, cold water
inline constexpr const char* QI_AC = "qi-ac";            // Gastos: installed flow, hot water
inline constexpr const char* QMP_AF = "qmp-af";          // Gastos: probable maximum flow, cold water
inline constexpr const char* QMP_AC = "qmp-ac";          // Gastos: probable maximum flow, hot water
inline constexpr const char* MAP_QMP = "map-qmp-r";      // meter: adopted QMP
inline constexpr const char* MAP_RESULT = "map-result";  // meter: adopted diameter
inline constexpr const char* PERD_TOTAL = "perd-total";  // equivalent-length chain: total loss
}  // namespace link

// Notification topics of the calculator (Calculadora::notify); modules add their own beside
// their declarations (perdidas::TOPIC, bomba::TOPIC_CURVAS, …).
namespace topics {
inline constexpr const char* NAV = "nav";
inline constexpr const char* TOAST = "toast";
inline constexpr const char* CLEARBAR = "clearbar";
inline constexpr const char* DIAG = "diag";
inline constexpr const char* AUTOSAVE = "autosave";
inline constexpr const char* RECOVERY = "recovery";
inline constexpr const char* VISITAS = "visitas";
inline constexpr const char* PAIS = "pais";
inline constexpr const char* ARTS = "arts";
inline constexpr const char* MATERIALES = "materiales";
inline constexpr const char* GASTOS_AF = "gastos.af";
inline constexpr const char* GASTOS_AC = "gastos.ac";
inline constexpr const char* UEH = "ueh";
inline constexpr const char* TRAMOS = "tramos";
inline constexpr const char* MAP = "map";
inline constexpr const char* NCH_RECINTOS = "nchRecintos";
inline constexpr const char* CUBICACION = "cubicacion";
}  // namespace topics

}  // namespace cx
