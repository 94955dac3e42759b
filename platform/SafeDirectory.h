// A directory reached from a root the user chose without following any symbolic link below it,
// and the operations on entries relative to its handle: a path that changes between the check
// and the use cannot send a write elsewhere. Names are UTF-8 texts; failures throw.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Errors.h"
#include "platform/OwnedDescriptor.h"

namespace salvor {

class TByteFile;

// A path below the root passes through a symbolic link (or something that is not a directory
// where a directory is needed, made by someone else): nothing is written there.
class TLinkInPathError : public TSalvorError {
 public:
  explicit TLinkInPathError(std::string link);
  const std::string& LinkName() const { return link_; }

 private:
  std::string link_;
};

class TSafeDirectory {
 public:
  TSafeDirectory() = default;
  // Opens root (a link there is followed: the user chose it; it must exist), then each component
  // of rest ("a/b", relative to root; "" for root itself) without following links, making the
  // missing ones when create. A component that is a symbolic link throws TLinkInPathError naming
  // it; ".." is refused as an invalid name. Other failures throw TFileError naming the path.
  TSafeDirectory(const std::string& root, const std::string& rest, bool create);
  ~TSafeDirectory();
  TSafeDirectory(const TSafeDirectory&) = delete;
  TSafeDirectory& operator=(const TSafeDirectory&) = delete;
  TSafeDirectory(TSafeDirectory&& other) noexcept;
  TSafeDirectory& operator=(TSafeDirectory&& other) noexcept;

  bool IsOpen() const { return fd_.IsOpen(); }
  // root/rest as given, for messages.
  const std::string& Path() const { return path_; }
  // Creates leaf in this directory exclusively (never an existing name, never through a link),
  // mode 0666 less the umask, opened for reading and writing. file names it Path()/leaf.
  void CreateNewFile(const std::string& leaf, TByteFile& file) const;
  // Renames from over to, both entries of this directory; to may be an existing file or link,
  // which is replaced, never followed. Throws naming Path()/to.
  void Rename(const std::string& from, const std::string& to) const;
  // Removes the entry leaf (a file or a link, not followed); true when removed. Never throws.
  bool Remove(const std::string& leaf) const noexcept;
  // Opens the regular file leaf for reading, not following a link there (which throws).
  void OpenFileForReading(const std::string& leaf, TByteFile& file) const;
  // True when this directory has an entry leaf of any kind (a link is not followed).
  bool HasEntry(const std::string& leaf) const;
  // The permission bits of the regular file leaf, not following a link; -1 when there is none.
  int32_t RegularFileMode(const std::string& leaf) const;
  // True when the entry leaf is a directory (a link is not followed).
  bool IsDirectoryEntry(const std::string& leaf) const;
  // Makes leaf a symbolic link to target (its bytes as they are), under a temporary name first,
  // then renamed over leaf: an existing file or link there is replaced, never followed; a
  // directory there is never replaced (throws). Throws TFileError naming Path()/leaf.
  void MakeSymbolicLink(const std::string& leaf, const std::string& target) const;
  // Makes leaf another name of the file from_leaf of from (not following a link there), the same
  // way. Throws TFileError naming Path()/leaf.
  void MakeHardLink(const TSafeDirectory& from, const std::string& from_leaf,
                    const std::string& leaf) const;
  // The target of the symbolic link leaf; false when leaf is missing or not a symbolic link.
  bool ReadSymbolicLink(const std::string& leaf, std::string& target) const;
  // The device and inode of the regular file leaf (a link is not followed); false when there is
  // no regular file there.
  bool FileIdentity(const std::string& leaf, uint64_t& device, uint64_t& inode) const;
  // Gives the entry leaf itself (a link is not followed) the last write utc_time.
  void SetEntryTime(const std::string& leaf, int64_t utc_time) const;
  // Gives this directory itself the permission bits mode & 0777 (setuid, setgid and sticky
  // never) and the last write utc_time (seconds since 1970 UTC), through its handle. Throws
  // TFileError naming Path().
  void SetOwnStamp(int32_t mode, int64_t utc_time) const;

 private:
  TOwnedDescriptor fd_;
  std::string path_;
};

}  // namespace salvor
