# dvr_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One test program per call, run by CTest with the offscreen Qt platform. The
# shared main starts a QApplication before the tests run.
function(dvr_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} dvr_testsupport)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Single-instance locks of a folder of the test's own: test programs running
  # side by side (here or in another build) never hold each other's names.
  set(lock_dir ${CMAKE_BINARY_DIR}/test-locks/${name})
  file(MAKE_DIRECTORY ${lock_dir})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;DVR_TEST_OUT=${CMAKE_BINARY_DIR}/test-output;DVR_PROGRAM_DIR=${DVR_OUT_DIR};DVR_SOURCE_DIR=${CMAKE_SOURCE_DIR};DVR_LOCK_DIR=${lock_dir}"
    TIMEOUT ${T_TIMEOUT})
endfunction()

# dvr_add_bench(<name> SOURCES <files...> LIBS <targets...>)
function(dvr_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
