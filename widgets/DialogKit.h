// Building blocks of the program's fixed-layout dialogs: the dialog font, controls placed at
// their given positions under their component names, fixed sizes and centring on the screen.
#pragma once

#include <QFont>
#include <QWidget>

class QDialog;

namespace salvor {

// The windows' font: an 8-point sans-serif, bold when asked.
QFont DialogFont(bool bold = false);

// Creates a W in parent with the component name as its objectName, at (left, top) with the given
// size, in the dialog font set on the control itself (so that a bold group title does not pass
// to the controls inside the group).
template <class W>
W* Place(QWidget* parent, const char* name, int left, int top, int width, int height,
         bool bold = false) {
  W* w = new W(parent);
  w->setObjectName(QString::fromLatin1(name));
  w->setFont(DialogFont(bold));
  w->setGeometry(left, top, width, height);
  return w;
}

// Widens a control whose text would not fit its width, up to max_width.
void WidenToFit(QWidget* control, int max_width);

// Moves follower right when the text of label (placed before it on the same line) would reach
// it, keeping follower's right edge; the sans-serif font is wider than the one the positions were
// drawn for.
void KeepClearOf(QWidget* label, QWidget* follower, int gap = 4);

// A fixed-size dialog of the given client size, in the dialog font.
void SetFixedClientSize(QDialog& dialog, int width, int height);

// Moves a window to the centre of the screen that it is on.
void CentreOnScreen(QWidget& window);

// Sets the arrow back where a caller left the busy cursor on (the caller's own restore stays
// balanced).
void ResetBusyCursor();

}  // namespace salvor
