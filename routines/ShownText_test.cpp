// Texts made fit to be shown: control characters as "?", bytes that are not UTF-8 as "\xHH".
#include "routines/ShownText.h"

#include <gtest/gtest.h>

#include <string>

namespace salvor {
namespace {

TEST(ShownTextTest, ControlCharactersAndBytesThatAreNotUtf8) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"Férias/写真.jpg", "Férias/写真.jpg"},
      {"nome\xE9.txt", "nome\\xE9.txt"},
      {"f\xE9rias/praia\xE7.jpg", "f\\xE9rias/praia\\xE7.jpg"},
      {"\xC3(", "\\xC3("},                    // a sequence cut short
      {"\xC0\xAF", "\\xC0\\xAF"},             // an overlong "/"
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},    // a surrogate
      {"linha\ncom\x1b[31m", "linha?com?[31m"},
      {std::string("a\0b", 3), "a?b"},
      {"\x7F\xFF", "?\\xFF"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(ShownText(c.text), c.shown);
    EXPECT_EQ(ShownText(ShownText(c.text)), c.shown);  // showing twice changes nothing
  }
}

}  // namespace
}  // namespace salvor
