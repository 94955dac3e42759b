// The restore window over a backup made on a temporary tree: what it shows, a full restore in
// both modes, "&Mudar destino", cancelling, the browser, and files that cannot be opened.
#include "restore/FDoRestore.h"

#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTextDocument>
#include <QtTest>

#include "archive/SetManifest.h"
#include "backup/TBackupEngine.h"
#include "editors/fSeldir.h"
#include "history/DefinitionHistory.h"
#include "history/RetentionRule.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "restore/FBBrowser.h"
#include "restore/FRestoreTarget.h"
#include "widgets/RepairOffer.h"
#include "restore/TQuietRestoreView.h"
#include "restore/TRestoreEngine.h"
#include "routines/Wrotinas.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowTestKit.h"
#include "widgets/MessageBoxes.h"

using namespace salvor;

namespace {

// A backup view that shows nothing and answers every question with yes.
class TSilentBackupView : public TBackupView {
 public:
  // Each display callback does nothing, so MakeBackup drives the backup engine with no window at
  // all; only the members that return a value below affect the run.
  void SetRunning(bool) override {}
  void SetGroupText(const std::string&) override {}
  void SetStage(const std::string&) override {}
  void SetCurrentFile(const std::string&) override {}
  void SetFileProgress(int32_t) override {}
  void SetTotalProgress(int32_t) override {}
  void SetSectionCounter(int32_t, int32_t) override {}
  void SetSectionState(int32_t, int32_t) override {}
  void SetSectionDone(int32_t, int32_t) override {}
  void ShowDefinition(const TMyBackup&) override {}
  bool DetailsShown() override { return true; }
  // FormatWanted is the only question this view answers with false; DetailsShown, AskDiskette and
  // ConfirmCancel all return true, so a run never stops to wait for a person.
  bool FormatWanted() override { return false; }
  bool AskDiskette(const std::string&) override { return true; }
  bool ConfirmCancel() override { return true; }
  void ShowError(const std::string&) override {}
  void ProcessEvents() override {}
};

// Builds size characters of repeatable pseudo-random text, different for each seed. Every
// backed-up file therefore has its own content, and a comparison can tell which file landed where.
// A size of 0 returns "".
std::string Content(int size, int seed) {
  std::string text;
  // Adding the seed to a fixed start value gives each file its own stream; the same seed always
  // gives the same text.
  uint32_t x = 88172645u + seed;
  for (int i = 0; i < size; ++i) {
    // One xorshift step on the 32-bit state, with shifts 13, 17 and 5. The comma operator keeps
    // the three updates in order.
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    // The table has twelve characters, so x % 12 can pick any of them, the newline included. The
    // result is text in lines made of a few letters and spaces.
    text += "aeiou rstln\n"[x % 12];
  }
  return text;
}

}  // namespace

