#include "bench/FormatTools.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/IniFile.h"

namespace salvor::bench {

namespace {

// salvor-cli on a definition of one section (the whole tree, hidden folders entered), in the
// full format (with the bench's Compression= and KeepLast= when they are given) or the compatible
// one. The newest backup is BENCH.ZPV; an earlier one kept by the rule is found by its place in
// `salvor-cli versions --json` (newest first), as a user would pick it there.
class TSalvor : public TTool {
 public:
  TSalvor(const TToolSettings& settings, bool full)
      : TTool(!full                            ? "salvor compat"
              : settings.password_file.empty() ? "salvor full"
                                               : "salvor cifrada"),
        settings_(settings),
        full_(full),
        definition_(settings.work / (full ? "full.ZDF" : "compat.ZDF")) {}

  std::string Missing() const override {
    if (access(settings_.cli.c_str(), X_OK) == 0) return "";
    return settings_.cli.string() +
           " is missing: cmake --build build --target salvor-cli, or give --cli PATH";
  }

  // A fresh definition each time, so that the next backup is a first one.
  bool Prepare(const fs::path& tree, const fs::path& store) override {
    std::error_code ec;
    fs::remove(definition_, ec);
    versions_.clear();
    TIniFile ini(definition_.string());
    ini.WriteString("Info", "Title", "format_bench " + Name());
    ini.WriteString("Info", "Label", "BENCH");
    ini.WriteString("Info", "Destination", store.string());
    ini.WriteInteger("Info", "Options", 6);  // hard disk, one volume
    if (full_) {
      ini.WriteString("Info", "Format", "full");
      if (!settings_.compression.empty()) {
        ini.WriteString("Info", "Compression", settings_.compression);
      }
      if (settings_.keep_last > 0) ini.WriteInteger("Info", "KeepLast", settings_.keep_last);
      if (!settings_.password_file.empty()) ini.WriteInteger("Info", "Encryption", 1);
    }
    ini.WriteInteger("Info", "Sections", 1);
    ini.WriteString("Section1", "Path", tree.string());
    ini.WriteString("Section1", "Include", "*");
    ini.WriteString("Section1", "Exclude", "");
    ini.WriteInteger("Section1", "Recurse", -1);
    ini.WriteInteger("Section1", "Hidden", 1);
    ini.Commit();
    return true;
  }

  TTiming BackupVersion(const fs::path&, const fs::path&, const std::string& version) override {
    const TTiming t =
        RunLogged({settings_.cli.string(), "backup", definition_.string()}, {}, Environment());
    if (t.status == 0) versions_.push_back(version);
    return t;
  }

  TTiming RestoreVersion(const fs::path&, const fs::path& store, const std::string& version,
                         const fs::path& target) override {
    const fs::path volume = FirstVolume(store, version);
    if (volume.empty()) return {};
    std::ofstream(Log(), std::ios::app) << "-- " << version << " is " << volume.string() << "\n";
    return RunLogged({settings_.cli.string(), "restore", volume.string(), "--target", target}, {},
                     Environment());
  }

  // --target keeps the section's recorded path below the target.
  fs::path RestoredRoot(const fs::path& tree, const fs::path& target) const override {
    return target / tree.relative_path();
  }

 private:
  std::vector<std::pair<std::string, std::string>> Environment() const {
    if (settings_.password_file.empty()) return {};
    return {{"SALVOR_PASSWORD_FILE", settings_.password_file.string()}};
  }

