// Starting the program under test (tovik-typing-test, the build whose
// settings point at the stand-in of the service) inside a Session.
#pragma once

#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "tests/e2e/support/child_process.h"
#include "tests/e2e/support/session.h"

namespace tovik::e2e {

// The test build of the program.
std::string program_path();

struct ProgramOptions {
  std::vector<std::string> args;  // after the program's name
  EnvChanges env;                 // applied after the session's variables
  std::string name = "tovik-typing-test";  // in diagnostics
  std::string binary = program_path();
};

base::Result<std::unique_ptr<ChildProcess>> start_program(const Session& session, ProgramOptions options = {});

// Addresses of the stand-in as the test build sees them:
// "https://app.tovik.localhost".
std::string service_base();
// The built-in panel address of the test build.
std::string panel_url();
// "https://<service host>/app/<name>", with "?" and `query` when not empty.
std::string page_url(std::string_view name, std::string_view query = {});

// A pattern that matches exactly `line` (no regex meaning in it).
std::regex exact_line(std::string_view line);
// A pattern that matches a line containing `text`.
std::regex containing(std::string_view text);

}  // namespace tovik::e2e
