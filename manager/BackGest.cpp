// The main window.
// Texts are translated under the class's full name, the context tr() looks up, written out so
// that lupdate files them there without reading the class's header.
#include "manager/BackGest.h"

#include <QAbstractItemModel>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <exception>
#include <utility>
#include <vector>

#include "backup/DoBackup.h"
#include "editors/EdBackup.h"
#include "manager/AppIcon.h"
#include "manager/FFindFile.h"
#include "manager/FVersions.h"
#include "manager/ListEntry.h"
#include "manager/NewDefinition.h"
#include "manager/ScheduleLines.h"
#include "manager/SettingsLocation.h"
#include "manager/TEntryDelegate.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"
#include "restore/FDoRestore.h"
#include "restore/TRestoreEngine.h"
#include "routines/Wrotinas.h"
#include "widgets/DialogKit.h"
#include "widgets/MessageBoxes.h"
#include "widgets/QtText.h"
#include "widgets/RepairOffer.h"

namespace salvor {

namespace {

// The window has a fixed size. NameLabel's width is derived from kWidth (kWidth - 16).
constexpr int kWidth = 489;
constexpr int kHeight = 382;
// This dynamic property holds the command number that ListMenuClick reads from its sender. A
// button and a menu action with the same number run the same command: BitBtn1 and LMExec are both
// 1.
constexpr const char* kTag = "Tag";

// The byte count is passed explicitly, so zero bytes inside the stored entry are kept in the
// returned string.
std::string EntryOf(const QListWidgetItem* item) {
  const QByteArray bytes = item->data(kEntryRole).toByteArray();
  return std::string(bytes.constData(), bytes.size());
}

void SetEntry(QListWidgetItem* item, const std::string& entry) {
  item->setData(kEntryRole, QByteArray(entry.data(), static_cast<qsizetype>(entry.size())));
  // The title, for accessibility and keyboard search.
  const std::vector<std::string> fields = SplitEntry(entry);
  // The shown text is the second field when there are at least two, otherwise the first;
  // SplitEntry's result is read as having at least one field.
  item->setText(ToQt(fields.size() > 1 ? fields[1] : fields[0]));
}

// The item has no owner until it is added to a list.
QListWidgetItem* NewItem(const std::string& entry) {
  auto* item = new QListWidgetItem();
  SetEntry(item, entry);
  return item;
}

// Index of the selected entry, -1 for none.
int SelectedRow(const QListWidget* list) {
  const QList<QListWidgetItem*> items = list->selectedItems();
  // The lists allow single selection only, so the first selected item is the only one.
  return items.isEmpty() ? -1 : list->row(items.front());
}

void SelectRow(QListWidget* list, int row) {
  // Any row outside the list, -1 included, clears both the selection and the current item, so no
  // row stays marked as current.
  if (row >= 0 && row < list->count()) {
    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  } else {
    list->clearSelection();
    list->setCurrentItem(nullptr, QItemSelectionModel::Clear);
  }
}

// The file of the selected entry; empty when nothing is selected.
std::string SelectedFileName(const QListWidget* list) {
  const int row = SelectedRow(list);
  // The entry's file name, not its shown title, is what the command methods open.
  return row < 0 ? std::string() : EntryFileName(EntryOf(list->item(row)));
}

// Both entry lists share geometry, delegate and settings. Per-item scrolling and uniform item
// sizes go with the fixed row height of the delegate's drawing.
QListWidget* NewEntryList(QWidget* parent, const char* name, int tag) {
  auto* list = Place<QListWidget>(parent, name, 8, 16, 409, 268);
  list->setProperty(kTag, tag);
  list->setItemDelegate(new TEntryDelegate(list));
  list->setUniformItemSizes(true);
  list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  return list;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption, int x, int y,
                       int tag) {
  auto* button = Place<QPushButton>(parent, name, x, y, 75, 25);
  button->setText(caption);
  button->setAutoDefault(false);
  // Tag 0 leaves the property unset. ListMenuClick would then read 0, which Command ignores, so
  // ButOutro and ButProcurar are connected to their own slots instead.
  if (tag != 0) button->setProperty(kTag, tag);
  return button;
}

QLabel* NewImage(QWidget* parent, const char* name) {
  auto* image = Place<QLabel>(parent, name, 4, 0, 32, 32);
  image->setPixmap(SalvorPixmap(32));
  return image;
}

QGroupBox* NewGroup(QWidget* parent, const char* name, const QString& title) {
  auto* group = Place<QGroupBox>(parent, name, 44, 0, 425, 321, true);
  group->setTitle(title);
  return group;
}

// The main window's contents disabled while a run window is open over it (the run windows do
// not block it, so that its close button can still ask to interrupt the run), and the menu bar's
// items but those marked "DuringRuns"; each item gets back the state it had.
class TContentsOff {
 public:
  // Titles without a submenu and separators are skipped. Each other item's previous enabled state
  // is recorded, so an item that was already disabled stays disabled afterwards.
  TContentsOff(QWidget& contents, const QMenuBar& menus) : contents_(contents) {
    contents_.setEnabled(false);
    for (QAction* title : menus.actions()) {
      if (title->menu() == nullptr) continue;
      for (QAction* item : title->menu()->actions()) {
        if (item->isSeparator() || item->property("DuringRuns").toBool()) continue;
        items_.push_back({item, item->isEnabled()});
        item->setEnabled(false);
      }
    }
  }
  // As a scoped object, the destructor also runs when the guarded call throws. The callers' catch
  // blocks therefore show their message with the window already enabled again.
  ~TContentsOff() {
    contents_.setEnabled(true);
    for (const auto& [item, enabled] : items_) item->setEnabled(enabled);
  }
  // Copying is forbidden so that the states are restored exactly once.
  TContentsOff(const TContentsOff&) = delete;
  TContentsOff& operator=(const TContentsOff&) = delete;

