// The set manifest: what it writes reads back, and nothing but exactly that is believed (a table
// of hostile and cut bytes), nor a manifest beside another archive.
#include "archive/SetManifest.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace salvor::test {
namespace {

// Three volumes with check and recovery files, so the files line reads "ZPV 002 003 ZPC ZPR ZPM".
TSetManifest Sample() {
  TSetManifest m;
  m.set_id = "0123456789abcdef0123456789abcdef";
  m.definition_id = "fedcba9876543210fedcba9876543210";
  m.completed = 1790000000;
  m.label = "DOCUMENTOS";
  m.extensions = SetExtensions(3, true, true);
  m.stream_length = 123456;
  // Every digest byte is 0xAB, so its text starts with "abab", which the short-digest case edits.
  m.catalogue.fill(0xAB);
  return m;
}

// The text with the digest line written again over the other lines (so that the digest is not
// what refuses the case).
std::string Resigned(const std::string& body) {
  // The body ends with a newline, so the digest covers exactly the span DecodeSetManifest
  // recomputes. A refusal then comes from the edited line, not from the digest.
  return body + "digest " + DigestHex(DigestOf(body.data(), body.size())) + "\n";
}

std::string BodyOf(const TSetManifest& m) {
  const std::string text = EncodeSetManifest(m);
  // rfind takes the last "digest " in the text, which is the digest line itself.
  return text.substr(0, text.rfind("digest "));
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  // Only the first occurrence is replaced. When from is absent the text comes back unchanged.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(SetManifestTest, WhatIsWrittenReadsBack) {
  const TSetManifest m = Sample();
  const std::string text = EncodeSetManifest(m);
  EXPECT_EQ(0u, text.find("SALVOR SET 1\nset 0123456789abcdef0123456789abcdef\n"));
  EXPECT_NE(std::string::npos, text.find("\nfiles ZPV 002 003 ZPC ZPR ZPM\n"));
  const auto back = DecodeSetManifest(text);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(m.set_id, back->set_id);
  EXPECT_EQ(m.definition_id, back->definition_id);
  EXPECT_EQ(m.completed, back->completed);
  EXPECT_EQ(m.label, back->label);
  EXPECT_EQ(m.extensions, back->extensions);
  EXPECT_EQ(m.stream_length, back->stream_length);
  EXPECT_EQ(m.catalogue, back->catalogue);

  // A set with no definition and one volume round-trips, with "-" on the definition line read back
  // as an empty id.
  TSetManifest none = m;
  none.definition_id.clear();
  none.extensions = SetExtensions(1, false, false);
  const auto back_none = DecodeSetManifest(EncodeSetManifest(none));
  ASSERT_TRUE(back_none.has_value());
  EXPECT_EQ("", back_none->definition_id);
  EXPECT_EQ((std::vector<std::string>{"ZPV", "ZPM"}), back_none->extensions);
}

TEST(SetManifestTest, HostileOrCutBytesAreNoManifest) {
  const std::string good = EncodeSetManifest(Sample());
  const std::string body = BodyOf(Sample());
  // Each case must be refused with a reason. Cases built on good keep the old digest, so that
  // digest refuses them; cases built with Resigned get a fresh digest and are refused by the field
  // they edit.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"one byte", "S"},
      {"cut in the middle", good.substr(0, good.size() / 2)},
      {"last newline missing", good.substr(0, good.size() - 1)},
      {"one byte flipped", Replace(good, "DOCUMENTOS", "DOCUMENTOZ")},
      {"a line more", Resigned(body + "extra 1\n")},
      {"a line less", Resigned(Replace(body, "length 123456\n", ""))},
      {"another head", Resigned(Replace(body, "SALVOR SET 1", "SALVOR SET 2"))},
      {"upper-case id", Resigned(Replace(body, "0123456789abcdef0123456789abcdef",
                                         "0123456789ABCDEF0123456789ABCDEF"))},
      {"short id", Resigned(Replace(body, "set 0123456789abcdef0123456789abcdef", "set 0123"))},
      {"empty definition",
       Resigned(Replace(body, "definition fedcba9876543210fedcba9876543210", "definition "))},
      {"negative time", Resigned(Replace(body, "completed 1790000000", "completed -1"))},
      {"leading zero", Resigned(Replace(body, "completed 1790000000", "completed 01790000000"))},
      {"huge time",
       Resigned(Replace(body, "completed 1790000000", "completed 99999999999999999999999"))},
      {"time not a number", Resigned(Replace(body, "completed 1790000000", "completed 17x"))},
      {"empty label", Resigned(Replace(body, "label DOCUMENTOS", "label "))},
      {"label with a tab", Resigned(Replace(body, "label DOCUMENTOS", "label DOC\tUMENTOS"))},
      {"label not UTF-8", Resigned(Replace(body, "label DOCUMENTOS", "label DOC\xff"))},
      {"label too long",
       Resigned(Replace(body, "label DOCUMENTOS", "label " + std::string(256, 'A')))},
      {"no manifest named", Resigned(Replace(body, " ZPM\n", "\n"))},
      {"volume skipped", Resigned(Replace(body, "ZPV 002 003", "ZPV 003"))},
      {"volume twice", Resigned(Replace(body, "ZPV 002 003", "ZPV 002 002 003"))},
      {"another extension", Resigned(Replace(body, "ZPC ZPR", "ZPC TXT ZPR"))},
      {"path in the list", Resigned(Replace(body, "ZPC ZPR", "ZPC ../x ZPR"))},
      {"two spaces", Resigned(Replace(body, "ZPC ZPR", "ZPC  ZPR"))},
      {"out of order", Resigned(Replace(body, "ZPC ZPR", "ZPR ZPC"))},
      {"no first volume", Resigned(Replace(body, "files ZPV ", "files "))},
      {"short catalogue digest", Resigned(Replace(body, "catalogue abab", "catalogue ab"))},
      {"CRLF lines",
       [&] {
         std::string text;
         for (char c : good) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
         return text;
       }()},
      {"NUL inside", Replace(good, "label ", std::string("label \0", 7))},
      {"too long", good + std::string(static_cast<size_t>(kManifestMaxBytes), '\n')},
  };
  // Every reason must be non-empty, so the why pointer is filled on each refusal path.
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(DecodeSetManifest(c.bytes, &why).has_value()) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
  // A thousand volumes is more than a set has: refused, not allocated beyond the bytes.
  std::string many = "files ZPV";
  // to_string(1000 + k).substr(1) gives "002" ... "999", and for k = 1000 gives "000". That makes
  // 1000 volume items, so ParseExtensions refuses a count above 999 while the list stays under its
  // cap of 1004 items.
  for (int k = 2; k <= 1000; ++k) many += " " + std::to_string(1000 + k).substr(1);
  EXPECT_FALSE(DecodeSetManifest(Resigned(Replace(body, "files ZPV 002 003", many))).has_value());
}

