# Start-up to the main window: the client's own main() and a bare Qt window
# of the same size, each with the probe that reports the first paint, and
# the bench that starts them (it finds them beside itself).
add_executable(startup_bare_window ${CMAKE_CURRENT_LIST_DIR}/startup_bare_window.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/startup_probe.cpp)
target_link_libraries(startup_bare_window PRIVATE Qt6::Widgets)
get_target_property(_client_libs client LINK_LIBRARIES)
add_executable(startup_client ${CMAKE_SOURCE_DIR}/client/main.cpp ${CMAKE_CURRENT_LIST_DIR}/startup_probe.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/startup_client_probe.cpp)
target_link_libraries(startup_client PRIVATE ${_client_libs})
add_dependencies(startup_client dvr_skins)
set_target_properties(startup_bare_window startup_client PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
dvr_add_bench(startup_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
add_dependencies(startup_bench startup_client startup_bare_window)
