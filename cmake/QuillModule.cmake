# Helpers for the module's folders.
#
#   quill_module(NAME quill_base DIRS src/engine/base DEPS fmt::fmt ...)
#       a static library from every .cpp below DIRS (relative to the project root); headers are
#       included as "engine/base/clock.h" etc.
#   quill_tests(NAME base DIRS tests/engine/base DEPS quill_base LABEL unit)
#       one test executable test_<NAME> from every .cpp below DIRS; each GoogleTest case becomes
#       a CTest test with the label (unit by default).
#   quill_bench(NAME base DIRS bench/base DEPS quill_base)
#       one Google Benchmark executable bench_<NAME>.

#   DIRS are globbed recursively; FLAT_DIRS only at their own level (for folders whose
#   sub-folders belong to other targets, such as src/host/android and src/host/desktop).
function(_quill_glob out)
  cmake_parse_arguments(G "" "" "DIRS;FLAT_DIRS" ${ARGN})
  set(files)
  foreach(dir IN LISTS G_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND files ${found})
  endforeach()
  foreach(dir IN LISTS G_FLAT_DIRS)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.c)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# clang 14 fails on UBSan's indirect-call check ("function") inside coroutine frames ("Cannot
# represent a difference across sections"): sources that hold coroutines are built without that
# one check under clang; the rest of UBSan stays on.
function(_quill_coroutine_sanitizer_workaround)
  if(NOT QUILL_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    return()
  endif()
  foreach(src IN LISTS ARGN)
    file(STRINGS ${src} coroutine REGEX "co_await|co_yield|co_return" LIMIT_COUNT 1)
    if(coroutine)
      set_property(SOURCE ${src} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=function)
    endif()
  endforeach()
endfunction()

function(quill_module)
  cmake_parse_arguments(A "" "NAME" "DIRS;FLAT_DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  _quill_glob(srcs DIRS ${A_DIRS} FLAT_DIRS ${A_FLAT_DIRS})
  _quill_coroutine_sanitizer_workaround(${srcs})
  if(srcs)
    add_library(${A_NAME} STATIC ${srcs})
    target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${A_NAME} PUBLIC quill_options ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  else()
    add_library(${A_NAME} INTERFACE)
    target_include_directories(${A_NAME} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${A_NAME} INTERFACE quill_options ${A_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY QUILL_MODULE_LIBS ${A_NAME})
endfunction()

function(quill_tests)
  if(NOT QUILL_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "" "NAME;LABEL" "DIRS;FLAT_DIRS;DEPS" ${ARGN})
  if(NOT A_LABEL)
    set(A_LABEL unit)
  endif()
  _quill_glob(srcs DIRS ${A_DIRS} FLAT_DIRS ${A_FLAT_DIRS})
  if(NOT srcs)
    return()
  endif()
  _quill_coroutine_sanitizer_workaround(${srcs})
  add_executable(test_${A_NAME} ${srcs})
  target_include_directories(test_${A_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${A_NAME} PRIVATE ${A_DEPS} quill_options GTest::gtest_main GTest::gmock)
  gtest_discover_tests(test_${A_NAME}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    PROPERTIES LABELS ${A_LABEL}
    TEST_PREFIX "${A_NAME}.")
endfunction()

function(quill_bench)
  if(NOT QUILL_BUILD_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "NAME" "DIRS;FLAT_DIRS;DEPS" ${ARGN})
  _quill_glob(srcs DIRS ${A_DIRS} FLAT_DIRS ${A_FLAT_DIRS})
  if(NOT srcs)
    return()
  endif()
  add_executable(bench_${A_NAME} ${srcs})
  target_include_directories(bench_${A_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(bench_${A_NAME} PRIVATE ${A_DEPS} quill_options benchmark::benchmark_main)
  set_property(GLOBAL APPEND PROPERTY QUILL_BENCHES bench_${A_NAME})
  # CTest runs each benchmark briefly so that they keep building and running; the figures come
  # from running the executables by hand (Release build).
  if(QUILL_BUILD_TESTS)
    add_test(NAME bench.${A_NAME} COMMAND bench_${A_NAME} --benchmark_min_time=0.001)
    set_tests_properties(bench.${A_NAME} PROPERTIES LABELS bench)
  endif()
endfunction()
