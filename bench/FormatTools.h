// The programs format_bench compares: salvor-cli in the full and the compatible format, restic,
// borg and tar. Each backs a tree up into an empty folder of its own and restores it into
// another, as a user would run it; every run is a child process (wall time, peak memory, exit
// status) whose output goes to the tool's log.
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
};

class TTool {
 public:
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
  virtual TTiming Backup(const fs::path& tree, const fs::path& store) = 0;
  // Restores what Backup stored into target, an existing empty folder.
  virtual TTiming Restore(const fs::path& tree, const fs::path& store, const fs::path& target) = 0;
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
// Every tool, in the order the tables show them: salvor full, salvor compatible, restic, borg lz4,
// tar|zstd -3, tar -czf.
std::vector<std::unique_ptr<TTool>> AllTools(const TToolSettings& settings);

}  // namespace salvor::bench
