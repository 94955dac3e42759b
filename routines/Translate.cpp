/*
 * One process-wide lookup lives in a function-local static that InstallTranslator replaces and Tr
 * reads, giving the source text back when no lookup is installed or it answers empty. Fill walks
 * the pattern once, copying each character.
 */
#include "routines/Translate.h"

#include <utility>

namespace salvor {

namespace {

TTranslator& Installed() {
  static TTranslator translator;
  return translator;
}

}  // namespace

void InstallTranslator(TTranslator translator) { Installed() = std::move(translator); }

std::string Tr(const char* context, const char* source) {
  const TTranslator& translator = Installed();
  if (translator) {
    std::string text = translator(context, source);
    if (!text.empty()) return text;
  }
  return source;
}

namespace fill_detail {

std::string Fill(std::string_view pattern, const std::string_view* values, int count) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const int index = pattern[i + 1] - '1';
      // A marker whose digit names no passed value, such as "%3" with one value, is copied as it
      // stands.
      if (index < count) {
        out.append(values[index]);
        ++i;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace fill_detail

}  // namespace salvor
