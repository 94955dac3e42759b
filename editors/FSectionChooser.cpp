#include "editors/FSectionChooser.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "definitions/TSecDefinitionList.h"
#include "widgets/QtText.h"
#include "platform/Utf8.h"
#include "routines/Wrotinas.h"
#include "widgets/DialogKit.h"

namespace salvor {

TSectionChooser::TSectionChooser(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SectionChooser"));
  SetFixedClientSize(*this, 420, 180);
  auto* label = Place<QLabel>(this, "LChoose", 8, 8, 404, 15);
  label->setText(QStringLiteral("&Qual das definições de secção?"));
  ListDefs = Place<QListWidget>(this, "ListDefs", 8, 26, 404, 114);
  ListDefs->setSelectionMode(QAbstractItemView::SingleSelection);
  label->setBuddy(ListDefs);
  ButOk = Place<QPushButton>(this, "ButOk", 256, 148, 75, 25);
  ButOk->setText(QStringLiteral("&OK"));
  ButOk->setDefault(true);
  ButCancel = Place<QPushButton>(this, "ButCancel", 337, 148, 75, 25);
  ButCancel->setText(QStringLiteral("Cance&lar"));
  ButCancel->setAutoDefault(false);
  connect(ButOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ListDefs, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

std::string TSectionChooser::DefinitionLine(const TSecDefinitionList& definitions, int index) {
  TSecDefinition d;
  definitions.Get(index, d);
  std::string line = IntToText(index + 1) + ": " + d.Path + ", incluir: " + d.Include;
  if (!d.Exclude.empty()) line += ", excluir: " + d.Exclude;
  if (d.Recurse == -1) line += ", com subpastas";
  return line;
}

int TSectionChooser::Choose(const TSecDefinitionList& definitions, const QString& caption) {
  setWindowTitle(caption);
  ListDefs->clear();
  for (int i = 0; i < definitions.Count(); ++i)
    ListDefs->addItem(ToQt(DefinitionLine(definitions, i)));
  ListDefs->setCurrentRow(0);
  ListDefs->setFocus();
  CentreOnScreen(*this);
  if (exec() != QDialog::Accepted) return -1;
  return ListDefs->currentRow();
}

}  // namespace salvor
