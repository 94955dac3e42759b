# Eleven runs of one definition with 1 % of the files changed before each, every run kept, next to
# restic and borg backing the same states up; a long run, so a program, not a test.
add_executable(versions_bench ${CMAKE_CURRENT_SOURCE_DIR}/versions_bench.cpp)
target_link_libraries(versions_bench PRIVATE salvor_tool_bench_support)
target_compile_definitions(versions_bench PRIVATE SALVOR_CLI_PATH="$<TARGET_FILE:salvor-cli>")
add_dependencies(versions_bench salvor-cli)
salvor_warnings(versions_bench)