  // The first volume of the set that the backup named version made; empty (with a line in the
  // log) when there is none.
  fs::path FirstVolume(const fs::path& store, const std::string& version) const {
    size_t at = 0;
    while (at < versions_.size() && versions_[at] != version) ++at;
    std::ofstream log(Log(), std::ios::app);
    if (at == versions_.size()) {
      log << "-- no backup made version " << version << "\n";
      return {};
    }
    const size_t from_newest = versions_.size() - 1 - at;
    if (from_newest == 0) return store / "BENCH.ZPV";
    const fs::path listing = settings_.work / "versions.json";
    std::error_code ec;
    fs::remove(listing, ec);
    if (Run({{settings_.cli.string(), "versions", definition_.string(), "--json"}, {},
             Environment(), listing})
            .status != 0) {
      log << "-- salvor-cli versions failed\n";
      return {};
    }
    // One object a line, newest first; a warning on standard error is not one of them.
    std::vector<nlohmann::json> sets;
    std::ifstream in(listing);
    for (std::string line; std::getline(in, line);) {
      nlohmann::json set = nlohmann::json::parse(line, nullptr, false);
      if (set.is_object() && set.contains("first_volume") && set["first_volume"].is_string()) {
        sets.push_back(std::move(set));
      }
    }
    if (sets.size() <= from_newest) {
      log << "-- salvor-cli versions lists " << sets.size() << " sets; " << version
          << " would be number " << from_newest + 1 << " from the newest\n";
      return {};
    }
    const nlohmann::json& set = sets[from_newest];
    if (set.contains("problem")) {
      log << "-- the set of " << version << " is not whole: " << set.dump() << "\n";
      return {};
    }
    const fs::path volume = set["first_volume"].get<std::string>();
    return volume.is_absolute() ? volume : store / volume;
  }

  TToolSettings settings_;
  bool full_;
  fs::path definition_;
  std::vector<std::string> versions_;  // the versions backed up since Prepare, oldest first
};

// restic with a password in its variable and its cache in the scratch folder; the backup is of
// "." in the tree, so that the restore puts the files at the target's top.
class TRestic : public TTool {
 public:
  explicit TRestic(const TToolSettings& settings)
      : TTool("restic"), cache_(settings.work / "cache" / "restic") {}

  std::string Missing() const override {
    return OnPath("restic") ? "" : "restic is missing: apt-get install restic";
  }
  bool Prepare(const fs::path&, const fs::path& store) override {
    std::error_code ec;
    fs::remove_all(cache_, ec);
    return Restic(store, {"init"}, {}).status == 0;
  }
  // Each snapshot is tagged with its version; the parent is the latest snapshot of the same
  // path whatever its tags, so every run after the first is incremental.
  TTiming BackupVersion(const fs::path& tree, const fs::path& store,
                        const std::string& version) override {
    return Restic(store, {"backup", "--tag", version, "."}, tree);
  }
  TTiming RestoreVersion(const fs::path&, const fs::path& store, const std::string& version,
                         const fs::path& target) override {
    return Restic(store, {"restore", "latest", "--tag", version, "--target", target.string()}, {});
  }

 private:
  TTiming Restic(const fs::path& store, std::vector<std::string> args, const fs::path& cwd) const {
    args.insert(args.begin(), {"restic", "--quiet", "--repo", (store / "repo").string()});
    return RunLogged(args, cwd,
                     {{"RESTIC_PASSWORD", "format_bench"}, {"RESTIC_CACHE_DIR", cache_.string()}});
  }

  fs::path cache_;
};

// borg 1.2 without encryption, with the settings' compression, its cache and keys in the scratch
// folder; each version is an archive of its name.
class TBorg : public TTool {
 public:
  explicit TBorg(const TToolSettings& settings)
      : TTool("borg " + settings.borg_compression),
        compression_(settings.borg_compression),
        base_(settings.work / "cache" / "borg") {}

  std::string Missing() const override {
    return OnPath("borg") ? "" : "borg is missing: apt-get install borgbackup";
  }
  bool Prepare(const fs::path&, const fs::path& store) override {
    std::error_code ec;
    fs::remove_all(base_, ec);
    return Borg({"init", "-e", "none", (store / "repo").string()}, {}).status == 0;
  }
  TTiming BackupVersion(const fs::path& tree, const fs::path& store,
                        const std::string& version) override {
    return Borg(
        {"create", "--compression", compression_, (store / "repo").string() + "::" + version, "."},
        tree);
  }
  TTiming RestoreVersion(const fs::path&, const fs::path& store, const std::string& version,
                         const fs::path& target) override {
    return Borg({"extract", (store / "repo").string() + "::" + version}, target);
  }

