# `caudalix-headless report` end to end: a project file written by the program itself (the
# snapshot `eval` prints) is opened, computed and printed to PDF; Poppler's pdftotext reads it
# back. A file that is no project is refused and leaves no document behind.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${TOOL}" eval "${SCRIPT}" OUTPUT_VARIABLE salida RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "eval falló (${rc})")
endif()
string(JSON proyecto GET "${salida}" snapshot)
file(WRITE "${WORK}/proyecto.json" "${proyecto}")

execute_process(COMMAND "${TOOL}" report "${WORK}/proyecto.json" --out "${WORK}/informe.pdf" --modules estanque
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "report falló (${rc}): ${err}")
endif()
execute_process(COMMAND pdftotext -layout "${WORK}/informe.pdf" - OUTPUT_VARIABLE texto RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pdftotext no pudo leer el PDF")
endif()
foreach(esperado "MEMORIA DE CÁLCULO — ESTANQUE AP" "Edificio Los Aromos & Cía." "M. Rojas" "Estanque Agua Potable"
    "1.80" "1500")
  string(FIND "${texto}" "${esperado}" pos)
  if(pos EQUAL -1)
    message(FATAL_ERROR "falta «${esperado}» en el PDF:\n${texto}")
  endif()
endforeach()
string(FIND "${texto}" "Gastos por Artefacto" pos)
if(NOT pos EQUAL -1)
  message(FATAL_ERROR "el informe de un módulo trae otra sección")
endif()

execute_process(COMMAND "${TOOL}" report "${WORK}/proyecto.json" --out "${WORK}/todo.html" RESULT_VARIABLE rc)
file(READ "${WORK}/todo.html" html)
string(FIND "${html}" "Edificio Los Aromos &amp; Cía." pos)
if(NOT rc EQUAL 0 OR pos EQUAL -1)
  message(FATAL_ERROR "el HTML completo no escapa el nombre del proyecto")
endif()

file(WRITE "${WORK}/roto.json" "{ esto no es un proyecto")
execute_process(COMMAND "${TOOL}" report "${WORK}/roto.json" --out "${WORK}/roto.pdf" RESULT_VARIABLE rc
  ERROR_VARIABLE err)
if(rc EQUAL 0 OR EXISTS "${WORK}/roto.pdf")
  message(FATAL_ERROR "un archivo que no es proyecto se aceptó")
endif()
