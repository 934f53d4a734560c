# The watermarks beside a plain libjpeg-turbo encode of the same picture.
dvr_add_bench(inkseal_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/inkseal_bench.cpp
              LIBS Inkseal dvr_video_image JPEG::JPEG)
