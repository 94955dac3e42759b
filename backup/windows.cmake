# The backup window (salvor_windows) and its test.
target_sources(salvor_windows PRIVATE DoBackup.cpp)

salvor_add_window_test(DoBackup_test DoBackup_test.cpp)

# The same window in English: its own executable, the catalogue being installed for good.
if(TARGET salvor_catalogue)
  salvor_add_window_test(DoBackupEnglish_test DoBackupEnglish_test.cpp)
  if(TARGET DoBackupEnglish_test)
    target_link_libraries(DoBackupEnglish_test PRIVATE salvor_catalogue)
  endif()
endif()
