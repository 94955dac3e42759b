// The programs format_bench and versions_bench compare: salvor-cli in the full and the
// compatible format, restic, borg and tar. Each backs a tree up into a folder of its own and
// restores it into another, as a user would run it; every run is a child process (wall time,
// peak memory, exit status) whose output goes to the tool's log. The tools that keep versions
// (salvor with a keep rule, restic, borg) back the same tree up again into the same folder, each
// run a version named by the caller, and restore any of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"

namespace salvor::bench {

struct TToolSettings {
  fs::path cli;             // salvor-cli
  fs::path work;            // scratch folder: definitions, caches
  std::string compression;  // the full format's Compression= ("" leaves the key out)
  int keep_last = 0;        // the full format's KeepLast= (0 leaves the key out)
  std::string borg_compression = "lz4";  // borg create --compression
  // The full format encrypted (Encryption=1), its password in this file, given to salvor-cli
  // through SALVOR_PASSWORD_FILE.
  fs::path password_file;
};


class TTool {
 public:
  // The name of the one version that Backup makes.
  static constexpr const char* kOnlyVersion = "bench";

  explicit TTool(std::string name) : name_(std::move(name)) {}
  virtual ~TTool() = default;
  TTool(const TTool&) = delete;
  TTool& operator=(const TTool&) = delete;

  const std::string& Name() const { return name_; }
  // "" when the tool can run here; otherwise one line saying how to install it.
  virtual std::string Missing() const = 0;
  // What a user does once before the first backup of tree (a repository's init, a definition
  // written), unmeasured; store is an existing empty folder. False when it failed.
  virtual bool Prepare(const fs::path& /*tree*/, const fs::path& /*store*/) { return true; }
  // The first backup of tree into store.
  TTiming Backup(const fs::path& tree, const fs::path& store) {
    return BackupVersion(tree, store, kOnlyVersion);
  }
  // Restores what Backup stored into target, an existing empty folder.
  TTiming Restore(const fs::path& tree, const fs::path& store, const fs::path& target) {
    return RestoreVersion(tree, store, kOnlyVersion, target);
  }
  // A backup of tree into store, which holds the earlier ones of this tree since Prepare: a new
  // version named version (a name no earlier one of the store has). A tool that does not keep
  // versions replaces the earlier backup.
  virtual TTiming BackupVersion(const fs::path& tree, const fs::path& store,
                                const std::string& version) = 0;
  // Restores the version that BackupVersion named version into target, an existing empty folder.
  virtual TTiming RestoreVersion(const fs::path& tree, const fs::path& store,
                                 const std::string& version, const fs::path& target) = 0;
  // Where the restored copy of tree is below target.
  virtual fs::path RestoredRoot(const fs::path& /*tree*/, const fs::path& target) const {
    return target;
  }
  // The output of the tool's runs goes there (appended).
  void SetLog(const fs::path& log) { log_ = log; }
  const fs::path& Log() const { return log_; }

 protected:
  TTiming RunLogged(std::vector<std::string> args, const fs::path& cwd = {},
                    std::vector<std::pair<std::string, std::string>> env = {}) const;

 private:
  std::string name_;
  fs::path log_;
};

// Whether name is an executable file in one of PATH's folders.
bool OnPath(const std::string& name);
// salvor-cli: built (the one this build made) when it is there, else the one beside the build
// tree the running benchmark sits in.
fs::path DefaultCli(const char* built);
// Every tool, in the order the tables show them: salvor full, salvor compatible, restic, borg
// (settings.borg_compression), tar|zstd -3, tar -czf.
std::vector<std::unique_ptr<TTool>> AllTools(const TToolSettings& settings);
// salvor-cli in the full format, encrypted when settings give a password file.
std::unique_ptr<TTool> FullSalvor(const TToolSettings& settings);
// The tools that keep versions in one store: salvor full (with settings.keep_last), restic, borg.
std::vector<std::unique_ptr<TTool>> VersionTools(const TToolSettings& settings);

}  // namespace salvor::bench
