# The directory picker and its test.
target_sources(salvor_windows PRIVATE fSeldir.cpp)
salvor_add_window_test(fSeldir_test fSeldir_test.cpp)
