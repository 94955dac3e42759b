// Small files are written by threads of their own while the run reads on: every file still comes
// back whole, a later entry of a name still wins, a file that cannot be written is named in the
// archive's order, and a cancelled run counts what it wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/FileSystem.h"
#include "tests/support/RestoreTestFixture.h"

namespace salvor::test {
namespace {

using RestoreSmallFilesTest = RestoreFixture;

// files small files of distinct contents, spread over the folders named, in this order.
TTestArchive ManyFiles(TTestArchive a, const std::vector<std::string>& folders, int files) {
  for (const std::string& folder : folders) a.sections.push_back({folder, {}});
  for (int i = 0; i < files; ++i) {
    TTestFile file("f" + std::to_string(i), "conteúdo do ficheiro " + std::to_string(i) + "\n" +
                                                Content(static_cast<size_t>(i * 37 % 3000), i));
    file.time = DosTime(2004, 2, 1 + i % 27, 10, 20, 30);
    file.utc_time = 1075630830 + i;
    file.mode = i % 2 == 0 ? 0644 : 0600;
    a.sections[static_cast<size_t>(i) % folders.size()].files.push_back(file);
  }
  return a;
}

// Every file of a on disk with its bytes (and, where recorded, its time and mode).
void ExpectWhole(const TTestArchive& a, const std::string& context) {
  for (const auto& s : a.sections) {
    for (const auto& f : s.files) {
      const std::string path = s.path + "/" + f.name;
      ASSERT_TRUE(Exists(path)) << context << ": " << path;
      EXPECT_EQ(ReadFile(path), f.content) << context << ": " << path;
      if (IsExtendedVersion(a.version)) {
        EXPECT_EQ(FileUtcTime(path), f.utc_time) << context << ": " << path;
        EXPECT_EQ(RegularFileMode(path) & 0777, f.mode) << context << ": " << path;
      } else {
        EXPECT_EQ(FileDosTime(path), f.time) << context << ": " << path;
      }
    }
  }
}

TEST_F(RestoreSmallFilesTest, ManySmallFilesComeBackWholeInEveryFormat) {
  struct TCase {
    const char* what;
    TTestArchive archive;
  };
  const TCase cases[] = {{"compatible, described", TTestArchive()},
                         {"compatible, extended", TTestArchive::Extended()},
                         {"full", TTestArchive::Full()}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string root = At(std::string("out-") + std::to_string(c.archive.version));
    const TTestArchive a =
        ManyFiles(c.archive, {root, root + "/um", root + "/um/dois", root + "/tres"}, 600);
    view_ = TRestoreRecorder();
    EXPECT_EQ(Run(a), "Terminado");
    EXPECT_EQ(engine_.FailedCount(), 0);
    ExpectWhole(a, c.what);
    ASSERT_EQ(view_.summaries.size(), 1u);
    EXPECT_NE(view_.summaries[0].find("600 ficheiros"), std::string::npos) << view_.summaries[0];
    // Nothing but the restored files beside them: no temporary left.
    for (const auto& s : a.sections) {
      for (const std::string& name : ListDir(s.path)) {
        EXPECT_EQ(name.find(".TMP"), std::string::npos) << s.path << "/" << name;
      }
    }
  }
}

TEST_F(RestoreSmallFilesTest, WhatComesLaterInTheArchiveIsWhatIsLeft) {
  struct TCase {
    const char* what;
    std::vector<TTestSection> sections;
    std::string path, content;  // the file left, and its bytes
    std::vector<std::string> failed;
  };
  const std::string out = At("out");
  const TCase cases[] = {
      {"the same name twice in a folder",
       {{out, {{"x", "primeiro"}, {"y", "outro"}, {"x", "segundo"}}}},
       out + "/x",
       "segundo",
       {}},
      {"the same name in two sections of one folder",
       {{out, {{"x", "primeiro"}}}, {out + "/w", {{"z", "z"}}}, {out, {{"x", "segundo"}}}},
       out + "/x",
       "segundo",
       {}},
      {"a file, then a section below its name",
       {{out, {{"x", "ficheiro"}}}, {out + "/x", {{"y", "abaixo"}}}},
       out + "/x",
       "ficheiro",
       {out + "/x/y"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(out);
    TTestArchive a = TTestArchive::Full();
    a.sections = c.sections;
    for (int run = 0; run < 20; ++run) {  // the writers' order differs from run to run
      view_ = TRestoreRecorder();
      Run(a);
      EXPECT_EQ(ReadFile(c.path), c.content) << "run " << run;
      std::vector<std::string> failed;
      for (const auto& f : engine_.FailedFiles()) failed.push_back(f.name);
      EXPECT_EQ(failed, c.failed) << "run " << run;
    }
  }
}

TEST_F(RestoreSmallFilesTest, FilesThatCannotBeWrittenAreNamedInTheArchivesOrder) {
  const TTestArchive a =
      ManyFiles(TTestArchive::Full(), {At("out/a"), At("out/mau"), At("out/b")}, 300);
  // Every file created in out/mau is refused.
  FaultPlan().fail_open_matching = "out/mau/";
  EXPECT_EQ(Run(a), "Erro!");
  FaultPlan() = {};
  std::vector<std::string> expected, failed;
  for (const auto& f : a.sections[1].files) expected.push_back(At("out/mau/") + f.name);
  for (const auto& f : engine_.FailedFiles()) failed.push_back(f.name);
  EXPECT_EQ(failed, expected);
  ASSERT_FALSE(engine_.FailedFiles().empty());
  EXPECT_NE(engine_.FailedFiles()[0].reason.find("File access denied"), std::string::npos)
      << engine_.FailedFiles()[0].reason;
  EXPECT_TRUE(ListDir(At("out/mau")).empty());
  TTestArchive others = a;
  others.sections.erase(others.sections.begin() + 1);
  ExpectWhole(others, "the other folders");
}

TEST_F(RestoreSmallFilesTest, ACancelledRunCountsEveryFileItWrote) {
  const TTestArchive a = ManyFiles(TTestArchive::Full(), {At("out")}, 400);
  ASSERT_TRUE(Open(a));
  view_.on_events = [&] {
    if (view_.files.size() == 150) engine_.RequestCancel();
  };
  engine_.Execute();
  EXPECT_EQ(view_.FinalStage(), "Cancelado");
  const std::vector<std::string> names = ListDir(At("out"));
  // Every file read before the cancel is written whole; none after it; no temporary.
  EXPECT_EQ(names.size(), 150u);
  for (const std::string& name : names) {
    EXPECT_EQ(name.find(".TMP"), std::string::npos) << name;
    const auto it = std::find_if(a.sections[0].files.begin(), a.sections[0].files.end(),
                                 [&](const TTestFile& f) { return f.name == name; });
    ASSERT_NE(it, a.sections[0].files.end()) << name;
    EXPECT_EQ(ReadFile(At("out/") + name), it->content) << name;
  }
  EXPECT_EQ(view_.reports,
            std::vector<std::string>{T("Antes de cancelar, já tinham sido repostos ") +
                                     std::to_string(names.size()) + " ficheiros nos seus lugares."});
}

}  // namespace
}  // namespace salvor::test
