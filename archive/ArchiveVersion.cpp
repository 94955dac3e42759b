// The choice between archive versions 102 and 103.
#include "archive/ArchiveVersion.h"

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveText.h"
#include "archive/BackupChecks.h"
#include "archive/EntryHead.h"
#include "archive/FormatLimitSeam.h"
#include "archive/FormatNames.h"
#include "archive/RestorePaths.h"
#include "archive/ZstdLevel.h"
#include "definitions/TMyBackup.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "routines/CountText.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

// The size plus an eighth of it and one byte is counted as a file's worst stored length; 800 gives
// 901, and zero or negative sizes give 0.
int64_t WorstStoredSize(int64_t size) { return size <= 0 ? 0 : size + size / 8 + 1; }

namespace {

// Stored length of a text in version 102; -1 when version 102 cannot hold it.
int64_t Stored102Length(const std::string& text, std::string& stored) {
  if (!TryToArchiveText(kArchiveVersion102, text, stored)) return -1;
  // stored keeps the converted text, which callers reuse to add its length.
  return static_cast<int64_t>(stored.size());
}

// The reason why text, shown as shown, needs version 103; "" when version 102 holds it.
std::string TextReason(const std::string& text, const std::string& shown, std::string& stored) {
  const int64_t length = Stored102Length(text, stored);
  if (length < 0) {
    return Fill(Tr("ArchiveVersion", "%1 tem caracteres que a versão antiga do formato não guarda"),
                shown);
  }
  // A text that converts but is longer than a short string also needs 103, since 102 would cut it.
  if (length > kMaxShortString)
    return Fill(Tr("ArchiveVersion", "%1 tem mais de 255 bytes"), shown);
  return "";
}

// Group and others may read nothing of it (such as 0600); -1 is a mode that is not known.
bool IsPrivateFile(int32_t mode) { return mode >= 0 && (mode & 044) == 0; }

}  // namespace

TArchiveChoice ChooseArchiveVersion(const TMyBackup& definition) {
  // The full format skips every text and size check: 107 when the definition keeps earlier
  // versions and is not on diskettes, 105 otherwise, with the codec as the reason.
  if (definition.Format == "full") {
    const std::string codec = CodecText(definition.Compression);
    // A definition that keeps earlier versions stores in each run only what they do not hold.
    const bool versions = definition.Keep.Any() && !IsDisketteDestination(definition) &&
                          !HasFlags(definition.Options, kOptDiskettes);
    return {versions ? kArchiveVersion107 : kArchiveVersion105, Fill(Tr("ArchiveVersion", "compressão %1"), codec),
            TVersionReason::Full, codec};
  }
  // Most reasons are texts version 102 cannot hold; the size and private files say so.
  TArchiveChoice choice{kArchiveVersion103, "", TVersionReason::Text, ""};
  std::string stored;
  if (Stored102Length(definition.Label, stored) < 0) {
    choice.reason =
        Tr("ArchiveVersion", "a etiqueta tem caracteres que a versão antiga do formato não guarda");
    return choice;
  }
  // Catalogue and entries as version 102 would write them, every file at its worst: the fixed
  // header and the two magics first.
  int64_t length = 16 + 12 + 8 + 12 + 16;
  // Files that group and others may not read: a 102 restore would give them a new file's bits.
  int64_t private_files = 0;
  std::string first_private;
  const struct {
    const std::string& text;
    const char* what;
  } header_texts[] = {{definition.Title, TrNoop("ArchiveVersion", "o título")},
                      {definition.Author, TrNoop("ArchiveVersion", "o autor")},
                      {definition.Notes, TrNoop("ArchiveVersion", "as notas")}};
  for (const auto& field : header_texts) {
    choice.reason = TextReason(field.text, Tr("ArchiveVersion", field.what), stored);
    if (!choice.reason.empty()) return choice;
    // Adds the length byte and the text that TextReason left in stored.
    length += 1 + static_cast<int64_t>(stored.size());
  }
  for (const auto& section : definition.Sections) {
    const std::string& path = section->Path;
    // The masks are checked before the path, and a failing mask names its section by the path.
    for (const std::string& mask : {section->IncludeText(), section->ExcludeText()}) {
      choice.reason =
          TextReason(mask, Fill(Tr("ArchiveVersion", "as máscaras da secção %1"), path), stored);
      if (!choice.reason.empty()) return choice;
      length += 1 + static_cast<int64_t>(stored.size());
    }
    choice.reason = TextReason(path, Fill(Tr("ArchiveVersion", "o caminho %1"), path), stored);
    if (!choice.reason.empty()) return choice;
    if (IsWindowsPath(path)) {
      choice.reason =
          Fill(Tr("ArchiveVersion", "o caminho %1 tem \"\\\" ou começa por uma unidade"), path);
      return choice;
    }
    // The path's short string plus the section's two Int32 fields, ParentIndex and the file count.
    length += 1 + static_cast<int64_t>(stored.size()) + 8;
    for (int32_t j = 0; j < section->FileCount; ++j) {
      const TFileItem item = section->GetFile(j);
      if (IsPrivateFile(item.Mode)) {
        // Only the first private file is kept for the message; the others are just counted.
        if (private_files++ == 0) first_private = JoinPath(path, item.Name);
      }
      choice.reason = TextReason(
          item.Name, Fill(Tr("ArchiveVersion", "o nome %1"), JoinPath(path, item.Name)), stored);
      if (!choice.reason.empty()) return choice;
      // A name that 102 cannot encode has already been reported by TextReason before this check.
      if (!IsSafeEntryName(item.Name)) {
        choice.reason = Fill(Tr("ArchiveVersion", "o nome %1 tem \"\\\" ou começa por uma unidade"),
                             JoinPath(path, item.Name));
        return choice;
      }
      // The file record (its fixed bytes and the name) and the entry head.
      const int64_t name = 1 + static_cast<int64_t>(stored.size());
      // Per file: the 29 fixed record bytes and its name, the 102 entry head, and the worst stored
      // size of its bytes.
      length += kFileRecordFixed + name + EntryHeadLength(kArchiveVersion102, item) +
                WorstStoredSize(item.Size);
    }
  }
  const int64_t limit = Max102StreamLength();
  // The size is checked before private files, so a definition with both gets the Size reason.
  if (length > limit) {
    choice.reason =
        Fill(Tr("ArchiveVersion",
                "a cópia pode passar %1 bytes, o maior tamanho da versão antiga do formato"),
             GroupedCount(limit));
    choice.kind = TVersionReason::Size;
    return choice;
  }
  if (private_files > 0) {
    choice.reason =
        Fill(Tr("ArchiveVersion",
                "ficheiros privados, %1 (%2), que a versão antiga do formato restauraria "
                "legíveis por outros"),
             GroupedCount(private_files), first_private + (private_files > 1 ? ", …" : ""));
    choice.kind = TVersionReason::PrivateFiles;
    return choice;
  }
  // The definition stays at 102 only when every check passes.
  return {kArchiveVersion102, "", TVersionReason::None, ""};
}

