// salvor-cli versions, prune and find --definition over a definition that keeps earlier backups,
// and the commands that take a dated first volume as they take LABEL.ZPV.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/DestinationLock.h"
#include "routines/CountText.h"
#include "routines/Wrotinas.h"
#include "tests/support/BackupTestSupport.h"

namespace salvor {
namespace {

// The archive files of a folder, sorted, without the check files and manifests beside them.
std::vector<std::string> ArchiveNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const std::string& name : test::ListDir(dir)) {
    // Names of four characters or fewer get no extension and are always kept.
    const std::string extension = name.size() > 4 ? name.substr(name.size() - 4) : "";
    if (extension != ".ZPC" && extension != ".ZPM") names.push_back(name);
  }
  // Sorting makes comparisons independent of the order ListDir returns.
  std::sort(names.begin(), names.end());
  return names;
}

class HistoryCliTest : public test::TBackupTest {
 protected:
  void SetUp() override {
    test::TBackupTest::SetUp();
    recipe_ = Recipe();
    // Every test starts from a rule that keeps three sets; the prune tests lower it before
    // pruning.
    recipe_.keep.last = 3;
  }
  void BackupNow() {
    // The definition is rewritten before every run, so a change to recipe_ takes effect on the
    // next backup.
    test::WriteDefinition(DefinitionFile(), recipe_);
    const test::TRunResult r = test::RunCli({"backup", DefinitionFile()});
    ASSERT_EQ(0, r.exit_code) << r.err;
  }
  static std::vector<nlohmann::json> JsonLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    // Each output line must be one JSON object; a line that is not makes parse throw, which fails
    // the test.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
  test::TDefinitionRecipe recipe_;
};

TEST_F(HistoryCliTest, FindByDefinitionFindsADeletedFileInTheOlderVersionOnly) {
  test::WriteFile(Src("a.txt"), "kept all along");
  test::WriteFile(Src("gone.txt"), "deleted before the newest run");
  BackupNow();
  std::filesystem::remove(Src("gone.txt"));
  // The second run lacks gone.txt, so only the older, dated set still holds it.
  BackupNow();

  const test::TRunResult versions = test::RunCli({"versions", DefinitionFile(), "--json"});
  ASSERT_EQ(0, versions.exit_code) << versions.err;
  const std::vector<nlohmann::json> listed = JsonLines(versions.out);
  ASSERT_EQ(2u, listed.size()) << versions.out;
  EXPECT_EQ(Out("COPIA.ZPV"), listed[0]["first_volume"]);
  EXPECT_EQ(1, listed[0]["files"]);
  // The JSON gives the keeping rules as "last,newest", while the text form below gives them in
  // Portuguese and in table order.
  EXPECT_EQ("last,newest", listed[0]["kept_by"]);
  const std::string older = listed[1]["first_volume"];
  EXPECT_NE(older, Out("COPIA.ZPV"));
  EXPECT_EQ(2, listed[1]["files"]);
  EXPECT_EQ("last", listed[1]["kept_by"]);
  EXPECT_TRUE(listed[1]["completed"].is_string());
  EXPECT_GT(listed[1]["bytes"].get<int64_t>(), 0);

  // The text says in Portuguese what keeps each set, its sizes grouped as everywhere.
  const test::TRunResult text = test::RunCli({"versions", DefinitionFile()});
  ASSERT_EQ(0, text.exit_code) << text.err;
  std::istringstream text_lines(text.out);
  const char* kept[] = {"mais recente, últimas", "últimas"};
  for (size_t k = 0; k < 2; ++k) {
    std::string line;
    ASSERT_TRUE(std::getline(text_lines, line)) << text.out;
    const std::string tail = "\t" + GroupedCount(listed[k]["bytes"].get<int64_t>()) + "\t" + kept[k];
    // The min guards substr against a line shorter than the expected tail.
    EXPECT_EQ(tail, line.substr(line.size() - std::min(line.size(), tail.size()))) << line;
  }

  const test::TRunResult found =
      test::RunCli({"find", "gone.txt", "--definition", DefinitionFile(), "--json"});
  ASSERT_EQ(0, found.exit_code) << found.err;
  const std::vector<nlohmann::json> matches = JsonLines(found.out);
  ASSERT_EQ(1u, matches.size()) << found.out;
  EXPECT_EQ(older, matches[0]["volume"]);
  // The match carries the same completion time that versions reports for that set.
  EXPECT_EQ(listed[1]["completed"], matches[0]["completed"]);

  const test::TRunResult both = test::RunCli({"find", "a.txt", "--definition", DefinitionFile()});
  EXPECT_EQ(0, both.exit_code) << both.err;
  // a.txt is in both sets, so there is one line for each.
  EXPECT_EQ(2, std::count(both.out.begin(), both.out.end(), '\n')) << both.out;
  // Each line is dated by when its backup was made, as versions gives it.
  InstallPortugueseNames();  // the month names salvor-cli writes
  std::istringstream lines(both.out);
  for (size_t k = 0; k < 2; ++k) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << both.out;
    // "completed" is parsed from JSON so the expected date is rebuilt in the pattern that find
    // writes.
    const std::string completed = listed[k]["completed"];  // YYYY-MM-DDTHH:MM:SS
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    ASSERT_EQ(6, std::sscanf(completed.c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s));
    const std::string date =
        FormatDatePattern("dd mmm yyyy,hh:mm:ss", EncodeDateTime(y, mo, d, h, mi, s));
    EXPECT_EQ(listed[k]["first_volume"].get<std::string>() + "\t" + date + "\t",
              line.substr(0, line.find('\t', line.find('\t') + 1) + 1));
  }

  // The dated first volume is listed, verified and restored as LABEL.ZPV is.
  const test::TRunResult list = test::RunCli({"list", older});
  EXPECT_EQ(0, list.exit_code) << list.err;
  EXPECT_NE(std::string::npos, list.out.find("gone.txt"));
  const test::TRunResult verify = test::RunCli({"verify", older});
  EXPECT_EQ(0, verify.exit_code) << verify.err << verify.out;
  const test::TRunResult restore =
      test::RunCli({"restore", older, "--target", root_ / "back"});
  ASSERT_EQ(0, restore.exit_code) << restore.err;
  EXPECT_EQ("deleted before the newest run",
            test::ReadFile(root_ / ("back" + Src("gone.txt"))));
}

