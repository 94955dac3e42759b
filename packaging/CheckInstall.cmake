# Installs the build tree into a scratch prefix and checks that the program, the command line,
# the desktop entry, the icon, the file types and the manual pages are in place.
# Usage: cmake -DBUILD_DIR=... -DPREFIX=... -P CheckInstall.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path bin/salvor bin/salvor-cli share/applications/salvor.desktop
             share/icons/hicolor/scalable/apps/salvor.svg share/mime/packages/salvor.xml
             share/man/man1/salvor.1.gz share/man/man1/salvor-cli.1.gz
             share/man/en/man1/salvor.1.gz share/man/en/man1/salvor-cli.1.gz)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(READ "${PREFIX}/share/applications/salvor.desktop" desktop)
foreach(line "Name=Salvor" "Exec=salvor %f" "Icon=salvor" "Categories=Utility;Archiving;"
             "Comment[pt]=")
  string(FIND "${desktop}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "salvor.desktop lacks ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
