/*
 * Listens on loopback with one background thread and gives each client a thread of its own, which
 * reads the CONNECT request, replies 200 and then closes or relays bytes to a local port. These
 * threads and the accessors share one State: a mutex guards the recorded request lines, and an
 * atomic flag ends the accept and relay loops. Destruction sets the flag and joins the accept
 * thread, which first joins the client threads.
 */
#include "shared-signin/tests/support/connect_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "base/fd_io.h"
#include "base/unique_fd.h"

namespace tovik::signin::test_support {

struct ConnectProxy::State {
  base::UniqueFd listener;
  int port = 0;
  int tunnel_port = 0;
  std::atomic<bool> stopping{false};
  std::thread thread;
  std::vector<std::thread> tunnels;  // one per client, joined when the proxy stops
  mutable std::mutex mutex;
  std::vector<std::string> connects;

  void serve() {
    while (!stopping) {
      pollfd wait{listener.get(), POLLIN, 0};
      // The 50 ms limit lets the loop look at `stopping` again when nobody connects; a bare
      // accept() would block there.
      if (::poll(&wait, 1, 50) <= 0) continue;
      // The thread's lambda shares ownership of the descriptor, so the connection outlives this
      // pass of the loop. Only the accept thread touches `tunnels`, so it needs no lock.
      auto client = std::make_shared<base::UniqueFd>(::accept(listener.get(), nullptr, nullptr));
      if (client->valid()) tunnels.emplace_back([this, client] { handle(*client); });
    }
    for (std::thread& t : tunnels) t.join();
  }

  void handle(const base::UniqueFd& client) {
    std::string request;
    char buffer[4096];
    // One read may bring only part of the request, so it gathers up to the blank line. A client
    // that closes before that is not recorded.
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::read(client.get(), buffer, sizeof buffer);
      if (n <= 0) return;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    {
      std::lock_guard<std::mutex> guard(mutex);
      // Recorded before the reply goes out, so a client that has seen the 200 can already find its
      // line in connects().
      connects.push_back(request.substr(0, request.find("\r\n")));
    }
    if (!base::write_all(client.get(), "HTTP/1.1 200 Connection established\r\n\r\n")) return;
    if (tunnel_port == 0) return;  // closing the client drops the tunnel
    base::UniqueFd server(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(tunnel_port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(server.get(), reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) return;
    relay(client.get(), server.get());
  }

  // Copies bytes both ways until one side closes.
  void relay(int a, int b) {
    char buffer[16384];
    for (;;) {
      pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
      // A quiet tunnel wakes every 100 ms to look at `stopping`; both revents are then 0 and the
      // loop below skips them.
      if (::poll(fds, 2, 100) < 0 || stopping) return;
      for (int i = 0; i < 2; ++i) {
        // Hang-ups and errors are read as well, so that a closed side shows up as n <= 0 and ends
        // the relay.
        if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
        if (n <= 0) return;
        if (!base::write_all(fds[1 - i].fd, std::string_view(buffer, static_cast<std::size_t>(n)))) return;
      }
    }
  }
};

ConnectProxy::ConnectProxy(int tunnel_port) : state_(std::make_shared<State>()) {
  state_->tunnel_port = tunnel_port;
  state_->listener = base::UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // The port stays 0, so the system picks a free one and getsockname() reads it back for url().
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(state_->listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::listen(state_->listener.get(), 8) == 0 &&
      ::getsockname(state_->listener.get(), reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    state_->port = ntohs(address.sin_port);
  }
  state_->thread = std::thread([state = state_] { state->serve(); });
}

ConnectProxy::~ConnectProxy() {
  state_->stopping = true;
  state_->thread.join();
}

std::string ConnectProxy::url() const { return "http://127.0.0.1:" + std::to_string(state_->port); }

std::vector<std::string> ConnectProxy::connects() const {
  std::lock_guard<std::mutex> guard(state_->mutex);
  return state_->connects;
}

}  // namespace tovik::signin::test_support
