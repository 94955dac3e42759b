// The main window's menu bar, its help and "Acerca do Salvor".
#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

#include "manager/BackGest.h"
#include "manager/FAbout.h"
#include "manager/FSchedules.h"
#include "manager/ScheduleLines.h"
#include "widgets/DialogKit.h"
#include "widgets/HelpKey.h"
#include "widgets/HelpWindow.h"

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

  MFicheiro = NewMenu(MainMenu, "MFicheiro", QStringLiteral("&Ficheiro"));
  MINova = NewItem(MFicheiro, "MINova", QStringLiteral("&Nova definição..."), 13,
                   QKeySequence(Qt::CTRL | Qt::Key_N));
  MIExistente = NewItem(MFicheiro, "MIExistente", QStringLiteral("&Adicionar existente..."), 11);
  MIRemover = NewItem(MFicheiro, "MIRemover", QStringLiteral("&Remover definição"), 12);
  MFicheiro->addSeparator();
  MISair = NewItem(MFicheiro, "MISair", QStringLiteral("&Sair"), 0,
                   QKeySequence(Qt::CTRL | Qt::Key_Q));

  MCopias = NewMenu(MainMenu, "MCopias", QStringLiteral("&Cópias"));
  MIExecutar = NewItem(MCopias, "MIExecutar", QStringLiteral("&Executar"), 1);
  MIEditar = NewItem(MCopias, "MIEditar", QStringLiteral("E&ditar"), 2);
  // The popup's own item: one action, so that its Ctrl+H stays as it is (two actions with the
  // same keys would cancel each other).
  MCopias->addAction(LMVers);
  MCopias->addSeparator();
  MIRepor = NewItem(MCopias, "MIRepor", QStringLiteral("&Repôr"), 3);
  MIVerificar = NewItem(MCopias, "MIVerificar", QStringLiteral("Veri&ficar"), 4);
  MIOutro = NewItem(MCopias, "MIOutro", QStringLiteral("Abrir &outra cópia..."));
  MIProcurar = NewItem(MCopias, "MIProcurar", QStringLiteral("&Procurar ficheiro..."), 0,
                       QKeySequence(Qt::CTRL | Qt::Key_F));
  MCopias->addSeparator();
  MIAgendamentos = NewItem(MCopias, "MIAgendamentos", QStringLiteral("&Agendamentos..."));

  MAjuda = NewMenu(MainMenu, "MAjuda", QStringLiteral("A&juda"));
  MIAjuda = NewItem(MAjuda, "MIAjuda", QStringLiteral("&Ajuda do Salvor"), 0,
                    QKeySequence(Qt::Key_F1));
  MIAcerca = NewItem(MAjuda, "MIAcerca", QStringLiteral("A&cerca do Salvor..."));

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

void TFormBackupManager::MIAcercaClick() {
  TFormAbout about(this);
  about.exec();
}

}  // namespace salvor
