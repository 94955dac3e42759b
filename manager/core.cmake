# The settings lists and the list entries of the main window (no Qt), and their tests.
target_sources(salvor_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ListEntry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsLocation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartArguments.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TSettingsLists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NewDefinition.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryVersions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Language.cpp
)
# The program's version, from the project, for "Acerca do Salvor".
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/LibraryVersions.cpp
  TARGET_DIRECTORY salvor_core
  PROPERTIES COMPILE_DEFINITIONS SALVOR_VERSION="${PROJECT_VERSION}")
salvor_add_gtest(settings_lists_test
  ${CMAKE_CURRENT_LIST_DIR}/ListEntry_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TSettingsLists_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsLocation_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartArguments_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LibraryVersions_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Language_test.cpp
)
