# Script mode: configures the small project (project/) for one CASE into
# BINARY and builds its include check (the dvr_layering target). Prints what
# each step printed; fails at the first step that fails.
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${DVR_ROOT}/tests/layers/project -B ${BINARY} -G ${GENERATOR}
          -DCMAKE_C_COMPILER=${C_COMPILER} -DDVR_ROOT=${DVR_ROOT} -DCASE=${CASE}
  OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuration failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} --target dvr_layering
                OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "build failed")
endif()
