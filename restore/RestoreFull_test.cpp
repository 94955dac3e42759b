// Version-104 (full format) archives on the restore side: entries stored as they are restored
// and verified beside LZSS ones; a raw entry whose length disagrees with its record is refused for
// that file alone; the same bytes under the 103 magic are LZSS streams, never raw copies.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "archive/ArchiveFormat.h"
#include "platform/FileSystem.h"
#include "restore/TArchiveVerifier.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/RestoreTestFixture.h"

namespace salvor::test {
namespace {

using RestoreFullTest = RestoreFixture;

// A file stored as it is: its bytes are the entry.
TTestFile Raw(std::string name, std::string content) {
  TTestFile f(std::move(name), content);
  f.stored = std::move(content);
  f.compressed = kStoredRaw;
  return f;
}

TEST_F(RestoreFullTest, RawAndLzssEntriesComeBackAndVerify) {
  const std::string out = At("out");
  TTestArchive a = TTestArchive::Full();
  a.sections = {{out, {Raw("foto.jpg", Content(70000, 4)), {"texto", std::string(9000, 't')},
                       Raw("um", "1")}},
                {out + "/vazio"}};
  ASSERT_EQ(Run(a), "Terminado");
  EXPECT_EQ(engine_.Version(), 104);
  EXPECT_EQ(ReadFile(out + "/foto.jpg"), Content(70000, 4));
  EXPECT_EQ(ReadFile(out + "/texto"), std::string(9000, 't'));
  EXPECT_EQ(ReadFile(out + "/um"), "1");
  EXPECT_TRUE(DirectoryExists(out + "/vazio"));

  TRestoreRecorder verify_view;
  const TVerifyReport report = TArchiveVerifier(verify_view).Verify(At("B.ZPV"));
  EXPECT_TRUE(report.problems.empty()) << report.problems[0];
  EXPECT_EQ(report.files_checked, 3);
}

TEST_F(RestoreFullTest, SectionDirectoriesGetTheirRecordedModesAndTimes) {
  const std::string out = At("out");
  TTestArchive a = TTestArchive::Full();
  a.sections = {{out, {{"a", "alfa"}}}, {out + "/priv", {{"b", "beta"}}}, {out + "/vazia"},
                {out + "/sem-registo", {{"c", "gama"}}}};
  a.sections[0].dir_mode = 0751;
  a.sections[0].dir_utc_time = 1300000000;
  a.sections[1].dir_mode = 0700;
  a.sections[1].dir_utc_time = 1400000000;
  a.sections[2].dir_mode = 0500;
  a.sections[2].dir_utc_time = 1500000000;
  ASSERT_EQ(Run(a), "Terminado");
  EXPECT_EQ(ReadFile(out + "/priv/b"), "beta");
  const struct {
    const char* dir;
    int mode;  // -1: as a new directory is made
    int64_t time;
  } cases[] = {{"", 0751, 1300000000}, {"/priv", 0700, 1400000000}, {"/vazia", 0500, 1500000000},
               {"/sem-registo", -1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    struct stat st {};
    ASSERT_EQ(::stat((out + c.dir).c_str(), &st), 0);
    if (c.mode < 0) {
      EXPECT_NE(st.st_mtime, 0);
      continue;
    }
    EXPECT_EQ(static_cast<int>(st.st_mode & 07777), c.mode);
    EXPECT_EQ(st.st_mtime, c.time);
  }
  ::chmod((out + "/vazia").c_str(), 0755);
}

TEST_F(RestoreFullTest, RawEntryThatDisagreesWithItsRecordIsRefusedAlone) {
  const struct {
    const char* what;
    int64_t recorded_size;  // the record's Size; the entry holds 5 bytes
  } cases[] = {{"shorter than recorded", 9}, {"longer than recorded", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = At(std::string("out-") + std::to_string(c.recorded_size));
    TTestArchive a = TTestArchive::Full();
    a.sections = {{out, {{"antes", "1"}, Raw("mau", "cinco"), {"depois", "2"}}}};
    a.sections[0].files[1].recorded_size = c.recorded_size;
    ASSERT_TRUE(Open(a));
    engine_.Execute();
    EXPECT_EQ(view_.FinalStage(), "Erro!");
    ASSERT_EQ(engine_.FailedCount(), 1);
    EXPECT_EQ(engine_.FailedFiles()[0].name, out + "/mau");
    EXPECT_FALSE(Exists(out + "/mau"));
    EXPECT_EQ(ReadFile(out + "/antes"), "1");
    EXPECT_EQ(ReadFile(out + "/depois"), "2");

    TRestoreRecorder verify_view;
    const TVerifyReport report = TArchiveVerifier(verify_view).Verify(At("B.ZPV"));
    EXPECT_FALSE(report.problems.empty());
  }
}

TEST_F(RestoreFullTest, CompressedByteTwoIsNoRawCopyIn103) {
  const std::string out = At("out");
  TTestArchive a = TTestArchive::Extended();
  a.sections = {{out, {Raw("foto.jpg", Content(5000, 8))}}};
  ASSERT_TRUE(Open(a));
  engine_.Execute();
  // The bytes are expanded as an LZSS stream, which does not give the recorded length: the file
  // is refused.
  EXPECT_EQ(engine_.FailedCount(), 1);
  EXPECT_FALSE(Exists(out + "/foto.jpg"));
}

TEST_F(RestoreFullTest, NamesThatAreNotUtf8ComeBackAsTheyAreAndUnsafeOnesAreRefusedAlone) {
  const std::string out = At("out");
  const std::string latin1 = out + "/f\xE9rias";  // a section path that is not UTF-8
  const struct {
    const char* what;
    std::string name;
    bool restored;
  } cases[] = {
      {"Latin-1", "nome\xE9.txt", true},
      {"a lone continuation byte", "\x80", true},
      {"a cut sequence", "\xC3(", true},
      {"a NUL byte", std::string("a\0b", 3), false},
      {"a separator", "a\xE9/b", false},
      {"dot", ".", false},
      {"dot dot", "..", false},
      {"empty", "", false},
  };
  TTestArchive a = TTestArchive::Full();
  a.sections = {{out}, {latin1, {{"ok\xFF", "secção"}}}};
  for (const auto& c : cases) a.sections[0].files.push_back({c.name, c.what});
  ASSERT_EQ(Run(a), "Erro!");
  EXPECT_TRUE(engine_.LeftOutWarnings().empty());
  int32_t refused = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.restored) {
      EXPECT_EQ(ReadFile(out + "/" + c.name), c.what);
    } else {
      ++refused;
    }
  }
  EXPECT_EQ(engine_.FailedCount(), refused);
  EXPECT_EQ(ReadFile(latin1 + "/ok\xFF"), "secção");
  EXPECT_FALSE(Exists(out + "/a\xE9"));
  EXPECT_FALSE(Exists(At("a")));
  // The error names the refused ones as they are shown.
  ASSERT_EQ(view_.errors.size(), 1u);
  EXPECT_NE(view_.errors[0].find(out + "/a\\xE9/b"), std::string::npos) << view_.errors[0];
}

}  // namespace
}  // namespace salvor::test
