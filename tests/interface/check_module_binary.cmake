# Checks the built module: it exports exactly the names the runner binds, and
# it holds no static initialisers (loading it must run none of our code).
# Arguments: MODULE, NM, OBJDUMP, FORMAT (elf or pe).
# The five functions and the twelve data objects the runner binds.
set(expected
  ostrel_expected_chunk_hash
  ostrel_rel_symbol
  ostrel_runtime_pc_module
  ppc_set_mem_write_journal
  staticrecomp_get_module
  ostrel_audio_music
  ostrel_audio_mute_pause_music
  ostrel_audio_sfx
  ostrel_audio_voice
  ostrel_audio_voice_fid
  ostrel_cheat_collect_all
  ostrel_cheat_jump_percent
  ostrel_cheat_noclip
  ostrel_cheat_super_punch
  ostrel_cheat_unlock_stages
  ostrel_fps_tagging
  ostrel_fullscreen_half_width)
list(SORT expected)

if(FORMAT STREQUAL "pe")
  execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n([^\n]+\n)*" table "${dump}")
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [A-Za-z_][A-Za-z0-9_]*" entries "${table}")
  list(TRANSFORM entries REPLACE "^.* " "")
else()
  execute_process(COMMAND ${NM} -D --defined-only ${MODULE} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  string(REGEX MATCHALL "[^\n]+" lines "${dump}")
  set(entries "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^.* " "" name "${line}")
    list(APPEND entries ${name})
  endforeach()
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not list the exports of ${MODULE}")
endif()
list(SORT entries)
if(NOT entries STREQUAL expected)
  message(FATAL_ERROR "exports differ:\n  expected: ${expected}\n  found:    ${entries}")
endif()

# The compiler names every static initialiser function _GLOBAL__sub_I_<file>.
execute_process(COMMAND ${NM} ${MODULE} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR symbols STREQUAL "")
  message(FATAL_ERROR "could not list the symbols of ${MODULE}")
endif()
string(REGEX MATCHALL "_GLOBAL__sub_I_[A-Za-z0-9_.]*" initialisers "${symbols}")
if(initialisers)
  message(FATAL_ERROR "static initialisers in the module: ${initialisers}")
endif()
message(STATUS "exports: ${entries}; no static initialisers")
