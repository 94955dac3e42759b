# salvor-cli show prints JSON with nlohmann-json (header only, for the command line alone).
find_package(nlohmann_json REQUIRED)
target_link_libraries(salvor-cli PRIVATE nlohmann_json::nlohmann_json)
