#include "backup/TCompressionJobs.h"

#include <chrono>

namespace salvor {

namespace {

// Thrown inside a job whose file is no longer wanted.
struct TAbandoned {};

// How often the engine's thread looks at the view while it waits for a file.
constexpr auto kWaitStep = std::chrono::milliseconds(40);

}  // namespace

TCompressionJobs::TCompressionJobs(int32_t jobs, std::function<void(int64_t)> check_length)
    : jobs_(jobs < 1 ? 1 : jobs), check_length_(std::move(check_length)) {
  if (jobs_ == 1) {
    own_codec_ = std::make_unique<lzss::TLzssCodec>();
    own_codec_->Startup();
    return;
  }
  threads_.reserve(static_cast<size_t>(jobs_));
  try {
    for (int32_t i = 0; i < jobs_; ++i) threads_.emplace_back([this] { Work(); });
  } catch (...) {
    Stop();  // the threads already started
    throw;
  }
}

TCompressionJobs::~TCompressionJobs() { Stop(); }

void TCompressionJobs::Stop() noexcept {
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
    abandon_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
  threads_.clear();
}

void TCompressionJobs::Submit(const std::string& name, int64_t listed_size) {
  auto task = std::make_shared<TTask>();
  task->name = name;
  task->listed_size = listed_size;
  waiting_bytes_ += listed_size;
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    tasks_.push_back(std::move(task));
  }
  work_ready_.notify_one();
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
      started_ = 1;
    }
    waiting();
    Compress(*own_codec_, *task, &waiting);
  } else {
    std::unique_lock<std::mutex> lock(mutex_);
    task = tasks_.front();
    do {
      lock.unlock();
      waiting();
      lock.lock();
      if (task->done) break;
      task_done_.wait_for(lock, kWaitStep, [&] { return task->done; });
    } while (!task->done);
  }
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    tasks_.pop_front();
    --started_;
    waiting_bytes_ -= task->listed_size;
  }
  if (task->error) std::rethrow_exception(task->error);
  return std::move(task->result);
}

void TCompressionJobs::Work() {
  lzss::TLzssCodec codec;
  std::exception_ptr broken;  // without its buffers, a job fails every file it takes
  try {
    codec.Startup();
  } catch (...) {
    broken = std::current_exception();
  }
  for (;;) {
    std::shared_ptr<TTask> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      work_ready_.wait(lock, [&] {
        return stopping_ || (started_ < tasks_.size() && (!stop_starting_ || started_ == 0));
      });
      if (stopping_) return;
      task = tasks_[started_++];
    }
    if (broken) {
      task->error = broken;
    } else {
      Compress(codec, *task, nullptr);
    }
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      task->done = true;
    }
    task_done_.notify_all();
  }
}

void TCompressionJobs::Compress(lzss::TLzssCodec& codec, TTask& task,
                                const std::function<void()>* after_block) {
  try {
    task.result = std::make_unique<TCompressedFile>(kMemoryPerFile, &memory_left_);
    CompressFile(codec, task.name, task.listed_size, *task.result,
                 [&](int32_t count, int64_t length) {
                   if (abandon_.load(std::memory_order_relaxed)) throw TAbandoned();
                   check_length_(length);
                   task.read.store(length, std::memory_order_relaxed);
                   bytes_read_.fetch_add(count, std::memory_order_relaxed);
                   if (after_block != nullptr) (*after_block)();
                 });
  } catch (const TAbandoned&) {
    task.result.reset();
  } catch (...) {
    task.result.reset();
    task.error = std::current_exception();
  }
}

}  // namespace salvor
