/*
 * Sends a desktop notification by running an external client, with the session bus address passed
 * in its environment. notify-send is tried first, and gdbus, calling the notification service's
 * Notify method, second. Both texts are converted to UTF-8 before either client runs. Any
 * exception inside is swallowed, so the caller only ever sees false.
 */
#include "schedule/Notify.h"

#include <exception>

#include "platform/ChildProcess.h"
#include "platform/Cp1252.h"

namespace salvor {

namespace {

// Time limit passed to each RunProgram call.
constexpr int kNotifyTimeout = 10000;

}  // namespace

// Control bytes become blanks rather than escapes: "a\"b\\c\nd" gives "\"a\\\"b\\\\c d\"". Bytes
// 0x80 and up pass unchanged, because the test is on the unsigned value.
std::string GVariantString(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '\\' || c == '"') out += '\\';
    out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  }
  return out + "\"";
}

bool NotifyDesktop(const std::string& summary, const std::string& body) {
  try {
    const std::string bus = SessionBusAddress();
    // Without a session bus no client can reach the service, so nothing is run.
    if (bus.empty()) return false;
    const std::vector<std::string> env = {"DBUS_SESSION_BUS_ADDRESS=" + bus};
    const std::string s = ToUtf8(summary), b = ToUtf8(body);
    if (!FindProgram("notify-send").empty()) {
      return RunProgram("notify-send",
                        {"--app-name=Salvor", "--urgency=critical", "--icon=salvor", "--", s, b},
                        kNotifyTimeout, env)
          .Succeeded();
    }
    // gdbus takes Notify's arguments as GVariant literals, in this order: application name,
    // replaces-id 0, icon, the quoted summary and body, no actions, the urgency hint as byte 2,
    // and expire timeout -1.
    if (!FindProgram("gdbus").empty()) {
      return RunProgram("gdbus",
                        {"call", "--session", "--dest", "org.freedesktop.Notifications",
                         "--object-path", "/org/freedesktop/Notifications", "--method",
                         "org.freedesktop.Notifications.Notify", "Salvor", "0", "salvor",
                         GVariantString(s), GVariantString(b), "[]", "{'urgency': <byte 2>}", "-1"},
                        kNotifyTimeout, env)
          .Succeeded();
    }
  } catch (const std::exception&) {
    // A notification is a courtesy: it never ends the run that sends it.
  }
  return false;
}

}  // namespace salvor
