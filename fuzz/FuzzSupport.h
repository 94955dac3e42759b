// Shared pieces of the fuzz targets: a scratch directory of this process, silent views, the
// model's message sink silenced, and a failure that stops the fuzzer with a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "restore/TQuietRestoreView.h"

namespace salvor::fuzz {

// A directory made for this process below $TMPDIR (or /tmp) at the first call and removed at
// exit; $TMPDIR points at its "tmp" subdirectory and drive A: at its empty "floppy"
// subdirectory from then on. Also silences the model's message sink.
const std::string& Scratch();

// Writes bytes to a file (raw name), created or emptied.
void WriteBytes(const std::string& name, const uint8_t* data, size_t size);
// Removes a directory tree (raw names); nothing when it does not exist.
void RemoveTree(const std::string& path);

// A finding that is not a crash: prints what went wrong and aborts, so that the fuzzer keeps the
// input (and a replay fails).
[[noreturn]] void Fail(const std::string& what);

// The quiet restore view (Cancel at every diskette prompt, Yes to "Quer mesmo cancelar ?") that
// also takes a progress outside 0..100 as a finding.
class TSilentRestoreView : public TQuietRestoreView {
 public:
  void SetFileProgress(int32_t percent) override { CheckPercent(percent); }
  void SetTotalProgress(int32_t percent) override { CheckPercent(percent); }

 private:
  static void CheckPercent(int32_t percent);
};

}  // namespace salvor::fuzz
