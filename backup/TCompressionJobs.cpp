/*
 * Compresses submitted files on worker threads, or on the caller's thread inside Take when there
 * is one job, and hands them back in submission order. Submit appends a shared task to tasks_,
 * workers claim tasks in order by advancing started_, and Take waits for the front task and then
 * pops it. mutex_ guards the queue, started_, done and the descriptor counts. longest_waiting_ is
 * touched only by the caller's thread. abandon_ is read after every block, so that Stop interrupts
 * files under way.
 */
#include "backup/TCompressionJobs.h"

#include <chrono>
#include <limits>

namespace salvor {

namespace {

// Thrown inside a job whose file is no longer wanted.
struct TAbandoned {};

// How often the engine's thread looks at the view while it waits for a file.
constexpr auto kWaitStep = std::chrono::milliseconds(40);

// Descriptors of a file under way: its source and its copy's temporary file.
constexpr int32_t kDescriptorsUnderWay = 2;

}  // namespace

int64_t TAheadLimits::LongestStream(int64_t listed) {
  if (listed <= 0) return 0;
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max() / 2;
  // Caps the result so it cannot overflow. Example: 100 listed bytes give 100 + 12 + 1 = 113.
  return listed >= kMost ? kMost : listed + listed / 8 + 1;
}

TCompressionJobs::TCompressionJobs(int32_t jobs, std::function<void(int64_t)> check_length,
                                   const TAheadLimits& limits)
    : jobs_(jobs < 1 ? 1 : jobs), check_length_(std::move(check_length)), limits_(limits) {
  share_.memory_left.store(limits_.memory_for_all, std::memory_order_relaxed);
  // With one job no thread starts, and Take compresses with these codecs. Only the codec that the
  // settings select is prepared.
  if (jobs_ == 1) {
    own_codec_ = std::make_unique<lzss::TLzssCodec>();
    if (limits_.zstd != nullptr) {
      own_zstd_ = std::make_unique<TZstdCompressor>();
    } else {
      own_codec_->Startup();
    }
    return;
  }
  threads_.reserve(static_cast<size_t>(jobs_));
  try {
    for (int32_t i = 0; i < jobs_; ++i) threads_.emplace_back([this] { Work(); });
  } catch (...) {
    // If a thread fails to start, the threads already running are joined before the exception
    // leaves the constructor.
    Stop();  // the threads already started
    throw;
  }
}

TCompressionJobs::~TCompressionJobs() { Stop(); }

void TCompressionJobs::Stop() noexcept {
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
    // Setting abandon_ makes each file under way stop at its next block, so the joins do not wait
    // for whole files.
    abandon_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
}

bool TCompressionJobs::RoomAhead(int64_t listed_size) const {
  if (tasks_.empty()) return true;  // the head, whatever it holds
  // With one job nothing waits beyond the head. With 4 jobs and 32 files per job, up to 128 files
  // may wait beyond it.
  const int32_t files_ahead = threads_.empty() ? 0 : limits_.files_per_job * jobs_;
  // Waiting() counts the head, so once this file is added, at most files_ahead files stand beyond
  // the head.
  if (Waiting() > files_ahead) return false;
  // Beyond the head: the streams of those already waiting behind it, and this one.
  const int64_t longest = TAheadLimits::LongestStream(listed_size);
  // The sum of the longest streams of all waiting tasks except the head.
  const int64_t behind_head = longest_waiting_ - tasks_.front()->longest;
  if (longest > limits_.bytes_ahead - behind_head) return false;
  const std::lock_guard<std::mutex> hold(mutex_);
  return descriptors_ + kDescriptorsUnderWay <= limits_.descriptors;
}

void TCompressionJobs::Submit(const std::string& name, int64_t listed_size) {
  auto task = std::make_shared<TTask>();
  task->name = name;
  task->listed_size = listed_size;
  task->longest = TAheadLimits::LongestStream(listed_size);
  task->descriptors = kDescriptorsUnderWay;
  longest_waiting_ += task->longest;
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    descriptors_ += task->descriptors;
    tasks_.push_back(std::move(task));
  }
  work_ready_.notify_one();
}

