// The shell's process-wide task runtime: a worker pool for asynchronous
// commands, started on first use, and a separate pool for blocking work.
// Any thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace tovik::shell {

class Runtime {
 public:
  // The process-wide runtime; its pools start on first use.
  static Runtime& get();

  // Runs `task` on a worker thread.
  void spawn(std::function<void()> task);

  // Runs `work` on the blocking pool; when it ends, `then` runs on a worker
  // with its result, or with nothing when the work ended without delivering
  // one (it threw or was cancelled): the join failure. Workers never wait.
  template <class T>
  void spawn_blocking(std::function<T()> work, std::function<void(std::optional<T>)> then) {
    auto result = std::make_shared<std::optional<T>>();
    spawn_blocking_raw([work = std::move(work), result]() { *result = work(); },
                       [then = std::move(then), result](bool delivered) {
                         then(delivered ? std::move(*result) : std::nullopt);
                       });
  }

  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

 private:
  Runtime();
  ~Runtime();
  // `done(false)` when `work` threw.
  void spawn_blocking_raw(std::function<void()> work, std::function<void(bool)> done);
  struct Pools;
  std::unique_ptr<Pools> pools_;
};

}  // namespace tovik::shell
