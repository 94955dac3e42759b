// A packed catalogue unpacks into the records a 106 catalogue would hold: its own records as they
// are, and the records it copies from its base as this set holds them; a body that asks for more
// than the base has, or for a copy without a base, is a damaged catalogue.
#include "archive/PackedCatalogue.h"

#include <gtest/gtest.h>

#include "archive/ArchiveFormat.h"
#include "platform/Errors.h"
#include "tests/support/CatalogueRecords.h"

namespace salvor::test {
namespace {

// Each field is derived from id, so two calls with the same id compare equal, and different ids
// give different sets.
THolderSet Set(uint8_t id) {
  THolderSet set;
  set.set_id.fill(id);
  set.stream_length = 1000 + id;
  set.catalogue.fill(static_cast<uint8_t>(id + 1));
  return set;
}

std::string Tagged(uint8_t tag, const std::string& bytes) {
  return std::string(1, static_cast<char>(tag)) + bytes;
}

// A copy tag followed by the section number as Int32, as UnpackCatalogueBody reads it.
std::string SectionCopy(int32_t j) {
  std::string out(1, static_cast<char>(kPackedCopy));
  PutInt32(out, j);
  return out;
}

// A copy tag, then the first record and the count, in the order the reader reads them.
std::string RecordCopy(int32_t first, int32_t count) {
  std::string out(1, static_cast<char>(kPackedCopy));
  PutInt32(out, first);
  PutInt32(out, count);
  return out;
}

// A base set (id 1) of two sections: /a with a file it holds itself, a file held by set 2 and a
// symbolic link; /b with one file it holds itself.
TBaseCatalogue Base() {
  TBaseCatalogue base;
  // Records are numbered across sections: 0 own.txt, 1 held.txt (holder 1, that is Set(2) in the
  // base's table), 2 link, 3 b.txt.
  base.tail = SectionRecord("/a", 3) + FileRecord("own.txt", kZstdFrame, 0, 4000) +
              FileRecord("held.txt", kHeldContent, 1, 777) +
              FileRecord("link", kSymbolicLink, 0, 4100) + SectionRecord("/b", 1) +
              FileRecord("b.txt", kStoredRaw, 0, 4200);
  base.holders = {Set(2)};
  base.self = Set(1);
  IndexBaseCatalogue(base, 2, "base");
  return base;
}

TEST(PackedCatalogueTest, CopiedRecordsAreHeldWhereTheBaseSaidItsBytesAre) {
  const TBaseCatalogue base = Base();
  ASSERT_EQ(base.records.size(), 4u);
  // The new set names set 2 first and the base second.
  const std::vector<THolderSet> holders = {Set(2), Set(1)};
  const std::string literal = FileRecord("novo.txt", kZstdFrame, 0, 5000);
  // Section 0 is copied with its 3 files: records 0 and 1 as a run, then a literal in place of the
  // link. Section /b is literal, and its one file is the copied record 3.
  const std::string body = SectionCopy(0) + RecordCopy(0, 2) + Tagged(kPackedLiteral, literal) +
                           Tagged(kPackedLiteral, SectionRecord("/b", 1)) + RecordCopy(3, 1);
  const std::string tail = UnpackCatalogueBody(body, 2, &base, 2, holders, "novo");
  // own.txt and b.txt were held by the base itself, so they point at the base's place 2. held.txt
  // was held by Set(2), which is first in the new table, so it points at place 1.
  const std::string expected = SectionRecord("/a", 3) +
                               FileRecord("own.txt", kHeldContent, 2, 4000) +
                               FileRecord("held.txt", kHeldContent, 1, 777) + literal +
                               SectionRecord("/b", 1) + FileRecord("b.txt", kHeldContent, 2, 4200);
  EXPECT_EQ(tail, expected);
  // Packed alone, the records are the body's own.
  const std::string alone = Tagged(kPackedLiteral, SectionRecord("/c", 1)) +
                            Tagged(kPackedLiteral, literal);
  // With no base, literals pass through unchanged and no holder table is needed.
  EXPECT_EQ(UnpackCatalogueBody(alone, 1, nullptr, 0, {}, "alone"), SectionRecord("/c", 1) + literal);
}

TEST(PackedCatalogueTest, ABodyThatAsksForWhatTheBaseDoesNotHoldIsDamaged) {
  const TBaseCatalogue base = Base();
  const std::vector<THolderSet> holders = {Set(2), Set(1)};
  const std::string literal_a = Tagged(kPackedLiteral, SectionRecord("/a", 2));
  const struct {
    const char* what;
    std::string body;
    bool with_base;
    std::vector<THolderSet> holders;
  } cases[] = {
      {"a copy without a base", literal_a + RecordCopy(0, 2), false, holders},
      {"a section beyond the base", SectionCopy(2) + RecordCopy(0, 2), true, holders},
      {"a run beyond the base", literal_a + RecordCopy(3, 2), true, holders},
      {"a run of no record", literal_a + RecordCopy(0, 0) + RecordCopy(0, 2), true, holders},
      {"a run past the section", literal_a + RecordCopy(0, 3), true, holders},
      {"a record copied twice", literal_a + RecordCopy(0, 1) + RecordCopy(0, 1), true, holders},
      {"a link copied", literal_a + RecordCopy(1, 2), true, holders},
      {"a holder the new table lacks", literal_a + RecordCopy(0, 2), true, {Set(1)}},
      {"an unknown tag", Tagged(7, SectionRecord("/a", 0)), true, holders},
      {"bytes after the last section", literal_a + RecordCopy(0, 2) + "x", true, holders},
      {"a record cut short", literal_a + Tagged(kPackedLiteral, FileRecord("x", 5, 0, 1)).substr(0, 60),
       true, holders},
      {"a negative file count", Tagged(kPackedLiteral, SectionRecord("/a", -1)), true, holders},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // Each case unpacks one section, with the base at place 2, and must throw naming the file
      // given.
      UnpackCatalogueBody(c.body, 1, c.with_base ? &base : nullptr, 2, c.holders, "hostil.ZPV");
      ADD_FAILURE() << "read";
    } catch (const TFileError& e) {
      EXPECT_EQ(e.FileName(), "hostil.ZPV");
    }
  }
}

TEST(PackedCatalogueTest, ARecordIsCopiedOnlyWhenItIsTheHeldCopyOfABaseRecord) {
  const TBaseCatalogue base = Base();
  int32_t used = 0;
  // used counts calls of the place provider, so the test can see it run only once.
  TCatalogueBaseIndex index(base, [&used] { return ++used; });
  EXPECT_EQ(index.Place(), 0);
  const struct {
    const char* what;
    THolderSet holder;
    std::string record;
    std::optional<int32_t> copied;
  } cases[] = {
      {"held by the base, as it held it", Set(1), FileRecord("own.txt", kHeldContent, 5, 4000), 0},
      {"held by the base's holder", Set(2), FileRecord("held.txt", kHeldContent, 9, 777), 1},
      {"given once", Set(1), FileRecord("own.txt", kHeldContent, 5, 4000), std::nullopt},
      {"held by another set", Set(3), FileRecord("b.txt", kHeldContent, 1, 4200), std::nullopt},
      {"at another place", Set(1), FileRecord("b.txt", kHeldContent, 1, 4201), std::nullopt},
      {"of another size", Set(1), FileRecord("b.txt", kHeldContent, 1, 4200, 101), std::nullopt},
      {"a link", Set(1), FileRecord("link", kHeldContent, 1, 4100), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(index.TakeRecord(CopyKey(c.holder, c.record)), c.copied);
  }
  // Sections match on exact bytes: /b with 1 file is section 1, and /a with 2 files differs from
  // the base's /a with 3.
  EXPECT_EQ(index.TakeSection(SectionRecord("/b", 1)), 1);
  EXPECT_EQ(index.TakeSection(SectionRecord("/b", 1)), std::nullopt);
  EXPECT_EQ(index.TakeSection(SectionRecord("/a", 2)), std::nullopt);
  // The second Use finds a place already given and does not call the provider again.
  index.Use();
  index.Use();
  EXPECT_EQ(index.Place(), 1);
  EXPECT_EQ(used, 1);
}

}  // namespace
}  // namespace salvor::test
