// Section rows: their text as the engines' reports change it, and how a row is drawn.
#include "widgets/SectionRows.h"

#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QtTest>

#include "widgets/Glyphs.h"

using namespace salvor;

class TestSectionRows : public QObject {
  Q_OBJECT

 private slots:
  void RowText_data() {
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QByteArray>("expected");
    const std::string fresh = NewSectionRow(7, "/dados/contas");
    QTest::newRow("new") << QByteArray::fromStdString(fresh)
                         << QByteArray("0    0    7/dados/contas");
    // The order of RowWithState and RowWithDone does not matter: one writes byte 0, the other
    // bytes 1 to 5.
    QTest::newRow("in progress, 3 done")
        << QByteArray::fromStdString(RowWithDone(RowWithState(fresh, 1), 3))
        << QByteArray("1    3    7/dados/contas");
    QTest::newRow("done") << QByteArray::fromStdString(RowWithState(RowWithDone(fresh, 7), 2))
                          << QByteArray("2    7    7/dados/contas");
    // 123456 keeps "23456", which leaves no blank between it and the done column "    0".
    QTest::newRow("six digits keep the last five")
        << QByteArray::fromStdString(NewSectionRow(123456, "/a")) << QByteArray("0    023456/a");
    // RowWithPath keeps the 11-byte head, so the done and count values survive.
    QTest::newRow("new path keeps the counts")
        << QByteArray::fromStdString(RowWithPath(RowWithDone(fresh, 4), "/outro"))
        << QByteArray("0    4    7/outro");
    // The comparison is of UTF-8 bytes: "ó" takes two bytes and the head stays 11 bytes.
    QTest::newRow("accented path kept as bytes")
        << QByteArray::fromStdString(NewSectionRow(1, "/cópias"))
        << QByteArray("0    0    1/cópias");
  }
  void RowText() {
    QFETCH(QByteArray, row);
    QFETCH(QByteArray, expected);
    QCOMPARE(row, expected);
  }

  void RowParts() {
    const std::string row = RowWithDone(RowWithState(NewSectionRow(7, "/x/y"), 1), 3);
    QCOMPARE(RowGlyph(row), 1);
    QCOMPARE(QByteArray::fromStdString(RowDoneText(row)), QByteArray("3"));
    QCOMPARE(QByteArray::fromStdString(RowCountText(row)), QByteArray("7"));
    QCOMPARE(QByteArray::fromStdString(RowPath(row)), QByteArray("/x/y"));
    // State '3' has glyph 3. The digit '9' has no glyph of its own and falls back to 0.
    QCOMPARE(RowGlyph("3    1    4/x"), 3);
    QCOMPARE(RowGlyph("9    0    0/x"), 0);
    QCOMPARE(RowGlyph(""), 0);
  }

  void ListKeepsRowBytes() {
    QListWidget list;
    AddSectionRow(list, NewSectionRow(2, "/cópias"));
    SetSectionRow(list, 0, RowWithState(SectionRow(list, 0), 2));
    // A replace beyond the last row is ignored, so the count stays at 1.
    SetSectionRow(list, 5, "ignored");  // no such row
    QCOMPARE(list.count(), 1);
    QCOMPARE(QByteArray::fromStdString(SectionRow(list, 0)), QByteArray("2    0    2/cópias"));
    QCOMPARE(list.item(0)->text(), QStringLiteral("2    0    2/cópias"));
    // A read out of range gives an empty row.
    QCOMPARE(QByteArray::fromStdString(SectionRow(list, 3)), QByteArray());
  }

