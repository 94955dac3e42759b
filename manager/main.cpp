// salvor: the program with its windows.
#include <QApplication>
#include <QMessageBox>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMessageBox::information(nullptr, "Salvor", "As janelas do Salvor ainda não estão disponíveis.");
  return 0;
}
