// Drawing the entries of the main window's lists.
// Texts are translated under the class's full name, the context tr() looks up, written out so
// that lupdate files them there without reading the class's header.
#include "manager/TEntryDelegate.h"

#include <qdrawutil.h>

#include <QCoreApplication>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <algorithm>
#include <string>
#include <vector>

#include "manager/ListEntry.h"
#include "widgets/QtText.h"

namespace salvor {

namespace {

constexpr int kTextLeft = 24;
constexpr int kLastRunLeft = 114;
constexpr int kLineHeight = 15;
const QColor kNavy(0, 0, 128);

// The text colour of a selected entry: the highlight-text colour, unless it cannot be read on
// the button face (as with light styles), then the highlight colour itself.
QColor SelectedTextColor(const QPalette& palette) {
  const QColor text = palette.color(QPalette::HighlightedText);
  const QColor face = palette.color(QPalette::Button);
  if (std::abs(qGray(text.rgb()) - qGray(face.rgb())) >= 100) return text;
  return palette.color(QPalette::Highlight).darker(140);
}

void DrawLine(QPainter* painter, const QFont& font, int left, int top, int right,
              const QString& text) {
  painter->setFont(font);
  const QFontMetrics metrics(font);
  const QRect box(left, top, std::max(0, right - left), kLineHeight);
  painter->drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    metrics.elidedText(text, Qt::ElideRight, box.width()));
}

}  // namespace

void TEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
  const QRect r = option.rect;
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  const QPalette& palette = option.palette;
  painter->save();
  painter->setClipRect(r);
  const QBrush face = palette.brush(QPalette::Button);
  painter->fillRect(r, face);
  qDrawShadePanel(painter, r, palette, selected, 1, &face);

  const QByteArray bytes = index.data(kEntryRole).toByteArray();
  std::vector<std::string> fields = SplitEntry(std::string(bytes.constData(), bytes.size()));
  fields.resize(5);

  QFont regular = option.font;
  regular.setBold(false);
  QFont bold = regular;
  bold.setBold(true);
  const int left = r.left() + kTextLeft;
  const int right = r.right() - 4;
  const int top = r.top();

  if (selected) {
    // The pressed face alone hardly shows: the empty image place at the left carries a bar of
    // the highlight colour, the active one even when the list has no focus.
    const QColor mark = palette.color(QPalette::Active, QPalette::Highlight);
    painter->fillRect(QRect(r.left() + 4, r.top() + 4, 14, r.height() - 8), mark);
    painter->setPen(QPen(mark, 2));
    painter->drawRect(r.adjusted(1, 1, -2, -2));
  }
  painter->setPen(selected ? SelectedTextColor(palette) : palette.color(QPalette::Text));
  DrawLine(painter, bold, left, top + 4, right, ToQt(fields[1]));
  DrawLine(painter, regular, left, top + 19, right, ToQt(fields[2]));
  DrawLine(painter, regular, left, top + 34, right, ToQt(fields[3]));
  if (!selected) painter->setPen(kNavy);
  const QString caption = QCoreApplication::translate("salvor::TEntryDelegate", "Última execução:");
  DrawLine(painter, regular, left, top + 49, right, caption);
  // The last-run text starts at its column, or after the caption when the font is wider.
  const int caption_end = left + QFontMetrics(regular).horizontalAdvance(caption) + 4;
  DrawLine(painter, bold, std::max(r.left() + kLastRunLeft, caption_end), top + 49, right,
           ToQt(fields[4]));
  const QStringList schedule = index.data(kScheduleRole).toStringList();
  if (!schedule.isEmpty() && index.data(kScheduleWarningRole).toBool()) {
    // "não vai correr: ..." and what to do, over the width of the entry on two lines.
    QString text = schedule[0];
    if (schedule.size() > 1 && !schedule[1].isEmpty())
      text = QCoreApplication::translate("salvor::TEntryDelegate", "%1. Falhou: %2")
                 .arg(schedule[0], schedule[1]);
    painter->setPen(selected ? painter->pen().color() : QColor(160, 0, 0));
    painter->setFont(bold);
    const QRect box(left, top + 64, std::max(0, right - left), 2 * kLineHeight);
    const QFontMetrics metrics(bold);
    // Cut at the end of the second line when it is longer still (the tooltip holds it whole).
    QString shown = text;
    while (shown.size() > 1 &&
           metrics.boundingRect(box, Qt::TextWordWrap, shown).height() > box.height()) {
      shown = shown.left(shown.size() - 2).trimmed() + QChar(0x2026);
    }
    painter->drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
  } else if (!schedule.isEmpty()) {
    const QString next_caption =
        QCoreApplication::translate("salvor::TEntryDelegate", "Próxima execução:");
    DrawLine(painter, regular, left, top + 64, right, next_caption);
    const int next_left = std::max(r.left() + kLastRunLeft,
                                   left + QFontMetrics(regular).horizontalAdvance(next_caption) + 4);
    DrawLine(painter, bold, next_left, top + 64, right, schedule[0]);
    if (schedule.size() > 1 && !schedule[1].isEmpty()) {
      // The failure of the last scheduled run, after the date, in red.
      const int failed_left = next_left + QFontMetrics(bold).horizontalAdvance(schedule[0]) + 8;
      painter->setPen(selected ? painter->pen().color() : QColor(160, 0, 0));
      DrawLine(
          painter, bold, failed_left, top + 64, right,
          QCoreApplication::translate("salvor::TEntryDelegate", "Falhou: %1").arg(schedule[1]));
    }
  }
  if (option.state.testFlag(QStyle::State_HasFocus)) {
    // Where the keyboard is: a dotted frame inside the entry's bevel.
    painter->setPen(QPen(palette.color(QPalette::Text), 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(r.adjusted(2, 2, -3, -3));
  }
  painter->restore();
}

QSize TEntryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  const int lines = schedule_line_ ? (warning_line_ ? 2 : 1) : 0;
  return QSize(option.rect.width(), kEntryHeight + lines * kScheduleLineHeight);
}

}  // namespace salvor
