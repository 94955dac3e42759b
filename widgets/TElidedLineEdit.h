// TElidedLineEdit (namespace salvor): a one-line edit for a path. While it does not have the
// focus, a text wider than the box is shown shortened in the middle ("/home/ana/…/Cópias"), so
// that both the start and the end of the path stay in view, and its tool tip gives the whole
// text; with the focus it is an ordinary edit. text() is always the whole text.
#pragma once

#include <QLineEdit>

namespace salvor {

class TElidedLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

  // The text as the box shows it now: the whole text, or the shortened one.
  QString ShownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // The room for the text inside the frame.
  QRect TextRect() const;
};

}  // namespace salvor