 private:
  QWidget& contents_;
  std::vector<std::pair<QAction*, bool>> items_;
};

QAction* NewAction(QMenu* menu, const char* name, const QString& caption, int tag) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  action->setProperty(kTag, tag);
  return action;
}

// ExistingFiles lets several files be chosen at once. The second filter lets files with other
// extensions be picked too.
QFileDialog* NewOpenDialog(QWidget* parent, const char* name, const QString& title,
                           const QString& filter, const QString& suffix) {
  auto* dialog = new QFileDialog(parent);
  dialog->setObjectName(QString::fromLatin1(name));
  dialog->setWindowTitle(title);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::ExistingFiles);
  dialog->setNameFilters({filter, QCoreApplication::translate("salvor::TFormBackupManager",
                                                              "Qualquer ficheiro (*.* *)")});
  dialog->setDefaultSuffix(suffix);
  return dialog;
}

}  // namespace

// The controls are all built here, but the settings are read only on the first show (FormShow).
TFormBackupManager::TFormBackupManager(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FormBackupManager"));
  setWindowTitle(QStringLiteral("Salvor V6.0 (01-01-2003)"));
  setWindowIcon(SalvorIcon());
  setFont(DialogFont());
  setFixedSize(kWidth, kHeight);
  CreateControls();
}

TFormBackupManager::~TFormBackupManager() {
  // The list empties itself while it is destroyed: the hint no longer follows it.
  BackList->model()->disconnect(this);
}

