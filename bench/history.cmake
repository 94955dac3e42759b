# Listing the versions a definition keeps: 100 small sets read from their headers and catalogues.
add_executable(history_bench ${CMAKE_CURRENT_SOURCE_DIR}/history_bench.cpp)
target_link_libraries(history_bench PRIVATE salvor_bench_support)
salvor_warnings(history_bench)
