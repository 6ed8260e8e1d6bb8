// The process-wide task runtime: a fixed pool of workers for asynchronous
// commands and a growing pool of threads for blocking work, so that blocking
// work never holds a worker. Threads are detached and never joined: the
// runtime is leaked on purpose and lives until the process ends, so a process
// exit while tasks run finds every mutex and queue still in place.
#include "window-shell/runtime.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/mutex.h"

namespace tovik::shell {
namespace {

// Workers: one per core, at least two so that a task that waits (the
// remote-desktop commands wait for their child processes) does not stop all
// others, at most eight since the page's commands are few.
constexpr unsigned kMinWorkers = 2;
constexpr unsigned kMaxWorkers = 8;
// Blocking threads: started when work waits and no thread is idle, up to this
// many; further work queues until one frees.
constexpr std::size_t kMaxBlockingThreads = 64;
// A blocking thread with nothing to do for this long ends.
constexpr std::chrono::seconds kBlockingIdleExit{5};

unsigned worker_count() {
  return std::clamp(std::thread::hardware_concurrency(), kMinWorkers, kMaxWorkers);
}

// One line on stderr, written at once so that lines of threads do not mix.
void report(std::string_view what, std::string_view detail = {}) {
  std::string line = "tovik runtime: " + std::string(what) + std::string(detail) + "\n";
  std::fputs(line.c_str(), stderr);
}

// Runs `fn`, turning any exception into false. The unwinding that ends a
// cancelled thread must pass through.
template <class Fn>
bool run_guarded(Fn& fn, const char* what) {
  try {
    fn();
    return true;
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (const std::exception& e) {
    if (what) report(what, std::string(": ") + e.what());
  } catch (...) {
    if (what) report(what, ": unknown exception");
  }
  return false;
}

// Starts a detached thread running `fn`; false, reported, when the system
// refuses one.
template <class Fn>
bool start_detached(Fn fn, const char* kind) {
  try {
    std::thread(std::move(fn)).detach();
    return true;
  } catch (const std::system_error& e) {
    report(kind, std::string(": ") + e.what());
    return false;
  }
}

class WorkerPool {
 public:
  WorkerPool() {
    unsigned wanted = worker_count();
    unsigned started = 0;
    for (unsigned i = 0; i < wanted; ++i) {
      if (start_detached([this] { loop(); }, "unable to start a worker thread")) ++started;
    }
    if (started == 0) {
      // Without a single worker no asynchronous command could ever answer.
      report("no worker thread could be started");
      std::abort();
    }
  }

  void push(std::function<void()> task) {
    {
      base::MutexLock lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    ready_.notify_one();
  }

 private:
  [[noreturn]] void loop() {
    for (;;) {
      std::function<void()> task;
      {
        base::MutexLock lock(mutex_);
        while (tasks_.empty()) lock.wait(ready_);
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      run_guarded(task, "a task ended with an exception");
    }
  }

  base::Mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_ GUARDED_BY(mutex_);
};

class BlockingPool {
 public:
  explicit BlockingPool(WorkerPool& workers) : workers_(workers) {}

  void push(std::function<void()> work, std::function<void(bool)> done) {
    std::vector<Job> cancelled;
    {
      base::MutexLock lock(mutex_);
      jobs_.push_back({std::move(work), std::move(done)});
      if (idle_ < jobs_.size() && threads_ < kMaxBlockingThreads) {
        if (start_detached([this] { loop(); }, "unable to start a blocking thread")) {
          ++threads_;
        } else if (threads_ == 0) {
          // With no thread left to run them, the queued jobs will never
          // deliver: cancel them rather than leave their callers waiting.
          cancelled.assign(std::make_move_iterator(jobs_.begin()), std::make_move_iterator(jobs_.end()));
          jobs_.clear();
        }
      }
    }
    ready_.notify_one();
    for (Job& job : cancelled) finish(std::move(job.done), false);
  }

 private:
  struct Job {
    std::function<void()> work;
    std::function<void(bool)> done;
  };

  void loop() {
    base::MutexLock lock(mutex_);
    for (;;) {
      ++idle_;
      const auto give_up = std::chrono::steady_clock::now() + kBlockingIdleExit;
      bool woken = true;
      while (jobs_.empty()) {
        if (!lock.wait_until(ready_, give_up)) {
          woken = !jobs_.empty();
          break;
        }
      }
      --idle_;
      if (!woken) {
        --threads_;
        return;
      }
      Job job = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      // A throwing work is the join failure: its caller learns of it through
      // `done(false)`, so nothing is reported here.
      bool delivered = run_guarded(job.work, nullptr);
      job.work = nullptr;  // release what the work captured before handing back
      finish(std::move(job.done), delivered);
      lock.lock();
    }
  }

  // The continuation always runs on a worker, never on the blocking thread.
  void finish(std::function<void(bool)> done, bool delivered) {
    workers_.push([done = std::move(done), delivered] { done(delivered); });
  }

  WorkerPool& workers_;
  base::Mutex mutex_;
  std::condition_variable ready_;
  std::deque<Job> jobs_ GUARDED_BY(mutex_);
  std::size_t threads_ GUARDED_BY(mutex_) = 0;
  std::size_t idle_ GUARDED_BY(mutex_) = 0;
};

}  // namespace

struct Runtime::Pools {
  WorkerPool workers;
  BlockingPool blocking{workers};
};

Runtime& Runtime::get() {
  // Leaked: threads still running at exit must not find it destroyed.
  static Runtime* const runtime = new Runtime();
  return *runtime;
}

Runtime::Runtime() : pools_(std::make_unique<Pools>()) {}

Runtime::~Runtime() = default;

void Runtime::spawn(std::function<void()> task) { pools_->workers.push(std::move(task)); }

void Runtime::spawn_blocking_raw(std::function<void()> work, std::function<void(bool)> done) {
  pools_->blocking.push(std::move(work), std::move(done));
}

}  // namespace tovik::shell
