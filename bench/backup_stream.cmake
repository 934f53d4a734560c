# The remote backup's receive path (time-out socket, stream reader, .ddf
# files) beside a plain socket-to-file copy of the same bytes.
dvr_add_bench(backup_stream_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/backup_stream_bench.cpp LIBS dvr_backup_core)
