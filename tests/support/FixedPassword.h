// A password source for tests: answers from a list (the last answer again once the list is
// used up), or nothing, and counts the questions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "crypto/PasswordSource.h"

namespace salvor::test {

class TFixedPassword : public TPasswordSource {
 public:
  explicit TFixedPassword(std::vector<std::string> answers, int attempts = 1)
      : answers_(std::move(answers)), attempts_(attempts) {}
  std::optional<TSecretBytes> Password(const TPasswordRequest& request) override {
    requests.push_back(request);
    if (answers_.empty()) return std::nullopt;
    const size_t i = std::min(requests.size() - 1, answers_.size() - 1);
    return SecretFromText(answers_[i]);
  }
  int Attempts() const override { return attempts_; }
  std::vector<TPasswordRequest> requests;

 private:
  std::vector<std::string> answers_;
  int attempts_;
};

// The cheapest key derivation for the test's life (a set records it; the program never uses it).
class TCheapKeyDerivation {
 public:
  TCheapKeyDerivation();
  ~TCheapKeyDerivation();
};

}  // namespace salvor::test
