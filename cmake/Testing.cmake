# GoogleTest: Debian's system package natively, built from Debian's googletest
# sources for the Windows cross build (no prebuilt mingw package exists).
if(CMAKE_CROSSCOMPILING)
  set(QUORVALE_GTEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "googletest sources")
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${QUORVALE_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

if(CMAKE_CROSSCOMPILING)
  # A wine prefix of the tests' own, initialised once before any test runs.
  set(QUORVALE_WINE_PREFIX "${CMAKE_BINARY_DIR}/wineprefix")
  set(QUORVALE_WINE_ENV
      "WINEPREFIX=${QUORVALE_WINE_PREFIX}" "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml=")
  add_test(NAME wine_prefix_init COMMAND wineboot -i)
  set_tests_properties(wine_prefix_init PROPERTIES
      ENVIRONMENT "${QUORVALE_WINE_ENV}" FIXTURES_SETUP wine_prefix)

  # Tests that open windows (under xvfb-run) get a prefix of their own: wine
  # ties its desktop to the display of the process that first needs it, so a
  # desktop started by a test without a display would swallow their windows.
  # They share this prefix one at a time: RESOURCE_LOCK wine_gui_prefix.
  find_program(QUORVALE_XVFB_RUN xvfb-run REQUIRED)
  set(QUORVALE_WINE_GUI_PREFIX "${CMAKE_BINARY_DIR}/wineprefix-gui")
  set(QUORVALE_WINE_GUI_ENV
      "WINEPREFIX=${QUORVALE_WINE_GUI_PREFIX}" "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml=")
  add_test(NAME wine_gui_prefix_init
      COMMAND ${QUORVALE_XVFB_RUN} -a sh -c "wineboot -i && wineserver -w")
  set_tests_properties(wine_gui_prefix_init PROPERTIES
      ENVIRONMENT "${QUORVALE_WINE_GUI_ENV}" FIXTURES_SETUP wine_gui_prefix
      RESOURCE_LOCK wine_gui_prefix)
endif()

# quorvale_add_test(name [NEEDS_DISPLAY] SOURCES... LIBS...): one GoogleTest
# executable. Natively every test case is registered with CTest; under wine
# the whole executable is one CTest test (each wine start costs about a
# second). NEEDS_DISPLAY runs it on a virtual X display (wine needs one to
# create windows).
function(quorvale_add_test name)
  cmake_parse_arguments(T "NEEDS_DISPLAY" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  if(CMAKE_CROSSCOMPILING)
    target_link_options(${name} PRIVATE -static)
    if(T_NEEDS_DISPLAY)
      add_test(NAME ${name}
               COMMAND ${QUORVALE_XVFB_RUN} -a ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>)
      set_tests_properties(${name} PROPERTIES
          ENVIRONMENT "${QUORVALE_WINE_GUI_ENV}" FIXTURES_REQUIRED wine_gui_prefix
          RESOURCE_LOCK wine_gui_prefix)
    else()
      add_test(NAME ${name} COMMAND ${name})
      set_tests_properties(${name} PROPERTIES
          ENVIRONMENT "${QUORVALE_WINE_ENV}" FIXTURES_REQUIRED wine_prefix)
    endif()
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
