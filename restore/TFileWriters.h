// Restored files written on threads of their own. For a small file, what costs most is not its
// bytes but making it: create, write, stamp, close, rename. The run reads and expands each small
// file into memory (and checks it) in the archive's order and hands it here; a few threads write
// it with the same atomic write as any restored file. The run takes the outcomes back in the order
// it gave the files, so what it counts and reports does not depend on which thread was first.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/SafeDirectory.h"
#include "restore/AtomicExpand.h"

namespace salvor {

// One file to write, and what the run needs to know of it afterwards.
struct TFileWrite {
  std::shared_ptr<const TSafeDirectory> dir;  // kept open until the file is written
  std::string name;
  TRestoredStamp stamp;
  std::vector<uint8_t> bytes;
  // The run's own: the path it reports, the entry the file holds, its size.
  std::string path;
  int64_t entry_start = 0;
  int64_t size = 0;
};

class TFileWriters {
 public:
  // threads writers; at most max_bytes of contents waiting or being written (one file larger
  // than that still passes, alone).
  TFileWriters(int32_t threads, int64_t max_bytes);
  // Writes what was started, drops the rest and waits for the threads (a run that ends by an
  // exception before Finish).
  ~TFileWriters();
  TFileWriters(const TFileWriters&) = delete;
  TFileWriters& operator=(const TFileWriters&) = delete;

  // Queues a file; waits while the contents already queued fill max_bytes.
  void Submit(TFileWrite file);
  // The outcome of a file: written (error empty), or the reason it was not.
  using TOutcome = std::function<void(const TFileWrite& file, const std::exception_ptr& error)>;
  // Gives outcome, in the order of Submit, every file written or failed so far; stops at the
  // first still waiting or being written.
  void TakeFinished(const TOutcome& outcome);
  // Waits for every file queued and gives its outcome, in order. A cancelled run finishes them
  // too: they were read whole, and at most max_bytes of them wait.
  void Finish(const TOutcome& outcome);

 private:
  struct TJob {
    TFileWrite file;
    bool done = false;
    std::exception_ptr error;
  };
  void Work();

  std::mutex mutex_;
  std::condition_variable work_, finished_;
  std::deque<std::shared_ptr<TJob>> queued_;   // every job not yet taken back, in order
  std::deque<std::shared_ptr<TJob>> waiting_;  // the jobs no thread has started
  int64_t bytes_ = 0;                          // of the jobs not yet written
  int64_t max_bytes_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace salvor
