// Test helpers of the restore side: an archive written byte by byte (TTestArchive), with hooks
// to make it inconsistent or hostile, and a TRestoreView that records what the engine shows and
// answers its questions from a script.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/ArchiveFormat.h"
#include "compression/LZSS32.h"
#include "platform/Cp1252.h"
#include "restore/TRestoreView.h"
#include "tests/support/TestSupport.h"

namespace salvor::test {

// The LZSS stream of data.
inline std::string Compress(const std::string& data) {
  LzssStartup();
  size_t at = 0;
  std::string out;
  LzssResetStream(
      [&](uint8_t* block) -> int32_t {
        const size_t n = std::min<size_t>(data.size() - at, kLzssBlockSize);
        std::memcpy(block, data.data() + at, n);
        at += n;
        return static_cast<int32_t>(n);
      },
      [&](const uint8_t* block, int32_t count) {
        out.append(reinterpret_cast<const char*>(block), count);
      });
  LzssCompress();
  LzssShutdown();
  return out;
}

// A text of n bytes that compresses a little, different for every seed.
inline std::string Content(size_t n, unsigned seed) {
  std::string s;
  s.reserve(n);
  unsigned x = seed * 2654435761u + 1;
  while (s.size() < n) {
    x = x * 1103515245u + 12345u;
    s += (x >> 16) % 3 == 0 ? std::string("linha ") + std::to_string(x % 1000) + "\n"
                            : std::string(1, static_cast<char>(x >> 8));
  }
  s.resize(n);
  return s;
}

// A packed DOS date-time.
inline int32_t DosTime(int year, int month, int day, int hour, int minute, int second) {
  const uint32_t date = (year - 1980) << 9 | month << 5 | day;
  const uint32_t time = hour << 11 | minute << 5 | second / 2;
  return static_cast<int32_t>(date << 16 | time);
}

struct TTestFile {
  TTestFile(std::string n, std::string c = "") : name(std::move(n)), content(std::move(c)) {}
  std::string name;  // a program text, or bytes that are not UTF-8 (hostile archives)
  std::string content;
  int32_t time = DosTime(2003, 1, 5, 14, 30, 8);
  int32_t attr = 32;
  // Hostile variations: a different name in the data entry, a different stored size in the
  // entry head, a different recorded Size.
  std::optional<std::string> entry_name;
  std::optional<int64_t> entry_stored_size;
  std::optional<int64_t> recorded_size;
  std::optional<int64_t> recorded_stored_size;
  // Version 103 only.
  int32_t mode = 0644;
  int64_t utc_time = 1041777008;  // 2003-01-05 14:30:08 UTC
  // The stored LZSS stream, when the test makes it itself (content then only gives the Size).
  std::optional<std::string> stored;
  // The Compressed byte of record and entry head, when the test sets it (kStoredRaw with stored
  // holding the bytes as they are, in a 104 archive).
  std::optional<uint8_t> compressed;
};

// The LZSS stream of n zero bytes written directly (n a multiple of 144): groups of eight pairs
// that copy 18 bytes of the zero-filled ring.
inline std::string StoredZeros(size_t n) {
  std::string group(1, '\0');
  for (int i = 0; i < 8; ++i) group += std::string("\x00\x0F", 2);
  std::string out;
  out.reserve(n / 144 * group.size());
  for (size_t done = 0; done < n; done += 144) out += group;
  return out;
}

struct TTestSection {
  TTestSection(std::string p, std::vector<TTestFile> f = {})
      : path(std::move(p)), files(std::move(f)) {}
  std::string path;
  std::vector<TTestFile> files;
  std::string include = "*.*";
  std::string exclude;
  int32_t parent_index = -1;
  // Version 104 only: the directory's Mode and UtcTime.
  uint16_t dir_mode = kModeUnknown;
  int64_t dir_utc_time = 0;
};

struct TTestArchive {
  // 102 writes the described layout, 103 the extended one (texts are written as given, so that
  // a test can store any bytes).
  int32_t version = kArchiveVersion102;
  std::string magic = std::string(kArchiveMagic);
  std::string label = "TESTE";
  int32_t volume_count = 1;
  std::string title = "Contabilidade";
  std::string author = "Secretaria";
  double date = 37622.5;
  std::string notes = "Notas";
  int32_t options = 6;
  int32_t volsizes = 1440;
  std::vector<TTestSection> sections;
  std::optional<int32_t> section_count;  // overrides the real count
  std::optional<int64_t> cat_size;       // overrides the computed CatSize
  std::optional<int64_t> total_length;   // overrides the computed total length

