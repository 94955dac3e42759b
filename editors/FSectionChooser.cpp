/*
 * Shows a modal list of the section definitions, one formatted line each, and returns the index
 * the user picks. Choose clears and refills the list by calling DefinitionLine for every index in
 * order, preselects the first row and runs the dialog. It then returns the current row, or -1 on
 * cancel. OK and a double-click both accept, while Cancel rejects.
 */
#include "editors/FSectionChooser.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "definitions/TSecDefinitionList.h"
#include "platform/Utf8.h"
#include "routines/Wrotinas.h"
#include "widgets/DialogKit.h"
#include "widgets/QtText.h"

namespace salvor {

TSectionChooser::TSectionChooser(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SectionChooser"));
  SetFixedClientSize(*this, 420, 180);
  auto* label = Place<QLabel>(this, "LChoose", 8, 8, 404, 15);
  label->setText(
      QCoreApplication::translate("salvor::TSectionChooser", "&Qual das definições de secção?"));
  ListDefs = Place<QListWidget>(this, "ListDefs", 8, 26, 404, 114);
  ListDefs->setSelectionMode(QAbstractItemView::SingleSelection);
  // The buddy makes the label's mnemonic move focus to the list.
  label->setBuddy(ListDefs);
  ButOk = Place<QPushButton>(this, "ButOk", 256, 148, 75, 25);
  ButOk->setText(QCoreApplication::translate("salvor::TSectionChooser", "&OK"));
  ButOk->setDefault(true);
  ButCancel = Place<QPushButton>(this, "ButCancel", 337, 148, 75, 25);
  ButCancel->setText(QCoreApplication::translate("salvor::TSectionChooser", "Cance&lar"));
  ButCancel->setAutoDefault(false);
  connect(ButOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButCancel, &QPushButton::clicked, this, &QDialog::reject);
  // A double-click accepts just as OK does, so Choose returns whichever row is current at that
  // moment.
  connect(ListDefs, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

// Numbers are shown 1-based, and one of four formats is picked from whether Exclude is empty and
// whether Recurse is -1. For example, index 2 with path /dados, include *.doc, no exclude and
// Recurse 0 gives "3: /dados, incluir: *.doc".
std::string TSectionChooser::DefinitionLine(const TSecDefinitionList& definitions, int index) {
  TSecDefinition d;
  definitions.Get(index, d);
  const QString number = QString::number(index + 1);
  const QString path = ToQt(d.Path), include = ToQt(d.Include), exclude = ToQt(d.Exclude);
  const bool below = d.Recurse == -1;
  QString line;
  if (d.Exclude.empty()) {
    line = below ? QCoreApplication::translate("salvor::TSectionChooser",
                                               "%1: %2, incluir: %3, com subpastas")
                       .arg(number, path, include)
                 : QCoreApplication::translate("salvor::TSectionChooser", "%1: %2, incluir: %3")
                       .arg(number, path, include);
  } else {
    line = below ? QCoreApplication::translate("salvor::TSectionChooser",
                                               "%1: %2, incluir: %3, excluir: %4, com subpastas")
                       .arg(number, path, include, exclude)
                 : QCoreApplication::translate("salvor::TSectionChooser",
                                               "%1: %2, incluir: %3, excluir: %4")
                       .arg(number, path, include, exclude);
  }
  return FromQt(line);
}

int TSectionChooser::Choose(const TSecDefinitionList& definitions, const QString& caption) {
  setWindowTitle(caption);
  // Clearing first lets the same dialog be reused for another list.
  ListDefs->clear();
  for (int i = 0; i < definitions.Count(); ++i)
    ListDefs->addItem(ToQt(DefinitionLine(definitions, i)));
  // With no definitions there is no row 0, so currentRow stays -1 and even OK makes Choose return
  // -1.
  ListDefs->setCurrentRow(0);
  ListDefs->setFocus();
  CentreOnScreen(*this);
  if (exec() != QDialog::Accepted) return -1;
  // Rows were added in definition order, so the row number is the definition index.
  return ListDefs->currentRow();
}

}  // namespace salvor
