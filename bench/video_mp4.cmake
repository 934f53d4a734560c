# One second of a 704 x 480 MPEG-4 live stream at 30 frames/s through the
# live manager: the groups taken in, every frame decoded and handed to a
# counting output or to the display window's pane, beside FFmpeg's decode
# and one swscale conversion of the same frames.
if(TARGET dvr_ui_video)
  dvr_add_bench(video_mp4_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/video_mp4_bench.cpp
    LIBS dvr_video_mp4 dvr_ui_video dvr_framegen PkgConfig::FFMPEG Qt6::Widgets)
  # The header-only display host of tests/support/sim.
  target_include_directories(video_mp4_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
