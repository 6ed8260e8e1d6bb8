/*
 * Runs speech requests in order on one detached thread, started by the first push. Callers and
 * that thread meet only in Shared, where the mutex guards the deque and the running flag, and wake
 * signals new work.
 */
#include "src/main/speech/speech_queue.h"

#include <condition_variable>
#include <deque>
#include <optional>
#include <utility>

#include "base/mutex.h"
#include "src/common/detached_thread.h"

namespace tovik::app {

struct Request {
  SpeechQueue::Work work;
  SpeechQueue::Answer answer;
};

// Shared with the queue's thread, which outlives nothing it needs.
struct SpeechQueue::Shared {
  base::Mutex mutex;
  std::condition_variable wake;
  std::deque<Request> waiting GUARDED_BY(mutex);
  bool running GUARDED_BY(mutex) = false;
};

void SpeechQueue::serve(const std::shared_ptr<Shared>& shared) {
  for (;;) {
    Request next;
    {
      base::MutexLock lock(shared->mutex);
      while (shared->waiting.empty()) lock.wait(shared->wake);
      next = std::move(shared->waiting.front());
      shared->waiting.pop_front();
    }
    // Runs outside the lock, so push() is not held up while the tool runs.
    next.answer(next.work());
  }
}

SpeechQueue::SpeechQueue() : shared_(std::make_shared<Shared>()) {}

void SpeechQueue::push(Work work, Answer answer) {
  std::optional<Request> dropped;
  {
    base::MutexLock lock(shared_->mutex);
    if (!shared_->running) {
      shared_->running = true;
      // The lambda holds its own shared_ptr, so Shared stays alive even after the SpeechQueue is
      // gone.
      start_detached_thread("speech queue", [shared = shared_] { serve(shared); });
    }
    // The request being run has already left the deque and does not count towards the 16.
    if (shared_->waiting.size() >= kMaxWaitingSpeech) {
      dropped = std::move(shared_->waiting.front());
      shared_->waiting.pop_front();
    }
    shared_->waiting.push_back({std::move(work), std::move(answer)});
  }
  shared_->wake.notify_one();
  // Answered after the lock is released, so the callback may call push() again without deadlock.
  if (dropped) dropped->answer(nlohmann::json(nullptr));
}

}  // namespace tovik::app
