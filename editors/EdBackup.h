// TFormEditarBackups: the modal window in which one definition's descriptive fields, storage
// options and sections are changed (the sections through TSectionListEditor). Changes go into the
// window's own TMyBackup and are written to the definition file when the user agrees on closing, or
// at once with "Gravar" (Ctrl+S), which leaves the window open.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "definitions/TMyBackup.h"
#include "history/KeptSpace.h"

class QCheckBox;
class QFileDialog;
class QPushButton;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QTimer;

namespace salvor {

class TElidedLineEdit;
class TEncryptionBox;
class TFormatBox;
class THistoryBox;
class TRecoveryBox;
class TScheduleBox;

class TFormEditarBackups : public QDialog {
  Q_OBJECT

 public:
  explicit TFormEditarBackups(QWidget* parent = nullptr);
  ~TFormEditarBackups() override;

  // Shows the window modally on a definition file and returns when it closes. With an empty name
  // the window first asks for a file (OpenDial). A definition that fails to load is reported and
  // the window is not opened, so that nothing can be saved over it.
  void EditDefinition(const std::string& file_name);

  // A new definition in file_name (which must not exist yet): the window opens on the defaults
  // with these fields set, as changes to be saved.
  void EditNewDefinition(const std::string& file_name, const std::string& title,
                         const std::string& label, const std::string& destination);

  const std::string& EditedFile() const { return edited_file_; }
  // The file that the last showing saved ("" when it saved nothing).
  const std::string& SavedFile() const { return saved_file_; }
  // The definition being edited (null before the first showing).
  const TMyBackup* Definition() const { return definition_.get(); }

  QGroupBox* GroupBox1;
  QLineEdit* EdTitle;
  QLineEdit* EdAuthor;
  QLineEdit* EdDate;
  QLineEdit* EdTime;
  QLineEdit* EdNotes;
  QLineEdit* EdLabel;
  TElidedLineEdit* EdDest;  // a path: shortened in the middle while it does not have the focus
  QPushButton* ButDestino;  // "Procurar..." beside EdDest
  QLabel* LAviso;           // why a typed volume size, date or time cannot be taken
  QLineEdit* EdVolSize;
  QLabel* LLastPerf;
  QGroupBox* GOptions;
  QFrame* Panel1;
  QFrame* Panel2;
  QFrame* Panel3;
  QRadioButton* rbFloppy;
  QRadioButton* rbFixed;
  QRadioButton* rbSingleFile;
  QRadioButton* rbDynamicVolumes;
  QRadioButton* rbFixedVolumes;
  QCheckBox* rbVolumeDirs;
  QGroupBox* GroupBox3;
  QListWidget* SecList;
  QFileDialog* OpenDial;
  QFileDialog* SaveDial;
  // When the definition runs by itself; installed or removed when the definition is saved.
  TScheduleBox* GSchedule;
  // Beside the described boxes, after them in the Tab order: the earlier backups kept, the
  // archive format, the recovery data, the encryption.
  THistoryBox* GHistory;
  TFormatBox* GFormat;
  TRecoveryBox* GRecovery;
  TEncryptionBox* GEncryption;
  // "&Gravar" (and Ctrl+S): saves as the closing question's Yes does, and the window stays open.
  QPushButton* ButGravar;
  // When this showing last saved the definition ("Gravada às hh:mm"); empty before.
  QLabel* LGravada;

 public slots:
  // Closing (the frame's close control or Escape) goes through ConfirmClose.
  void reject() override;

 private slots:
  void FieldsChange();
  void OptionsClick();
  void ButDestinoClick();
  void KeepChange();
  void FormatChange();
  void RecoveryChange();
  void EncryptionChange();
  void ButChangePasswordClick();
  void ButGravarClick();

 private:
  void CreateControls();
  // Creates the definition and loads it (asking for a file when EditedFile is empty). False when
  // the definition could not be loaded (the error has been shown).
  bool FormShow();
  void LoadDefinition(bool ask);
  void FillControls(const std::string& last_date_text);
  void ApplyOptionRules(bool store);
  void UpdateCaption();
  // The label's tool tip for the label typed and the medium checked.
  void UpdateLabelTip();
  void SetEditedFile(const std::string& name);
  // Runs OpenDial; "" when cancelled. A name that does not exist is taken after the user
  // confirms creating it.
  std::string AskOpenName();
  std::string AskSaveName();
  bool SaveDefinition(bool ask);
  bool ConfirmClose();
  // The date typed in EdDate and EdTime, when both are valid and differ from the definition's.
  void TakeDate();
  void TakeVolSize();
  // The reason why the volume size, date or time typed cannot be taken; "" when they can.
  std::string FieldProblem() const;
  void ShowFieldProblem();
  // Builds the definition again after its sections changed and refills the list.
  void SectionsChanged();
  void FillSectionList();
  // True when the definition goes to diskettes (medium or destination A:): one set is kept.
  bool ForDiskettes() const;
  // Reads what the definition's sets take in its destination and shows it.
  void RefreshSpace();
  // Shows the figures last read, with the definition's sources as they are now.
  void ShowSpace();

  std::unique_ptr<TMyBackup> definition_;
  std::string edited_file_;
  std::string saved_file_;
  bool loading_ = false;
  // The destination and label are read again a moment after they were last typed in.
  QTimer* space_timer_;
  TKeptSpace kept_space_;
  std::string space_problem_;
  // Set by EditNewDefinition for the next showing.
  struct TNewFields {
    std::string title, label, destination;
  };
  std::unique_ptr<TNewFields> new_fields_;
};

}  // namespace salvor