void TFormBackupManager::CreateControls() {
  // Tab sheets, groups and buttons are placed at fixed coordinates inside the fixed-size window.
  PageControl1 = Place<QTabWidget>(this, "PageControl1", 4, 4, 481, 357);

  TabSheet1 = new QWidget();
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  PageControl1->addTab(TabSheet1, QCoreApplication::translate("salvor::TFormBackupManager",
                                                              "Criação de Seguranças"));
  Image1 = NewImage(TabSheet1, "Image1");
  BList =
      NewGroup(TabSheet1, "BList",
               QCoreApplication::translate("salvor::TFormBackupManager", "Lista de Frequentes"));
  BackList = NewEntryList(BList, "BackList", 2);
  BitBtn1 = NewButton(BList, "BitBtn1",
                      QCoreApplication::translate("salvor::TFormBackupManager", "&Executar"), 264,
                      288, 1);
  BitBtn2 =
      NewButton(BList, "BitBtn2",
                QCoreApplication::translate("salvor::TFormBackupManager", "E&ditar"), 344, 288, 2);
  ButNova = NewButton(
      BList, "ButNova",
      QCoreApplication::translate("salvor::TFormBackupManager", "&Nova definição..."), 8, 288, 13);
  WidenToFit(ButNova, 120);
  // ButExistente starts 4 pixels after ButNova's final width. It is then given 260 minus its x:
  // with ButNova 120 wide, x is 132 and the width passed is 128, ending at 260, 4 pixels short of
  // BitBtn1 at 264.
  ButExistente = NewButton(
      BList, "ButExistente",
      QCoreApplication::translate("salvor::TFormBackupManager", "Adicionar e&xistente..."),
      8 + ButNova->width() + 4, 288, 11);
  WidenToFit(ButExistente, 260 - ButExistente->x());
  // The hint is a child of the list's viewport, so it shows inside the empty list area. UpdateHint
  // shows it only while BackList has no rows.
  LDica = new QLabel(BackList->viewport());
  LDica->setObjectName(QStringLiteral("LDica"));
  LDica->setWordWrap(true);
  LDica->setAlignment(Qt::AlignCenter);
  LDica->setText(QCoreApplication::translate(
      "salvor::TFormBackupManager",
      "Ainda não há definições de backup.\n\nUma definição diz que directórios copiar e "
      "para onde. Crie uma com \"Nova definição...\" ou junte uma que já tenha com "
      "\"Adicionar existente...\"."));
  LDica->setGeometry(16, 60, 409 - 36, 120);

  TabSheet2 = new QWidget();
  TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
  PageControl1->addTab(TabSheet2, QCoreApplication::translate("salvor::TFormBackupManager",
                                                              "Reposição de Seguranças"));
  Image3 = NewImage(TabSheet2, "Image3");
  GroupBox1 =
      NewGroup(TabSheet2, "GroupBox1",
               QCoreApplication::translate("salvor::TFormBackupManager", "Lista de Recentes"));
  RestList = NewEntryList(GroupBox1, "RestList", 1);
  ButOutro = NewButton(GroupBox1, "ButOutro",
                       QCoreApplication::translate("salvor::TFormBackupManager", "&Outro..."), 264,
                       288, 0);
  ButDoRest =
      NewButton(GroupBox1, "ButDoRest",
                QCoreApplication::translate("salvor::TFormBackupManager", "&Repôr"), 344, 288, 3);
  ButProcurar =
      NewButton(GroupBox1, "ButProcurar",
                QCoreApplication::translate("salvor::TFormBackupManager", "&Procurar ficheiro..."),
                8, 288, 0);
  WidenToFit(ButProcurar, 250);
  PageControl1->setCurrentIndex(0);

  // NameLabel sits under the tabs and shows the file part of the last clicked entry of either
  // list.
  NameLabel = Place<QLabel>(this, "NameLabel", 8, 364, kWidth - 16, 15);
  NameLabel->setText(QStringLiteral("..."));

  ListMenu = new QMenu(this);
  ListMenu->setObjectName(QStringLiteral("ListMenu"));
  LMExec = NewAction(ListMenu, "LMExec",
                     QCoreApplication::translate("salvor::TFormBackupManager", "Executar"), 1);
  LMEdit = NewAction(ListMenu, "LMEdit",
                     QCoreApplication::translate("salvor::TFormBackupManager", "Editar"), 2);
  ListMenu->addSeparator()->setObjectName(QStringLiteral("N1"));
  LMAdd = NewAction(
      ListMenu, "LMAdd",
      QCoreApplication::translate("salvor::TFormBackupManager", "Adicionar definição"), 11);
  LMRem =
      NewAction(ListMenu, "LMRem",
                QCoreApplication::translate("salvor::TFormBackupManager", "Remover definição"), 12);
  LMNew =
      NewAction(ListMenu, "LMNew",
                QCoreApplication::translate("salvor::TFormBackupManager", "Nova definição..."), 13);
  LMVers = NewAction(ListMenu, "LMVers",
                     QCoreApplication::translate("salvor::TFormBackupManager", "&Versões..."), 14);
  // The list's own key for it: Ctrl+H ("Histórico"), with the list focused.
  LMVers->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  LMVers->setShortcutContext(Qt::WidgetShortcut);
  // A WidgetShortcut fires only for a widget the action is added to, so being in ListMenu alone
  // would not make Ctrl+H work in BackList.
  BackList->addAction(LMVers);
  // The default action matches what a double click on BackList does (ExecuteSelected).
  ListMenu->setDefaultAction(LMExec);
  // Every menu action goes through ListMenuClick, which dispatches on the action's kTag number.
  for (QAction* action : {LMExec, LMEdit, LMAdd, LMRem, LMNew, LMVers}) {
    connect(action, &QAction::triggered, this, &TFormBackupManager::ListMenuClick);
  }
  RestMenu = new QMenu(this);
  RestMenu->setObjectName(QStringLiteral("RestMenu"));
  RMRest = NewAction(RestMenu, "RMRest",
                     QCoreApplication::translate("salvor::TFormBackupManager", "&Repôr"), 3);
  RMVerif = NewAction(RestMenu, "RMVerif",
                      QCoreApplication::translate("salvor::TFormBackupManager", "&Verificar"), 4);
  RestMenu->setDefaultAction(RMRest);
  for (QAction* action : {RMRest, RMVerif}) {
    connect(action, &QAction::triggered, this, &TFormBackupManager::ListMenuClick);
  }
  RestList->setContextMenuPolicy(Qt::CustomContextMenu);
  // Whether the recent-list actions are enabled is worked out anew each time the menu opens.
  connect(RestList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    const bool selected = SelectedRow(RestList) >= 0;
    RMRest->setEnabled(selected);
    RMVerif->setEnabled(selected);
    RestMenu->popup(RestList->viewport()->mapToGlobal(pos));
  });
  BackList->setContextMenuPolicy(Qt::CustomContextMenu);
  // ListMenuPopup refreshes the items' enabled state just before the menu is shown.
  connect(BackList, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    ListMenuPopup();
    ListMenu->popup(BackList->viewport()->mapToGlobal(pos));
  });

  OpenDialog1 = NewOpenDialog(
      this, "OpenDialog1",
      QCoreApplication::translate("salvor::TFormBackupManager",
                                  "Indique ficheiros de definição de backup..."),
      QCoreApplication::translate("salvor::TFormBackupManager", "Definições de Backup (*.zdf)"),
      "ZDF");
  OpenDialog2 = NewOpenDialog(
      this, "OpenDialog2",
      QCoreApplication::translate("salvor::TFormBackupManager", "Indique um ficheiro de backup..."),
      QCoreApplication::translate("salvor::TFormBackupManager", "Backups (*.zpv)"), "ZPV");

  // AcceptSave with AnyFile lets a name that does not exist yet be typed. The default suffix adds
  // .zdf when none is given.
  NewDialog = new QFileDialog(this);
  NewDialog->setObjectName(QStringLiteral("NewDialog"));
  NewDialog->setWindowTitle(QCoreApplication::translate("salvor::TFormBackupManager",
                                                        "Nome do ficheiro da nova definição"));
  NewDialog->setOption(QFileDialog::DontUseNativeDialog);
  NewDialog->setAcceptMode(QFileDialog::AcceptSave);
  NewDialog->setFileMode(QFileDialog::AnyFile);
  NewDialog->setNameFilter(
      QCoreApplication::translate("salvor::TFormBackupManager", "Definições de Backup (*.zdf)"));
  NewDialog->setDefaultSuffix(QStringLiteral("zdf"));

  // The tags decide what each button does: BitBtn1 1, BitBtn2 2, ButDoRest 3, ButNova 13,
  // ButExistente 11.
  for (QPushButton* button : {BitBtn1, BitBtn2, ButDoRest, ButNova, ButExistente}) {
    connect(button, &QPushButton::clicked, this, &TFormBackupManager::ListMenuClick);
  }
  connect(ButOutro, &QPushButton::clicked, this, &TFormBackupManager::ButOutroClick);
  connect(ButProcurar, &QPushButton::clicked, this, &TFormBackupManager::ButProcurarClick);
  // Both lists share BackListClick, which tells them apart through sender().
  for (QListWidget* list : {BackList, RestList}) {
    connect(list, &QListWidget::itemClicked, this, &TFormBackupManager::BackListClick);
  }
  connect(BackList, &QListWidget::itemDoubleClicked, this, &TFormBackupManager::BackListDblClick);
  connect(BackList, &QListWidget::itemSelectionChanged, this,
          &TFormBackupManager::UpdateCommands);
  // Row insertions, removals and model resets all keep the hint and the enabled commands in step
  // with BackList's count. The reset case covers the whole list being replaced at once.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
    connect(BackList->model(), signal, this, &TFormBackupManager::UpdateHint);
    connect(BackList->model(), signal, this, &TFormBackupManager::UpdateCommands);
  }
  connect(BackList->model(), &QAbstractItemModel::modelReset, this,
          &TFormBackupManager::UpdateHint);
  connect(BackList->model(), &QAbstractItemModel::modelReset, this,
          &TFormBackupManager::UpdateCommands);
  // The menu bar is built before UpdateCommands runs, because UpdateCommands also enables menu
  // actions (MIExecutar, MIEditar, MIRemover) as well as the buttons.
  CreateMenuBar();
  UpdateHint();
  UpdateCommands();
  connect(RestList, &QListWidget::itemDoubleClicked, this, &TFormBackupManager::RestListDblClick);
}

