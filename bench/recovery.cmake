# The recovery file's encoding speed on one core and its memory, for two archive sizes.
add_executable(recovery_bench ${CMAKE_CURRENT_SOURCE_DIR}/recovery_bench.cpp)
target_link_libraries(recovery_bench PRIVATE salvor_bench_support)
salvor_warnings(recovery_bench)
