// TFormAbout: "Acerca do Salvor", the program's name and version and the libraries it runs on
// (Qt, zstd, xxHash, ISA-L) with their versions.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace salvor {

// The lines of the libraries: "Qt 6.4.2", "zstd 1.5.4", ... (Qt as it runs, and as it was built
// with when that differs).
QStringList LibraryLines();

class TFormAbout : public QDialog {
  Q_OBJECT

 public:
  explicit TFormAbout(QWidget* parent = nullptr);

  QLabel* Image1;
  QLabel* LPrograma;     // "Salvor 6.0"
  QLabel* LDescricao;    // what it is
  QLabel* LBibliotecas;  // LibraryLines, one a line
  QPushButton* ButFechar;
};

}  // namespace salvor