// Any of the three windows may be null; each method that uses one checks it first.
void TFormBackupManager::SetWindows(TFormDoBackup* do_backup, TFormDoRestore* do_restore,
                                    TFormEditarBackups* editor) {
  do_backup_ = do_backup;
  do_restore_ = do_restore;
  editor_ = editor;
  // Closed during a run: once the run's window has closed and its caller is done with it.
  for (QDialog* run : {static_cast<QDialog*>(do_backup), static_cast<QDialog*>(do_restore)}) {
    if (run == nullptr) continue;
    connect(run, &QDialog::finished, this, [this] {
      // Only a close that closeEvent deferred acts here. The flag is cleared before close() so
      // that a later run finishing does not close the window again.
      if (!close_after_run_) return;
      QTimer::singleShot(0, this, [this] {
        close_after_run_ = false;
        close();
      });
    });
  }
}

void TFormBackupManager::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous shows (from the window system) and repeated shows do nothing. Only the first show
  // after construction or after a close centres the window and loads the settings, because
  // closeEvent resets shown_.
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  CentreOnScreen(*this);
  FormShow();
}

void TFormBackupManager::closeEvent(QCloseEvent* event) {
  // A run window open over this one closes first (after asking, during a run), so that what
  // its run adds to the lists is written with them.
  const bool backup_open = do_backup_ != nullptr && do_backup_->isVisible();
  if (backup_open || (do_restore_ != nullptr && do_restore_->isVisible())) {
    event->ignore();
    // The run window's answer decides close_after_run_. If it agreed and its run is not busy, the
    // run window is rejected now; if busy, its finished signal later calls close() through the
    // connection made in SetWindows, and that close then reaches FormHide.
    close_after_run_ =
        backup_open ? do_backup_->AskToInterrupt() : do_restore_->AskToInterrupt();
    if (close_after_run_ && backup_open && !do_backup_->Busy()) do_backup_->reject();
    if (close_after_run_ && !backup_open && !do_restore_->Busy()) do_restore_->reject();
    return;
  }
  // FormHide saves the lists before the window goes. Clearing shown_ makes the next show read the
  // settings again.
  FormHide();
  shown_ = false;
  event->accept();
}

