# The pinned digests generator on good and malformed files: run with
#   cmake -DGENERATOR=<pinned_digests.cmake> -DWORK=<folder> -P pinned_digests_test.cmake
# Fails with the first case whose outcome is not the expected one.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

string(REPEAT "a" 64 _a)
set(_good "disc_image=${_a}\r\nmain.dol=${_a}\n\n")
foreach(name QZUSED QZUSOP QZUSPF QZUSS1 QZUSS2 QZUSS4 QZUSS5 QZUSTT)
  string(APPEND _good "files\\dll\\${name}.rel=${_a}\n")
endforeach()
set(_coin "coin_texture=${_a}\n")

# name; file content ("" = no file); text the error must hold ("" = success)
set(_cases
  "good|${_good}${_coin}|"
  "missing||pinned digests file not found"
  "no coin|${_good}|no digest for 'coin_texture'"
  "twice|${_good}${_coin}${_coin}|'coin_texture' appears twice"
  "unknown key|${_good}${_coin}extra=${_a}\n|unknown key 'extra'"
  "upper case|${_good}coin_texture=${_a}A\n|not 64 lowercase hex"
  "short|${_good}coin_texture=abc\n|not 64 lowercase hex"
  "no equals|${_good}${_coin}garbage\n|not a key=<hex> line")

foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _parts "${_case}")
  list(GET _parts 0 _name)
  list(GET _parts 1 _content)
  list(GET _parts 2 _want)
  set(_input ${WORK}/digests.txt)
  file(REMOVE ${_input} ${WORK}/out.h)
  if(NOT _content STREQUAL "")
    file(WRITE ${_input} "${_content}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DINPUT=${_input} -DOUTPUT=${WORK}/out.h -P ${GENERATOR}
                  RESULT_VARIABLE _rc ERROR_VARIABLE _err OUTPUT_QUIET)
  if(_want STREQUAL "")
    file(READ ${WORK}/out.h _header)
    if(NOT _rc EQUAL 0 OR NOT _header MATCHES "kPinnedCoinTexture\\[\\] = \"${_a}\"")
      message(FATAL_ERROR "${_name}: expected a header, got ${_rc}: ${_err}")
    endif()
  elseif(_rc EQUAL 0 OR NOT _err MATCHES "${_want}")
    message(FATAL_ERROR "${_name}: expected an error with '${_want}', got ${_rc}: ${_err}")
  endif()
endforeach()
message(STATUS "pinned digests generator: all cases as expected")
