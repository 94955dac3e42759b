# The check file's checksums next to the codec, and the volume digest of verify --quick.
add_executable(integrity_bench ${CMAKE_CURRENT_SOURCE_DIR}/integrity_bench.cpp)
target_link_libraries(integrity_bench PRIVATE salvor_bench_support)
salvor_warnings(integrity_bench)
