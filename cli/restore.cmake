# The terminal view of salvor-cli restore and verify, the JSON library of list, and the
# end-to-end tests of the three commands.
target_sources(salvor-cli PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TTerminalRestoreView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreDestinations.cpp
)
find_package(nlohmann_json REQUIRED)
target_link_libraries(salvor-cli PRIVATE nlohmann_json::nlohmann_json)

salvor_add_gtest(restore_cli_test ${CMAKE_CURRENT_LIST_DIR}/RestoreCli_test.cpp)
if(TARGET restore_cli_test)
  add_dependencies(restore_cli_test salvor-cli)
  target_link_libraries(restore_cli_test PRIVATE nlohmann_json::nlohmann_json)
endif()