void TCompressionJobs::Finished(TTask& task) {
  const int32_t held = task.result && task.result->stored.Spilled() ? 1 : 0;
  // A copy that spilled keeps its temporary file open, so it keeps one descriptor. Example: a
  // finished task that held 2 descriptors and spilled gives back 1.
  descriptors_ -= task.descriptors - held;
  task.descriptors = held;
  task.done = true;
}

void TCompressionJobs::StopStarting() {
  const std::lock_guard<std::mutex> hold(mutex_);
  stop_starting_ = true;
}

int64_t TCompressionJobs::HeadBytesRead() const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return tasks_.empty() ? 0 : tasks_.front()->read.load(std::memory_order_relaxed);
}

std::unique_ptr<TCompressedFile> TCompressionJobs::Take(const std::function<void()>& waiting) {
  std::shared_ptr<TTask> task;
  if (threads_.empty()) {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      task = tasks_.front();
      // Marks the head as started, so that the decrement below leaves started_ at 0. Tasks_ must
      // not be empty here.
      started_ = 1;
    }
    waiting();
    Compress(*own_codec_, own_zstd_.get(), *task, &waiting);
    const std::lock_guard<std::mutex> hold(mutex_);
    Finished(*task);
  } else {
    std::unique_lock<std::mutex> lock(mutex_);
    task = tasks_.front();
    do {
      lock.unlock();
      waiting();
      lock.lock();
      if (task->done) break;
      // Wakes at least every kWaitStep, so that waiting() keeps running while a large file is
      // compressed.
      task_done_.wait_for(lock, kWaitStep, [&] { return task->done; });
    } while (!task->done);
  }
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    tasks_.pop_front();
    --started_;
    descriptors_ -= task->descriptors;
    task->descriptors = 0;
    longest_waiting_ -= task->longest;
  }
  // The error is rethrown only after the task has left the queue and its counts, so that the
  // bookkeeping stays right.
  if (task->error) std::rethrow_exception(task->error);
  return std::move(task->result);
}

void TCompressionJobs::Work() {
  lzss::TLzssCodec codec;
  std::unique_ptr<TZstdCompressor> zstd;
  std::exception_ptr broken;  // without its buffers, a job fails every file it takes
  try {
    if (limits_.zstd != nullptr) {
      zstd = std::make_unique<TZstdCompressor>();
    } else {
      codec.Startup();
    }
  } catch (...) {
    broken = std::current_exception();
  }
  for (;;) {
    std::shared_ptr<TTask> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      work_ready_.wait(lock, [&] {
        // After StopStarting, a job may still start the head, but only while started_ is 0.
        return stopping_ || (started_ < tasks_.size() && (!stop_starting_ || started_ == 0));
      });
      if (stopping_) return;
      task = tasks_[started_++];
    }
    if (broken) {
      // If the codec could not be prepared, each task this job takes fails with that error instead
      // of being compressed.
      task->error = broken;
    } else {
      Compress(codec, zstd.get(), *task, nullptr);
    }
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      Finished(*task);
    }
    task_done_.notify_all();
  }
}

void TCompressionJobs::Compress(lzss::TLzssCodec& codec, TZstdCompressor* zstd, TTask& task,
                                const std::function<void()>* after_block) {
  try {
    task.result = std::make_unique<TCompressedFile>(limits_.memory_per_file, &share_);
    const auto on_block = [&](int32_t count, int64_t length) {
      // TAbandoned leaves result empty with no error.
      if (abandon_.load(std::memory_order_relaxed)) throw TAbandoned();
      check_length_(length);
      task.read.store(length, std::memory_order_relaxed);
      bytes_read_.fetch_add(count, std::memory_order_relaxed);
      if (after_block != nullptr) (*after_block)();
    };
    if (zstd != nullptr) {
      CompressFileZstd(*zstd, task.name, task.listed_size, *limits_.zstd, *task.result, on_block);
    } else {
      CompressFile(codec, task.name, task.listed_size, limits_.store_raw, *task.result, on_block);
    }
  } catch (const TAbandoned&) {
    task.result.reset();
  } catch (...) {
    task.result.reset();
    task.error = std::current_exception();
  }
}

}  // namespace salvor
