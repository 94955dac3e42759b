// A run's summary in the width of the progress bar: the counts are cut last, the path gives up
// its middle and keeps the volume's name.
#include "widgets/RunPanel.h"

#include <QApplication>
#include <QtTest>

using namespace salvor;

// Checks FittedSummary against widths measured in the application font, so the cases hold whatever
// that font is.
class TestRunPanel : public QObject {
  Q_OBJECT

 private slots:
  void SummaryKeepsItsCountsWhole_data() {
    const QString counts = QStringLiteral("6 ficheiros, 0.3 MB lidos, 0.3 MB escritos (83%), 0:00, ");
    const QString path = QStringLiteral("/tmp/salvor-test-vq4DJa/destino das copias/CONTAS.ZPV");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("extra");  // room beyond the counts, in characters of "x"
    QTest::addColumn<QString>("starts");
    QTest::addColumn<QString>("ends");
    QTest::newRow("fits whole") << counts + path << 80 << counts + path << QString();
    QTest::newRow("path shortened") << counts + path << 20 << counts + "/t" << "/CONTAS.ZPV";
    // With room for only two "x" beyond the counts, "/…" plus "/CONTAS.ZPV" cannot fit, so the
    // whole line is cut at its end.
    QTest::newRow("no room for the path") << counts + path << 2 << counts << "\u2026";
    // With no ", /", counts is the whole line, so -25 makes the width 25 "x" narrower than the
    // line.
    QTest::newRow("no path") << QStringLiteral("Nada foi escrito: 0 idênticos, 4 diferentes, 1 em falta")
                             << -25 << "Nada foi escrito" << "\u2026";
  }

  void SummaryKeepsItsCountsWhole() {
    QFETCH(QString, line);
    QFETCH(int, extra);
    QFETCH(QString, starts);
    QFETCH(QString, ends);
    const QFontMetrics metrics(QApplication::font());
    const qsizetype at = line.indexOf(QStringLiteral(", /"));
    const QString counts = at >= 0 ? line.left(at + 2) : line;
    // The width is the counts' width plus extra widths of "x".
    const int width = metrics.horizontalAdvance(counts) + extra * metrics.horizontalAdvance('x');
    const QString shown = FittedSummary(metrics, line, width);
    // The result must never be wider than the width.
    QVERIFY2(metrics.horizontalAdvance(shown) <= width, qPrintable(shown));
    QVERIFY2(shown.startsWith(starts), qPrintable(shown));
    QVERIFY2(shown.endsWith(ends), qPrintable(shown));
    // The line comes back unchanged exactly when it fits whole.
    QCOMPARE(shown == line, metrics.horizontalAdvance(line) <= width);
  }
};

QTEST_MAIN(TestRunPanel)
#include "RunPanel_test.moc"
