// Listening sockets of the test servers on fixed loopback ports.
//
// httplib's default socket options set SO_REUSEPORT alone. A fixed port then
// stays taken for a minute after the last server on it stopped, while its
// closed connections linger in TIME_WAIT, and two servers could share it.
// SO_REUSEADDR alone binds over TIME_WAIT and still refuses a port another
// server is listening on.
#pragma once

#include <sys/socket.h>

#include <httplib.h>

namespace tovik::testing {

inline void reuse_address_only(httplib::Server& server) {
  server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
}

}  // namespace tovik::testing
