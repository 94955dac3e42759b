/*
 * Keeps the process-wide password source in an atomic pointer. A scope object swaps it in and puts
 * the previous source back when it is destroyed. SecretFromText copies text into guarded key
 * memory.
 */
#include "crypto/PasswordSource.h"

#include <atomic>
#include <cstring>

namespace salvor {

namespace {
std::atomic<TPasswordSource*> current_source{nullptr};
}  // namespace

void SetPasswordSource(TPasswordSource* source) { current_source.store(source); }

TPasswordSource* CurrentPasswordSource() { return current_source.load(); }

TPasswordSourceScope::TPasswordSourceScope(TPasswordSource* source)
    : previous_(CurrentPasswordSource()) {
  SetPasswordSource(source);
}

TPasswordSourceScope::~TPasswordSourceScope() { SetPasswordSource(previous_); }

// Empty text leaves a zero-size TSecretBytes whose Data() is null, so the copy is skipped.
TSecretBytes SecretFromText(std::string_view text) {
  TSecretBytes bytes(text.size());
  if (!text.empty()) std::memcpy(bytes.Data(), text.data(), text.size());
  return bytes;
}

}  // namespace salvor
