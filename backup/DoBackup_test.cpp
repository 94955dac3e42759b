// The backup window over a real definition on a temporary tree: showing, running, cancelling,
// the details toggle, a missing definition and a failed run.
#include "backup/DoBackup.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTextDocument>
#include <QtTest>
#include <filesystem>

#include <cerrno>
#include <functional>

#include "platform/Cp1252.h"
#include "platform/FaultSeam.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowTestKit.h"
#include "widgets/MessageBoxes.h"

using namespace salvor;

namespace {

// Builds repeatable text of the given length. Each seed gives different letters, and every 61st
// character (i % 61 == 60) is a newline.
std::string Content(int size, int seed) {
  std::string text;
  text.reserve(size);
  uint32_t x = 2463534242u + seed;
  for (int i = 0; i < size; ++i) {
    // Xorshift steps; x % 17 then picks one of the 17 characters of the string below.
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    text += static_cast<char>(i % 61 == 60 ? '\n' : "abcdefghij klmnop"[x % 17]);
  }
  return text;
}

}  // namespace

class TestDoBackup : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    TMessageBox::SetScripted(true);
    TMessageBox::ClearAsked();
    tmp_ = std::make_unique<test::TTempDir>();
    // src/a holds three files and src/b two, with sizes from 150000 bytes down to 100.
    test::WriteFile(*tmp_ / "src/a/um.txt", Content(150000, 1));
    test::WriteFile(*tmp_ / "src/a/dois.txt", Content(90000, 2));
    test::WriteFile(*tmp_ / "src/a/tres.txt", Content(5000, 3));
    test::WriteFile(*tmp_ / "src/b/x.doc", Content(70000, 4));
    test::WriteFile(*tmp_ / "src/b/y.doc", Content(100, 5));
    definition_ = *tmp_ / "contas.zdf";
    WriteDefinition(*tmp_ / "dest");
  }
  void cleanup() {
    TMessageBox::SetScripted(false);
    tmp_.reset();
  }

  void ShowsTheDefinitionAndRunsToTerminado() {
    TFormDoBackup form;
    std::string name = definition_;
    QString caption, title, author, counter, stage, group;
    QStringList rows_shown, rows_after;
    bool sair_during = true, sair_after = false, still_shown = false;
    QString go_during, group_during;
    int total_after = -1;
    test::WhenShown(form, [&]() {
      caption = form.windowTitle();
      title = Label(form, "BTitle");
      author = Label(form, "BAuthor");
      counter = Label(form, "LSecc");
      rows_shown = Rows(form);
      // Runs during the run: Sair must be disabled and the go button relabelled. Escape answered
      // Não must leave the window shown.
      QTimer::singleShot(0, [&]() {
        sair_during = Button(form, "ButSair")->isEnabled();
        go_during = Button(form, "ButGo")->text();
        group_during = form.findChild<QGroupBox*>("GroupProg")->title();
        TMessageBox::SetNextAnswer(QMessageBox::No);
        form.reject();  // Escape during a run asks; Não: the run goes on
        still_shown = form.isVisible();
      });
      Button(form, "ButGo")->click();
      stage = Label(form, "ProgDesc");
      group = form.findChild<QGroupBox*>("GroupProg")->title();
      rows_after = Rows(form);
      sair_after = Button(form, "ButSair")->isEnabled();
      total_after = form.findChild<QProgressBar*>("PTotal")->value();
      test::SaveScreenshot(form, "DoBackup");
      Button(form, "ButSair")->click();
    });
    // Completed, so Execute returns true and name now holds the first volume.
    QVERIFY(form.Execute(name));

    QCOMPARE(caption, QString::fromStdString("Executar backup : " + definition_));
    QCOMPARE(title, QStringLiteral("Contabilidade"));
    QCOMPARE(author, QStringLiteral("Secretaria"));
    // The section counter reads "1 de 2" with the two sections of WriteDefinition.
    QCOMPARE(counter, QStringLiteral("1 de 2"));
    QCOMPARE(rows_shown, (QStringList{Row("0    0    3", "src/a"), Row("0    0    2", "src/b")}));
    QVERIFY(!sair_during);
    QCOMPARE(go_during, QStringLiteral("&Cancelar"));
    QCOMPARE(group_during, QStringLiteral("Executando seguranças"));
    QVERIFY(still_shown);
    QCOMPARE(stage, QStringLiteral("Terminado"));
    QCOMPARE(group, QStringLiteral("Inactivo..."));
    QCOMPARE(rows_after, (QStringList{Row("2    3    3", "src/a"), Row("2    2    2", "src/b")}));
    QVERIFY(sair_after);
    QCOMPARE(total_after, 100);
    QCOMPARE(name, *tmp_ / "dest/CONTAS.ZPV");
    QVERIFY(test::Exists(name));
    // FormHide has put the bare caption back.
    QCOMPARE(form.windowTitle(), QStringLiteral("Executar backup : "));
    // Only the interrupt question was asked; this run left nothing out, so no warnings box.
    QCOMPARE(Asked(), QStringList{QStringLiteral("Quer mesmo interromper ?")});
  }

  void Version103IsSaidInPlainWordsInTheDetails() {
    // A name with a colon; the format tooltip names this file as the reason for the extended
    // format.
    test::WriteFile(*tmp_ / "src/a/C:unidade.txt", "x");
    TFormDoBackup form;
    std::string name = definition_;
    QString author_text, author_tip, stage, format_text, format_tip;
    test::WhenShown(form, [&]() {
      Button(form, "ButGo")->click();
      stage = Label(form, "ProgDesc");
      author_text = Label(form, "BAuthor");
      author_tip = form.findChild<QLabel*>("BAuthor")->toolTip();
      format_text = Label(form, "LFormato");
      format_tip = PlainTip(form.findChild<QLabel*>("LFormato")->toolTip());
      test::SaveScreenshot(form, "DoBackup-formato");
      Button(form, "ButSair")->click();
    });
    QVERIFY(form.Execute(name));
    QCOMPARE(stage, QStringLiteral("Terminado"));
    // The information line keeps the author alone; no version number anywhere.
    QCOMPARE(author_text, QStringLiteral("Secretaria"));
    // The format is kept out of the author's label and its tooltip.
    QVERIFY2(!author_tip.contains(QStringLiteral("formato")), qPrintable(author_tip));
    const QString plain =
        QStringLiteral("Formato Compatível, versão recente (nomes longos ou raros)");
    QCOMPARE(format_text, plain);
    QVERIFY2(format_tip.startsWith(plain + "\n"), qPrintable(format_tip));
    QVERIFY2(format_tip.contains(QStringLiteral("C:unidade.txt")), qPrintable(format_tip));
    // The version number only at the tooltip's end.
    QVERIFY2(format_tip.endsWith(QStringLiteral("\nFormato Compatível, versão 103 do arquivo")),
             qPrintable(format_tip));
  }

  // A cancelled run says whether an earlier backup was left as it was (there was one) or that
  // no backup was made (there was none), and shows no box of what it left out.
  void CancelAnsweredYesEndsCancelado() {
    // Two names that are not UTF-8: left out by a run that goes to its end.
    test::WriteFile(*tmp_ / "src/a/f\xE9rias.txt", "f");
    test::WriteFile(*tmp_ / "src/b/\xFF.doc", "s");
    // The same cancel with no earlier volume, then with one left by a full run.
    const struct {
      const char* what;
      bool earlier;
      QString said;
    } cases[] = {
        {"first backup", false, QStringLiteral("Cancelado \u2014 nenhuma cópia foi feita.")},
        {"earlier backup", true, QStringLiteral("Cancelado \u2014 a cópia anterior ficou intacta.")},
    };
    for (const auto& c : cases) {
      // Each case starts without a destination, so the first has no earlier volume.
      std::filesystem::remove_all(*tmp_ / "dest");
      TFormDoBackup form;
      if (c.earlier) {
        QString stage;
        // Creates the earlier volume with one complete run in the same form.
        QVERIFY(RunAndLeave(form, stage));
      }
      // Kept to check that the cancelled run leaves the earlier volume byte for byte.
      const std::string earlier = c.earlier ? test::ReadFile(*tmp_ / "dest/CONTAS.ZPV") : "";
      TMessageBox::ClearAsked();
      std::string name = definition_;
      QString stage, bar_text, bar_tip;
      int percent = -1;
      QStringList rows;
      TMessageBox::SetNextAnswer(QMessageBox::Yes);
      test::WhenShown(form, [&]() {
        // Clicked during the run, when ButGo reads Cancelar; the scripted Sim cancels.
        QTimer::singleShot(0, [&]() { Button(form, "ButGo")->click(); });
        Button(form, "ButGo")->click();
        stage = Label(form, "ProgDesc");
        rows = Rows(form);
        auto* bar = form.findChild<QProgressBar*>("PTotal");
        bar_text = bar->text();
        bar_tip = PlainTip(bar->toolTip());
        percent = bar->value();
        if (!c.earlier) test::SaveScreenshot(form, "DoBackup-cancelado");
        Button(form, "ButSair")->click();
      });
      QVERIFY(!form.Execute(name));
      QCOMPARE(name, definition_);
      QCOMPARE(stage, QStringLiteral("Cancelado"));
      // The file being stored when the cancel came is finished; its section is marked
      // cancelled ("3"), not done.
      QCOMPARE(rows, (QStringList{Row("3    1    3", "src/a"), Row("0    0    2", "src/b")}));
      // The bar stays at the part stored before the cancel: less than the two files read ahead.
      QVERIFY2(percent < 100, qPrintable(QString::number(percent)));
      // The tooltip holds exactly the percentage, the separator and the translated note.
      QCOMPARE(bar_tip, QString::number(percent) + QStringLiteral("%  \u2013  ") + c.said);
      // The last 8 characters of the note must also appear in the bar's own text.
      QVERIFY2(bar_text.contains(c.said.right(8)), qPrintable(bar_text));
      // Only the question: no box of what was left out.
      QCOMPARE(Asked(), QStringList{QStringLiteral("Quer mesmo interromper ?")});
      if (c.earlier) {
        QVERIFY(test::ReadFile(*tmp_ / "dest/CONTAS.ZPV") == earlier);
      } else {
        // A first backup that was cancelled leaves no volume behind.
        QVERIFY(!test::Exists(*tmp_ / "dest/CONTAS.ZPV"));
      }
    }
  }

  // Closing the window during a run (its frame's button or Alt+F4, and Escape) asks as the run
  // button does: Não, the run goes on; Sim, it is cancelled and the window closes.
  void ClosingDuringARunAsks() {
    // The window's close and Escape, each with the answer and the stage and visibility it must
    // lead to.
    const struct {
      const char* what;
      bool escape;
      QMessageBox::StandardButton answer;
      QString stage;
      bool closed;
    } cases[] = {
        {"close, Não", false, QMessageBox::No, QStringLiteral("Terminado"), false},
        {"close, Sim", false, QMessageBox::Yes, QStringLiteral("Cancelado"), true},
        {"Escape, Sim", true, QMessageBox::Yes, QStringLiteral("Cancelado"), true},
    };
    for (const auto& c : cases) {
      std::filesystem::remove_all(*tmp_ / "dest");
      TMessageBox::ClearAsked();
      TFormDoBackup form;
      std::string name = definition_;
      QString stage;
      bool shown_after = false;
      TMessageBox::SetNextAnswer(c.answer);
      test::WhenShown(form, [&]() {
        QTimer::singleShot(0, [&]() {
          if (c.escape) {
            // Escape reaches the reject override, which asks as closing does.
            QTest::keyClick(&form, Qt::Key_Escape);
          } else {
            form.close();
          }
        });
        Button(form, "ButGo")->click();
        stage = Label(form, "ProgDesc");
        // After Sim, ButGoClick has closed the window by the time the click returns.
        shown_after = form.isVisible();
        // Sair is clicked only when the window is still open, after Não.
        if (shown_after) Button(form, "ButSair")->click();
      });
      // A cancelled run returns false; one that went on to Terminado returns true.
      QCOMPARE(form.Execute(name), !c.closed);
      QVERIFY2(stage == c.stage, c.what);
      QVERIFY2(shown_after == !c.closed, c.what);
      QCOMPARE(Asked(), QStringList{QStringLiteral("Quer mesmo interromper ?")});
    }
  }

  void CancelAnsweredNoGoesOn() {
    TFormDoBackup form;
    std::string name = definition_;
    QString stage;
    TMessageBox::SetNextAnswer(QMessageBox::No);
    test::WhenShown(form, [&]() {
      // Clicked during the run; the scripted Não leaves it going.
      QTimer::singleShot(0, [&]() { Button(form, "ButGo")->click(); });
      Button(form, "ButGo")->click();
      stage = Label(form, "ProgDesc");
      Button(form, "ButSair")->click();
    });
    QVERIFY(form.Execute(name));
    QCOMPARE(stage, QStringLiteral("Terminado"));
    QCOMPARE(Asked(), QStringList{QStringLiteral("Quer mesmo interromper ?")});
    // The run went on to the end, so name was replaced by the volume.
    QCOMPARE(name, *tmp_ / "dest/CONTAS.ZPV");
  }

  void MissingDefinitionReturnsFalseWithoutShowing() {
    TFormDoBackup form;
    TShowCounter shows;
    // Counts Show events, to prove that Execute never showed the window.
    form.installEventFilter(&shows);
    std::string name = *tmp_ / "nao-existe.zdf";
    QVERIFY(!form.Execute(name));
    QCOMPARE(name, *tmp_ / "nao-existe.zdf");
    QCOMPARE(shows.count, 0);
    QCOMPARE(form.windowTitle(), QStringLiteral("Executar backup : "));
  }

  void LeavingWithoutARunReturnsFalse() {
    TFormDoBackup form;
    std::string name = definition_;
    QStringList tabs;
    int off_centre = -1;
    QSize size;
    test::WhenShown(form, [&]() {
      tabs = test::TabChain(form);
      // Measured while shown, after showEvent has centred it.
      off_centre = test::DistanceFromScreenCentre(form);
      size = form.size();
      form.close();
    });
    QVERIFY(!form.Execute(name));
    QCOMPARE(name, definition_);
    // The speed button and the section list are no tab stops.
    QCOMPARE(tabs, (QStringList{"ButGo", "FormatDisq", "ButSair"}));
    QVERIFY(off_centre <= 2);
    // The size set in the constructor, with the minimum equal to the maximum so it cannot be
    // resized.
    QCOMPARE(size, QSize(428, 305));
    QCOMPARE(form.minimumSize(), form.maximumSize());
  }

  void FullOrReadOnlyDiskSaysWhatHappened() {
    struct TCase {
      const char* name;
      std::function<void(TFaultPlan&)> plan;
      QString begins;  // the Portuguese lines above the system's text
      QString then;    // the system's text
    };
    // Each case sets the fault plan, expects one box, and expects the box text to begin with the
    // Portuguese lines and contain the system's text.
    const TCase cases[] = {
        {"read-only",
         [](TFaultPlan& p) {
           // Opens of paths containing "/dest/" fail with EROFS.
           p.fail_open_matching = "/dest/";
           p.open_errno = EROFS;
         },
         QStringLiteral("O disco só permite leitura.\n"), QStringLiteral("File access denied")},
        {"full",
         [](TFaultPlan& p) {
           // Writes fail after 1000 bytes while the destination reports 2000000 bytes free, shown
           // as "2.0 MB livres".
           p.write_budget = 1000;
           p.free_space_override = 2000000;
         },
         QStringLiteral("Disco cheio.\nA cópia precisava ainda de cerca de "),
         QStringLiteral("; o destino tinha 2.0 MB livres.\nDisk full")},
    };
    for (const TCase& c : cases) {
      TMessageBox::ClearAsked();
      TFormDoBackup form;
      std::string name = definition_;
      test::WhenShown(form, [&]() {
        c.plan(FaultPlan());
        Button(form, "ButGo")->click();
        // Reset before Sair so that the faults do not reach leaving the window or the next case.
        FaultPlan() = {};
        Button(form, "ButSair")->click();
      });
      QVERIFY(!form.Execute(name));
      QVERIFY2(TMessageBox::Asked().size() == 1, c.name);
      const QString text = TMessageBox::Asked()[0].text;
      QVERIFY2(text.startsWith(c.begins), qPrintable(text));
      QVERIFY2(text.contains(c.then), qPrintable(text));
      QVERIFY2(!text.contains(QStringLiteral("Sem permissão")), qPrintable(text));
    }
  }

  void FailedRunShowsTheErrorAndReturnsFalse() {
    test::WriteFile(*tmp_ / "ficheiro", "x");
    // The destination cannot be made below a plain file, so the run ends in Erro!.
    WriteDefinition(*tmp_ / "ficheiro/dest");  // a destination below a plain file
    TFormDoBackup form;
    std::string name = definition_;
    QString stage;
    bool sair = false;
    test::WhenShown(form, [&]() {
      Button(form, "ButGo")->click();
      stage = Label(form, "ProgDesc");
      sair = Button(form, "ButSair")->isEnabled();
      Button(form, "ButSair")->click();
    });
    QVERIFY(!form.Execute(name));
    QCOMPARE(stage, QStringLiteral("Erro!"));
    QVERIFY(sair);
    QCOMPARE(TMessageBox::Asked().size(), size_t(1));
    QVERIFY(TMessageBox::Asked()[0].kind == TBoxKind::Error);
    // The error box names the plain file that is in the way.
    QVERIFY(TMessageBox::Asked()[0].text.contains(QString::fromStdString(*tmp_ / "ficheiro")));
  }

  void MissingSectionDirectoryIsAskedAboutAndNaoWritesNothing() {
    // src/b no longer exists, so the run asks before starting.
    std::filesystem::rename(*tmp_ / "src/b", *tmp_ / "src/b-renomeada");
    TFormDoBackup form;
    QString stage;
    // No scripted answer gives Não, so nothing is written and Execute returns false.
    QVERIFY(!RunAndLeave(form, stage));
    QCOMPARE(TMessageBox::Asked().size(), size_t(1));
    const TMessageBox::TRecord& asked = TMessageBox::Asked()[0];
    QVERIFY(asked.kind == TBoxKind::Warning);
    QVERIFY(asked.text.contains(QString::fromStdString(*tmp_ / "src/b")));
    QVERIFY(asked.text.contains(QStringLiteral("Quer mesmo fazer a cópia sem elas?")));
    // Não first: the default button, the answer of Enter and of no scripted answer.
    QCOMPARE(asked.buttons,
             (std::vector<TMessageBox::TButton>{QMessageBox::No, QMessageBox::Yes}));
    QCOMPARE(stage, QStringLiteral("Cancelado"));
    QVERIFY(!test::Exists(*tmp_ / "dest"));

    TMessageBox::SetNextAnswer(QMessageBox::Yes);
    // The same form again with Sim: the run goes on without the missing section and completes.
    QVERIFY(RunAndLeave(form, stage));
    QCOMPARE(stage, QStringLiteral("Terminado"));
  }

  void WhatTheRunLeftOutIsListedInOneBoxAtItsEnd() {
    // Two names that are not UTF-8 (Windows-1252 bytes); the run goes on without them.
    test::WriteFile(*tmp_ / "src/a/f\xE9rias.txt", "f");
    test::WriteFile(*tmp_ / "src/b/\xFF.doc", "s");
    TFormDoBackup form;
    QString stage;
    QVERIFY(RunAndLeave(form, stage));
    QCOMPARE(stage, QStringLiteral("Terminado"));
    QCOMPARE(TMessageBox::Asked().size(), size_t(1));
    const TMessageBox::TRecord& box = TMessageBox::Asked()[0];
    QVERIFY(box.kind == TBoxKind::Warning);
    // The non-UTF-8 bytes are shown escaped in the warnings box.
    QVERIFY2(box.text.contains(QString::fromStdString(*tmp_ / "src/a/f\\xE9rias.txt")),
             qPrintable(box.text));
    QVERIFY(box.text.contains(QString::fromStdString(*tmp_ / "src/b/\\xFF.doc")));
    QVERIFY2(box.text.endsWith(QStringLiteral("\n\n2 itens deixados de fora.")), qPrintable(box.text));
    const QString summary = PlainTip(form.findChild<QProgressBar*>("PTotal")->toolTip());
    // The bar's tooltip summary ends with the same count line.
    QVERIFY2(summary.endsWith(QStringLiteral("\n2 itens deixados de fora.")), qPrintable(summary));
  }

  void ShowsNamesOfAnyScript() {
    const std::string photos = *tmp_ / "src/Фото";
    test::WriteFile(photos + "/写真.jpg", "jpg");
    test::WriteFile(photos + "/😀.txt", "txt");
    // The definition starts with a UTF-8 byte order mark and has titles in Latin, Cyrillic and
    // Greek.
    test::WriteFile(definition_, "\xEF\xBB\xBF[Info]\r\nTitle=Álbum Фото\r\nAuthor=Ελένη\r\n"
                                 "Label=FOTO\r\nDestination=" + (*tmp_ / "dest") +
                                 "\r\nSections=1\r\nOptions=6\r\n[Section1]\r\nPath=" +
                                 photos + "\r\nInclude=*.*\r\nExclude=\r\nRecurse=0\r\n");
    TFormDoBackup form;
    std::string name = definition_;
    QString title, author, stage;
    QStringList rows;
    test::WhenShown(form, [&]() {
      title = Label(form, "BTitle");
      rows = Rows(form);
      Button(form, "ButGo")->click();
      stage = Label(form, "ProgDesc");
      author = form.findChild<QLabel*>("BAuthor")->toolTip() + Label(form, "BAuthor");
      Button(form, "ButSair")->click();
    });
    QVERIFY(form.Execute(name));
    QCOMPARE(title, QStringLiteral("Álbum Фото"));
    // One section row, its path in Cyrillic.
    QCOMPARE(rows, QStringList{QStringLiteral("0    0    2") + QString::fromUtf8(photos.c_str())});
    QCOMPARE(stage, QStringLiteral("Terminado"));
    QVERIFY2(author.contains(QStringLiteral("Ελένη")), qPrintable(author));
    QVERIFY2(Label(form, "LFormato").startsWith(QStringLiteral("Formato Compatível")),
             qPrintable(Label(form, "LFormato")));
    // No boxes: every name was stored.
    QVERIFY(TMessageBox::Asked().empty());
    QVERIFY(test::Exists(*tmp_ / "dest/FOTO.ZPV"));
  }

  void HiddenFoldersNotEnteredAreNamedInTheEndOfRunBox() {
    test::WriteFile(*tmp_ / "src/a/.config/app.ini", "[app]");
    test::WriteFile(*tmp_ / "src/a/.ssh/config", "Host *");
    test::WriteFile(*tmp_ / "src/b/.local/share/mail.db", "correio");
    // Recurse=-1 for both sections; the three hidden folders end the box in order: src/a's two,
    // then src/b's one.
    WriteDefinition(*tmp_ / "dest", "-1");
    TFormDoBackup form;
    QString stage;
    QVERIFY(RunAndLeave(form, stage));
    QCOMPARE(stage, QStringLiteral("Terminado"));
    QCOMPARE(TMessageBox::Asked().size(), size_t(1));
    const TMessageBox::TRecord& box = TMessageBox::Asked()[0];
    QVERIFY(box.kind == TBoxKind::Warning);
    QVERIFY2(box.text.endsWith(QStringLiteral("\n\n3 pastas ocultas não entradas: .config, .ssh, "
                                              ".local")),
             qPrintable(box.text));
  }

  void NamesThatAreNotUtf8AreShownWithTheirBytesEscaped() {
    test::WriteFile(*tmp_ / "src/a/f\xE9rias/praia.jpg", "jpg");
    test::WriteFile(*tmp_ / "src/b/nome\xE9.txt", "txt");
    // An extra [Info] line, Format=full.
    WriteDefinition(*tmp_ / "dest", "-1", "Format=full\r\n");
    TFormDoBackup form;
    std::string name = definition_;
    QString stage;
    QStringList rows;
    test::WhenShown(form, [&]() {
      Button(form, "ButGo")->click();
      stage = Label(form, "ProgDesc");
      rows = Rows(form);
      Button(form, "ButSair")->click();
    });
    QVERIFY(form.Execute(name));
    QCOMPARE(stage, QStringLiteral("Terminado"));
    // A row for the subfolder, with its escaped name.
    QVERIFY2(rows.contains(Row("2    1    1", "src/a/f\\xE9rias")), qPrintable(rows.join('|')));
    QVERIFY(TMessageBox::Asked().empty());
  }

  // The second opening must show no trace of the first run's stage, file or bars.
  void ASecondOpeningStartsCleared() {
    TFormDoBackup form;
    std::string name = definition_;
    test::WhenShown(form, [&]() {
      Button(form, "ButGo")->click();
      Button(form, "ButSair")->click();
    });
    QVERIFY(form.Execute(name));
    QString stage = "?", file = "?";
    int total = -1, file_bar = -1;
    name = definition_;
    test::WhenShown(form, [&]() {
      stage = Label(form, "ProgDesc");
      file = Label(form, "Actfile");
      total = form.findChild<QProgressBar*>("PTotal")->value();
      file_bar = form.findChild<QProgressBar*>("ActProg")->value();
      form.close();
    });
    form.Execute(name);
    QCOMPARE(stage, QString());
    QCOMPARE(file, QString());
    QCOMPARE(total, 0);
    QCOMPARE(file_bar, 0);
  }

  void StageTextsAreNeverCutAtTheLeft() {
    TFormDoBackup form;
    const QString longest = QStringLiteral("Actualização da Informação");
    // The longest stage text must fit the label's width whole.
    form.SetStage(T("Actualização da Informação"));
    QCOMPARE(Label(form, "ProgDesc"), longest);
    auto* label = form.findChild<QLabel*>("ProgDesc");
    QVERIFY(label->fontMetrics().horizontalAdvance(longest) <= label->width());
    const std::string too_long(200, 'x');
    form.SetStage("Inicio " + too_long + " fim");
    // A text too long to fit keeps both its start and its end.
    QVERIFY(Label(form, "ProgDesc").startsWith(QStringLiteral("Inicio")));
    QVERIFY(Label(form, "ProgDesc").endsWith(QStringLiteral("fim")));
  }

  // Hiding the details shrinks the window from 305 by 328 - 183 = 145 pixels, to 160, and showing
  // them restores 305.
  void DetailsToggleSetsTheHeightAndTheFlag() {
    TFormDoBackup form;
    std::string name = definition_;
    QList<int> heights;
    QList<bool> flags;
    int file_progress = -1;
    test::WhenShown(form, [&]() {
      heights << form.height();
      auto* details = Button(form, "DetButton");
      details->click();
      heights << form.height();
      // Hidden details: the flag is false and GroupBox3 is not visible.
      flags << form.DetailsShown() << form.findChild<QGroupBox*>("GroupBox3")->isVisible();
      test::SaveScreenshot(form, "DoBackup-sem-detalhes");
      // With the details hidden the per-file bar stays where it was during a run.
      Button(form, "ButGo")->click();
      file_progress = form.findChild<QProgressBar*>("ActProg")->value();
      details->click();
      heights << form.height();
      flags << form.DetailsShown();
      details->click();
      form.close();
    });
    form.Execute(name);
    QCOMPARE(heights, (QList<int>{305, 305 - (328 - 183), 305}));
    QCOMPARE(flags, (QList<bool>{false, false, true}));
    // With details hidden, the per-file bar stays at 0 through the run.
    QCOMPARE(file_progress, 0);

    // Showing the window sets the flag again, whatever state the button was left in.
    bool shown_flag = false;
    // After the window is shown again, the flag must be true and the toggle button unchecked.
    bool button_down = true;
    test::WhenShown(form, [&]() {
      shown_flag = form.DetailsShown();
      button_down = Button(form, "DetButton")->isChecked();
      form.close();
    });
    name = definition_;
    form.Execute(name);
    QVERIFY(shown_flag);
    QVERIFY(!button_down);
  }

 private:
  // A tooltip as the user reads it (wrapped rich text back to its lines).
  static QString PlainTip(const QString& tip) {
    // Parses the tooltip as rich text and returns its plain lines.
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
  }
  struct TShowCounter : QObject {
    int count = 0;
    // Returns false so every event still reaches the window.
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Show) ++count;
      return false;
    }
  };

  // Sections src/a and src/b with the given Recurse; info holds more [Info] lines.
  void WriteDefinition(const std::string& destination, const std::string& recurse = "0",
                       const std::string& info = "") {
    // More [Info] lines from info go before the two sections.
    std::string text =
        "[Info]\r\nTitle=Contabilidade\r\nAuthor=Secretaria\r\nLabel=CONTAS\r\n"
        "Destination=" +
        destination + "\r\nSections=2\r\nOptions=6\r\n" + info;
    int i = 0;
    // ++i numbers the sections Section1 and Section2.
    for (const char* dir : {"src/a", "src/b"}) {
      text += "[Section" + std::to_string(++i) + "]\r\nPath=" + (*tmp_ / dir) +
              "\r\nInclude=*.*\r\nExclude=\r\nRecurse=" + recurse + "\r\n";
    }
    test::WriteFile(definition_, text);
  }
  // A list row: the given head followed by the section's full path.
  QString Row(const char* head, const char* dir) const {
    return QString::fromLatin1(head) + QString::fromStdString(*tmp_ / dir);
  }
  static QStringList Rows(QWidget& form) {
    auto* list = form.findChild<QListWidget*>("SecList");
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
  }
  static QString Label(QWidget& form, const char* name) {
    return form.findChild<QLabel*>(QString::fromLatin1(name))->text();
  }
  static QPushButton* Button(QWidget& form, const char* name) {
    auto* button = form.findChild<QPushButton*>(QString::fromLatin1(name));
    if (!button) qFatal("no button %s", name);
    return button;
  }
  // Opens the definition in form, runs it once and leaves the window; stage: where the run
  // ended. What Execute returned (true for a completed run).
  bool RunAndLeave(TFormDoBackup& form, QString& stage) {
    // A fresh copy each time, because Execute replaces it on success.
    std::string name = definition_;
    test::WhenShown(form, [&]() {
      Button(form, "ButGo")->click();
      stage = Label(form, "ProgDesc");
      Button(form, "ButSair")->click();
    });
    return form.Execute(name);
  }
  // Texts of every box shown since ClearAsked, in order.
  static QStringList Asked() {
    QStringList texts;
    for (const auto& record : TMessageBox::Asked()) texts << record.text;
    return texts;
  }

  std::unique_ptr<test::TTempDir> tmp_;
  std::string definition_;
};

QTEST_MAIN(TestDoBackup)
#include "DoBackup_test.moc"
