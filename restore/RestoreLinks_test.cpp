// Restore never writes through a symbolic link below its destination folder: a file whose path
// crosses one is named and counted as not restored, and nothing appears outside.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/FileSystem.h"
#include "restore/TRestoreEngine.h"
#include "tests/support/RestoreTestFixture.h"

namespace salvor::test {
namespace {

using RestoreLinksTest = RestoreFixture;

// Target restores below SetTarget's folder, FirstSection moves the first section's folder with
// ChangeDestination, and InPlace restores at the sections' own paths.
enum class TPlace { Target, FirstSection, InPlace };

TEST_F(RestoreLinksTest, NothingIsWrittenThroughALinkBelowTheDestination) {
  struct TCase {
    const char* what;
    TPlace place;
    bool extended;
    std::vector<TTestSection> sections;  // paths relative to the test directory for InPlace
    std::vector<std::pair<std::string, std::string>> links;  // link (relative) -> points at
    std::vector<std::string> refused;    // the not-restored files, relative
    std::vector<std::string> restored;   // files that must hold their content, relative
  };
  const std::string out = At("outside");
  // The last two cases refuse nothing. "mine" is itself a link, and it is followed to chosen/a.
  // The link at the file's own name is replaced by the file while the victim stays intact.
  const TCase cases[] = {
      {"a link as the first component", TPlace::Target, false,
       {{"/tmp", {{"a", "alfa"}}}, {"/var", {{"b", "beta"}}}},
       {{"T/tmp", out}}, {"T/tmp/a"}, {"T/var/b"}},
      {"a deeper link", TPlace::Target, true,
       {{"/home/u", {{"b", "beta"}}}, {"/home/u/docs/x", {{"a", "alfa"}, {"c", "gama"}}}},
       {{"T/home/u/docs", out}}, {"T/home/u/docs/x/a", "T/home/u/docs/x/c"}, {"T/home/u/b"}},
      {"a dangling link", TPlace::Target, false,
       {{"/tmp", {{"a", "alfa"}}}}, {{"T/tmp", At("nowhere")}}, {"T/tmp/a"}, {}},
      {"a link below the folder of the first section", TPlace::FirstSection, false,
       {{"/x", {{"a", "alfa"}}}, {"/x/sub", {{"b", "beta"}}}},
       {{"F/sub", out}}, {"F/sub/b"}, {"F/a"}},
      {"an empty section below a link", TPlace::Target, false,
       {{"/tmp/vazia", {}}, {"/var", {{"b", "beta"}}}}, {{"T/tmp", out}}, {"T/tmp/vazia"},
       {"T/var/b"}},
      {"the section directory itself, in place", TPlace::InPlace, false,
       {{"mine", {{"a", "alfa"}}}}, {{"mine", At("chosen")}}, {}, {"chosen/a"}},
      {"a link at the file's own name", TPlace::Target, false,
       {{"/d", {{"a", "alfa"}}}}, {{"T/d/a", out + "/victim"}}, {}, {"T/d/a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The destination folder is "F" for FirstSection and "T" otherwise.
    const std::string dest = At(c.place == TPlace::FirstSection ? "F" : "T");
    // Every folder that any case uses is removed, so links from an earlier case cannot remain.
    std::filesystem::remove_all(dir_ / "T");
    std::filesystem::remove_all(dir_ / "F");
    std::filesystem::remove_all(dir_ / "mine");
    std::filesystem::remove_all(dir_ / "chosen");
    std::filesystem::remove_all(out);
    WriteFile(out + "/victim", "old");
    // The .keep files make "chosen" and the destination exist before links are placed in them.
    WriteFile(At("chosen/.keep"), "");
    WriteFile(dest + "/.keep", "");
    // Links are made before Open, so they already sit below the destination when the run starts.
    // Their parent folders are created first.
    for (const auto& [link, to] : c.links) {
      std::filesystem::create_directories(std::filesystem::path(At(link)).parent_path());
      ASSERT_EQ(::symlink(to.c_str(), At(link).c_str()), 0) << link;
    }
    TTestArchive a = c.extended ? TTestArchive::Extended() : TTestArchive{};
    a.sections = c.sections;
    if (c.place == TPlace::InPlace) {
      // Only in place are the section paths made absolute under the test directory. Otherwise they
      // stay absolute archive paths that the engine places below the destination.
      for (auto& s : a.sections) s.path = At(s.path);
    }
    view_ = TRestoreRecorder();
    ASSERT_TRUE(Open(a));
    if (c.place == TPlace::Target) engine_.SetTarget(dest);
    if (c.place == TPlace::FirstSection) engine_.ChangeDestination(dest);
    engine_.Execute();

    EXPECT_EQ(ListDir(out), std::vector<std::string>{"victim"});
    EXPECT_EQ(ReadFile(out + "/victim"), "old");
    EXPECT_FALSE(Exists(At("nowhere")));
    std::vector<std::string> refused;
    for (const auto& f : engine_.FailedFiles()) refused.push_back(f.name);
    std::vector<std::string> expected;
    for (const auto& r : c.refused) expected.push_back(At(r));
    EXPECT_EQ(refused, expected);
    for (const auto& r : c.restored) {
      ASSERT_TRUE(Exists(At(r))) << r;
      // A file reading "old" would be the victim reached through a link.
      EXPECT_NE(ReadFile(At(r)), "old") << r;
    }
    if (c.refused.empty()) {
      EXPECT_EQ(view_.FinalStage(), "Terminado");
      EXPECT_TRUE(view_.errors.empty());
    } else {
      EXPECT_EQ(view_.FinalStage(), "Erro!");
      ASSERT_EQ(view_.errors.size(), 1u);
      // The count in the message must equal the number of refused files.
      EXPECT_NE(view_.errors[0].find(T("Não foi possível repor ") +
                                     std::to_string(c.refused.size())),
                std::string::npos);
      EXPECT_NE(view_.errors[0].find(T("ligação simbólica")), std::string::npos);
    }
    // A refusal leaves no temporary behind.
    EXPECT_TRUE(TempLeftovers().empty());
  }
}

// A folder with no files, recorded as a section of its own in either version, is made again.
TEST_F(RestoreLinksTest, EmptySectionsAreRecreatedInBothVersions) {
  for (const bool extended : {false, true}) {
    SCOPED_TRACE(extended ? "103" : "102");
    std::filesystem::remove_all(dir_ / "out");
    TTestArchive a = extended ? TTestArchive::Extended() : TTestArchive{};
    // "out/v2/fundo" lies two levels below "out" with no section for "v2", so the missing folder
    // in between must be made as well.
    a.sections = {{At("out"), {{"a", "alfa"}}}, {At("out/vazia"), {}}, {At("out/v2/fundo"), {}}};
    view_ = TRestoreRecorder();
    EXPECT_EQ(Run(a), "Terminado");
    EXPECT_TRUE(DirectoryExists(At("out/vazia")));
    EXPECT_TRUE(DirectoryExists(At("out/v2/fundo")));
  }
}

}  // namespace
}  // namespace salvor::test
