// Column texts of a catalogue.
#include "restore/CatalogueText.h"

#include <cmath>
#include <limits>

#include "archive/ArchiveFormat.h"
#include "archive/FormatNames.h"
#include "definitions/LinkScan.h"
#include "platform/Cp1252.h"
#include "platform/Utf8.h"
#include "routines/CountText.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

std::string TitleLine(const std::string& title, int32_t version) {
  if (!IsExtendedVersion(version)) return title + " (V." + IntToText(version) + ")";
  return FormatTitleLine(title, version);
}

std::string FormatTitleLine(const std::string& title, int32_t version) {
  return title + " (" + FormatNameOfVersion(version) + ")";
}

std::string GroupedSize(int64_t value) { return GroupedCount(value); }

std::string FileTimeText(int32_t dos_time) {
  // A damaged catalogue may hold any number: only a real date is converted.
  const uint32_t v = static_cast<uint32_t>(dos_time);
  // Standard packed DOS layout: bits 0-4 hold seconds/2, bits 5-10 minutes, bits 11-15 hours, bits
  // 16-20 day and bits 21-24 month. The year bits are not checked, since every value in them is a
  // year.
  const uint32_t day = v >> 16 & 31, month = v >> 21 & 15;
  const uint32_t second = (v & 31) * 2, minute = v >> 5 & 63, hour = v >> 11 & 31;
  // Each field is tested on its own, so 0 (day 0, month 0) and -1 (month 15) are both rejected.
  if (day < 1 || month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59) {
    return Tr("CatalogueText", "(data inválida)");
  }
  return FormatDatePattern("dd mmm yyyy,hh:mm:ss", DosTimeToDateTime(dos_time));
}

int32_t CompressionPercent(const TFileItem& item) {
  if (item.StoredSize == 0 || item.Size == 0) return 0;
  // Example: Size 1000 and StoredSize 400 give 100 / 2.5 = 40, so 60. Size 1000 and StoredSize
  // 1125 give 112.5, truncated to 112, so -12. Size 3 and StoredSize 1 give 33.3, truncated to 33,
  // so 67.
  const double q = 100.0 / (static_cast<double>(item.Size) / item.StoredSize);
  const double p = 100.0 - std::trunc(q);
  // Sizes of a damaged catalogue can give any figure; keep it within the integer range.
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  constexpr double kHigh = std::numeric_limits<int32_t>::max();
  // The negated comparison also sends NaN to the minimum, since every comparison with NaN is
  // false.
  if (!(p >= kLow)) return std::numeric_limits<int32_t>::min();
  if (p > kHigh) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(p);
}

std::string CompressionText(const TFileItem& item) {
  // The zero test comes first, then the link and content kinds, then zstd. Any other nonzero value
  // is shown as "normal" with its percentage.
  if (item.Compressed == 0) return Tr("CatalogueText", "nenhuma");
  // The full format's link entries (their Compressed byte is their kind).
  if (item.Compressed == kItemSymbolicLink) return Tr("CatalogueText", "ligação simbólica");
  if (item.Compressed == kItemHardLink) return Tr("CatalogueText", "ligação física");
  if (item.Compressed == kSharedContent) return Tr("CatalogueText", "igual a outro ficheiro");
  if (item.Compressed == kHeldContent) return Tr("CatalogueText", "numa versão anterior");
  if (item.Compressed == kZstdFrame || item.Compressed == kZstdDictionaryFrame) {
    return "zstd (" + IntToText(CompressionPercent(item)) + "%)";
  }
  return Fill(Tr("CatalogueText", "normal (%1%)"), IntToText(CompressionPercent(item)));
}

// The six texts are in the browser's column order.
TFileColumns FileColumns(const TFileItem& item) {
  return {ShownText(item.Name),
          GroupedSize(item.Size),
          FileTimeText(item.Time),
          CompressionText(item),
          GroupedSize(item.StoredSize),
          IntToText(item.Volume)};
}

}  // namespace salvor
