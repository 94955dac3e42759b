// The main window's menu bar over the program's real windows: each item opens what its button or
// popup item opens, its shortcuts, its access keys, its items during a run; F1 in the main
// window, the editor and the restore window opens the help at their topics (the English page
// with the same topics); "Acerca do Salvor"; "Idioma".
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QtTest>
#include <functional>
#include <memory>

#include "backup/DoBackup.h"
#include "editors/EdBackup.h"
#include "editors/fSeldir.h"
#include "manager/BackGest.h"
#include "manager/FAbout.h"
#include "manager/Language.h"
#include "manager/LibraryVersions.h"
#include "manager/SettingsLocation.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "restore/FBBrowser.h"
#include "restore/FDoRestore.h"
#include "routines/Wrotinas.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowTestKit.h"
#include "widgets/HelpKey.h"
#include "widgets/HelpWindow.h"
#include "widgets/MessageBoxes.h"
#include "widgets/QtText.h"

using namespace salvor;

namespace {

// The anchors of a help page as the browser reads it.
QSet<QString> AnchorsOf(const QTextDocument& document) {
  QSet<QString> anchors;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      for (const QString& name : it.fragment().charFormat().anchorNames()) anchors.insert(name);
    }
  }
  return anchors;
}

// The access key of a caption ("&Ficheiro" gives "F"), "" for none.
QString AccessKey(const QString& caption) {
  return QKeySequence::mnemonic(caption).toString().remove(QStringLiteral("Alt+")).toUpper();
}

QStringList DuplicateKeys(const QStringList& captions) {
  QStringList seen, duplicates;
  for (const QString& caption : captions) {
    const QString key = AccessKey(caption);
    if (key.isEmpty()) continue;
    if (seen.contains(key)) duplicates << caption;
    seen << key;
  }
  return duplicates;
}

// The help window that F1 or the menu opened over window (null when none is open).
THelpWindow* HelpOver(QWidget& window) {
  auto* help = window.findChild<THelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
  return help != nullptr && help->isVisible() ? help : nullptr;
}

}  // namespace

