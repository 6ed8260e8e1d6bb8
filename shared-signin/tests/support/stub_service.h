// A loopback HTTPS stand-in of the family service's sign-in API for the
// tests: it answers each path as scripted (including never answering, or
// stalling in the body after the status) and records every request it gets.
// The server certificate comes from the test PKI ($TOVIK_TEST_PKI_DIR).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tovik::signin::test_support {

struct StubReply {
  enum class Mode {
    Answer,       // the status and the whole body
    NeverAnswer,  // accept the request, then send nothing at all
    StallInBody,  // send the status, headers and the start of the body, then nothing
  };
  int status = 200;
  std::string body;
  Mode mode = Mode::Answer;
};

struct RecordedRequest {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> headers;  // as received, in order
  std::string body;

  // The value of the header named `name` (any case); "" when absent.
  std::string header(const std::string& name) const;
  bool has_header(const std::string& name) const;
};

class StubService {
 public:
  StubService();  // listens on 127.0.0.1 at a free port
  ~StubService();
  StubService(const StubService&) = delete;
  StubService& operator=(const StubService&) = delete;

  int port() const;
  // "https://app.tovik.localhost:<port>": the test settings' host, on our port.
  std::string base_url() const;

  // How to answer POSTs to `path` from now on. Unscripted paths get 404.
  void script(const std::string& path, StubReply reply);
  std::vector<RecordedRequest> requests() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The test PKI's folder, from $TOVIK_TEST_PKI_DIR.
std::string test_pki_dir();

}  // namespace tovik::signin::test_support
