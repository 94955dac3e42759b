target_sources(salvor_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CatalogueText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NewerFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileComparison.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AtomicExpand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TFileWriters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinkRestore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TRestoreEngine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TRestoreEngineDestinations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TRestoreEngineFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TRestoreEngineLinks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TArchiveVerifier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NeededSetsCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArchiveChecksums.cpp
)

salvor_add_gtest(restore_core_test
  ${CMAKE_CURRENT_LIST_DIR}/CatalogueText_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TRestoreEngine_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreHostile_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreExtended_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreFull_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreDepartures_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreLinks_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreLinkEntries_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreUserFiles_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreSmallFiles_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TArchiveVerifier_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackupRoundTrip_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VerifyChecksums_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestoreLanguage_test.cpp
)

