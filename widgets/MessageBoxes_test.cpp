// Message boxes: the default button, what Escape answers, error texts, and the test script.
#include "widgets/MessageBoxes.h"
#include "definitions/TSecDefinitionList.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <vector>

#include "platform/Errors.h"

using namespace salvor;

class TestMessageBoxes : public QObject {
  Q_OBJECT

 private slots:
  // Runs after every test function: turns scripted answering off and empties the record of asked
  // boxes, so queued answers or entries from one test never reach the next.
  void cleanup() {
    TMessageBox::SetScripted(false);
    TMessageBox::ClearAsked();
  }

  // Two answers are queued and come back in the order they were queued; the third call, with the
  // queue empty, must give Cancel, its only button. No timer closes a box in this test, so all
  // three calls must return without showing one.
  void ScriptedAnswersInOrderThenTheDefault() {
    TMessageBox::SetNextAnswer(QMessageBox::No);
    TMessageBox::SetNextAnswer(QMessageBox::Yes);
    const auto buttons = {QMessageBox::Yes, QMessageBox::No};
    QCOMPARE(TMessageBox::Show(nullptr, TBoxKind::Confirmation, QStringLiteral("a"), buttons),
             QMessageBox::No);
    QCOMPARE(TMessageBox::Show(nullptr, TBoxKind::Confirmation, QStringLiteral("b"), buttons),
             QMessageBox::Yes);
    QCOMPARE(
        TMessageBox::Show(nullptr, TBoxKind::Error, std::string("cão"), {QMessageBox::Cancel}),
        QMessageBox::Cancel);
    // One entry per call, in call order; the std::string overload must turn its UTF-8 text into
    // the same QString as the literal.
    const auto& asked = TMessageBox::Asked();
    QCOMPARE(asked.size(), size_t(3));
    QCOMPARE(asked[0].text, QStringLiteral("a"));
    QCOMPARE(asked[2].text, QStringLiteral("cão"));
    QVERIFY(asked[2].kind == TBoxKind::Error);
    QCOMPARE(asked[2].buttons.size(), size_t(1));
  }

  void EnterAnswersTheFirstButton() {
    QMessageBox::StandardButton answer = QMessageBox::NoButton;
    QStringList texts;
    // A zero-delay timer fires only once Show's modal loop is running, so the lambda finds the box
    // as the active modal widget; a failed check inside it returns from the lambda, not from the
    // test.
    QTimer::singleShot(0, [&]() {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      texts << box->text();
      // Yes, the first button listed, must be the default one, which is why Return below answers
      // Yes.
      QCOMPARE(box->defaultButton(), box->button(QMessageBox::Yes));
      QCOMPARE(box->icon(), QMessageBox::Question);
      QTest::keyClick(box, Qt::Key_Return);
    });
    answer = TMessageBox::Show(nullptr, TBoxKind::Confirmation,
                               QStringLiteral("Quer mesmo interromper ?"),
                               {QMessageBox::Yes, QMessageBox::No});
    QCOMPARE(answer, QMessageBox::Yes);
    QCOMPARE(texts, QStringList{QStringLiteral("Quer mesmo interromper ?")});
  }

  void EscapeAnswersNoOrCancel() {
    // Each pass pairs a positive first button with the second one Escape must answer: Yes with No,
    // then Ok with Cancel.
    for (auto second : {QMessageBox::No, QMessageBox::Cancel}) {
      QTimer::singleShot(0, []() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key_Escape);
      });
      const auto first = second == QMessageBox::No ? QMessageBox::Yes : QMessageBox::Ok;
      QCOMPARE(
          TMessageBox::Show(nullptr, TBoxKind::Information, QStringLiteral("?"), {first, second}),
          second);
    }
  }

  void ErrorWithOnlyCancel() {
    QTimer::singleShot(0, []() {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      // An error box offering only Cancel must show just that one button, so Return answers
      // Cancel.
      QCOMPARE(box->buttons().size(), 1);
      QVERIFY(box->button(QMessageBox::Cancel));
      QCOMPARE(box->icon(), QMessageBox::Critical);
      QTest::keyClick(box, Qt::Key_Return);
    });
    QCOMPARE(
        TMessageBox::Show(nullptr, TBoxKind::Error,
                          QStringLiteral("O volume 2 não foi encontrado!"), {QMessageBox::Cancel}),
        QMessageBox::Cancel);
  }

  void FileErrorNamesItsFile() {
    // Scripted, so the texts are read from the record rather than from boxes on screen.
    TMessageBox::SetScripted(true);
    TMessageBox::ShowException(nullptr, TFileError(kErrFileNotFound, "/dados/cópia.txt"));
    TMessageBox::ShowException(nullptr, std::runtime_error("Disk full"));
    // A build stopped by a reference cycle has shown its own message: nothing more is asked.
    TMessageBox::ShowException(nullptr, TBuildStopped{});
    const auto& asked = TMessageBox::Asked();
    // Three exceptions but two entries: TBuildStopped adds none.
    QCOMPARE(asked.size(), size_t(2));
    // The text is three lines: a description in Portuguese, the error's own message and the file
    // it names.
    QCOMPARE(asked[0].text,
             QStringLiteral("O ficheiro ou a pasta não existe.\nFile not found\n/dados/cópia.txt"));
    QVERIFY(asked[0].kind == TBoxKind::Error);
    QCOMPARE(asked[0].buttons, std::vector<TMessageBox::TButton>{QMessageBox::Ok});
    QCOMPARE(asked[1].text, QStringLiteral("Disk full"));
  }

  // An error of an operation on a file: the file it names itself, else the file operated on.
  void FileOperationErrorNamesTheFile() {
    struct TCase {
      std::function<void()> show;
      QString text;
    };
    // A TFileError that names no file takes the file operated on, and its expected text has no
    // Portuguese first line.
    const std::vector<TCase> cases = {
        {[] {
           TMessageBox::ShowFileError(nullptr, TFileError(kErrFileNotFound, "/dados/a.zdf"),
                                      "/outro.zdf");
         },
         QStringLiteral("O ficheiro ou a pasta não existe.\nFile not found\n/dados/a.zdf")},
        {[] { TMessageBox::ShowFileError(nullptr, TFileError(kErrFileNotFound, ""), "/dados/b.zdf"); },
         QStringLiteral("File not found\n/dados/b.zdf")},
        {[] {
           TMessageBox::ShowFileError(nullptr, std::runtime_error("Disk full"), "/dados/cão.zdf");
         },
         QStringLiteral("Disk full\n/dados/cão.zdf")},
    };
    TMessageBox::SetScripted(true);
    for (const TCase& c : cases) {
      // Cleared for each case, so asked[0] is always the box of this case.
      TMessageBox::ClearAsked();
      c.show();
      const auto& asked = TMessageBox::Asked();
      QCOMPARE(asked.size(), size_t(1));
      QCOMPARE(asked[0].text, c.text);
      QVERIFY(asked[0].kind == TBoxKind::Error);
      QCOMPARE(asked[0].buttons, std::vector<TMessageBox::TButton>{QMessageBox::Ok});
    }
  }
};

QTEST_MAIN(TestMessageBoxes)
#include "MessageBoxes_test.moc"
