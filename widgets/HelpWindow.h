// THelpWindow: the program's help page (docs/help/index.html, compiled into the program as the
// resource qrc:/help/index.html) in a QTextBrowser, with "&Voltar", "&Índice" and "&Fechar".
// Nothing is fetched from the network and no outside browser is needed.
#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

class QPushButton;
class QTextBrowser;

namespace salvor {

// The help page's address, at the anchor topic ("" for its top).
QUrl HelpPage(const QString& topic = QString());

class THelpWindow : public QDialog {
  Q_OBJECT

 public:
  explicit THelpWindow(QWidget* parent = nullptr);

  // Shows the page at topic's anchor ("" for its top).
  void ShowTopic(const QString& topic);

  QTextBrowser* HelpText;
  QPushButton* ButVoltar;
  QPushButton* ButIndice;
  QPushButton* ButFechar;
};

// Opens the help at topic over the window of over (which may be null): a window that stays open
// beside the program's windows, one per window it was asked from, reused when asked again.
// Returns it.
THelpWindow* ShowHelp(QWidget* over, const QString& topic);

}  // namespace salvor
