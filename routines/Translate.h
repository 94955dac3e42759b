// Texts shown to people, in the language chosen at start-up. The source text of every message is
// the Portuguese one, and it is what Tr gives until a catalogue is installed (the windows and
// salvor-cli install the English one when it is asked for). Qt's lupdate finds Tr as an alias of
// translate and TrNoop as one of QT_TRANSLATE_NOOP (scripts/update-translations.sh), so the texts
// of this Qt-free code land in the same catalogues as the windows' texts. No Qt.
//
// Thread safety: InstallTranslator runs once at start-up, before any other thread; Tr may then be
// called from any thread (the installed lookup must allow it).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

// Marks a text for the catalogue where it is defined (a table, a constant) and leaves it as it
// is; Tr(context, text) translates it where it is shown, with the same context.
#define TrNoop(context, text) text

namespace salvor {

// Looks a (context, Portuguese text) pair up in a catalogue; returns the empty text when the
// catalogue has no translation for it.
using TTranslator = std::function<std::string(const char* context, const char* source)>;

// Installs the catalogue that Tr consults (an empty function removes it).
void InstallTranslator(TTranslator translator);

// The translation of source (UTF-8) in the installed catalogue, or source itself when there is
// none. context names where the text belongs (a class or a file), as lupdate groups it.
std::string Tr(const char* context, const char* source);

namespace fill_detail {
std::string Fill(std::string_view pattern, const std::string_view* values, int count);
inline std::string_view View(const std::string& value) { return value; }
inline std::string_view View(std::string_view value) { return value; }
inline std::string_view View(const char* value) { return value; }
}  // namespace fill_detail

// The pattern with "%1".."%9" replaced by the values in order (numbers written in decimal, not
// grouped: pass GroupedCount's text for a count shown grouped). Values are put in once: a value
// that itself holds "%2" is not read again. A "%" followed by anything else stays as it is.
template <typename... Values>
std::string Fill(std::string_view pattern, const Values&... values) {
  static_assert(sizeof...(Values) <= 9, "at most nine values");
  auto text = [](const auto& value) -> std::string {
    using V = std::decay_t<decltype(value)>;
    if constexpr (std::is_integral_v<V> && !std::is_same_v<V, bool> && !std::is_same_v<V, char>) {
      return std::to_string(value);
    } else if constexpr (std::is_same_v<V, char>) {
      return std::string(1, value);
    } else {
      return std::string(fill_detail::View(value));
    }
  };
  (void)text;  // unused when there are no values
  const std::string texts[] = {text(values)..., std::string()};
  std::string_view views[sizeof...(Values) + 1];
  for (size_t i = 0; i < sizeof...(Values); ++i) views[i] = texts[i];
  return fill_detail::Fill(pattern, views, static_cast<int>(sizeof...(Values)));
}

}  // namespace salvor
