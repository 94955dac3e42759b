// TSectionListEditor (namespace salvor): the section commands of the definition editor, under
// "Origem": "&Adicionar...", "A&lterar..." and "&Remover" (and double click, Enter and Delete on
// the list). A line of the list is a built section; the commands act on the section definition
// it comes from, through TSectionDialog, and mark the definition changed. A label beside
// "Origem" names that definition and what it covers; with no line selected, "Alterar..." and
// "Remover" (both reachable with Tab) first ask which definition (TSectionChooser). "Remover" asks
// before removing.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace salvor {

class TMyBackup;

class TSectionListEditor : public QObject {
  Q_OBJECT

 public:
  // Places the three buttons in parent at (x, y) and the label LSecDef at label_pos; list is the
  // editor's section list.
  // definition gives the definition being edited (may be null); changed runs after every change
  // (it rebuilds and refills the list).
  TSectionListEditor(QWidget* parent, QListWidget* list, int x, int y, QPoint label_pos,
                     std::function<TMyBackup*()> definition, std::function<void()> changed);

  QPushButton* ButAddSec;
  QPushButton* ButEditSec;
  QPushButton* ButRemSec;
  QLabel* LSecDef;  // the definition of the selected line and what it covers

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
  // The selected line's definition, or, with none selected, the one the user picks (caption of
  // the question); -1 when there is none or the user cancelled.
  int TargetDefinition(const QString& caption);
  void UpdateLabel();

  QWidget* parent_;
  QListWidget* list_;
  std::function<TMyBackup*()> definition_;
  std::function<void()> changed_;
};

}  // namespace salvor
