// The main window's menu bar, its help and "Acerca do Salvor".
// Texts are translated under the class's full name, the context tr() looks up, written out so
// that lupdate files them there without reading the class's header.
#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <tuple>

#include "manager/BackGest.h"
#include "manager/FAbout.h"
#include "manager/FSchedules.h"
#include "manager/SettingsLocation.h"
#include "platform/IniFile.h"
#include "manager/ScheduleLines.h"
#include "widgets/DialogKit.h"
#include "widgets/HelpKey.h"
#include "widgets/HelpWindow.h"
#include "widgets/MessageBoxes.h"

namespace salvor {

namespace {

constexpr const char* kTag = "Tag";

QAction* NewItem(QMenu* menu, const char* name, const QString& caption, int tag = 0,
                 const QKeySequence& keys = QKeySequence()) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  if (tag != 0) action->setProperty(kTag, tag);
  if (!keys.isEmpty()) action->setShortcut(keys);
  return action;
}

QMenu* NewMenu(QMenuBar* bar, const char* name, const QString& title) {
  QMenu* menu = bar->addMenu(title);
  menu->setObjectName(QString::fromLatin1(name));
  return menu;
}

}  // namespace

void TFormBackupManager::CreateMenuBar() {
  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName(QStringLiteral("MainMenu"));
  MainMenu->setNativeMenuBar(false);  // the window's own, so that its layout is the same everywhere
  MainMenu->setFont(DialogFont());

  MFicheiro = NewMenu(MainMenu, "MFicheiro",
                      QCoreApplication::translate("salvor::TFormBackupManager", "&Ficheiro"));
  MINova = NewItem(MFicheiro, "MINova",
                   QCoreApplication::translate("salvor::TFormBackupManager", "&Nova definição..."),
                   13, QKeySequence(Qt::CTRL | Qt::Key_N));
  MIExistente = NewItem(
      MFicheiro, "MIExistente",
      QCoreApplication::translate("salvor::TFormBackupManager", "&Adicionar existente..."), 11);
  MIRemover =
      NewItem(MFicheiro, "MIRemover",
              QCoreApplication::translate("salvor::TFormBackupManager", "&Remover definição"), 12);
  MIdioma = MFicheiro->addMenu(
      QCoreApplication::translate("salvor::TFormBackupManager", "&Idioma"));
  MIdioma->setObjectName(QStringLiteral("MIdioma"));
  // Each language named in itself, the one in use ticked.
  auto* languages = new QActionGroup(MIdioma);
  for (const auto& [name, caption, language] :
       {std::tuple{"MIPortugues", "&Português", TLanguage::Portuguese},
        std::tuple{"MIEnglish", "&English", TLanguage::English}}) {
    QAction* item = NewItem(MIdioma, name, QString::fromUtf8(caption));
    item->setCheckable(true);
    item->setChecked(language == LanguageInUse());
    item->setActionGroup(languages);
    connect(item, &QAction::triggered, this, [this, language = language] { ChooseLanguage(language); });
  }
  MFicheiro->addSeparator();
  MISair = NewItem(MFicheiro, "MISair",
                   QCoreApplication::translate("salvor::TFormBackupManager", "&Sair"), 0,
                   QKeySequence(Qt::CTRL | Qt::Key_Q));

  MCopias = NewMenu(MainMenu, "MCopias",
                    QCoreApplication::translate("salvor::TFormBackupManager", "&Cópias"));
  MIExecutar = NewItem(MCopias, "MIExecutar",
                       QCoreApplication::translate("salvor::TFormBackupManager", "&Executar"), 1);
  MIEditar = NewItem(MCopias, "MIEditar",
                     QCoreApplication::translate("salvor::TFormBackupManager", "E&ditar"), 2);
  // The popup's own item: one action, so that its Ctrl+H stays as it is (two actions with the
  // same keys would cancel each other).
  MCopias->addAction(LMVers);
  MCopias->addSeparator();
  MIRepor = NewItem(MCopias, "MIRepor",
                    QCoreApplication::translate("salvor::TFormBackupManager", "&Repôr"), 3);
  MIVerificar = NewItem(MCopias, "MIVerificar",
                        QCoreApplication::translate("salvor::TFormBackupManager", "Veri&ficar"), 4);
  MIOutro =
      NewItem(MCopias, "MIOutro",
              QCoreApplication::translate("salvor::TFormBackupManager", "Abrir &outra cópia..."));
  MIProcurar =
      NewItem(MCopias, "MIProcurar",
              QCoreApplication::translate("salvor::TFormBackupManager", "&Procurar ficheiro..."), 0,
              QKeySequence(Qt::CTRL | Qt::Key_F));
  MCopias->addSeparator();
  MIAgendamentos =
      NewItem(MCopias, "MIAgendamentos",
              QCoreApplication::translate("salvor::TFormBackupManager", "&Agendamentos..."));

  MAjuda = NewMenu(MainMenu, "MAjuda",
                   QCoreApplication::translate("salvor::TFormBackupManager", "A&juda"));
  MIAjuda = NewItem(MAjuda, "MIAjuda",
                    QCoreApplication::translate("salvor::TFormBackupManager", "&Ajuda do Salvor"),
                    0, QKeySequence(Qt::Key_F1));
  MIAcerca =
      NewItem(MAjuda, "MIAcerca",
              QCoreApplication::translate("salvor::TFormBackupManager", "A&cerca do Salvor..."));

  for (QAction* action : {MINova, MIExistente, MIRemover, MIExecutar, MIEditar, MIRepor,
                          MIVerificar}) {
    connect(action, &QAction::triggered, this, &TFormBackupManager::ListMenuClick);
  }
  connect(MIOutro, &QAction::triggered, this, &TFormBackupManager::ButOutroClick);
  connect(MIProcurar, &QAction::triggered, this, &TFormBackupManager::ButProcurarClick);
  connect(MIAgendamentos, &QAction::triggered, this, &TFormBackupManager::MIAgendamentosClick);
  connect(MISair, &QAction::triggered, this, &QWidget::close);
  connect(MIAjuda, &QAction::triggered, this, &TFormBackupManager::MIAjudaClick);
  connect(MIAcerca, &QAction::triggered, this, &TFormBackupManager::MIAcercaClick);
  // While a run window is open over this one only these stay: the others would start another
  // run, or hold the run up in a modal window of their own.
  for (QAction* action : {MISair, MIAjuda}) action->setProperty("DuringRuns", true);

  connect(RestList, &QListWidget::itemSelectionChanged, this,
          &TFormBackupManager::UpdateRestoreCommands);
  connect(RestList->model(), &QAbstractItemModel::modelReset, this,
          &TFormBackupManager::UpdateRestoreCommands);
  connect(RestList->model(), &QAbstractItemModel::rowsRemoved, this,
          &TFormBackupManager::UpdateRestoreCommands);
  UpdateRestoreCommands();

  // The described window lies under the menu bar, as it was drawn.
  const int height = MainMenu->sizeHint().height();
  MainMenu->setGeometry(0, 0, width(), height);
  for (QWidget* below : {static_cast<QWidget*>(PageControl1), static_cast<QWidget*>(NameLabel)})
    below->move(below->x(), below->y() + height);
  setFixedSize(width(), this->height() + height);
}

