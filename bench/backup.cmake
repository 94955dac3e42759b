# The backup engine next to tar -czf and the codec on the same bytes.
add_executable(backup_bench ${CMAKE_CURRENT_SOURCE_DIR}/backup_bench.cpp)
target_link_libraries(backup_bench PRIVATE salvor_bench_support)
target_compile_definitions(backup_bench PRIVATE SALVOR_CLI_PATH="$<TARGET_FILE:salvor-cli>")
add_dependencies(backup_bench salvor-cli)
salvor_warnings(backup_bench)
