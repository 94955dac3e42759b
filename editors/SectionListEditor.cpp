/*
 * Wires the three section buttons, double click, and the Enter and Delete keys of the editor's
 * list to one set of commands on whatever definition definition_ returns at that moment. A list
 * row maps to a section definition through DefinitionOfSections, so each command first turns the
 * selection into a definition index, or the user's pick in TSectionChooser when nothing is
 * selected. Edits work on a TSecDefinition copy that is written back only when TSectionDialog
 * accepts it. Each change then sets Modified and calls changed_.
 */
#include "editors/SectionListEditor.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "definitions/SectionEdit.h"
#include "definitions/TMyBackup.h"
#include "editors/FSectionChooser.h"
#include "editors/FSectionDialog.h"
#include "platform/Utf8.h"
#include "widgets/DialogKit.h"
#include "widgets/MessageBoxes.h"
#include "widgets/QtText.h"

namespace salvor {

namespace {

// The resolved paths of the first count definitions, for the references the dialog offers.
std::vector<std::string> EarlierPaths(TMyBackup& definition, int32_t count) {
  std::vector<std::string> paths;
  // Both bounds apply. AddClick passes the full count, so a new section may refer to any existing
  // definition. EditClick passes its own index, so definition 3 is offered only the paths of 0, 1
  // and 2.
  for (int32_t i = 0; i < count && i < definition.Definitions.Count(); ++i) {
    TSecDefinition d;
    definition.Definitions.Get(i, d);
    // Resolution looks at the whole Definitions list, not only the first count entries.
    const std::string resolved = ResolvedPath(definition.Definitions, d.Path);
    paths.push_back(resolved.empty() ? d.Path : resolved);  // unresolvable: as written
  }
  return paths;
}

}  // namespace

TSectionListEditor::TSectionListEditor(QWidget* parent, QListWidget* list, int x, int y,
                                       QPoint label_pos, std::function<TMyBackup*()> definition,
                                       std::function<void()> changed)
    : QObject(parent),
      parent_(parent),
      list_(list),
      definition_(std::move(definition)),
      changed_(std::move(changed)) {
  // The buttons are 90 wide and placed 96 apart, which leaves a 6-pixel gap between them.
  ButAddSec = Place<QPushButton>(parent, "ButAddSec", x, y, 90, 25);
  ButAddSec->setText(QCoreApplication::translate("salvor::TSectionListEditor", "&Adicionar..."));
  ButEditSec = Place<QPushButton>(parent, "ButEditSec", x + 96, y, 90, 25);
  ButEditSec->setText(QCoreApplication::translate("salvor::TSectionListEditor", "A&lterar..."));
  ButRemSec = Place<QPushButton>(parent, "ButRemSec", x + 192, y, 90, 25);
  ButRemSec->setText(QCoreApplication::translate("salvor::TSectionListEditor", "&Remover"));
  // With auto-default off, a focused button does not become the dialog's default, so Enter pressed
  // elsewhere does not trigger any of the three commands.
  for (QPushButton* b : {ButAddSec, ButEditSec, ButRemSec}) b->setAutoDefault(false);
  // The label is sized to end at the list's right edge, whatever label_pos.x is.
  LSecDef = Place<QLabel>(parent, "LSecDef", label_pos.x(), label_pos.y(),
                          list->x() + list->width() - label_pos.x(), 15);
  // The list is picked with the mouse (Tab does not stop there) and then takes Enter and Delete.
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setFocusPolicy(Qt::ClickFocus);
  // The filter routes Enter and Delete to EditClick and RemoveClick; see eventFilter.
  list_->installEventFilter(this);
  connect(ButAddSec, &QPushButton::clicked, this, &TSectionListEditor::AddClick);
  connect(ButEditSec, &QPushButton::clicked, this, &TSectionListEditor::EditClick);
  connect(ButRemSec, &QPushButton::clicked, this, &TSectionListEditor::RemoveClick);
  connect(list_, &QListWidget::itemDoubleClicked, this, &TSectionListEditor::EditClick);
  // The label follows every selection change. The call below shows it empty while nothing is
  // selected.
  connect(list_, &QListWidget::itemSelectionChanged, this, &TSectionListEditor::UpdateLabel);
  UpdateLabel();
}

bool TSectionListEditor::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses on the list are taken; every other event and watched object goes to the base
  // filter.
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        EditClick();
        // Returning true consumes the key, so the list itself never sees Enter or Delete.
        return true;
      case Qt::Key_Delete:
        RemoveClick();
        return true;
      default:
        break;
    }
  }
  return QObject::eventFilter(watched, event);
}

