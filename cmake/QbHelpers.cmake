# Helpers shared by every folder's CMakeLists.txt.

# qb_add_library(<target> [UNITY] [LIBS <deps>...] [PRIVATE_LIBS <deps>...])
# A static library of every .cpp in the calling folder, headers found as
# "<folder>/<file>.h" from the source root.
# UNITY compiles the folder's files in batches of eight, each batch as one
# translation unit: a cold build of such a library takes well under half the
# CPU time. Files join batches in name order, so any two files of a UNITY
# library may meet: names with internal linkage (anonymous namespace, static)
# and macros must be unique across the whole folder, and no file may rely on
# "using namespace" at file scope to pick between clashing names.
function(qb_add_library target)
  cmake_parse_arguments(ARG "UNITY" "" "LIBS;PRIVATE_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  if(ARG_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
endfunction()

# qb_add_test(<target> [SOURCES <files>...] LIBS <deps>... [COST <seconds>] [SHARDS <n>])
# A GoogleTest program of the given sources (default: every *_test.cpp in the
# calling folder), run by ctest as one test (or SHARDS tests). COST is the program's usual run
# time: on a fresh build tree ctest has no timings of its own and starts the
# costliest programs first, so that a long one does not start last.
function(qb_add_test target)
  cmake_parse_arguments(ARG "" "COST;SHARDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock qb_test_main)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${target} PRIVATE
    QB_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    QB_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # One ctest test per program: starting a sanitized Qt process per test case
  # cost most of the run. Pick cases with --gtest_filter. A long program runs
  # as SHARDS ctest tests, each a process taking its share of the cases, so
  # that they run side by side.
  if(NOT ARG_SHARDS)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 1200)
    if(ARG_COST)
      set_tests_properties(${target} PROPERTIES COST ${ARG_COST})
    endif()
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${target}_${shard} COMMAND ${target})
    set_tests_properties(${target}_${shard} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}"
      TIMEOUT 1200)
    if(ARG_COST)
      math(EXPR cost "${ARG_COST} / ${ARG_SHARDS}")
      set_tests_properties(${target}_${shard} PROPERTIES COST ${cost})
    endif()
  endforeach()
endfunction()

# qb_add_fuzzer(<target> SOURCES <files>... LIBS <deps>...)
# A libFuzzer program; its seed corpus is the folder corpus/<target> beside it.
function(qb_add_fuzzer target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS})
  target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY QB_FUZZERS ${target})
endfunction()

# qb_add_bench(<target> SOURCES <files>... LIBS <deps>...)
function(qb_add_bench target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
