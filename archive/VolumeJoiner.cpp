// Locating and joining volumes.
#include "archive/VolumeJoiner.h"

#include <algorithm>

#include "archive/ArchiveFormat.h"
#include "archive/VolumeLayout.h"
#include "definitions/TMyBackup.h"
#include "platform/Cp1252.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "routines/ShownText.h"
#include "routines/Translate.h"
#include "routines/Wrotinas.h"

namespace salvor {

namespace {

// Asks for diskette k until its volume is in drive A:; false when the user cancels. A symbolic
// link with the volume's name is not the volume: it is said so and the diskette asked for again.
bool AskForDiskette(const std::string& label, int32_t k, TVolumePrompt& view,
                    std::string& name) {
  for (;;) {
    // OK with no volume file there, or Cancel not confirmed, goes round and asks for the same
    // diskette again.
    if (view.AskDiskette(k)) {
      name = DisketteVolumeName(label, k);
      // The link is tested before existence, so a link to an existing file is refused rather than
      // read.
      if (IsSymbolicLink(name)) {
        view.ShowError(Fill(Tr("VolumeJoiner",
                               "Nesta diskette, %1 é uma ligação simbólica e não o "
                               "volume %2: não é lido."),
                            name, IntToText(k)));
      } else if (FileExists(name)) {
        return true;
      }
    } else if (view.ConfirmCancel()) {
      return false;
    }
  }
}

TJoinResult Ended(TJoinResult::TOutcome outcome, int32_t k) {
  TJoinResult result;
  result.outcome = outcome;
  result.volume = k;
  return result;
}

}  // namespace

std::string HardDiskVolumeName(const std::string& first_volume, int32_t k) {
  if (k == 1) return first_volume;
  // The last 4 characters are dropped whatever they are ("SEMANA.ZPV" gives "SEMANA"); a name
  // shorter than 4 leaves an empty base.
  const std::string base =
      first_volume.substr(0, first_volume.size() - std::min<size_t>(4, first_volume.size()));
  return base + "." + VolumeExtension(k);
}

std::string DisketteVolumeName(const std::string& label, int32_t k) {
  return VolumeFileName(DriveADirectory(), label, k);
}

std::string MissingVolumeText(int32_t k, const std::string& name) {
  return Fill(Tr("VolumeJoiner", "O volume %1 (%2) não foi encontrado!"), IntToText(k),
              ShownText(name));
}

std::string MissingPartText(const TMissingVolume& volume) {
  return Fill(Tr("VolumeJoiner", "está no volume %1, que não foi encontrado"),
              IntToText(volume.volume));
}

const TMissingVolume* MissingVolumeIn(const std::vector<TMissingVolume>& missing, int64_t from,
                                      int64_t to) {
  for (const TMissingVolume& volume : missing) {
    // Half-open overlap: with a missing [1000, 2000), bytes [1990, 2010) are found (1990 < 2000
    // and 2010 > 1000) but [2000, 2100) are not. The first overlapping volume is returned.
    if (from < volume.to && to > volume.from) return &volume;
  }
  return nullptr;
}

TFileError NamedForTheUser(const TFileError& error, const std::string& first_volume,
                           const std::string& joined_name) {
  if (joined_name.empty() || error.FileName() != joined_name) return error;
  // Only errors that name the joined stream are renamed; data ending too soon is blamed on the
  // archive.
  if (error.Code() == kErrReadBeyondEnd) return TFileError(error.Code(), first_volume);
  std::string dir = SystemTempDirectory();
  // The trailing separator is dropped, but a root of one character keeps it.
  if (dir.size() > 1 && dir.back() == kPathSeparator) dir.pop_back();
  return TFileError(error.Code(), dir);
}

TJoinResult JoinVolumes(const std::string& first_volume, const TMyBackup& catalogue, int32_t count,
                        TVolumePrompt& view, TByteFile& joined, std::vector<uint8_t>& buffer,
                        const std::function<bool()>& running, bool past_missing) {
  const bool diskettes = VolumeLayoutOf(catalogue.Options).diskettes;
  TJoinResult result;
  int64_t at = 0;         // where the next volume's bytes go in the stream
  int64_t capacity = 0;   // of every volume but the last: the first volume's length
  for (int32_t k = 1; k <= count; ++k) {
    std::string name;
    if (diskettes) {
      if (!AskForDiskette(catalogue.Label, k, view, name)) return Ended(TJoinResult::Cancelled, k);
    } else {
      name = HardDiskVolumeName(first_volume, k);
      if (!FileExists(name)) {
        // A count beyond what volume names can hold is a damaged header: no hole is guessed.
        if (!past_missing || k == 1 || capacity <= 0 || count > kMaxVolumes) {
          TJoinResult missing = Ended(TJoinResult::Missing, k);
          missing.name = name;
          return missing;
        }
        // The last volume, or one whose end would overflow, holds everything from at on, so
        // nothing after it can be placed and the loop stops.
        const int64_t to = k == count || at > std::numeric_limits<int64_t>::max() - capacity
                               ? std::numeric_limits<int64_t>::max()
                               : at + capacity;
        result.missing.push_back({k, name, at, to});
        if (to == std::numeric_limits<int64_t>::max()) break;
        at = to;
        // Seeking past the written bytes leaves the hole; the next volume's bytes land after it.
        joined.Seek(at);
        continue;
      }
    }
    // Cancelling is checked before each volume is opened, not only while copying.
    if (!running()) return Ended(TJoinResult::Cancelled, k);
    // Diskette volumes are opened refusing links, matching the check in AskForDiskette.
    TByteFile volume(name, TOpenMode::Read, diskettes ? TLinks::Refuse : TLinks::Follow);
    int64_t rest = volume.Size();
    // Every volume but the last holds exactly as many bytes as the first, so its length sizes each
    // hole.
    if (k == 1) capacity = rest;
    // at is moved to the volume's end before its copy starts, so a hole for the next volume begins
    // there.
    at += rest;
    while (rest > 0) {
      const int32_t chunk =
          static_cast<int32_t>(std::min<int64_t>(rest, static_cast<int64_t>(buffer.size())));
      volume.ReadExact(buffer.data(), chunk);
      joined.Write(buffer.data(), chunk);
      rest -= chunk;
      view.ProcessEvents();
      if (!running()) return Ended(TJoinResult::Cancelled, k);
    }
  }
  return result;
}

}  // namespace salvor
