// The speech tool's runs for the speech commands, one request after another
// on a thread of their own, so that the commands never hold the GUI thread
// while the tool starts and ends. What a page can queue is bounded: at most
// kMaxWaitingSpeech requests wait, and one more drops the oldest waiting one,
// which is answered null. Every speak and every stop cancels what was being
// said, so a request that waited behind later ones would have been cut off
// at once anyway. One queue lives in the shell's managed state. Any thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "window-shell/command_table.h"

namespace tovik::app {

inline constexpr std::size_t kMaxWaitingSpeech = 16;

class SpeechQueue {
 public:
  using Work = std::function<shell::CommandAnswer()>;
  using Answer = std::function<void(shell::CommandAnswer)>;

  SpeechQueue();

  // Queues `work`; `answer` gets what it gives, or null when it was dropped.
  // Both run on the queue's thread, except the answer of a request dropped
  // here, which runs on the caller's before push() returns.
  void push(Work work, Answer answer);

 private:
  struct Shared;
  // The queue's thread: runs what waits, oldest first, for ever.
  [[noreturn]] static void serve(const std::shared_ptr<Shared>& shared);
  std::shared_ptr<Shared> shared_;
};

}  // namespace tovik::app
