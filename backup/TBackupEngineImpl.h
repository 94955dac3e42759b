// Inside of TBackupEngine: its state and the steps of a run. The run itself is in
// TBackupEngine.cpp, the volume cutter in TBackupEngineVolumes.cpp.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "platform/DestinationLock.h"
#include "archive/SetCommit.h"
#include "archive/SetKeys.h"
#include "archive/SetProperties.h"
#include "archive/TArchiveWriter.h"
#include "backup/ContentBase.h"
#include "backup/EntryCopier.h"
#include "backup/SharedContents.h"
#include "backup/RepeatedWarnings.h"
#include "backup/TBackupEngine.h"
#include "backup/TCompressionJobs.h"
#include "history/ArchiveVersions.h"
#include "integrity/CheckFile.h"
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

  TTempFile data;                    // the single-file stream, in the destination; the
                                     // catalogue and a stream cut into volumes have no name
  TFileLock data_lock;               // marks data, in the destination, as a live run's
  std::string archive_name;          // the single-file archive's name ("" when volumes are cut)
  std::vector<TVolumeFile> volumes;  // hard-disk volumes; diskette volumes are written in place
  TTempFile check;                   // the check file, under a temporary name in the destination
  TFileLock check_lock;              // marks check as a live run's
  TTempFile recovery;                // the recovery file, under a temporary name there too
  TFileLock recovery_lock;
  TTempFile manifest;                // the set's manifest, under a temporary name there too
  TFileLock manifest_lock;
  std::unique_ptr<TArchiveWriter> writer;
  std::unique_ptr<TCompressionJobs> jobs;  // compressing the files, ahead of the writer
  TByteFile volume;

  TBackupRunFiles() = default;
  TBackupRunFiles(const TBackupRunFiles&) = delete;
  TBackupRunFiles& operator=(const TBackupRunFiles&) = delete;
  ~TBackupRunFiles();
};

// The archive stream of a run: chosen and sized before the first byte is written.
struct TBackupStream {
  int32_t version = 0;  // 102, 103 or 105
  int64_t catalogue_size = 0;
  // Version 105: the header's property block, and how the files are compressed.
  std::string properties;
  std::unique_ptr<TZstdDictionary> dictionary;
  TZstdSettings zstd;
  TSharedContents shared;  // the contents stored so far, for the files that share them
  int64_t total = 0;  // the stream's length so far, as the entries are stored
  // Version 106: what the kept versions hold, and the properties as first written (their holder
  // table is filled in before the stream is finished).
  std::unique_ptr<TContentBase> base;
  TSetProperties set_properties;
  // A version that holds every content itself (FullEvery is due): the kept sets' entries are
  // copied instead of referred to.
  bool full = false;
  std::unique_ptr<TEntryCopier> copier;
  // Every file is read (asked for, or the monthly reread is due).
  bool reread = false;
  // The entries copied so far, by the kept set and entry they came from: a second file with the
  // same contents refers to the copy (Compressed 7).
  std::map<std::pair<int32_t, int64_t>, int64_t> copied;
  // Version 106: each file handed to the jobs or passed over as unchanged, in catalogue order,
  // with its state as read before its contents.
  struct TPlanned {
    TFileState state;
    const TBaseFile* unchanged = nullptr;  // the newest version's record, when unchanged
  };
  std::deque<TPlanned> planned;
  TContentRecord content;  // the content fields of the record being stored
  int32_t file = 0;         // the file being stored, 0-based in its section
  // Version 107: the set whose records the catalogue copies, until the writer takes it.
  std::unique_ptr<TCatalogueBaseIndex> copy_base;
  // An encrypted definition: the run's key, and the set's id (in its manifest and, sealed, in its
  // clear header) and clear header once the stream is sealed.
  std::unique_ptr<TRunKey> key;
  TSecretBytes content_key;  // the key of the digests that name contents (an encrypted run)
  std::string set_id;
  std::optional<TSealedHeader> sealed;
  // Sealed by the writer into the set's one file as it is written (no volumes, a catalogue small
  // enough to stay in memory until the end); otherwise sealed by the cutter from a copy aside.
  bool seal_as_written = false;
};

// The progress of a run: the files handed to the compression jobs and the bytes they read.
struct TBackupProgress {
  int64_t overall_size = 0;
  int64_t file_size = 1;  // of the file being stored; never 0
  // The next file to hand to the compression jobs: section (0-based) and file (0-based).
  int32_t submit_section = 0;
  int32_t submit_file = 0;
  int64_t bytes_read = 0;  // by all jobs, as last shown
  int64_t unchanged_bytes = 0;  // of the files passed over as unchanged (counted as done)
  TRunMeter meter;         // rate, time left and the summary of the run
};

