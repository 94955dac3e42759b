#!/usr/bin/env bash
# Builds Salvor and runs every test: the whole build in build/, then the core and its tests again
# under AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/, then the backup engine's
# tests, the stored copies' (their compression jobs run on several threads), the restore
# engine's (its writers run on several threads) and the encrypted stream's (sealed and opened a
# batch ahead on threads of their own) under ThreadSanitizer in build-tsan/.
# Usage: scripts/test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
cmake --preset default >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The sanitizer pass: any report ends the test that made it, leaks included.
cmake --preset asan >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The threads of the backup engine, of the restore's writers and of the encrypted stream: their
# tests under ThreadSanitizer, any report a failure.
cmake --preset tsan >/dev/null
cmake --build build-tsan -j "$jobs" --target backup_test archive_test restore_core_test \
  encrypted_run_test
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" ASAN_OPTIONS= UBSAN_OPTIONS= \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" \
  -R '^(EngineTest|ParallelBackupTest|VolumesTest|StoredCopyTest|RestoreSmallFilesTest|RestoreRunTest|SealedStreamTest|EncryptedRunTest)\.' \
  -E 'WhileRead|ThreeMillionBytes|MoreThan999'
