// Access keys in every window: the controls that Alt reaches together (buttons, check and radio
// boxes, labels with a buddy, group boxes, tabs, the menu bar's titles) never share a key, nor do
// the items of one menu. Controls on another tab page, or hidden in place of another (Parar over
// Procurar), are not reached together.
#include <stdlib.h>

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "manager/Language.h"
#include "manager/SettingsLocation.h"
#include "routines/AccessKeys.h"
#include "tests/support/EveryWindow.h"
#include "tests/support/TestSupport.h"
#include "translations/Catalogue.h"
#include "widgets/QtText.h"

using namespace salvor;

namespace {

// The captions Alt reaches in window as it stands (the current tab of each tab widget).
std::vector<std::string> ReachedCaptions(QWidget& window) {
  std::vector<std::string> captions;
  auto reached = [&](QWidget* w) { return w->isVisibleTo(&window) && w->isEnabled(); };
  for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
    if (reached(b)) captions.push_back(FromQt(b->text()));
  }
  for (QLabel* l : window.findChildren<QLabel*>()) {
    if (reached(l) && l->buddy() != nullptr) captions.push_back(FromQt(l->text()));
  }
  for (QGroupBox* g : window.findChildren<QGroupBox*>()) {
    if (reached(g)) captions.push_back(FromQt(g->title()));
  }
  for (QTabBar* t : window.findChildren<QTabBar*>()) {
    if (!reached(t)) continue;
    for (int i = 0; i < t->count(); ++i) captions.push_back(FromQt(t->tabText(i)));
  }
  for (QMenuBar* bar : window.findChildren<QMenuBar*>()) {
    for (QAction* title : bar->actions()) captions.push_back(FromQt(title->text()));
  }
  return captions;
}

// What is shared in window, on each of its tab pages, and in each of its menus.
QStringList SharedIn(QWidget& window) {
  QStringList shared;
  auto add = [&](const QString& where, const std::vector<std::string>& captions) {
    for (const std::string& line : SharedAccessKeys(captions)) {
      shared << window.objectName() + where + ": " + ToQt(line);
    }
  };
  add(QString(), ReachedCaptions(window));
  for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
    const int current = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
      tabs->setCurrentIndex(i);
      add(" / " + tabs->tabText(i), ReachedCaptions(window));
    }
    tabs->setCurrentIndex(current);
  }
  for (QMenu* menu : window.findChildren<QMenu*>()) {
    std::vector<std::string> items;
    for (QAction* item : menu->actions()) {
      if (!item->isSeparator()) items.push_back(FromQt(item->text()));
    }
    add(" / " + menu->objectName(), items);
  }
  return shared;
}

}  // namespace

class TestAccessKeys : public QObject {
  Q_OBJECT

 private slots:
  // In the language SALVOR_LANG asks for (the test runs in both).
  void initTestCase() {
    QVERIFY(InstallCatalogue(LanguageChosen(getenv(kLanguageVariable), "")));
  }

  void init() {
    tmp_ = std::make_unique<test::TTempDir>();
    setenv(kSettingsDirVariable, (*tmp_ / "conf").c_str(), 1);
  }
  void cleanup() {
    unsetenv(kSettingsDirVariable);
    tmp_.reset();
  }

  void NoTwoControlsOfAWindowShareAKey() {
    test::TEveryWindow every;
    const QList<QWidget*> windows = every.All();
    QStringList shared;
    for (QWidget* window : windows) shared << SharedIn(*window);
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join("\n")));
  }

 private:
  std::unique_ptr<test::TTempDir> tmp_;
};

QTEST_MAIN(TestAccessKeys)
#include "AccessKeys_test.moc"
