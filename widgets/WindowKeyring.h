// The keyring as the windows reach it: the user's keyring (platform/Keyring.h), or a stand-in
// that a test puts in its place for as long as a TKeyringScope lives. Called on the windows'
// thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "crypto/SecretBytes.h"

namespace salvor {

struct TKeyringCalls {
  std::function<bool()> available;
  std::function<std::optional<TSecretBytes>(const std::string& definition_id)> password;
  std::function<bool(const std::string& definition_id, const std::string& label,
                     const TSecretBytes& password)>
      store;
};

// The calls in use: the user's keyring unless a scope replaced them.
const TKeyringCalls& WindowKeyring();

class TKeyringScope {
 public:
  explicit TKeyringScope(TKeyringCalls calls);
  ~TKeyringScope();
  TKeyringScope(const TKeyringScope&) = delete;
  TKeyringScope& operator=(const TKeyringScope&) = delete;

 private:
  TKeyringCalls previous_;
};

}  // namespace salvor
