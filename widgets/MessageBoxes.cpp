/*
 * Shows the program's modal message boxes through one routine, ShowLabelled, which every Show
 * overload and both error helpers reach. A process-wide script state chooses between a real
 * QMessageBox and a scripted answer. When scripting is on, each call records its kind, text,
 * buttons, labels and answer, then returns the next queued answer or else its first button. Tests
 * turn scripting on with SetScripted or SetNextAnswer and read the records through Asked.
 */
#include "widgets/MessageBoxes.h"

#include <QCoreApplication>
#include <QPushButton>
#include <deque>

#include "definitions/TSecDefinitionList.h"
#include "platform/ErrorExplanation.h"
#include "platform/Errors.h"
#include "widgets/QtText.h"

namespace salvor {
namespace {

// Shared by every box. Answers are taken from the front, and asked keeps growing until ClearAsked.
struct TScript {
  bool on = false;
  std::deque<TMessageBox::TButton> answers;
  std::vector<TMessageBox::TRecord> asked;
};

// A function-local static, built on its first use.
TScript& Script() {
  static TScript script;
  return script;
}

QMessageBox::Icon IconOf(TBoxKind kind) {
  switch (kind) {
    case TBoxKind::Information:
      return QMessageBox::Information;
    case TBoxKind::Confirmation:
      return QMessageBox::Question;
    case TBoxKind::Warning:
      return QMessageBox::Warning;
    case TBoxKind::Error:
      return QMessageBox::Critical;
  }
  // Reached only by a value outside the four named kinds.
  return QMessageBox::NoIcon;
}

QString TitleOf(TBoxKind kind) {
  switch (kind) {
    case TBoxKind::Information:
      return QCoreApplication::translate("TMessageBox", "Informação");
    case TBoxKind::Confirmation:
      return QCoreApplication::translate("TMessageBox", "Confirmação");
    case TBoxKind::Warning:
      return QCoreApplication::translate("TMessageBox", "Aviso");
    case TBoxKind::Error:
      return QCoreApplication::translate("TMessageBox", "Erro");
  }
  return QString();
}

}  // namespace

namespace {

TMessageBox::TButton ShowLabelled(QWidget* parent, TBoxKind kind, const QString& text,
                                  std::initializer_list<TMessageBox::TButton> buttons,
                                  const QStringList& labels) {
  TScript& script = Script();
  if (script.on) {
    // With no buttons and nothing queued, the scripted answer is NoButton.
    TMessageBox::TButton answer = buttons.size() ? *buttons.begin() : QMessageBox::NoButton;
    if (!script.answers.empty()) {
      answer = script.answers.front();
      script.answers.pop_front();
    }
    script.asked.push_back(
        {kind, text, std::vector<TMessageBox::TButton>(buttons), answer, labels});
    return answer;
  }

  QMessageBox box(IconOf(kind), TitleOf(kind), text, QMessageBox::NoButton, parent);
  QAbstractButton* escape = nullptr;
  bool first = true;
  int index = 0;
  for (TMessageBox::TButton b : buttons) {
    QPushButton* added = box.addButton(b);
    // labels pairs with buttons by position, and a missing or empty label keeps the standard
    // caption.
    if (index < labels.size() && !labels[index].isEmpty()) added->setText(labels[index]);
    ++index;
    // Only the first button becomes the default, so Enter answers it.
    if (first) box.setDefaultButton(added);
    first = false;
    // When several buttons are No or Cancel, the last of them becomes the escape button.
    if (b == QMessageBox::No || b == QMessageBox::Cancel) escape = added;
  }
  // A lone button, such as {Ok}, also answers Escape.
  if (!escape && buttons.size() == 1) escape = box.defaultButton();
  if (escape) box.setEscapeButton(escape);
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  // Closing without a click falls back to the escape button. With neither, NoButton is returned.
  if (!clicked) clicked = escape;
  return clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
}

}  // namespace

TMessageBox::TButton TMessageBox::Show(QWidget* parent, TBoxKind kind, const QString& text,
                                       std::initializer_list<TButton> buttons) {
  return ShowLabelled(parent, kind, text, buttons, {});
}

TMessageBox::TButton TMessageBox::Show(QWidget* parent, TBoxKind kind, const std::string& text,
                                       std::initializer_list<TButton> buttons,
                                       const QStringList& labels) {
  return ShowLabelled(parent, kind, ToQt(text), buttons, labels);
}

TMessageBox::TButton TMessageBox::Show(QWidget* parent, TBoxKind kind, const std::string& text,
                                       std::initializer_list<TButton> buttons) {
  return Show(parent, kind, ToQt(text), buttons);
}

void TMessageBox::ShowFileError(QWidget* parent, const std::exception& error,
                                const std::string& file_name) {
  const auto* file_error = dynamic_cast<const TFileError*>(&error);
  // A file error that carries its own file name goes to ShowException, which appends that name
  // instead of file_name.
  if (file_error != nullptr && !file_error->FileName().empty()) {
    ShowException(parent, error);
    return;
  }
  // In every other case the text is the error's message, with file_name on the next line.
  Show(parent, TBoxKind::Error, std::string(error.what()) + "\n" + file_name, {QMessageBox::Ok});
}

void TMessageBox::ShowException(QWidget* parent, const std::exception& error,
                                const std::string& detail) {
  // A build stopped by a reference cycle has already shown its message.
  if (dynamic_cast<const TBuildStopped*>(&error)) return;
  // The Portuguese explanation first, then the error's own text and the file it concerns.
  const std::string explanation = ExplainError(error);
  // Each part is followed by a newline only when it is present. The lines are the explanation, the
  // detail, the error's text, then the file name.
  QString text = explanation.empty() ? QString() : ToQt(explanation) + "\n";
  if (!detail.empty()) text += ToQt(detail) + "\n";
  text += ToQt(error.what());
  if (const auto* file_error = dynamic_cast<const TFileError*>(&error)) {
    if (!file_error->FileName().empty()) text += "\n" + ToQt(file_error->FileName());
  }
  Show(parent, TBoxKind::Error, text, {QMessageBox::Ok});
}

void TMessageBox::SetScripted(bool on) {
  Script().on = on;
  // Turning scripting off drops any queued answers but keeps the records in Asked.
  if (!on) Script().answers.clear();
}

void TMessageBox::SetNextAnswer(TButton answer) {
  // Turns scripting on, so that queuing an answer alone is enough to script the next box.
  Script().on = true;
  Script().answers.push_back(answer);
}

const std::vector<TMessageBox::TRecord>& TMessageBox::Asked() { return Script().asked; }

void TMessageBox::ClearAsked() { Script().asked.clear(); }

}  // namespace salvor