void TFormBackupManager::FormShow() {
  std::string dir;
  try {
    dir = SettingsDirectory();
    // The current directory is set to the settings directory, so relative names are read from
    // there.
    SetCurrentDirectory(dir);
  } catch (const std::exception& error) {
    // Without its directory the settings file is not opened: the lists stay empty and nothing
    // is written on closing.
    TMessageBox::ShowException(this, error);
    return;
  }
  // The settings file is kept open in settings_ while the window is shown and written back in
  // FormHide.
  const std::string file_name = SettingsFileIn(dir);
  try {
    settings_ = std::make_unique<TIniFile>(file_name);
  } catch (const std::exception&) {
    // An unreadable settings file reads as empty lists; the first write replaces it.
    settings_ = std::make_unique<TIniFile>(TIniFile::FromBytes(file_name, ""));
  }
  // The lists read from the settings replace whatever the two lists held.
  SetLists(ReadLists(*settings_));
  ResetBusyCursor();
}

void TFormBackupManager::FormHide() {
  // If FormShow stopped before opening the settings, there is nothing to write.
  if (!settings_) return;
  try {
    WriteLists(Lists(), *settings_);
    settings_->Commit();
  } catch (const std::exception& error) {
    TMessageBox::ShowException(this, error);
  }
  // settings_ is released even when writing failed, so the next show reads the file from scratch.
  settings_.reset();
}

void TFormBackupManager::SetLists(const TSettingsLists& lists) {
  BackList->clear();
  for (const std::string& entry : lists.Definitions) BackList->addItem(NewItem(entry));
  // A stored selection outside the list leaves nothing selected (SelectRow).
  SelectRow(BackList, lists.Selected);
  ShowSchedules(BackList);
  RestList->clear();
  for (const std::string& entry : lists.Recent) RestList->addItem(NewItem(entry));
  // The limit is kept so that Lists() writes back the same value and ExecuteSelected trims the
  // recent list with it.
  recent_limit_ = lists.RecentLimit;
}