// Each private slot is one QtTest case; init runs before it and cleanup after it. Every case
// therefore starts with a fresh temporary tree, a fresh backup in dest and an empty record of
// boxes.
class TestDoRestore : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // With scripting on, boxes are recorded instead of shown, and they take the answers queued
    // with SetNextAnswer in order. ClearAsked empties the record a case will compare; cleanup
    // turns scripting off again.
    TMessageBox::SetScripted(true);
    TMessageBox::ClearAsked();
    // Each case gets its own temporary directory; resetting the pointer in cleanup removes it, so
    // no case sees another's files.
    tmp_ = std::make_unique<test::TTempDir>();
    // Three sections' worth of files: two in src, one in src/sub and two in outro, one of them
    // empty so a zero-length entry is backed up, restored and compared too.
    files_ = {{"src/um.txt", Content(120000, 1)},
              {"src/dois.txt", Content(3000, 2)},
              {"src/sub/tres.txt", Content(80000, 3)},
              {"outro/quatro.txt", Content(500, 4)},
              {"outro/vazio.txt", ""}};
    for (const auto& [name, content] : files_) test::WriteFile(*tmp_ / name, content);
    // "novo" must exist before any case runs, because "&Mudar destino" picks it in the directory
    // picker and the picker only lists directories that are there.
    QDir().mkpath(QString::fromStdString(*tmp_ / "novo"));
    MakeBackup();
    // The definition's Label is CONTAS and its Destination is dest, so the first volume is
    // dest/CONTAS.ZPV; the QVERIFY catches any change in that naming.
    archive_ = *tmp_ / "dest/CONTAS.ZPV";
    QVERIFY(test::Exists(archive_));
  }
  void cleanup() {
    TMessageBox::SetScripted(false);
    tmp_.reset();
  }

  // The action runs once the modal window is up. It reads the labels, then clicks ButSair, and the
  // modal OpenBackup call returns only after that. The comparisons below therefore run on values
  // captured while the window was shown.
  void ShowsTheOpenedBackup() {
    TFormBackupBrowser browser;
    TFormSelDir picker;
    TFormDoRestore form(browser, picker);
    QString caption, title, author, counter, stage, group;
    QStringList rows, tabs;
    int off_centre = -1;
    test::WhenShown(form, [&]() {
      tabs = test::TabChain(form);
      off_centre = test::DistanceFromScreenCentre(form);
      caption = form.windowTitle();
      title = Label(form, "BTitle");
      author = Label(form, "BAuthor");
      counter = Label(form, "LSecc");
      stage = Label(form, "ProgDesc");
      group = form.findChild<QGroupBox*>("GroupProg")->title();
      rows = Rows(form);
      test::SaveScreenshot(form, "FDoRestore");
      Button(form, "ButSair")->click();
    });
    // Blocks while the window is shown. The WhenShown action is what ends the call, since it
    // clicks ButSair.
    form.OpenBackup(archive_, rmRestore);
    QCOMPARE(caption, QStringLiteral("Reposição de seguranças"));
    QCOMPARE(title, QStringLiteral("Contabilidade (V.102)"));
    QCOMPARE(author, QStringLiteral("Secretaria"));
    // Before any run the counter names the first of the three sections.
    QCOMPARE(counter, QStringLiteral("1 de 3"));
    QCOMPARE(stage, QStringLiteral("Inactivo"));
    QCOMPARE(group, QStringLiteral("Progresso"));
    // Each row is three figures and then the section's path, with no separator. In these cases the
    // first figure goes to 2 when a section is done, the second counts the files handled, and the
    // third counts the files to handle. Before a run the third figure is each section's file
    // count: 2, 1 and 2.
    QCOMPARE(rows, (QStringList{Row("0    0    2", "src"), Row("0    0    1", "src/sub"),
                                Row("0    0    2", "outro")}));
    // TabChain walks focus from button to button, so this fixes the keyboard order of all six
    // buttons.
    QCOMPARE(tabs, (QStringList{"ButGo", "ButVerificar", "ButVerFicheiros", "DetButton", "BitBtn1",
                                "ButSair"}));
    // The window must open centred on the screen, within 2 pixels, and at its fixed size.
    QVERIFY(off_centre <= 2);
    QCOMPARE(form.size(), QSize(431, 304));
  }

  // The information line says when the opened backup completed: the time in a kept version's
  // dated name, the first volume's last write for LABEL.ZPV.
  void ShowsWhenTheBackupCompleted() {
    // The expected texts use Portuguese day and month names ("Seg", "Dez"), so those names are
    // installed before any date is formatted.
    InstallPortugueseNames();
    // With its manifest, the time the run recorded, whatever the file's time says since.
    const TManifestRead manifest = ReadSetManifest(archive_);
    QCOMPARE(int(manifest.state), int(TManifestState::Good));
    // The volume's last-write time is moved away from what the manifest recorded. The first
    // comparison then shows that the manifest's time wins over the file's time.
    SetFileUtcTime(archive_, SystemLocalSeconds({2026, 12, 7, 14, 5, 9}));
    TFormBackupBrowser browser;
    TFormSelDir picker;
    TFormDoRestore form(browser, picker);
    QString recorded;
    test::WhenShown(form, [&]() {
      recorded = Label(form, "BDate");
      Button(form, "ButSair")->click();
    });
    form.OpenBackup(archive_, rmRestore);
    QCOMPARE(recorded,
             QString::fromStdString("Cópia de " + CompletedDateText(manifest.manifest.completed)));
    // Sets made before manifests: the first volume's last write, or the dated name's time.
    QVERIFY(DeleteFile(ManifestNameOf(archive_)));
    // A copy of the volume under a name with a date-time stamp. The window reads that stamp from
    // the name, not from the file's time.
    const std::string dated = *tmp_ / "dest/CONTAS-20260307-081500.ZPV";
    test::WriteFile(dated, test::ReadFile(archive_));
    // With the manifest deleted, the plain LABEL volume shows its last write, the time set on it
    // above, and the dated copy shows the time in its name. One form serves both openings in turn.
    const QList<QPair<std::string, QString>> cases = {
        {archive_, QStringLiteral("Cópia de Seg, 07/Dez/2026, 14:05:09")},
        {dated, QStringLiteral("Cópia de Sáb, 07/Mar/2026, 08:15:00")},
    };
    for (const auto& [volume, expected] : cases) {
      QString shown, author;
      test::WhenShown(form, [&]() {
        shown = Label(form, "BDate");
        author = Label(form, "BAuthor");
        Button(form, "ButSair")->click();
      });
      form.OpenBackup(volume, rmRestore);
      QCOMPARE(shown, expected);
      // The author comes from the catalogue, so it stays the same whichever volume gives the time.
      QCOMPARE(author, QStringLiteral("Secretaria"));
    }
  }

  void VerifyComparesWithTheDiskAndWritesNothing() {
    // Spoil leaves four files different from their copies and one missing, so the comparison has
    // every kind of result to count.
    Spoil();
    TFormBackupBrowser browser;
    TFormSelDir picker;
    TFormDoRestore form(browser, picker);
    QString caption, stage, group, go;
    QString stage_during, group_during, go_during, counter;
    bool sair_during = true, sair = false;
    QStringList rows;
    QString bar_before, bar, bar_tip, go_tip;
    // Only one answer is queued, for the confirmation; the information box at the end takes none.
    TMessageBox::SetNextAnswer(QMessageBox::Yes);
    test::WhenShown(form, [&]() {
      caption = form.windowTitle();
      bar_before = form.findChild<QProgressBar*>("PTotal")->text();
      go_tip = Button(form, "ButGo")->toolTip();
      // A zero-delay timer queued before the click fires while the run is processing events. These
      // reads therefore see the window mid-run: Sair disabled, the run button reading "&Cancelar",
      // and the group titled "Seguranças".
      QTimer::singleShot(0, [&]() {
        sair_during = Button(form, "ButSair")->isEnabled();
        go_during = Button(form, "ButGo")->text();
        group_during = form.findChild<QGroupBox*>("GroupProg")->title();
      });
      Button(form, "ButGo")->click();
      stage = Label(form, "ProgDesc");
      group = form.findChild<QGroupBox*>("GroupProg")->title();
      go = Button(form, "ButGo")->text();
      sair = Button(form, "ButSair")->isEnabled();
      counter = Label(form, "LSecc");
      rows = Rows(form);
      bar = form.findChild<QProgressBar*>("PTotal")->text();
      QTextDocument tip;
      tip.setHtml(form.findChild<QProgressBar*>("PTotal")->toolTip());
      bar_tip = tip.toPlainText();
      test::SaveScreenshot(form, "FDoRestore-terminado");
      Button(form, "ButSair")->click();
    });
    // An earlier run's summary is not shown when the window opens again.
    form.findChild<QProgressBar*>("PTotal")->setFormat(QStringLiteral("velho"));
    form.OpenBackup(archive_, rmVerify);
    QCOMPARE(caption, QStringLiteral("Verificação de Seguranças"));
    QCOMPARE(bar_before, QStringLiteral("0%"));
    const QString question = QStringLiteral(
        "Comparar cada ficheiro da cópia com o que está no disco? Nada será escrito.");
    QCOMPARE(go_tip, question);
    // The question says what the run does; the counts come at the end, in the box and the bar.
    const QString nothing = QStringLiteral("Nada foi escrito: 0 idênticos, 4 diferentes, 1 em falta");
    QCOMPARE(bar_tip, nothing);
    QVERIFY2(bar.contains(QStringLiteral("Nada foi escrito")), qPrintable(bar));
    const QString at = QString::fromStdString(tmp_->Path());
    // Exactly two boxes: the confirmation, and the report repeating the summary with its counts
    // and the paths grouped as different or missing.
    QCOMPARE(Asked(), (QStringList{question, nothing + QStringLiteral("\n\nIdênticos: 0, diferentes: 4, em falta: 1\n"
                                                 "Diferentes do disco:\n  %1/src/dois.txt\n"
                                                 "  %1/src/um.txt\n  %1/outro/quatro.txt\n"
                                                 "  %1/outro/vazio.txt\nEm falta no disco:\n"
                                                 "  %1/src/sub/tres.txt")
                                      .arg(at)}));
    QVERIFY(TMessageBox::Asked()[0].kind == TBoxKind::Confirmation);
    QVERIFY(TMessageBox::Asked()[1].kind == TBoxKind::Information);
    QVERIFY(!sair_during);
    QCOMPARE(go_during, QStringLiteral("&Cancelar"));
    QCOMPARE(group_during, QStringLiteral("Seguranças"));
    QCOMPARE(stage, QStringLiteral("Terminado"));
    QCOMPARE(group, QStringLiteral("Inactivo..."));
    QCOMPARE(go, QStringLiteral("&Executar"));
    QVERIFY(sair);
    QCOMPARE(counter, QStringLiteral("3 de 3"));
    // After the run every section's first figure is 2; src/sub shows 1 of 1 and the others 2 of 2.
    QCOMPARE(rows, (QStringList{Row("2    2    2", "src"), Row("2    1    1", "src/sub"),
                                Row("2    2    2", "outro")}));
    // Verifying writes nothing: every spoilt file still holds "estragado", and the removed one is
    // still absent.
    for (const auto& [name, content] : files_) {
      if (name != "src/sub/tres.txt")
        QCOMPARE(test::ReadFile(*tmp_ / name), std::string("estragado"));
    }
    QVERIFY(!test::Exists(*tmp_ / "src/sub/tres.txt"));
  }

  // A verification names the damaged volume and file, as its check file shows them; without a
  // check file it says that only the structure could be checked.
  void VerificationNamesWhatIsDamaged() {
    // The check file sits beside the first volume. Removing it leaves only the archive's structure
    // to check, as the second case expects.
    const std::string check = *tmp_ / "dest/CONTAS.ZPC";
    const QString um = QString::fromStdString(*tmp_ / "src/um.txt");
    const QString structure =
        QStringLiteral("Sem ficheiro de verificação: só a estrutura pôde ser verificada.");
    const struct {
      const char* what;
      bool damaged, check_file;
      QString stage;
      QStringList error_has;  // empty: no error box
      bool structure_only;
    } cases[] = {
        {"a damaged file", true, true, QStringLiteral("Erro!"),
         {QStringLiteral("Volumes danificados:\n  ") + QString::fromStdString(archive_),
          QStringLiteral("Ficheiros danificados:\n  ") + um},
         false},
        {"no check file", false, false, QStringLiteral("Terminado"), {}, true},
    };
    for (const auto& c : cases) {
      // The backup is made again for each case, so one case's damage or missing check file does
      // not carry into the next.
      MakeBackup();
      // One bit flipped inside um.txt's stored data; the expected error box then names both the
      // volume and that file.
      if (c.damaged) FlipInside("um.txt");
      if (!c.check_file) QVERIFY(std::remove(check.c_str()) == 0);
      TMessageBox::ClearAsked();
      TFormBackupBrowser browser;
      TFormSelDir picker;
      TFormDoRestore form(browser, picker);
      QString stage;
      TMessageBox::SetNextAnswer(QMessageBox::Yes);
      test::WhenShown(form, [&]() {
        Button(form, "ButGo")->click();
        stage = Label(form, "ProgDesc");
        Button(form, "ButSair")->click();
      });
      form.OpenBackup(archive_, rmVerify);
      QString error, report;
      // Only the last error box and the last information box are kept. An empty error means no
      // error box was shown, which the second case requires.
      for (const auto& box : TMessageBox::Asked()) {
        if (box.kind == TBoxKind::Error) error = box.text;
        if (box.kind == TBoxKind::Information) report = box.text;
      }
      QVERIFY2(stage == c.stage, c.what);
      QVERIFY2(error.isEmpty() == c.error_has.isEmpty(), qPrintable(error));
      for (const QString& part : c.error_has) QVERIFY2(error.contains(part), qPrintable(error));
      QVERIFY2(report.contains(structure) == c.structure_only, qPrintable(report));
    }
  }

  void RestoreAsksOnceAboutNewerFiles() {
    // newer=true dates the spoilt files far after the backup, so all four on disk count as newer
    // than their copies. The missing tres.txt is not among them.
    Spoil(/*newer=*/true);
    TFormBackupBrowser browser;
    TFormSelDir picker;
    TFormDoRestore form(browser, picker);
    QString stage;
    TMessageBox::SetNextAnswer(QMessageBox::Yes);  // Quer mesmo Fazer o Restore ?
    // Não keeps the newer files, so only the missing file is restored.
    TMessageBox::SetNextAnswer(QMessageBox::No);   // keep the newer files
    test::WhenShown(form, [&]() {
      Button(form, "ButGo")->click();
      stage = Label(form, "ProgDesc");
      form.close();
    });
    form.OpenBackup(archive_, rmRestore);
    const auto& asked = TMessageBox::Asked();
    // Three boxes: the confirmation, the question about newer files, and the note saying how many
    // were kept.
    QCOMPARE(asked.size(), size_t(3));
    QVERIFY(asked[1].text.startsWith(
        QStringLiteral(
            "Há 4 ficheiros no destino mais recentes do que as suas cópias:\n%1/src/dois.txt\n")
            .arg(QString::fromStdString(tmp_->Path()))));
    QVERIFY(asked[1].text.endsWith(QStringLiteral(
        "Substituí-los pelas cópias?\nSim: substitui-os. Não: mantém-nos (não são repostos). "
        "Cancelar: não repõe nada.")));
    // The buttons are recorded with No first, the default the header gives to "Não".
    QCOMPARE(asked[1].buttons, (std::vector<TMessageBox::TButton>{QMessageBox::No, QMessageBox::Yes,
                                                                  QMessageBox::Cancel}));
    QCOMPARE(asked[2].text,
             QStringLiteral("4 ficheiros mais recentes do que as suas cópias foram mantidos."));
    QCOMPARE(stage, QStringLiteral("Terminado"));
    // um.txt was newer and kept, so it stays spoilt; tres.txt was missing rather than newer, so it
    // comes back with its backed-up content.
    QCOMPARE(test::ReadFile(*tmp_ / "src/um.txt"), std::string("estragado"));
    QCOMPARE(test::ReadFile(*tmp_ / "src/sub/tres.txt"), files_.at("src/sub/tres.txt"));
  }

  // The first opening runs a restore and leaves a final stage and full bars. The second opening on
  // the same form must show "Inactivo", an empty current file and both bars at zero.
  void ASecondOpeningStartsCleared() {
    TFormBackupBrowser browser;
    TFormSelDir picker;
    TFormDoRestore form(browser, picker);
    TMessageBox::SetNextAnswer(QMessageBox::Yes);
    test::WhenShown(form, [&]() {
      Button(form, "ButGo")->click();
      Button(form, "ButSair")->click();
    });
    form.OpenBackup(archive_, rmRestore);
    QString stage, file = "?";
    int total = -1, file_bar = -1;
    test::WhenShown(form, [&]() {
      stage = Label(form, "ProgDesc");
      file = Label(form, "Actfile");
      total = form.findChild<QProgressBar*>("PTotal")->value();
      file_bar = form.findChild<QProgressBar*>("ActProg")->value();
      form.close();
    });
    form.OpenBackup(archive_, rmRestore);
    QCOMPARE(stage, QStringLiteral("Inactivo"));
    QCOMPARE(file, QString());
    QCOMPARE(total, 0);
    QCOMPARE(file_bar, 0);
  }

  void AnsweringNoRestoresNothing() {
    Spoil();
    TFormBackupBrowser browser;
    TFormSelDir picker;
    TFormDoRestore form(browser, picker);
    QString stage;
    // Não to "Quer mesmo Fazer o Restore ?" starts no run: the stage stays "Inactivo" and the
    // spoilt files stay as they were.
    TMessageBox::SetNextAnswer(QMessageBox::No);
    test::WhenShown(form, [&]() {
      Button(form, "ButGo")->click();
      stage = Label(form, "ProgDesc");
      form.close();
    });
    form.OpenBackup(archive_, rmRestore);
    QCOMPARE(stage, QStringLiteral("Inactivo"));
    QCOMPARE(test::ReadFile(*tmp_ / "src/um.txt"), std::string("estragado"));
  }

  void MudarDestinoSendsTheWholeBackupAndIsDisabledDuringARun() {
    Spoil();
    TFormBackupBrowser browser;
    TFormSelDir picker;
    TFormDoRestore form(browser, picker);
    QStringList rows_after;
    QString picker_start;
    QString stage;
    bool enabled_before = false, enabled_during = true, enabled_after = false;
    TMessageBox::SetNextAnswer(QMessageBox::Yes);
    test::WhenShown(form, [&]() {
      // The picker is modal, so its action must be registered before BitBtn1 is clicked; the click
      // returns only after BitBtn2 closes the picker.
      test::WhenShown(picker, [&]() {
        picker_start = QString::fromStdString(picker.CurrentDirectory());
        // The lines are double-clicked as a user would: first the temporary directory's own name,
        // then novo.
        OpenLine(picker, QString::fromStdString(tmp_->Path()).section('/', -1));
        OpenLine(picker, QStringLiteral("novo"));
        picker.findChild<QPushButton*>("BitBtn2")->click();
      });
      enabled_before = Button(form, "BitBtn1")->isEnabled();
      Button(form, "BitBtn1")->click();
      rows_after = Rows(form);
      // Queued before the run starts, so it fires mid-run, when "&Mudar destino" must be disabled.
      QTimer::singleShot(0, [&]() { enabled_during = Button(form, "BitBtn1")->isEnabled(); });
      Button(form, "ButGo")->click();
      enabled_after = Button(form, "BitBtn1")->isEnabled();
      stage = Label(form, "ProgDesc");
      Button(form, "ButSair")->click();
    });
    form.OpenBackup(archive_, rmRestore);
    // The picker opens at the first section's recorded path.
    QCOMPARE(picker_start, QString::fromStdString(*tmp_ / "src"));
    // Every row shows its section's destination before the run.
    const std::string novo = *tmp_ / "novo";
    // src maps to novo and src/sub to novo/sub. outro is not below src, so its whole recorded path
    // is appended to novo: its row reads novo followed by the full outro path with no separator.
    QCOMPARE(rows_after, (QStringList{Row("0    0    2", "novo"), Row("0    0    1", "novo/sub"),
                                      QStringLiteral("0    0    2") +
                                          QString::fromStdString(novo + (*tmp_ / "outro"))}));
    QVERIFY(enabled_before);
    QVERIFY(!enabled_during);
    QVERIFY(enabled_after);
    QCOMPARE(stage, QStringLiteral("Terminado"));
    // The whole backup lands below the chosen directory; the recorded places are left alone.
    QCOMPARE(test::ReadFile(*tmp_ / "novo/um.txt"), files_.at("src/um.txt"));
    QCOMPARE(test::ReadFile(*tmp_ / "novo/sub/tres.txt"), files_.at("src/sub/tres.txt"));
    QCOMPARE(test::ReadFile(novo + (*tmp_ / "outro/quatro.txt")), files_.at("outro/quatro.txt"));
    QCOMPARE(test::ReadFile(*tmp_ / "src/um.txt"), std::string("estragado"));
    QVERIFY(!test::Exists(*tmp_ / "src/sub/tres.txt"));
    QCOMPARE(test::ReadFile(*tmp_ / "outro/quatro.txt"), std::string("estragado"));
  }

  void MudarDestinoCancelledChangesNothing() {
    TFormBackupBrowser browser;
    TFormSelDir picker;
    TFormDoRestore form(browser, picker);
    QStringList rows_before, rows_after;
    test::WhenShown(form, [&]() {
      rows_before = Rows(form);
      // BitBtn1 of the picker cancels it; the rows must then read as before the click.
      test::WhenShown(picker, [&]() { picker.findChild<QPushButton*>("BitBtn1")->click(); });
      Button(form, "BitBtn1")->click();
      rows_after = Rows(form);
      form.close();
    });
    form.OpenBackup(archive_, rmRestore);
    QCOMPARE(rows_after, rows_before);
  }

  void CancelDuringTheRunEndsCancelado() {
    Spoil();
    TFormBackupBrowser browser;
    TFormSelDir picker;
    TFormDoRestore form(browser, picker);
    QString stage;
    TMessageBox::SetNextAnswer(QMessageBox::Yes);  // Quer mesmo Fazer o Restore ?
    TMessageBox::SetNextAnswer(QMessageBox::Yes);  // Quer mesmo interromper ?
    test::WhenShown(form, [&]() {
      // The timer fires during the run and clicks ButGo again. By then it reads "&Cancelar", so
      // the click asks "Quer mesmo interromper ?", and the second queued Sim cancels.
      QTimer::singleShot(0, [&]() { Button(form, "ButGo")->click(); });
      Button(form, "ButGo")->click();
      stage = Label(form, "ProgDesc");
      form.close();
    });
    form.OpenBackup(archive_, rmRestore);
    QCOMPARE(stage, QStringLiteral("Cancelado"));
    // The report says how many files were restored before the cancel, and where.
    QCOMPARE(Asked(), (QStringList{QStringLiteral("Quer mesmo Fazer o Restore ?"),
                                   QStringLiteral("Quer mesmo interromper ?"),
                                   QStringLiteral("Antes de cancelar, já tinha sido reposto 1 "
                                                  "ficheiro nos seus lugares.")}));
    QVERIFY(TMessageBox::Asked()[2].kind == TBoxKind::Information);
    // The file being expanded (the first in catalogue order) is finished; nothing after it.
    QCOMPARE(test::ReadFile(*tmp_ / "src/dois.txt"), files_.at("src/dois.txt"));
    QCOMPARE(test::ReadFile(*tmp_ / "src/um.txt"), std::string("estragado"));
    QCOMPARE(test::ReadFile(*tmp_ / "outro/quatro.txt"), std::string("estragado"));
  }

  void VerFicheirosOpensTheBrowserOnTheCatalogue() {
    TFormBackupBrowser browser;
    TFormSelDir picker;
    TFormDoRestore form(browser, picker);
    QStringList dirs;
    test::WhenShown(form, [&]() {
      test::WhenShown(browser, [&]() {
        // The browser's top-level items are the section paths, in the order the definition listed
        // them.
        auto* list = browser.findChild<QTreeWidget*>("DirList");
        for (int i = 0; i < list->topLevelItemCount(); ++i) dirs << list->topLevelItem(i)->text(0);
        browser.close();
      });
      Button(form, "ButVerFicheiros")->click();
      form.close();
    });
    form.OpenBackup(archive_, rmRestore);
    QCOMPARE(dirs, (QStringList{QString::fromStdString(*tmp_ / "src"),
                                QString::fromStdString(*tmp_ / "src/sub"),
                                QString::fromStdString(*tmp_ / "outro")}));
  }

  void BrowserRestoresTheTickedFilesOnly() {
    // A single Spoil for all three cases: each restores only dois.txt and tres.txt, so the other
    // three files stay spoilt throughout.
    Spoil();
    struct TCase {
      QString folder;  // "" for the places of the sections
      std::vector<std::string> written;
      TRestoreMode mode;  // a verification window restores the chosen files too
    };
    // Below a chosen folder each section lands in a folder of its own name, src/sub below src.
    const TCase cases[] = {
        {QString::fromStdString(*tmp_ / "alvo"), {"src/dois.txt", "src/sub/tres.txt"}, rmRestore},
        {QString::fromStdString(*tmp_ / "outro-alvo"),
         {"src/dois.txt", "src/sub/tres.txt"},
         rmVerify},
        {QString(), {}, rmRestore},
    };
    // Each case uses a fresh form and a fresh browser, because the ticks and the rows of one
    // restore must not show in the next.
    for (const TCase& c : cases) {
      TFormBackupBrowser browser;
      TFormSelDir picker;
      TFormDoRestore form(browser, picker);
      QString stage;
      QStringList rows;
      test::WhenShown(form, [&]() {
        // The browser is modal inside the modal restore window, so its action is set before
        // ButVerFicheiros is clicked.
        test::WhenShown(browser, [&]() {
          auto* dirs = browser.findChild<QTreeWidget*>("DirList");
          auto* files = browser.findChild<QTreeWidget*>("ListView1");
          // "Nenhum" clears every tick first. Then the whole src/sub section is ticked, and in src
          // only dois.txt is ticked once src is the current item listing its files.
          browser.findChild<QPushButton*>("ButNenhum")->click();
          dirs->topLevelItem(1)->setCheckState(0, Qt::Checked);  // the section src/sub
          dirs->setCurrentItem(dirs->topLevelItem(0));
          files->findItems("dois.txt", Qt::MatchExactly).value(0)->setCheckState(0, Qt::Checked);
          // ButRestore opens the destination dialog modally, so WhenTargetShown polls for it
          // before the click.
          WhenTargetShown([&](TFormRestoreTarget& target) {
            if (c.folder.isEmpty()) {
              // RbOriginal sends each section back to its recorded path; the other cases type a
              // folder and choose RbFolder.
              target.RbOriginal->setChecked(true);
            } else {
              target.EdFolder->setText(c.folder);
              target.RbFolder->setChecked(true);
              test::SaveScreenshot(target, "restore-target");
            }
            target.ButOk->click();
          });
          browser.findChild<QPushButton*>("ButRestore")->click();
        });
        Button(form, "ButVerFicheiros")->click();
        stage = Label(form, "ProgDesc");
        rows = Rows(form);
        form.close();
      });
      form.OpenBackup(archive_, c.mode);
      QCOMPARE(stage, QStringLiteral("Terminado"));
      // Each row counts the chosen files of its section; the one with none stays waiting.
      const std::string base = c.folder.isEmpty() ? tmp_->Path() : c.folder.toStdString();
      // src and src/sub each show one file done of the one chosen, and outro, with nothing chosen,
      // shows 0 0 0.
      QCOMPARE(rows, (QStringList{QString::fromStdString("2    1    1" + base + "/src"),
                                  QString::fromStdString("2    1    1" + base + "/src/sub"),
                                  QString::fromStdString("0    0    0" + base + "/outro")}));
      if (!c.folder.isEmpty()) {
        // FilesBelow must list exactly the two restored files under the chosen folder, with
        // nothing else written there.
        QCOMPARE(test::FilesBelow(c.folder.toStdString()), c.written);
      } else {
        QCOMPARE(test::ReadFile(*tmp_ / "src/dois.txt"), files_.at("src/dois.txt"));
        QCOMPARE(test::ReadFile(*tmp_ / "src/sub/tres.txt"), files_.at("src/sub/tres.txt"));
        for (const char* untouched : {"src/um.txt", "outro/quatro.txt", "outro/vazio.txt"})
          QCOMPARE(test::ReadFile(*tmp_ / untouched), std::string("estragado"));
      }
    }
  }

  void VerificationOffersRepararWhenRecoveryDataCanRepair() {
    struct Case {
      const char* what;
      int recovery;
      bool offered;
    };
    // With Recovery=20 the eight inverted bytes can be rebuilt; with no recovery data the repair
    // button is never offered.
    const Case cases[] = {{"recovery data", 20, true}, {"none", 0, false}};
    for (const Case& c : cases) {
      TMessageBox::ClearAsked();
      MakeBackup(c.recovery);
      const std::string written = test::ReadFile(archive_);
      std::string damaged = written;
      // Inverts eight bytes in the middle of the archive. For an archive of 1000 bytes that would
      // be bytes 500 to 507.
      for (size_t i = damaged.size() / 2; i < damaged.size() / 2 + 8; ++i) damaged[i] = ~damaged[i];
      test::WriteFile(archive_, damaged);
      TFormBackupBrowser browser;
      TFormSelDir picker;
      TFormDoRestore form(browser, picker);
      bool before = true, offered = false, mudar = true, after = true;
      QString stage;
      QString tip;
      test::WhenShown(form, [&]() {
        // The repair button is hidden until a run has found damage it can mend.
        before = Button(form, "RepairButton")->isVisible();
        TMessageBox::SetNextAnswer(QMessageBox::Yes);  // verify
        TMessageBox::SetNextAnswer(QMessageBox::Ok);   // the comparison's counts
        // Fechar in the damage box declines its own offer, so the repair here goes through the
        // window's RepairButton.
        TMessageBox::SetNextAnswer(QMessageBox::No);   // the damage box's own offer: Fechar
        Button(form, "ButGo")->click();
        offered = Button(form, "RepairButton")->isVisible();
        // RepairButton takes the place of "&Mudar destino": exactly one of the two is visible.
        mudar = Button(form, "BitBtn1")->isVisible();
        tip = Button(form, "RepairButton")->toolTip();
        if (offered) {
          TMessageBox::SetNextAnswer(QMessageBox::Yes);  // repair
          Button(form, "RepairButton")->click();
          after = Button(form, "RepairButton")->isVisible();
          stage = Label(form, "ProgDesc");
        }
        Button(form, "ButSair")->click();
      });
      form.OpenBackup(archive_, rmVerify);
      QVERIFY2(!before, c.what);
      QVERIFY2(offered == c.offered, c.what);
      QVERIFY2(mudar == !c.offered, c.what);
      if (!c.offered) {
        // Without recovery data nothing is repaired and the damaged bytes stay as written.
        QCOMPARE(test::ReadFile(archive_), damaged);
        continue;
      }
      QVERIFY2(tip.contains(QStringLiteral("podem reparar")), qPrintable(tip));
      QVERIFY(!after);
      // The repaired archive is opened again: the stage says so instead of "Erro!".
      QCOMPARE(stage, QStringLiteral("Reparado"));
      QCOMPARE(TMessageBox::Asked().back().text,
               QStringLiteral("Reparado o volume 1: %1 (1 bloco reconstruído)")
                   .arg(QString::fromStdString(archive_)));
      // The repair must give back exactly the bytes the backup wrote.
      QVERIFY(test::ReadFile(archive_) == written);
    }
  }

  // "&Verificar" checks the archive against its check file as `salvor-cli verify` does and
  // ends in one box: OK, or what is damaged first with what the recovery data can do, and
  // "&Reparar" in the box when it can mend it. After a repair the window shows the repaired
  // archive, and a second check is OK.
  void VerificarChecksAndOffersTheRepairInItsBox() {
    struct Case {
      const char* what;
      int recovery;   // Recovery= of the definition
      int damaged;    // bytes spoilt in the middle of the archive
      QString has;    // in the box at the end of the check
      bool offered;   // "&Reparar" in the box
    };
    const Case cases[] = {
        {"intact", 20, 0, QStringLiteral("OK: 5 ficheiros verificados"), false},
        {"repairable", 20, 8, QStringLiteral("podem reconstruir"), true},
        {"beyond repair", 5, 60000, QStringLiteral("não chegam para"), false},
        {"no recovery data", 0, 8, QStringLiteral("não tem dados de recuperação"), false},
    };
    for (const Case& c : cases) {
      TMessageBox::ClearAsked();
      MakeBackup(c.recovery);
      const std::string written = test::ReadFile(archive_);
      std::string damaged = written;
      // The damage is capped at half the archive and centred on its middle. For a 1000-byte
      // archive, 8 bytes gives from = 496 and bytes 496 to 503; 60000 is capped to 500, giving
      // from = 250 and bytes 250 to 749.
      const size_t count = std::min(static_cast<size_t>(c.damaged), damaged.size() / 2);
      const size_t from = damaged.size() / 2 - count / 2;
      for (size_t i = from; i < from + count; ++i) damaged[i] = ~damaged[i];
      test::WriteFile(archive_, damaged);
      TFormBackupBrowser browser;
      TFormSelDir picker;
      TFormDoRestore form(browser, picker);
      QString stage, stage_after, summary;
      bool button_after = true;
      std::vector<TMessageBox::TRecord> first, second;
      test::WhenShown(form, [&]() {
        // A single answer: Sim chooses "&Reparar" in the damage box when it is offered, and Ok
        // closes the box otherwise.
        TMessageBox::SetNextAnswer(c.offered ? QMessageBox::Yes : QMessageBox::Ok);
        Button(form, "ButVerificar")->click();
        stage = Label(form, "ProgDesc");
        first = TMessageBox::Asked();
        if (c.offered) {
          stage_after = Label(form, "ProgDesc");
          QTextDocument tip;
          tip.setHtml(form.findChild<QProgressBar*>("PTotal")->toolTip());
          summary = tip.toPlainText();
          button_after = Button(form, "RepairButton")->isVisible();
          test::SaveScreenshot(form, "FDoRestore-reparado");
          TMessageBox::ClearAsked();
          // A second check on the reopened, repaired archive must end in one box saying OK.
          Button(form, "ButVerificar")->click();
          second = TMessageBox::Asked();
          stage = Label(form, "ProgDesc");
        }
        Button(form, "ButSair")->click();
      });
      // The window is opened for restoring; "&Verificar" checks in either mode.
      form.OpenBackup(archive_, rmRestore);
      QVERIFY2(!first.empty(), c.what);
      const TMessageBox::TRecord& box = first.front();
      QVERIFY2(box.text.contains(c.has), qPrintable(box.text));
      // labels[0] is the caption of the box's first custom button, which is "&Reparar" only when
      // the repair is offered.
      QVERIFY2((box.labels.value(0) == QStringLiteral("&Reparar")) == c.offered, c.what);
      if (c.damaged == 0) {
        QCOMPARE(box.text, c.has);
        QVERIFY(box.kind == TBoxKind::Information);
        QCOMPARE(stage, QStringLiteral("Terminado"));
        continue;
      }
      // The damaged volume is named first, before the problems and the recovery data's line.
      QVERIFY2(box.text.startsWith(QStringLiteral("A verificação encontrou ")), qPrintable(box.text));
      // The volume list must come after the opening words (index above 0) and before the line
      // about the recovery data.
      const qsizetype volumes = box.text.indexOf(QStringLiteral("Volumes danificados:\n  ") +
                                                 QString::fromStdString(archive_));
      QVERIFY2(volumes > 0 && volumes < box.text.indexOf(c.has), qPrintable(box.text));
      QVERIFY(box.kind == TBoxKind::Error);
      if (!c.offered) {
        QCOMPARE(box.buttons, std::vector<TMessageBox::TButton>{QMessageBox::Ok});
        QCOMPARE(stage, QStringLiteral("Erro!"));
        QCOMPARE(test::ReadFile(archive_), damaged);
        continue;
      }
      // The last box of the first check is the repair's result, with one block rebuilt in volume
      // 1.
      QCOMPARE(first.back().text, QStringLiteral("Reparado o volume 1: %1 (1 bloco reconstruído)")
                                      .arg(QString::fromStdString(archive_)));
      QVERIFY(test::ReadFile(archive_) == written);
      QCOMPARE(stage_after, QStringLiteral("Reparado"));
      QVERIFY2(summary.contains(QStringLiteral("Reparado o volume 1")), qPrintable(summary));
      QVERIFY(!button_after);
      QCOMPARE(second.size(), size_t(1));
      QCOMPARE(second[0].text, QStringLiteral("OK: 5 ficheiros verificados"));
      QCOMPARE(stage, QStringLiteral("Terminado"));
    }
  }

  // The box at the end of a check that found damage the recovery data can mend, as the user
  // sees it: its own "&Reparar" and "&Fechar" buttons; Fechar leaves the archive as it was and
  // the "&Reparar" button of the window offered.
  void TheDamageBoxShowsRepararAndFechar() {
    MakeBackup(20);
    FlipInside("um.txt");
    const std::string damaged = test::ReadFile(archive_);
    // With scripting off a real QMessageBox is shown, so WhenBoxShown finds it and clicks the
    // button with NoRole or the standard No, which is "&Fechar".
    TMessageBox::SetScripted(false);
    TFormBackupBrowser browser;
    TFormSelDir picker;
    TFormDoRestore form(browser, picker);
    QStringList captions;
    QString text, stage;
    bool offered = false;
    test::WhenShown(form, [&]() {
      WhenBoxShown([&](QMessageBox& box) {
        text = box.text();
        for (QAbstractButton* button : box.buttons()) captions << button->text();
        test::SaveScreenshot(box, "FDoRestore-verificar-reparar");
        for (QAbstractButton* button : box.buttons()) {
          if (box.buttonRole(button) == QMessageBox::NoRole ||
              box.standardButton(button) == QMessageBox::No)
            button->click();
        }
      });
      Button(form, "ButVerificar")->click();
      stage = Label(form, "ProgDesc");
      offered = Button(form, "RepairButton")->isVisible();
      Button(form, "ButSair")->click();
    });
    form.OpenBackup(archive_, rmRestore);
    // Sorted because QMessageBox arranges buttons by the platform's layout, so the order on screen
    // can vary.
    captions.sort();
    QCOMPARE(captions, (QStringList{QStringLiteral("&Fechar"), QStringLiteral("&Reparar")}));
    QVERIFY2(text.contains(QStringLiteral("Volumes danificados:")), qPrintable(text));
    QCOMPARE(stage, QStringLiteral("Erro!"));
    QVERIFY(offered);
    // Fechar must leave the damaged archive as it was, while the window's own RepairButton is now
    // offered.
    QVERIFY(test::ReadFile(archive_) == damaged);
  }

  // A restore that meets damage its recovery data can mend ends in one box that says so, with
  // "&Reparar"; after the repair the window shows "Reparado", not "Erro!".
  void RestoreThatMeetsDamageOffersTheRepair() {
    MakeBackup(20);
    // The pristine bytes are read before the flip, so the comparison at the end shows that the
    // repair rebuilt them exactly.
    const std::string written = test::ReadFile(archive_);
    FlipInside("um.txt");
    TFormBackupBrowser browser;
    TFormSelDir picker;
    TFormDoRestore form(browser, picker);
    QString stage;
    TMessageBox::SetNextAnswer(QMessageBox::Yes);  // Quer mesmo Fazer o Restore ?
    TMessageBox::SetNextAnswer(QMessageBox::Yes);  // Reparar
    test::WhenShown(form, [&]() {
      Button(form, "ButGo")->click();
      stage = Label(form, "ProgDesc");
      Button(form, "ButSair")->click();
    });
    form.OpenBackup(archive_, rmRestore);
    const auto& asked = TMessageBox::Asked();
    // Three boxes: the confirmation, the damage box with its repair offer, and the repair's
    // result.
    QCOMPARE(asked.size(), size_t(3));
    QVERIFY(asked[1].kind == TBoxKind::Error);
    QVERIFY2(asked[1].text.endsWith(
                 QStringLiteral("A cópia está danificada.\n\nOs dados de recuperação podem "
                                "reconstruir os volumes danificados. Reparar agora?")),
             qPrintable(asked[1].text));
    QCOMPARE(asked[1].labels.value(0), QStringLiteral("&Reparar"));
    QVERIFY2(asked[2].text.startsWith(QStringLiteral("Reparado o volume 1")),
             qPrintable(asked[2].text));
    QCOMPARE(stage, QStringLiteral("Reparado"));
    QVERIFY(test::ReadFile(archive_) == written);
  }

  // Closing the window during a run (its frame's button or Alt+F4, and Escape) asks as the run
  // button does: Não, the run goes on; Sim, it is cancelled and the window closes.
  void ClosingDuringARunAsks() {
    // Cases differ by what starts the run, how the close is asked for, and the answer to "Quer
    // mesmo interromper ?". A check asks no confirmation before it starts, so its list has one
    // question only.
    const QString restore = QStringLiteral("Quer mesmo Fazer o Restore ?");
    const QString interrupt = QStringLiteral("Quer mesmo interromper ?");
    const struct {
      const char* what;
      const char* button;  // what starts the run
      bool escape;
      QMessageBox::StandardButton answer;
      QString stage;
      bool closed;
      QStringList asked;
    } cases[] = {
        {"close, Não", "ButGo", false, QMessageBox::No, QStringLiteral("Terminado"), false,
         {restore, interrupt}},
        {"close, Sim", "ButGo", false, QMessageBox::Yes, QStringLiteral("Cancelado"), true,
         {restore, interrupt}},
        {"Escape, Sim", "ButGo", true, QMessageBox::Yes, QStringLiteral("Cancelado"), true,
         {restore, interrupt}},
        {"Verificar, close, Sim", "ButVerificar", false, QMessageBox::Yes,
         QStringLiteral("Cancelado"), true, {interrupt}},
    };
    for (const auto& c : cases) {
      TMessageBox::ClearAsked();
      Spoil();
      TFormBackupBrowser browser;
      TFormSelDir picker;
      TFormDoRestore form(browser, picker);
      QString stage;
      bool shown_after = false;
      // The restore's own confirmation is answered only when the run button asks one, which is
      // when two questions are expected.
      if (c.asked.size() > 1) TMessageBox::SetNextAnswer(QMessageBox::Yes);  // Fazer o Restore
      TMessageBox::SetNextAnswer(c.answer);  // Quer mesmo interromper ?
      test::WhenShown(form, [&]() {
        // Fires during the run. Escape goes through reject and the frame's close through
        // closeEvent, and both must ask before anything stops.
        QTimer::singleShot(0, [&]() {
          if (c.escape) {
            QTest::keyClick(&form, Qt::Key_Escape);
          } else {
            form.close();
          }
        });
        Button(form, c.button)->click();
        stage = Label(form, "ProgDesc");
        shown_after = form.isVisible();
        // On Não the run finished and the window is still up, so Sair closes it and lets
        // OpenBackup return.
        if (shown_after) Button(form, "ButSair")->click();
      });
      form.OpenBackup(archive_, rmRestore);
      QVERIFY2(stage == c.stage, c.what);
      QVERIFY2(shown_after == !c.closed, c.what);
      // A cancelled restore also says what it had already restored (the engine's report).
      const QStringList asked = Asked();
      // A cancelled restore adds its report box ("Antes de cancelar..."); a cancelled check and an
      // uncancelled restore do not.
      const bool reported = c.closed && c.asked.size() > 1;
      QCOMPARE(asked.mid(0, c.asked.size()), c.asked);
      QVERIFY2(asked.size() == c.asked.size() + (reported ? 1 : 0), qPrintable(asked.join('|')));
      if (reported) QVERIFY(asked.last().startsWith(QStringLiteral("Antes de cancelar")));
    }
  }

  void AnArchiveThatCannotBeOpenedIsOfferedItsRepair() {
    // Recovery=100 rebuilds even the whole single file.
    struct Case {
      const char* what;
      bool deleted;  // the archive is gone (else its header is damaged)
      int recovery;
      bool repaired;
    };
    // Recovery=100 is needed to rebuild a volume that is gone altogether; Recovery=20 covers a
    // damaged header; with 0 nothing can be rebuilt.
    const Case cases[] = {{"damaged header", false, 20, true},
                          {"deleted", true, 100, true},
                          {"damaged header, no recovery data", false, 0, false}};
    for (const Case& c : cases) {
      TMessageBox::ClearAsked();
      MakeBackup(c.recovery);
      const std::string written = test::ReadFile(archive_);
      if (c.deleted) {
        std::remove(archive_.c_str());
      } else {
        std::string damaged = written;
        // Inverting the first four bytes spoils the header, so the file is no longer taken for an
        // archive.
        for (size_t i = 0; i < 4; ++i) damaged[i] = ~damaged[i];
        test::WriteFile(archive_, damaged);
      }
      bool repaired = false, shown = false;
      if (c.deleted) {
        // Opening a missing archive throws to the window that asked, which then offers it.
        TMessageBox::SetNextAnswer(QMessageBox::Yes);
        // OpenBackup reports a missing file by throwing, so the deleted case calls the offer
        // directly, with no parent window.
        repaired = OfferRepairOfUnopened(nullptr, archive_);
      } else {
        TFormBackupBrowser browser;
        TFormSelDir picker;
        TFormDoRestore form(browser, picker);
        test::WhenShown(form, [&]() {
          shown = true;
          form.close();
        });
        // Ok closes "not an archive" and Sim accepts the repair. The window appears only if the
        // repaired archive then opens, so shown tells whether the repair succeeded.
        TMessageBox::SetNextAnswer(QMessageBox::Ok);   // not an archive
        TMessageBox::SetNextAnswer(QMessageBox::Yes);  // repair
        form.OpenBackup(archive_, rmRestore);
        repaired = shown;
      }
      QVERIFY2(repaired == c.repaired, c.what);
      // Without recovery data the only box is "not an archive", and OpenBackup returns without
      // showing the window.
      if (!c.repaired) {
        QCOMPARE(Asked(),
                 QStringList{QStringLiteral("O ficheiro não é uma cópia de segurança Salvor.")});
        continue;
      }
      QVERIFY2(test::ReadFile(archive_) == written, c.what);
      const QStringList asked = Asked();
      // Exactly one repair offer, and one line about volume 1 from the repair's result.
      QVERIFY2(asked.filter(QStringLiteral("Reparar agora?")).size() == 1, c.what);
      QVERIFY2(asked.filter(QStringLiteral("volume 1")).size() == 1, qPrintable(asked.join('|')));
    }
  }

  void NotAnArchiveIsRefusedWithoutShowing() {
    // A file whose content is plain text gets the "not an archive" box, and the window is never
    // shown.
    test::WriteFile(*tmp_ / "texto.ZPV", "isto não é uma cópia");
    TFormBackupBrowser browser;
    TFormSelDir picker;
    TFormDoRestore form(browser, picker);
    bool shown = false;
    test::WhenShown(form, [&]() {
      shown = true;
      form.close();
    });
    form.OpenBackup(*tmp_ / "texto.ZPV", rmRestore);
    QVERIFY(!shown);
    QCOMPARE(Asked(),
             QStringList{QStringLiteral("O ficheiro não é uma cópia de segurança Salvor.")});
  }

  void TruncatedArchiveIsRefusedWhenOpened() {
    const std::string bytes = test::ReadFile(archive_);
    // 100 bytes cut from the end. Reading the catalogue runs past the end of the file, and that
    // error reaches the caller with its code and file name.
    test::WriteFile(*tmp_ / "CORTADO.ZPV", bytes.substr(0, bytes.size() - 100));
    TFormBackupBrowser browser;
    TFormSelDir picker;
    TFormDoRestore form(browser, picker);
    bool shown = false;
    test::WhenShown(form, [&]() {
      shown = true;
      form.close();
    });
    int32_t code = 0;
    std::string file;
    try {
      form.OpenBackup(*tmp_ / "CORTADO.ZPV", rmRestore);
    } catch (const TFileError& error) {
      code = error.Code();
      file = error.FileName();
    }
    QVERIFY(!shown);
    QCOMPARE(code, int32_t(kErrReadBeyondEnd));
    QCOMPARE(file, *tmp_ / "CORTADO.ZPV");
  }

  void MissingFileReachesTheCaller() {
    TFormBackupBrowser browser;
    TFormSelDir picker;
    TFormDoRestore form(browser, picker);
    bool thrown = false;
    try {
      // The missing file's error propagates out of OpenBackup, and the window stays hidden.
      form.OpenBackup(*tmp_ / "nada.ZPV", rmRestore);
    } catch (const TFileError& error) {
      thrown = error.Code() == kErrFileNotFound;
    }
    QVERIFY(thrown);
    QVERIFY(!form.isVisible());
  }

 private:
  // Runs action on the message box that is shown next, once it is up (a few seconds at most).
  static void WhenBoxShown(std::function<void(QMessageBox&)> action, int tries = 0) {
    // Polls every 10 ms for a modal QMessageBox and runs action on the first one found. It gives
    // up silently after 500 tries, about five seconds.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      action(*box);
      return;
    }
    if (tries < 500)
      QTimer::singleShot(10, [action, tries]() { WhenBoxShown(action, tries + 1); });
  }
  // Runs action on the destination dialog of "&Repor seleccionados..." once it is up.
  static void WhenTargetShown(std::function<void(TFormRestoreTarget&)> action, int tries = 0) {
    // Scans the top-level widgets for a visible destination dialog, polling every 10 ms up to 500
    // times, as WhenBoxShown does.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* target = qobject_cast<TFormRestoreTarget*>(w);
      if (target && target->isVisible()) {
        action(*target);
        return;
      }
    }
    if (tries < 500)
      QTimer::singleShot(10, [action, tries]() { WhenTargetShown(action, tries + 1); });
  }
  void MakeBackup(int recovery = 0) {
    // A definition with CRLF lines naming the title, author, label and dest; recovery is the
    // Recovery= value, from 0 upwards. Options=6 is passed through unexplained.
    std::string text =
        "[Info]\r\nTitle=Contabilidade\r\nAuthor=Secretaria\r\nLabel=CONTAS\r\nDestination=" +
        (*tmp_ / "dest") + "\r\nSections=3\r\nOptions=6\r\nRecovery=" +
        std::to_string(recovery) + "\r\n";
    int i = 0;
    // Recurse=0 keeps each section to its own directory, so src/sub is a section of its own and
    // not part of src.
    for (const char* dir : {"src", "src/sub", "outro"}) {
      text += "[Section" + std::to_string(++i) + "]\r\nPath=" + (*tmp_ / dir) +
              "\r\nInclude=*.*\r\nExclude=\r\nRecurse=0\r\n";
    }
    test::WriteFile(*tmp_ / "contas.zdf", text);
    TSilentBackupView view;
    TBackupEngine engine(view);
    // The backup engine is opened on the definition, lists its files, runs to the end and must
    // report completion; the archive in dest is then ready for the case.
    QVERIFY(engine.Open(*tmp_ / "contas.zdf"));
    engine.PrepareList();
    engine.Run();
    QVERIFY(engine.Completed());
  }
  // Overwrites or removes the backed-up files; the overwritten ones are dated long before the
  // backup, or long after it when newer.
  void Spoil(bool newer = false) {
    const int32_t year = newer ? 2090 : 2001;
    // A packed DOS date-time: year minus 1980 from bit 25, month 1 at bit 21, day 1 at bit 16,
    // time zero. The year 2001 gives 21 << 25; 2090 gives 110, within the field's 127.
    const int32_t when =
        static_cast<int32_t>(static_cast<uint32_t>(year - 1980) << 25 | 1u << 21 | 1u << 16);
    for (const auto& [name, content] : files_) {
      test::WriteFile(*tmp_ / name, "estragado");
      SetFileDosTime(*tmp_ / name, when);
    }
    // tres.txt is removed after being overwritten, so it is the only file missing from the disk.
    std::remove((*tmp_ / "src/sub/tres.txt").c_str());
  }
  // Flips one bit in the middle of the stored bytes of the archive's entry named name.
  void FlipInside(const std::string& name) {
    // A quiet engine opens the archive only to find the entry's position; it is closed again
    // before the file is rewritten.
    TQuietRestoreView quiet;
    TRestoreEngine engine(quiet);
    QVERIFY(engine.OpenArchive(archive_, rmRestore));
    int64_t at = -1;
    for (const auto& section : engine.Catalogue().Sections) {
      for (int32_t j = 0; j < section->FileCount; ++j) {
        const TFileItem item = section->GetFile(j);
        // Past the entry's head (its name, Compressed and StoredSize), inside its LZSS stream.
        if (item.Name == name) at = item.DataPos + 20 + item.StoredSize / 2;
      }
    }
    engine.CloseArchive();
    QVERIFY(at > 0);
    std::string bytes = test::ReadFile(archive_);
    // XOR with 0x10 flips a single bit of that byte, damage small enough for recovery data to
    // rebuild.
    bytes[static_cast<size_t>(at)] ^= 0x10;
    test::WriteFile(archive_, bytes);
  }
  static void OpenLine(QWidget& picker, const QString& line) {
    auto* list = picker.findChild<QListWidget*>("DirList");
    // QVERIFY2 fails the case, naming the line, when the picker does not list it.
    QListWidgetItem* item = list->findItems(line, Qt::MatchExactly).value(0);
    QVERIFY2(item, qPrintable(line));
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);  // a double click starts so
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  }
  QString Row(const char* head, const char* dir) const {
    // Matches a SecList row: the figures, then the section's full path, joined with no separator.
    return QString::fromLatin1(head) + QString::fromStdString(*tmp_ / dir);
  }
  static QStringList Rows(QWidget& form) {
    // The texts of the section rows, top to bottom.
    auto* list = form.findChild<QListWidget*>("SecList");
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
  }
  static QString Label(QWidget& form, const char* name) {
    return form.findChild<QLabel*>(QString::fromLatin1(name))->text();
  }
  static QPushButton* Button(QWidget& form, const char* name) {
    // qFatal aborts the whole test program with the button's name, so a renamed button is reported
    // at once and its null pointer is never used.
    auto* button = form.findChild<QPushButton*>(QString::fromLatin1(name));
    if (!button) qFatal("no button %s", name);
    return button;
  }
  static QStringList Asked() {
    // Only the texts, in the order the boxes were asked, for comparing with a QStringList.
    QStringList texts;
    for (const auto& record : TMessageBox::Asked()) texts << record.text;
    return texts;
  }

  // Set in init and reset in cleanup; the tree holds the sources, dest with the archive, and novo.
  std::unique_ptr<test::TTempDir> tmp_;
  // Relative path to original content; Spoil, the init loop and the restore checks all walk this
  // map.
  std::map<std::string, std::string> files_;
  std::string archive_;
};

// Creates the QApplication the widgets need and runs each private slot in turn, with init and
// cleanup around each one.
QTEST_MAIN(TestDoRestore)
#include "FDoRestore_test.moc"
