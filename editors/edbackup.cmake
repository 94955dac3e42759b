# The definition editor window (salvor_windows) and its test.
target_sources(salvor_windows PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EdBackup.h
  ${CMAKE_CURRENT_LIST_DIR}/EdBackup.cpp
)
if(COMMAND salvor_add_window_test)
  salvor_add_window_test(EdBackup_test ${CMAKE_CURRENT_LIST_DIR}/EdBackup_test.cpp)
endif()
