// One destination on a remote reached through rclone ("rclone:REMOTE:path"): the objects
// directly in its folder listed, read by ranges, uploaded and checked, renamed and deleted. Each
// operation is one rclone command run as a child process, with the configuration of
// $RCLONE_CONFIG when set (else rclone's own default), rclone's retries, and never a password on
// its command line; no prompt is ever waited for.
//
// Every failure throws TRemoteError, whose text names the remote and the object, with rclone's
// last error line. Object names are single names in the folder: never empty, ".", "..", nor
// holding '/' or control characters (TRemoteError otherwise).
//
// Thread safety: the const operations may run on several threads at once.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ChildStream.h"
#include "storage/RcloneDestination.h"

namespace salvor {

class TByteFile;

struct TRemoteObject {
  std::string Name;
  uint64_t Size = 0;
};

struct TRcloneOptions {
  int IdleTimeoutMs = 120000;      // an rclone command from which nothing comes this long is killed
  int Retries = 3;                 // rclone's --retries: whole-command attempts
  int RetriesSleepSeconds = 1;     // rclone's --retries-sleep between them
  int LowLevelRetries = 5;         // rclone's --low-level-retries: attempts of each request
  int ConnectTimeoutSeconds = 15;  // rclone's --contimeout
  int IoTimeoutSeconds = 60;       // rclone's --timeout: a transfer idle this long fails
};

class TRcloneRemote {
 public:
  explicit TRcloneRemote(TRcloneDestination destination, TRcloneOptions options = {});

  // Whether an rclone program is on $PATH.
  static bool Present();
  // The names of the configured remotes (without ':'), as `rclone listremotes` gives them.
  // Throws TSalvorError when rclone is absent or fails.
  static std::vector<std::string> ListRemotes(const TRcloneOptions& options = {});

  const TRcloneDestination& Destination() const { return destination_; }

  // The objects directly in the folder (not its sub-folders), in rclone's order; empty when the
  // folder does not exist yet.
  std::vector<TRemoteObject> List() const;
  // The object called name; nullopt when there is none. A folder of that name is an error.
  std::optional<TRemoteObject> Stat(const std::string& name) const;
  // The hash types the remote gives for its objects (rclone's names: "md5", "sha1", ...), in
  // rclone's order; empty when it gives none. Asked once, then remembered.
  std::vector<std::string> Hashes() const;
  // The remote's hash of type type for the object, lower-case hexadecimal; "" when it gives none
  // for that object. Throws when the object is not there.
  std::string HashOf(const std::string& name, const std::string& type) const;

  // Hands exactly count bytes of the object from offset to sink, in blocks. An object that ends
  // before offset + count, or is not there, throws (naming it) and sink may have had part of the
  // range. An exception from sink ends the read and goes on to the caller.
  void ReadRange(const std::string& name, uint64_t offset, uint64_t count,
                 const TStreamSink& sink) const;

  // Uploads local_file as the object name (replacing one of that name), then checks it: its
  // size, and the remote's hash compared with local_file's when the remote gives one, else the
  // object read back and compared byte for byte. An upload that fails or does not check is
  // deleted from the remote (as far as it can be) and throws.
  void Upload(const std::string& local_file, const std::string& name) const;

  // Gives the object from the name to (replacing an object called to).
  void Rename(const std::string& from, const std::string& to) const;
  // Deletes the object; one that is already gone is not an error.
  void Delete(const std::string& name) const;

 private:
  struct TRun;
  TStreamResult Run(const std::vector<std::string>& args, const TStreamSink& out = nullptr) const;
  std::string Reason(const TStreamResult& result) const;
  [[noreturn]] void Fail(const char* pattern, const std::string& name, const TStreamResult& result,
                         const std::string& other = "") const;
  void CheckName(const std::string& name) const;
  std::optional<TRemoteObject> StatWithHash(const std::string& name, const std::string& hash_type,
                                            std::string* hash) const;
  void CheckUpload(const std::string& local_file, uint64_t size, const std::string& name) const;
  void ReadBack(const std::string& name, uint64_t size, TByteFile& file,
                std::vector<char>& local) const;
  void DeleteQuietly(const std::string& name) const;

  TRcloneDestination destination_;
  TRcloneOptions options_;
  mutable std::mutex hashes_mutex_;
  mutable std::optional<std::vector<std::string>> hashes_;
};

}  // namespace salvor
