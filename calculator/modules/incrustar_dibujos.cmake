# Writes SALIDA, a C++ source holding every drawing of CARPETA (*.svg) as a text, by file name
# without extension, so the core reads the drawings without a resource system.
file(GLOB dibujos "${CARPETA}/*.svg")
list(SORT dibujos)
set(cuerpo "")
foreach(ruta IN LISTS dibujos)
  get_filename_component(nombre "${ruta}" NAME_WE)
  file(READ "${ruta}" texto)
  string(FIND "${texto}" ")cxsvg\"" choque)
  if(NOT choque EQUAL -1)
    message(FATAL_ERROR "${ruta} contiene el delimitador )cxsvg\"")
  endif()
  string(APPEND cuerpo "    {\"${nombre}\", R\"cxsvg(${texto})cxsvg\"},\n")
endforeach()
file(WRITE "${SALIDA}.tmp" "// Generated from resources/diagrams at build time; edit the drawings, not this file.
#include \"calculator/modules/diagramas.h\"

namespace cx::diagramas::detail {

extern const std::pair<std::string_view, std::string_view> DIBUJOS[];
extern const std::size_t CUANTOS;
const std::pair<std::string_view, std::string_view> DIBUJOS[] = {
${cuerpo}    {\"\", \"\"},
};
const std::size_t CUANTOS = sizeof(DIBUJOS) / sizeof(DIBUJOS[0]) - 1;

}  // namespace cx::diagramas::detail
")
file(COPY_FILE "${SALIDA}.tmp" "${SALIDA}" ONLY_IF_DIFFERENT)
file(REMOVE "${SALIDA}.tmp")
