# Runs a program (through EMULATOR when set) and checks its exit code, that
# its standard error contains a text, and optionally that its standard
# output equals a file.
# Arguments: PROGRAM, ARGS (a ;-list), EMULATOR, CODE, STDERR, STDOUT_FILE.
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${ARGS}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code STREQUAL CODE)
  message(FATAL_ERROR "exit code ${code}, expected ${CODE}\nstdout: ${out}\nstderr: ${err}")
endif()
string(FIND "${err}" "${STDERR}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "standard error lacks \"${STDERR}\":\n${err}")
endif()
if(STDOUT_FILE)
  file(READ ${STDOUT_FILE} expected)
  if(NOT out STREQUAL expected)
    file(WRITE ${STDOUT_FILE}.actual "${out}")
    message(FATAL_ERROR "standard output differs from ${STDOUT_FILE} (written to ${STDOUT_FILE}.actual)")
  endif()
endif()