// This is the inverse of SetLists: the entries in list order, the selected row (-1 for none), and
// the recent limit.
TSettingsLists TFormBackupManager::Lists() const {
  TSettingsLists lists;
  for (int i = 0; i < BackList->count(); ++i)
    lists.Definitions.push_back(EntryOf(BackList->item(i)));
  lists.Selected = SelectedRow(BackList);
  for (int i = 0; i < RestList->count(); ++i) lists.Recent.push_back(EntryOf(RestList->item(i)));
  lists.RecentLimit = recent_limit_;
  return lists;
}

void TFormBackupManager::ListMenuClick() {
  const QObject* control = sender();
  // A direct call with no sender, or a sender without the property, gives tag 0, which Command
  // ignores.
  Command(control == nullptr ? 0 : control->property(kTag).toInt());
}

// Menu actions and buttons share these numbers; any number not listed does nothing.
void TFormBackupManager::Command(int tag) {
  switch (tag) {
    case 1:
      ExecuteSelected();
      break;
    case 2:
      EditSelected();
      break;
    case 3:
      RestoreSelected(rmRestore);
      break;
    case 4:
      CheckSelected();
      break;
    case 11:
      AddDefinitions();
      break;
    case 12:
      RemoveSelected();
      break;
    case 13:
      NewDefinition();
      break;
    case 14:
      VersionsOfSelected();
      break;
    default:
      break;
  }
}

// Adding and creating need no selection; the other items act on the selected definition.
void TFormBackupManager::ListMenuPopup() {
  const bool selected = SelectedRow(BackList) >= 0;
  LMExec->setEnabled(selected);
  LMEdit->setEnabled(selected);
  LMRem->setEnabled(selected);
  LMVers->setEnabled(selected);
  LMAdd->setEnabled(true);
  LMNew->setEnabled(true);
}

void TFormBackupManager::BackListClick() {
  auto* list = qobject_cast<QListWidget*>(sender());
  if (list == nullptr) return;
  const int row = SelectedRow(list);
  // A click that leaves nothing selected keeps the previous text.
  if (row >= 0) NameLabel->setText(ToQt(EntryFilePart(EntryOf(list->item(row)))));
}

void TFormBackupManager::BackListDblClick() { ExecuteSelected(); }

// A double click on a recent backup opens it in verify mode, while the Repôr button and menu item
// use rmRestore.
void TFormBackupManager::RestListDblClick() { RestoreSelected(rmVerify); }

// The entry is rebuilt from the file. If MakeEntry gives nothing, the old entry stays. Either way
// the item's current entry is returned, and an index with no item returns an empty string.
std::string TFormBackupManager::RebuildEntry(int index, const std::string& file_name) {
  QListWidgetItem* item = BackList->item(index);
  if (item == nullptr) return std::string();
  const std::string entry = MakeEntry(file_name);
  if (!entry.empty()) SetEntry(item, entry);
  ShowSchedules(BackList);
  SelectRow(BackList, index);
  return EntryOf(item);
}

bool TFormBackupManager::DefinitionIsGone(int index, const std::string& name) {
  // An empty name or an existing file is not "gone", so the caller goes on.
  if (name.empty() || FileExists(name)) return false;
  if (TMessageBox::Show(this, TBoxKind::Warning,
                        QCoreApplication::translate(
                            "salvor::TFormBackupManager",
                            "O ficheiro de definição %1 já não existe.\nQuer retirá-lo da lista ?")
                            .arg(ToQt(name)),
                        {QMessageBox::Yes, QMessageBox::No}) == QMessageBox::Yes) {
    delete BackList->takeItem(index);
    SelectRow(BackList, -1);
    NameLabel->setText(QStringLiteral("..."));
  }
  // This returns true whether or not the user removed the entry, so the caller stops either way.
  return true;
}

