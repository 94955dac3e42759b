// The box "Formato" of the definition editor.
#include "editors/TFormatBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QRadioButton>

#include "definitions/CompressionLevel.h"
#include "widgets/DialogKit.h"
#include "widgets/QtText.h"

namespace salvor {

namespace {

// The list's entries, in its order: the definition's name of each and what it costs.
struct TCompressionChoice {
  // Latin-1 key kept as the combo item's data and returned by Compression.
  const char* name;
  const char* cost;  // UTF-8, translated where it is shown
};

// The order must match the combo, because UpdateCompression reads the cost with the combo's
// current index.
constexpr TCompressionChoice kChoices[] = {
    {"fast", QT_TRANSLATE_NOOP("salvor::TFormatBox", "A mais rápida; cópias um pouco maiores.")},
    {"normal",
     QT_TRANSLATE_NOOP("salvor::TFormatBox", "Equilíbrio entre tempo e espaço (recomendada).")},
    {"small",
     QT_TRANSLATE_NOOP("salvor::TFormatBox", "A mais pequena; a cópia demora várias vezes mais.")},
};
// Position of "normal" in kChoices; it is both the default and the fallback for an unknown name.
constexpr int kNormalIndex = 1;

QRadioButton* NewChoice(QWidget* parent, const char* name, const QString& caption,
                        const char* line_name, const QString& line, int y,
                        QLabel** line_label = nullptr) {
  auto* button = Place<QRadioButton>(parent, name, 8, y, 300, 20);
  button->setText(caption);
  // The line goes 20 pixels below its button, indented to 26 and wrapped within 30 pixels.
  auto* label = Place<QLabel>(parent, line_name, 26, y + 20, 286, 30);
  label->setText(line);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The tooltip repeats the line.
  button->setToolTip(line);
  // Only a caller that reaches the line later asks for it. Here only the Compatível line is kept,
  // for SetFullOnly.
  if (line_label != nullptr) *line_label = label;
  return button;
}

}  // namespace

TFormatBox::TFormatBox(QWidget* parent) : QGroupBox(parent) {
  setObjectName(QStringLiteral("GFormat"));
  setTitle(QCoreApplication::translate("salvor::TFormatBox", "Formato"));
  setFont(DialogFont(true));
  rbFormatAuto =
      NewChoice(this, "rbFormatAuto",
                QCoreApplication::translate("salvor::TFormatBox", "C&ompatível"), "LFormatAuto",
                QCoreApplication::translate(
                    "salvor::TFormatBox",
                    "Lido por qualquer programa deste formato: guarda só ficheiros e pastas."),
                16, &LFormatAuto);
  rbFormatFull =
      NewChoice(this, "rbFormatFull",
                QCoreApplication::translate("salvor::TFormatBox", "Comple&to"), "LFormatFull",
                QCoreApplication::translate(
                    "salvor::TFormatBox",
                    "Guarda ligações, permissões e qualquer nome; fotos e filmes ficam "
                    "tal como estão."),
                66);
  // Compatível stays chosen until Show says otherwise.
  rbFormatAuto->setChecked(true);
  LCompression = Place<QLabel>(this, "LCompression", 26, 121, 80, 16);
  LCompression->setText(QCoreApplication::translate("salvor::TFormatBox", "Compre&ssão:"));
  CbCompression = Place<QComboBox>(this, "CbCompression", 110, 118, 110, 22);
  for (const TCompressionChoice& choice : kChoices) {
    // The shown text comes from CompressionCaption. The name is kept as item data for findData in
    // Show and for Compression.
    CbCompression->addItem(ToQt(CompressionCaption(choice.name)), QString::fromLatin1(choice.name));
  }
  // This runs before the connection below exists, so it emits no Edited.
  CbCompression->setCurrentIndex(kNormalIndex);
  CbCompression->setToolTip(
      QCoreApplication::translate("salvor::TFormatBox", "Só o formato Completo comprime assim."));
  LCompression->setBuddy(CbCompression);
  KeepClearOf(LCompression, CbCompression);
  LCompressionCost = Place<QLabel>(this, "LCompressionCost", 26, 144, 286, 30);
  LCompressionCost->setWordWrap(true);
  LCompressionCost->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  for (QRadioButton* button : {rbFormatAuto, rbFormatFull}) {
    // clicked, unlike toggled, comes only from the user, so Show and SetFullOnly checking a button
    // emit no Edited.
    connect(button, &QRadioButton::clicked, this, &TFormatBox::Edited);
  }
  // Any change of Completo, by the user or by code, re-enables or greys the compression controls.
  connect(rbFormatFull, &QRadioButton::toggled, this, &TFormatBox::UpdateCompression);
  connect(CbCompression, &QComboBox::currentIndexChanged, this, [this] {
    UpdateCompression();
    // Changes made during Show are silenced by loading_, while the cost line still follows them.
    if (!loading_) emit Edited();
  });
  UpdateCompression();
}

void TFormatBox::Show(const std::string& format, const std::string& compression) {
  loading_ = true;
  (format == "full" ? rbFormatFull : rbFormatAuto)->setChecked(true);
  // The stored name is first passed through CompressionName. A name not in the list gives -1 and
  // falls back to normal.
  const int index = CbCompression->findData(QString::fromLatin1(CompressionName(compression)));
  CbCompression->setCurrentIndex(index >= 0 ? index : kNormalIndex);
  loading_ = false;
  // Refreshes once more, since neither setChecked nor setCurrentIndex emits when nothing changed.
  UpdateCompression();
}

void TFormatBox::SetFullOnly(bool on) {
  // Turning it off leaves Completo chosen; only Compatível becomes available again.
  if (on) rbFormatFull->setChecked(true);
  rbFormatAuto->setEnabled(!on);
  LFormatAuto->setEnabled(!on);
  // When off, the tooltip goes back to the line text, as NewChoice set it.
  rbFormatAuto->setToolTip(
      on ? QCoreApplication::translate("salvor::TFormatBox",
                                       "Uma cópia cifrada usa sempre o formato Completo.")
         : LFormatAuto->text());
}

std::string TFormatBox::Format() const { return rbFormatFull->isChecked() ? "full" : "auto"; }

std::string TFormatBox::Compression() const {
  // Passes through CompressionName, the same as Show does.
  return CompressionName(FromQt(CbCompression->currentData().toString()));
}

void TFormatBox::UpdateCompression() {
  const bool full = rbFormatFull->isChecked();
  LCompression->setEnabled(full);
  CbCompression->setEnabled(full);
  LCompressionCost->setEnabled(full);
  const int index = CbCompression->currentIndex();
  // A current index of -1 shows no cost. Any other index is valid in kChoices, because the combo
  // holds exactly its entries.
  LCompressionCost->setText(index >= 0 ? tr(kChoices[index].cost) : QString());
}

}  // namespace salvor
