// salvor: start-up. Installs the Portuguese names, creates the six windows once in their order
// and shows the main window until it closes. With a file argument it opens that file instead:
// a backup (.ZPV) in the restore window, a definition (.ZDF) in the backup window.
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <string>

#include "backup/DoBackup.h"
#include "backup/MessageBoxes.h"
#include "definitions/MessageSink.h"
#include "editors/EdBackup.h"
#include "editors/fSeldir.h"
#include "manager/AppIcon.h"
#include "manager/BackGest.h"
#include "manager/QtText.h"
#include "manager/Translations.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "restore/FBBrowser.h"
#include "restore/FDoRestore.h"
#include "routines/Wrotinas.h"

namespace {

constexpr const char* kUsage =
    "Utilização: salvor [FICHEIRO.ZPV | FICHEIRO.ZDF]\n"
    "            salvor --restore PRIMEIRO_VOLUME.ZPV\n"
    "            salvor --backup DEFINICAO.ZDF\n"
    "Sem argumentos abre a janela principal.\n";

enum class TStart { MainWindow, Backup, Restore, Help, Usage };

// What the command line asks for, and the file it names.
TStart ParseArguments(const QStringList& args, QString& file) {
  if (args.isEmpty()) return TStart::MainWindow;
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) return TStart::Help;
  if (args.size() == 2 && args[0] == "--backup") {
    file = args[1];
    return TStart::Backup;
  }
  if (args.size() == 2 && args[0] == "--restore") {
    file = args[1];
    return TStart::Restore;
  }
  if (args.size() == 1 && !args[0].startsWith('-')) {
    file = args[0];
    if (file.endsWith(".zpv", Qt::CaseInsensitive)) return TStart::Restore;
    if (file.endsWith(".zdf", Qt::CaseInsensitive)) return TStart::Backup;
  }
  return TStart::Usage;
}

void ShowFileError(const std::exception& error, const std::string& file_name) {
  const auto* file_error = dynamic_cast<const salvor::TFileError*>(&error);
  if (file_error != nullptr && !file_error->FileName().empty()) {
    salvor::TMessageBox::ShowException(nullptr, error);
  } else {
    salvor::TMessageBox::Show(nullptr, salvor::TBoxKind::Error,
                              std::string(error.what()) + "\n" + file_name, {QMessageBox::Ok});
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Salvor"));
  QApplication::setDesktopFileName(QStringLiteral("salvor"));
  QApplication::setWindowIcon(salvor::SalvorIcon());

  QString file;
  const TStart start = ParseArguments(QApplication::arguments().mid(1), file);
  if (start == TStart::Help || start == TStart::Usage) {
    std::fputs(kUsage, start == TStart::Help ? stdout : stderr);
    return start == TStart::Help ? 0 : 2;
  }

  salvor::InstallQtTranslations(app);
  salvor::InstallPortugueseNames();
  salvor::SetMessageSink([](const std::string& text) {
    salvor::TMessageBox::Show(nullptr, salvor::TBoxKind::Error, text, {QMessageBox::Ok});
  });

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
    name = salvor::FileNameFromQt(file);
    if (!salvor::FileExists(name)) throw salvor::TFileError(salvor::kErrFileNotFound, name);
    if (start == TStart::Backup) {
      do_backup.Execute(name);
    } else {
      do_restore.OpenBackup(name, salvor::rmRestore);
    }
  } catch (const std::exception& error) {
    ShowFileError(error, name);
    return 1;
  }
  return 0;
}
