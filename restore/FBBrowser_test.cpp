// The backup browser: its columns and texts for a known catalogue, and switching sections.
#include "restore/FBBrowser.h"

#include <QHeaderView>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <numeric>

#include "definitions/TMyBackup.h"
#include "restore/FRestoreTarget.h"
#include "routines/Wrotinas.h"
#include "tests/support/WindowTestKit.h"

using namespace salvor;

namespace {

// A time of 0 is no real date, so files built without one show "(data inválida)".
TFileItem File(const std::string& name, int32_t size, int32_t stored, uint8_t compressed,
               int32_t time = 0) {
  TFileItem item;
  item.Name = name;
  item.Size = size;
  item.StoredSize = stored;
  item.Compressed = compressed;
  item.Time = time;
  return item;
}

}  // namespace

// Each check runs inside the test::WhenShown callback, because ShowContents blocks in exec() until
// the dialog is closed. The values are compared after ShowContents returns.
class TestBackupBrowser : public QObject {
  Q_OBJECT

 private slots:
  // Gives the "Dez" month abbreviation that the date column is expected to show.
  void initTestCase() { InstallPortugueseNames(); }

  // Three sections with 4, 1 and 2 files, 7 in all; the selection counts in the later tests follow
  // from these.
  void init() {
    catalogue_ = std::make_unique<TMyBackup>();
    const int32_t dos = DateTimeToDosTime(EncodeDateTime(2023, 12, 7, 14, 3, 22));
    AddSection(
        "/dados/contas",
        {File("balanço.xls", 1048576, 1048576, 0, dos), File("notas.txt", 1000, 400, 1, dos),
         File("maior.bin", 1000, 1125, 1, dos), File("vazio.txt", 0, 0, 1, dos)});
    AddSection("/dados/cartas", {File("carta.doc", 2048, 1024, 1, dos)});
    AddSection("/dados/fotos", {File("a.jpg", 10, 10, 0, dos), File("b.jpg", 20, 20, 0, dos)});
  }
  void cleanup() { catalogue_.reset(); }

