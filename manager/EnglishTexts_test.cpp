// With the English catalogue installed, the main window, its dialogs, the help window and the run
// panel read English: no caption is left as its Portuguese source. A caption whose lookup misses
// the catalogue (its context filed under another name, a catalogue not built in) stays Portuguese
// while every .ts file looks complete; this finds it. The few captions that read the same in both
// languages are named here.
#include <stdlib.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest>
#include <memory>
#include <utility>
#include <vector>

#include "manager/BackGest.h"
#include "manager/FAbout.h"
#include "manager/FFindFile.h"
#include "manager/FSchedules.h"
#include "manager/FVersions.h"
#include "manager/LibraryVersions.h"
#include "manager/ListEntry.h"
#include "manager/SettingsLocation.h"
#include "tests/support/TestSupport.h"
#include "translations/Catalogue.h"
#include "widgets/HelpWindow.h"
#include "widgets/QtText.h"
#include "widgets/RunPanel.h"

using namespace salvor;

namespace {

// The run panel's groups and details button in a window of their own.
class TPanelWindow : public QDialog, protected TRunPanel {
 public:
  TPanelWindow() {
    setObjectName(QStringLiteral("RunPanel"));
    BuildRunPanel(*this, 429, 300);
    PlaceDetailsButton(*this, 4);
    ShowSectionCounter(1, 2);
  }
};

using TCaption = std::pair<QString, QString>;  // where, text

bool InFileDialog(const QObject* object) {
  for (const QObject* o = object; o != nullptr; o = o->parent()) {
    if (qobject_cast<const QFileDialog*>(o) != nullptr) return true;  // Qt's own texts
  }
  return false;
}

// Every caption of window: its title, buttons, labels, group boxes, tabs, menus and their items,
// and column headers.
std::vector<TCaption> CaptionsOf(QWidget& window) {
  std::vector<TCaption> captions;
  auto add = [&](const QObject* where, const QString& text) {
    if (!text.isEmpty() && !InFileDialog(where))
      captions.push_back({window.objectName() + " / " + where->objectName(), text});
  };
  add(&window, window.windowTitle());
  for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) add(b, b->text());
  for (QLabel* l : window.findChildren<QLabel*>()) add(l, l->text());
  for (QGroupBox* g : window.findChildren<QGroupBox*>()) add(g, g->title());
  for (QTabBar* t : window.findChildren<QTabBar*>()) {
    for (int i = 0; i < t->count(); ++i) add(t, t->tabText(i));
  }
  for (QMenu* m : window.findChildren<QMenu*>()) {
    add(m, m->title());
    for (QAction* a : m->actions()) add(m, a->text());
  }
  for (QTreeWidget* tree : window.findChildren<QTreeWidget*>()) {
    for (int c = 0; c < tree->columnCount(); ++c) add(tree, tree->headerItem()->text(c));
  }
  return captions;
}

// The captions of every window of the manager and widgets folders, and the list entries' texts.
std::vector<TCaption> AllCaptions() {
  TFormBackupManager manager;
  TFormAbout about;
  TFormFindFile find;
  TFormVersions versions;
  TFormSchedules schedules;
  THelpWindow help;
  TPanelWindow panel;
  std::vector<TCaption> all;
  for (QWidget* window : std::initializer_list<QWidget*>{&manager, &about, &find, &versions,
                                                         &schedules, &help, &panel}) {
    for (TCaption& caption : CaptionsOf(*window)) all.push_back(std::move(caption));
  }
  const std::pair<const char*, std::string> entries[] = {
      {"LastRunText(0)", LastRunText("0")},
      {"LastRunText(x)", LastRunText("x")},
      {"NoRecentChosenText(0)", NoRecentChosenText(0)},
      {"NoRecentChosenText(1)", NoRecentChosenText(1)},
      {"MissingFileEntry", SplitEntry(MissingFileEntry("/d/GONE.ZDF"))[1]},
  };
  for (const auto& [where, text] : entries) all.push_back({where, ToQt(text)});
  return all;
}

}  // namespace

class TestEnglishTexts : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    tmp_ = std::make_unique<test::TTempDir>();
    setenv(kSettingsDirVariable, (*tmp_ / "conf").c_str(), 1);
  }
  void cleanup() {
    unsetenv(kSettingsDirVariable);
    tmp_.reset();
  }

  void NoCaptionStaysPortuguese() {
    // The same in both languages: the described window title, the program's name and version,
    // the name line before a definition is chosen.
    const QStringList same_in_both = {QStringLiteral("Salvor V6.0 (01-01-2003)"),
                                      "Salvor " + ToQt(ProgramVersion()), QStringLiteral("...")};
    const std::vector<TCaption> portuguese = AllCaptions();
    QVERIFY(InstallCatalogue(TLanguage::English));
    const std::vector<TCaption> english = AllCaptions();
    QCOMPARE(english.size(), portuguese.size());
    QStringList left;
    for (size_t i = 0; i < english.size(); ++i) {
      QCOMPARE(english[i].first, portuguese[i].first);
      if (english[i].second == portuguese[i].second &&
          !same_in_both.contains(portuguese[i].second)) {
        left << portuguese[i].first + ": " + portuguese[i].second;
      }
    }
    QVERIFY2(left.isEmpty(), qPrintable(left.join("\n")));
  }

 private:
  std::unique_ptr<test::TTempDir> tmp_;
};

QTEST_MAIN(TestEnglishTexts)
#include "EnglishTexts_test.moc"
