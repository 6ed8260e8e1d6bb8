// A small HTTPS proxy on loopback for the tests: it answers every CONNECT
// with "200 Connection established" and then either carries the tunnel to a
// port on 127.0.0.1 or drops it at once (a tunnel that fails after the
// proxy's own reply). It records the CONNECT targets it was asked for.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tovik::signin::test_support {

class ConnectProxy {
 public:
  // `tunnel_port` 0: every tunnel is dropped right after the proxy's reply.
  explicit ConnectProxy(int tunnel_port);
  ~ConnectProxy();
  ConnectProxy(const ConnectProxy&) = delete;
  ConnectProxy& operator=(const ConnectProxy&) = delete;

  // "http://127.0.0.1:<port>", for https_proxy.
  std::string url() const;
  // The request lines of the CONNECTs received ("CONNECT host:port HTTP/1.1").
  std::vector<std::string> connects() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace tovik::signin::test_support