 private:
  TTiming Borg(std::vector<std::string> args, const fs::path& cwd) const {
    args.insert(args.begin(), "borg");
    return RunLogged(args, cwd,
                     {{"BORG_BASE_DIR", base_.string()},
                      {"BORG_UNKNOWN_UNENCRYPTED_REPO_ACCESS_IS_OK", "yes"},
                      {"BORG_RELOCATED_REPO_ACCESS_IS_OK", "yes"}});
  }

  std::string compression_;
  fs::path base_;
};

// tar of the tree's contents, through `zstd -T0 -3` (one pipeline in a shell) or gzip.
class TTar : public TTool {
 public:
  explicit TTar(bool zstd) : TTool(zstd ? "tar|zstd -3" : "tar -czf"), zstd_(zstd) {}

  std::string Missing() const override {
    if (!OnPath("tar")) return "tar is missing: apt-get install tar";
    if (zstd_ && !OnPath("zstd")) return "zstd is missing: apt-get install zstd";
    if (!zstd_ && !OnPath("gzip")) return "gzip is missing: apt-get install gzip";
    return "";
  }
  // One archive, replaced by every backup.
  TTiming BackupVersion(const fs::path& tree, const fs::path& store, const std::string&) override {
    if (!zstd_) return RunLogged({"tar", "-czf", (store / "bench.tar.gz").string(), "."}, tree);
    return RunLogged({"sh", "-c", "tar -cf - . | zstd -T0 -3 -q -o \"$1\"", "sh",
                      (store / "bench.tar.zst").string()},
                     tree);
  }
  TTiming RestoreVersion(const fs::path&, const fs::path& store, const std::string&,
                         const fs::path& target) override {
    if (!zstd_) return RunLogged({"tar", "-xzf", (store / "bench.tar.gz").string()}, target);
    return RunLogged(
        {"sh", "-c", "zstd -dc -q \"$1\" | tar -xf -", "sh", (store / "bench.tar.zst").string()},
        target);
  }

 private:
  bool zstd_;
};

}  // namespace

TTiming TTool::RunLogged(std::vector<std::string> args, const fs::path& cwd,
                         std::vector<std::pair<std::string, std::string>> env) const {
  return Run({std::move(args), cwd, std::move(env), log_});
}

bool OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (!folder.empty() && access((fs::path(folder) / name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

fs::path DefaultCli(const char* built) {
  if (built != nullptr && access(built, X_OK) == 0) return built;
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "salvor-cli";
}

std::vector<std::unique_ptr<TTool>> AllTools(const TToolSettings& settings) {
  std::vector<std::unique_ptr<TTool>> tools;
  tools.push_back(std::make_unique<TSalvor>(settings, true));
  tools.push_back(std::make_unique<TSalvor>(settings, false));
  tools.push_back(std::make_unique<TRestic>(settings));
  tools.push_back(std::make_unique<TBorg>(settings));
  tools.push_back(std::make_unique<TTar>(true));
  tools.push_back(std::make_unique<TTar>(false));
  return tools;
}

std::unique_ptr<TTool> FullSalvor(const TToolSettings& settings) {
  return std::make_unique<TSalvor>(settings, true);
}

std::vector<std::unique_ptr<TTool>> VersionTools(const TToolSettings& settings) {
  std::vector<std::unique_ptr<TTool>> tools;
  tools.push_back(std::make_unique<TSalvor>(settings, true));
  tools.push_back(std::make_unique<TRestic>(settings));
  tools.push_back(std::make_unique<TBorg>(settings));
  return tools;
}

}  // namespace salvor::bench
