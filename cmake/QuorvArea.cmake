# Each area lists its sources with a glob, so parallel work never collides in one list.
#
# Every library and test target made here compiles its sources in unity batches
# (QUORV_UNITY_BUILD, QUORV_UNITY_BATCH_SIZE) over precompiled headers (QUORV_PCH): the
# standard library, Qt and GoogleTest are parsed once per kind of target instead of once
# per file. One precompiled header serves every target of a kind; the kinds differ in what
# the compiler checks when it loads one (Qt's definitions, -fPIC for libraries and -fPIE
# for programs that link Qt).

set(QUORV_PCH_STD
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <filesystem> <fstream> <functional> <limits> <map> <memory> <mutex> <optional> <random> <set>
  <span> <sstream> <stdexcept> <string> <string_view> <thread> <unordered_map> <utility> <vector>)
set(QUORV_PCH_QT
  <QApplication> <QImage> <QKeyEvent> <QLineEdit> <QPainter> <QPushButton> <QString> <QTimer>
  <QVBoxLayout> <QWidget>)
set(QUORV_PCH_TEST <gtest/gtest.h>)

# Which Qt the given libraries bring, directly or through theirs: NONE, QT or WIDGETS;
# in <out>_NOKW whether one of them compiles its users without Qt's keyword macros.
function(_quorv_qt_kind out)
  set(seen)
  set(queue ${ARGN})
  set(kind NONE)
  set(nokw OFF)
  while(queue)
    list(POP_FRONT queue item)
    if(item STREQUAL "Qt6::Widgets")
      set(kind WIDGETS)
    elseif(item MATCHES "^Qt6::" AND kind STREQUAL "NONE")
      set(kind QT)
    endif()
    if(NOT TARGET ${item} OR item IN_LIST seen OR item MATCHES "^Qt6::")
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(defines ${item} INTERFACE_COMPILE_DEFINITIONS)
    if(defines AND "QT_NO_KEYWORDS" IN_LIST defines)
      set(nokw ON)
    endif()
    get_target_property(type ${item} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${item} LINK_LIBRARIES)
      if(direct)
        list(APPEND queue ${direct})
      endif()
    endif()
    get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND queue ${interface})
    endif()
  endwhile()
  set(${out} ${kind} PARENT_SCOPE)
  set(${out}_NOKW ${nokw} PARENT_SCOPE)
endfunction()

# The target that owns the precompiled header of one kind, made on first use.
# kind: lib, lib_qt, test, test_qt, bench or bench_qt; a _nokw ending builds it without Qt's keyword macros,
# for the targets that include the engine's headers (members named "slots").
function(_quorv_pch_owner out kind)
  set(owner quorv_pch_${kind})
  if(NOT TARGET ${owner})
    set(source ${PROJECT_BINARY_DIR}/pch/${owner}.cpp)
    if(kind MATCHES "^(test|bench)")
      file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
      add_executable(${owner} EXCLUDE_FROM_ALL ${source})
    else()
      file(CONFIGURE OUTPUT ${source} CONTENT "// Owns the precompiled header only.\n")
      add_library(${owner} STATIC EXCLUDE_FROM_ALL ${source})
    endif()
    set(headers ${QUORV_PCH_STD})
    if(kind MATCHES "_qt")
      target_link_libraries(${owner} PRIVATE Qt6::Widgets)
      list(APPEND headers ${QUORV_PCH_QT})
    endif()
    if(kind MATCHES "_nokw$")
      target_compile_definitions(${owner} PRIVATE QT_NO_KEYWORDS)
    endif()
    if(kind MATCHES "^test")
      target_link_libraries(${owner} PRIVATE GTest::gtest)
      list(APPEND headers ${QUORV_PCH_TEST})
      # Test programs are built unoptimised (see quorv_test); their header must match.
      target_compile_options(${owner} PRIVATE ${QUORV_TEST_OPTIMIZE})
    endif()
    target_precompile_headers(${owner} PRIVATE ${headers})
  endif()
  set(${out} ${owner} PARENT_SCOPE)
