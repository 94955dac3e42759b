# The restore window and the backup browser, with their tests.
target_sources(salvor_windows PRIVATE FBBrowser.cpp)
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/FDoRestore.cpp)
  target_sources(salvor_windows PRIVATE FDoRestore.cpp)
endif()

salvor_add_window_test(FBBrowser_test FBBrowser_test.cpp)
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/FDoRestore.cpp)
  salvor_add_window_test(FDoRestore_test FDoRestore_test.cpp)
endif()
