// Random trees backed up and restored to a fresh place must come back byte for byte with their
// times: names with accents and blanks, empty files, nested directories, up to a few MB, stored
// as a single file, as fixed volumes of a few KB and on diskettes in a temporary drive A:. The
// cases are seeded and repeatable; SALVOR_PROPERTY_CASES sets how many (300 by default).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <random>
#include <set>

#include "archive/ArchiveFormat.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "tests/reliability/ReliabilityFixture.h"

namespace salvor::test {
namespace {

namespace fs = std::filesystem;

// Pieces of names: letters, digits, blanks, accented letters (UTF-8, all in Windows-1252).
const char* const kNamePieces[] = {"a", "b", "c", "x", "Z", "Q", "0", "7", " ",
                                   "-", "_", "á", "é", "í", "ó", "ú", "ç", "ã",
                                   "õ", "ê", "à", "ü", "ñ", ".", "ª", "º", "€"};

class TRandomTree {
 public:
  explicit TRandomTree(uint32_t seed) : gen_(seed) {}

  int32_t Below(int32_t n) { return static_cast<int32_t>(gen_() % static_cast<uint32_t>(n)); }

  // A name unique (without regard to ASCII case) among used; never begins with "." or is empty.
  std::string Name(std::set<std::string>& used) {
    for (;;) {
      std::string name;
      const int32_t length = 1 + Below(18);
      for (int32_t i = 0; i < length; ++i) name += kNamePieces[Below(std::size(kNamePieces))];
      if (name[0] == '.') continue;
      std::string folded = name;
      for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (used.insert(folded).second) return name;
    }
  }

  std::string Content(int64_t size) {
    std::string bytes(static_cast<size_t>(size), '\0');
    if (Below(2) == 0) {
      for (auto& c : bytes) c = static_cast<char>(gen_());
    } else {
      const std::string words[] = {"cópia ", "de ", "segurança ", "\r\n", "2024 ", "ficheiro "};
      size_t at = 0;
      while (at < bytes.size()) {
        const std::string& w = words[Below(std::size(words))];
        for (size_t i = 0; i < w.size() && at < bytes.size(); ++i) bytes[at++] = w[i];
      }
    }
    return bytes;
  }

  int64_t Size(bool big) {
    if (big && Below(3) == 0) return 1000000 + Below(1500000);
    switch (Below(20)) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
        return 0;
      case 5:
      case 6:
      case 7:
      case 8:
      case 9:
      case 10:
      case 11:
        return 1 + Below(200);
      case 12:
      case 13:
      case 14:
      case 15:
      case 16:
      case 17:
        return 200 + Below(20000);
      default:
        return 20000 + Below(120000);
    }
  }

  // Writes files and subdirectories into dir; returns the bytes written.
  int64_t Fill(const std::string& dir, int32_t depth, bool big) {
    std::set<std::string> used;
    int64_t total = 0;
    const int32_t files = Below(6);
    for (int32_t i = 0; i < files; ++i) {
      const std::string path = dir + "/" + Name(used);
      const std::string bytes = Content(Size(big));
      WriteFile(path, bytes);
      total += static_cast<int64_t>(bytes.size());
      // An even second between 1990 and 2030: DOS times keep two-second steps.
      const auto seconds =
          std::chrono::seconds(631152000 + 2 * static_cast<int64_t>(Below(630000000)));
      fs::last_write_time(path, fs::file_time_type::clock::from_sys(
                                    std::chrono::system_clock::time_point(seconds)));
    }
    if (depth < 3) {
      const int32_t dirs = Below(depth == 0 ? 4 : 3);
      for (int32_t i = 0; i < dirs; ++i) {
        const std::string sub = dir + "/" + Name(used);
        fs::create_directories(sub);
        total += Fill(sub, depth + 1, big);
      }
    }
    return total;
  }

 private:
  std::mt19937 gen_;
};

class PropertyRoundTripTest : public TReliabilityTest {
 protected:
  std::string Drive() const { return root_ / "A"; }
  std::string Pile() const { return root_ / "pilha"; }

