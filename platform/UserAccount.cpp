// The user's account.
#include "platform/UserAccount.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/Utf8.h"

namespace salvor {

std::string FullNameFromGecos(std::string_view gecos) {
  // With no comma, find returns npos and substr(0, npos) keeps the whole field.
  std::string_view name = gecos.substr(0, gecos.find(','));
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  if (!IsValidUtf8(name)) return {};
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return {};
  }
  return std::string(name);
}

std::string UserFullName() {
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf can give -1 when it reports no limit; a 16384-byte buffer is used then.
  if (size <= 0) size = 16384;
  std::vector<char> buffer(static_cast<size_t>(size));
  passwd entry{};
  passwd* found = nullptr;
  // A missing entry can return 0 with found left null, so the result code and found are both
  // checked.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_gecos == nullptr) {
    return {};
  }
  return FullNameFromGecos(found->pw_gecos);
}

}  // namespace salvor
