// A full restore of arbitrary bytes into a directory of its own, as salvor-cli restore --target
// does: every file written must be one that the catalogue names below that directory, nothing
// may appear outside it, no temporary file may remain, and the run must end Idle. The target
// holds a symbolic link tmp -> ../outside, as a user's tree may: the restore must never write
// through it, so outside stays empty. A symbolic link may be made only where the catalogue names
// one of its entries (the full format's link entries).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "restore/TRestoreEngine.h"

namespace {

namespace fs = std::filesystem;
using namespace salvor;

bool Inside(const std::string& path, const std::string& dir) {
  return path == dir || path.rfind(dir + "/", 0) == 0;
}

// Every OS name (UTF-8) at which the catalogue may have put a file.
std::set<std::string> NamedFiles(TMyBackup& catalogue) {
  std::set<std::string> names;
  for (const auto& section : catalogue.Sections) {
    for (int32_t j = 0; j < section->FileCount; ++j) {
      try {
        names.insert(ToOsName(JoinPath(section->Path, section->GetFile(j).Name)));
      } catch (const TSalvorError&) {
        // A name the system cannot hold is never written.
      }
    }
  }
  return names;
}

void CheckWorkDirectory(const std::string& work, const std::string& target,
                        const std::set<std::string>& named) {
  for (const auto& entry : fs::directory_iterator(work)) {
    const std::string name = entry.path().filename().string();
    if (name != "B.ZPV" && name != "target" && name != "outside") {
      fuzz::Fail("written outside the target: " + name);
    }
  }
  if (!fs::is_empty(work + "/outside")) fuzz::Fail("written through the link target/tmp");
  for (const auto& entry : fs::recursive_directory_iterator(target)) {
    if (entry.path() == fs::path(target) / "tmp" && entry.is_symlink()) continue;  // its own
    if (entry.is_symlink()) {
      // A full-format archive's link entry: only at a name the catalogue gives.
      if (!named.count(entry.path().string())) {
        fuzz::Fail("symbolic link the catalogue does not name: " + entry.path().string());
      }
      continue;
    }
    if (entry.is_directory()) continue;
    if (!entry.is_regular_file()) fuzz::Fail("not a regular file: " + entry.path().string());
    if (!named.count(entry.path().string())) {
      fuzz::Fail("file the catalogue does not name: " + entry.path().string());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string work = fuzz::Scratch() + "/work";
  const std::string target = work + "/target";
  fuzz::RemoveTree(work);
  fs::create_directories(target);
  fs::create_directories(work + "/outside");
  fs::create_directory_symlink("../outside", target + "/tmp");
  fuzz::WriteBytes(work + "/B.ZPV", data, size);

  fuzz::TSilentRestoreView view;
  TRestoreEngine engine(view);
  bool recognised = false;
  try {
    recognised = engine.OpenArchive(work + "/B.ZPV", rmRestore);
  } catch (const TSalvorError&) {
    // Refused: the restore window is not shown.
  }
  if (recognised) {
    engine.SetTarget(target);
    for (const auto& section : engine.Catalogue().Sections) {
      if (!Inside(section->Path, target)) fuzz::Fail("section placed outside: " + section->Path);
    }
    engine.Execute();
    if (engine.Status() != TRestoreStatus::Idle) fuzz::Fail("the run did not end Idle");
    CheckWorkDirectory(work, target, NamedFiles(engine.Catalogue()));
  }
  if (!fs::is_empty(fuzz::Scratch() + "/tmp")) fuzz::Fail("a temporary file remains");
  if (!fs::is_empty(fuzz::Scratch() + "/floppy")) fuzz::Fail("written to drive A:");
  return 0;
}
