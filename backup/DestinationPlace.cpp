// The destination folder's file system, remembered between runs.
#include "backup/DestinationPlace.h"

#include <cstdint>
#include <cstdio>

#include "backup/ReplacingWrites.h"
#include "platform/AppendFile.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Locale.h"
#include "platform/TByteFile.h"
#include "platform/Utf8.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// FNV-1a of the path: a short stable name for its record.
uint64_t PathHash(const std::string& text) {
  uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// The remembered file system of dir, "" when there is no record of it (none, another path's, not
// one this program wrote). Throws the file system's error when a record is there and cannot be
// read.
std::string RememberedFileSystem(const std::string& dir) {
  const std::string name = DestinationRecordName(dir);
  if (!FileExists(name)) return "";
  TByteFile file(name, TOpenMode::Read);
  if (file.Size() > 8192) return "";
  std::string bytes(static_cast<size_t>(file.Size()), '\0');
  file.ReadExact(bytes.data(), static_cast<int32_t>(bytes.size()));
  // Two lines: the file system, then the folder it was read from.
  const size_t end = bytes.find('\n');
  if (end == std::string::npos || bytes.substr(end + 1) != dir + "\n") return "";
  return bytes.substr(0, end);
}

// dir without the separators that may end it ("/" stays).
std::string WithoutTrailingSlashes(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

}  // namespace

std::string DestinationRecordName(const std::string& dir) {
  char name[40];
  std::snprintf(name, sizeof name, "destino-%016llx",
                static_cast<unsigned long long>(PathHash(dir)));
  return JoinPath(StateDirectory(), name);
}

void CheckDestinationAvailable(const std::string& dir, const std::string& definition_file) {
  if (DirectoryExists(dir) || !CompletedBefore(definition_file)) return;
  std::string parent = DirectoryOf(WithoutTrailingSlashes(dir));
  if (parent.empty()) parent = dir[0] == '/' ? "/" : ".";
  bool available = DirectoryExists(parent);
  if (available) {
    const std::string remembered = RememberedFileSystem(dir);
    available = remembered.empty() || remembered == FileSystemOf(parent);
  }
  if (!available) {
    throw TRefusedError(
        Fill(Tr("DestinationPlace", "O destino %1 não está disponível (disco desligado?)."), dir));
  }
}

bool CompletedBefore(const std::string& definition_file) {
  double last = 0;
  const std::string text = TIniFile(definition_file).ReadString("Info", "LastDate", "");
  return TextToFloat(text, last) && last != 0;
}

void RememberDestination(const std::string& dir) {
  const std::string file_system = FileSystemOf(dir);
  if (file_system.empty() || RememberedFileSystem(dir) == file_system) return;
  CreateDirectories(StateDirectory());
  WriteFileReplacing(DestinationRecordName(dir), file_system + "\n" + dir + "\n");
}

}  // namespace salvor
