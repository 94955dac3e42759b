// The INI profile reader on arbitrary bytes: untouched lines are written back byte for byte (a
// file marked UTF-8 whose bytes are not all UTF-8 reads, and is written, with U+FFFD for those),
// the reads the program makes never fail and give UTF-8, a value written reads back as written
// (line breaks as blanks, at most 2047 characters) without changing any other key, and an erased
// group is gone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"

namespace {

using namespace salvor;

const char* const kGroups[] = {"Info", "Section1", "Section2", "Lista de Frequentes", ""};
const char* const kKeys[] = {"Title", "Path", "Sections", "Options", "Count", ""};

// Every read of the probe keys, for comparing a profile before and after a change.
std::string ReadAll(const TIniFile& ini, const std::string& skip_group, const std::string& skip) {
  std::string all;
  for (const char* group : kGroups) {
    for (const char* key : kKeys) {
      if (group == skip_group && key == skip) continue;
      all += ini.ReadString(group, key, "\x01") + '\0';
      all += std::to_string(ini.ReadInteger(group, key, -7)) + '\0';
    }
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const TIniFile ini = TIniFile::FromBytes("fuzz.ini", bytes);
  const bool marked = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
  if ((!marked || IsValidUtf8(bytes)) && ini.Bytes() != bytes) {
    fuzz::Fail("an unchanged profile is not written back as read");
  }
  const std::string before = ReadAll(ini, "Info", "Title");
  if (!IsValidUtf8(before)) fuzz::Fail("a read gives a text that is not UTF-8");

  // The value: the input's first bytes, as a program text.
  const std::string value = FromUtf8Lossy(bytes.substr(0, std::min<size_t>(size, 3000)));
  std::string expected = value;
  std::replace(expected.begin(), expected.end(), '\r', ' ');
  std::replace(expected.begin(), expected.end(), '\n', ' ');
  expected = FirstCharacters(expected, 2047);

  TIniFile written = TIniFile::FromBytes("fuzz.ini", bytes);
  written.WriteString("Info", "Title", value);
  const TIniFile reread = TIniFile::FromBytes("fuzz.ini", written.Bytes());
  if (reread.ReadString("Info", "Title", "\x01") != expected) {
    fuzz::Fail("a written value does not read back");
  }
  if (ReadAll(reread, "Info", "Title") != before) fuzz::Fail("a write changed another key");

  written.EraseGroup("Section1");
  const TIniFile erased = TIniFile::FromBytes("fuzz.ini", written.Bytes());
  if (erased.HasKey("Section1", "Path")) fuzz::Fail("an erased group is still read");
  if (erased.ReadString("Info", "Title", "\x01") != expected) fuzz::Fail("erase changed Info");
  return 0;
}