  void DrawsGlyphAndColumnsAtTheirPlaces() {
    const std::vector<QPixmap> glyphs = LoadGlyphStrip(QStringLiteral("BStats1"), 18);
    // The strip must yield 4 glyphs of 18×16, and the cancelled glyph must differ from the done
    // glyph.
    QCOMPARE(glyphs.size(), size_t(4));
    QVERIFY(glyphs[3].toImage() != glyphs[2].toImage());
    QCOMPARE(glyphs[2].size(), QSize(18, 16));

    QListWidget list;
    SetupSectionList(list);
    AddSectionRow(list, RowWithState(RowWithDone(NewSectionRow(7, "/dados"), 3), 2));
    // Each check runs twice, unselected and selected, against the matching background colour.
    for (bool selected : {false, true}) {
      const QImage image = DrawRow(list, selected);
      const QColor background =
          list.palette().color(selected ? QPalette::Highlight : QPalette::Base);
      // Ink only where the path, the two counts and the glyph are written.
      QVERIFY(HasInk(image, 2, 60, background));
      QVERIFY(HasInk(image, 250, 262, background));
      QVERIFY(HasInk(image, 315, 327, background));
      QVERIFY(!HasInk(image, 60, 248, background));
      QVERIFY(!HasInk(image, 262, 313, background));
      QVERIFY(!HasInk(image, 327, 361, background));
      // The glyph spans 362 to 380, so 381 to 400 must stay empty.
      QVERIFY(!HasInk(image, 381, 400, background));
      // The glyph of state "2" (a closed safe) is drawn at +362 from the top.
      const QImage safe = glyphs[2].toImage().convertToFormat(QImage::Format_ARGB32);
      // Only fully opaque glyph pixels are compared; translucent ones blend with the background.
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 18; ++x)
          if (qAlpha(safe.pixel(x, y)) == 255)
            QCOMPARE(QColor(image.pixel(362 + x, y)), QColor(safe.pixel(x, y)));
      // The text is written in the text colour, or the highlight text colour when selected.
      const QColor ink =
          list.palette().color(selected ? QPalette::HighlightedText : QPalette::Text);
      QVERIFY(HasColour(image, 250, 262, ink, background));
    }
  }

  void LongPathDoesNotRunIntoTheCounts() {
    QListWidget list;
    SetupSectionList(list);
    // A path of 201 bytes is far wider than the 244-pixel path column.
    AddSectionRow(list, NewSectionRow(7, "/" + std::string(200, 'x')));
    const QImage image = DrawRow(list, false);
    QVERIFY(HasInk(image, 2, 240, list.palette().color(QPalette::Base)));
    // The path column ends at 2 + 244 = 246, so the pixels just before the done column stay clear.
    QVERIFY(!HasInk(image, 247, 250, list.palette().color(QPalette::Base)));
  }

 private:
  static QImage DrawRow(QListWidget& list, bool selected) {
    // The image is 405 wide, like SecList. The black fill makes any pixel the delegate leaves
    // unpainted count as ink against a non-black background.
    QImage image(405, 16, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    // initFrom copies the list's palette and state into the option.
    option.initFrom(&list);
    option.rect = QRect(0, 0, 405, 16);
    option.font = list.font();
    option.fontMetrics = QFontMetrics(list.font());
    if (selected) option.state |= QStyle::State_Selected;
    list.itemDelegate()->paint(&painter, option, list.model()->index(0, 0));
    return image;
  }
  // True when any pixel in the columns from "from" up to, but not including, "to" differs from the
  // background.
  static bool HasInk(const QImage& image, int from, int to, const QColor& background) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = from; x < to; ++x)
        if (QColor(image.pixel(x, y)) != background) return true;
    return false;
  }
  // True when the strongest ink in the columns is nearer to colour than to the background
  // (text is anti-aliased).
  static bool HasColour(const QImage& image, int from, int to, const QColor& colour,
                        const QColor& background) {
    // The distance is the sum of the absolute red, green and blue differences.
    auto distance = [](QColor a, QColor b) {
      return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
             std::abs(a.blue() - b.blue());
    };
    QColor strongest = background;
    for (int y = 0; y < image.height(); ++y)
      for (int x = from; x < to; ++x)
        if (distance(image.pixel(x, y), background) > distance(strongest, background))
          strongest = image.pixel(x, y);
    // The strongest ink must be nearer to colour than to the background.
    return distance(strongest, colour) < distance(strongest, background);
  }
};

QTEST_MAIN(TestSectionRows)
#include "SectionRows_test.moc"
