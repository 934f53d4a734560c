# Own-codec decode beside libjpeg-turbo, and Motion JPEG / MPEG-4 decode
# through the Video for Windows stand-ins.
dvr_add_bench(video_codec_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/video_codec_bench.cpp
  LIBS dvr_video_codec dvr_framegen JPEG::JPEG)
