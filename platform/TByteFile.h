// A byte file: the one way the core reads and writes files. Names are UTF-8 texts, handed to
// the system as they are. Every failure throws TFileError naming the file.
// Not copyable; closing happens in the destructor (errors there are swallowed: call Close() to
// see them).
#pragma once

#include <cstdint>
#include <string>

#include "platform/OwnedDescriptor.h"

namespace salvor {

enum class TOpenMode {
  Read,       // existing file, reading only
  ReadWrite,  // existing file, reading and writing, not emptied
  Create,     // created or emptied, reading and writing
  CreateNew,  // created exclusively (fails when it exists), reading and writing
  CreatePrivate,  // as CreateNew, readable and writable by its owner only (mode 0600)
};

// Whether an open goes through a symbolic link at the name's last component (never for a file
// on a removable medium, whose links anyone may have put there).
enum class TLinks {
  Follow,
  Refuse,  // a link there is not opened: "File access denied" naming the file
};

class TByteFile {
 public:
  TByteFile() = default;
  TByteFile(const std::string& name, TOpenMode mode, TLinks links = TLinks::Follow) {
    Open(name, mode, links);
  }
  ~TByteFile();
  TByteFile(const TByteFile&) = delete;
  TByteFile& operator=(const TByteFile&) = delete;
  TByteFile(TByteFile&& other) noexcept;
  TByteFile& operator=(TByteFile&& other) noexcept;

  void Open(const std::string& name, TOpenMode mode, TLinks links = TLinks::Follow);
  // Opens a new empty file in dir, mode 0600, that has no name: nothing is left behind however
  // the program ends. dir names the file in errors. Where the file system cannot make a nameless
  // file, a uniquely named one is made and its name removed at once.
  void OpenAnonymous(const std::string& dir);
  // Creates leaf exclusively in the directory whose handle is dir_handle (an open directory
  // descriptor, see TSafeDirectory), never through a symbolic link; mode 0666 less the umask.
  // name names the file in errors and for the fault seam.
  void OpenNewAt(int dir_handle, const std::string& leaf, const std::string& name);
  // Opens the existing leaf of that directory for reading only, never through a symbolic link
  // (a link there fails as "File access denied").
  void OpenReadAt(int dir_handle, const std::string& leaf, const std::string& name);
  // Sets the open file's permission bits (mode & 0777) / last-write time (seconds since
  // 1970-01-01 UTC) through its descriptor.
  void SetPermissions(int32_t mode);
  void SetModified(int64_t unix_seconds);
  // Closes the file; throws when the system reports an error on close (a delayed write error).
  void Close();
  bool IsOpen() const { return fd_.IsOpen(); }
  const std::string& Name() const { return name_; }

  // Reads up to count bytes; returns how many were read (0 at the end).
  int32_t Read(void* buffer, int32_t count);
  // Reads exactly count bytes or throws "Read beyond end of file".
  void ReadExact(void* buffer, int32_t count);
  // Writes all count bytes or throws (a full disk gives "Disk full").
  void Write(const void* buffer, int32_t count);
  void Seek(int64_t position);
  int64_t Position() const;
  int64_t Size() const;
  // Cuts or extends the file to size bytes.
  void Truncate(int64_t size);
  // Forces the written bytes to the disk.
  void Sync();

 private:
  TOwnedDescriptor fd_;
  std::string name_;
};

}  // namespace salvor
