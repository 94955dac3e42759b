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
#include "routines/TRunMeter.h"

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
  int32_t catalogue_size = 0;
  int32_t stream_total = 0;
  bool volumes_wanted = false;
  bool diskettes = false;
  std::string diskette_identity;        // the last new diskette accepted
  std::string first_diskette_identity;  // diskette 1, for the check when it is asked again
  int64_t overall_size = 0;
  int32_t bytes_read = 0;
  int32_t file_bytes_read = 0;
  TRunMeter meter;  // rate, time left and the summary of the run
  int32_t file_size = 1;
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
  // Ends the run: releases its resources, sets the view and the status from the outcome.
  void Cleanup() noexcept;

  // The volume cutter.
  void CutVolumes();
  void GetVolume(int32_t k, bool is_new);
  bool AskForDiskette(int32_t k, bool is_new);
  std::string DestinationDirectory() const;
  std::string VolumeName(int32_t k) const;
};

// a + b as a 32-bit size; throws TOverflowError when it does not fit.
int32_t AddSize(int32_t a, int64_t b);

}  // namespace salvor
