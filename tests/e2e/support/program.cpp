/*
 * Turns a session and options into a running program, and builds the addresses and line patterns
 * that tests use with it. The addresses share service_base(), so they follow the host in the build
 * settings.
 */
#include "tests/e2e/support/program.h"

#include "settings/build_settings.h"

namespace tovik::e2e {

std::string program_path() { return TOVIK_E2E_PROGRAM; }

base::Result<std::unique_ptr<ChildProcess>> start_program(const Session& session, ProgramOptions options) {
  // The binary comes first, as ChildProcess::start() runs argv[0].
  std::vector<std::string> argv = {options.binary};
  argv.insert(argv.end(), options.args.begin(), options.args.end());
  return ChildProcess::start({.argv = std::move(argv), .env = session.environment(options.env), .name = options.name});
}

std::string service_base() { return "https://" + std::string(settings::service_host); }

std::string panel_url() { return service_base() + "/app/typing?standalone=1&sv=2.5.0.18"; }

std::string page_url(std::string_view name, std::string_view query) {
  std::string url = service_base() + "/app/" + std::string(name);
  if (!query.empty()) url.append("?").append(query);
  return url;
}

namespace {
// Puts a backslash before each character with a meaning in a regex: "[a] b.c" becomes "\[a\]
// b\.c".
std::string escaped(std::string_view text) {
  static const std::string kSpecial = R"(\^$.|?*+()[]{})";
  std::string out;
  for (char c : text) {
    if (kSpecial.find(c) != std::string::npos) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}
}  // namespace

// The waits use regex_search, which accepts a match anywhere in a line; the anchors make it cover
// the whole line.
std::regex exact_line(std::string_view line) { return std::regex("^" + escaped(line) + "$"); }

std::regex containing(std::string_view text) { return std::regex(escaped(text)); }

}  // namespace tovik::e2e
