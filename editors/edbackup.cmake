# The definition editor window (salvor_windows) and its test.
target_sources(salvor_windows PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EdBackup.h
  ${CMAKE_CURRENT_LIST_DIR}/EdBackup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TScheduleBox.h
  ${CMAKE_CURRENT_LIST_DIR}/TScheduleBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/THistoryBox.h
  ${CMAKE_CURRENT_LIST_DIR}/THistoryBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TFormatBox.h
  ${CMAKE_CURRENT_LIST_DIR}/TFormatBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TRecoveryBox.h
  ${CMAKE_CURRENT_LIST_DIR}/TRecoveryBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TEncryptionBox.h
  ${CMAKE_CURRENT_LIST_DIR}/TEncryptionBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FSectionDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FSectionChooser.h
  ${CMAKE_CURRENT_LIST_DIR}/FSectionChooser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SectionListEditor.cpp
)
if(COMMAND salvor_add_window_test)
  salvor_add_window_test(EdBackup_test ${CMAKE_CURRENT_LIST_DIR}/EdBackup_test.cpp)
  salvor_add_window_test(EdBackupSave_test ${CMAKE_CURRENT_LIST_DIR}/EdBackupSave_test.cpp)
  salvor_add_window_test(ScheduleBox_test ${CMAKE_CURRENT_LIST_DIR}/ScheduleBox_test.cpp)
  salvor_add_window_test(EncryptionBox_test ${CMAKE_CURRENT_LIST_DIR}/EncryptionBox_test.cpp)
  if(TARGET EdBackup_test)
    # A definition made in the window is read back and run by salvor-cli.
    find_package(nlohmann_json REQUIRED)
    target_link_libraries(EdBackup_test PRIVATE nlohmann_json::nlohmann_json)
    add_dependencies(EdBackup_test salvor-cli)
  endif()
endif()