  // A version-103 archive of the same fields, with its own magic.
  static TTestArchive Extended() {
    TTestArchive a;
    a.version = kArchiveVersion103;
    a.magic = std::string(kArchiveMagic103);
    return a;
  }

  // A version-104 (full format) archive of the same fields, with its own magic.
  static TTestArchive Full() {
    TTestArchive a;
    a.version = kArchiveVersion104;
    a.magic = std::string(kArchiveMagic104);
    return a;
  }

  // The whole stream.
  std::string Bytes() const { return IsExtendedVersion(version) ? Bytes103() : Bytes102(); }

  // Versions 103 and 104, which share their layout.
  std::string Bytes103() const {
    const int32_t v = kArchiveVersion103;
    std::vector<std::vector<std::string>> stored;
    for (const auto& s : sections) {
      stored.emplace_back();
      for (const auto& f : s.files)
        stored.back().push_back(f.stored ? *f.stored : Compress(f.content));
    }
    std::string rest;
    PutTextField(rest, v, title);
    PutTextField(rest, v, author);
    PutDouble(rest, date);
    PutTextField(rest, v, notes);
    PutInt32(rest, options);
    PutInt32(rest, volsizes);
    PutInt32(rest, section_count.value_or(static_cast<int32_t>(sections.size())));
    const int64_t header_size = 36;
    int64_t size = header_size + static_cast<int64_t>(rest.size());
    for (const auto& s : sections) {
      size += TextFieldSize(v, s.path) + TextFieldSize(v, s.include) +
              TextFieldSize(v, s.exclude) + 8 + (version == kArchiveVersion104 ? kSectionStamp104 : 0);
      for (const auto& f : s.files) size += kFileRecordFixed103 + TextFieldSize(v, f.name);
    }
    std::string catalogue = rest, data = magic;
    for (size_t i = 0; i < sections.size(); ++i) {
      const auto& s = sections[i];
      PutTextField(catalogue, v, s.path);
      PutTextField(catalogue, v, s.include);
      PutTextField(catalogue, v, s.exclude);
      PutInt32(catalogue, s.parent_index);
      PutInt32(catalogue, static_cast<int32_t>(s.files.size()));
      if (version == kArchiveVersion104) {
        PutUInt16(catalogue, s.dir_mode);
        PutInt64(catalogue, s.dir_utc_time);
      }
      for (size_t j = 0; j < s.files.size(); ++j) {
        const auto& f = s.files[j];
        const std::string& bytes = stored[i][j];
        const auto stored_size = static_cast<int64_t>(bytes.size());
        const uint8_t compressed =
            f.compressed.value_or(bytes.size() != f.content.size() ? 1 : 0);
        const int64_t info_pos = header_size + static_cast<int64_t>(catalogue.size());
        const int64_t data_pos = size + static_cast<int64_t>(data.size());
        PutTextField(data, v, f.entry_name.value_or(f.name));
        data += static_cast<char>(compressed);
        PutInt64(data, f.entry_stored_size.value_or(stored_size));
        data += bytes;
        PutInt32(catalogue, 0);
        PutInt64(catalogue, info_pos);
        PutInt64(catalogue, data_pos);
        PutInt64(catalogue,
                 f.recorded_size.value_or(static_cast<int64_t>(f.content.size())));
        PutInt32(catalogue, f.time);
        PutInt32(catalogue, f.attr);
        PutInt64(catalogue, f.recorded_stored_size.value_or(stored_size));
        catalogue += static_cast<char>(compressed);
        PutUInt16(catalogue, static_cast<uint16_t>(f.mode));
        PutInt64(catalogue, f.utc_time);
        PutTextField(catalogue, v, f.name);
      }
    }
    data += magic;
    std::string out = magic + LabelField(label, v);
    PutInt32(out, volume_count);
    PutInt64(out, cat_size.value_or(size));
    PutInt64(out, total_length.value_or(size + static_cast<int64_t>(data.size())));
    return out + catalogue + data;
  }

