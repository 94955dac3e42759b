#include "archive/VolumeLayout.h"
#include "archive/FormatNames.h"

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveText.h"
#include "platform/Cp1252.h"
#include "definitions/TMyBackup.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "routines/Wrotinas.h"

namespace salvor {

TVolumeLayout VolumeLayoutOf(int32_t options) {
  TVolumeLayout layout;
  layout.cut = HasFlags(options, kOptFreeSpaceVolumes) || HasFlags(options, kOptFixedVolumes);
  layout.diskettes = HasFlags(options, kOptDiskettes);
  layout.joined = layout.diskettes || !HasFlags(options, kOptSingleVolume);
  return layout;
}

std::string VolumeFileName(const std::string& dir, const std::string& label, int32_t k) {
  return JoinPath(dir, label + "." + VolumeExtension(k));
}

std::string VolumeDirectory(const TMyBackup& definition) {
  const TVolumeLayout layout = VolumeLayoutOf(definition.Options);
  if (layout.diskettes && layout.cut) return DriveADirectory();
  return MapDrivePath(definition.Destination);
}

std::string DefinitionVolumeName(const TMyBackup& definition, int32_t k) {
  return VolumeFileName(VolumeDirectory(definition), definition.Label, k);
}

void CheckLayoutAgrees(const TMyBackup& definition) {
  const TVolumeLayout layout = VolumeLayoutOf(definition.Options);
  const std::string options = " (Options " + IntToText(definition.Options) + ")";
  if (layout.cut && HasFlags(definition.Options, kOptSingleVolume)) {
    throw TRefusedError(T("A definição pede \"Volume único\" e também volumes") + options +
                        T(": no editor de definições, escolha só uma destas opções."));
  }
  if (layout.diskettes && !layout.cut) {
    throw TRefusedError(T("A definição pede diskettes sem volumes") + options +
                        T(": no editor de definições, escolha \"Disco Rígido\" para um volume "
                          "único, ou volumes para as diskettes."));
  }
}

void CheckDisketteLabelStored(const TMyBackup& definition, int32_t version) {
  if (!VolumeLayoutOf(definition.Options).diskettes) return;
  if (StoredLabel(version, definition.Label).whole) return;
  std::string stored;
  TryToArchiveText(version, definition.Label, stored);
  std::string text = T("A etiqueta \"") + definition.Label + T("\" ocupa ") +
                     IntToText(static_cast<int64_t>(stored.size())) + T(" bytes no formato ") +
                     FormatNameOfVersion(version) + T(" desta cópia e o arquivo só guarda ") +
                     IntToText(kLabelBytes) +
                     T(" bytes da etiqueta: numa cópia para diskettes, encurte-a");
  if (IsExtendedVersion(version)) {
    text += T(" (neste formato uma letra acentuada ocupa 2 bytes ou mais)");
  }
  throw TRefusedError(text + ".");
}

}  // namespace salvor
