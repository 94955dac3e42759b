/*
 * Builds, reads and draws the fixed-column section rows. Each row function edits a plain string:
 * Head forces the first 11 bytes to exactly that length and RowPath takes what follows, so every
 * setter rebuilds a full head even from a short row. SectionRow, SetSectionRow and AddSectionRow
 * keep a row's bytes in its list item under Qt::UserRole, with the row's shown text as the item
 * text. TSectionRowDelegate reads those bytes back to paint the glyph and the columns, so changing
 * the stored bytes is what changes the drawing.
 */
#include "widgets/SectionRows.h"

#include <QListWidget>
#include <QPainter>

#include "widgets/QtText.h"
#include "routines/ShownText.h"
#include "routines/Wrotinas.h"
#include "widgets/Glyphs.h"

namespace salvor {
namespace {

constexpr int kRoleRowBytes = Qt::UserRole;
// The head is 11 bytes: 1 for the state, 5 for the files done and 5 for the file count.
constexpr size_t kHeadLength = 11;

std::string Head(const std::string& row) {
  // A shorter row is padded with spaces, so "2" becomes "2" followed by ten spaces.
  std::string head = row.substr(0, std::min(row.size(), kHeadLength));
  head.resize(kHeadLength, ' ');
  return head;
}

// The tests show 7 becoming "    7" and 123456 becoming "23456".
std::string Padded(int64_t value) { return PadText(2, IntToText(value), 5); }

}  // namespace

std::string NewSectionRow(int32_t file_count, const std::string& path) {
  // For example, (7, "/dados/contas") gives "0    0    7/dados/contas".
  return "0" + Padded(0) + Padded(file_count) + path;
}

std::string RowWithState(const std::string& row, int32_t state) {
  std::string out = Head(row) + RowPath(row);
  // A state outside 0 to 9 is written as '0', so 12 shows as waiting. Indexing 0 is always
  // possible because out has at least 11 bytes.
  out[0] = static_cast<char>('0' + (state >= 0 && state <= 9 ? state : 0));
  return out;
}

std::string RowWithDone(const std::string& row, int32_t count) {
  std::string out = Head(row) + RowPath(row);
  // Bytes 1 to 5 are the files-done column; the count column and the path are left as they were.
  out.replace(1, 5, Padded(count));
  return out;
}

std::string RowWithPath(const std::string& row, const std::string& path) {
  return Head(row) + path;
}

int RowGlyph(const std::string& row) {
  if (row.empty()) return 0;
  switch (row[0]) {
    case '1':
      return 1;
    case '2':
      return 2;
    case '3':
      return 3;
    default:
      return 0;
  }
}

std::string RowPath(const std::string& row) {
  // A row of 11 bytes or fewer has an empty path.
  return row.size() > kHeadLength ? row.substr(kHeadLength) : std::string();
}

// Going through Head lets a short row give blanks, which trim to "". The tests show "    3"
// becoming "3".
std::string RowDoneText(const std::string& row) { return TrimChar(1, Head(row).substr(1, 5), ' '); }

std::string RowCountText(const std::string& row) {
  return TrimChar(1, Head(row).substr(6, 5), ' ');
}

std::string SectionRow(const QListWidget& list, int index) {
  const QListWidgetItem* item = list.item(index);
  if (!item) return std::string();
  return item->data(kRoleRowBytes).toByteArray().toStdString();
}

void SetSectionRow(QListWidget& list, int index, const std::string& row) {
  QListWidgetItem* item = list.item(index);
  if (!item) return;
  item->setData(kRoleRowBytes, QByteArray::fromStdString(row));
  // The delegate paints from the stored bytes; the item text is the row as ShownText renders it.
  item->setText(ToQt(ShownText(row)));
}

void AddSectionRow(QListWidget& list, const std::string& row) {
  auto* item = new QListWidgetItem(&list);
  item->setData(kRoleRowBytes, QByteArray::fromStdString(row));
  item->setText(ToQt(ShownText(row)));
}

TSectionRowDelegate::TSectionRowDelegate(std::vector<QPixmap> glyphs, QObject* parent)
    : QStyledItemDelegate(parent), glyphs_(std::move(glyphs)) {}

void TSectionRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  const std::string row = index.data(kRoleRowBytes).toByteArray().toStdString();
  const bool selected = option.state & QStyle::State_Selected;
  const QRect r = option.rect;
  painter->save();
  painter->fillRect(r, selected ? option.palette.highlight() : option.palette.base());
  painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  painter->setFont(option.font);

  const size_t glyph = static_cast<size_t>(RowGlyph(row));
  // A glyph is drawn only if the strip has one at that index; with the 4 glyphs of "BStats1",
  // every RowGlyph value from 0 to 3 is drawn.
  if (glyph < glyphs_.size()) painter->drawPixmap(r.left() + kGlyphLeft, r.top(), glyphs_[glyph]);

  const int text_height = r.height() - kTextTop;
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
  // The path column is 250 - 2 - 4 = 244 pixels, so it ends 4 pixels before the done column.
  const int path_width = kDoneLeft - kPathLeft - 4;
  const QString path =
      option.fontMetrics.elidedText(ToQt(ShownText(RowPath(row))), Qt::ElideMiddle, path_width);
  // Each column's text starts 2 pixels below the row's top. The done column is 65 pixels wide, the
  // count column 47.
  painter->drawText(QRect(r.left() + kPathLeft, r.top() + kTextTop, path_width, text_height), flags,
                    path);
  painter->drawText(
      QRect(r.left() + kDoneLeft, r.top() + kTextTop, kCountLeft - kDoneLeft, text_height), flags,
      ToQt(RowDoneText(row)));
  painter->drawText(
      QRect(r.left() + kCountLeft, r.top() + kTextTop, kGlyphLeft - kCountLeft, text_height), flags,
      ToQt(RowCountText(row)));
  painter->restore();
}

QSize TSectionRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  // The width comes from the view and the height is always 16.
  return QSize(option.rect.width(), kRowHeight);
}

void SetupSectionList(QListWidget& list) {
  list.setItemDelegate(
      new TSectionRowDelegate(LoadGlyphStrip(QStringLiteral("BStats1"), 18), &list));
  // Every row is 16 pixels tall, so uniform sizes hold.
  list.setUniformItemSizes(true);
  list.setFocusPolicy(Qt::NoFocus);
  list.setSelectionMode(QAbstractItemView::SingleSelection);
  list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list.setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

}  // namespace salvor
