#include "window-shell/gtk/gui_dispatcher.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tovik::shell {

struct GuiDispatcher::Task {
  GuiDispatcher* owner;
  GSource* source;
  std::function<void()> fn;
};

GuiDispatcher::GuiDispatcher() : gui_thread_(g_thread_self()) {}

void GuiDispatcher::require_gui_thread(const char* where) const {
  if (on_gui_thread()) return;
  std::fprintf(stderr, "window shell: %s called off the GUI thread\n", where);
  std::fflush(stderr);
  std::abort();
}

// An idle source rather than g_main_context_invoke_full: invoke runs the
// function on the calling thread whenever that thread can acquire the
// context (before the loop runs, or after it ended), which would put GTK
// calls on a foreign thread.
bool GuiDispatcher::post(std::function<void()> fn, int priority) {
  auto* task = new Task{this, nullptr, std::move(fn)};
  base::MutexLock lock(mutex_);
  if (ended_.load(std::memory_order_relaxed)) {
    delete task;
    return false;
  }
  GSource* source = g_idle_source_new();
  task->source = source;
  g_source_set_priority(source, priority);
  g_source_set_callback(source, &GuiDispatcher::run_task, task, &GuiDispatcher::drop_task);
  queued_.insert(source);
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);  // the context keeps it until it has run
  return true;
}

gboolean GuiDispatcher::run_task(gpointer data) {
  auto* task = static_cast<Task*>(data);
  {
    base::MutexLock lock(task->owner->mutex_);
    task->owner->queued_.erase(task->source);
  }
  task->fn();
  return G_SOURCE_REMOVE;
}

void GuiDispatcher::drop_task(gpointer data) { delete static_cast<Task*>(data); }

void GuiDispatcher::end_loop() {
  require_gui_thread("GuiDispatcher::end_loop");
  std::vector<GSource*> unrun;
  {
    base::MutexLock lock(mutex_);
    ended_.store(true, std::memory_order_release);
    unrun.assign(queued_.begin(), queued_.end());
    queued_.clear();
  }
  for (GSource* source : unrun) g_source_destroy(source);
}

}  // namespace tovik::shell
