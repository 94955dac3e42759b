// For tests: a catalogue of a few translations, installed as Tr's lookup while it lives, so that
// a test sees what a person reading another language would see. Texts it does not hold stay in
// Portuguese, as with a real catalogue. Header only; no Qt.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "routines/Translate.h"

namespace salvor::test {

class TTestCatalogue {
 public:
  struct TEntry {
    std::string context, source, text;
  };

  explicit TTestCatalogue(std::initializer_list<TEntry> entries)
      : TTestCatalogue(std::vector<TEntry>(entries)) {}
  explicit TTestCatalogue(const std::vector<TEntry>& entries) {
    for (const TEntry& e : entries) texts_[{e.context, e.source}] = e.text;
    InstallTranslator([this](const char* context, const char* source) {
      const auto found = texts_.find({context, source});
      return found == texts_.end() ? std::string() : found->second;
    });
  }
  ~TTestCatalogue() { InstallTranslator({}); }
  TTestCatalogue(const TTestCatalogue&) = delete;
  TTestCatalogue& operator=(const TTestCatalogue&) = delete;

 private:
  std::map<std::pair<std::string, std::string>, std::string> texts_;
};

}  // namespace salvor::test