endfunction()

# Unity batches and the shared precompiled header for a library or test target.
# Targets that link Qt without its widgets are few and small: they get batches only.
function(_quorv_speed_up target kind)
  if(QUORV_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QUORV_UNITY_BATCH_SIZE})
  endif()
  _quorv_precompile(${target} ${kind} ${ARGN})
endfunction()

# The shared precompiled header of the target's kind, chosen by the Qt its libraries bring.
function(_quorv_precompile target kind)
  if(NOT QUORV_PCH)
    return()
  endif()
  _quorv_qt_kind(qt ${ARGN})
  get_target_property(own ${target} COMPILE_DEFINITIONS)
  if(own AND "QT_NO_KEYWORDS" IN_LIST own)
    set(qt_NOKW ON)
  endif()
  if(qt STREQUAL "WIDGETS")
    set(kind ${kind}_qt)
    if(qt_NOKW)
      set(kind ${kind}_nokw)
    endif()
  elseif(qt STREQUAL "QT")
    return()
  endif()
  _quorv_pch_owner(owner ${kind})
  set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${owner})
endfunction()

# quorv_library(<target> DIRS <dir>... [LIBS <lib>...] [EXCLUDE <regex>...] [NO_QT_KEYWORDS])
# A static library of every .cpp under the given directories (recursive).
function(quorv_library target)
  cmake_parse_arguments(A "NO_QT_KEYWORDS" "" "DIRS;LIBS;EXCLUDE" ${ARGN})
  set(sources)
  foreach(dir IN LISTS A_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(pattern IN LISTS A_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(NOT sources)
    # An area with no code yet still gives a target, so dependants link.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${A_LIBS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${A_LIBS})
  if(A_NO_QT_KEYWORDS)
    # Its headers name members "slots": it and its users reach Qt through the Q_ macros only.
    target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS)
  endif()
  _quorv_speed_up(${target} lib ${A_LIBS})
endfunction()

# quorv_test_library(<target> SOURCES <file>... LIBS <lib>...)
# Test helpers shared by several test or benchmark programs, compiled once.
function(quorv_test_library target)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${target} STATIC ${A_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PUBLIC ${A_LIBS})
  _quorv_speed_up(${target} lib ${A_LIBS})
endfunction()

# A test program's own code is glue around the libraries it tests, which stay optimised:
# compiling it unoptimised takes a third less time and changes nothing it checks.
set(QUORV_TEST_OPTIMIZE -O0)

# quorv_test(<target> DIR <dir> LIBS <lib>... [EXCLUDE <regex>...])
# One GoogleTest executable per area, registered with ctest.
function(quorv_test target)
  cmake_parse_arguments(A "" "DIR" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${A_DIR}/*.cpp)
  foreach(pattern IN LISTS A_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(NOT sources)
    return()
  endif()
  if(NOT TARGET quorv_test_defaults)
    # Sanitizer settings as an object file: a static library member would never be pulled in.
    add_library(quorv_test_defaults OBJECT ${PROJECT_SOURCE_DIR}/tests/support/SanitizerDefaults.cpp)
  endif()
  add_executable(${target} ${sources} $<TARGET_OBJECTS:quorv_test_defaults>)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_options(${target} PRIVATE ${QUORV_TEST_OPTIMIZE})
  _quorv_speed_up(${target} test ${A_LIBS})
  # One variable only: a list here would not reach the test properties intact.
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()

# The benchmarks' precompiled headers, set once each program has all its libraries and definitions.
# A benchmark is one source and an optimised program: no batches, and a header of its own kind.
function(quorv_bench_precompile target)
  get_target_property(libs ${target} LINK_LIBRARIES)
  _quorv_precompile(${target} bench ${libs})
endfunction()

# quorv_bench(<target> SOURCES <file>... LIBS <lib>...)
function(quorv_bench target)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
