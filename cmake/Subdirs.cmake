# dvr_add_subfolders(): adds every direct subfolder that has a CMakeLists.txt,
# in name order.
macro(dvr_add_subfolders)
  file(GLOB _dvr_sub LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _dvr_sub)
  foreach(_d ${_dvr_sub})
    if(IS_DIRECTORY ${_d} AND EXISTS ${_d}/CMakeLists.txt)
      add_subdirectory(${_d})
    endif()
  endforeach()
endmacro()