TEST_F(HistoryCliTest, PruneAppliesTheRuleAndDryRunOnlyTellsWhatItWouldDelete) {
  test::WriteFile(Src("a.txt"), "x");
  // With three backups, lowering the rule to one leaves two dated sets to delete.
  for (int i = 0; i < 3; ++i) BackupNow();
  recipe_.keep.last = 1;
  test::WriteDefinition(DefinitionFile(), recipe_);
  // This file has a dated set name but is not an archive. The prune must report it on stderr and
  // leave it in place.
  test::WriteFile(Out("COPIA-20200101-000000.ZPV"), "garbage");

  const test::TRunResult dry = test::RunCli({"prune", DefinitionFile(), "--dry-run"});
  EXPECT_EQ(0, dry.exit_code) << dry.err;
  // One line for each set it would delete, and the count of four files shows that nothing was
  // removed.
  EXPECT_EQ(2, std::count(dry.out.begin(), dry.out.end(), '\n')) << dry.out;
  EXPECT_NE(std::string::npos, dry.err.find("COPIA-20200101-000000.ZPV")) << dry.err;
  EXPECT_EQ(4u, ArchiveNames(Out()).size());

  const test::TRunResult pruned = test::RunCli({"prune", DefinitionFile()});
  EXPECT_EQ(0, pruned.exit_code) << pruned.err;
  EXPECT_EQ((std::vector<std::string>{"COPIA-20200101-000000.ZPV", "COPIA.ZPV"}),
            ArchiveNames(Out()));

  recipe_.keep = {};
  test::WriteDefinition(DefinitionFile(), recipe_);
  // An empty keep rule makes prune fail, and versions without a definition fails with a different
  // code.
  EXPECT_EQ(1, test::RunCli({"prune", DefinitionFile()}).exit_code);
  EXPECT_EQ(2, test::RunCli({"versions"}).exit_code);
}

// One bit of the stored data of COPIA.ZPV's only entry flipped: its structure still reads, its
// volume digest no longer agrees with the check file.
void FlipABitOfTheData(const std::string& first_volume) {
  std::string bytes = test::ReadFile(first_volume);
  // The first entry's stored bytes are located in the raw file, and the bit is flipped in their
  // middle, so the headers and the catalogue still parse.
  const std::string stored = test::ParseArchive(bytes).entries.at(0).bytes;
  const size_t at = bytes.find(stored);
  ASSERT_NE(std::string::npos, at);
  // Only the bit masked by 0x04 of that one byte changes.
  bytes[at + stored.size() / 2] ^= 0x04;
  test::WriteFile(first_volume, bytes);
}

