// Inside of TBackupEngine: its state and the steps of a run. The run itself is in
// TBackupEngine.cpp, the volume cutter in TBackupEngineVolumes.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backup/TArchiveWriter.h"
#include "backup/TBackupEngine.h"
#include "platform/FileLock.h"
#include "platform/TByteFile.h"
#include "platform/TempFile.h"

namespace salvor {

// The resources of one run. Destroying it closes every file, deletes every temporary file that
// was not put into place, and shuts the codec down: the clean-up of every way a run can end.
struct TBackupRunFiles {
  struct TVolumeFile {
    TTempFile temp;          // the volume as written, under a temporary name
    TFileLock lock;          // marks temp as a live run's
    std::string final_name;  // its name once the run is complete
  };

  TTempFile catalogue;               // the catalogue, in the system's temporary directory
  TTempFile data;                    // the stream: system temporary directory, or the destination
  TFileLock data_lock;               // marks data, in the destination, as a live run's
  std::string archive_name;          // the single-file archive's name ("" when volumes are cut)
  TTempFile copy;                    // the compressed copy of the file being stored (one per run)
  std::vector<TVolumeFile> volumes;  // hard-disk volumes; diskette volumes are written in place
  std::unique_ptr<TArchiveWriter> writer;
  TByteFile copy_file;
  TByteFile source;
  TByteFile volume;
  bool lzss_started = false;

  TBackupRunFiles() = default;
  TBackupRunFiles(const TBackupRunFiles&) = delete;
  TBackupRunFiles& operator=(const TBackupRunFiles&) = delete;
  ~TBackupRunFiles();
};

struct TBackupEngine::TImpl {
  explicit TImpl(TBackupView& v) : view(v) {}

  TBackupView& view;
  std::string definition_file;
  std::unique_ptr<TMyBackup> definition;
  TBackupStatus status = TBackupStatus::Idle;
  bool completed = false;

  // State of the run under way.
  std::unique_ptr<TBackupRunFiles> files;
  std::string volume_name;
  int32_t volume_number = 1;
  int32_t volume_capacity = 0;
  int32_t volume_room = 0;
  int32_t archive_version = 0;  // 102 or 103, chosen before the first byte is written
  int64_t catalogue_size = 0;
  int64_t stream_total = 0;
  bool volumes_wanted = false;
  bool diskettes = false;
  // Where each diskette volume written so far lies in the stream: a diskette is recognised by
  // what it holds, one of these volumes.
  struct TStreamSlice {
    int64_t offset = 0;
    int64_t length = 0;
  };
  std::vector<TStreamSlice> diskette_volumes;
  int64_t overall_size = 0;
  int64_t bytes_read = 0;
  int64_t file_bytes_read = 0;
  int64_t file_size = 1;
  int64_t file_left = 0;  // bytes of the current file still to be read: its listed Size

  bool Running() const { return status == TBackupStatus::Running; }
  void PrepareList();
  // The steps between the start of a run and its clean-up.
  void RunSteps();
  void OpenFiles();
  void StoreSection(int32_t i, int32_t count);
  // Stores one file (its entry in the stream); fills StoredSize, Compressed, InfoPos, DataPos.
  void StoreFile(const TBackupSection& section, TFileItem& item);
  int32_t ReadBlock(uint8_t* block);
  // Puts the single file or the hard-disk volumes into place under their final names.
  void CommitArchive();
  // The name the user knows for a file of the run: a volume's or the archive's final name for its
  // temporary, the temporary directory for the files kept there; any other name as it is.
  std::string KnownName(const std::string& name) const;
  // Ends the run: releases its resources, sets the view and the status from the outcome
  // (failed: the run ended with an error, shown as "Erro!").
  void Cleanup(bool failed) noexcept;

  // The volume cutter.
  void CutVolumes();
  void GetVolume(int32_t k, bool is_new);
  bool AskForDiskette(int32_t k, bool is_new);
  // The number of the volume of this run that the diskette in drive A: holds, or 0.
  int32_t VolumeOfThisRunInDrive() const;
  std::string DestinationDirectory() const;
  std::string VolumeName(int32_t k) const;
};

// a + b as a 32-bit size; throws TOverflowError when it does not fit.
int32_t AddSize(int32_t a, int64_t b);
// a + b as a size of a stream of the given version: within 32 bits for 102, 64 bits for 103
// (a, b >= 0); throws TOverflowError when it does not fit.
int64_t AddStreamSize(int64_t a, int64_t b, int32_t version);

}  // namespace salvor
