/*
 * Maps window objectNames to help anchors, and installs one application-wide event filter that
 * turns an unmodified F1 into help opened over the widget that received the key. HelpTopicOf walks
 * from the widget's window out through the windows of its parents until a name matches the table.
 * InstallHelpKey gives its filter a name, so a second call finds that filter and adds nothing.
 */
#include "widgets/HelpKey.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <iterator>

#include "widgets/HelpWindow.h"

namespace salvor {

namespace {

constexpr THelpTopic kTopics[] = {
    {"FormBackupManager", "janela-principal"},
    {"FormEditarBackups", "definicoes"},
    {"SectionDialog", "seccoes"},
    {"SectionChooser", "seccoes"},
    {"FormSelDir", "pastas"},
    {"FormDoBackup", "fazer-copia"},
    {"FormDoRestore", "repor"},
    {"FormRestoreTarget", "repor"},
    {"FormBackupBrowser", "ver-ficheiros"},
    {"FormVersions", "historico"},
    {"FormFindFile", "procurar"},
    {"FormSchedules", "agendamentos"},
    {"FormPassword", "cifra"},
};

class THelpKey : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Non-widget receivers are skipped, because only a widget's window can be shown help.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad modifier is masked out, so F1 with any other modifier held passes through to the
    // widget.
    if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
      return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (qobject_cast<THelpWindow*>(widget->window()) != nullptr) return false;
    ShowHelp(widget, HelpTopicOf(widget));
    // Consumed, so the widget itself never sees the F1 it was asked about.
    return true;
  }
};

}  // namespace

const THelpTopic* HelpTopics(int& count) {
  count = static_cast<int>(std::size(kTopics));
  return kTopics;
}

QString HelpTopicOf(const QWidget* widget) {
  // The next window is that of the current window's parent. A box without its own entry, standing
  // over FormDoBackup, therefore yields "fazer-copia".
  for (const QWidget* window = widget != nullptr ? widget->window() : nullptr; window != nullptr;
       window = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr) {
    for (const THelpTopic& topic : kTopics) {
      if (window->objectName() == QLatin1String(topic.window))
        return QString::fromLatin1(topic.anchor);
    }
  }
  return QString();
}

void InstallHelpKey(QCoreApplication& app) {
  const QString name = QStringLiteral("HelpKey");
  // Only direct children of app are searched, by the name that is set below.
  if (app.findChild<QObject*>(name, Qt::FindDirectChildrenOnly) != nullptr) return;
  auto* filter = new THelpKey(&app);
  filter->setObjectName(name);
  app.installEventFilter(filter);
}

}  // namespace salvor
