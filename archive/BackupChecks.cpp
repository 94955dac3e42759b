/*
 * Validates a built backup definition before a run and checks the files it would replace. Each
 * refusal throws TRefusedError with a translated message, filled in with the offending value. The
 * predicates about diskettes and volumes all derive from VolumeLayoutOf(definition.Options) and
 * the option flags, and CheckDefinitionUsable builds its refusals on them. ArchiveVolumeCount
 * reads the volume count from an existing first volume's header. CheckReplaceable vets each name a
 * finished volume will take, and CheckVolumeNumber caps how many volumes there can be.
 */
#include "archive/BackupChecks.h"

#include <cstdint>

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveText.h"
#include "archive/VolumeLayout.h"
#include "definitions/TMyBackup.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/TByteFile.h"
#include "routines/CountText.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// The largest VolSizes whose capacity in bytes (x 1024) is still a 32-bit size.
constexpr int32_t kMaxVolSizes = INT32_MAX / 1024;

// Rejects control bytes (below 0x20 and DEL) and the nine listed separators and wildcards. Bytes
// 0x80 and above pass, so a UTF-8 label is accepted byte by byte; "." also passes here, which is
// why "." and ".." are refused separately.
bool AllowedInFileName(unsigned char c) {
  if (c < 0x20 || c == 0x7F) return false;
  switch (c) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return false;
    default:
      return true;
  }
}

}  // namespace

// The comparison is exact, so "a:" or "A:\" does not count as a diskette destination.
bool IsDisketteDestination(const TMyBackup& definition) { return definition.Destination == "A:"; }

bool VolumesWanted(const TMyBackup& definition) { return VolumeLayoutOf(definition.Options).cut; }

bool DisketteVolumes(const TMyBackup& definition) {
  const TVolumeLayout layout = VolumeLayoutOf(definition.Options);
  return layout.cut && layout.diskettes;
}

// Hard-disk volumes always take their size from VolSizes. Diskette volumes do so only with
// kOptFixedVolumes; otherwise their capacity does not come from VolSizes, and VolSizes is not
// range-checked.
bool UsesVolumeSize(const TMyBackup& definition) {
  return VolumesWanted(definition) &&
         (!DisketteVolumes(definition) || HasFlags(definition.Options, kOptFixedVolumes));
}

// The checks run in this order and the first that fails throws, so only one reason is reported
// even when several apply.
void CheckDefinitionUsable(const TMyBackup& definition) {
  const std::string& label = definition.Label;
  if (label.empty()) {
    throw TRefusedError(Tr(
        "BackupChecks", "A definição não tem etiqueta (Label): os volumes da cópia não têm nome."));
  }
  // Iterating as unsigned char keeps bytes of 0x80 and above from comparing as negative values.
  for (unsigned char c : label) {
    if (!AllowedInFileName(c)) {
      throw TRefusedError(Fill(Tr("BackupChecks",
                                  "A etiqueta \"%1\" tem um carácter que não pode "
                                  "estar num nome de ficheiro."),
                               label));
    }
  }
  if (label == "." || label == "..") {
    throw TRefusedError(
        Fill(Tr("BackupChecks", "A etiqueta \"%1\" não serve de nome de ficheiro."), label));
  }
  if (IsDisketteDestination(definition) && !VolumesWanted(definition)) {
    throw TRefusedError(Tr("BackupChecks",
                           "Uma cópia para disquetes (A:) tem de ser dividida em volumes: escolha "
                           "volumes de tamanho fixo ou pelo espaço livre."));
  }
  CheckLayoutAgrees(definition);
  if (definition.Encryption && definition.Format != "full") {
    throw TRefusedError(Tr("BackupChecks",
                           "Só o formato completo pode ser cifrado: escolha o formato completo "
                           "(Format=full) para cifrar a cópia, ou retire Encryption=1."));
  }
  // kOptDiskettes is refused as well, even when Destination is not "A:".
  if (definition.Encryption &&
      (IsDisketteDestination(definition) || HasFlags(definition.Options, kOptDiskettes))) {
    throw TRefusedError(Tr("BackupChecks",
                           "Uma cópia cifrada não se grava em disquetes: escolha uma pasta de "
                           "destino num disco."));
  }
  // Diskette volumes need no Destination; every other layout writes to one.
  if (!DisketteVolumes(definition) && definition.Destination.empty()) {
    throw TRefusedError(
        Tr("BackupChecks", "A definição não tem destino (Destination) para a cópia."));
  }
  // kMaxVolSizes is INT32_MAX / 1024 = 2,097,151, whose capacity of 2,097,151 x 1024 =
  // 2,147,482,624 bytes still fits a signed 32-bit size; 2,097,152 would give 2^31.
  if (UsesVolumeSize(definition) &&
      (definition.VolSizes <= 0 || definition.VolSizes > kMaxVolSizes)) {
    throw TRefusedError(Fill(Tr("BackupChecks",
                                "O tamanho dos volumes (%1 KB) não é válido: tem de "
                                "estar entre 1 e %2 KB."),
                             IntToText(definition.VolSizes), GroupedCount(kMaxVolSizes)));
  }
  constexpr auto kLongest = static_cast<size_t>(kMaxLongName);
  for (const auto& section : definition.Sections) {
    // Lengths count bytes, so a name of multi-byte UTF-8 characters reaches the limit with fewer
    // characters.
    if (section->Path.size() > kLongest) {
      throw TRefusedError(Fill(Tr("BackupChecks", "O caminho da secção tem mais de 4095 bytes: %1"),
                               std::string(section->Path)));
    }
    for (int32_t j = 0; j < section->FileCount; ++j) {
      const std::string name = section->GetFile(j).Name;
      if (name.size() > kLongest) {
        throw TRefusedError(
            Fill(Tr("BackupChecks", "O nome do ficheiro tem mais de 4095 bytes: %1"),
                 section->Path + "/" + name));
      }
    }
  }
}

