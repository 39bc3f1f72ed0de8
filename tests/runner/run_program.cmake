# Runs a program (through EMULATOR when set) and checks its exit code and
# that its standard error contains a text.
# Arguments: PROGRAM, ARGS (a ;-list), EMULATOR, CODE, STDERR.
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGS}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code STREQUAL CODE)
  message(FATAL_ERROR "exit code ${code}, expected ${CODE}\nstdout: ${out}\nstderr: ${err}")
endif()
string(FIND "${err}" "${STDERR}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "standard error lacks \"${STDERR}\":\n${err}")
endif()