class TestMainMenu : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    InstallPortugueseNames();
    InstallHelpKey(*qApp);
    start_dir_ = CurrentDirectory();
  }

  void init() {
    TMessageBox::SetScripted(true);
    TMessageBox::ClearAsked();
    tmp_ = std::make_unique<test::TTempDir>();
    settings_dir_ = *tmp_ / "conf";
    setenv(kSettingsDirVariable, settings_dir_.c_str(), 1);
    test::WriteFile(*tmp_ / "dados/contas.txt", std::string(3000, 'c'));
    MakePath(*tmp_ / "copias");
    definition_ = *tmp_ / "defs/CONTAS.ZDF";
    test::WriteFile(definition_, "[Info]\r\nTitle=Contabilidade\r\nAuthor=Secretaria\r\n"
                                 "Date=37622\r\nLabel=CONTAS\r\nDestination=" +
                                     *tmp_ / "copias" +
                                     "\r\nSections=1\r\nOptions=6\r\n[Section1]\r\nPath=" +
                                     *tmp_ / "dados" + "\r\nInclude=*.*\r\nRecurse=0\r\n");
    // The definition listed and selected, as a earlier session left it.
    test::WriteFile(SettingsFileIn(settings_dir_),
                    "[BackupList]\r\nFiles=1\r\nSelected=0\r\nFile0=" + definition_ +
                        "\r\n[RestoreList]\r\nFiles=0\r\n");
    manager_ = std::make_unique<TFormBackupManager>();
    browser_ = std::make_unique<TFormBackupBrowser>();
    picker_ = std::make_unique<TFormSelDir>();
    do_backup_ = std::make_unique<TFormDoBackup>();
    do_restore_ = std::make_unique<TFormDoRestore>(*browser_, *picker_);
    editor_ = std::make_unique<TFormEditarBackups>();
    manager_->SetWindows(do_backup_.get(), do_restore_.get(), editor_.get());
  }

  void cleanup() {
    if (manager_->isVisible()) manager_->close();
    editor_.reset();
    do_restore_.reset();
    do_backup_.reset();
    picker_.reset();
    browser_.reset();
    manager_.reset();
    unsetenv(kSettingsDirVariable);
    SetCurrentDirectory(start_dir_);
    TMessageBox::SetScripted(false);
    tmp_.reset();
  }

  // Each item opens the window that its button (or popup item) opens, on the same thing.
  void EachItemOpensWhatItsButtonOpens() {
    manager_->show();
    RunSelected();
    manager_->RestList->setCurrentRow(0);
    struct Case {
      const char* item;
      std::function<void()> other;  // the button or popup item it stands for
      QString opens;                // objectName and title of the window that opens
    };
    TFormBackupManager& m = *manager_;
    const Case cases[] = {
        {"MINova", [&] { m.ButNova->click(); }, "NewDialog Nome do ficheiro da nova definição"},
        {"MIExistente", [&] { m.ButExistente->click(); },
         "OpenDialog1 Indique ficheiros de definição de backup..."},
        {"MIExecutar", [&] { m.BitBtn1->click(); }, "FormDoBackup"},
        {"MIEditar", [&] { m.BitBtn2->click(); }, "FormEditarBackups"},
        {"LMVers", [&] { m.LMVers->trigger(); }, "FormVersions Versões de Contabilidade"},
        {"MIRepor", [&] { m.ButDoRest->click(); }, "FormDoRestore Reposição de seguranças"},
        {"MIVerificar", [&] { m.RMVerif->trigger(); }, "FormDoRestore Verificação de Seguranças"},
        {"MIOutro", [&] { m.ButOutro->click(); }, "OpenDialog2 Indique um ficheiro de backup..."},
        {"MIProcurar", [&] { m.ButProcurar->click(); },
         "FormFindFile Procurar ficheiro nas cópias recentes"},
    };
    for (const Case& c : cases) {
      QAction* item = MenuItem(c.item);
      QVERIFY2(item != nullptr, c.item);
      QVERIFY2(item->isEnabled(), c.item);
      const QString from_menu = Opens([&] { item->trigger(); });
      const QString from_button = Opens(c.other);
      QVERIFY2(from_menu.startsWith(c.opens), qPrintable(QString(c.item) + ": " + from_menu));
      QCOMPARE(from_menu, from_button);
    }

    MenuItem("MIRemover")->trigger();  // as "Remover definição": the entry goes, the file stays
    QCOMPARE(manager_->BackList->count(), 0);
    QVERIFY(test::Exists(definition_));
    MenuItem("MISair")->trigger();
    QVERIFY(!manager_->isVisible());
    QVERIFY(test::Exists(SettingsFileIn(settings_dir_)));  // written as on closing
  }

  void ShortcutsOpenTheirWindows() {
    manager_->show();
    struct Case {
      QKeySequence keys;
      QWidget* focus;
      QString opens;
    };
    const Case cases[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_F), manager_->BackList, "FormFindFile"},
        {QKeySequence(Qt::CTRL | Qt::Key_N), manager_->BackList, "NewDialog"},
        {QKeySequence(Qt::CTRL | Qt::Key_H), manager_->BackList, "FormVersions"},  // as it was
    };
    for (const Case& c : cases) {
      manager_->activateWindow();  // back from the last case's dialog
      QTRY_COMPARE(QApplication::activeWindow(), manager_.get());
      c.focus->setFocus();
      const QString opened = Opens([&] { QTest::keySequence(c.focus, c.keys); });
      QVERIFY2(opened.startsWith(c.opens), qPrintable(c.keys.toString() + ": " + opened));
    }
    manager_->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), manager_.get());
    QTest::keySequence(manager_->BackList, QKeySequence(Qt::CTRL | Qt::Key_Q));
    QVERIFY(!manager_->isVisible());
  }

  // The items that act on a selection are enabled only with one; during a run only Sair and
  // the help stay, and afterwards every item is as it was.
  void ItemsFollowTheSelectionAndRuns() {
    manager_->show();
    const QStringList on_definition{"MIExecutar", "MIEditar", "MIRemover", "LMVers"};
    const QStringList on_backup{"MIRepor", "MIVerificar"};
    manager_->BackList->clearSelection();
    for (const QString& name : on_definition + on_backup)
      QVERIFY2(!MenuItem(name)->isEnabled(), qPrintable(name));
    manager_->BackList->setCurrentRow(0);
    for (const QString& name : on_definition)
      QVERIFY2(MenuItem(name)->isEnabled(), qPrintable(name));

    QStringList enabled_during_run;
    test::WhenShown(*do_backup_, [&] {
      for (QMenu* menu : {manager_->MFicheiro, manager_->MCopias, manager_->MAjuda}) {
        for (QAction* item : menu->actions())
          if (!item->isSeparator() && item->isEnabled()) enabled_during_run << item->objectName();
      }
      do_backup_->reject();
    });
    manager_->BitBtn1->click();
    QCOMPARE(enabled_during_run, (QStringList{"MISair", "MIAjuda"}));
    for (const QString& name : on_definition)
      QVERIFY2(MenuItem(name)->isEnabled(), qPrintable(name));
    QVERIFY(MenuItem("MINova")->isEnabled());
    QVERIFY(!MenuItem("MIRepor")->isEnabled());  // still no recent backup selected
  }

  // The menu titles, each menu's items, and the titles with the buttons of each page, have one
  // access key each; the described window keeps its place and size under the menu bar.
  void AccessKeysAreUniqueAndTheWindowKeepsItsLayout() {
    manager_->show();
    QMenuBar* bar = manager_->MainMenu;
    QStringList titles;
    for (QAction* title : bar->actions()) titles << title->text();
    QCOMPARE(titles, (QStringList{"&Ficheiro", "&Cópias", "A&juda"}));
    for (QAction* title : bar->actions()) {
      QStringList items;
      for (QAction* item : title->menu()->actions())
        if (!item->isSeparator()) items << item->text();
      QVERIFY2(DuplicateKeys(items).isEmpty(), qPrintable(DuplicateKeys(items).join(", ")));
      for (const QString& item : items) QVERIFY2(!AccessKey(item).isEmpty(), qPrintable(item));
    }
    for (QWidget* page : {manager_->TabSheet1, manager_->TabSheet2}) {
      QStringList captions = titles;
      for (QPushButton* button : page->findChildren<QPushButton*>()) captions << button->text();
      QVERIFY2(DuplicateKeys(captions).isEmpty(), qPrintable(DuplicateKeys(captions).join(", ")));
    }
    const int top = bar->height();
    QVERIFY(top > 0);
    QCOMPARE(bar->geometry(), QRect(0, 0, 489, top));
    QCOMPARE(manager_->PageControl1->geometry(), QRect(4, 4 + top, 481, 357));
    QCOMPARE(manager_->NameLabel->y(), 364 + top);
    QCOMPARE(manager_->size(), QSize(489, 382 + top));
    test::SaveScreenshot(*manager_, "main-menu");
    const int left = bar->actionGeometry(manager_->MCopias->menuAction()).x();
    manager_->MCopias->popup(manager_->mapToGlobal(QPoint(left, top)));
    test::SaveScreenshot(*manager_->MCopias, "main-menu-copias");
    manager_->MCopias->close();
  }

  void F1OpensTheHelpAtEachWindowsTopic() {
    manager_->show();
    RunSelected();
    manager_->RestList->setCurrentRow(0);
    struct Seen {
      QString topic;
      bool anchored = false;
    };
    // Presses F1 in focus and reads the help that opened over window, then closes it.
    auto press_f1 = [](QWidget& window, QWidget* focus, Seen& seen) {
      focus->setFocus();
      QTest::keyClick(focus, Qt::Key_F1);
      THelpWindow* help = HelpOver(window);
      if (help == nullptr) return;
      seen.topic = help->HelpText->source().fragment();
      seen.anchored = AnchorsOf(*help->HelpText->document()).contains(seen.topic);
      help->close();
    };
    Seen main, editor, restore;
    press_f1(*manager_, manager_->BackList, main);
    test::WhenShown(*editor_, [&] {
      press_f1(*editor_, editor_->EdTitle, editor);
      editor_->close();
    });
    manager_->BitBtn2->click();
    test::WhenShown(*do_restore_, [&] {
      press_f1(*do_restore_, do_restore_->findChild<QPushButton*>("ButGo"), restore);
      do_restore_->reject();
    });
    manager_->ButDoRest->click();
    QCOMPARE(main.topic, QStringLiteral("janela-principal"));
    QCOMPARE(editor.topic, QStringLiteral("definicoes"));
    QCOMPARE(restore.topic, QStringLiteral("repor"));
    QVERIFY(main.anchored && editor.anchored && restore.anchored);
  }

  void HelpItemOpensThePageOnce() {
    manager_->show();
    MenuItem("MIAjuda")->trigger();
    THelpWindow* help = HelpOver(*manager_);
    QVERIFY(help != nullptr);
    QCOMPARE(help->HelpText->source(), QUrl("qrc:/help/index.html#janela-principal"));
    QCOMPARE(help->HelpText->documentTitle(), QStringLiteral("Ajuda do Salvor"));
    help->ShowTopic(QStringLiteral("historico"));
    MenuItem("MIAjuda")->trigger();  // again: the same window, at the window's topic
    QCOMPARE(manager_->findChildren<THelpWindow*>().size(), 1);
    QCOMPARE(help->HelpText->source().fragment(), QStringLiteral("janela-principal"));
    help->resize(640, 560);
    help->ShowTopic(QStringLiteral("formatos"));
    test::SaveScreenshot(*help, "help");
    help->close();
  }

  // Every window's topic is an anchor of the page, and a dialog over a window takes its topic.
  void EveryTopicIsAnAnchorOfThePage() {
    QTextBrowser browser;
    browser.setSource(HelpPage());
    const QSet<QString> anchors = AnchorsOf(*browser.document());
    int count = 0;
    const THelpTopic* topics = HelpTopics(count);
    QVERIFY(count >= 10);
    for (int i = 0; i < count; ++i)
      QVERIFY2(anchors.contains(topics[i].anchor), topics[i].anchor);
    for (const char* anchor : {"indice", "formatos", "historico", "recuperacao", "verificar",
                               "agendamentos", "destinos"})
      QVERIFY2(anchors.contains(anchor), anchor);

    QWidget window;
    window.setObjectName(QStringLiteral("FormEditarBackups"));
    QDialog box(&window);  // a message box over the editor
    QWidget other;
    QCOMPARE(HelpTopicOf(&box), QStringLiteral("definicoes"));
    QCOMPARE(HelpTopicOf(&other), QString());
  }

  // The English page has the same topics as the Portuguese one.
  void TheEnglishPageHasEveryTopic() {
    QTextBrowser portuguese, english;
    portuguese.setSource(HelpPage());
    english.setSource(QUrl(QStringLiteral("qrc:/help/index.en.html")));
    QVERIFY(english.document()->toPlainText().contains(QStringLiteral("Salvor Help")));
    QCOMPARE(AnchorsOf(*english.document()), AnchorsOf(*portuguese.document()));
  }

  // "Idioma" stores the choice in the settings file for the next start, where closing the window
  // keeps it, and says so when it differs from the language in use.
  void IdiomaStoresTheChoiceForTheNextStart() {
    const struct {
      const char* item;
      const char* stored;
      size_t boxes;  // the language in use (Portuguese) needs no word
    } cases[] = {{"MIEnglish", "English", 1}, {"MIPortugues", "Português", 0}};
    for (const auto& c : cases) {
      manager_->show();
      TMessageBox::ClearAsked();
      QAction* item = manager_->MainMenu->findChild<QAction*>(QString::fromLatin1(c.item));
      QVERIFY(item != nullptr);
      item->trigger();
      QVERIFY(item->isChecked());
      QCOMPARE(TMessageBox::Asked().size(), c.boxes);
      manager_->close();
      const TIniFile ini(SettingsFileIn(settings_dir_));
      QCOMPARE(ini.ReadString("Opcoes", "Idioma", ""), std::string(c.stored));
      QCOMPARE(ini.ReadString("BackupList", "Files", ""), std::string("1"));
      QCOMPARE(LanguageChosen(nullptr, SettingsFileIn(settings_dir_)),
               *LanguageNamed(c.stored));
    }
  }

  void AboutNamesTheVersionAndTheLibraries() {
    manager_->show();
    QString program, libraries;
    WhenTopLevelShown<TFormAbout>([&](TFormAbout& about) {
      program = about.LPrograma->text();
      libraries = about.LBibliotecas->text();
      test::SaveScreenshot(about, "about");
      about.ButFechar->click();
    });
    MenuItem("MIAcerca")->trigger();
    QCOMPARE(program, QStringLiteral("Salvor ") + ToQt(ProgramVersion()));
    QVERIFY2(libraries.contains(QStringLiteral("Qt ") + qVersion()), qPrintable(libraries));
    for (const TLibraryVersion& library : CoreLibraryVersions()) {
      QVERIFY2(libraries.contains(ToQt(library.Name + " " + library.Version)),
               qPrintable(libraries));
    }
  }

 private:
  QAction* MenuItem(const QString& name) const {
    for (QAction* title : manager_->MainMenu->actions()) {
      for (QAction* item : title->menu()->actions())
        if (item->objectName() == name) return item;
    }
    return nullptr;
  }

  // Runs trigger and gives the objectName and title of the dialog it opened, which is closed
  // (once its run is over); "" when none opened.
  static QString Opens(const std::function<void()>& trigger) {
    auto seen = std::make_shared<QString>();
    auto done = std::make_shared<bool>(false);
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [seen, done, tries, poll_weak = std::weak_ptr(poll)]() {
      if (*done || ++*tries > 1000) return;
      for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog == nullptr || !dialog->isVisible() || qobject_cast<THelpWindow*>(dialog))
          continue;
        auto* restore = qobject_cast<TFormDoRestore*>(dialog);
        if (restore != nullptr && restore->Busy()) break;  // its check runs to its end first
        *seen = dialog->objectName() + " " + dialog->windowTitle();
        dialog->reject();
        return;
      }
      if (auto poll = poll_weak.lock()) QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
    trigger();
    *done = true;
    return *seen;
  }

  template <class W>
  static void WhenTopLevelShown(std::function<void(W&)> action, int tries = 0) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) {
        action(*found);
        return;
      }
    }
    if (tries < 500)
      QTimer::singleShot(10, [action, tries]() { WhenTopLevelShown<W>(action, tries + 1); });
  }

  // "&Executar" on the selected definition, run to "Terminado": a recent backup to work on.
  void RunSelected() {
    test::WhenShown(*do_backup_, [&]() {
      do_backup_->findChild<QPushButton*>("ButGo")->click();
      do_backup_->findChild<QPushButton*>("ButSair")->click();
    });
    manager_->BitBtn1->click();
  }

  std::string start_dir_;
  std::unique_ptr<test::TTempDir> tmp_;
  std::string settings_dir_;
  std::string definition_;
  std::unique_ptr<TFormBackupManager> manager_;
  std::unique_ptr<TFormBackupBrowser> browser_;
  std::unique_ptr<TFormSelDir> picker_;
  std::unique_ptr<TFormDoBackup> do_backup_;
  std::unique_ptr<TFormDoRestore> do_restore_;
  std::unique_ptr<TFormEditarBackups> editor_;
};

QTEST_MAIN(TestMainMenu)
#include "MainMenu_test.moc"