// Collects every unreadable section directory rather than stopping at the first; an empty result
// means all can be listed.
std::vector<std::string> MissingSectionDirectories(const TMyBackup& definition) {
  std::vector<std::string> missing;
  for (const auto& section : definition.Sections) {
    if (!DirectoryReadable(section->Path)) missing.push_back(section->Path);
  }
  return missing;
}

std::string MissingSectionsText(const std::vector<std::string>& paths) {
  // Only exactly one path takes the singular heading; an empty list takes the plural one.
  std::string text =
      paths.size() == 1
          ? Tr("BackupChecks", "A pasta desta secção não existe ou não pode ser lida:\n")
          : Tr("BackupChecks", "As pastas destas secções não existem ou não podem ser lidas:\n");
  for (const std::string& path : paths) {
    text += "\n" + (path.empty() ? Tr("BackupChecks", "(caminho vazio)") : path);
  }
  text += Tr("BackupChecks",
             "\n\nUma cópia feita agora fica sem os ficheiros delas e substitui a cópia anterior."
             "\nQuer mesmo fazer a cópia sem elas?");
  return text;
}

// A capacity equal to cat_size is enough.
void CheckCatalogueFits(int64_t capacity, int64_t cat_size) {
  if (capacity >= cat_size) return;
  throw TRefusedError(Fill(Tr("BackupChecks",
                              "O catálogo da cópia (%1 bytes) não cabe no primeiro "
                              "volume (%2 bytes): escolha volumes maiores."),
                           GroupedCount(cat_size), GroupedCount(capacity)));
}

int32_t ArchiveVolumeCount(const std::string& first_volume) {
  // A symbolic link or a non-file is treated as no archive before anything is opened.
  if (IsSymbolicLink(first_volume) || !FileExists(first_volume)) return 0;
  TByteFile file(first_volume, TOpenMode::Read);
  std::string head(static_cast<size_t>(kVolumeCountOffset + 4), '\0');
  // A file shorter than the bytes through the four-byte count field is not an archive.
  if (file.Read(head.data(), static_cast<int32_t>(head.size())) !=
      static_cast<int32_t>(head.size())) {
    return 0;
  }
  if (head.compare(0, kArchiveSignature.size(), kArchiveSignature) != 0) return 0;
  const int32_t count = RawTextToInt(head.substr(static_cast<size_t>(kVolumeCountOffset), 4));
  // A count outside 1..kMaxVolumes is read as damage and gives 0, as no archive does.
  return count >= 1 && count <= kMaxVolumes ? count : 0;
}

void CheckReplaceable(const std::string& name) {
  // The order matters: a directory is named as such before the general not-a-file refusal, and
  // writability is asked only of regular files.
  if (!PathExists(name) || IsSymbolicLink(name)) return;  // a link itself is replaced, not followed
  if (DirectoryExists(name)) {
    throw TRefusedError(Fill(Tr("BackupChecks",
                                "Há uma pasta com o nome de um volume da cópia: %1. "
                                "Mude-a de sítio ou mude a etiqueta (Label) da "
                                "definição."),
                             name));
  }
  if (!FileExists(name)) {
    throw TRefusedError(Fill(Tr("BackupChecks",
                                "Há um objecto que não é um ficheiro com o nome de "
                                "um volume da cópia: %1. Mude-o de sítio ou mude a "
                                "etiqueta (Label) da definição."),
                             name));
  }
  if (!FileWritable(name)) {
    throw TRefusedError(Fill(Tr("BackupChecks",
                                "O ficheiro %1 está protegido contra escrita e não "
                                "pode ser substituído pela nova cópia. Retire a "
                                "protecção ou mude a etiqueta (Label) da definição."),
                             name));
  }
}

void CheckVolumeNumber(int64_t volume_number) {
  // Only the upper bound is checked; exactly kMaxVolumes passes.
  if (volume_number > kMaxVolumes) {
    throw TRefusedError(
        Tr("BackupChecks", "A cópia precisa de mais de 999 volumes: escolha volumes maiores."));
  }
}

}  // namespace salvor
