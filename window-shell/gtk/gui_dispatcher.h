// Hands work to the GUI thread: the one thread that runs the event loop and
// makes every GTK and WebKit call. Tasks are queued on the default main
// context as idle sources of one priority, so they run in the order they were
// posted. Any thread may post; only the GUI thread runs tasks.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include <glib.h>

#include "base/mutex.h"
#include "base/result.h"

namespace tovik::shell {

class GuiDispatcher {
 public:
  // The calling thread becomes the GUI thread.
  GuiDispatcher();
  GuiDispatcher(const GuiDispatcher&) = delete;
  GuiDispatcher& operator=(const GuiDispatcher&) = delete;

  bool on_gui_thread() const { return g_thread_self() == gui_thread_; }
  // Ends the process with a report when called off the GUI thread; every
  // function that touches GTK or WebKit calls it first.
  void require_gui_thread(const char* where) const;

  // Queues `task` for the GUI thread, also when called there (close and exit
  // use this to stay out of the caller's stack). False, with `task` dropped,
  // once the loop has ended. A task dropped unrun is destroyed, never called.
  bool post(std::function<void()> task, int priority = G_PRIORITY_DEFAULT);

  // Runs `query` on the GUI thread and waits for its answer: at once when
  // called there, posted otherwise. Fails with `loop_gone` when the loop has
  // ended before the query ran.
  template <class T>
  base::Result<T> query(std::function<base::Result<T>()> query, const std::string& loop_gone);

  // GUI thread. After this nothing more runs: queued tasks are destroyed
  // unrun (their waiters fail) and later posts fail.
  void end_loop();
  bool loop_ended() const { return ended_.load(std::memory_order_acquire); }

 private:
  struct Task;
  static gboolean run_task(gpointer data);
  static void drop_task(gpointer data);

  GThread* const gui_thread_;
  std::atomic<bool> ended_{false};
  base::Mutex mutex_;
  std::unordered_set<GSource*> queued_ GUARDED_BY(mutex_);
};

namespace detail {
// The answer slot of one waiting query.
template <class T>
struct QueryWait {
  base::Mutex mutex;
  std::condition_variable done;
  std::optional<base::Result<T>> answer GUARDED_BY(mutex);
  bool abandoned GUARDED_BY(mutex) = false;
};
}  // namespace detail

template <class T>
base::Result<T> GuiDispatcher::query(std::function<base::Result<T>()> query, const std::string& loop_gone) {
  if (on_gui_thread()) return query();
  auto wait = std::make_shared<detail::QueryWait<T>>();
  // The guard marks the query abandoned when the task is destroyed without
  // having answered (the loop ended first).
  struct Guard {
    std::shared_ptr<detail::QueryWait<T>> wait;
    ~Guard() {
      if (!wait) return;
      base::MutexLock lock(wait->mutex);
      if (!wait->answer) wait->abandoned = true;
      wait->done.notify_all();
    }
  };
  auto guard = std::make_shared<Guard>();
  guard->wait = wait;
  bool posted = post([guard, query = std::move(query)]() {
    auto answer = query();
    base::MutexLock lock(guard->wait->mutex);
    guard->wait->answer.emplace(std::move(answer));
  });
  guard.reset();
  if (!posted) return base::err(loop_gone);
  base::MutexLock lock(wait->mutex);
  while (!wait->answer.has_value() && !wait->abandoned) lock.wait(wait->done);
  if (!wait->answer) return base::err(loop_gone);
  return std::move(*wait->answer);
}

}  // namespace tovik::shell
