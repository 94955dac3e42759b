// A selected row looks selected whether or not its list has the focus.
#include "widgets/SelectionColours.h"

#include <QApplication>
#include <QListWidget>
#include <QPalette>
#include <QtTest>

using namespace salvor;

class TestSelectionColours : public QObject {
  Q_OBJECT

 private slots:
  // Whatever the inactive colours were (grey, the base colour, the active ones), they become the
  // active ones; the other roles and groups are left as they were.
  void InactiveSelectionTakesTheActiveColours() {
    const QList<QColor> inactive = {Qt::lightGray, Qt::white, QColor(0, 0, 128)};
    for (const QColor& colour : inactive) {
      QPalette p;
      p.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 0, 128));
      p.setColor(QPalette::Active, QPalette::HighlightedText, Qt::white);
      p.setColor(QPalette::Inactive, QPalette::Highlight, colour);
      p.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
      p.setColor(QPalette::Inactive, QPalette::Base, Qt::white);
      const QPalette out = WithVisibleSelection(p);
      QCOMPARE(out.color(QPalette::Inactive, QPalette::Highlight), QColor(0, 0, 128));
      QCOMPARE(out.color(QPalette::Inactive, QPalette::HighlightedText), QColor(Qt::white));
      QCOMPARE(out.color(QPalette::Inactive, QPalette::Base), QColor(Qt::white));
      QCOMPARE(out.color(QPalette::Active, QPalette::Highlight), QColor(0, 0, 128));
    }
  }

  // Installed for the application, a list made afterwards shows its selection in the active
  // colour while another window has the focus.
  void ListsMadeAfterwardsKeepTheirSelectionVisible() {
    KeepSelectionVisible(*qApp);
    QListWidget list;
    list.addItems({QStringLiteral("um"), QStringLiteral("dois")});
    list.setCurrentRow(1);
    const QPalette p = list.palette();
    QCOMPARE(p.color(QPalette::Inactive, QPalette::Highlight),
             p.color(QPalette::Active, QPalette::Highlight));
    QVERIFY(p.color(QPalette::Inactive, QPalette::Highlight) !=
            p.color(QPalette::Inactive, QPalette::Base));
  }
};

QTEST_MAIN(TestSelectionColours)
#include "SelectionColours_test.moc"
