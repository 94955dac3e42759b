/*
 * Makes the inactive selection colours match the active ones, for one palette or for the
 * application's palette.
 */
#include "widgets/SelectionColours.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace salvor {

QPalette WithVisibleSelection(const QPalette& palette) {
  QPalette out = palette;
  // Only these two roles change; every other role and colour group keeps its colour.
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    out.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  }
  return out;
}

void KeepSelectionVisible(QApplication& app) {
  app.setPalette(WithVisibleSelection(app.palette()));
}

}  // namespace salvor
