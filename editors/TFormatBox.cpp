// The box "Formato" of the definition editor.
#include "editors/TFormatBox.h"

#include <QLabel>
#include <QRadioButton>

#include "widgets/DialogKit.h"

namespace salvor {

namespace {

QRadioButton* NewChoice(QWidget* parent, const char* name, const QString& caption,
                        const char* line_name, const QString& line, int y) {
  auto* button = Place<QRadioButton>(parent, name, 8, y, 300, 20);
  button->setText(caption);
  auto* label = Place<QLabel>(parent, line_name, 26, y + 20, 286, 30);
  label->setText(line);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  button->setToolTip(line);
  return button;
}

}  // namespace

TFormatBox::TFormatBox(QWidget* parent) : QGroupBox(parent) {
  setObjectName(QStringLiteral("GFormat"));
  setTitle(QStringLiteral("Formato"));
  setFont(DialogFont(true));
  rbFormatAuto = NewChoice(
      this, "rbFormatAuto", QStringLiteral("C&ompatível"), "LFormatAuto",
      QStringLiteral("Lido por qualquer programa deste formato: guarda só ficheiros e pastas."), 16);
  rbFormatFull = NewChoice(this, "rbFormatFull", QStringLiteral("Comple&to"), "LFormatFull",
                           QStringLiteral("Guarda ligações, permissões e qualquer nome; fotos e "
                                          "filmes ficam tal como estão."),
                           66);
  rbFormatAuto->setChecked(true);
  for (QRadioButton* button : {rbFormatAuto, rbFormatFull}) {
    connect(button, &QRadioButton::clicked, this, &TFormatBox::Edited);
  }
}

void TFormatBox::Show(const std::string& format) {
  (format == "full" ? rbFormatFull : rbFormatAuto)->setChecked(true);
}

std::string TFormatBox::Format() const { return rbFormatFull->isChecked() ? "full" : "auto"; }

}  // namespace salvor
