/*
 * Free helpers for the fixed-layout dialogs. They give the dialogs their font, nudge controls
 * whose text outgrows the drawn positions, fix a dialog's size and centre windows on their screen.
 */
#include "widgets/DialogKit.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace salvor {

QFont DialogFont(bool bold) {
  QFont font(QStringLiteral("Sans Serif"), 8);
  font.setStyleHint(QFont::SansSerif);
  font.setBold(bold);
  return font;
}

void WidenToFit(QWidget* control, int max_width) {
  const int wanted = control->sizeHint().width();
  // Only ever widens: a control that is already wide enough keeps its width, and max_width caps
  // the growth.
  if (wanted > control->width()) control->resize(std::min(wanted, max_width), control->height());
}

void KeepClearOf(QWidget* label, QWidget* follower, int gap) {
  const int needed = label->x() + label->sizeHint().width() + gap;
  if (needed <= follower->x()) return;
  const int right = follower->geometry().right();
  // Keeps follower's right edge where it was: with right 300 and needed 250 the width is 300 - 250
  // + 1 = 51. The max(1, ...) keeps the width positive when needed passes that edge.
  follower->setGeometry(needed, follower->y(), std::max(1, right - needed + 1), follower->height());
}

void SetFixedClientSize(QDialog& dialog, int width, int height) {
  dialog.setFont(DialogFont());
  dialog.setSizeGripEnabled(false);
  // Stops the frame from being resized on Windows and drops the title bar's help button.
  dialog.setWindowFlags((dialog.windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                        ~Qt::WindowContextHelpButtonHint);
  dialog.setFixedSize(width, height);
}

void CentreOnScreen(QWidget& window) {
  QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  QRect frame = window.frameGeometry();
  frame.moveCenter(area.center());
  window.move(frame.topLeft());
}

void ResetBusyCursor() {
  if (QGuiApplication::overrideCursor()) QGuiApplication::changeOverrideCursor(Qt::ArrowCursor);
}

}  // namespace salvor
