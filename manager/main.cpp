// salvor: start-up. Installs the Portuguese names, creates the six windows once in their order
// and shows the main window until it closes. With a file argument it opens that file instead:
// a backup (.ZPV) in the restore window, a definition (.ZDF) in the backup window.
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "backup/DoBackup.h"
#include "definitions/MessageSink.h"
#include "editors/EdBackup.h"
#include "editors/fSeldir.h"
#include "manager/AppIcon.h"
#include "manager/BackGest.h"
#include "manager/Language.h"
#include "manager/StartArguments.h"
#include "manager/Translations.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "restore/FBBrowser.h"
#include "restore/FDoRestore.h"
#include "routines/Translate.h"
#ifdef SALVOR_CATALOGUE
#include "translations/Catalogue.h"
#endif
#include "crypto/PasswordSource.h"
#include "widgets/HelpKey.h"
#include "widgets/SelectionColours.h"
#include "widgets/RepairOffer.h"
#include "routines/Wrotinas.h"
#include "widgets/MessageBoxes.h"
#include "widgets/TWindowPasswordSource.h"

using salvor::TStart;

namespace {

// Written before the windows exist: in the chosen language once its catalogue is installed.
constexpr const char* kUsage = TrNoop("salvor",
                                      "Utilização: salvor [FICHEIRO.ZPV | FICHEIRO.ZDF]\n"
                                      "            salvor --restore PRIMEIRO_VOLUME.ZPV\n"
                                      "            salvor --backup DEFINICAO.ZDF\n"
                                      "Sem argumentos abre a janela principal.\n");

bool AskedForHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  }
  return false;
}

// True when the windows have somewhere to go: a display, or a platform chosen by hand.
bool HasDisplay(int argc, char** argv) {
#if defined(__linux__) || defined(__FreeBSD__)
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-platform") == 0) return true;
  }
  return false;
#else
  (void)argc;
  (void)argv;
  return true;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const salvor::TLanguage language = salvor::ChosenLanguage();
#ifdef SALVOR_CATALOGUE
  // Now, for Tr: the usage and the missing display are said before the application exists (it
  // is installed into the application once that exists).
  salvor::InstallCatalogue(language);
#endif
  if (AskedForHelp(argc, argv)) {
    std::fputs(salvor::Tr("salvor", kUsage).c_str(), stdout);
    return 0;
  }
  if (!HasDisplay(argc, argv)) {
    std::fputs(salvor::Tr("salvor",
                          "salvor: não há ecrã aqui; inicie-o com 'xvfb-run -a salvor', "
                          "ou use salvor-cli.\n")
                   .c_str(),
               stderr);
    return 1;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Salvor"));
  QApplication::setDesktopFileName(QStringLiteral("salvor"));
  QApplication::setWindowIcon(salvor::SalvorIcon());

  std::vector<std::string> args;
  for (const QString& arg : QApplication::arguments().mid(1)) args.push_back(arg.toStdString());
  std::string file;
  const TStart start = salvor::ParseStartArguments(args, file);
  if (start == TStart::Usage || start == TStart::Help) {
    std::fputs(salvor::Tr("salvor", kUsage).c_str(), stderr);
    return 2;
  }

  if (language == salvor::TLanguage::English) {
#ifdef SALVOR_CATALOGUE
    salvor::InstallCatalogue(language);  // into the application, for the windows' tr()
#endif
  } else {
    salvor::InstallQtTranslations(app);
  }
  salvor::InstallPortugueseNames();
  salvor::InstallHelpKey(app);  // F1 in every window
  salvor::KeepSelectionVisible(app);  // a selected row stays marked when its list has no focus
  salvor::SetMessageSink([](const std::string& text) {
    salvor::TMessageBox::Show(nullptr, salvor::TBoxKind::Error, text, {QMessageBox::Ok});
  });

  // Every run that opens or makes an encrypted set asks the windows for its password.
  salvor::TWindowPasswordSource passwords;
  salvor::TPasswordSourceScope password_source(&passwords);

  salvor::TFormBackupManager manager;
  salvor::TFormBackupBrowser browser;
  salvor::TFormSelDir picker;
  salvor::TFormDoBackup do_backup;
  salvor::TFormDoRestore do_restore(browser, picker);
  salvor::TFormEditarBackups editor;
  manager.SetWindows(&do_backup, &do_restore, &editor);

  if (start == TStart::MainWindow) {
    manager.show();
    return app.exec();
  }

  std::string name;
  try {
    name = salvor::FromUtf8(file);
    if (!salvor::FileExists(name)) throw salvor::TFileError(salvor::kErrFileNotFound, name);
    if (start == TStart::Backup) {
      do_backup.Execute(name);
    } else {
      do_restore.OpenBackup(name, salvor::rmRestore);
    }
  } catch (const std::exception& error) {
    salvor::TMessageBox::ShowFileError(nullptr, error, name);
    // A backup that its recovery data repairs is opened once repaired.
    if (start == TStart::Backup || !salvor::OfferRepairOfUnopened(nullptr, name)) return 1;
    try {
      do_restore.OpenBackup(name, salvor::rmRestore);
    } catch (const std::exception& again) {
      salvor::TMessageBox::ShowFileError(nullptr, again, name);
      return 1;
    }
  }
  return 0;
}
