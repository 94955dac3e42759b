// Helpers of the window tests: acting inside a modal dialog's own event loop, and screenshots
// written under the build directory (SALVOR_SCREENSHOT_DIR).
#pragma once

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace salvor::test {

namespace detail {

struct TWaitForShow {
  QPointer<QWidget> dialog;
  std::function<void()> action;
  int tries = 0;
};

inline void RejectVisibleDialogs() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (auto* modal = qobject_cast<QDialog*>(window); modal && modal->isVisible()) modal->reject();
}

inline void PollForShow(std::shared_ptr<TWaitForShow> wait) {
  if (!wait->dialog) return;
  if (wait->dialog->isVisible()) {
    wait->action();
    // An action cut short by a failed check leaves its dialog open: close it.
    if (auto* modal = qobject_cast<QDialog*>(wait->dialog.data()); modal && modal->isVisible())
      modal->reject();
    return;
  }
  if (++wait->tries > 500) {
    RejectVisibleDialogs();
    return;
  }
  QTimer::singleShot(10, [wait]() { PollForShow(wait); });
}

}  // namespace detail

// Runs action once the dialog is visible (from inside its modal loop). When the dialog has not
// shown within about five seconds the action is skipped and every visible dialog is rejected,
// so that a test fails instead of hanging; so is the dialog when the action leaves it open.
inline void WhenShown(QWidget& dialog, std::function<void()> action) {
  auto wait = std::make_shared<detail::TWaitForShow>();
  wait->dialog = &dialog;
  wait->action = std::move(action);
  QTimer::singleShot(0, [wait]() { detail::PollForShow(wait); });
}

// Object names of the controls that Tab reaches in a window, in order.
inline QStringList TabChain(QWidget& window) {
  QStringList names;
  for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&window) && w->isEnabled())
      names << w->objectName();
  }
  return names;
}

// Distance between the centre of a window and the centre of its screen's free area.
inline int DistanceFromScreenCentre(QWidget& window) {
  const QPoint centre = window.screen()->availableGeometry().center();
  return (window.frameGeometry().center() - centre).manhattanLength();
}

// Grabs the widget into SALVOR_SCREENSHOT_DIR/name.png; returns the file name ("" on failure).
inline QString SaveScreenshot(QWidget& widget, const QString& name) {
  const QString dir = QStringLiteral(SALVOR_SCREENSHOT_DIR);
  if (!QDir().mkpath(dir)) return QString();
  const QString file = dir + "/" + name + ".png";
  return widget.grab().save(file) ? file : QString();
}

}  // namespace salvor::test