  // A text of a 102 test archive as the archive stores it: the Windows-1252 form of a program
  // text, or the bytes themselves when they have none (hostile archives).
  static std::string Stored102(const std::string& text) {
    std::string bytes;
    return TryUtf8ToCp1252(text, bytes) ? bytes : text;
  }
  static void Put102(std::string& out, const std::string& text) {
    PutShortString(out, Stored102(text));
  }
  static int32_t Size102(const std::string& text) { return ShortStringSize(Stored102(text)); }

  std::string Bytes102() const {
    std::vector<std::vector<std::string>> stored;
    for (const auto& s : sections) {
      stored.emplace_back();
      for (const auto& f : s.files)
        stored.back().push_back(f.stored ? *f.stored : Compress(f.content));
    }
    std::string header_part;
    header_part += magic;
    header_part += LabelField(Stored102(label));
    std::string rest;
    Put102(rest, title);
    Put102(rest, author);
    PutDouble(rest, date);
    Put102(rest, notes);
    PutInt32(rest, options);
    PutInt32(rest, volsizes);
    PutInt32(rest, section_count.value_or(static_cast<int32_t>(sections.size())));
    // CatSize first: the header, then every section and file record.
    int64_t size = static_cast<int64_t>(header_part.size()) + 12 + rest.size();
    for (const auto& s : sections) {
      size += Size102(s.path) + Size102(s.include) + Size102(s.exclude) + 8;
      for (const auto& f : s.files) size += kFileRecordFixed + Size102(f.name);
    }
    const int32_t real_cat_size = static_cast<int32_t>(size);
    std::string catalogue = rest, data = std::string(kArchiveMagic);
    for (size_t i = 0; i < sections.size(); ++i) {
      const auto& s = sections[i];
      Put102(catalogue, s.path);
      Put102(catalogue, s.include);
      Put102(catalogue, s.exclude);
      PutInt32(catalogue, s.parent_index);
      PutInt32(catalogue, static_cast<int32_t>(s.files.size()));
      for (size_t j = 0; j < s.files.size(); ++j) {
        const auto& f = s.files[j];
        const std::string& bytes = stored[i][j];
        const int32_t stored_size = static_cast<int32_t>(bytes.size());
        const auto file_size = static_cast<int32_t>(
            f.recorded_size.value_or(static_cast<int64_t>(f.content.size())));
        const uint8_t compressed = stored_size != static_cast<int32_t>(f.content.size()) ? 1 : 0;
        const int32_t info_pos = static_cast<int32_t>(header_part.size() + 12 + catalogue.size());
        const int32_t data_pos = real_cat_size + static_cast<int32_t>(data.size());
        Put102(data, f.entry_name.value_or(f.name));
        data += static_cast<char>(compressed);
        PutInt32(data, static_cast<int32_t>(f.entry_stored_size.value_or(stored_size)));
        data += bytes;
        PutInt32(catalogue, 0);
        PutInt32(catalogue, info_pos);
        PutInt32(catalogue, data_pos);
        PutInt32(catalogue, file_size);
        PutInt32(catalogue, f.time);
        PutInt32(catalogue, f.attr);
        PutInt32(catalogue, static_cast<int32_t>(f.recorded_stored_size.value_or(stored_size)));
        catalogue += static_cast<char>(compressed);
        Put102(catalogue, f.name);
      }
    }
    data += std::string(kArchiveMagic);
    const int32_t total = real_cat_size + static_cast<int32_t>(data.size());
    std::string out = header_part;
    PutInt32(out, volume_count);
    PutInt32(out, static_cast<int32_t>(cat_size.value_or(real_cat_size)));
    PutInt32(out, static_cast<int32_t>(total_length.value_or(total)));
    return out + catalogue + data;
  }