  void ShowsSectionsAndTheFirstSectionsFiles() {
    TFormBackupBrowser browser;
    QStringList dirs, headers;
    QList<QStringList> rows;
    int selected = -1;
    QList<int> widths, alignments, needed;
    int view_width = 0;
    test::WhenShown(browser, [&]() {
      auto* dir_list = Find(browser, "DirList");
      dirs = Column(*dir_list, 0);
      selected = dir_list->selectedItems().size();
      auto* files = Find(browser, "ListView1");
      for (int c = 0; c < files->columnCount(); ++c) {
        headers << files->headerItem()->text(c);
        widths << files->columnWidth(c);
        // Computed the same way as the browser's NeededWidth, so the expected widths can be
        // derived here.
        needed << std::max(static_cast<QAbstractItemView*>(files)->sizeHintForColumn(c),
                           files->header()->sectionSizeHint(c));
        // Only the horizontal part of the alignment is compared.
        alignments << (files->topLevelItem(0)->textAlignment(c) & Qt::AlignHorizontal_Mask);
      }
      rows = Rows(*files);
      view_width = files->viewport()->width();
      test::SaveScreenshot(browser, "FBBrowser");
      browser.close();
    });
    browser.ShowContents(*catalogue_);

    QCOMPARE(browser.windowTitle(), QStringLiteral("Reposição de Seguranças"));
    QCOMPARE(browser.size(), QSize(693, 322));
    QCOMPARE(dirs, (QStringList{"/dados/contas", "/dados/cartas", "/dados/fotos"}));
    QCOMPARE(selected, 0);
    QCOMPARE(headers,
             (QStringList{"Nome", "Tamanho", "Data, hora", "Compressão", "Comprimido", "Vol"}));
    // The given widths, wider only where a text would not fit; the names' column gives up the
    // room that the others took, so that the short names here leave every column in view.
    const QList<int> given{126, 70, 120, 75, 70, 30};
    // Columns 1 to 5 get exactly the larger of their default width and the width their texts need.
    // The names column lies between its need and its default, and the total fits the viewport.
    for (int c = 1; c < given.size(); ++c) QCOMPARE(widths[c], std::max(given[c], needed[c]));
    QVERIFY(widths[0] >= needed[0]);
    QVERIFY(widths[0] <= given[0]);
    QVERIFY(std::accumulate(widths.begin(), widths.end(), 0) <= view_width);
    const int left = Qt::AlignLeft, right = Qt::AlignRight;
    QCOMPARE(alignments, (QList<int>{left, right, left, left, right, right}));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0], (QStringList{"balanço.xls", "1,048,576", "07 Dez 2023,14:03:22", "nenhuma",
                                   "1,048,576", "0"}));
    QCOMPARE(rows[1][3], QStringLiteral("normal (60%)"));
    QCOMPARE(rows[1][4], QStringLiteral("400"));
    QCOMPARE(rows[2][3], QStringLiteral("normal (-12%)"));
    QCOMPARE(rows[3][3], QStringLiteral("normal (0%)"));
  }

  void SelectingASectionListsItsFiles() {
    TFormBackupBrowser browser;
    QStringList third, first_again;
    test::WhenShown(browser, [&]() {
      auto* dir_list = Find(browser, "DirList");
      auto* files = Find(browser, "ListView1");
      dir_list->setCurrentItem(dir_list->topLevelItem(2));
      third = Column(*files, 0);
      // A real click on the first section goes through the selection signal, like setCurrentItem
      // above.
      QTest::mouseClick(dir_list->viewport(), Qt::LeftButton, {},
                        dir_list->visualItemRect(dir_list->topLevelItem(0)).center());
      first_again = Column(*files, 0);
      browser.close();
    });
    browser.ShowContents(*catalogue_);
    QCOMPARE(third, (QStringList{"a.jpg", "b.jpg"}));
    QCOMPARE(first_again, (QStringList{"balanço.xls", "notas.txt", "maior.bin", "vazio.txt"}));
  }

  void TicksAreASelectionAndTheFilterNarrowsTheList() {
    TFormBackupBrowser browser;
    QList<Qt::CheckState> opened, after_section, after_file;
    QStringList by_mask, by_text;
    TEntryPicks asked;
    std::string asked_target = "-";
    TBrowserActions actions;
    actions.restore = [&](const TEntryPicks& picks, const std::string& target) {
      asked = picks;
      asked_target = target;
    };
    test::WhenShown(browser, [&]() {
      auto* dirs = Find(browser, "DirList");
      auto* files = Find(browser, "ListView1");
      // Three section ticks followed by the four rows of the first section, which ShowContents
      // lists.
      opened = States(*dirs) + States(*files);
      // With no filter, "Nenhum" unpicks the whole backup.
      browser.findChild<QPushButton*>("ButNenhum")->click();
      // Setting the check state fires itemChanged, so DirListTick picks both files of fotos. The
      // listed contas rows stay unticked.
      dirs->topLevelItem(2)->setCheckState(0, Qt::Checked);  // fotos: both files
      after_section = States(*dirs) + States(*files);
      // Picking one of contas's four files makes its section partial.
      files->topLevelItem(1)->setCheckState(0, Qt::Checked);  // contas: notas.txt
      after_file = States(*dirs);
      auto* filter = browser.findChild<QLineEdit*>("EdFiltro");
      // The mask matches without regard to case.
      filter->setText("*.TXT");
      by_mask = Visible(*files);
      // A substring match ignoring case, so "AIO" finds maior.bin.
      filter->setText("AIO");
      by_text = Visible(*files);
      // With the filter cleared, nothing ticked is hidden, so no picks can be left out.
      filter->clear();
      // Confirmed with the places of the sections, as the destination dialog opens.
      QTimer::singleShot(0, [&]() {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* t = qobject_cast<TFormRestoreTarget*>(w); t && t->isVisible()) {
            t->RbOriginal->setChecked(true);
            t->ButOk->click();
          }
      });
      browser.findChild<QPushButton*>("ButRestore")->click();
    });
    browser.ShowContents(*catalogue_, actions);
    const auto on = Qt::Checked, off = Qt::Unchecked, part = Qt::PartiallyChecked;
    QCOMPARE(opened, (QList<Qt::CheckState>{on, on, on, on, on, on, on}));
    QCOMPARE(after_section, (QList<Qt::CheckState>{off, off, on, off, off, off, off}));
    QCOMPARE(after_file, (QList<Qt::CheckState>{part, off, on}));
    QCOMPARE(by_mask, (QStringList{"notas.txt", "vazio.txt"}));
    QCOMPARE(by_text, (QStringList{"maior.bin"}));
    QCOMPARE(asked, (TEntryPicks{{false, true, false, false}, {false}, {true, true}}));
    QCOMPARE(asked_target, std::string());
  }

  void EmptyCatalogueShowsEmptyLists() {
    TMyBackup empty;
    TFormBackupBrowser browser;
    int dirs = -1, files = -1;
    test::WhenShown(browser, [&]() {
      dirs = Find(browser, "DirList")->topLevelItemCount();
      files = Find(browser, "ListView1")->topLevelItemCount();
      browser.close();
    });
    browser.ShowContents(empty);
    QCOMPARE(dirs, 0);
    QCOMPARE(files, 0);
  }

  void TheSelectionMeansWhatTheFilterShows() {
    struct TCase {
      bool leave_out;
      TEntryPicks expected;
    };
    // Leaving hidden files out keeps only notas.txt. Otherwise "Seleccionar tudo" has re-ticked
    // it, so all 7 files go.
    const TCase cases[] = {
        {true, {{false, true, false, false}, {false}, {false, false}}},
        {false, {{true, true, true, true}, {true}, {true, true}}},
    };
    for (const TCase& c : cases) {
      TFormBackupBrowser browser;
      TEntryPicks asked;
      std::string asked_target;
      QString info_filtered, info_after_none, count, leave, example;
      bool folder_default = false;
      TBrowserActions actions;
      actions.restore = [&](const TEntryPicks& picks, const std::string& target) {
        asked = picks;
        asked_target = target;
      };
      actions.into_folder = [](const std::string& folder, int section) {
        return folder + "/S" + std::to_string(section);
      };
      test::WhenShown(browser, [&]() {
        auto* files = Find(browser, "ListView1");
        auto* filter = browser.findChild<QLineEdit*>("EdFiltro");
        auto* info = browser.findChild<QLabel*>("LSelInfo");
        filter->setText("nota");
        info_filtered = info->text();
        // "Nenhum" and "Seleccionar tudo" act on the one row shown.
        browser.findChild<QPushButton*>("ButNenhum")->click();
        info_after_none = info->text();
        // Re-ticks the visible row only, so all four contas rows are ticked again.
        browser.findChild<QPushButton*>("ButTudo")->click();
        QCOMPARE(States(*files), (QList<Qt::CheckState>{Qt::Checked, Qt::Checked, Qt::Checked,
                                                        Qt::Checked}));
        QTimer::singleShot(0, [&]() {
          for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* t = qobject_cast<TFormRestoreTarget*>(w);
            if (!t || !t->isVisible()) continue;
            folder_default = t->RbFolder->isChecked();
            leave = t->CbLeaveHidden->text();
            // Typing a folder refreshes the example: the test's into_folder gives "/r/S0", and
            // notas.txt is the first visible picked file.
            t->EdFolder->setText("/r");
            example = t->LExample->text();
            if (c.leave_out) test::SaveScreenshot(*t, "restore-target-filtered");
            t->CbLeaveHidden->setChecked(c.leave_out);
            count = t->LCount->text();
            t->ButOk->click();
          }
        });
        browser.findChild<QPushButton*>("ButRestore")->click();
      });
      browser.ShowContents(*catalogue_, actions);
      QCOMPARE(info_filtered,
               QStringLiteral("7 ficheiros seleccionados de 7 (6 escondidos pelo filtro)"));
      QCOMPARE(info_after_none,
               QStringLiteral("6 ficheiros seleccionados de 7 (6 escondidos pelo filtro)"));
      QVERIFY(folder_default);
      // The leave-out box names the 6 picked files that the filter hides.
      QCOMPARE(leave, QStringLiteral("&Deixar de fora 6 ficheiros seleccionados que o filtro esconde"));
      QCOMPARE(example, QStringLiteral("Por exemplo: /r/S0/notas.txt"));
      QCOMPARE(count, c.leave_out ? QStringLiteral("Repor 1 ficheiro seleccionado:")
                                  : QStringLiteral("Repor 7 ficheiros seleccionados:"));
      QCOMPARE(asked, c.expected);
      QCOMPARE(asked_target, std::string("/r"));
    }
  }

  void AFoundFileIsTheOnlyOneTicked() {
    TFormBackupBrowser browser;
    QList<Qt::CheckState> dirs, files;
    QString info;
    test::WhenShown(browser, [&]() {
      dirs = States(*Find(browser, "DirList"));
      files = States(*Find(browser, "ListView1"));
      info = browser.findChild<QLabel*>("LSelInfo")->text();
      test::SaveScreenshot(browser, "FBBrowser-found");
      browser.close();
    });
    // Section 0, file 1 is notas.txt, so contas shows partial and the other sections show
    // unticked.
    browser.ShowContents(*catalogue_, {}, 0, 1);
    const auto on = Qt::Checked, off = Qt::Unchecked;
    QCOMPARE(dirs, (QList<Qt::CheckState>{Qt::PartiallyChecked, off, off}));
    QCOMPARE(files, (QList<Qt::CheckState>{off, on, off, off}));
    QCOMPARE(info, QStringLiteral("Só o ficheiro encontrado está seleccionado: notas.txt"));
  }

  void NamesThatAreNotUtf8AreShownWithTheirBytesEscaped() {
    catalogue_ = std::make_unique<TMyBackup>();
    // Names with a byte that is not valid UTF-8 are shown with that byte written as a backslash
    // escape, in the section list, the file list and the found-file text alike.
    AddSection("/dados/f\xE9rias", {File("a.txt", 1, 1, 0), File("nome\xE9.txt", 1, 1, 0)});
    TFormBackupBrowser browser;
    QStringList dirs, files;
    QString info;
    test::WhenShown(browser, [&]() {
      dirs = Column(*Find(browser, "DirList"), 0);
      files = Column(*Find(browser, "ListView1"), 0);
      info = browser.findChild<QLabel*>("LSelInfo")->text();
      browser.close();
    });
    browser.ShowContents(*catalogue_, {}, 0, 1);
    QCOMPARE(dirs, QStringList{QStringLiteral("/dados/f\\xE9rias")});
    QCOMPARE(files, (QStringList{"a.txt", QStringLiteral("nome\\xE9.txt")}));
    QCOMPARE(info, QStringLiteral("Só o ficheiro encontrado está seleccionado: nome\\xE9.txt"));
  }

  // A link is shown with its target; the filter still matches its name alone.
  void LinksShowTheirTargets() {
    // A fourth section, at index 3; link_target below returns a target only for its first file.
    AddSection("/dados/ligacoes", {File("atalho", 5, 5, 3), File("notas.txt", 5, 5, 0)});
    const std::string target = "a.txt";
    TBrowserActions actions;
    actions.link_target = [&target](int s, int f) -> const std::string* {
      return s == 3 && f == 0 ? &target : nullptr;
    };
    TFormBackupBrowser browser;
    QStringList names, by_mask;
    test::WhenShown(browser, [&]() {
      // Shows the new section directly, since ShowContents lists the first section.
      browser.ShowSectionFiles(3);
      auto* files = Find(browser, "ListView1");
      names = Column(*files, 0);
      // "atalho -> a.txt" ends in .txt but stays hidden, because the filter matches the stored
      // name alone.
      browser.findChild<QLineEdit*>("EdFiltro")->setText("*.txt");
      by_mask = Visible(*files);
      browser.close();
    });
    browser.ShowContents(*catalogue_, actions);
    QCOMPARE(names, (QStringList{"atalho -> a.txt", "notas.txt"}));
    QCOMPARE(by_mask, (QStringList{"notas.txt"}));
  }

  void ShowSectionFilesOutOfRangeEmptiesTheList() {
    TFormBackupBrowser browser;
    int files = -1;
    test::WhenShown(browser, [&]() {
      // There is no section 7, so the list empties and shown_section_ becomes -1.
      browser.ShowSectionFiles(7);
      files = Find(browser, "ListView1")->topLevelItemCount();
      browser.close();
    });
    browser.ShowContents(*catalogue_);
    QCOMPARE(files, 0);
  }

 private:
  void AddSection(const std::string& path, const std::vector<TFileItem>& files) {
    // Files are added in the given order, which the row checks in these tests expect.
    TBackupSection* section = catalogue_->Section(catalogue_->NewSection());
    section->SetPath(path);
    for (const TFileItem& f : files) section->PutFile(-1, f);
  }
  static QTreeWidget* Find(QWidget& window, const char* name) {
    auto* w = window.findChild<QTreeWidget*>(QString::fromLatin1(name));
    // Ends the run at once if a control's object name no longer matches the name the constructor
    // sets.
    if (!w) qFatal("no control %s", name);
    return w;
  }
  static QList<Qt::CheckState> States(QTreeWidget& view) {
    QList<Qt::CheckState> states;
    for (int i = 0; i < view.topLevelItemCount(); ++i) states << view.topLevelItem(i)->checkState(0);
    return states;
  }
  static QStringList Visible(QTreeWidget& view) {
    QStringList names;
    for (int i = 0; i < view.topLevelItemCount(); ++i)
      if (!view.topLevelItem(i)->isHidden()) names << view.topLevelItem(i)->text(0);
    return names;
  }
  static QStringList Column(QTreeWidget& view, int column) {
    QStringList texts;
    for (int i = 0; i < view.topLevelItemCount(); ++i) texts << view.topLevelItem(i)->text(column);
    return texts;
  }
  static QList<QStringList> Rows(QTreeWidget& view) {
    QList<QStringList> rows;
    for (int i = 0; i < view.topLevelItemCount(); ++i) {
      QStringList row;
      for (int c = 0; c < view.columnCount(); ++c) row << view.topLevelItem(i)->text(c);
      rows << row;
    }
    return rows;
  }

  // Rebuilt in init for each test; NamesThatAreNotUtf8AreShownWithTheirBytesEscaped replaces it
  // with its own catalogue.
  std::unique_ptr<TMyBackup> catalogue_;
};

// QTEST_MAIN creates the application object that the widgets need and runs every private slot as a
// test.
QTEST_MAIN(TestBackupBrowser)
#include "FBBrowser_test.moc"
