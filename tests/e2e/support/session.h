// A throw-away user session for one program under test: its own HOME and XDG
// folders, a private D-Bus session bus with an unlocked gnome-keyring, and its
// own sign-in directory. Sessions are independent, so programs in different
// sessions can run at the same time. The display is the test's own
// (run-session --display). Build and use it on one thread.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "tests/e2e/support/child_process.h"

namespace tovik::e2e {

class Session {
 public:
  // `name` shows in the folder's name, for diagnostics.
  static base::Result<std::unique_ptr<Session>> create(std::string_view name = "session");
  ~Session();  // ends the bus (the keyring goes with it) and removes the folder
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::filesystem::path& root() const { return root_; }
  const std::filesystem::path& home() const { return home_; }
  // TOVIK_SIGNIN_DIR of programs started in this session.
  const std::filesystem::path& signin_dir() const { return signin_dir_; }

  // The variables that put a program into this session: HOME, the XDG
  // folders, the bus address and TOVIK_SIGNIN_DIR.
  EnvChanges env() const;
  // This process's environment with env() and then `extra` applied.
  std::vector<std::string> environment(const EnvChanges& extra = {}) const;

  // The shared sign-in item of the test build (attributes service = the test
  // vault service, username "shared", target "default"), through secret-tool,
  // so the item's format is checked independently of our own client.
  base::Status store_record(std::string_view text) const;
  // The stored secret byte for byte, or nothing when there is no item. A
  // lookup that fails (no keyring) fails the running test.
  std::optional<std::string> stored_record() const;
  base::Status delete_record() const;

  // The signed-out marker "signed-out-at": `value` and a line feed.
  void write_signed_out_marker(std::int64_t value) const;
  // As another program of the family holds it: a fresh "device.lock".
  void hold_device_lock() const;
  void release_device_lock() const;

 private:
  Session() = default;
  base::Status start_bus();
  base::Result<RunOutput> secret_tool(std::vector<std::string> args, std::string stdin_text = {}) const;

  std::filesystem::path root_, home_, runtime_dir_, signin_dir_;
  std::string bus_address_;
  std::unique_ptr<ChildProcess> bus_;
};

}  // namespace tovik::e2e
