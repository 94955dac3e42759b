// TSectionChooser (namespace salvor): the short question of the definition editor when
// "Alterar..." or "Remover" is pressed with no line of the section list selected: which section
// definition, from a list of the definitions as the file holds them (one line each: its number,
// its path or reference, its masks and whether it takes subdirectories).
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace salvor {

class TSecDefinitionList;

class TSectionChooser : public QDialog {
  Q_OBJECT

 public:
  explicit TSectionChooser(QWidget* parent = nullptr);

  // Asks with the given caption; the chosen definition's index (0-based), or -1 when cancelled.
  int Choose(const TSecDefinitionList& definitions, const QString& caption);

  // The line of definition index as the list shows it.
  static std::string DefinitionLine(const TSecDefinitionList& definitions, int index);

  QListWidget* ListDefs;
  QPushButton* ButOk;
  QPushButton* ButCancel;
};

}  // namespace salvor
