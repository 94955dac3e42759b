target_sources(salvor PRIVATE main.cpp)
