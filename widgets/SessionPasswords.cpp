// The passwords given in the editor during this run.
#include "widgets/SessionPasswords.h"

#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <vector>

#include "platform/IniFile.h"

namespace salvor {

namespace {

// One kept password, and whether it still has to go into the keyring; SessionPasswordInKeyring
// clears that flag.
struct TKept {
  TSecretBytes password;
  bool keyring = false;
};

// Created on first use; every access to Kept() below holds this lock.
std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::map<std::string, TKept>& Kept() {
  static std::map<std::string, TKept> kept;
  return kept;
}

// A separate buffer of the same size; memcpy is skipped for an empty input.
TSecretBytes Copy(const TSecretBytes& bytes) {
  TSecretBytes copy(bytes.Size());
  if (!bytes.Empty()) std::memcpy(copy.Data(), bytes.Data(), bytes.Size());
  return copy;
}

// Lowercases only A to Z, so Ids and Labels compare case-insensitively for ASCII letters; other
// bytes, UTF-8 included, are left as they are.
std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The Id and Label the definition file holds now ("" when it cannot be read).
struct TFileNames {
  std::string id, label;
};
// The file is read again on each lookup, so a changed Id or Label is seen; an unreadable file
// gives empty names, which match no request.
TFileNames NamesOf(const std::string& definition_file) {
  try {
    const TIniFile ini(definition_file);
    return {Lower(ini.ReadString("Info", "Id", "")), Lower(ini.ReadString("Info", "Label", ""))};
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

void KeepSessionPassword(const std::string& definition_file, const TSecretBytes& password,
                         bool keyring) {
  TKept kept{Copy(password), keyring};
  std::lock_guard<std::mutex> guard(Lock());
  // Keyed by the exact path string, so two spellings of one file make two entries.
  Kept()[definition_file] = std::move(kept);
}

void ForgetSessionPassword(const std::string& definition_file) {
  std::lock_guard<std::mutex> guard(Lock());
  Kept().erase(definition_file);
}

void ForgetSessionPasswords() {
  std::lock_guard<std::mutex> guard(Lock());
  Kept().clear();
}

std::optional<TSessionPassword> SessionPassword(const TPasswordRequest& request) {
  const std::string id = Lower(request.definition_id);
  const std::string shown = Lower(request.shown_name);
  std::lock_guard<std::mutex> guard(Lock());
  std::vector<std::map<std::string, TKept>::const_iterator> found;
  for (auto it = Kept().cbegin(); it != Kept().cend(); ++it) {
    const TFileNames names = NamesOf(it->first);
    // Example: a request with no id and shown name "Fotos" matches a file without an Id whose
    // Label is "fotos".
    const bool same =
        id.empty() ? names.id.empty() && !shown.empty() && names.label == shown : names.id == id;
    if (same) found.push_back(it);
  }
  // No match or several matches give nothing, so an ambiguous Label never hands out one file's
  // password.
  if (found.size() != 1) return std::nullopt;
  return TSessionPassword{found.front()->first, Copy(found.front()->second.password),
                          found.front()->second.keyring};
}

void SessionPasswordInKeyring(const std::string& definition_file) {
  std::lock_guard<std::mutex> guard(Lock());
  // An unknown file is ignored; the password stays kept and only its keyring flag is cleared.
  if (auto it = Kept().find(definition_file); it != Kept().end()) it->second.keyring = false;
}

}  // namespace salvor
