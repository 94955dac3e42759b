// One of each of the program's windows, made as the program makes them, for the tests that walk
// them all (access keys, cut texts).
#pragma once

#include <QList>
#include <QWidget>
#include <string>

#include "backup/DoBackup.h"
#include "editors/EdBackup.h"
#include "editors/FSectionChooser.h"
#include "editors/FSectionDialog.h"
#include "editors/fSeldir.h"
#include "manager/BackGest.h"
#include "manager/FAbout.h"
#include "manager/FFindFile.h"
#include "manager/FSchedules.h"
#include "manager/FVersions.h"
#include "restore/FBBrowser.h"
#include "restore/FDoRestore.h"
#include "restore/FRestoreTarget.h"
#include "widgets/FPassword.h"
#include "widgets/HelpWindow.h"

namespace salvor::test {

struct TEveryWindow {
  TFormBackupBrowser browser;
  TFormSelDir picker;
  TFormDoRestore restore{browser, picker};
  TFormBackupManager manager;
  TFormEditarBackups editor;
  TFormDoBackup backup;
  TSectionDialog section;
  TSectionChooser chooser;
  TFormFindFile find;
  TFormVersions versions;
  TFormAbout about;
  TFormRestoreTarget target{[](const std::string&) { return std::string(); }};
  THelpWindow help;
  TFormSchedules schedules;
  TFormPassword password{nullptr, true};

  // Every window but the main window and the editor, which are shown with a definition.
  QList<QWidget*> Dialogs() {
    return {&backup,   &restore, &browser, &picker, &section,   &chooser, &find,
            &versions, &about,   &target,  &help,   &schedules, &password};
  }
  QList<QWidget*> All() {
    QList<QWidget*> all = {&manager, &editor};
    return all + Dialogs();
  }
};

}  // namespace salvor::test
