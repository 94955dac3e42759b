# Incompressible data through LZSS and stored as it is (the full format).
add_executable(raw_bench ${CMAKE_CURRENT_SOURCE_DIR}/raw_bench.cpp)
target_link_libraries(raw_bench PRIVATE salvor_bench_support)
salvor_warnings(raw_bench)
