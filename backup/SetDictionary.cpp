/*
 * Trains a zstd dictionary from a set's small files. A first pass asks is_content once per file
 * and records which files of 1..kSmallFileBytes bytes are samples; a second pass counts them and
 * their bytes. A third pass reads every step-th sample up to kDictionarySample bytes, and the
 * dictionary capacity follows the small files' total bytes.
 */
#include "backup/SetDictionary.h"

#include <algorithm>
#include <vector>

#include "compression/ZstdCodec.h"
#include "definitions/TMyBackup.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"

namespace salvor {

std::string TrainSetDictionary(const TMyBackup& definition,
                               const std::function<bool(const std::string& directory,
                                                        const TFileItem&)>& is_content) {
  int64_t small_files = 0;
  int64_t small_bytes = 0;
  // Which files are samples is decided once: is_content may look at the file itself.
  std::vector<std::vector<bool>> taken;
  for (const auto& section : definition.Sections) {
    // One flag vector per section, in Sections order, so taken[i] matches Sections[i] in the later
    // passes.
    std::vector<bool>& files = taken.emplace_back(static_cast<size_t>(section->FileCount));
    for (int32_t j = 0; j < section->FileCount; ++j) {
      const TFileItem& item = section->GetFile(j);
      files[static_cast<size_t>(j)] =
          item.Size > 0 && item.Size <= kSmallFileBytes && is_content(section->Path, item);
    }
  }
  for (size_t i = 0; i < taken.size(); ++i) {
    const auto& section = definition.Sections[i];
    for (int32_t j = 0; j < section->FileCount; ++j) {
      if (!taken[i][static_cast<size_t>(j)]) continue;
      ++small_files;
      small_bytes += section->GetFile(j).Size;
    }
  }
  // Fewer than kDictionaryMinFiles samples give "", so no dictionary is used.
  if (small_files < kDictionaryMinFiles) return {};
  // Every step-th small file, so that the sample spreads over the whole tree.
  const int64_t step = 1 + small_bytes / static_cast<int64_t>(kDictionarySample);
  std::string samples;
  std::vector<size_t> sizes;
  int64_t seen = 0;
  for (size_t i = 0; i < taken.size(); ++i) {
    const auto& section = definition.Sections[i];
    for (int32_t j = 0; j < section->FileCount; ++j) {
      const TFileItem& item = section->GetFile(j);
      // seen counts only sample files, skipped ones included, so the stride runs over the whole
      // list rather than restarting in each section.
      if (!taken[i][static_cast<size_t>(j)] || seen++ % step != 0) continue;
      // The break ends only this section's loop; later sections still add files that fit.
      if (samples.size() + static_cast<size_t>(item.Size) > kDictionarySample) break;
      try {
        TByteFile file(JoinPath(section->Path, item.Name), TOpenMode::Read);
        const size_t at = samples.size();
        samples.resize(at + static_cast<size_t>(item.Size));
        const int32_t count =
            file.Read(samples.data() + at, static_cast<int32_t>(item.Size));
        // A short read shrinks the sample back to the bytes read; an empty read adds no sample
        // size.
        samples.resize(at + static_cast<size_t>(count));
        if (count > 0) sizes.push_back(static_cast<size_t>(count));
      } catch (const std::exception&) {
        // Unreadable now: its entry says so when it is stored.
      }
    }
  }
  // Checked again, because unreadable or empty files may have left too few samples.
  if (static_cast<int32_t>(sizes.size()) < kDictionaryMinFiles) return {};
  // A sixty-fourth of the small bytes: 4 MiB gives 64 KiB, while 512 KiB gives 8 KiB, which is
  // raised to kDictionaryLeast.
  const size_t capacity = std::clamp(static_cast<size_t>(small_bytes / 64), kDictionaryLeast,
                                     kDictionaryMost);
  return TrainZstdDictionary(samples, sizes, capacity);
}

}  // namespace salvor
