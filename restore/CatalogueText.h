// The texts in which a catalogue is shown: the title line of the restore window and the columns
// of the backup browser (Nome, Tamanho, Data, hora, Compressão, Comprimido, Vol). Shared by the
// browser and `salvor-cli list`. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>

#include "definitions/TFileItem.h"

namespace salvor {

// The restore window's title line: title + " (V.102)" for a version-102 archive, as that window
// has always shown it; FormatTitleLine for the others.
std::string TitleLine(const std::string& title, int32_t version);
// title + " (" + the format's name + ")": "Casa (Completo)". salvor-cli list prints it for every
// version; the number is in --json.
std::string FormatTitleLine(const std::string& title, int32_t version);
// Digits grouped by thousands with ",": 1048576 gives "1,048,576".
std::string GroupedSize(int64_t value);
// A packed DOS date-time as "dd mmm yyyy,hh:mm:ss" with the Portuguese month abbreviations;
// "(data inválida)" when it is not a real date.
std::string FileTimeText(int32_t dos_time);
// 100 - trunc(100 / (Size / StoredSize)); 0 when StoredSize (or Size) is 0.
int32_t CompressionPercent(const TFileItem& item);
// "nenhuma" when Compressed is 0, else "normal (p%)".
std::string CompressionText(const TFileItem& item);

// The six column texts of one browser row (the name as ShownText shows it).
struct TFileColumns {
  std::string name, size, time, compression, stored, volume;
};
TFileColumns FileColumns(const TFileItem& item);

}  // namespace salvor
