# The restore window and the backup browser, with their tests.
target_sources(salvor_windows PRIVATE FBBrowser.cpp FRestoreTarget.cpp FDoRestore.cpp)

salvor_add_window_test(FBBrowser_test FBBrowser_test.cpp)
salvor_add_window_test(FDoRestore_test FDoRestore_test.cpp)
# The restore window in English (a process of its own: the catalogue stays installed).
salvor_add_window_test(RestoreWindowLanguage_test RestoreWindowLanguage_test.cpp)