TEST_F(HistoryCliTest, PruneWithADamagedNewestDeletesNothingAndSaysWhichSetIsDamaged) {
  test::WriteFile(Src("a.txt"), "o texto que se guarda em cada uma das tres copias, tres vezes");
  for (int i = 0; i < 3; ++i) BackupNow();
  recipe_.keep.last = 1;
  test::WriteDefinition(DefinitionFile(), recipe_);
  FlipABitOfTheData(Out("COPIA.ZPV"));
  // The quick verify must already see the damage, so the prune below is judged on a set that is
  // known to be damaged.
  ASSERT_EQ(1, test::RunCli({"verify", Out("COPIA.ZPV"), "--quick"}).exit_code);
  const std::vector<std::string> before = test::ListDir(Out());

  // Both the dry run and the real run must refuse with exit code 1, print nothing on stdout and
  // leave the folder as it was.
  for (const bool dry_run : {true, false}) {
    const test::TRunResult pruned =
        dry_run ? test::RunCli({"prune", DefinitionFile(), "--dry-run"})
                : test::RunCli({"prune", DefinitionFile()});
    EXPECT_EQ(1, pruned.exit_code) << dry_run;
    EXPECT_EQ("", pruned.out) << dry_run;
    EXPECT_NE(std::string::npos,
              pruned.err.find("A cópia mais recente, " + Out("COPIA.ZPV") + ", está danificada"))
        << pruned.err;
    EXPECT_NE(std::string::npos, pruned.err.find("todas foram mantidas")) << pruned.err;
    EXPECT_EQ(before, test::ListDir(Out())) << dry_run;
  }

  // A newest without a check file (made before check files) is judged by its structure.
  std::filesystem::remove(Out("COPIA.ZPC"));
  const test::TRunResult pruned = test::RunCli({"prune", DefinitionFile()});
  EXPECT_EQ(0, pruned.exit_code) << pruned.err;
  EXPECT_EQ(2, std::count(pruned.out.begin(), pruned.out.end(), '\n')) << pruned.out;
  // rfind from position 0 tests only whether the output starts with the deleted dated name.
  EXPECT_EQ(0u, pruned.out.rfind("apagado: " + Out("COPIA-"), 0)) << pruned.out;
  EXPECT_EQ(std::vector<std::string>{"COPIA.ZPV"}, ArchiveNames(Out()));
}

TEST_F(HistoryCliTest, PruneWithADamagedNewestCatalogueSaysSoAndDeletesNothing) {
  test::WriteFile(Src("a.txt"), "o texto que se guarda em cada uma das tres copias, tres vezes");
  for (int i = 0; i < 3; ++i) BackupNow();
  recipe_.keep.last = 1;
  test::WriteDefinition(DefinitionFile(), recipe_);
  // A bit of the title, in the catalogue: the set no longer matches its own manifest.
  std::string bytes = test::ReadFile(Out("COPIA.ZPV"));
  // The first occurrence of the title is taken to be the catalogue's copy.
  const size_t title = bytes.find(recipe_.title);
  ASSERT_NE(std::string::npos, title);
  bytes[title + 1] ^= 0x04;
  test::WriteFile(Out("COPIA.ZPV"), bytes);
  const std::vector<std::string> before = test::ListDir(Out());

  const test::TRunResult pruned = test::RunCli({"prune", DefinitionFile()});
  EXPECT_EQ(1, pruned.exit_code) << pruned.err;
  EXPECT_NE(std::string::npos,
            pruned.err.find("A cópia mais recente, " + Out("COPIA.ZPV") + ", está danificada"))
      << pruned.err;
  EXPECT_NE(std::string::npos, pruned.err.find("o arquivo foi danificado")) << pruned.err;
  EXPECT_EQ(before, test::ListDir(Out()));
}

