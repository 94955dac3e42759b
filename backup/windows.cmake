# The backup window and the pieces that every run window shares (dialog layout, message boxes,
# section rows, glyph resources), with their tests.
target_sources(salvor_windows PRIVATE
  DialogKit.cpp
  DoBackup.cpp
  Glyphs.cpp
  MessageBoxes.cpp
  RunPanel.cpp
  SectionRows.cpp
  glyphs.qrc
)

# Window tests write their screenshots here.
set(SALVOR_SCREENSHOT_DIR ${CMAKE_BINARY_DIR}/screenshots CACHE INTERNAL "")
function(salvor_add_window_test name)
  salvor_add_qtest(${name} ${ARGN})
  if(TARGET ${name})
    target_compile_definitions(${name} PRIVATE SALVOR_SCREENSHOT_DIR="${SALVOR_SCREENSHOT_DIR}")
  endif()
endfunction()

salvor_add_window_test(SectionRows_test SectionRows_test.cpp)
salvor_add_window_test(MessageBoxes_test MessageBoxes_test.cpp)
salvor_add_window_test(DoBackup_test DoBackup_test.cpp)
