# What encryption costs: salvor-cli's full format in the clear and encrypted on the same trees;
# a long run, so a program, not a test.
add_executable(encryption_bench ${CMAKE_CURRENT_SOURCE_DIR}/encryption_bench.cpp)
target_link_libraries(encryption_bench PRIVATE salvor_tool_bench_support)
target_compile_definitions(encryption_bench PRIVATE SALVOR_CLI_PATH="$<TARGET_FILE:salvor-cli>")
add_dependencies(encryption_bench salvor-cli)
salvor_warnings(encryption_bench)
