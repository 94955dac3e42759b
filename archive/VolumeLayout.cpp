/*
 * Works out from a definition's Options bits where its volumes go and what they are called, and
 * refuses a definition whose settings would make the writer and the readers disagree.
 * VolumeLayoutOf is the one place that reads the volume bits, and every other function here builds
 * on its answer. VolumeDirectory and DefinitionVolumeName turn that layout into file paths. The
 * two Check functions throw TRefusedError, with a message saying which setting to change, before
 * anything is written.
 */
#include "archive/VolumeLayout.h"

#include "archive/ArchiveFormat.h"
#include "archive/ArchiveText.h"
#include "archive/FormatNames.h"
#include "definitions/TMyBackup.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

TVolumeLayout VolumeLayoutOf(int32_t options) {
  TVolumeLayout layout;
  // Either volume option cuts the stream; with neither set the stream stays in one file.
  layout.cut = HasFlags(options, kOptFreeSpaceVolumes) || HasFlags(options, kOptFixedVolumes);
  layout.diskettes = HasFlags(options, kOptDiskettes);
  // Diskettes force joining even when the single-volume flag is also set. Without diskettes,
  // readers join the volumes only when that flag is clear.
  layout.joined = layout.diskettes || !HasFlags(options, kOptSingleVolume);
  return layout;
}

std::string VolumeFileName(const std::string& dir, const std::string& label, int32_t k) {
  return JoinPath(dir, label + "." + VolumeExtension(k));
}

std::string VolumeDirectory(const TMyBackup& definition) {
  const TVolumeLayout layout = VolumeLayoutOf(definition.Options);
  // Diskettes without cutting never reach here in a run, since CheckLayoutAgrees refuses them;
  // such a definition falls through to Destination.
  if (layout.diskettes && layout.cut) return DriveADirectory();
  return MapDrivePath(definition.Destination);
}

std::string DefinitionVolumeName(const TMyBackup& definition, int32_t k) {
  return VolumeFileName(VolumeDirectory(definition), definition.Label, k);
}

void CheckLayoutAgrees(const TMyBackup& definition) {
  const TVolumeLayout layout = VolumeLayoutOf(definition.Options);
  const std::string options = IntToText(definition.Options);
  // Both volume options and the single-volume flag are set, so writer and reader would read the
  // layout differently.
  if (layout.cut && HasFlags(definition.Options, kOptSingleVolume)) {
    throw TRefusedError(Fill(Tr("VolumeLayout",
                                "A definição pede \"Volume único\" e também volumes "
                                "(Options %1): no editor de definições, escolha só "
                                "uma destas opções."),
                             options));
  }
  // Each diskette holds one volume, so diskettes need the stream cut.
  if (layout.diskettes && !layout.cut) {
    throw TRefusedError(Fill(Tr("VolumeLayout",
                                "A definição pede diskettes sem volumes (Options %1): "
                                "no editor de definições, escolha \"Disco Rígido\" "
                                "para um volume único, ou volumes para as "
                                "diskettes."),
                             options));
  }
}

void CheckDisketteLabelStored(const TMyBackup& definition, int32_t version) {
  if (!VolumeLayoutOf(definition.Options).diskettes) return;
  // Hard-disk layouts skip the check; a label the version keeps whole in the 8-byte field passes.
  if (StoredLabel(version, definition.Label).whole) return;
  std::string stored;
  // Fills stored with the label's encoding in this version, so its byte count can go into the
  // message.
  TryToArchiveText(version, definition.Label, stored);
  // The extended-version message adds that accented letters take two or more bytes there, which is
  // why a short-looking label can overflow.
  const std::string pattern =
      IsExtendedVersion(version)
          ? Tr("VolumeLayout",
               "A etiqueta \"%1\" ocupa %2 bytes no formato %3 desta cópia e o "
               "arquivo só guarda %4 bytes da etiqueta: numa cópia para diskettes, "
               "encurte-a (neste formato uma letra acentuada ocupa 2 bytes ou mais).")
          : Tr("VolumeLayout",
               "A etiqueta \"%1\" ocupa %2 bytes no formato %3 desta cópia e o "
               "arquivo só guarda %4 bytes da etiqueta: numa cópia para diskettes, "
               "encurte-a.");
  // Fills %1 to %4 with the label, its encoded size, the format name and the 8-byte limit.
  throw TRefusedError(Fill(pattern, definition.Label,
                           IntToText(static_cast<int64_t>(stored.size())),
                           FormatNameOfVersion(version), IntToText(kLabelBytes)));
}

}  // namespace salvor
