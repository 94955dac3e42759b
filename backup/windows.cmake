# The backup window (salvor_windows) and its test.
target_sources(salvor_windows PRIVATE DoBackup.cpp)

salvor_add_window_test(DoBackup_test DoBackup_test.cpp)