std::string ModesNotKeptNotice(const TMyBackup& definition, int32_t version, bool source_language) {
  const auto text = [source_language](const char* source) {
    return source_language ? std::string(source) : Tr("ArchiveVersion", source);
  };
  int64_t executables = 0;
  // Executable bits are counted only for 102; extended versions record each file's mode.
  if (!IsExtendedVersion(version)) {
    for (const auto& section : definition.Sections) {
      for (int32_t j = 0; j < section->FileCount; ++j) {
        const int32_t mode = section->GetFile(j).Mode;
        // A mode of -1 is unknown and skipped; 0755 & 0111 is nonzero, so such a file counts.
        if (mode >= 0 && (mode & 0111) != 0) ++executables;
      }
    }
  }
  // Only the full format keeps the directories' bits.
  const int64_t folders = IsFullVersion(version) ? 0 : definition.PrivateFolders;
  // No notice when neither executables nor private folders would lose their bits.
  if (executables == 0 && folders == 0) return std::string();
  std::string what;
  if (executables > 0) {
    what = CountText(executables, text(TrNoop("ArchiveVersion", "ficheiro executável")),
                     text(TrNoop("ArchiveVersion", "ficheiros executáveis")));
  }
  if (folders > 0) {
    const std::string private_folders =
        CountText(folders, text(TrNoop("ArchiveVersion", "pasta privada")),
                  text(TrNoop("ArchiveVersion", "pastas privadas")));
    // When both counts are present, they are joined with the "%1 e %2" pattern.
    what = what.empty() ? private_folders
                        : Fill(text(TrNoop("ArchiveVersion", "%1 e %2")), what, private_folders);
  }
  const std::string format =
      source_language ? FormatSourceNameOfVersion(version) : FormatNameOfVersion(version);
  return Fill(
      text(TrNoop("ArchiveVersion",
                  "o formato %1 não guarda as permissões de %2; o formato Completo guarda-as")),
      format, what);
}

std::string LinksNotKeptNotice(const TMyBackup& definition, int32_t version, bool source_language) {
  // Full versions keep links as links, and no notice is given when no link was stored as a file.
  if (IsFullVersion(version) || definition.LinksAsFiles <= 0) return std::string();
  const auto text = [source_language](const char* source) {
    return source_language ? std::string(source) : Tr("ArchiveVersion", source);
  };
  const std::string links = CountText(
      definition.LinksAsFiles,
      text(TrNoop("ArchiveVersion", "ligação simbólica guardada como o ficheiro para que aponta")),
      text(TrNoop("ArchiveVersion",
                  "ligações simbólicas guardadas como os ficheiros para que apontam")));
  return Fill(text(TrNoop("ArchiveVersion", "%1; o formato Completo guarda-as como ligações")),
              links);
}

std::string ArchiveVersionLine(const TArchiveChoice& choice) {
  // A 102 choice gives no line.
  if (!IsExtendedVersion(choice.version)) return std::string();
  const std::string name = FormatNameOfVersion(choice.version);
  if (IsFullVersion(choice.version)) {
    return Fill(Tr("ArchiveVersion", "formato %1: %2"), name, choice.reason);
  }
  return Fill(Tr("ArchiveVersion", "formato %1, versão recente: %2"), name, choice.reason);
}

std::string PlainArchiveVersionNote(const TArchiveChoice& choice) {
  switch (choice.kind) {
    case TVersionReason::None:
      return std::string();
    case TVersionReason::Full:
      // The codec and its level first: the rest may not fit the line.
      if (!choice.codec.empty()) {
        return Fill(Tr("ArchiveVersion",
                       "Formato Completo, %1: guarda as permissões e os ficheiros iguais uma vez"),
                    choice.codec);
      }
      return Tr("ArchiveVersion",
                "Formato Completo: guarda as permissões e os ficheiros que não comprimem como "
                "estão");
    case TVersionReason::PrivateFiles:
      return Tr("ArchiveVersion", "Formato Compatível, versão recente (ficheiros privados)");
    case TVersionReason::Size:
      return Tr("ArchiveVersion", "Formato Compatível, versão recente (cópia muito grande)");
    case TVersionReason::Text:
      break;
  }
  // The Text reason breaks out of the switch to reach this note.
  return Tr("ArchiveVersion", "Formato Compatível, versão recente (nomes longos ou raros)");
}

}  // namespace salvor
