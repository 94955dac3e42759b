# LZSS codec against zlib on text, executables, compressed data and counter text.
find_package(ZLIB)
if(ZLIB_FOUND)
  add_executable(lzss_bench ${CMAKE_CURRENT_SOURCE_DIR}/lzss_bench.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/LzssReferenceCoder.cpp)
  target_link_libraries(lzss_bench PRIVATE salvor_bench_support ZLIB::ZLIB)
  salvor_warnings(lzss_bench)
else()
  message(WARNING "zlib not found: lzss_bench is not built")
endif()