// The volume cutter's state: whether volumes are cut and how, and the volume being written.
struct TVolumeCutter {
  bool wanted = false;     // the stream is cut into volumes
  bool diskettes = false;  // one per diskette in drive A:
  std::string name;        // of the volume being written
  int32_t number = 1;
  int64_t capacity = 0;
  int64_t room = 0;
  // Where each diskette volume written so far lies in the stream: a diskette is recognised by
  // what it holds, one of these volumes.
  struct TStreamSlice {
    int64_t offset = 0;
    int64_t length = 0;
  };
  std::vector<TStreamSlice> on_diskettes;
  // The digests of the volumes written so far, and of the one being written: its bytes from
  // offset 20 on as they are written, its first 20 (volume 1's count among them) once the count
  // is known.
  std::vector<TVolumeCheck> checks;
  std::unique_ptr<TVolumeHash> hash;
  int64_t written = 0;  // bytes of the volume being written
  std::string head;     // its first 20 bytes
  std::unique_ptr<TVolumeHash> first_hash;  // volume 1's, until the count of volumes is known
  std::string first_head;
  // A diskette volume's bytes as they are written, to compare with what the diskette reads back.
  TStreamHash as_written;
};

// Thrown while the run waits for a file once a stop was asked: unwinds the run to its clean-up.
struct TRunStopped {};

struct TBackupEngine::TImpl {
  explicit TImpl(TBackupView& v) : view(v) {}

  TBackupView& view;
  std::string definition_file;
  std::unique_ptr<TMyBackup> definition;
  TBackupStatus status = TBackupStatus::Idle;
  bool completed = false;
  int64_t free_at_start = -1;  // free bytes on the destination when the run began
  std::string disk_full_detail;
  bool stop_now = false;    // the cancel is a stop: the file being compressed is left
  int32_t jobs_wanted = 0;  // 0: one per core
  std::function<int64_t()> clock;  // dates kept backups; the wall clock when empty
  TCalendar calendar;
  bool sources_missing = false;  // the user went on without some section directories
  bool reread = false;  // every file is read, whatever the last version recorded of it
  // The warnings every run would repeat, shown only when they changed; remembered once the run
  // completed.
  std::unique_ptr<TRepeatedWarnings> repeated;
  bool hidden_new = false;  // the hidden folders not entered differ from the last run's
  bool replaced_unkept = false;  // the run's set replaced the previous one without keeping it
  // The lock that refuses a second run of the label in the destination, held from before the
  // run writes there until its commit and prune are done.
  std::unique_ptr<TDestinationLock> run_lock;
  std::string read_back;  // the first volume that ReadBack read back against its check file

  // State of the run under way, each part with its owner.
  std::unique_ptr<TBackupRunFiles> files;  // the run's files and jobs
  TBackupStream stream;                    // the archive stream: its version and sizes
  TBackupProgress progress;                // what has been handed out, read and shown
  TVolumeCutter cutter;                    // the volumes: which, and the one being written
  TCheckData check;                        // the check file's entries, as they are written

