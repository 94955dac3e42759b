// Helpers of the definition tests: a recorder of the model's messages and a definition made from
// section definitions in a few words.
#pragma once

#include <string>
#include <vector>

#include "definitions/Backunit.h"

namespace salvor::test {

// Records the messages sent to the model's sink while it lives.
class TMessageRecorder {
 public:
  TMessageRecorder()
      : previous_(SetMessageSink([this](const std::string& text) { messages.push_back(text); })) {}
  ~TMessageRecorder() { SetMessageSink(previous_); }
  TMessageRecorder(const TMessageRecorder&) = delete;
  TMessageRecorder& operator=(const TMessageRecorder&) = delete;

  std::vector<std::string> messages;

 private:
  TMessageSink previous_;
};

inline TSecDefinition Def(const std::string& path, const std::string& include = "*.*",
                          const std::string& exclude = "", int32_t recurse = 0) {
  TSecDefinition d;
  d.Path = path;
  d.Include = include;
  d.Exclude = exclude;
  d.Recurse = recurse;
  return d;
}

}  // namespace salvor::test
