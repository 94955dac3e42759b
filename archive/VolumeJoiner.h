// Finding the volumes of a backup and joining them, in order, into one stream file: hard-disk
// volumes lie beside the chosen first volume; diskette volumes are asked for, one at a time, in
// drive A: through the view.
#pragma once

#include <cstdint>
#include <functional>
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
// "O volume " + k + " não foi encontrado!"
std::string MissingVolumeText(int32_t k);

// The error of a read or write of the joined stream (a temporary file the user never chose),
// naming what the user knows instead: the archive for data that ends too soon, the temporary
// directory for any other failure (a full disk there). Other errors are returned as they are.
TFileError NamedForTheUser(const TFileError& error, const std::string& first_volume,
                           const std::string& joined_name);

struct TJoinResult {
  enum TOutcome { Joined, Missing, Cancelled } outcome = Joined;
  int32_t volume = 0;  // the missing volume
};

// Appends volumes 1..count to joined (open for writing) through buffer. With the diskettes
// option every volume is asked for (OK with no file there asks again; Cancel then "Quer mesmo
// cancelar ?" Yes gives Cancelled). view.ProcessEvents() is called after every chunk and
// running() asked then and between volumes: false ends with Cancelled. Throws the file system's
// error when a volume that exists cannot be read.
TJoinResult JoinVolumes(const std::string& first_volume, const TMyBackup& catalogue, int32_t count,
                        TVolumePrompt& view, TByteFile& joined, std::vector<uint8_t>& buffer,
                        const std::function<bool()>& running);

}  // namespace salvor
