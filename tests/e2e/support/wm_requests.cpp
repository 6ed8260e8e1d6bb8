/*
 * Opens a display connection, selects substructure notifications on the root window and lets one
 * thread turn matching client messages into WmStateRequest entries. The thread starts only after
 * the connection, the pipe and the atom are ready. Callers get copies of the entries, taken under
 * the mutex that the thread also holds while it appends.
 */
#include "tests/e2e/support/wm_requests.h"

#include <X11/Xlib.h>
#undef Status

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace tovik::e2e {

struct WmStateRecorder::Impl {
  Display* display = nullptr;
  Atom wm_state = None;
  std::atomic<bool> stop{false};
  int wake[2] = {-1, -1};  // the destructor writes here to end the thread
  mutable std::mutex mutex;
  std::vector<WmStateRequest> seen;
  std::thread reader;

  std::string atom_name(long atom) {
    if (atom == 0) return {};
    char* name = XGetAtomName(display, static_cast<Atom>(atom));
    std::string text = name != nullptr ? name : "";
    if (name != nullptr) XFree(name);
    return text;
  }

  void record(const XClientMessageEvent& message) {
    static const char* const kActions[] = {"remove", "add", "toggle"};
    WmStateRequest request;
    request.window = message.window;
    // The message carries the action in l[0] and up to two state atoms in l[1] and l[2]. For
    // example {1, fullscreen atom, 0} becomes "add" with one state, because atom 0 gives an empty
    // name.
    const long action = message.data.l[0];
    request.action = action >= 0 && action <= 2 ? kActions[action] : std::to_string(action);
    for (int i : {1, 2}) {
      std::string name = atom_name(message.data.l[i]);
      if (!name.empty()) request.states.push_back(std::move(name));
    }
    // Locked only now, so the round trips for the atom names do not hold up requests_of().
    std::lock_guard lock(mutex);
    seen.push_back(std::move(request));
  }

  void read_events() {
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake[0], POLLIN, 0}};
    while (!stop.load()) {
      // Drains Xlib's own queue before sleeping: events already read from the socket would not
      // wake poll().
      while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == wm_state && event.xclient.format == 32)
          record(event.xclient);
      }
      if (::poll(fds, 2, 200) < 0) break;
    }
  }

  // The order matters: the flag is set before the wake-up byte, and the thread is joined before
  // the display it uses is closed. The checks also let a half-built Impl go when start() returns
  // early.
  ~Impl() {
    stop.store(true);
    if (wake[1] >= 0) (void)!::write(wake[1], "x", 1);
    if (reader.joinable()) reader.join();
    if (display != nullptr) XCloseDisplay(display);
    for (int fd : wake)
      if (fd >= 0) ::close(fd);
  }
};

base::Result<std::unique_ptr<WmStateRecorder>> WmStateRecorder::start() {
  auto impl = std::make_unique<Impl>();
  impl->display = XOpenDisplay(nullptr);
  if (impl->display == nullptr) return base::err("cannot open the X display");
  if (::pipe(impl->wake) != 0) return base::err("cannot make a pipe");
  impl->wm_state = XInternAtom(impl->display, "_NET_WM_STATE", False);
  // Requests to a window manager are sent to the root with the substructure
  // masks; selecting the notify one receives them without being a manager.
  XSelectInput(impl->display, DefaultRootWindow(impl->display), SubstructureNotifyMask);
  // Makes the server process the selection before start() returns, so requests sent afterwards are
  // seen.
  XSync(impl->display, False);
  Impl* raw = impl.get();
  impl->reader = std::thread([raw] { raw->read_events(); });
  return std::unique_ptr<WmStateRecorder>(new WmStateRecorder(std::move(impl)));
}

WmStateRecorder::WmStateRecorder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WmStateRecorder::~WmStateRecorder() = default;

std::vector<WmStateRequest> WmStateRecorder::requests_of(unsigned long window) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<WmStateRequest> mine;
  for (const auto& request : impl_->seen)
    if (request.window == window) mine.push_back(request);
  return mine;
}

}  // namespace tovik::e2e
