/*
 * Derives a definition's volume layout from its option bits, builds volume file names and their
 * directory from it, and refuses definitions whose options contradict each other. VolumeLayoutOf
 * is the one place the flags are read: the naming functions and CheckLayoutAgrees all go through
 * it.
 */
#include "backup/VolumeLayout.h"

#include "backup/ArchiveFormat.h"
#include "definitions/TMyBackup.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "routines/Wrotinas.h"

namespace salvor {

TVolumeLayout VolumeLayoutOf(int32_t options) {
  TVolumeLayout layout;
  layout.cut = HasFlags(options, kOptFreeSpaceVolumes) || HasFlags(options, kOptFixedVolumes);
  layout.diskettes = HasFlags(options, kOptDiskettes);
  // Diskettes force a joined layout even when the single-volume flag is set.
  layout.joined = layout.diskettes || !HasFlags(options, kOptSingleVolume);
  return layout;
}

std::string VolumeFileName(const std::string& dir, const std::string& label, int32_t k) {
  return JoinPath(dir, label + "." + VolumeExtension(k));
}

std::string VolumeDirectory(const TMyBackup& definition) {
  const TVolumeLayout layout = VolumeLayoutOf(definition.Options);
  // Only a diskette layout that is also cut goes to DriveADirectory; every other layout uses the
  // mapped destination.
  if (layout.diskettes && layout.cut) return DriveADirectory();
  return MapDrivePath(definition.Destination);
}

std::string DefinitionVolumeName(const TMyBackup& definition, int32_t k) {
  return VolumeFileName(VolumeDirectory(definition), definition.Label, k);
}

void CheckLayoutAgrees(const TMyBackup& definition) {
  const TVolumeLayout layout = VolumeLayoutOf(definition.Options);
  const std::string options = " (Options " + IntToText(definition.Options) + ")";
  // Cut volumes and a single volume exclude each other, whichever of the two volume flags made the
  // layout cut.
  if (layout.cut && HasFlags(definition.Options, kOptSingleVolume)) {
    throw TRefusedError(T("A definição pede \"Volume único\" e também volumes") + options +
                        T(": no editor de definições, escolha só uma destas opções."));
  }
  if (layout.diskettes && !layout.cut) {
    throw TRefusedError(T("A definição pede diskettes sem volumes") + options +
                        T(": no editor de definições, escolha \"Disco Rígido\" para um volume "
                          "único, ou volumes para as diskettes."));
  }
  // The label as the archive stores it: in Windows-1252 when it fits (version 102), else UTF-8.
  std::string stored = definition.Label;
  TryUtf8ToCp1252(definition.Label, stored);
  // The limit counts bytes of the stored form, not characters, and applies to diskette layouts
  // only.
  if (layout.diskettes && stored.size() > static_cast<size_t>(kLabelBytes)) {
    throw TRefusedError(T("A etiqueta \"") + definition.Label +
                        T("\" tem mais de 8 caracteres: numa cópia para diskettes, encurte-a "
                          "para 8 caracteres no máximo."));
  }
}

}  // namespace salvor