  void WriteTo(const std::string& path) const { WriteFile(path, Bytes()); }

  // Cuts the stream into volumes of capacity bytes named base + ".ZPV", ".002", ...; writes the
  // number of volumes at offset 16 of the first. Returns the names.
  std::vector<std::string> WriteVolumes(const std::string& base, size_t capacity) const {
    std::string bytes = Bytes();
    const int32_t count = static_cast<int32_t>((bytes.size() + capacity - 1) / capacity);
    std::string n;
    PutInt32(n, count);
    bytes.replace(kVolumeCountOffset, 4, n);
    std::vector<std::string> names;
    for (int32_t k = 1; k <= count; ++k) {
      names.push_back(base + "." + VolumeExtension(k));
      WriteFile(names.back(), bytes.substr((k - 1) * capacity, capacity));
    }
    return names;
  }
};

// Records every call of the engine; answers its questions from queues (OK / Yes / Replace when
// empty).
class TRestoreRecorder : public TRestoreView {
 public:
  std::vector<std::string> stages, errors, files, reports;
  std::vector<std::vector<std::string>> newer_asked;  // the examples of each newer-files question
  std::vector<int32_t> newer_counts;
  std::deque<TNewerAnswer> newer_answers;
  std::vector<int32_t> diskettes_asked;
  std::vector<std::string> section_calls;  // "state i s", "done i n", "counter i n"
  std::deque<bool> diskette_answers, confirm_answers;
  std::function<void(int32_t k)> on_diskette;  // runs before the answer is given
  std::function<void()> on_events;
  int32_t events = 0, confirms = 0;
  bool details = true;
  int32_t last_total = 0;
  std::vector<int32_t> totals;  // every total progress given, in order

  std::string FinalStage() const { return stages.empty() ? "" : stages.back(); }
  std::vector<std::string> rates, summaries;
  void SetRateText(const std::string& text) override { rates.push_back(text); }
  void ShowSummary(const std::string& text) override { summaries.push_back(text); }

  void SetStage(const std::string& text) override { stages.push_back(text); }
  void SetCurrentFile(const std::string& name) override {
    if (!name.empty()) files.push_back(name);
  }
  void SetFileProgress(int32_t p) override { EXPECT_TRUE(p >= 0 && p <= 100) << p; }
  void SetTotalProgress(int32_t p) override {
    EXPECT_TRUE(p >= 0 && p <= 100) << p;
    last_total = p;
    totals.push_back(p);
  }
  void SetSectionCounter(int32_t i, int32_t n) override {
    section_calls.push_back("counter " + std::to_string(i) + " " + std::to_string(n));
  }
  void SetSectionState(int32_t i, int32_t s) override {
    section_calls.push_back("state " + std::to_string(i) + " " + std::to_string(s));
  }
  void SetSectionDone(int32_t i, int32_t n) override {
    section_calls.push_back("done " + std::to_string(i) + " " + std::to_string(n));
  }
  bool AskDiskette(int32_t k) override {
    diskettes_asked.push_back(k);
    if (on_diskette) on_diskette(k);
    if (diskette_answers.empty()) return true;
    const bool answer = diskette_answers.front();
    diskette_answers.pop_front();
    return answer;
  }
  bool ConfirmCancel() override {
    ++confirms;
    if (confirm_answers.empty()) return true;
    const bool answer = confirm_answers.front();
    confirm_answers.pop_front();
    return answer;
  }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  void ProcessEvents() override {
    ++events;
    if (on_events) on_events();
  }
  bool DetailsShown() override { return details; }
  TNewerAnswer AskReplaceNewer(int32_t count, const std::vector<std::string>& examples) override {
    newer_counts.push_back(count);
    newer_asked.push_back(examples);
    if (newer_answers.empty()) return TNewerAnswer::Replace;
    const TNewerAnswer answer = newer_answers.front();
    newer_answers.pop_front();
    return answer;
  }
  void ShowReport(const std::string& text) override { reports.push_back(text); }
};

}  // namespace salvor::test
