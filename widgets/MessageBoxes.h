// The program's message boxes: a modal QMessageBox of a given kind with the program's text and
// the buttons that the question needs, the first of them the default (Enter answers it). Tests
// script the answers instead of showing the boxes (SetNextAnswer) and read what was asked.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <exception>
#include <initializer_list>
#include <string>
#include <vector>

namespace salvor {

enum class TBoxKind { Information, Confirmation, Warning, Error };

class TMessageBox {
 public:
  using TButton = QMessageBox::StandardButton;

  // Shows a modal box and returns the button pressed. Closing the box (Escape, the frame's close
  // button) answers No or Cancel when the box has one, else its only button.
  static TButton Show(QWidget* parent, TBoxKind kind, const QString& text,
                      std::initializer_list<TButton> buttons);
  // The same for a UTF-8 text.
  static TButton Show(QWidget* parent, TBoxKind kind, const std::string& text,
                      std::initializer_list<TButton> buttons);
  // The same with the buttons' own captions: labels[i] (when not empty) names buttons[i], such
  // as "&Reparar" for an offer; the answer is still the standard button.
  static TButton Show(QWidget* parent, TBoxKind kind, const std::string& text,
                      std::initializer_list<TButton> buttons, const QStringList& labels);
  // An error that ended an operation: its Portuguese explanation (ExplainError) when it has one,
  // its text, and for a file error the file on the next line; one OK button.
  // detail (when not "") is a second Portuguese line below the explanation.
  static void ShowException(QWidget* parent, const std::exception& error,
                            const std::string& detail = std::string());
  // An error of an operation on file_name: as ShowException when the error names its file,
  // otherwise its text and, on a second line, file_name.
  static void ShowFileError(QWidget* parent, const std::exception& error,
                            const std::string& file_name);

  // --- for tests ---
  // Boxes are no longer shown: each takes the next queued answer, or, with none queued, its
  // first (default) button. Every box asked for is recorded.
  static void SetScripted(bool on);
  // Queues the answer of the next box and turns scripting on.
  static void SetNextAnswer(TButton answer);
  struct TRecord {
    TBoxKind kind;
    QString text;
    std::vector<TButton> buttons;
    TButton answer;
    QStringList labels;  // the captions given, if any
  };
  static const std::vector<TRecord>& Asked();
  static void ClearAsked();
};

}  // namespace salvor
