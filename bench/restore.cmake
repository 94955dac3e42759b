# The restore engine next to tar -xzf on the same trees.
add_executable(restore_bench ${CMAKE_CURRENT_SOURCE_DIR}/restore_bench.cpp)
target_link_libraries(restore_bench PRIVATE salvor_bench_support)
salvor_warnings(restore_bench)

# Peak memory and time of reading a hostile catalogue of many sections and a real one.
add_executable(catalogue_bench ${CMAKE_CURRENT_SOURCE_DIR}/catalogue_bench.cpp)
target_link_libraries(catalogue_bench PRIVATE salvor_bench_support)
salvor_warnings(catalogue_bench)
