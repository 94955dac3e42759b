// Texts are translated under the class's full name, the context tr() looks up, written out so
// that lupdate files them there without reading the class's header.
#include "widgets/HelpWindow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "manager/Language.h"
#include "widgets/DialogKit.h"

// Resources compiled into a static library are registered by a call from the library itself.
static void InitHelpResources() { Q_INIT_RESOURCE(help); }

namespace salvor {

QUrl HelpPage(const QString& topic) {
  static const bool registered = (InitHelpResources(), true);
  (void)registered;
  QUrl page(LanguageInUse() == TLanguage::English ? QStringLiteral("qrc:/help/index.en.html")
                                                   : QStringLiteral("qrc:/help/index.html"));
  if (!topic.isEmpty()) page.setFragment(topic);
  return page;
}

THelpWindow::THelpWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormHelp"));
  setWindowTitle(QCoreApplication::translate("salvor::THelpWindow", "Ajuda do Salvor"));
  setFont(DialogFont());
  setSizeGripEnabled(true);

  HelpText = new QTextBrowser(this);
  HelpText->setObjectName(QStringLiteral("HelpText"));
  HelpText->setOpenExternalLinks(false);
  ButVoltar = new QPushButton(QCoreApplication::translate("salvor::THelpWindow", "&Voltar"), this);
  ButVoltar->setObjectName(QStringLiteral("ButVoltar"));
  ButVoltar->setEnabled(false);
  ButIndice = new QPushButton(QCoreApplication::translate("salvor::THelpWindow", "&Índice"), this);
  ButIndice->setObjectName(QStringLiteral("ButIndice"));
  ButFechar = new QPushButton(QCoreApplication::translate("salvor::THelpWindow", "&Fechar"), this);
  ButFechar->setObjectName(QStringLiteral("ButFechar"));
  for (QPushButton* button : {ButVoltar, ButIndice, ButFechar}) button->setAutoDefault(false);

  auto* buttons = new QHBoxLayout();
  buttons->addWidget(ButVoltar);
  buttons->addWidget(ButIndice);
  buttons->addStretch();
  buttons->addWidget(ButFechar);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(HelpText);
  layout->addLayout(buttons);
  resize(600, 500);

  connect(HelpText, &QTextBrowser::backwardAvailable, ButVoltar, &QWidget::setEnabled);
  connect(ButVoltar, &QPushButton::clicked, HelpText, &QTextBrowser::backward);
  connect(ButIndice, &QPushButton::clicked, this, [this] { ShowTopic(QStringLiteral("indice")); });
  connect(ButFechar, &QPushButton::clicked, this, &QDialog::close);
}

void THelpWindow::ShowTopic(const QString& topic) {
  // The page is read once; another topic only moves through it (and Voltar goes back).
  HelpText->setSource(HelpPage(topic));
}

THelpWindow* ShowHelp(QWidget* over, const QString& topic) {
  QWidget* window = over != nullptr ? over->window() : nullptr;
  THelpWindow* help = nullptr;
  if (window != nullptr)
    help = window->findChild<THelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
  if (help == nullptr) {
    help = new THelpWindow(window);
    help->setAttribute(Qt::WA_DeleteOnClose);
  }
  help->show();  // first: the page is laid out at the window's width, then moved to topic
  help->ShowTopic(topic);
  help->raise();
  help->activateWindow();
  return help;
}

}  // namespace salvor
