# The archive stream, the backup engine and the volume cutter (salvor_core), and their tests.
target_sources(salvor_core PRIVATE
  ContentBase.cpp
  EntryCopier.cpp
  DestinationPlace.cpp
  FileCompressor.cpp
  RepeatedWarnings.cpp
  ReplacingWrites.cpp
  SetDictionary.cpp
  SharedContents.cpp
  TBackupEngine.cpp
  TBackupEngineCheck.cpp
  TBackupEngineRecovery.cpp
  TBackupEngineVolumes.cpp
  TBackupEngineHistory.cpp
  TBackupEngineLinks.cpp
  TBackupEngineVersions.cpp
  TCompressionJobs.cpp
)

salvor_add_gtest(backup_test
  ArchiveFormat_test.cpp
  ArchiveVersion_test.cpp
  TBackupEngine_test.cpp
  BackupVolumes_test.cpp
  FileModes_test.cpp
  LeftOut_test.cpp
  LinuxHome_test.cpp
  FullFormat_test.cpp
  FullTree_test.cpp
  FullLinks_test.cpp
  ZstdFormat_test.cpp
  Diskettes_test.cpp
  BuildStopped_test.cpp
  ParallelBackup_test.cpp
  DestinationInSource_test.cpp
  DestinationPlace_test.cpp
)

# A definition's history run by the engine: kept sets, and the room they take.
salvor_add_gtest(history_run_test HistoryRun_test.cpp PruneRun_test.cpp SetOwnership_test.cpp)
salvor_add_gtest(kept_space_test KeptSpace_test.cpp)
# Versions that store only what changed: contents named by digest, held by earlier sets.
salvor_add_gtest(versions_run_test VersionsRun_test.cpp)
salvor_add_gtest(versions_upgrade_test Versions106Upgrade_test.cpp)
salvor_add_gtest(encrypted_run_test EncryptedRun_test.cpp)
salvor_add_gtest(repeated_warnings_test RepeatedWarnings_test.cpp)

# Drives the salvor-cli executable, which must be built first.
salvor_add_gtest(backup_cli_test BackupCli_test.cpp ExtendedCli_test.cpp StoppedRunCli_test.cpp
  FullLinksCli_test.cpp)
if(TARGET backup_cli_test)
  add_dependencies(backup_cli_test salvor-cli)
  find_package(nlohmann_json REQUIRED)
  target_link_libraries(backup_cli_test PRIVATE nlohmann_json::nlohmann_json)
endif()
# The check and recovery files of real backups: written, matched to their set, verified and used
# by repair; drives the salvor-cli executable, which must be built first.
salvor_add_gtest(recovery_cli_test CheckFileBackup_test.cpp RecoveryRepair_test.cpp
  SetIdentity_test.cpp RecoveryData_test.cpp)
if(TARGET recovery_cli_test)
  add_dependencies(recovery_cli_test salvor-cli)
endif()
