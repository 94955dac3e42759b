// Verification of archives written byte by byte, sound and damaged.
#include "restore/TArchiveVerifier.h"

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "tests/support/RestoreTestFixture.h"

namespace salvor::test {
namespace {

class VerifierTest : public RestoreFixture {
 protected:
  TVerifyReport Check(const TTestArchive& a) {
    a.WriteTo(At("V.ZPV"));
    return verifier_.Verify(At("V.ZPV"));
  }
  static bool Mentions(const TVerifyReport& r, const std::string& text) {
    for (const auto& p : r.problems) {
      if (p.find(text) != std::string::npos) return true;
    }
    return false;
  }
  TArchiveVerifier verifier_{view_};
};

TTestArchive Sample() {
  TTestArchive a;
  a.sections = {{"/x", {{"a", "alfa"}, {"b", ""}, {"c", Content(80000, 1)}}},
                {"/y", {}},
                {"/z", {{"d", "delta"}}}};
  return a;
}

TEST_F(VerifierTest, SoundArchiveHasNoProblems) {
  const TVerifyReport r = Check(Sample());
  EXPECT_TRUE(r.problems.empty()) << r.problems[0];
  EXPECT_EQ(r.files_checked, 4);
  EXPECT_FALSE(Exists("/x/a"));  // nothing is written
}

TEST_F(VerifierTest, VolumesAreJoined) {
  TTestArchive a = Sample();
  a.options = 2 | 16;
  const auto names = a.WriteVolumes(At("VOL"), 20000);
  ASSERT_GE(names.size(), 2u);
  TVerifyReport r = verifier_.Verify(names[0]);
  EXPECT_TRUE(r.problems.empty());
  EXPECT_EQ(r.files_checked, 4);
  EXPECT_TRUE(TempLeftovers().empty());
  DeleteFile(names[1]);
  r = verifier_.Verify(names[0]);
  EXPECT_EQ(r.problems, std::vector<std::string>{T("O volume 2 não foi encontrado!")});
}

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
    if (std::string(c.what) == "unsafe") a.sections[2].files[0].entry_name = "../d";
    const TVerifyReport r = Check(a);
    EXPECT_TRUE(Mentions(r, c.mention))
        << c.what << ": " << (r.problems.empty() ? "" : r.problems[0]);
  }
}

TEST_F(VerifierTest, StoredSizeInTheEntryHeadDiffers) {
  TTestArchive a = Sample();
  a.sections[2].files[0].entry_stored_size = 1000;
  const TVerifyReport r = Check(a);
  EXPECT_TRUE(Mentions(r, "tamanho guardado 1000"));
  EXPECT_TRUE(Mentions(r, "passa o fim dos dados"));
}

TEST_F(VerifierTest, TruncatedAtEveryOffsetNeverThrowsAndAlwaysComplains) {
  TTestArchive a;
  a.sections = {{"/x", {{"a", "alfa"}, {"b", ""}}}, {"/y", {{"c", "abcabcabcabc"}}}};
  const std::string bytes = a.Bytes();
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    WriteFile(At("T.ZPV"), bytes.substr(0, cut));
    TVerifyReport r;
    ASSERT_NO_THROW(r = verifier_.Verify(At("T.ZPV"))) << cut;
    EXPECT_FALSE(r.problems.empty()) << cut;
  }
}

TEST_F(VerifierTest, NotAnArchive) {
  WriteFile(At("texto"), "texto qualquer");
  const TVerifyReport r = verifier_.Verify(At("texto"));
  EXPECT_EQ(r.problems,
            std::vector<std::string>{T("O ficheiro não é uma cópia de segurança Salvor.")});
}

}  // namespace
}  // namespace salvor::test
