// TSectionListEditor (namespace salvor): the section commands of the definition editor, under
// "Origem": "&Adicionar...", "A&lterar..." and "&Remover" (and double click, Enter and Delete on
// the list). A line of the list is a built section; the commands act on the section definition
// it comes from, through TSectionDialog, and mark the definition changed.
#pragma once

#include <QObject>
#include <functional>

class QListWidget;
class QPushButton;
class QWidget;

namespace salvor {

class TMyBackup;

class TSectionListEditor : public QObject {
  Q_OBJECT

 public:
  // Places the three buttons in parent at (x, y); list is the editor's section list.
  // definition gives the definition being edited (may be null); changed runs after every change
  // (it rebuilds and refills the list).
  TSectionListEditor(QWidget* parent, QListWidget* list, int x, int y,
                     std::function<TMyBackup*()> definition, std::function<void()> changed);

  QPushButton* ButAddSec;
  QPushButton* ButEditSec;
  QPushButton* ButRemSec;

 public slots:
  void AddClick();
  void EditClick();
  void RemoveClick();

 protected:
  // Enter edits the selected line's section, Delete removes it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The definition index of the selected line; -1 for none.
  int SelectedDefinition() const;
  void UpdateButtons();

  QWidget* parent_;
  QListWidget* list_;
  std::function<TMyBackup*()> definition_;
  std::function<void()> changed_;
};

}  // namespace salvor
