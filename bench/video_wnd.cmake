# Live video of 1, 4, 9 and 16 cameras from the simulator program on
# loopback, and the cost of the display window's live picture path.
if(TARGET dvr_ui_video AND TARGET dvrsim)
  # The client's connect to the simulator comes from the test support.
  if(NOT TARGET dvr_testsim)
    add_subdirectory(${CMAKE_SOURCE_DIR}/tests/support/sim ${CMAKE_BINARY_DIR}/tests/support/sim)
  endif()
  dvr_add_bench(video_wnd_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/video_wnd_bench.cpp
    LIBS dvr_ui_video dvr_testsim dvr_framegen Qt6::Widgets Qt6::Network)
  add_dependencies(video_wnd_bench dvrsim dvr_skins)
endif()
