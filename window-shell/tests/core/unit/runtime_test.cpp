#include "window-shell/runtime.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tovik::shell {
namespace {

using namespace std::chrono_literals;

// A count that tests wait on. The bound on the wait only turns a hang
// (a lost or starved task) into a failure; it measures nothing.
class Counter {
 public:
  // Notifies under the lock, so that a waiter that then destroys the counter
  // cannot do so while this is still inside it.
  void add(int n = 1) {
    std::lock_guard lock(mutex_);
    count_ += n;
    changed_.notify_all();
  }
  bool wait_for_at_least(int n) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 20s, [&] { return count_ >= n; });
  }
  int value() {
    std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

// Holds every thread that waits on it until opened.
class Gate {
 public:
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// Opens a gate when the test leaves, also on a failed assertion, so that no
// held thread outlives the test's locals.
struct OpenOnExit {
  Gate& gate;
  ~OpenOnExit() { gate.open(); }
};

// Thread ids recorded from several threads.
class Ids {
 public:
  void add(std::thread::id id) {
    std::lock_guard lock(mutex_);
    ids_.insert(id);
  }
  std::set<std::thread::id> get() {
    std::lock_guard lock(mutex_);
    return ids_;
  }

 private:
  std::mutex mutex_;
  std::set<std::thread::id> ids_;
};

// The documented worker count: one per core, between 2 and 8.
unsigned expected_workers() { return std::clamp(std::thread::hardware_concurrency(), 2u, 8u); }

TEST(Runtime, EverySpawnedTaskRunsAlsoWhenSpawnedFromManyThreads) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 2000;
  Counter ran;
  std::vector<std::thread> spawners;
  for (int t = 0; t < kThreads; ++t) {
    spawners.emplace_back([&] {
      for (int i = 0; i < kPerThread; ++i) Runtime::get().spawn([&] { ran.add(); });
    });
  }
  for (auto& s : spawners) s.join();
  ASSERT_TRUE(ran.wait_for_at_least(kThreads * kPerThread));
  EXPECT_EQ(ran.value(), kThreads * kPerThread);
}

TEST(Runtime, TasksSpawnedFromTasksRun) {
  Counter ran;
  Runtime::get().spawn([&] {
    for (int i = 0; i < 100; ++i) Runtime::get().spawn([&] { ran.add(); });
  });
  EXPECT_TRUE(ran.wait_for_at_least(100));
}

// With every worker held, blocking work still runs, on a thread that is no
// worker; its continuation waits for a worker and runs on one.
TEST(Runtime, BlockingWorkRunsOffTheWorkersAndHandsBackToAWorker) {
  const unsigned workers = expected_workers();
  Gate release_workers;
  Counter holding;
  Counter released;
  OpenOnExit release_on_exit{release_workers};
  Ids worker_ids;
  for (unsigned i = 0; i < workers; ++i) {
    Runtime::get().spawn([&] {
      worker_ids.add(std::this_thread::get_id());
      holding.add();
      release_workers.wait();
      released.add();
    });
  }
  ASSERT_TRUE(holding.wait_for_at_least(static_cast<int>(workers)));
  ASSERT_EQ(worker_ids.get().size(), workers);

  Ids work_ids;
  Ids continuation_ids;
  Counter work_done;
  Counter continued;
  std::optional<int> delivered;
  Runtime::get().spawn_blocking<int>(
      [&] {
        work_ids.add(std::this_thread::get_id());
        work_done.add();
        return 42;
      },
      [&](std::optional<int> result) {
        delivered = result;
        continuation_ids.add(std::this_thread::get_id());
        continued.add();
      });
  ASSERT_TRUE(work_done.wait_for_at_least(1));
  EXPECT_EQ(continued.value(), 0) << "the continuation ran while every worker was held";

  release_workers.open();
  ASSERT_TRUE(continued.wait_for_at_least(1));
  ASSERT_TRUE(released.wait_for_at_least(static_cast<int>(workers)));
  EXPECT_EQ(delivered, std::optional<int>(42));
  auto on_worker = worker_ids.get();
  ASSERT_EQ(work_ids.get().size(), 1u);
  ASSERT_EQ(continuation_ids.get().size(), 1u);
  EXPECT_FALSE(on_worker.count(*work_ids.get().begin())) << "blocking work ran on a worker";
  EXPECT_TRUE(on_worker.count(*continuation_ids.get().begin())) << "continuation ran off the workers";
}

TEST(Runtime, ThrowingBlockingWorkIsTheJoinFailure) {
  struct Case {
    const char* name;
    std::function<std::string()> work;
    std::optional<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"delivers", [] { return std::string("value"); }, std::string("value")},
      {"throws a std::exception", []() -> std::string { throw std::runtime_error("boom"); }, std::nullopt},
      {"throws something else", []() -> std::string { throw 7; }, std::nullopt},
  };
  for (const auto& c : cases) {
    Counter continued;
    std::optional<std::string> got = std::string("untouched");
    Runtime::get().spawn_blocking<std::string>(c.work, [&](std::optional<std::string> result) {
      got = std::move(result);
      continued.add();
    });
    ASSERT_TRUE(continued.wait_for_at_least(1)) << c.name;
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST(Runtime, AThrowingTaskOrContinuationDoesNotStopThePool) {
  const int workers = static_cast<int>(expected_workers());
  // More throwing tasks than workers: were a worker lost to each, none
  // would be left for the tasks after them.
  for (int i = 0; i < workers * 2; ++i) {
    Runtime::get().spawn([] { throw std::runtime_error("task failed on purpose"); });
    Runtime::get().spawn([] { throw 1; });
    Runtime::get().spawn_blocking<int>([] { return 1; },
                                       [](std::optional<int>) { throw std::logic_error("continuation failed"); });
  }
  Counter ran;
  for (int i = 0; i < workers * 4; ++i) Runtime::get().spawn([&] { ran.add(); });
  EXPECT_TRUE(ran.wait_for_at_least(workers * 4));
}

// 200 blocking jobs that stay blocked until a quick task has run: the task
// can only run if the blocking jobs hold no worker.
TEST(Runtime, ABurstOfSlowBlockingWorkDoesNotStarveSpawn) {
  constexpr int kJobs = 200;
  Gate release_jobs;
  Counter started;
  Counter continued;
  std::atomic<int> delivered{0};
  OpenOnExit release_on_exit{release_jobs};
  for (int i = 0; i < kJobs; ++i) {
    Runtime::get().spawn_blocking<int>(
        [&] {
          started.add();
          release_jobs.wait();
          return 1;
        },
        [&](std::optional<int> result) {
          if (result) delivered += *result;
          continued.add();
        });
  }
  // At least as many as the blocking pool's cap are held before the quick
  // task is spawned.
  ASSERT_TRUE(started.wait_for_at_least(64));

  Counter quick;
  Runtime::get().spawn([&] { quick.add(); });
  bool quick_ran = quick.wait_for_at_least(1);
  release_jobs.open();
  EXPECT_TRUE(quick_ran) << "spawn starved by blocking work";
  ASSERT_TRUE(continued.wait_for_at_least(kJobs));
  EXPECT_EQ(started.value(), kJobs);
  EXPECT_EQ(delivered.load(), kJobs);
}

// The runtime is never torn down: a process that exits while workers and
// blocking threads are busy must end with its own code, not a crash.
TEST(RuntimeDeathTest, ExitWhileThreadsRunEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(20);  // a hung exit ends the child by signal: a failure, not a hang
        // Leaked like the runtime: destroying a condition variable that
        // threads wait on blocks the exit.
        static Gate& never = *new Gate;
        static Counter& busy = *new Counter;
        for (int i = 0; i < 4; ++i) {
          Runtime::get().spawn([] {
            busy.add();
            never.wait();
          });
          Runtime::get().spawn_blocking<int>(
              [] {
                busy.add();
                never.wait();
                return 0;
              },
              [](std::optional<int>) {});
        }
        for (int i = 0; i < 100; ++i) Runtime::get().spawn([] { busy.add(0); });
        if (!busy.wait_for_at_least(8)) std::exit(3);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tovik::shell
