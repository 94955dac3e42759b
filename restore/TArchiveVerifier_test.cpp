// Verification of archives written byte by byte, sound and damaged.
#include "restore/TArchiveVerifier.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <set>

#include "integrity/CheckFile.h"
#include "platform/FileSystem.h"
#include "tests/support/RestoreTestFixture.h"

namespace salvor::test {
namespace {

// Each test writes its archive into the fixture's directory and checks it with the one verifier
// below, which reports through the fixture's view.
class VerifierTest : public RestoreFixture {
 protected:
  // Every call writes to the same V.ZPV, so each archive replaces the one before and the report is
  // for the archive just given.
  TVerifyReport Check(const TTestArchive& a) {
    a.WriteTo(At("V.ZPV"));
    return verifier_.Verify(At("V.ZPV"));
  }
  // Looks for a substring in any problem line, so a case can name the one phrase it expects
  // without matching the whole wording.
  static bool Mentions(const TVerifyReport& r, const std::string& text) {
    for (const auto& p : r.problems) {
      if (p.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Declared after the base class, so view_ already exists when the verifier takes it.
  TArchiveVerifier verifier_{view_};
};

// Four files in three sections: an empty file, an 80000-byte one, and a section with no files at
// all. A sound run counts these four in files_checked.
TTestArchive Sample() {
  TTestArchive a;
  a.sections = {{"/x", {{"a", "alfa"}, {"b", ""}, {"c", Content(80000, 1)}}},
                {"/y", {}},
                {"/z", {{"d", "delta"}}}};
  return a;
}

TEST_F(VerifierTest, SoundArchiveHasNoProblems) {
  const TVerifyReport r = Check(Sample());
  // The streamed problems[0] is only evaluated when the expectation fails, so an empty list is
  // never indexed.
  EXPECT_TRUE(r.problems.empty()) << r.problems[0];
  EXPECT_EQ(r.files_checked, 4);
  EXPECT_FALSE(Exists("/x/a"));  // nothing is written
}

TEST_F(VerifierTest, VolumesAreJoined) {
  TTestArchive a = Sample();
  // These options make WriteVolumes split the archive into volumes of at most 20000 bytes.
  a.options = 2 | 16;
  const auto names = a.WriteVolumes(At("VOL"), 20000);
  // Fewer than two volumes would leave no second volume for the deletion below, so the test stops
  // here if that happens.
  ASSERT_GE(names.size(), 2u);
  TVerifyReport r = verifier_.Verify(names[0]);
  EXPECT_TRUE(r.problems.empty());
  EXPECT_EQ(r.files_checked, 4);
  EXPECT_TRUE(TempLeftovers().empty());
  // With the second volume gone, the only problem reported names volume 2 and its path.
  DeleteFile(names[1]);
  r = verifier_.Verify(names[0]);
  EXPECT_EQ(r.problems,
            std::vector<std::string>{T("O volume 2 (") + names[1] + T(") não foi encontrado!")});
}

// Each case damages a sound sample in one way and gives the phrase that must appear among the
// problems.
TEST_F(VerifierTest, EachDamageIsNamed) {
  const struct {
    const char* what;
    std::function<void(TTestArchive&)> damage;
    std::string mention;
  } cases[] = {
      {"CatSize", [](TTestArchive& a) { a.cat_size = 5; }, "CatSize 5"},
      {"total", [](TTestArchive& a) { a.total_length = 7; }, "Comprimento total 7"},
      {"name", [](TTestArchive& a) { a.sections[0].files[0].entry_name = "A"; }, T("Discrepância")},
      {"size", [](TTestArchive& a) { a.sections[0].files[2].recorded_size = 79999; },
       "tamanho expandido 80000"},
      {"unsafe", [](TTestArchive& a) { a.sections[2].files[0].name = "../d"; },
       T("não pode ser reposto")},
      {"magic", [](TTestArchive& a) { a.magic = "ZDFK0101"; }, "Marca ZDFK"},
  };
  for (const auto& c : cases) {
    TTestArchive a = Sample();
    c.damage(a);
    // The entry name is set to match the catalogue name. Without it the names would differ, and
    // the case would report a name discrepancy instead of the name that cannot be restored.
    if (std::string(c.what) == "unsafe") a.sections[2].files[0].entry_name = "../d";
    const TVerifyReport r = Check(a);
    // On failure, the first problem shows what was reported instead.
    EXPECT_TRUE(Mentions(r, c.mention))
        << c.what << ": " << (r.problems.empty() ? "" : r.problems[0]);
  }
}

TEST_F(VerifierTest, StoredSizeInTheEntryHeadDiffers) {
  TTestArchive a = Sample();
  // The entry head of the 5-byte "delta" file claims 1000 stored bytes. Both the disagreement with
  // the catalogue and the overrun of the data must be reported.
  a.sections[2].files[0].entry_stored_size = 1000;
  const TVerifyReport r = Check(a);
  EXPECT_TRUE(Mentions(r, "tamanho guardado 1000"));
  EXPECT_TRUE(Mentions(r, "passa o fim dos dados"));
}

TEST_F(VerifierTest, TruncatedAtEveryOffsetNeverThrowsAndAlwaysComplains) {
  TTestArchive a;
  a.sections = {{"/x", {{"a", "alfa"}, {"b", ""}}}, {"/y", {{"c", "abcabcabcabc"}}}};
  const std::string bytes = a.Bytes();
  // Every prefix from zero bytes up to one byte short of the whole archive. Each must give a
  // report with at least one problem and no exception.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    WriteFile(At("T.ZPV"), bytes.substr(0, cut));
    TVerifyReport r;
    // ASSERT stops the loop at the first cut that throws, and reports that cut.
    ASSERT_NO_THROW(r = verifier_.Verify(At("T.ZPV"))) << cut;
    EXPECT_FALSE(r.problems.empty()) << cut;
  }
}

TEST_F(VerifierTest, NotAnArchive) {
  WriteFile(At("texto"), "texto qualquer");
  const TVerifyReport r = verifier_.Verify(At("texto"));
  // A text file gives exactly one problem, and nothing more is checked.
  EXPECT_EQ(r.problems,
            std::vector<std::string>{T("O ficheiro não é uma cópia de segurança Salvor.")});
}

TEST_F(VerifierTest, ComparisonNeverReadsThroughALink) {
  // The archive holds "a" (alfa) and "b" (beta) in T/tmp and T/var; the identical copies that a
  // link would reach must not count as the destination's files.
  TTestArchive a;
  a.sections = {{At("T/tmp"), {{"a", "alfa"}}}, {At("T/var"), {{"b", "beta"}, {"c", "gama"}}}};
  a.WriteTo(At("V.ZPV"));
  WriteFile(At("outside/a"), "alfa");
  WriteFile(At("outside/b"), "beta");
  WriteFile(At("T/var/c"), "gama");
  // T/tmp becomes a link to outside, so reading T/tmp/a through it would find "alfa", the same
  // bytes as the archive.
  ASSERT_EQ(::symlink("../outside", At("T/tmp").c_str()), 0);
  // T/var/b is a link whose target holds "beta", the same bytes as the archive's b.
  ASSERT_EQ(::symlink("../../outside/b", At("T/var/b").c_str()), 0);
  const std::vector<std::string> dirs = {At("T/tmp"), At("T/var")};
  // Both sections have T as their root, so links at T/tmp and below it are within what the
  // comparison examines.
  const std::vector<std::string> roots = {At("T"), At("T")};
  // Giving folders and roots makes the verifier compare the archive with the destination as well
  // as check it.
  const TVerifyReport r = verifier_.Verify(At("V.ZPV"), &dirs, &roots);
  EXPECT_TRUE(r.problems.empty());
  EXPECT_EQ(r.identical, 1);  // T/var/c
  EXPECT_EQ(r.missing, 1);    // T/tmp/a: its folder is a link below the root
  EXPECT_EQ(r.different, 1);  // T/var/b: a link in the file's place
  EXPECT_EQ(r.missing_files, std::vector<std::string>{At("T/tmp/a")});
  EXPECT_EQ(r.different_files, std::vector<std::string>{At("T/var/b")});
}

// The check file holds an entry for every entry of the stream, those the catalogue leaves out
// too: the files after a left-out one are checked against their own digests.
TEST_F(VerifierTest, ChecksumsStayAlignedAfterALeftOutEntry) {
  TTestArchive a = TTestArchive::Extended();
  // The second name is one the catalogue leaves out, so the stream holds four entries and the
  // catalogue three.
  a.sections = {{"/x", {{"a", "alfa"}, {"f\xE9rias", "eta"}, {"b", "beta"}, {"c", "gama"}}}};
  a.WriteTo(At("V.ZPV"));
  const struct {
    const char* damaged;  // the file whose recorded content digest is wrong ("" none)
    std::set<std::string> named;
  } cases[] = {{"", {}}, {"a", {"a"}}, {"c", {"c"}}, {"b", {"b"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.damaged);
    TCheckData data;
    // The check file is built by hand from the archive's identity and a single volume with its
    // length and digest.
    data.identity = ReadArchiveIdentity(At("V.ZPV"));
    int64_t length = 0;
    const TDigest volume = VolumeFileDigest(At("V.ZPV"), &length);
    data.volumes = {{length, volume}};
    // One check entry for each of the four files, in stream order, the left-out one included.
    for (const TTestFile& file : a.sections[0].files) {
      TEntryCheck entry;
      entry.name = file.name;
      entry.content = DigestOf(file.content.data(), file.content.size());
      // Flipping one bit of the digest is enough to make it disagree with the content.
      if (file.name == c.damaged) entry.content[0] ^= 1;
      data.entries.push_back(entry);
    }
    WriteFile(At("V.ZPC"), EncodeCheckFile(data));
    const TVerifyReport r = verifier_.Verify(At("V.ZPV"));
    EXPECT_TRUE(r.checksums);
    // Only the three catalogued files are checked; the left-out entry is not counted.
    EXPECT_EQ(r.files_checked, 3);
    std::set<std::string> named;
    for (const std::string& line : r.problems) {
      // The line about the left-out name is skipped. Every other line must quote a file name
      // between single quotes, and the text between the first two quotes is taken as that name.
      if (line.find(T("nome que não é UTF-8")) != std::string::npos) continue;
      const size_t open = line.find('\'');
      ASSERT_NE(open, std::string::npos) << line;
      named.insert(line.substr(open + 1, line.find('\'', open + 1) - open - 1));
    }
    EXPECT_EQ(named, c.named);
  }
}

}  // namespace
}  // namespace salvor::test
