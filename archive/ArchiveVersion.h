// Which archive version a backup is written in: 102, byte for byte as described, whenever the
// whole backup fits it; otherwise the extended version 103. Decided from the built definition
// before the first byte is written.
#pragma once

#include <cstdint>
#include <string>

namespace salvor {

class TMyBackup;

// Why a backup is not written in version 102.
enum class TVersionReason {
  None,          // version 102: the backup fits it
  Full,          // the definition asks for the full format (Format=full)
  Text,          // a label, text, mask, path or name that version 102 cannot hold
  Size,          // the stream may pass the longest that version 102 holds
  PrivateFiles,  // files that group and others may not read
};

struct TArchiveChoice {
  int32_t version = 0;  // 102, 103 or 105
  // For 103: what version 102 cannot hold; for 105: the compression ("compressão zstd 3
  // (normal)"); "" for 102. In the chosen language, without version numbers.
  std::string reason;
  TVersionReason kind = TVersionReason::None;
  std::string codec;    // the full format's codec and level ("zstd 3 (normal)"); "" for the others
};

// 102 when every text of the definition and its sections can be stored in version 102 in at most
// 255 bytes, no file name or section path is one that a 102 reader must refuse or read as a
// Windows path ("\", a drive prefix such as "C:"), and the stream stays within
// Max102StreamLength() bytes even when no file compresses at all; and no file is private (no read
// bit for group and others), whose bits only 103 restores.
TArchiveChoice ChooseArchiveVersion(const TMyBackup& definition);

// What an archive of that version cannot keep of the permission bits that the last Build met:
// "o formato Compatível não guarda as permissões de 3 ficheiros executáveis e 1 pasta privada; o
// formato Completo guarda-as" (executable files for 102 only, which keeps no file's bits;
// the private folders the walk entered for 102 and 103, which keep no directory's bits). "" when
// there are none. In the chosen language, or with source_language in the program's own
// (Portuguese) words: what the memory of repeated warnings compares, whatever the language shown.
std::string ModesNotKeptNotice(const TMyBackup& definition, int32_t version,
                               bool source_language = false);

// What an archive of that version makes of the symbolic links to files that the last Build met:
// "2 ligações simbólicas guardadas como os ficheiros para que apontam; o formato Completo
// guarda-as como ligações". "" for the full format, which keeps them, and when there are none.
// source_language as for ModesNotKeptNotice.
std::string LinksNotKeptNotice(const TMyBackup& definition, int32_t version,
                               bool source_language = false);

// The run window's note on an archive that is not version 102, in plain words and short enough
// for its line: the format's name and, for version 103 (the compatible format's recent version),
// in a word why ("Formato Compatível, versão recente (ficheiros privados)"). "" for 102.
std::string PlainArchiveVersionNote(const TArchiveChoice& choice);

// The terminal's line on an archive that is not version 102: "formato Compatível, versão recente: "
// and the reason for 103, "formato Completo: " and the compression for the full format. "" for
// 102.
std::string ArchiveVersionLine(const TArchiveChoice& choice);

// The longest LZSS stream that size bytes can give: every byte a literal, one flag byte per eight
// and a last flag byte.
int64_t WorstStoredSize(int64_t size);

}  // namespace salvor
