// The threads that write small restored files.
#include "restore/TFileWriters.h"

#include <algorithm>
#include <utility>

namespace salvor {

TFileWriters::TFileWriters(int32_t threads, int64_t max_bytes) : max_bytes_(max_bytes) {
  // Each thread runs Work until the destructor sets stopping_ while waiting_ is empty.
  for (int32_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

TFileWriters::~TFileWriters() {
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
    // Jobs no thread has started are dropped here. A job already being written finishes, because
    // the joins below wait for it.
    waiting_.clear();
  }
  work_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void TFileWriters::Submit(TFileWrite file) {
  auto job = std::make_shared<TJob>();
  job->file = std::move(file);
  const auto size = static_cast<int64_t>(job->file.bytes.size());
  {
    std::unique_lock<std::mutex> hold(mutex_);
    // Waits until the new contents fit. With max_bytes_ 100 and 60 bytes queued, a 50-byte file
    // waits; a 500-byte file passes once nothing is queued.
    finished_.wait(hold, [&] { return bytes_ == 0 || bytes_ + size <= max_bytes_; });
    bytes_ += size;
    queued_.push_back(job);
    // queued_ keeps the order of Submit for the outcomes, while waiting_ is what the threads take
    // from.
    waiting_.push_back(std::move(job));
  }
  work_.notify_one();
}

void TFileWriters::Work() {
  for (;;) {
    std::shared_ptr<TJob> job;
    {
      std::unique_lock<std::mutex> hold(mutex_);
      work_.wait(hold, [&] { return stopping_ || !waiting_.empty(); });
      // This is reached empty only when stopping_ is set, so a thread leaves once no work is left
      // for it.
      if (waiting_.empty()) return;
      job = std::move(waiting_.front());
      waiting_.pop_front();
    }
    std::exception_ptr error;
    try {
      const std::vector<uint8_t>& bytes = job->file.bytes;
      ExpandIntoFile(*job->file.dir, job->file.name, job->file.stamp,
                     [&bytes](const WriteBlockProc& sink) {
                       if (!bytes.empty()) sink(bytes.data(), static_cast<int32_t>(bytes.size()));
                     });
    } catch (...) {
      error = std::current_exception();
    }
    const auto size = static_cast<int64_t>(job->file.bytes.size());
    std::vector<uint8_t>().swap(job->file.bytes);  // the memory goes back now, not when taken
    job->file.dir.reset();
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      job->error = std::move(error);
      job->done = true;
      // Subtracting under the mutex frees room that a blocked Submit sees when it wakes.
      bytes_ -= size;
    }
    // Wakes both a Submit waiting for room and a Finish waiting for every job to be done.
    finished_.notify_all();
  }
}

void TFileWriters::TakeFinished(const TOutcome& outcome) {
  for (;;) {
    std::shared_ptr<TJob> job;
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      // Stops at the first unfinished job even if later ones are done, so outcomes come back in
      // the order of Submit.
      if (queued_.empty() || !queued_.front()->done) return;
      job = std::move(queued_.front());
      queued_.pop_front();
    }
    // The outcome runs without the mutex held.
    outcome(job->file, job->error);
  }
}

void TFileWriters::Finish(const TOutcome& outcome) {
  std::deque<std::shared_ptr<TJob>> jobs;
  {
    std::unique_lock<std::mutex> hold(mutex_);
    // Needs the threads still running: only they mark jobs done.
    finished_.wait(hold, [&] {
      return std::all_of(queued_.begin(), queued_.end(), [](const auto& job) { return job->done; });
    });
    // The swap leaves queued_ empty, so no outcome is given twice.
    jobs.swap(queued_);
  }
  for (const auto& job : jobs) outcome(job->file, job->error);
}

}  // namespace salvor