void TFormBackupManager::ExecuteSelected() {
  const int index = SelectedRow(BackList);
  const std::string name = SelectedFileName(BackList);
  // Nothing runs with no selection, no backup window, or a definition whose file has gone.
  if (name.empty() || do_backup_ == nullptr || DefinitionIsGone(index, name)) return;
  std::string first_volume = name;
  // first_volume starts as the definition's file name. It is handed to Execute and is what the
  // recent entry is built from.
  bool completed = false;
  try {
    // The guard's scope closes before the catch, so the window is usable again while the error is
    // shown.
    TContentsOff off(*PageControl1, *MainMenu);
    completed = do_backup_->Execute(first_volume);
  } catch (const std::exception& error) {
    TMessageBox::ShowFileError(this, error, name);
    return;
  }
  // Only a completed run refreshes the definition's entry and adds a recent entry.
  if (!completed) return;
  const std::string entry = RebuildEntry(index, name);
  std::vector<std::string> recent;
  for (int i = 0; i < RestList->count(); ++i) recent.push_back(EntryOf(RestList->item(i)));
  // The recent list is rebuilt from what InsertRecent keeps within recent_limit_.
  InsertRecent(recent, MakeRecentEntry(first_volume, entry), recent_limit_);
  RestList->clear();
  for (const std::string& kept : recent) RestList->addItem(NewItem(kept));
}

void TFormBackupManager::EditSelected() {
  if (editor_ == nullptr || DefinitionIsGone(SelectedRow(BackList), SelectedFileName(BackList)))
    return;
  editor_->EditDefinition(SelectedFileName(BackList));
  // The selection is read again after the editor closes, and the entry is rebuilt from its file.
  const int index = SelectedRow(BackList);
  if (index >= 0) RebuildEntry(index, EntryFileName(EntryOf(BackList->item(index))));
  // A definition saved under another name is added to the list if it is not already there.
  AddIfMissing(editor_->SavedFile());
}

void TFormBackupManager::NewDefinition() {
  if (editor_ == nullptr) return;
  NewDialog->setDirectory(ToQt(HomeDirectory()));
  NewDialog->selectFile(QString());
  // A cancelled dialog, or one that returns no file, does nothing.
  if (NewDialog->exec() != QDialog::Accepted || NewDialog->selectedFiles().isEmpty()) return;
  std::string name;
  try {
    name = FileNameFromQt(NewDialog->selectedFiles().front());
  } catch (const std::exception& error) {
    TMessageBox::ShowException(this, error);
    return;
  }
  if (FileExists(name)) {
    editor_->EditDefinition(name);  // an existing file is edited as it is
    AddIfMissing(name);
    return;
  }
  // A new file gets default fields, which are handed to the editor.
  const TNewDefinitionFields fields = NewDefinitionFields(name);
  editor_->EditNewDefinition(name, fields.title, fields.label, fields.destination);
  if (editor_->SavedFile().empty()) return;
  // The destination directory is created only if the saved definition still points at the default
  // destination.
  if (editor_->Definition() && editor_->Definition()->Destination == fields.destination) {
    try {
      MakePath(fields.destination);  // the default place is made ready for the first run
    } catch (const std::exception& error) {
      TMessageBox::ShowException(this, error);
    }
  }
  AddIfMissing(editor_->SavedFile());
}

void TFormBackupManager::AddIfMissing(const std::string& file_name) {
  if (file_name.empty()) return;
  // Duplicates are judged by exact file name; a file already listed is neither added again nor
  // selected.
  for (int i = 0; i < BackList->count(); ++i) {
    if (EntryFileName(EntryOf(BackList->item(i))) == file_name) return;
  }
  const std::string entry = MakeEntry(file_name);
  if (entry.empty()) return;
  BackList->addItem(NewItem(entry));
  // The new entry becomes the selection.
  SelectRow(BackList, BackList->count() - 1);
}

void TFormBackupManager::UpdateHint() { LDica->setVisible(BackList->count() == 0); }

void TFormBackupManager::UpdateCommands() {
  const bool selected = SelectedRow(BackList) >= 0;
  BitBtn1->setEnabled(selected);
  BitBtn2->setEnabled(selected);
  // The buttons and the menu items enabled here follow the BackList selection only.
  for (QAction* item : {MIExecutar, MIEditar, MIRemover, LMVers}) item->setEnabled(selected);
}

void TFormBackupManager::RestoreSelected(int mode) {
  const std::string name = SelectedFileName(RestList);
  if (!name.empty()) {
    OpenBackup(name, mode);
    return;
  }
  // Not a silent nothing: say how to choose one.
  TMessageBox::Show(this, TBoxKind::Information,
                    NoRecentChosenText(static_cast<size_t>(RestList->count())),
                    {QMessageBox::Ok});
  RestList->setFocus();
}

