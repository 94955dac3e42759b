// What the kept versions of a definition already hold, for a run that writes a 106 set: the
// contents stored in each whole 106 set (by digest and length), and the newest version's file
// records (by path), so that a file whose size and state are what that version recorded is not
// read again and a file whose contents a kept set holds is not stored again. The sets it may
// refer to make the run's holder table: a set enters the table when the run first refers to it.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/HeldContents.h"
#include "archive/PackedCatalogue.h"
#include "history/ArchiveVersions.h"
#include "integrity/Checksum.h"

namespace salvor {

// Contents that a kept set holds.
struct TBaseContent {
  int32_t set = 0;        // index among the base's sets
  int64_t holder_pos = 0;  // DataPos of the entry that holds the bytes there
  int64_t size = 0;
  TContentDigest digest{};
};

// The newest version's record of a file.
struct TBaseFile {
  TBaseContent content;
  TFileState state;
  TDigest check{};         // the file's XXH3-128 as that set's check file has it
  bool check_known = false;
};

class TContentBase {
 public:
  TContentBase() = default;
  // Reads the whole 106 sets among versions (newest first). A set that cannot be read is passed
  // over: the run stores what only it held again. checks_needed false (an encrypted run, whose
  // check file lists no file): a file's check digest is not needed to take it as unchanged.
  explicit TContentBase(const std::vector<TArchiveVersion>& versions, bool checks_needed = true);

  // The sets the run may refer to (the holder table's room).
  int32_t SetCount() const { return static_cast<int32_t>(sets_.size()); }
  // The newest version's record of path (section directory and name), or nullptr.
  const TBaseFile* Previous(const std::string& path) const;
  // Contents of this digest and size held by a kept set, or nullptr.
  const TBaseContent* Find(const TContentDigest& digest, int64_t size) const;
  // The holder table's place of the base's set (from 1), entered on first use.
  int32_t Use(int32_t set);
  // The holder table as used so far.
  const std::vector<THolderSet>& Used() const { return used_; }
  // When the newest set that refers to no other completed (seconds since 1970 UTC); -1 when
  // no kept 106 set holds all its contents itself.
  int64_t LastSelfContained() const { return last_self_contained_; }
  // When the newest set whose run read every file completed; -1 when none did.
  int64_t LastEveryFileRead() const { return last_every_file_read_; }
  // The set whose records a new 107 catalogue copies, read: the newest set packed alone, when
  // the newest version is it or copies from it and its own records took at most a quarter of
  // that set's. Nothing when there is none (the new catalogue is packed alone and becomes the
  // next versions' base).
  std::optional<std::pair<int32_t, TBaseCatalogue>> CopyBase() const;
  // The volumes of the base's set (volume 1 first), where its entries are read.
  const std::vector<std::string>& VolumesOf(int32_t set) const {
    return volumes_[static_cast<size_t>(set)];
  }

 private:
  struct TKey {
    TContentDigest digest;
    int64_t size;
    bool operator==(const TKey& other) const {
      return size == other.size && digest == other.digest;
    }
  };
  struct THash {
    size_t operator()(const TKey& key) const;
  };
  // Reads one set; returns false when it cannot be read.
  bool AddSet(const TArchiveVersion& version, int32_t index, bool newest);
  bool checks_needed_ = true;

  std::vector<THolderSet> sets_;
  // What the header of each set says of its packed catalogue (107); empty for a 106 set.
  std::vector<std::optional<TPackedCatalogue>> packed_;
  // The set (by index) whose records each set's catalogue copies: itself when packed alone.
  std::vector<int32_t> copies_from_;
  std::vector<std::vector<std::string>> volumes_;  // by set
  int64_t last_self_contained_ = -1;
  int64_t last_every_file_read_ = -1;
  std::vector<int32_t> table_place_;  // by set: 0 not used yet, else its place
  std::vector<THolderSet> used_;
  std::unordered_map<TKey, TBaseContent, THash> contents_;
  std::unordered_map<std::string, TBaseFile> previous_;
};

}  // namespace salvor
