// TFormBackupManager: the main window. Two tab pages, the definitions ("Lista de Frequentes") and
// the recent backups ("Lista de Recentes"), each an owner-drawn list of entries; from them the
// user runs, edits, adds and removes definitions and opens backups for restoring. The lists are
// read from the settings file when the window is shown and written back when it closes. A menu bar
// over them ("&Ficheiro", "&Cópias", "A&juda") reaches every command of the buttons and popup
// menus, the schedules ("Agendamentos"), the help and "Acerca do Salvor".
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "manager/Language.h"
#include "manager/TSettingsLists.h"

class QAction;
class QFileDialog;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabWidget;

namespace salvor {

class TFormDoBackup;
class TFormDoRestore;
class TFormEditarBackups;
class TIniFile;

class TFormBackupManager : public QWidget {
  Q_OBJECT

 public:
  explicit TFormBackupManager(QWidget* parent = nullptr);
  ~TFormBackupManager() override;

  // The windows this one opens (created after it at start-up; they outlive it).
  void SetWindows(TFormDoBackup* do_backup, TFormDoRestore* do_restore, TFormEditarBackups* editor);

  // The lists as they stand (entries as texts, the selected definition).
  TSettingsLists Lists() const;

  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QLabel* Image1;
  QGroupBox* BList;
  QListWidget* BackList;
  QPushButton* BitBtn1;
  QPushButton* BitBtn2;
  QPushButton* ButNova;       // "&Nova definição..."
  QPushButton* ButExistente;  // "Adicionar e&xistente..."
  QLabel* LDica;              // the hint over an empty definitions list
  QWidget* TabSheet2;
  QLabel* Image3;
  QGroupBox* GroupBox1;
  QListWidget* RestList;
  QPushButton* ButOutro;
  QPushButton* ButDoRest;
  QPushButton* ButProcurar;  // "Procurar ficheiro..." in the recent backups
  QLabel* NameLabel;
  QMenu* ListMenu;
  QAction* LMExec;
  QAction* LMEdit;
  QAction* LMAdd;
  QAction* LMRem;
  QAction* LMNew;
  QAction* LMVers;  // "&Versões..." (Ctrl+H on the definitions list): the definition's backups
  // The recent list's popup menu: "&Repôr" and "&Verificar" (the check of the restore window's
  // "&Verificar", started at once) on the selected backup.
  QMenu* RestMenu;
  QAction* RMRest;
  QAction* RMVerif;
  QFileDialog* OpenDialog1;
  QFileDialog* OpenDialog2;
  QFileDialog* NewDialog;  // the file of a new definition

  // The menu bar. Its items carry the Tag of the button or popup item they stand for and call the
  // same slot; "&Versões..." is LMVers itself, with its Ctrl+H.
  QMenuBar* MainMenu;
  QMenu* MFicheiro;
  QAction* MINova;       // Ctrl+N, as ButNova
  QAction* MIExistente;  // as ButExistente
  QAction* MIRemover;    // as LMRem
  QMenu* MIdioma;        // "Idioma": Português or English, from the next start
  QAction* MISair;       // Ctrl+Q: closes the window as its close button does
  QMenu* MCopias;
  QAction* MIExecutar;   // as BitBtn1
  QAction* MIEditar;     // as BitBtn2
  QAction* MIRepor;      // as ButDoRest and RMRest
  QAction* MIVerificar;  // as RMVerif
  QAction* MIOutro;      // as ButOutro
  QAction* MIProcurar;   // Ctrl+F, as ButProcurar
  QAction* MIAgendamentos;  // "Agendamentos": every scheduled definition (TFormSchedules)
  QMenu* MAjuda;
  QAction* MIAjuda;   // F1: the help at this window's topic
  QAction* MIAcerca;  // "Acerca do Salvor"

 public slots:
  // Acts on the "Tag" of the control that sent it (buttons and menu items).
  void ListMenuClick();
  // Enables the menu items for the current selection (called before ListMenu opens).
  void ListMenuPopup();

 protected:
  void showEvent(QShowEvent* event) override;
  // With a run window open: during a run asks "Quer mesmo interromper ?" over it, and on Sim
  // cancels the run; the run window closes, then this one.
  void closeEvent(QCloseEvent* event) override;

 private slots:
  void BackListClick();
  void BackListDblClick();
  void RestListDblClick();
  void ButOutroClick();
  void ButProcurarClick();
  void MIAjudaClick();
  void MIAgendamentosClick();
  void MIAcercaClick();
  // Stores the language for the next start and says so (the windows keep their texts until then).
  void ChooseLanguage(TLanguage language);

 private:
  void CreateControls();
  // The menu bar over the tab pages (BackGestMenu.cpp); the window grows by its height.
  void CreateMenuBar();
  void FormShow();
  void FormHide();
  void Command(int tag);
  // True when the definition file of entry index is gone: says so and offers to remove the
  // entry (Sim/Não).
  bool DefinitionIsGone(int index, const std::string& name);
  void ExecuteSelected();
  void EditSelected();
  void RestoreSelected(int mode);
  // The selected recent backup opened in the restore window, its "&Verificar" started.
  void CheckSelected();
  // The versions window of the selected definition; opens the version chosen there.
  void VersionsOfSelected();
  void OpenBackup(const std::string& file_name, int mode);
  void AddDefinitions();
  void RemoveSelected();
  // Asks for a file name and opens the editor on a new definition there; adds it when saved.
  void NewDefinition();
  // Appends the definition file to the definitions list (and selects it) when it is a definition
  // that the list does not hold yet.
  void AddIfMissing(const std::string& file_name);
  void UpdateHint();
  // "&Executar" and "E&ditar" act on the selected definition: enabled only while one is.
  void UpdateCommands();
  // "&Repôr" and "Veri&ficar" of the menu bar act on the selected recent backup: enabled only
  // while one is.
  void UpdateRestoreCommands();
  // Replaces definition entry index by a fresh MakeEntry of its file (kept when the file is no
  // longer a definition) and selects it.
  std::string RebuildEntry(int index, const std::string& file_name);
  void SetLists(const TSettingsLists& lists);

  TFormDoBackup* do_backup_ = nullptr;
  TFormDoRestore* do_restore_ = nullptr;
  TFormEditarBackups* editor_ = nullptr;
  std::unique_ptr<TIniFile> settings_;
  int32_t recent_limit_ = kDefaultRecentLimit;
  bool shown_ = false;
  bool close_after_run_ = false;  // closed during a run: closes when the run's window has
};

}  // namespace salvor
