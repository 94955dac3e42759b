// A definition in the full format with a long title and long paths, listed in a settings file of
// its own, for the window tests that look at the windows with something in them.
#pragma once

#include <stdlib.h>

#include <string>

#include "manager/SettingsLocation.h"
#include "platform/FileSystem.h"
#include "tests/support/TestSupport.h"

namespace salvor::test {

// Writes the definition under tmp/defs (its files under tmp, its destination made), lists it in
// tmp/conf/mbackup.ini and points SALVOR_SETTINGS_DIR there. Returns the definition's file.
inline std::string WriteListedDefinition(const TTempDir& tmp) {
  setenv(kSettingsDirVariable, (tmp / "conf").c_str(), 1);
  WriteFile(tmp / "documentos da secretaria/contas de dois mil e vinte e seis.txt",
            std::string(3000, 'c'));
  MakePath(tmp / "copias de seguranca");
  const std::string definition = tmp / "defs/CONTAS.ZDF";
  WriteFile(definition,
            "[Info]\r\nTitle=Contabilidade e documentos da secretaria\r\n"
            "Author=Secretaria\r\nDate=37622\r\nLabel=CONTAS\r\nDestination=" +
                tmp / "copias de seguranca" +
                "\r\nSections=1\r\nOptions=6\r\nFormat=full\r\nKeepLast=5\r\n"
                "[Section1]\r\nPath=" +
                tmp / "documentos da secretaria" + "\r\nInclude=*.*\r\nRecurse=1\r\n");
  WriteFile(SettingsFileIn(tmp / "conf"), "[BackupList]\r\nFiles=1\r\nSelected=0\r\nFile0=" +
                                              definition + "\r\n[RestoreList]\r\nFiles=0\r\n");
  return definition;
}

}  // namespace salvor::test
