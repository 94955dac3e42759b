// The backup's compression jobs: files are compressed up to N at a time, each job on its own thread
// with its own codec, and handed back strictly in the order they were submitted, so that the
// archive is the same whatever N. With one job there is no thread: the file is compressed on the
// caller's thread inside Take. Submit and Take are called from one thread (the engine's); the
// jobs never call the view.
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
#include "compression/TLzssCodec.h"

namespace salvor {

class TCompressionJobs {
 public:
  // Bytes of a file's stored copy kept in memory before the rest goes to a temporary file.
  static constexpr int64_t kMemoryPerFile = 2 * 1024 * 1024;
  // Bytes of stored copies that all the files under way or waiting for their turn keep in memory
  // together; beyond it their copies go to temporary files.
  static constexpr int64_t kMemoryForAll = 24 * 1024 * 1024;
  // Files that may be submitted beyond the one that Take hands back next, per job. Many: a large
  // file at the head must not leave the other jobs idle while it is compressed.
  static constexpr int32_t kAheadPerJob = 32;
  // Listed bytes of the files submitted beyond the one that Take hands back next, past which no
  // more are submitted: what is compressed ahead of the writer waits in memory or in temporary
  // files, and a tree of large files must not fill the temporary directory.
  static constexpr int64_t kBytesAhead = 64 * 1024 * 1024;

  // jobs >= 1. check_length(length) is called on the job's thread with the bytes read so far of a
  // file and throws when the file is longer than an archive may record.
  TCompressionJobs(int32_t jobs, std::function<void(int64_t)> check_length);
  // Abandons the files under way (each at its next block) and joins the threads.
  ~TCompressionJobs();
  TCompressionJobs(const TCompressionJobs&) = delete;
  TCompressionJobs& operator=(const TCompressionJobs&) = delete;

  // How many files may be submitted beyond the one that Take will hand back next: with
  // kMemoryForAll, this bounds what finished files that wait for their turn hold.
  int32_t Ahead() const { return threads_.empty() ? 0 : kAheadPerJob * jobs_; }
  // Files submitted and not taken yet.
  int32_t Waiting() const { return static_cast<int32_t>(tasks_.size()); }
  // Listed bytes of the files submitted and not taken, but for the one that Take hands back next.
  int64_t BytesAhead() const {
    return tasks_.empty() ? 0 : waiting_bytes_ - tasks_.front()->listed_size;
  }
  // Whether one more file may be submitted now: the next file to take always; beyond it, within
  // Ahead() files and kBytesAhead bytes.
  bool RoomAhead() const {
    return tasks_.empty() || (Waiting() <= Ahead() && BytesAhead() < kBytesAhead);
  }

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

 private:
  struct TTask {
    std::string name;
    int64_t listed_size = 0;
    std::atomic<int64_t> read{0};
    bool done = false;  // under mutex_
    std::exception_ptr error;
    std::unique_ptr<TCompressedFile> result;
  };

  void Work();
  // Compresses task with codec; its outcome is stored in the task. after_block, when given, is
  // called after each block (on the caller's thread, one job).
  void Compress(lzss::TLzssCodec& codec, TTask& task, const std::function<void()>* after_block);
  // Abandons the files under way and joins the threads.
  void Stop() noexcept;

  int32_t jobs_;
  std::function<void(int64_t)> check_length_;
  std::atomic<int64_t> bytes_read_{0};
  std::atomic<bool> abandon_{false};
  std::atomic<int64_t> memory_left_{kMemoryForAll};  // the stored copies' shared budget

  mutable std::mutex mutex_;
  std::condition_variable work_ready_;  // a task to start, or the end
  std::condition_variable task_done_;
  std::deque<std::shared_ptr<TTask>> tasks_;  // submitted, not taken; the head is taken next
  size_t started_ = 0;                        // tasks_ at the front that a job has started
  int64_t waiting_bytes_ = 0;                 // listed bytes of tasks_ (the caller's thread only)
  bool stopping_ = false;
  bool stop_starting_ = false;                // only the next file to take may still start
  std::unique_ptr<lzss::TLzssCodec> own_codec_;  // one job: the caller's codec
  std::vector<std::thread> threads_;
};

}  // namespace salvor