  bool Running() const { return status == TBackupStatus::Running; }
  void PrepareList();
  // The steps between the start of a run and its clean-up.
  void RunSteps();
  // Version 105: the property block (codec, level, the dictionary trained from the small files)
  // and the compression settings of the run; nothing for the other versions.
  void PrepareCodec();
  void OpenFiles();
  void StoreSection(int32_t i, int32_t count);
  // Stores one file (its entry in the stream) of section index (0-based); fills Size (the length
  // read), StoredSize, Compressed, InfoPos, DataPos, and records its digests.
  void StoreFile(const TBackupSection& section, int32_t index, TFileItem& item);
  // Appends item's entry (stored, item.StoredSize bytes) and its check (check_digest: the
  // file's XXH3-128), filling InfoPos and DataPos and counting the stream's length.
  void AppendEntry(int32_t index, TFileItem& item, TStoredCopy& stored, const TDigest& check_digest);
  // Stores the entry of a file whose contents a kept set holds (106): a reference to that set's
  // entry; check is the file's XXH3-128 for the check file.
  void StoreHeld(const TBackupSection& section, int32_t index, TFileItem& item,
                 const TBaseContent& held, const TDigest& check, const TFileState& state);
  // Stores a file whose contents a kept set holds by copying that set's entry (a version that
  // holds every content itself); check as for StoreHeld.
  void StoreCopied(const TBackupSection& section, int32_t index, TFileItem& item,
                   const TBaseContent& held, const TDigest& check, const TFileState& state);
  // Versions 106 and 107: reads the kept versions; decides whether the run reads every file,
  // makes a whole version, and which catalogue it copies records from.
  void PrepareContentBase();
  // Stores the entry of a link that the build listed (full format, TBackupEngineLinks.cpp): a
  // symbolic link's target as read now, or a hard link's reference to its earlier entry (file
  // of section index, 0-based). Fills the fields as StoreFile does.
  void StoreLink(const TBackupSection& section, int32_t index, int32_t file, TFileItem& item);
  // True for an item that StoreLink stores (never handed to the compression jobs).
  bool IsLinkItem(const TFileItem& item) const;
  // Hands files to the compression jobs, in catalogue order, as far as they may run ahead.
  void SubmitAhead();
  // Shows the progress of the jobs, file_read being the bytes read of the current file; events:
  // then lets the window handle its events, and throws TRunStopped when they asked for a stop.
  void ShowProgress(int64_t file_read, bool events);
  // Puts the single file or the hard-disk volumes into place under their final names.
  void CommitArchive();
  // History (TBackupEngineHistory.cpp). True when the definition keeps earlier backups: a keep
  // rule on a hard-disk destination (a diskette definition keeps one set).
  bool HistoryWanted() const;
  // Refuses, before anything is written, a destination whose sets cannot be listed, or whose
  // LABEL.ZPV is another definition's (its manifest says so).
  void CheckHistoryListable() const;
  // Gives the definition file its Id ([Info] Id) when it has none yet.
  void GiveDefinitionId();
  // An encrypted definition's key for the run (asked before anything is written).
  void OpenRunKey();
  // The run's clock: the completion time of its set (the wall clock unless a test set one).
  int64_t RunClock() const;
  // Whose sets the run lists: the definition's label and Id.
  TSetOwner Owner() const;
  // Writes the set's manifest under a temporary name in the destination (files->manifest):
  // volume_count volumes, with or without a recovery file, completed at completed, bound to the
  // archive of identity.
  void WriteManifestTemp(int64_t completed, int32_t volume_count, bool recovery,
                         const TArchiveIdentity& identity);
  // Dates the new files and gives the renames that keep the current set under its dated name.
  std::vector<TRename> KeepCurrentSet(const std::vector<TRename>& renames, int64_t completed);
  // Reads the archive of count volumes back from the medium (each synced and dropped from the
  // cache first); throws naming the first volume when it fails.
  void ReadBack(int32_t count);
  // Deletes the sets the rule no longer names; warns once of each set left alone.
  void Prune();
  // The name the user knows for a file of the run: a volume's or the archive's final name for its
  // temporary, the temporary directory for the files kept there; any other name as it is.
  std::string KnownName(const std::string& name) const;
  // Ends the run: releases its resources, sets the view and the status from the outcome
  // (failed: the run ended with an error, shown as "Erro!").
  void Cleanup(bool failed) noexcept;

  // The check file (TBackupEngineCheck.cpp). The check data of the finished run, completed in
  // place (its identity and volumes); its file written
  // under a temporary name in the destination (files->check), to be committed with the archive;
  // for diskettes, on the diskette in the drive and its copy in the state folder.
  const TCheckData& FinishedCheck();
  void WriteCheckTemp();
  void WriteDisketteCheck();
  // Reads the check file name (on a diskette) back against the bytes written: false, the file
  // deleted, when it differs or cannot be read.
  bool CheckFileReadsBack(const std::string& name, const std::string& bytes);
  // The recovery file (TBackupEngineRecovery.cpp), read from the written volumes under their
  // temporary names into files->recovery; false (nothing written) when the definition wants none.
  bool WriteRecoveryTemp();
  // For a diskette set whose definition wants recovery data, once volume 1 has its count: the
  // recovery file, encoded from the stream as the diskettes hold it, goes with a copy of the check
  // file onto a diskette of its own ("diskette de recuperação"), each read back; a copy is kept in
  // the state folder.
  void WriteRecoveryDiskette();
  // Asks for the recovery diskette until one in the drive can take needed bytes; false when the
  // user gives it up. kept_in: the state folder's copy ("" when none could be kept).
  bool AskRecoveryDiskette(int64_t needed, const std::string& kept_in);
  // The volume cutter: count bytes written at the current end of the volume being written.
  void HashVolume(const char* bytes, int64_t count);
  // The volume being written is whole.
  void VolumeDone();
  // The count of volumes is known: volume 1's digest, its count in place.
  void FinishVolumeOne();

  // The volume cutter.
  void CutVolumes();
  void GetVolume(int32_t k, bool is_new);
  bool AskForDiskette(int32_t k, bool is_new);
  // Reads the diskette volume just written back from the medium: true when it holds what was
  // written; else says so, deletes it, and the volume is to be written again on another diskette.
  bool DisketteReadsBack();
  // Reads volume 1 back once its count is in place; throws naming it when it differs.
  void CheckVolumeOneReadsBack() const;
  // A new diskette in drive A:, before files named names are written there: cleared when
  // "Formatar disquetes" is checked; false (said) when one of the names is a symbolic link.
  bool PrepareDiskette(const std::vector<std::string>& names);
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
