// F1 in any of the program's windows: the help page opened at that window's topic. The topic is
// found from the window's objectName in one table (HelpTopicOf), so the windows themselves need
// no code for it; a message box or file dialog takes the topic of the window it stands over.
#pragma once

#include <QString>

class QCoreApplication;
class QWidget;

namespace salvor {

// The anchor of the help page for widget's window, or of the nearest window under it that has
// one; "" (the page's top) when none has.
QString HelpTopicOf(const QWidget* widget);

// Every window's topic, as (window objectName, anchor) pairs.
struct THelpTopic {
  const char* window;
  const char* anchor;
};
const THelpTopic* HelpTopics(int& count);

// Makes F1 (without modifiers) open the help over the window that has the keyboard, at its
// topic, in the whole application. The help window itself ignores it. Installed once.
void InstallHelpKey(QCoreApplication& app);

}  // namespace salvor
