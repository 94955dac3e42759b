/*
 * Checks a backup definition and throws TRefusedError with a Portuguese message for what cannot be
 * written: a label unfit as a file name, a diskette destination without volumes, a missing
 * destination, a volume size out of range, and a section path or file name longer than
 * kMaxLongName once stored as version 103 text. Small predicates read the option flags to decide
 * whether volumes are wanted, whether they are diskettes, and whether VolSizes applies. Two more
 * checks, for the catalogue and the volume number, take sizes and counts as they come up.
 */
#include "backup/BackupChecks.h"

#include <cstdint>

#include "backup/ArchiveFormat.h"
#include "backup/ArchiveText.h"
#include "definitions/TMyBackup.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// The largest VolSizes whose capacity in bytes (x 1024) is still a 32-bit size.
constexpr int32_t kMaxVolSizes = INT32_MAX / 1024;

// Control bytes, DEL and the characters Windows forbids in file names are refused. Bytes from 0x80
// up pass, so UTF-8 labels are accepted.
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

bool IsDisketteDestination(const TMyBackup& definition) { return definition.Destination == "A:"; }

bool VolumesWanted(const TMyBackup& definition) {
  return HasFlags(definition.Options, kOptFreeSpaceVolumes) ||
         HasFlags(definition.Options, kOptFixedVolumes);
}

bool DisketteVolumes(const TMyBackup& definition) {
  return VolumesWanted(definition) && HasFlags(definition.Options, kOptDiskettes);
}

bool UsesVolumeSize(const TMyBackup& definition) {
  // The size counts for any volumes except diskettes split only by free space. Fixed-size diskette
  // volumes still use it.
  return VolumesWanted(definition) &&
         (!DisketteVolumes(definition) || HasFlags(definition.Options, kOptFixedVolumes));
}

void CheckDefinitionUsable(const TMyBackup& definition) {
  const std::string& label = definition.Label;
  if (label.empty()) {
    throw TRefusedError(
        T("A definição não tem etiqueta (Label): os volumes da cópia não têm nome."));
  }
  for (unsigned char c : label) {
    if (!AllowedInFileName(c)) {
      throw TRefusedError(T("A etiqueta \"") + label +
                          T("\" tem um carácter que não pode estar num nome de ficheiro."));
    }
  }
  if (label == "." || label == "..") {
    throw TRefusedError(T("A etiqueta \"") + label + T("\" não serve de nome de ficheiro."));
  }
  // A diskette destination is refused before the destination check, because diskette volumes need
  // no Destination text.
  if (IsDisketteDestination(definition) && !VolumesWanted(definition)) {
    throw TRefusedError(
        T("Uma cópia para disquetes (A:) tem de ser dividida em volumes: escolha volumes de "
          "tamanho fixo ou pelo espaço livre."));
  }
  if (!DisketteVolumes(definition) && definition.Destination.empty()) {
    throw TRefusedError(T("A definição não tem destino (Destination) para a cópia."));
  }
  // kMaxVolSizes is 2147483647 / 1024 = 2097151, and 2097151 KB is 2147482624 bytes, which still
  // fits in 32 bits.
  if (UsesVolumeSize(definition) &&
      (definition.VolSizes <= 0 || definition.VolSizes > kMaxVolSizes)) {
    throw TRefusedError(T("O tamanho dos volumes (") + IntToText(definition.VolSizes) +
                        T(" KB) não é válido: tem de estar entre 1 e ") + IntToText(kMaxVolSizes) +
                        " KB.");
  }
  constexpr auto kLongest = static_cast<size_t>(kMaxLongName);
  for (const auto& section : definition.Sections) {
    // ToArchiveText throws when the path is not valid UTF-8. The length is measured in stored
    // bytes, not characters.
    if (ToArchiveText(kArchiveVersion103, section->Path).size() > kLongest) {
      throw TRefusedError(T("O caminho da secção tem mais de 4095 bytes: ") + section->Path);
    }
    for (int32_t j = 0; j < section->FileCount; ++j) {
      const std::string name = section->GetFile(j).Name;
      if (ToArchiveText(kArchiveVersion103, name).size() > kLongest) {
        throw TRefusedError(T("O nome do ficheiro tem mais de 4095 bytes: ") + section->Path +
                            "/" + name);
      }
    }
  }
}

void CheckCatalogueFits(int64_t capacity, int64_t cat_size) {
  // A catalogue exactly as large as the capacity fits.
  if (capacity >= cat_size) return;
  throw TRefusedError(T("O catálogo da cópia (") + IntToText(cat_size) +
                      T(" bytes) não cabe no primeiro volume (") + IntToText(capacity) +
                      T(" bytes): escolha volumes maiores."));
}

void CheckVolumeNumber(int64_t volume_number) {
  if (volume_number > kMaxVolumes) {
    throw TRefusedError(T("A cópia precisa de mais de 999 volumes: escolha volumes maiores."));
  }
}

}  // namespace salvor
