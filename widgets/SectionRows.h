// Section rows of the backup and restore windows. A row is a UTF-8 text: character 1 the
// state ("0" waiting, "1" in progress, "2" done, "3" cancelled), characters 2-6 the files done and 7-11 the
// section's file count, each right-justified in 5 characters (a longer number keeps its last five
// digits), then the section's path. The rows are the items of an owner-drawn QListWidget; the
// item keeps the row's bytes, and TSectionRowDelegate draws them.
#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>
#include <cstdint>
#include <string>
#include <vector>

class QListWidget;

namespace salvor {

// "0", "    0", the file count right-justified in 5 characters, the path.
std::string NewSectionRow(int32_t file_count, const std::string& path);
// The row with character 1 replaced by the state digit.
std::string RowWithState(const std::string& row, int32_t state);
// The row with characters 2-6 replaced by count right-justified in 5 characters.
std::string RowWithDone(const std::string& row, int32_t count);
// The first 11 characters of the row followed by path.
std::string RowWithPath(const std::string& row, const std::string& path);
// Glyph of the row: "0" 0, "1" 1, "2" 2, "3" 3 (cancelled), anything else 0.
int RowGlyph(const std::string& row);
// Characters 12 to the end.
std::string RowPath(const std::string& row);
// Characters 2-6 / 7-11 without their leading blanks.
std::string RowDoneText(const std::string& row);
std::string RowCountText(const std::string& row);

// The rows of a section list: read, replace, append (row indexes are 0-based; a replace out of
// range does nothing, a read out of range gives "").
std::string SectionRow(const QListWidget& list, int index);
void SetSectionRow(QListWidget& list, int index, const std::string& row);
void AddSectionRow(QListWidget& list, const std::string& row);

// Draws a section row in a 16-pixel row: the background (the selection colour when selected),
// the glyph of the row at +362, the path at +2, the done count at +250 and the file count at
// +315 (text 2 pixels below the top), in the highlight text colour when selected. A path too
// long for its column is shortened with an ellipsis rather than written over the counts.
class TSectionRowDelegate : public QStyledItemDelegate {
 public:
  TSectionRowDelegate(std::vector<QPixmap> glyphs, QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  static constexpr int kRowHeight = 16;
  static constexpr int kPathLeft = 2;
  static constexpr int kDoneLeft = 250;
  static constexpr int kCountLeft = 315;
  static constexpr int kGlyphLeft = 362;
  static constexpr int kTextTop = 2;

 private:
  std::vector<QPixmap> glyphs_;
};

// Sets up an owner-drawn section list: fixed 16-pixel rows, the delegate with the glyphs of
// "BStats1", no tab stop.
void SetupSectionList(QListWidget& list);

}  // namespace salvor
