# A full ZN schedule save and load (16 camera files, 7 days of 96 blocks)
# key by key through the profile functions and through one profile batch.
dvr_add_bench(profile_batch_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/profile_batch_bench.cpp LIBS dvr_platform)
