// Finding the volumes of a backup and joining them, in order, into one stream file: hard-disk
// volumes lie beside the chosen first volume; diskette volumes are asked for, one at a time, in
// drive A: through the view.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "platform/TByteFile.h"
#include "archive/TVolumePrompt.h"

namespace salvor {

class TMyBackup;

// Hard-disk volume k: volume 1 is the chosen file itself; volume k >= 2 is its name without the
// last 4 characters, then "." and k in three digits (SEMANA.ZPV, SEMANA.002, SEMANA.003).
std::string HardDiskVolumeName(const std::string& first_volume, int32_t k);
// Diskette volume k: drive A: + "/" + label + "." + extension, label as the archive's header
// stores it (LabelOfField: the catalogue's Label).
std::string DisketteVolumeName(const std::string& label, int32_t k);
// "O volume " + k + " (" + where it was looked for + ") não foi encontrado!"
std::string MissingVolumeText(int32_t k, const std::string& name);

// The error of a read or write of the joined stream (a temporary file the user never chose),
// naming what the user knows instead: the archive for data that ends too soon, the temporary
// directory for any other failure (a full disk there). Other errors are returned as they are.
TFileError NamedForTheUser(const TFileError& error, const std::string& first_volume,
                           const std::string& joined_name);

// A hard-disk volume that was not there, and the bytes of the stream it holds: [from, to), to
// being the largest value for the last volume (it holds the rest).
struct TMissingVolume {
  int32_t volume = 0;
  std::string name;  // where it was looked for
  int64_t from = 0;
  int64_t to = 0;
};

struct TJoinResult {
  enum TOutcome { Joined, Missing, Cancelled } outcome = Joined;
  int32_t volume = 0;  // the missing volume (Missing)
  std::string name;    // where it was looked for (Missing)
  // Joined past missing volumes: each of them, in order (the joined file has a hole, or ends,
  // where their bytes would be).
  std::vector<TMissingVolume> missing;
};

// Appends volumes 1..count to joined (open for writing) through buffer. With the diskettes
// option every volume is asked for (OK with no file there asks again; Cancel then "Quer mesmo
// cancelar ?" Yes gives Cancelled). view.ProcessEvents() is called after every chunk and
// running() asked then and between volumes: false ends with Cancelled. A hard-disk volume k >= 2
// that is not there ends with Missing; with past_missing the join goes on instead, leaving its
// bytes' place (the first volume's length: every volume but the last holds exactly as many) for
// the next volume and naming it in missing. Throws the file system's error when a volume that
// exists cannot be read.
TJoinResult JoinVolumes(const std::string& first_volume, const TMyBackup& catalogue, int32_t count,
                        TVolumePrompt& view, TByteFile& joined, std::vector<uint8_t>& buffer,
                        const std::function<bool()>& running, bool past_missing = false);

// Why a file whose bytes lie in the missing volume was not restored: "está no volume 3, que não
// foi encontrado".
std::string MissingPartText(const TMissingVolume& volume);

// The missing volume of missing that holds part of the stream bytes [from, to); nullptr for none.
const TMissingVolume* MissingVolumeIn(const std::vector<TMissingVolume>& missing, int64_t from,
                                      int64_t to);

}  // namespace salvor
