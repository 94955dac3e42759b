// Texts that a window shows cut off at its present size: a label narrower (or, wrapping, shorter)
// than its text, a button or box narrower than its caption, a column narrower than its header.
// Controls that elide on purpose (long paths in a line that shows their start and end) are not
// labels, and are not looked at.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTextDocument>
#include <QWidget>

namespace salvor::test {

namespace detail {

inline QString Who(const QWidget& w) {
  return (w.objectName().isEmpty() ? QString(w.metaObject()->className()) : w.objectName());
}

// The width a caption's widest line takes, its access key's "&" left out when it has one.
inline int CaptionWidth(const QFontMetrics& metrics, QString text, bool access_key = true) {
  if (access_key)
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove('&').replace('\x01', '&');
  int widest = 0;
  for (const QString& line : text.split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

inline bool LabelIsCut(const QLabel& label) {
  if (label.text().isEmpty()) return false;
  const QRect room = label.contentsRect();
  const int margin = 2 * label.margin() + std::max(0, label.indent());
  if (label.wordWrap()) {
    return label.heightForWidth(label.width()) > label.height() + 1;
  }
  int needed = 0;
  if (Qt::mightBeRichText(label.text()) && label.textFormat() != Qt::PlainText) {
    QTextDocument document;
    document.setDefaultFont(label.font());
    document.setHtml(label.text());
    document.setDocumentMargin(0);
    needed = static_cast<int>(document.idealWidth());
  } else {
    // A label shows its "&" unless it is the access key of a buddy.
    needed = CaptionWidth(label.fontMetrics(), label.text(), label.buddy() != nullptr);
  }
  return needed + margin > room.width() + 1;
}

// The width a button's caption (and icon) needs inside it.
inline int ButtonNeeds(const QAbstractButton& button) {
  if (qobject_cast<const QCheckBox*>(&button) != nullptr ||
      qobject_cast<const QRadioButton*>(&button) != nullptr) {
    return button.sizeHint().width() - 1;
  }
  // A push button draws its caption centred over its whole face, clipped only at its frame.
  int needed = CaptionWidth(button.fontMetrics(), button.text());
  if (!button.icon().isNull()) needed += button.iconSize().width() + 4;
  return needed;
}

inline bool GroupTitleIsCut(const QGroupBox& box) {
  if (box.title().isEmpty()) return false;
  int needed = CaptionWidth(box.fontMetrics(), box.title()) + 8;
  if (box.isCheckable()) needed += box.style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6;
  return needed > box.width();
}

}  // namespace detail

// "name: text" for each visible text of window that does not fit where it is shown.
inline QStringList CutTexts(QWidget& window) {
  QStringList cut;
  auto shown = [&](const QWidget* w) { return w->isVisibleTo(&window); };
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (shown(label) && detail::LabelIsCut(*label)) cut << detail::Who(*label) + ": " + label->text();
  }
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    // The buttons inside item views and tab bars draw their own captions.
    if (qobject_cast<QPushButton*>(button) == nullptr && qobject_cast<QCheckBox*>(button) == nullptr &&
        qobject_cast<QRadioButton*>(button) == nullptr) {
      continue;
    }
    if (shown(button) && !button->text().isEmpty() && detail::ButtonNeeds(*button) > button->width())
      cut << detail::Who(*button) + ": " + button->text() +
                 QString(" (%1 of %2)").arg(button->width()).arg(detail::ButtonNeeds(*button));
  }
  for (QGroupBox* box : window.findChildren<QGroupBox*>()) {
    if (shown(box) && detail::GroupTitleIsCut(*box)) cut << detail::Who(*box) + ": " + box->title();
  }
  for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
    if (!shown(view)) continue;
    for (QHeaderView* header : view->findChildren<QHeaderView*>()) {
      if (!header->isVisibleTo(&window) || header->orientation() != Qt::Horizontal) continue;
      auto* model = header->model();
      if (model == nullptr) continue;
      for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i)) continue;
        const QString text = model->headerData(i, Qt::Horizontal).toString();
        if (text.isEmpty()) continue;
        const int needed = header->fontMetrics().horizontalAdvance(text) + 8;
        if (header->sectionSize(i) < needed)
          cut << detail::Who(*view) + " column: " + text +
                     QString(" (%1 of %2)").arg(header->sectionSize(i)).arg(needed);
      }
    }
  }
  return cut;
}

}  // namespace salvor::test
