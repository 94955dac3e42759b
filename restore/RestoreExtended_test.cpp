// Version-103 archives on the restore side: what they add (permission bits, UTC times, the
// directories of sections without files, POSIX names) and every protection of version 102 against
// damaged and hostile archives. Also the 102 rule that a file restored over keeps its permissions.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <limits>

#include "archive/ArchiveFormat.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "restore/TArchiveVerifier.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/RestoreTestFixture.h"

namespace salvor::test {
namespace {

using RestoreExtendedTest = RestoreFixture;

// Used where a recorded size or length must be as large as the signed 64-bit range allows.
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();

// lstat reports a link's own mode rather than its target's; the mask keeps the permission bits
// plus setuid, setgid and sticky, so dropped special bits show up. Returns -1 when the path is
// missing.
int ModeOf(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

// stat follows links and gives whole seconds of the last write, -1 when the path is missing.
int64_t MTimeOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_mtime);
}

// Every path below root, relative to it.
std::vector<std::string> Tree(const std::string& root) {
  std::vector<std::string> paths;
  std::error_code ec;
  // The error_code form makes a missing root give an empty list instead of throwing; the paths are
  // sorted so whole trees can be compared for equality.
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    paths.push_back(std::filesystem::relative(it->path(), root).string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

TTestFile File(std::string name, std::string content, int32_t mode, int64_t utc) {
  TTestFile f(std::move(name), std::move(content));
  f.mode = mode;
  f.utc_time = utc;
  return f;
}

// The middle section has no files, so only the recorded directory itself can bring it back.
TTestArchive Small(const std::string& out) {
  TTestArchive a = TTestArchive::Extended();
  a.sections = {{out, {File("a", "alfa", 0600, 1000000000), File("b", "", 0755, 1200000000)}},
                {out + "/vazio"},
                {out + "/s", {File("c", "abcabcabcabc", 0644, 1300000000)}}};
  return a;
}

TEST_F(RestoreExtendedTest, AppliesPermissionsTimesAndEmptyDirectories) {
  const std::string out = At("out");
  TTestArchive a = Small(out);
  a.sections[0].files.push_back(File("setuid", "x", 04755 & 0xFFFF, 5));
  // A backslash and a colon are ordinary bytes in a POSIX name, so these must come back under
  // exactly these names.
  a.sections[0].files.push_back(File("a\\b", "barra", 0640, 7));
  a.sections[0].files.push_back(File("C:nome", "unidade", 0444, 9));
  ASSERT_EQ(Run(a), "Terminado");
  EXPECT_EQ(engine_.Version(), 103);
  const struct {
    const char* name;
    const char* content;
    int mode;
    int64_t time;
  } cases[] = {{"a", "alfa", 0600, 1000000000},
               {"b", "", 0755, 1200000000},
               {"s/c", "abcabcabcabc", 0644, 1300000000},
               {"setuid", "x", 0755, 5},  // setuid, setgid and sticky are never restored
               {"a\\b", "barra", 0640, 7},
               {"C:nome", "unidade", 0444, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadFile(out + "/" + c.name), c.content);
    EXPECT_EQ(ModeOf(out + "/" + c.name), c.mode);
    EXPECT_EQ(MTimeOf(out + "/" + c.name), c.time);
  }
  // The file-less section still gets its directory, and nothing is put in it.
  EXPECT_TRUE(DirectoryExists(out + "/vazio"));
  EXPECT_TRUE(ListDir(out + "/vazio").empty());
}

TEST_F(RestoreExtendedTest, EmptySectionFollowsTheTarget) {
  const std::string recorded = At("orig");
  ASSERT_TRUE(Open(Small(recorded)));
  // The target prefixes the recorded absolute path, so the empty directory lands at alvo followed
  // by the whole recorded path, and nothing is made at the recorded place.
  engine_.SetTarget(At("alvo"));
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Terminado");
  EXPECT_TRUE(DirectoryExists(At("alvo") + recorded + "/vazio"));
  EXPECT_FALSE(Exists(recorded));
}

// The default archive records no modes, so a file restored over keeps its old mode, while a new
// one gets what creation gives.
TEST_F(RestoreExtendedTest, ReplacedFileOfA102ArchiveKeepsItsPermissions) {
  const std::string out = At("out");
  WriteFile(out + "/privado", "antigo");
  ASSERT_EQ(::chmod((out + "/privado").c_str(), 0600), 0);
  WriteFile(out + "/script", "antigo");
  ASSERT_EQ(::chmod((out + "/script").c_str(), 0755), 0);
  TTestArchive a;
  a.sections = {{out, {{"privado", "novo"}, {"script", "novo"}, {"novo", "novo"}}}};
  ASSERT_EQ(Run(a), "Terminado");
  EXPECT_EQ(ReadFile(out + "/privado"), "novo");
  EXPECT_EQ(ModeOf(out + "/privado"), 0600);
  EXPECT_EQ(ModeOf(out + "/script"), 0755);
  // umask can only be read by setting it, so it is put back at once; with umask 022 a new file is
  // expected to be 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(ModeOf(out + "/novo"), static_cast<int>(0666 & ~mask));
}

TEST_F(RestoreExtendedTest, TruncatedAtEveryOffset) {
  const std::string out = At("out");
  const std::string bytes = Small(out).Bytes();
  const std::vector<std::string> allowed = {"a", "b", "s", "s/c", "vazio"};
  // Every prefix of the archive is tried, from empty up to one byte short, so each field is cut at
  // least once.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    WriteFile(At("T.ZPV"), bytes.substr(0, cut));
    TRestoreRecorder view;
    TRestoreEngine engine(view);
    bool opened = false;
    try {
      opened = engine.OpenArchive(At("T.ZPV"), rmRestore);
    } catch (const TSalvorError&) {
      // A cut header or catalogue may make OpenArchive throw; that cut is then done with.
      continue;  // the header or catalogue is cut: OpenArchive reports it
    }
    if (cut < 36) {  // shorter than the fixed header: not an archive
      EXPECT_FALSE(opened);
      continue;
    }
    ASSERT_TRUE(opened);
    engine.Execute();
    const std::string stage = view.FinalStage();
    EXPECT_TRUE(stage == "Terminado" || stage == "Erro!") << stage;
    // An error stage must come with at least one reported error, and a finished run with none.
    EXPECT_EQ(stage == "Erro!", !view.errors.empty());
    // Whatever a cut does, only the archive's own paths may appear under out: nothing placed
    // elsewhere, no leftover temporary files.
    for (const auto& p : Tree(out)) {
      EXPECT_NE(std::find(allowed.begin(), allowed.end(), p), allowed.end()) << p;
    }
    EXPECT_TRUE(TempLeftovers().empty());
    TRestoreRecorder verify_view;
    const TVerifyReport report = TArchiveVerifier(verify_view).Verify(At("T.ZPV"));
    // The verifier must find a problem at every cut; since the loop stops before the full length,
    // every pass expects problems.
    EXPECT_EQ(report.problems.empty(), cut == bytes.size()) << cut;
    // Cleared between cuts, so each cut starts from an empty out.
    std::filesystem::remove_all(out);
  }
}

TEST_F(RestoreExtendedTest, HostileSizesAndCountsEndWithAnError) {
  const std::string out = At("out");
  const struct {
    const char* what;
    std::function<void(TTestArchive&)> change;
    // False where the damage must stop the archive at opening, with no run at all.
    bool opens;  // the catalogue is read (the damage shows in the run)
  } cases[] = {
      {"stored size past the end", [](TTestArchive& a) { a.sections[0].files[0].entry_stored_size = int64_t{1} << 40; }, true},
      {"stored size 2^63-1", [](TTestArchive& a) { a.sections[0].files[0].entry_stored_size = kMax64; }, true},
      {"negative stored size", [](TTestArchive& a) { a.sections[0].files[0].entry_stored_size = -1; }, true},
      {"recorded Size 2^63-1", [](TTestArchive& a) { a.sections[0].files[0].recorded_size = kMax64; a.sections[0].files[1].recorded_size = kMax64; }, true},
      {"recorded StoredSize 2^63-1", [](TTestArchive& a) { a.sections[0].files[0].recorded_stored_size = kMax64; }, true},
      {"CatSize 2^63-1", [](TTestArchive& a) { a.cat_size = kMax64; }, true},
      {"total length 2^63-1", [](TTestArchive& a) { a.total_length = kMax64; }, false},  // longer than its volumes: refused at opening
      {"negative Size", [](TTestArchive& a) { a.sections[0].files[0].recorded_size = -5; }, false},
      {"negative total length", [](TTestArchive& a) { a.total_length = -1; }, false},
      {"section count 2^31-1", [](TTestArchive& a) { a.section_count = std::numeric_limits<int32_t>::max(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TTestArchive a = Small(out);
    c.change(a);
    a.WriteTo(At("H.ZPV"));
    TRestoreRecorder view;
    TRestoreEngine engine(view);
    bool opened = false;
    try {
      opened = engine.OpenArchive(At("H.ZPV"), rmRestore);
    } catch (const TFileError& e) {
      EXPECT_EQ(e.Code(), kErrReadBeyondEnd);
    }
    EXPECT_EQ(opened, c.opens);
    if (opened) {
      engine.Execute();
      EXPECT_TRUE(view.FinalStage() == "Terminado" || view.FinalStage() == "Erro!");
      EXPECT_TRUE(TempLeftovers().empty());
      TRestoreRecorder verify_view;
      // Even when the run ends "Terminado", the verifier must still report the damage.
      EXPECT_FALSE(TArchiveVerifier(verify_view).Verify(At("H.ZPV")).problems.empty());
    }
    // No case may create anything outside out, tmp and the archive itself.
    for (const auto& p : Tree(At("."))) {
      EXPECT_TRUE(p.rfind("out", 0) == 0 || p.rfind("tmp", 0) == 0 || p == "H.ZPV") << p;
    }
    std::filesystem::remove_all(out);
  }
}

TEST_F(RestoreExtendedTest, NamesThatLeaveTheirDirectoryAreNotRestored) {
  const std::string out = At("out/dentro");
  const std::string long_name(4095, 'n');
  const struct {
    std::string name;
  } cases[] = {{".."}, {"."}, {""}, {"../fora"}, {"/abs"}, {"a/b"}, {std::string("nul\0x", 5)},
               {long_name}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 20));
    TTestArchive a = TTestArchive::Extended();
    a.sections = {{out, {{"bom", "bom"}, {c.name, "mau"}, {"depois", "depois"}}}};
    TRestoreRecorder view;
    TRestoreEngine engine(view);
    a.WriteTo(At("N.ZPV"));
    ASSERT_TRUE(engine.OpenArchive(At("N.ZPV"), rmRestore));
    engine.Execute();
    EXPECT_EQ(view.FinalStage(), "Erro!");
    // Only the bad entry fails; the entries before and after it are still restored.
    EXPECT_EQ(engine.FailedCount(), 1);
    EXPECT_EQ(ReadFile(out + "/bom"), "bom");
    EXPECT_EQ(ReadFile(out + "/depois"), "depois");
    // The exact tree proves the bad name wrote nothing, neither inside dentro nor beside it.
    EXPECT_EQ(Tree(At("out")), (std::vector<std::string>{"dentro", "dentro/bom", "dentro/depois"}));
    EXPECT_TRUE(TempLeftovers().empty());
    std::filesystem::remove_all(At("out"));
  }
}

}  // namespace
}  // namespace salvor::test
