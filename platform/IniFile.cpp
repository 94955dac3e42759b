// INI profile files: parsing into groups of raw lines, reads, in-place updates, atomic commit.
#include "platform/IniFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"
#include "platform/TempFile.h"

namespace salvor {

namespace {

constexpr size_t kMaxValue = 2047;
constexpr int64_t kMaxFileSize = 64 << 20;  // larger files are not profiles
constexpr int32_t kErrFileTooLarge = 27;    // EFBIG

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A line without its line end (LF, CR LF or CR).
std::string ContentOf(const std::string& raw) {
  size_t end = raw.size();
  if (end > 0 && raw[end - 1] == '\n') --end;
  if (end > 0 && raw[end - 1] == '\r') --end;
  return raw.substr(0, end);
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

bool IsQuoted(const std::string& text) {
  return text.size() >= 2 && IsQuote(text.front()) && text.front() == text.back();
}

// The value of a key line; nullopt for a line that names the key without "=".
std::optional<std::string> ValueOf(const std::string& raw) {
  const std::string content = ContentOf(raw);
  const size_t equals = content.find('=');
  if (equals == std::string::npos) return std::nullopt;
  std::string value = Trimmed(content.substr(equals + 1));
  if (IsQuoted(value)) value = value.substr(1, value.size() - 2);
  if (value.size() > kMaxValue) value = FirstCharacters(value, kMaxValue);
  return value;
}

// The text written after "=" so that the value reads back unchanged.
std::string EncodedValue(const std::string& value) {
  std::string text = value;
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  if (Trimmed(text) != text || IsQuoted(text)) return '"' + text + '"';
  return text;
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The text of a file's bytes: UTF-8 after a byte-order mark (a malformed byte becomes U+FFFD, so
// that the program's texts stay valid UTF-8), else Windows-1252. utf8 tells which it was.
std::string DecodedText(const std::string& bytes, bool& utf8) {
  utf8 = bytes.compare(0, kUtf8Mark.size(), kUtf8Mark) == 0;
  if (!utf8) return Cp1252ToUtf8(bytes);
  const std::string_view text = std::string_view(bytes).substr(kUtf8Mark.size());
  return IsValidUtf8(text) ? std::string(text) : ReplacedUtf8(text);
}

// The bytes of a file's text: Windows-1252 when the file was so and the text fits it, else UTF-8
// after a byte-order mark.
std::string EncodedText(const std::string& text, bool utf8) {
  std::string bytes;
  if (!utf8 && TryUtf8ToCp1252(text, bytes)) return bytes;
  return std::string(kUtf8Mark) + text;
}

// End of the line that starts at pos: after its LF, CR LF or lone CR, or at the end of bytes.
size_t LineEnd(const std::string& bytes, size_t pos) {
  const size_t brk = bytes.find_first_of("\r\n", pos);
  if (brk == std::string::npos) return bytes.size();
  if (bytes[brk] == '\r' && brk + 1 < bytes.size() && bytes[brk + 1] == '\n') return brk + 2;
  return brk + 1;
}

bool IsBlankLine(const std::string& raw) { return Trimmed(ContentOf(raw)).empty(); }

// Ends the file's last line before a line is added after it. A last line that ends in a lone CR
// only needs the LF: another CR would become part of its value.
void EndLine(std::string& raw) {
  if (!raw.empty() && raw.back() == '\r') {
    raw += '\n';
  } else if (raw.empty() || raw.back() != '\n') {
    raw += "\r\n";
  }
}

bool ParseDigits(const std::string& digits, int base, uint64_t limit, uint64_t& value) {
  if (digits.empty() || digits.size() > 20) return false;
  value = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return false;
    }
    value = value * base + d;
    if (value > limit) return false;
  }
  return true;
}

bool ParseInteger(const std::string& text, int32_t& result) {
  uint64_t value;
  if (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0 || text.rfind("$", 0) == 0) {
    const std::string digits = text.substr(text[0] == '$' ? 1 : 2);
    if (!ParseDigits(digits, 16, UINT32_MAX, value)) return false;
    result = static_cast<int32_t>(static_cast<uint32_t>(value));
    return true;
  }
  const bool negative = !text.empty() && text[0] == '-';
  const uint64_t limit = negative ? uint64_t{1} << 31 : INT32_MAX;
  if (!ParseDigits(text.substr(negative ? 1 : 0), 10, limit, value)) return false;
  result =
      static_cast<int32_t>(negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
  return true;
}

std::string ReadWholeFile(const std::string& file_name) {
  TByteFile file;
  try {
    file.Open(file_name, TOpenMode::Read);
  } catch (const TFileError& error) {
    if (error.Code() == kErrFileNotFound) return "";
    throw;
  }
  const int64_t size = file.Size();
  if (size > kMaxFileSize) throw TFileError(kErrFileTooLarge, file_name);
  std::string bytes(static_cast<size_t>(size), '\0');
  bytes.resize(static_cast<size_t>(file.Read(bytes.data(), static_cast<int32_t>(size))));
  return bytes;
}

// The file that a commit replaces: the target of a symbolic link, else the name itself.
std::string CommitTarget(const std::string& file_name) {
  if (!IsSymbolicLink(file_name)) return file_name;
  char* resolved = ::realpath(ToOsName(file_name).c_str(), nullptr);
  if (!resolved) return file_name;  // a broken link is replaced by the file
  const std::string target = resolved;
  std::free(resolved);
  return IsValidUtf8(target) ? target : file_name;
}

}  // namespace

TIniFile::TIniFile(std::string file_name) : file_name_(std::move(file_name)) {
  Parse(ReadWholeFile(file_name_));
}

TIniFile TIniFile::FromBytes(std::string file_name, const std::string& bytes) {
  TIniFile ini;
  ini.file_name_ = std::move(file_name);
  ini.Parse(bytes);
  return ini;
}

void TIniFile::Parse(const std::string& file_bytes) {
  const std::string bytes = DecodedText(file_bytes, utf8_);
  groups_.assign(1, TGroup{});
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t end = LineEnd(bytes, pos);
    TLine line;
    line.raw = bytes.substr(pos, end - pos);
    pos = end;
    const std::string content = ContentOf(line.raw);
    const std::string trimmed = Trimmed(content);
    // A group's name runs to the last "]" of its line; what follows is ignored. A line that
    // begins with "[" but holds no "]" opens no group: it is a line of the group before.
    const size_t close = trimmed.rfind(']');
    if (!trimmed.empty() && trimmed[0] == '[' && close != std::string::npos) {
      TGroup group;
      group.name = LowerText(Trimmed(trimmed.substr(1, close - 1)));
      group.has_header = true;
      group.lines.push_back(std::move(line));
      groups_.push_back(std::move(group));
      continue;
    }
    // A line without "=" names a key that has no value; as the first line of its name it hides
    // any later line of that name.
    const size_t equals = content.find('=');
    if (groups_.back().has_header && !trimmed.empty() && trimmed[0] != ';') {
      line.is_key = true;
      line.key = LowerText(Trimmed(content.substr(0, equals)));
    }
    groups_.back().lines.push_back(std::move(line));
  }
  for (TGroup& g : groups_) IndexKeys(g);
  IndexGroups();
}

void TIniFile::IndexKeys(TGroup& group) {
  group.keys.clear();
  for (size_t i = 0; i < group.lines.size(); ++i) {
    if (group.lines[i].is_key) group.keys.emplace(group.lines[i].key, i);
  }
}

void TIniFile::IndexGroups() {
  group_index_.clear();
  for (size_t i = 0; i < groups_.size(); ++i) {
    if (groups_[i].has_header) group_index_.emplace(groups_[i].name, i);
  }
}

const TIniFile::TGroup* TIniFile::FindGroup(const std::string& group) const {
  const auto found = group_index_.find(LowerText(group));
  return found == group_index_.end() ? nullptr : &groups_[found->second];
}

TIniFile::TGroup* TIniFile::FindGroup(const std::string& group) {
  return const_cast<TGroup*>(std::as_const(*this).FindGroup(group));
}

const TIniFile::TLine* TIniFile::FindKey(const TGroup& group, const std::string& key) {
  const auto found = group.keys.find(LowerText(key));
  return found == group.keys.end() ? nullptr : &group.lines[found->second];
}

bool TIniFile::HasKey(const std::string& group, const std::string& key) const {
  const TGroup* g = FindGroup(group);
  return g && FindKey(*g, key);
}

std::string TIniFile::ReadString(const std::string& group, const std::string& key,
                                 const std::string& default_value) const {
  const TGroup* g = FindGroup(group);
  const TLine* line = g ? FindKey(*g, key) : nullptr;
  if (!line) return default_value;
  return ValueOf(line->raw).value_or(default_value);
}

int32_t TIniFile::ReadInteger(const std::string& group, const std::string& key,
                              int32_t default_value) const {
  int32_t value;
  return ParseInteger(ReadString(group, key, ""), value) ? value : default_value;
}

void TIniFile::WriteString(const std::string& group, const std::string& key,
                           const std::string& value) {
  const std::string content = key + "=" + EncodedValue(value);
  TGroup* g = FindGroup(group);
  if (!g) {
    if (!groups_.back().lines.empty()) EndLine(groups_.back().lines.back().raw);
    TGroup added;
    added.name = LowerText(group);
    added.has_header = true;
    added.lines.push_back({"[" + group + "]\r\n", "", false});
    groups_.push_back(std::move(added));
    group_index_.emplace(groups_.back().name, groups_.size() - 1);
    g = &groups_.back();
  }
  const std::string name = LowerText(key);
  if (const auto found = g->keys.find(name); found != g->keys.end()) {
    TLine& line = g->lines[found->second];
    if (ContentOf(line.raw) != content) line.raw = content + "\r\n";
    return;
  }
  size_t at = g->lines.size();
  while (at > 1 && IsBlankLine(g->lines[at - 1].raw)) --at;
  EndLine(g->lines[at - 1].raw);
  g->lines.insert(g->lines.begin() + static_cast<ptrdiff_t>(at),
                  TLine{content + "\r\n", name, true});
  g->keys.emplace(name, at);  // only blank lines, which hold no key, moved down
}

void TIniFile::WriteInteger(const std::string& group, const std::string& key, int32_t value) {
  WriteString(group, key, std::to_string(value));
}

void TIniFile::EraseGroup(const std::string& group) {
  const std::string name = LowerText(group);
  groups_.erase(std::remove_if(groups_.begin() + 1, groups_.end(),
                               [&](const TGroup& g) { return g.name == name; }),
                groups_.end());
  IndexGroups();
}

std::string TIniFile::Bytes() const {
  std::string text;
  for (const TGroup& g : groups_) {
    for (const TLine& line : g.lines) text += line.raw;
  }
  return EncodedText(text, utf8_);
}

void TIniPendingCommit::Finish() {
  try {
    RenameFile(temp_.Name(), target_);
    temp_.Release();
  } catch (const TFileError&) {
    throw TIniWriteError(file_name_);
  }
}

void TIniFile::Commit() const { PrepareCommit().Finish(); }

TIniPendingCommit TIniFile::PrepareCommit() const {
  const std::string target = CommitTarget(file_name_);
  try {
    const std::string os_target = ToOsName(target);
    struct stat st;
    const bool exists = ::stat(os_target.c_str(), &st) == 0;
    if (exists && (!(st.st_mode & S_IWUSR) || ::access(os_target.c_str(), W_OK) != 0)) {
      throw TIniWriteError(file_name_);  // a read-only file is not replaced
    }
    const size_t slash = target.rfind(kPathSeparator);
    const std::string dir =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    TTempFile temp(CreateTempFile(dir, "ini"));
    const std::string bytes = Bytes();
    TByteFile file(temp.Name(), TOpenMode::ReadWrite);
    file.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    file.Sync();
    file.Close();
    TakeOverMode(temp.Name(), target);
    return TIniPendingCommit(std::move(temp), target, file_name_);
  } catch (const TFileError&) {
    throw TIniWriteError(file_name_);
  }
}

std::string ReadProfileString(const std::string& file, const std::string& group,
                              const std::string& key, const std::string& default_value) {
  try {
    return TIniFile(file).ReadString(group, key, default_value);
  } catch (const TFileError&) {
    return default_value;
  }
}

namespace {

// Loads a profile for a change; a file that cannot be read cannot be written either.
TIniFile LoadForWriting(const std::string& file) {
  try {
    return TIniFile(file);
  } catch (const TFileError&) {
    throw TIniWriteError(file);
  }
}

}  // namespace

void WriteProfileString(const std::string& file, const std::string& group, const std::string& key,
                        const std::string& value) {
  TIniFile ini = LoadForWriting(file);
  ini.WriteString(group, key, value);
  ini.Commit();
}

void EraseProfileGroup(const std::string& file, const std::string& group) {
  TIniFile ini = LoadForWriting(file);
  ini.EraseGroup(group);
  ini.Commit();
}

std::vector<std::string> TIniFile::GroupNames() const {
  std::vector<std::string> names;
  for (const TGroup& group : groups_) {
    if (group.has_header) names.push_back(group.name);
  }
  return names;
}

int64_t TIniFile::LineCount() const {
  int64_t count = 0;
  for (const TGroup& group : groups_) count += static_cast<int64_t>(group.lines.size());
  return count;
}

}  // namespace salvor
