// The speech queue: requests run one after another, in order, off the
// caller's thread; however many come while one runs, only a few wait, and
// the oldest waiting ones are dropped with a null answer.
#include "src/main/speech/speech_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tovik::app {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// What the requests did and were answered, in order.
struct Log {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> ran;
  std::vector<std::pair<int, json>> answers;
  bool released = false;

  void wait_for_answers(std::size_t n) {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, 10s, [&] { return answers.size() >= n; });
  }
};

SpeechQueue::Work work(Log& log, int n, bool hold = false) {
  return [&log, n, hold] {
    std::unique_lock lock(log.mutex);
    log.ran.push_back(std::to_string(n));
    log.changed.notify_all();
    if (hold) log.changed.wait(lock, [&] { return log.released; });
    return shell::CommandAnswer(json(n));
  };
}

SpeechQueue::Answer answer(Log& log, int n) {
  return [&log, n](shell::CommandAnswer a) {
    std::lock_guard lock(log.mutex);
    log.answers.emplace_back(n, a ? *a : json(a.error()));
    log.changed.notify_all();
  };
}

TEST(SpeechQueue, RunsInOrderOffTheCallersThread) {
  Log log;
  SpeechQueue queue;
  const auto caller = std::this_thread::get_id();
  std::thread::id ran_on;
  queue.push([&] { ran_on = std::this_thread::get_id(); return shell::CommandAnswer(json(0)); }, answer(log, 0));
  for (int n = 1; n <= 5; ++n) queue.push(work(log, n), answer(log, n));
  log.wait_for_answers(6);
  std::lock_guard lock(log.mutex);
  ASSERT_EQ(log.answers.size(), 6u);
  for (int n = 0; n <= 5; ++n) EXPECT_EQ(log.answers[n], std::make_pair(n, json(n)));
  EXPECT_NE(ran_on, caller);
}

TEST(SpeechQueue, AFloodKeepsOnlyTheNewestWaitingRequests) {
  Log log;
  SpeechQueue queue;
  queue.push(work(log, 0, /*hold=*/true), answer(log, 0));
  {
    // The first request runs (and holds) before the flood comes.
    std::unique_lock lock(log.mutex);
    ASSERT_TRUE(log.changed.wait_for(lock, 10s, [&] { return !log.ran.empty(); }));
  }
  const int flood = 1000;
  for (int n = 1; n <= flood; ++n) queue.push(work(log, n), answer(log, n));
  {
    // Everything but the newest waiting requests is answered already, null.
    std::lock_guard lock(log.mutex);
    ASSERT_EQ(log.answers.size(), flood - kMaxWaitingSpeech);
    for (std::size_t i = 0; i < log.answers.size(); ++i) {
      EXPECT_EQ(log.answers[i], std::make_pair(static_cast<int>(i) + 1, json(nullptr)));
    }
    log.released = true;
  }
  log.changed.notify_all();
  log.wait_for_answers(flood + 1);
  std::lock_guard lock(log.mutex);
  // The held one and the newest waiting ones ran, in order.
  std::vector<std::string> expected_runs = {"0"};
  for (int n = flood - static_cast<int>(kMaxWaitingSpeech) + 1; n <= flood; ++n) expected_runs.push_back(std::to_string(n));
  EXPECT_EQ(log.ran, expected_runs);
  ASSERT_EQ(log.answers.size(), static_cast<std::size_t>(flood) + 1);
  EXPECT_EQ(log.answers.back(), std::make_pair(flood, json(flood)));
}

}  // namespace
}  // namespace tovik::app
