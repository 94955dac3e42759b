// Every text a window shows a person, in the order its controls were made: its title, labels,
// buttons, box titles, tab captions, column headers, tooltips, placeholder texts and the items of
// its menus (not those of Qt's own file dialogs). Two windows made the same way give lists of the same length, so a window made in
// each language can be compared text by text.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

namespace salvor::test {

inline QStringList ShownTexts(QWidget& window) {
  QStringList texts;
  auto add = [&](const QString& text) {
    if (!text.isEmpty()) texts << text;
  };
  add(window.windowTitle());
  auto qt_own = [&](QWidget* w) {
    // A file dialog shows Qt's own texts, which Qt's catalogues translate.
    for (QWidget* p = w; p != nullptr && p != &window; p = p->parentWidget()) {
      if (qobject_cast<QFileDialog*>(p) != nullptr) return true;
    }
    return false;
  };
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (qt_own(w)) continue;
    add(w->toolTip());
    if (auto* label = qobject_cast<QLabel*>(w)) add(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) add(button->text());
    if (auto* box = qobject_cast<QGroupBox*>(w)) add(box->title());
    if (auto* edit = qobject_cast<QLineEdit*>(w)) add(edit->placeholderText());
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) add(tabs->tabText(i));
    }
    if (auto* header = qobject_cast<QHeaderView*>(w)) {
      if (QAbstractItemModel* model = header->model()) {
        const int count =
            header->orientation() == Qt::Horizontal ? model->columnCount() : model->rowCount();
        for (int i = 0; i < count; ++i) {
          add(model->headerData(i, header->orientation(), Qt::DisplayRole).toString());
        }
      }
    }
    if (auto* menu = qobject_cast<QMenu*>(w)) {
      add(menu->title());
      for (QAction* item : menu->actions()) {
        if (!item->isSeparator()) add(item->text());
      }
    }
  }
  return texts;
}

}  // namespace salvor::test