int TSectionListEditor::SelectedDefinition() const {
  TMyBackup* definition = definition_();
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  // No definition or no selection yields -1, which every caller treats as nothing to act on.
  if (!definition || selected.isEmpty()) return -1;
  // owners holds, for each list row, the index of the definition that built it. With owners {0, 0,
  // 1}, row 2 belongs to definition 1.
  const std::vector<int32_t> owners = DefinitionOfSections(*definition);
  const int row = list_->row(selected.front());
  // A row outside owners gives -1 rather than reading past the vector.
  return row >= 0 && row < static_cast<int>(owners.size()) ? owners[row] : -1;
}

void TSectionListEditor::UpdateLabel() {
  const int index = SelectedDefinition();
  // definition_() is dereferenced only when index is 0 or more, which SelectedDefinition returns
  // only with a non-null definition.
  LSecDef->setText(index < 0 ? QString() : ToQt(DefinitionSummary(*definition_(), index)));
}

int TSectionListEditor::TargetDefinition(const QString& caption) {
  TMyBackup* definition = definition_();
  if (!definition) return -1;
  // With a line selected, its definition is used without asking. The result can still be -1 when
  // the row has no owner.
  if (!list_->selectedItems().isEmpty()) return SelectedDefinition();
  // With nothing selected and no definitions there is nothing to choose from, so the user is told
  // how to add one and -1 is returned.
  if (definition->Definitions.Count() == 0) {
    TMessageBox::Show(
        parent_, TBoxKind::Information,
        QCoreApplication::translate("salvor::TSectionListEditor",
                                    "Esta definição ainda não tem secções: acrescente uma com "
                                    "\"Adicionar...\"."),
        {QMessageBox::Ok});
    return -1;
  }
  TSectionChooser chooser(parent_);
  return chooser.Choose(definition->Definitions, caption);
}

void TSectionListEditor::AddClick() {
  TMyBackup* definition = definition_();
  // definition_ may return null, and then nothing is added.
  if (!definition) return;
  TSecDefinition d;
  d.Recurse = -1;  // a new section takes its subdirectories, unless the user says otherwise
  TSectionDialog dialog(parent_);
  // The third argument is true for a new section here and false in EditClick.
  if (!dialog.Edit(d, EarlierPaths(*definition, definition->Definitions.Count()), true)) return;
  // Only an accepted dialog reaches here, so a cancelled add leaves Definitions, Modified and the
  // list unchanged.
  definition->Definitions.Add(d);
  definition->Modified = true;
  changed_();
}

void TSectionListEditor::EditClick() {
  TMyBackup* definition = definition_();
  // TargetDefinition itself returns -1 for a null definition. The test below still checks
  // definition before it is dereferenced.
  const int index =
      TargetDefinition(QCoreApplication::translate("salvor::TSectionListEditor", "Alterar secção"));
  if (!definition || index < 0) return;
  TSecDefinition d;
  // The dialog works on this copy; Definitions changes only through Set after the dialog is
  // accepted.
  definition->Definitions.Get(index, d);
  TSectionDialog dialog(parent_);
  // Only the definitions before index are offered as references.
  if (!dialog.Edit(d, EarlierPaths(*definition, index), false)) return;
  definition->Definitions.Set(index, d);
  definition->Modified = true;
  changed_();
}

void TSectionListEditor::RemoveClick() {
  TMyBackup* definition = definition_();
  const int index =
      TargetDefinition(QCoreApplication::translate("salvor::TSectionListEditor", "Remover secção"));
  if (!definition || index < 0) return;
  // Tried on a copy first: one that another refers to is refused before any question.
  TSecDefinitionList remaining = definition->Definitions;
  std::string problem;
  // On refusal, problem carries the reason shown to the user, and the definition stays as it was.
  if (!RemoveDefinition(remaining, index, problem)) {
    TMessageBox::Show(parent_, TBoxKind::Error, problem, {QMessageBox::Ok});
    return;
  }
  // The summary and the line are read from the current list, where index still names the
  // definition to remove.
  if (TMessageBox::Show(
          parent_, TBoxKind::Confirmation,
          QCoreApplication::translate("salvor::TSectionListEditor",
                                      "Quer remover a secção \"%1\" ?\n%2")
              .arg(ToQt(DefinitionSummary(*definition, index)),
                   ToQt(TSectionChooser::DefinitionLine(definition->Definitions, index))),
          {QMessageBox::Yes, QMessageBox::No}) != QMessageBox::Yes) {
    return;
  }
  // Only here does the definition lose the section; a No or a closed box returns above with
  // nothing changed.
  definition->Definitions = remaining;
  definition->Modified = true;
  changed_();
}

}  // namespace salvor
