#include "editors/SectionListEditor.h"

#include <QListWidget>
#include <QPushButton>
#include <QKeyEvent>

#include "definitions/SectionEdit.h"
#include "definitions/TMyBackup.h"
#include "editors/FSectionDialog.h"
#include "widgets/DialogKit.h"
#include "widgets/MessageBoxes.h"

namespace salvor {

namespace {

// The resolved paths of the first count definitions, for the references the dialog offers.
std::vector<std::string> EarlierPaths(TMyBackup& definition, int32_t count) {
  std::vector<std::string> paths;
  for (int32_t i = 0; i < count && i < definition.Definitions.Count(); ++i) {
    TSecDefinition d;
    definition.Definitions.Get(i, d);
    const std::string resolved = ResolvedPath(definition.Definitions, d.Path);
    paths.push_back(resolved.empty() ? d.Path : resolved);  // unresolvable: as written
  }
  return paths;
}

}  // namespace

TSectionListEditor::TSectionListEditor(QWidget* parent, QListWidget* list, int x, int y,
                                       std::function<TMyBackup*()> definition,
                                       std::function<void()> changed)
    : QObject(parent),
      parent_(parent),
      list_(list),
      definition_(std::move(definition)),
      changed_(std::move(changed)) {
  ButAddSec = Place<QPushButton>(parent, "ButAddSec", x, y, 90, 25);
  ButAddSec->setText(QStringLiteral("&Adicionar..."));
  ButEditSec = Place<QPushButton>(parent, "ButEditSec", x + 96, y, 90, 25);
  ButEditSec->setText(QStringLiteral("A&lterar..."));
  ButRemSec = Place<QPushButton>(parent, "ButRemSec", x + 192, y, 90, 25);
  ButRemSec->setText(QStringLiteral("&Remover"));
  for (QPushButton* b : {ButAddSec, ButEditSec, ButRemSec}) b->setAutoDefault(false);
  // The list is picked with the mouse (Tab does not stop there) and then takes Enter and Delete.
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setFocusPolicy(Qt::ClickFocus);
  list_->installEventFilter(this);
  connect(ButAddSec, &QPushButton::clicked, this, &TSectionListEditor::AddClick);
  connect(ButEditSec, &QPushButton::clicked, this, &TSectionListEditor::EditClick);
  connect(ButRemSec, &QPushButton::clicked, this, &TSectionListEditor::RemoveClick);
  connect(list_, &QListWidget::itemDoubleClicked, this, &TSectionListEditor::EditClick);
  connect(list_, &QListWidget::itemSelectionChanged, this, &TSectionListEditor::UpdateButtons);
  UpdateButtons();
}

bool TSectionListEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        EditClick();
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
  if (!definition || selected.isEmpty()) return -1;
  const std::vector<int32_t> owners = DefinitionOfSections(*definition);
  const int row = list_->row(selected.front());
  return row >= 0 && row < static_cast<int>(owners.size()) ? owners[row] : -1;
}

void TSectionListEditor::UpdateButtons() {
  const bool selected = !list_->selectedItems().isEmpty();
  ButEditSec->setEnabled(selected);
  ButRemSec->setEnabled(selected);
}

void TSectionListEditor::AddClick() {
  TMyBackup* definition = definition_();
  if (!definition) return;
  TSecDefinition d;
  d.Recurse = -1;  // a new section takes its subdirectories, unless the user says otherwise
  TSectionDialog dialog(parent_);
  if (!dialog.Edit(d, EarlierPaths(*definition, definition->Definitions.Count()), true)) return;
  definition->Definitions.Add(d);
  definition->Modified = true;
  changed_();
}

void TSectionListEditor::EditClick() {
  TMyBackup* definition = definition_();
  const int index = SelectedDefinition();
  if (!definition || index < 0) return;
  TSecDefinition d;
  definition->Definitions.Get(index, d);
  TSectionDialog dialog(parent_);
  if (!dialog.Edit(d, EarlierPaths(*definition, index), false)) return;
  definition->Definitions.Set(index, d);
  definition->Modified = true;
  changed_();
}

void TSectionListEditor::RemoveClick() {
  TMyBackup* definition = definition_();
  const int index = SelectedDefinition();
  if (!definition || index < 0) return;
  std::string problem;
  if (!RemoveDefinition(definition->Definitions, index, problem)) {
    TMessageBox::Show(parent_, TBoxKind::Error, problem, {QMessageBox::Ok});
    return;
  }
  definition->Modified = true;
  changed_();
}

}  // namespace salvor
