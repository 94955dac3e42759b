// Control characters replaced, and bytes that are not UTF-8 escaped, in texts that are shown.
#include "routines/ShownText.h"

#include "platform/Utf8.h"

namespace salvor {

std::string ShownText(std::string_view text) {
  std::string shown = EscapedUtf8(text);
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return shown;
}

}  // namespace salvor