void TFormBackupManager::UpdateRestoreCommands() {
  const bool selected = !RestList->selectedItems().isEmpty();
  MIRepor->setEnabled(selected);
  MIVerificar->setEnabled(selected);
}

void TFormBackupManager::MIAjudaClick() { ShowHelp(this, HelpTopicOf(this)); }

void TFormBackupManager::MIAgendamentosClick() {
  TFormSchedules schedules(this);
  schedules.ButActualizarClick();
  CentreOnScreen(schedules);
  schedules.exec();
  ShowSchedules(BackList);  // what the user mended meanwhile shows in the list too
}

void TFormBackupManager::ChooseLanguage(TLanguage language) {
  try {
    if (settings_) {
      // The open settings file is written again on closing: the choice goes into it.
      settings_->WriteString(kLanguageGroup, kLanguageKey, LanguageName(language));
      settings_->Commit();
    } else {
      SaveLanguage(language, SettingsDirectory());
    }
  } catch (const std::exception& error) {
    TMessageBox::ShowException(this, error);
    return;
  }
  if (language == LanguageInUse()) return;
  TMessageBox::Show(
      this, TBoxKind::Information,
      language == TLanguage::English
          ? QStringLiteral("Salvor will speak English the next time it is opened.")
          : QStringLiteral("O Salvor vai falar português da próxima vez que for aberto."),
      {QMessageBox::Ok});
}

void TFormBackupManager::MIAcercaClick() {
  TFormAbout about(this);
  about.exec();
}

}  // namespace salvor
