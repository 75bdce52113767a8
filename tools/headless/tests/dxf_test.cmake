# `caudalix-headless dxf` end to end: an overlay's drawing is written as the "📐 DXF" button writes
# it; an unknown overlay is refused with the program's message and leaves no file behind.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${TOOL}" dxf diag-estanque --out "${WORK}/estanque.dxf" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dxf falló (${rc}): ${err}")
endif()
file(READ "${WORK}/estanque.dxf" dxf)
foreach(esperado "AC1015" "ANSI_1252" "CONTORNO" "LWPOLYLINE" "TEXT" "EOF")
  string(FIND "${dxf}" "${esperado}" pos)
  if(pos EQUAL -1)
    message(FATAL_ERROR "falta «${esperado}» en el DXF")
  endif()
endforeach()

execute_process(COMMAND "${TOOL}" dxf diag-nada --out "${WORK}/nada.dxf" RESULT_VARIABLE rc ERROR_VARIABLE err)
string(FIND "${err}" "Diagrama no encontrado" pos)
if(NOT rc EQUAL 2 OR pos EQUAL -1 OR EXISTS "${WORK}/nada.dxf")
  message(FATAL_ERROR "un diagrama desconocido no se rechazó (${rc}): ${err}")
endif()

# The same drawing through `report --format dxf`, beside the project's other documents; without
# `--diagram` it says what is missing and writes nothing.
execute_process(COMMAND "${TOOL}" report "${PROYECTO}" --out "${WORK}/informe.dxf" --format dxf --diagram diag-estanque
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "report --format dxf falló (${rc}): ${err}")
endif()
file(READ "${WORK}/informe.dxf" informe)
if(NOT informe STREQUAL dxf)
  message(FATAL_ERROR "report --format dxf no escribe el mismo dibujo que «📐 DXF»")
endif()
execute_process(COMMAND "${TOOL}" report "${PROYECTO}" --out "${WORK}/sin.dxf" RESULT_VARIABLE rc ERROR_VARIABLE err)
string(FIND "${err}" "--diagram" pos)
if(NOT rc EQUAL 2 OR pos EQUAL -1 OR EXISTS "${WORK}/sin.dxf")
  message(FATAL_ERROR "dxf sin --diagram no se rechazó (${rc}): ${err}")
endif()