void TFormBackupManager::CheckSelected() {
  const std::string name = SelectedFileName(RestList);
  // There is no message here when nothing is selected.
  if (name.empty() || do_restore_ == nullptr) return;
  try {
    TContentsOff off(*PageControl1, *MainMenu);
    do_restore_->OpenBackupChecking(name);
  } catch (const std::exception& error) {
    TMessageBox::ShowFileError(this, error, name);
  }
}

void TFormBackupManager::OpenBackup(const std::string& file_name, int mode) {
  if (do_restore_ == nullptr) return;
  // A backup that cannot be opened may be one that its recovery data repairs: then it is
  // opened again, once.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      TContentsOff off(*PageControl1, *MainMenu);
      do_restore_->OpenBackup(file_name, static_cast<TRestoreMode>(mode));
      return;
    } catch (const std::exception& error) {
      TMessageBox::ShowFileError(this, error, file_name);
    }
    if (attempt > 0 || !OfferRepairOfUnopened(this, file_name)) return;
  }
}

void TFormBackupManager::ButOutroClick() {
  // Another backup opens straight away for restoring; it is not added to the recent list here.
  if (OpenDialog2->exec() != QDialog::Accepted || OpenDialog2->selectedFiles().isEmpty()) return;
  std::string name;
  try {
    name = FileNameFromQt(OpenDialog2->selectedFiles().front());
  } catch (const std::exception& error) {
    TMessageBox::ShowException(this, error);
    return;
  }
  OpenBackup(name, rmRestore);
}

void TFormBackupManager::VersionsOfSelected() {
  const int index = SelectedRow(BackList);
  const std::string name = SelectedFileName(BackList);
  if (name.empty() || DefinitionIsGone(index, name)) return;
  TFormVersions versions(this);
  TVersionChoice chosen;
  try {
    // A false result from ShowVersions means no version was chosen.
    if (!versions.ShowVersions(name, chosen)) return;
  } catch (const std::exception& error) {
    TMessageBox::ShowFileError(this, error, name);
    return;
  }
  if (do_restore_ == nullptr) return;
  try {
    TContentsOff off(*PageControl1, *MainMenu);
    // A chosen section opens the backup at that file; otherwise the whole backup opens for
    // restoring.
    if (chosen.section >= 0) {
      do_restore_->OpenBackupAt(chosen.volume, chosen.section, chosen.file);
    } else {
      do_restore_->OpenBackup(chosen.volume, rmRestore);
    }
  } catch (const std::exception& error) {
    TMessageBox::ShowFileError(this, error, chosen.volume);
  }
}

void TFormBackupManager::ButProcurarClick() {
  std::vector<std::string> volumes;
  // The search covers the file names of the recent entries in list order.
  for (int i = 0; i < RestList->count(); ++i)
    volumes.push_back(EntryFileName(EntryOf(RestList->item(i))));
  TFormFindFile find(this);
  TFoundFile chosen;
  // The earlier versions that each recent backup's definition keeps are searched after it.
  if (!find.FindIn(WithKeptVersions(volumes), chosen) || do_restore_ == nullptr) return;
  try {
    TContentsOff off(*PageControl1, *MainMenu);
    do_restore_->OpenBackupAt(chosen.volume, chosen.section_index, chosen.file_index);
  } catch (const std::exception& error) {
    TMessageBox::ShowFileError(this, error, chosen.volume);
  }
}

void TFormBackupManager::AddDefinitions() {
  if (OpenDialog1->exec() != QDialog::Accepted) return;
  // An error in one chosen file is shown, and the remaining files are still tried.
  for (const QString& chosen : OpenDialog1->selectedFiles()) {
    try {
      const std::string entry = MakeEntry(FileNameFromQt(chosen));
      if (!entry.empty()) BackList->addItem(NewItem(entry));
    } catch (const std::exception& error) {
      TMessageBox::ShowException(this, error);
    }
  }
  // The schedule display is refreshed once, after every chosen file has been added.
  ShowSchedules(BackList);
}

void TFormBackupManager::RemoveSelected() {
  const int row = SelectedRow(BackList);
  if (row < 0) return;
  // Only the list entry is deleted here; the definition's file is left alone. Nothing stays
  // selected afterwards.
  delete BackList->takeItem(row);
  SelectRow(BackList, -1);
}

}  // namespace salvor
