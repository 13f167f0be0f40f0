# Helpers shared by every folder: warnings for our own code (errors when QV_WERROR is on), and a
# library made of the sources of one folder (its family subfolders included, folders with their own
# target excluded).

# GCC 12 reports maybe-uninitialized falsely at -O3 through std::optional of Qt's implicitly shared
# types, so that one warning is off. The flag is GCC's own; clang rejects it.
function(qv_warnings target)
  set(flags -Wall -Wextra -Wpedantic)
  if(QV_WERROR)
    list(APPEND flags -Werror -Wno-error=deprecated-declarations)
  endif()
  target_compile_options(${target} PRIVATE ${flags} $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
endfunction()

# qv_library(NAME [EXCLUDE regex] LINKS ...): a static library of every .cpp/.h below this folder.
function(qv_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "LINKS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  if(NOT cpp)
    # A folder that has no sources yet still offers its include path and links.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_LINKS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  qv_warnings(${name})
endfunction()

# qv_test_program(NAME LINKS ...): one GoogleTest program made of every .cpp of this folder and the
# shared test main, registered with CTest.
function(qv_test_program name)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE qv_testmain ${ARG_LINKS})
  target_compile_definitions(${name} PRIVATE
    QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QV_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  qv_warnings(${name})
  # A sanitizer report ends the program with a code of its own (86 from ASan and LSan, 87 from
  # UBSan), never with the 1 or 2 of an expected error, so no error-path check can take a crash
  # for the error it expects; scripts/test.sh sets the same.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:exitcode=86;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=87;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/scripts/lsan.supp")
endfunction()
