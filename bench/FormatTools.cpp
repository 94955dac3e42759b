#include "bench/FormatTools.h"

#include <cstdlib>
#include <sstream>

#include "platform/IniFile.h"

namespace salvor::bench {

namespace {

// salvor-cli on a definition of one section (the whole tree, hidden folders entered), in the
// full format (with the bench's Compression= when one is given) or the compatible one.
class TSalvor : public TTool {
 public:
  TSalvor(const TToolSettings& settings, bool full)
      : TTool(full ? "salvor full" : "salvor compat"),
        settings_(settings),
        full_(full),
        definition_(settings.work / (full ? "full.ZDF" : "compat.ZDF")) {}

  std::string Missing() const override {
    if (access(settings_.cli.c_str(), X_OK) == 0) return "";
    return settings_.cli.string() +
           " is missing: cmake --build build --target salvor-cli, or give --cli PATH";
  }

  // A fresh definition each time, so that every backup is a first one.
  bool Prepare(const fs::path& tree, const fs::path& store) override {
    std::error_code ec;
    fs::remove(definition_, ec);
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

  TTiming Backup(const fs::path&, const fs::path&) override {
    return RunLogged({settings_.cli.string(), "backup", definition_.string()});
  }

  TTiming Restore(const fs::path&, const fs::path& store, const fs::path& target) override {
    return RunLogged(
        {settings_.cli.string(), "restore", (store / "BENCH.ZPV").string(), "--target", target});
  }

  // --target keeps the section's recorded path below the target.
  fs::path RestoredRoot(const fs::path& tree, const fs::path& target) const override {
    return target / tree.relative_path();
  }

 private:
  TToolSettings settings_;
  bool full_;
  fs::path definition_;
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
  TTiming Backup(const fs::path& tree, const fs::path& store) override {
    return Restic(store, {"backup", "."}, tree);
  }
  TTiming Restore(const fs::path&, const fs::path& store, const fs::path& target) override {
    return Restic(store, {"restore", "latest", "--target", target.string()}, {});
  }

 private:
  TTiming Restic(const fs::path& store, std::vector<std::string> args, const fs::path& cwd) const {
    args.insert(args.begin(), {"restic", "--quiet", "--repo", (store / "repo").string()});
    return RunLogged(args, cwd,
                     {{"RESTIC_PASSWORD", "format_bench"}, {"RESTIC_CACHE_DIR", cache_.string()}});
  }

  fs::path cache_;
};

// borg 1.2 without encryption, lz4, its cache and keys in the scratch folder.
class TBorg : public TTool {
 public:
  explicit TBorg(const TToolSettings& settings)
      : TTool("borg lz4"), base_(settings.work / "cache" / "borg") {}

  std::string Missing() const override {
    return OnPath("borg") ? "" : "borg is missing: apt-get install borgbackup";
  }
  bool Prepare(const fs::path&, const fs::path& store) override {
    std::error_code ec;
    fs::remove_all(base_, ec);
    return Borg({"init", "-e", "none", (store / "repo").string()}, {}).status == 0;
  }
  TTiming Backup(const fs::path& tree, const fs::path& store) override {
    return Borg({"create", "--compression", "lz4", (store / "repo").string() + "::bench", "."},
                tree);
  }
  TTiming Restore(const fs::path&, const fs::path& store, const fs::path& target) override {
    return Borg({"extract", (store / "repo").string() + "::bench"}, target);
  }

 private:
  TTiming Borg(std::vector<std::string> args, const fs::path& cwd) const {
    args.insert(args.begin(), "borg");
    return RunLogged(args, cwd,
                     {{"BORG_BASE_DIR", base_.string()},
                      {"BORG_UNKNOWN_UNENCRYPTED_REPO_ACCESS_IS_OK", "yes"},
                      {"BORG_RELOCATED_REPO_ACCESS_IS_OK", "yes"}});
  }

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
  TTiming Backup(const fs::path& tree, const fs::path& store) override {
    if (!zstd_) return RunLogged({"tar", "-czf", (store / "bench.tar.gz").string(), "."}, tree);
    return RunLogged({"sh", "-c", "tar -cf - . | zstd -T0 -3 -q -o \"$1\"", "sh",
                      (store / "bench.tar.zst").string()},
                     tree);
  }
  TTiming Restore(const fs::path&, const fs::path& store, const fs::path& target) override {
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

}  // namespace salvor::bench
