// Where the model's own messages go ("Secção repetida : " + path, the deadlock text). The program
// installs a sink that shows a message box; the command line writes to standard error; tests
// record. The default sink writes to standard error.
#pragma once

#include <functional>
#include <string>

namespace salvor {

// Receives an error message (UTF-8 text) that needs only an OK button.
using TMessageSink = std::function<void(const std::string& text)>;

// Installs a sink and returns the previous one.
TMessageSink SetMessageSink(TMessageSink sink);
void ShowModelError(const std::string& text);

}  // namespace salvor
