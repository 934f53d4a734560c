# Decode cost of one second of live GSM sound and of one MPEG-4 ADPCM record.
dvr_add_bench(video_audio_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/video_audio_bench.cpp
  LIBS dvr_video_audio dvr_framegen)
