# A full ZN recording schedule (16 camera files, 7 days of 96 blocks) saved
# and loaded key by key through the profile functions, as the pages did, and
# by the schedule store through one profile batch.
dvr_add_bench(profile_batch_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile_batch_bench.cpp LIBS dvr_zn_stores)
