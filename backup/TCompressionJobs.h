// The backup's compression jobs: files are compressed up to N at a time, each job on its own thread
// with its own codec, and handed back strictly in the order they were submitted, so that the
// archive is the same whatever N. With one job there is no thread: the file is compressed on the
// caller's thread inside Take. Submit and Take are called from one thread (the engine's); the
// jobs never call the view.
//
// What is done ahead of the writer follows one policy, RoomAhead, which the engine asks before it
// submits a file. The file that Take hands back next (the head) is always submitted, whatever its
// size. A file beyond it is submitted only while, with it,
// - no more than kFilesPerJob files per job wait beyond the head;
// - the stored copies of the files beyond the head can come to no more than kBytesAhead bytes
//   together, each reckoned as the longest stream its listed size can give (LongestStream), so
//   that the temporary files of the copies made ahead never pass kBytesAhead: at any moment the
//   temporary directory holds at most the head's copy, the copy being written and kBytesAhead
//   more. A file larger than what is left of the bound waits until it is the head;
// - the descriptors the files submitted and not taken hold (two for a file under way: the source
//   and its copy's temporary file; one for a finished file whose copy went to its temporary file)
//   stay within a quarter of the process's soft limit on open files (`ulimit -n`), whatever the
//   number of jobs, leaving the rest to the run's own files.
#pragma once

#include <atomic>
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

#include "backup/FileCompressor.h"
#include "archive/TStoredCopy.h"
#include "compression/TLzssCodec.h"
#include "platform/OpenFileLimit.h"

namespace salvor {

// The bounds of the work done ahead of the writer; the defaults are the run's.
struct TAheadLimits {
  // Bytes of a file's stored copy kept in memory before the rest goes to a temporary file.
  static constexpr int64_t kMemoryPerFile = 2 * 1024 * 1024;
  // Bytes of stored copies that all the files under way or waiting for their turn keep in memory
  // together; beyond it their copies go to temporary files.
  static constexpr int64_t kMemoryForAll = 12 * 1024 * 1024;
  // Files that may wait beyond the head, per job. Many: a large file at the head must not leave
  // the other jobs idle while it is compressed.
  static constexpr int32_t kFilesPerJob = 32;
  // Bytes that the stored copies of the files beyond the head may come to together.
  static constexpr int64_t kBytesAhead = 64 * 1024 * 1024;

  // The longest stored copy that listed bytes can give: every unit a literal, with a flag byte
  // for every eight and the closing flag byte.
  static int64_t LongestStream(int64_t listed);

  int64_t memory_per_file = kMemoryPerFile;
  int64_t memory_for_all = kMemoryForAll;
  int32_t files_per_job = kFilesPerJob;
  int64_t bytes_ahead = kBytesAhead;
  // Descriptors that the files submitted and not taken may hold, the head's included.
  int64_t descriptors = SoftOpenFileLimit() / 4;
  // A file whose first block LZSS does not shrink is stored as it is (the full format only).
  bool store_raw = false;
  // With settings given, files are compressed with zstd instead of LZSS (the full format from
  // version 105); they must outlive the jobs.
  const TZstdSettings* zstd = nullptr;
};

class TCompressionJobs {
 public:
  // jobs >= 1. check_length(length) is called on the job's thread with the bytes read so far of a
  // file and throws when the file is longer than an archive may record.
  TCompressionJobs(int32_t jobs, std::function<void(int64_t)> check_length,
                   const TAheadLimits& limits = {});
  // Abandons the files under way (each at its next block) and joins the threads.
  ~TCompressionJobs();
  TCompressionJobs(const TCompressionJobs&) = delete;
  TCompressionJobs& operator=(const TCompressionJobs&) = delete;

  // Files submitted and not taken yet.
  int32_t Waiting() const { return static_cast<int32_t>(tasks_.size()); }
  // Whether a file of listed_size bytes may be submitted now (the policy above).
  bool RoomAhead(int64_t listed_size) const;

  // Queues a file.
  void Submit(const std::string& name, int64_t listed_size);
  // Hands back the oldest file not taken, once compressed. waiting() is called on the caller's
  // thread at least once, then after every block (one job) or every few hundredths of a second
  // while the file is not ready. Throws the file's error, or what waiting() throws.
  std::unique_ptr<TCompressedFile> Take(const std::function<void()>& waiting);

  // After a cancel: no job starts a file beyond the one that Take will hand back next.
  void StopStarting();

  // Bytes read by all jobs since the start; bytes read of the file that Take waits for.
  int64_t BytesRead() const { return bytes_read_.load(std::memory_order_relaxed); }
  int64_t HeadBytesRead() const;
  // What the stored copies hold in temporary files: now, and the most at once since the start.
  int64_t SpilledBytes() const { return share_.spilled.load(std::memory_order_relaxed); }
  int64_t PeakSpilledBytes() const { return share_.peak_spilled.load(std::memory_order_relaxed); }

 private:
  struct TTask {
    std::string name;
    int64_t listed_size = 0;
    int64_t longest = 0;  // TAheadLimits::LongestStream(listed_size)
    std::atomic<int64_t> read{0};
    bool done = false;        // under mutex_
    int32_t descriptors = 0;  // counted in descriptors_ (under mutex_)
    std::exception_ptr error;
    std::unique_ptr<TCompressedFile> result;
  };

  void Work();
  // Compresses task with codec; its outcome is stored in the task. after_block, when given, is
  // called after each block (on the caller's thread, one job).
  void Compress(lzss::TLzssCodec& codec, TZstdCompressor* zstd, TTask& task,
                const std::function<void()>* after_block);
  // Counts what a compressed task holds open from now on (under mutex_).
  void Finished(TTask& task);
  // Abandons the files under way and joins the threads.
  void Stop() noexcept;

  int32_t jobs_;
  std::function<void(int64_t)> check_length_;
  TAheadLimits limits_;
  std::atomic<int64_t> bytes_read_{0};
  std::atomic<bool> abandon_{false};
  TCopyShare share_;  // the stored copies' memory and temporary files

  mutable std::mutex mutex_;
  std::condition_variable work_ready_;  // a task to start, or the end
  std::condition_variable task_done_;
  std::deque<std::shared_ptr<TTask>> tasks_;  // submitted, not taken; the head is taken next
  size_t started_ = 0;                        // tasks_ at the front that a job has started
  int64_t longest_waiting_ = 0;  // the longest streams of tasks_ (the caller's thread only)
  int64_t descriptors_ = 0;      // held by tasks_, as counted in each task
  bool stopping_ = false;
  bool stop_starting_ = false;                // only the next file to take may still start
  std::unique_ptr<lzss::TLzssCodec> own_codec_;  // one job: the caller's codec
  std::unique_ptr<TZstdCompressor> own_zstd_;
  std::vector<std::thread> threads_;
};

}  // namespace salvor
