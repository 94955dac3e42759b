# The definition editor window (salvor_windows) and its test.
target_sources(salvor_windows PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EdBackup.h
  ${CMAKE_CURRENT_LIST_DIR}/EdBackup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TScheduleBox.h
  ${CMAKE_CURRENT_LIST_DIR}/TScheduleBox.cpp
)
if(COMMAND salvor_add_window_test)
  salvor_add_window_test(EdBackup_test ${CMAKE_CURRENT_LIST_DIR}/EdBackup_test.cpp)
  salvor_add_window_test(ScheduleBox_test ${CMAKE_CURRENT_LIST_DIR}/ScheduleBox_test.cpp
                         ${CMAKE_SOURCE_DIR}/schedule/ScheduleTestSupport.cpp)
endif()
