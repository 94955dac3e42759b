# The terminal view of salvor-cli restore and verify, the JSON library of list, and the
# end-to-end tests of the three commands.
target_sources(salvor-cli PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TTerminalRestoreView.cpp
)
find_package(nlohmann_json REQUIRED)
target_link_libraries(salvor-cli PRIVATE nlohmann_json::nlohmann_json)
