// Texts are translated under the class's full name, the context tr() looks up, written out so
// that lupdate files them there without reading the class's header.
#include "manager/FAbout.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtGlobal>

#include "manager/AppIcon.h"
#include "manager/LibraryVersions.h"
#include "widgets/DialogKit.h"
#include "widgets/QtText.h"

namespace salvor {

// The first line is plain "Qt X" when the running and built versions match. Otherwise it is the
// translated form naming both, e.g. running 6.5.0 and built with 6.4.2 gives "Qt 6.5.0 (compilado
// com 6.4.2)" in Portuguese. One "name version" line per CoreLibraryVersions entry follows, in its
// order.
QStringList LibraryLines() {
  const QString running = QString::fromLatin1(qVersion());
  const QString built = QStringLiteral(QT_VERSION_STR);
  QStringList lines{running == built ? QStringLiteral("Qt ") + running
                                     : QCoreApplication::translate("salvor::TFormAbout",
                                                                   "Qt %1 (compilado com %2)")
                                           .arg(running, built)};
  for (const TLibraryVersion& library : CoreLibraryVersions())
    lines << ToQt(library.Name) + " " + ToQt(library.Version);
  return lines;
}

// Lays the widgets out as the icon on the left with the name, description and library lines
// stacked beside it, and the close button at the bottom right; the dialog's width is then fixed at
// 380 and its height at what that layout asks for.
TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormAbout"));
  setWindowTitle(QCoreApplication::translate("salvor::TFormAbout", "Acerca do Salvor"));
  setFont(DialogFont());

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(SalvorPixmap(48));
  Image1->setAlignment(Qt::AlignTop);
  // The name and version are not passed through translate, so they read the same in every
  // language.
  LPrograma = new QLabel(QStringLiteral("Salvor ") + ToQt(ProgramVersion()), this);
  LPrograma->setObjectName(QStringLiteral("LPrograma"));
  QFont title = DialogFont(true);
  title.setPointSize(title.pointSize() + 4);
  LPrograma->setFont(title);
  LDescricao = new QLabel(
      QCoreApplication::translate(
          "salvor::TFormAbout",
          "Cópias de segurança de pastas para um disco, uma pasta ou diskettes, com histórico de "
          "versões, verificação, dados de recuperação e agendamentos."),
      this);
  LDescricao->setObjectName(QStringLiteral("LDescricao"));
  LDescricao->setWordWrap(true);
  // Joining with a newline plus two spaces puts each library on its own line, indented under the
  // heading.
  LBibliotecas =
      new QLabel(QCoreApplication::translate("salvor::TFormAbout", "Usa as bibliotecas:") +
                     QStringLiteral("\n  ") + LibraryLines().join(QStringLiteral("\n  ")),
                 this);
  LBibliotecas->setObjectName(QStringLiteral("LBibliotecas"));
  // Selectable so the versions can be copied out.
  LBibliotecas->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ButFechar = new QPushButton(QCoreApplication::translate("salvor::TFormAbout", "&Fechar"), this);
  ButFechar->setObjectName(QStringLiteral("ButFechar"));
  ButFechar->setDefault(true);
  connect(ButFechar, &QPushButton::clicked, this, &QDialog::accept);

  auto* texts = new QVBoxLayout();
  texts->addWidget(LPrograma);
  texts->addWidget(LDescricao);
  texts->addSpacing(8);
  texts->addWidget(LBibliotecas);
  auto* top = new QHBoxLayout();
  top->addWidget(Image1);
  top->addLayout(texts, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(ButFechar);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  setFixedWidth(380);
  // The height is taken from the size hint at this point, after every widget and layout is in
  // place and the width is fixed; texts changed later do not resize the dialog.
  setFixedHeight(sizeHint().height());
}

}  // namespace salvor
