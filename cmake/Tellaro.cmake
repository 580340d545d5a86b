# Shared build helpers.

# Warnings on in our own code; the test script turns them into errors. Off by default, because a compiler's
# false positive (inside its own standard library at high optimisation) must not stop an ordinary build.
option(TELLARO_WERROR "Treat warnings in our own code as errors" OFF)
function(tellaro_warnings target)
  set(_werror "")
  if(TELLARO_WERROR)
    set(_werror -Werror)
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic ${_werror} -Wno-missing-field-initializers)
endfunction()

# Collects the sources of one area folder (C++ files and forms), so adding a file needs no CMake edit.
function(tellaro_area_sources out dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${dir}/*.cpp ${dir}/*.h ${dir}/*.hpp)
  set(${out} ${_src} PARENT_SCOPE)
endfunction()

# The grid tests' support (the engine on fakes, a stand-in owner window, random message sequences), compiled
# once as a static library for every grid test and the random-message tool; made by the first that asks.
function(tabulon_grid_test_support)
  if(TARGET tabulon_gridtestkit OR NOT TARGET tabulon)
    return()
  endif()
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/grid/support/*.cpp
       ${CMAKE_SOURCE_DIR}/tests/grid/support/*.h)
  add_library(tabulon_gridtestkit STATIC ${_src})
  target_include_directories(tabulon_gridtestkit PUBLIC ${CMAKE_SOURCE_DIR}/tests/grid)
  target_link_libraries(tabulon_gridtestkit PUBLIC tabulon)
  set_target_properties(tabulon_gridtestkit PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  tellaro_warnings(tabulon_gridtestkit)
endfunction()

set(TELLARO_LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/lsan.supp)

# One QtTest program per tst_*.cpp file in a test folder.
#   tellaro_add_tests(DIR <dir> LIBS <libs...> [EXTRA_SOURCES <files...>] [XVFB <names...>])
function(tellaro_add_tests)
  cmake_parse_arguments(T "" "DIR" "LIBS;EXTRA_SOURCES;XVFB;LABELS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${T_DIR}/tst_*.cpp)
  foreach(_file ${_tests})
    get_filename_component(_name ${_file} NAME_WE)
    get_filename_component(_area ${T_DIR} NAME)
    set(_target ${_area}_${_name})
    add_executable(${_target} ${_file} ${T_EXTRA_SOURCES})
    target_link_libraries(${_target} PRIVATE ${T_LIBS} Qt6::Test)
    tellaro_warnings(${_target})
    set_target_properties(${_target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    list(FIND T_XVFB ${_name} _needs_x)
    if(_needs_x GREATER -1)
      add_test(NAME ${_target} COMMAND xvfb-run -a $<TARGET_FILE:${_target}>)
      set(_platform "")
    else()
      add_test(NAME ${_target} COMMAND ${_target})
      set(_platform "QT_QPA_PLATFORM=offscreen")
    endif()
    set_tests_properties(${_target} PROPERTIES
      TIMEOUT 300
      LABELS "${_area};${T_LABELS}"
      ENVIRONMENT "${_platform};QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;LSAN_OPTIONS=suppressions=${TELLARO_LSAN_SUPPRESSIONS}:print_suppressions=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;TELLARO_SOURCE_DIR=${CMAKE_SOURCE_DIR};TELLARO_BINARY_DIR=${CMAKE_BINARY_DIR}")
  endforeach()
endfunction()
