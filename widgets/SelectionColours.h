// The lists' selection clearly visible: a selected row keeps the active highlight colours when
// its list has no focus (many styles grey it out, or leave it as pale as an unselected row).
#pragma once

class QApplication;
class QPalette;

namespace salvor {

// The palette with the inactive highlight colours set to the active ones.
QPalette WithVisibleSelection(const QPalette& palette);

// Installs WithVisibleSelection of the application's palette for every window.
void KeepSelectionVisible(QApplication& app);

}  // namespace salvor
