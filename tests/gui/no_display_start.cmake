# Starts PROGRAM as from a console without any display (no DISPLAY, no WAYLAND_DISPLAY, no
# platform named): it must log that the window system could not be had and end with 0.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM ${PROGRAM}
  RESULT_VARIABLE exit_code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT exit_code STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} ended with ${exit_code} without a display:\n${out}${err}")
endif()
string(FIND "${err}" "load interface [render] failed!" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PROGRAM} did not log the missing display:\n${out}${err}")
endif()
