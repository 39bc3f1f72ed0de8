# Turns the pinned digests file (key=<hex> lines) into a C++ header.
# Run with -DINPUT=<digests file> -DOUTPUT=<header>; stops with an error that
# names the file and the problem when the file is missing or malformed.
cmake_minimum_required(VERSION 3.25)
set(_keys disc_image main.dol
    files/dll/QZUSED.rel files/dll/QZUSOP.rel files/dll/QZUSPF.rel files/dll/QZUSS1.rel
    files/dll/QZUSS2.rel files/dll/QZUSS4.rel files/dll/QZUSS5.rel files/dll/QZUSTT.rel
    coin_texture)

if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "pinned digests file not found: ${INPUT}\n"
          "Build the native preset first (its disc builder writes it) or pass "
          "-DQUORVALE_PINNED_DIGESTS=<file>.")
endif()

file(STRINGS "${INPUT}" _lines)
set(_line_no 0)
foreach(_line IN LISTS _lines)
  math(EXPR _line_no "${_line_no} + 1")
  string(STRIP "${_line}" _line)
  if(_line STREQUAL "")
    continue()
  endif()
  if(NOT _line MATCHES "^([^=]+)=(.*)$")
    message(FATAL_ERROR "${INPUT}:${_line_no}: not a key=<hex> line: ${_line}")
  endif()
  string(REPLACE "\\" "/" _key "${CMAKE_MATCH_1}")
  set(_value "${CMAKE_MATCH_2}")
  if(NOT _key IN_LIST _keys)
    message(FATAL_ERROR "${INPUT}:${_line_no}: unknown key '${_key}'")
  endif()
  if(DEFINED _digest_${_key})
    message(FATAL_ERROR "${INPUT}:${_line_no}: '${_key}' appears twice")
  endif()
  string(LENGTH "${_value}" _len)
  if(NOT _len EQUAL 64 OR NOT _value MATCHES "^[0-9a-f]+$")
    message(FATAL_ERROR "${INPUT}:${_line_no}: '${_key}' is not 64 lowercase hex characters")
  endif()
  set(_digest_${_key} "${_value}")
endforeach()
foreach(_key IN LISTS _keys)
  if(NOT DEFINED _digest_${_key})
    message(FATAL_ERROR "${INPUT}: no digest for '${_key}'")
  endif()
endforeach()

set(_modules "")
foreach(_key IN LISTS _keys)
  if(_key MATCHES "^files/")
    string(APPEND _modules "    \"${_digest_${_key}}\",  // ${_key}\n")
  endif()
endforeach()
string(CONCAT _text "// Generated from ${INPUT} at build time.\n#pragma once\n\n"
    "inline constexpr char kPinnedDiscImage[] = \"${_digest_disc_image}\";\n"
    "inline constexpr char kPinnedMainDol[] = \"${_digest_main.dol}\";\n"
    "inline constexpr const char* kPinnedModuleDigests[8] = {\n${_modules}};\n"
    "inline constexpr char kPinnedCoinTexture[] = \"${_digest_coin_texture}\";\n")
set(_old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" _old)
endif()
if(NOT _old STREQUAL _text)
  file(WRITE "${OUTPUT}" "${_text}")
endif()
