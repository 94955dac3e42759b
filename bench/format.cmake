# The full format's first backup and restore next to restic, borg and tar, all run as programs
# (salvor-cli included) on the same trees; a long run, so a program, not a test.
add_executable(format_bench ${CMAKE_CURRENT_SOURCE_DIR}/format_bench.cpp)
target_link_libraries(format_bench PRIVATE salvor_tool_bench_support)
target_compile_definitions(format_bench PRIVATE SALVOR_CLI_PATH="$<TARGET_FILE:salvor-cli>")
add_dependencies(format_bench salvor-cli)
salvor_warnings(format_bench)
