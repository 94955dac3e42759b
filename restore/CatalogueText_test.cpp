// Column texts of the browser and of `salvor-cli list`.
#include "restore/CatalogueText.h"

#include <gtest/gtest.h>

#include "archive/FormatNames.h"
#include "platform/Cp1252.h"
#include "platform/Utf8.h"
#include "routines/Wrotinas.h"
#include "tests/support/TestArchive.h"

namespace salvor {
namespace {

// Only the three fields that the compression text reads are set; every other field keeps its
// default.
TFileItem Item(int32_t size, int32_t stored, uint8_t compressed) {
  TFileItem item;
  item.Size = size;
  item.StoredSize = stored;
  item.Compressed = compressed;
  return item;
}

// "normal" is still shown when a size is 0, because only Compressed chooses the text. A stored
// size larger than the size gives a negative percentage.
TEST(CatalogueTextTest, CompressionFigure) {
  const struct {
    int32_t size, stored;
    uint8_t compressed;
    std::string text;
  } cases[] = {
      {1000, 400, 1, "normal (60%)"}, {1000, 1125, 1, "normal (-12%)"}, {1000, 0, 1, "normal (0%)"},
      {1000, 400, 0, "nenhuma"},      {0, 1, 1, "normal (0%)"},         {3, 1, 1, "normal (67%)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompressionText(Item(c.size, c.stored, c.compressed)), c.text)
        << c.size << "/" << c.stored;
  }
}

TEST(CatalogueTextTest, SizesAreGroupedByThousands) {
  EXPECT_EQ(GroupedSize(1048576), "1,048,576");
  EXPECT_EQ(GroupedSize(999), "999");
  EXPECT_EQ(GroupedSize(0), "0");
}

// Version 102 keeps the window's own "(V.102)" line, while the terminal names the format. From 104
// up the format is "Completo", and below that "Compatível".
TEST(CatalogueTextTest, TitleLineNamesTheFormat) {
  const struct {
    int32_t version;
    std::string window, cli;
  } cases[] = {
      // Version 102 keeps the window's own title line; the terminal names the format.
      {102, "Contabilidade (V.102)", T("Contabilidade (Compatível)")},
      {103, T("Contabilidade (Compatível)"), T("Contabilidade (Compatível)")},
      {104, "Contabilidade (Completo)", "Contabilidade (Completo)"},
      {105, "Contabilidade (Completo)", "Contabilidade (Completo)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TitleLine("Contabilidade", c.version), c.window) << c.version;
    EXPECT_EQ(FormatTitleLine("Contabilidade", c.version), c.cli) << c.version;
    // Example: version 104 is expected to give the tip "Formato Completo, versão 104 do arquivo".
    EXPECT_EQ(FormatVersionTip(c.version), T("Formato ") + (c.version >= 104 ? "Completo" : T("Compatível")) +
                                           ", " + T("versão ") + std::to_string(c.version) + " do arquivo");
  }
}

TEST(CatalogueTextTest, FileTimeIsShownAsDateAndTime) {
  // Installs the month abbreviations that FormatDatePattern uses.
  InstallPortugueseNames();
  const int32_t time = test::DosTime(2003, 1, 5, 14, 30, 8);
  const std::string text = FileTimeText(time);
  EXPECT_EQ(text, FormatDatePattern("dd mmm yyyy,hh:mm:ss", EncodeDateTime(2003, 1, 5, 14, 30, 8)));
  // The day is zero-padded and the year and time end the text.
  EXPECT_EQ(text.substr(0, 3), "05 ");
  EXPECT_EQ(text.substr(text.size() - 14), " 2003,14:30:08");
}

TEST(CatalogueTextTest, DamagedTimesAreNotConverted) {
  // Each value fails a different field test: 0 has day 0; -1 and 0x7FFFFFFF have month 15; the
  // others have month 13, day 0 and hour 25.
  for (int32_t bad : {0, -1, 0x7FFFFFFF, test::DosTime(2003, 13, 5, 1, 1, 2),
                      test::DosTime(2003, 1, 0, 1, 1, 2), test::DosTime(2003, 1, 5, 25, 1, 2)}) {
    EXPECT_EQ(FileTimeText(bad), T("(data inválida)")) << bad;
  }
}

TEST(CatalogueTextTest, ColumnsOfOneFile) {
  // 1234567 / 400000 is about 3.086, so 100 divided by it is about 32.4, truncated to 32, which
  // gives 68%.
  TFileItem item = Item(1234567, 400000, 1);
  item.Name = "a.doc";
  item.Volume = 0;
  const TFileColumns c = FileColumns(item);
  EXPECT_EQ(c.name, "a.doc");
  EXPECT_EQ(c.size, "1,234,567");
  EXPECT_EQ(c.stored, "400,000");
  EXPECT_EQ(c.compression, "normal (68%)");
  EXPECT_EQ(c.volume, "0");
}

}  // namespace
}  // namespace salvor