  // Moves whatever is in the drive to the pile (the diskette taken out).
  void TakeOut() {
    for (const auto& n : ListDir(Drive())) fs::rename(Drive() + "/" + n, Pile() + "/" + n);
  }
  void PutIn(const std::string& volume) {
    TakeOut();
    fs::rename(Pile() + "/" + volume, Drive() + "/" + volume);
  }

  // One case: a tree, a backup, a restore to a fresh place, the comparison.
  void OneCase(uint32_t seed) {
    TRandomTree tree(seed);
    const std::string src = root_ / ("caso " + std::to_string(seed));
    fs::create_directories(src);
    const int64_t total = tree.Fill(src, 0, seed % 60 == 59);
    const int32_t kind = static_cast<int32_t>(seed % 3);
    // Volumes small enough to make several, never more than the 999 that names allow.
    const int32_t least = static_cast<int32_t>(total / (900 * 1024)) + 2;
    const int32_t vol_sizes = std::max(least, 1 + tree.Below(8));

    TDefinitionRecipe recipe = Recipe();
    recipe.sections = {{FromUtf8(src), "*.*", "", -1}};
    recipe.options = kind == 0 ? 6 : kind == 1 ? 2 + 16 : 1 + 16;
    recipe.vol_sizes = vol_sizes;
    if (kind == 2) recipe.destination = "A:";
    WriteDefinition(DefinitionFile(), recipe);
    // The first volume must hold the whole catalogue.
    TMyBackup built;
    built.Load(DefinitionFile());
    built.Build();
    if (recipe.vol_sizes * 1024 < CatalogueSize(built)) {
      recipe.vol_sizes = CatalogueSize(built) / 1024 + 1;
      WriteDefinition(DefinitionFile(), recipe);
    }

    TRecordingView view;
    view.details = false;
    view.on_ask = [&](const std::string& text) {
      if (text.rfind("Re-introduza", 0) == 0) {
        PutIn("COPIA.ZPV");
      } else {
        TakeOut();
      }
    };
    ASSERT_EQ(Run(view), "") << "seed " << seed;
    TakeOut();

    std::string first = Out("COPIA.ZPV");
    TRestoreRecorder restore_view;
    restore_view.details = false;
    if (kind == 2) {
      first = Pile() + "/COPIA.ZPV";
      restore_view.on_diskette = [&](int32_t k) { PutIn("COPIA." + VolumeExtension(k)); };
    }
    const std::string target = root_ / "alvo";
    ASSERT_EQ(Restore(first, target, restore_view), "Terminado")
        << "seed " << seed << " kind " << kind << ": "
        << (restore_view.errors.empty() ? std::string() : restore_view.errors.front());
    TakeOut();

    const std::string restored = target + src;
    const auto files = FilesBelow(src);
    if (files.empty()) {
      EXPECT_FALSE(fs::exists(restored) && !FilesBelow(restored).empty()) << "seed " << seed;
    } else {
      ASSERT_EQ(FilesBelow(restored), files) << "seed " << seed;
      for (const auto& f : files) {
        EXPECT_EQ(ReadFile(restored + "/" + f), ReadFile(src + "/" + f)) << "seed " << seed << f;
        EXPECT_EQ(FileDosTime(FromUtf8(restored + "/" + f)), FileDosTime(FromUtf8(src + "/" + f)))
            << "seed " << seed << " " << f;
      }
    }
    fs::remove_all(src);
    fs::remove_all(target);
    fs::remove_all(Out());
    fs::remove_all(Pile());
    fs::create_directories(Pile());
    EXPECT_TRUE(ListDir(Tmp()).empty()) << "seed " << seed;
  }
};

TEST_F(PropertyRoundTripTest, RandomTreesComeBackWhole) {
  fs::create_directories(Drive());
  fs::create_directories(Pile());
  ::setenv("SALVOR_DRIVE_A", Drive().c_str(), 1);
  const char* wanted = std::getenv("SALVOR_PROPERTY_CASES");
  const uint32_t cases = wanted ? static_cast<uint32_t>(std::atoi(wanted)) : 300;
  for (uint32_t seed = 1; seed <= cases; ++seed) {
    OneCase(seed);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace salvor::test
