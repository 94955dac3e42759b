// The keyring the windows use.
#include "widgets/WindowKeyring.h"

#include <utility>

#include "platform/Keyring.h"

namespace salvor {

namespace {

TKeyringCalls& Calls() {
  // Starts with the platform keyring's functions until a TKeyringScope replaces them.
  static TKeyringCalls calls{&KeyringAvailable, &KeyringPassword, &StoreKeyringPassword};
  return calls;
}

}  // namespace

const TKeyringCalls& WindowKeyring() { return Calls(); }

// Saves the calls in use and installs the given ones; the destructor puts the saved calls back, so
// nested scopes must end in reverse order.
TKeyringScope::TKeyringScope(TKeyringCalls calls) : previous_(std::move(Calls())) {
  Calls() = std::move(calls);
}

TKeyringScope::~TKeyringScope() { Calls() = std::move(previous_); }

}  // namespace salvor