TEST_F(HistoryCliTest, BackupAndPruneAreRefusedWhileARunHoldsTheDestination) {
  test::WriteFile(Src("a.txt"), "x");
  BackupNow();
  BackupNow();
  recipe_.keep.last = 1;
  test::WriteDefinition(DefinitionFile(), recipe_);
  const std::vector<std::string> before = test::ListDir(Out());
  {
    // The lock is held in this process, so the refusal must name this pid and this definition
    // file.
    const TDestinationLock running(Out(), "COPIA", DefinitionFile());
    const std::string named = "Esta definição já está a ser executada (processo " +
                              std::to_string(::getpid()) + ", " + DefinitionFile() + ", desde ";
    for (const std::string command : {"backup", "prune"}) {
      const test::TRunResult refused = test::RunCli({command, DefinitionFile()});
      EXPECT_EQ(1, refused.exit_code) << command;
      EXPECT_NE(std::string::npos, refused.err.find(named)) << command << ": " << refused.err;
      // Neither the refused backup nor the refused prune may change any file.
      EXPECT_EQ(before, test::ListDir(Out())) << command;
    }
  }
  // This prune runs after the block has ended the lock's lifetime, and it must succeed.
  const test::TRunResult pruned = test::RunCli({"prune", DefinitionFile()});
  EXPECT_EQ(0, pruned.exit_code) << pruned.err;
  EXPECT_EQ(std::vector<std::string>{"COPIA.ZPV"}, ArchiveNames(Out()));
}

// Sets or clears the immutable flag of a file (root, on a file system that has it); false when
// it cannot.
bool SetImmutable(const std::string& name, bool on) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  // If reading the flags fails, the changed value is never written, because the && stops before
  // FS_IOC_SETFLAGS.
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

TEST_F(HistoryCliTest, ASetWhoseFirstVolumeCannotBeDeletedStaysWholeAndOnlyDeletedSetsAreNamed) {
  recipe_.options = 2 | 16;
  recipe_.vol_sizes = 1;
  std::string noise;
  uint32_t seed = 5;
  // These are pseudo-random bytes from a fixed seed, the top byte of each step, so every run
  // writes the same data.
  for (int i = 0; i < 1500; ++i) {
    noise += static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
  }
  test::WriteFile(Src("a.txt"), noise);
  for (int i = 0; i < 3; ++i) BackupNow();
  recipe_.keep.last = 1;
  test::WriteDefinition(DefinitionFile(), recipe_);
  const test::TRunResult listed = test::RunCli({"versions", DefinitionFile(), "--json"});
  const std::vector<nlohmann::json> versions = JsonLines(listed.out);
  ASSERT_EQ(3u, versions.size()) << listed.out;
  // versions lists the newest first, so index 2 is the oldest set and index 1 the other one to
  // delete.
  const std::string stuck = versions[2]["first_volume"], other = versions[1]["first_volume"];
  // The set must span a second volume, so the test can show that its later volumes are not removed
  // without the first.
  ASSERT_TRUE(test::Exists(stuck.substr(0, stuck.size() - 3) + "002"));
  // Setting the flag needs privileges and a file system that supports it; without them the test is
  // skipped.
  if (!SetImmutable(stuck, true)) GTEST_SKIP() << "no immutable files here";
  const test::TRunResult pruned = test::RunCli({"prune", DefinitionFile()});
  // The flag is cleared at once, before any expectation, so the file can still be removed
  // afterwards.
  SetImmutable(stuck, false);

  EXPECT_EQ(1, pruned.exit_code);
  EXPECT_EQ("apagado: " + other + "\n", pruned.out);
  EXPECT_EQ(0u, pruned.err.find("não foi possível apagar " + stuck + ": ")) << pruned.err;
  // "Operation not permitted" is the system's text for EPERM, which an immutable file gives when
  // it is deleted.
  EXPECT_NE(std::string::npos, pruned.err.find("Operation not permitted")) << pruned.err;
  // The set that could not be deleted is still whole, its volume .002 and check file with it.
  const std::vector<nlohmann::json> after =
      JsonLines(test::RunCli({"versions", DefinitionFile(), "--json"}).out);
  ASSERT_EQ(2u, after.size());
  EXPECT_EQ(stuck, after[1]["first_volume"]);
  // No "problem" key means the stuck set still reads as a whole version.
  EXPECT_FALSE(after[1].contains("problem")) << after[1];
  EXPECT_TRUE(test::TempFilesIn(Out()).empty());
}

}  // namespace
}  // namespace salvor