TEST(SetManifestTest, AFileThatIsNoManifestOrIsAnothersIsBadNeverBelieved) {
  TTempDir dir;
  const std::string first = dir.Path() + "/COPIA.ZPV";
  // No COPIA.ZPM exists yet, so the state is None, not Bad.
  EXPECT_EQ(TManifestState::None, ReadSetManifest(first).state);
  // Beside something that is no archive: the manifest cannot be bound to it.
  WriteFile(first, "not an archive");
  // A valid manifest beside a file that is no archive: ArchiveBinding throws, and the manifest is
  // Bad with the manifest's name in the problem.
  WriteFile(dir.Path() + "/COPIA.ZPM", EncodeSetManifest(Sample()));
  TManifestRead read = ReadSetManifest(first);
  EXPECT_EQ(TManifestState::Bad, read.state);
  EXPECT_NE(std::string::npos, read.problem.find("COPIA.ZPM")) << read.problem;
  // One byte over kManifestMaxBytes is refused by the size check before any read.
  WriteFile(dir.Path() + "/COPIA.ZPM",
            std::string(static_cast<size_t>(kManifestMaxBytes) + 1, 'x'));
  EXPECT_EQ(TManifestState::Bad, ReadSetManifest(first).state);
  // A base holding hyphens and digits is kept whole; only the extension after the last dot
  // changes.
  EXPECT_EQ(dir.Path() + "/COPIA-20260101-000000.ZPM",
            ManifestNameOf(dir.Path() + "/COPIA-20260101-000000.ZPV"));
}

TEST(SetManifestTest, RandomIdsHaveTheirFormAndDiffer) {
  const std::string a = NewRandomId(), b = NewRandomId();
  EXPECT_TRUE(IsRandomId(a)) << a;
  EXPECT_TRUE(IsRandomId(b)) << b;
  // Each id carries 128 random bits, so two ids being equal is not expected.
  EXPECT_NE(a, b);
  EXPECT_FALSE(IsRandomId("0123"));
}

}  // namespace
}  // namespace salvor::test
