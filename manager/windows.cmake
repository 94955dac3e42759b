# The main window and its parts (salvor_windows), start-up (salvor), the desktop files and their
# installation, and the window tests.
target_sources(salvor_windows PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AppIcon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackGest.h
  ${CMAKE_CURRENT_LIST_DIR}/BackGest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackGestMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FAbout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TEntryDelegate.h
  ${CMAKE_CURRENT_LIST_DIR}/TEntryDelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FFindFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FVersions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FSchedules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScheduleLines.cpp
)
target_sources(salvor PRIVATE ${CMAKE_CURRENT_LIST_DIR}/main.cpp)

include(GNUInstallDirs)
install(TARGETS salvor salvor-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/salvor.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/salvor.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/salvor-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME salvor.xml)

if(COMMAND salvor_add_window_test)
  salvor_add_window_test(BackGest_test ${CMAKE_CURRENT_LIST_DIR}/BackGest_test.cpp)
  salvor_add_window_test(MainMenu_test ${CMAKE_CURRENT_LIST_DIR}/MainMenu_test.cpp)
else()
  salvor_add_qtest(BackGest_test ${CMAKE_CURRENT_LIST_DIR}/BackGest_test.cpp)
endif()

if(COMMAND salvor_add_window_test)
  salvor_add_window_test(ScheduleLines_test ${CMAKE_CURRENT_LIST_DIR}/ScheduleLines_test.cpp)
  salvor_add_window_test(FSchedules_test ${CMAKE_CURRENT_LIST_DIR}/FSchedules_test.cpp)
  salvor_add_window_test(AccessKeys_test ${CMAKE_CURRENT_LIST_DIR}/AccessKeys_test.cpp)
  salvor_add_window_test(WindowLayout_test ${CMAKE_CURRENT_LIST_DIR}/WindowLayout_test.cpp)
  salvor_add_window_test(EnglishWindows_test ${CMAKE_CURRENT_LIST_DIR}/EnglishWindows_test.cpp)
  # The layout and the access keys again, in English.
  foreach(name AccessKeys_test WindowLayout_test)
    if(TARGET ${name})
      add_test(NAME ${name}_en COMMAND ${name})
      set_tests_properties(${name}_en PROPERTIES ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;XDG_STATE_HOME=${CMAKE_BINARY_DIR}/test-state;SALVOR_LANG=en")
    endif()
  endforeach()
endif()

if(SALVOR_TESTS)
  add_test(NAME install_layout
           COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                   -DPREFIX=${CMAKE_BINARY_DIR}/install-check
                   -P ${CMAKE_SOURCE_DIR}/packaging/CheckInstall.cmake)
endif()
# English on request: the windows carry the catalogue.
if(TARGET salvor_catalogue)
  target_link_libraries(salvor_windows PUBLIC salvor_catalogue)
endif()
