/*
 * Builds a private desktop session for a test: a temporary folder tree, a D-Bus session bus and an
 * unlocked keyring. create() lays out the folders and then calls start_bus(), and env() points
 * programs at all of it. The record functions go through secret_tool() to that keyring, while the
 * marker and lock functions work on files in signin_dir_. The destructor ends the bus, then any
 * keyring daemon left over, and removes the folder last.
 */
#include "tests/e2e/support/session.h"

#include <signal.h>
#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <regex>

#include <gtest/gtest.h>

#include "settings/build_settings.h"

namespace tovik::e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

base::Result<std::unique_ptr<Session>> Session::create(std::string_view name) {
  std::unique_ptr<Session> session(new Session());
  const fs::path base = fs::temp_directory_path();
  std::string pattern = (base / ("tovik-e2e-" + std::string(name) + ".XXXXXX")).string();
  // mkdtemp replaces the X's in place, so `pattern` then holds the real path. From here on a
  // failed return destroys the session, which also removes the folder.
  if (::mkdtemp(pattern.data()) == nullptr) return base::err("cannot make a session folder in " + base.string());
  session->root_ = pattern;
  session->home_ = session->root_ / "home";
  session->runtime_dir_ = session->root_ / "runtime";
  session->signin_dir_ = session->root_ / "signin";
  std::error_code error;
  for (const char* sub : {".local/share", ".config", ".cache", ".local/state"}) {
    fs::create_directories(session->home_ / sub, error);
  }
  fs::create_directories(session->runtime_dir_, error);
  // The XDG rules want the runtime folder open to its owner only.
  fs::permissions(session->runtime_dir_, fs::perms::owner_all, error);
  if (error) return base::err("cannot lay out " + session->root_.string() + ": " + error.message());
  if (auto started = session->start_bus(); !started) return base::err(started.error());
  return session;
}

// Entries without a value are removed from the environment, so programs do not reach the keyring
// or SSH agent of the desktop the tests run on.
EnvChanges Session::env() const {
  EnvChanges vars{
      {"HOME", home_.string()},
      {"XDG_DATA_HOME", (home_ / ".local/share").string()},
      {"XDG_CONFIG_HOME", (home_ / ".config").string()},
      {"XDG_CACHE_HOME", (home_ / ".cache").string()},
      {"XDG_STATE_HOME", (home_ / ".local/state").string()},
      {"XDG_RUNTIME_DIR", runtime_dir_.string()},
      {"TOVIK_SIGNIN_DIR", signin_dir_.string()},
      {"GNOME_KEYRING_CONTROL", std::nullopt},
      {"SSH_AUTH_SOCK", std::nullopt},
      {"NO_AT_BRIDGE", "1"},
  };
  // The address is still empty only while dbus-daemon itself is being started.
  if (!bus_address_.empty()) vars["DBUS_SESSION_BUS_ADDRESS"] = bus_address_;
  return vars;
}

// `extra` wins over the session's own variables, and an entry without a value there removes one of
// them.
std::vector<std::string> Session::environment(const EnvChanges& extra) const {
  EnvChanges all = env();
  for (const auto& [name, value] : extra) all[name] = value;
  return environment_with(all);
}

base::Status Session::start_bus() {
  // --nofork keeps the daemon our direct child, so that bus_ can signal it and collect its exit.
  auto bus = ChildProcess::start({.argv = {"dbus-daemon", "--session", "--nofork", "--print-address=1"},
                                  .env = environment(),
                                  .name = "dbus-daemon"});
  if (!bus) return base::err(bus.error());
  bus_ = std::move(bus).value();
  // The daemon prints its address on standard output, and the wait ends early if it quits instead.
  auto address = bus_->wait_for_stdout(std::regex("^unix:"), 10s);
  if (!address) return base::err("the session bus did not start:\n" + bus_->transcript());
  // Must be set before the keyring daemon starts: environment() below reads it, and that is how
  // the daemon finds this bus and not the desktop's.
  bus_address_ = *address;
  // The keyring daemon forks into the background once its login collection
  // is made and unlocked; it ends with the bus. The password only guards this
  // throw-away keyring.
  auto keyring = run_to_end({.argv = {"gnome-keyring-daemon", "--unlock", "--components=secrets"},
                             .env = environment(),
                             .stdin_text = "throwaway",
                             .name = "gnome-keyring-daemon"});
  if (!keyring) return base::err(keyring.error());
  if (!keyring->exit.success()) {
    return base::err("gnome-keyring-daemon failed: " + keyring->err);
  }
  return {};
}

namespace {

// Now and then a keyring daemon outlives its bus (seen in long test runs);
// this session's one is told apart from any other by its HOME.
void end_keyring_daemons_of(const fs::path& home) {
  // Entries in /proc/<pid>/environ are separated by NUL bytes. With one on each side only the
  // whole entry matches: HOME=/tmp/x/home fits neither HOME=/tmp/x/home2 nor OLDHOME=/tmp/x/home.
  const std::string wanted = std::string(1, '\0') + "HOME=" + home.string() + '\0';
  std::error_code error;
  for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
    const fs::directory_entry& entry = *it;
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    // The kernel cuts comm to 15 characters, here "gnome-keyring-d", so only the start of the name
    // is compared. A process that ended meanwhile gives no line and is passed over.
    if (!std::getline(comm, name) || name.rfind("gnome-keyring", 0) != 0) continue;
    std::ifstream environ(entry.path() / "environ", std::ios::binary);
    // The NUL put in front lets the first variable match as well. An environ that cannot be read
    // gives an empty list and so no match.
    const std::string vars = '\0' + std::string{std::istreambuf_iterator<char>(environ), {}};
    if (vars.find(wanted) == std::string::npos) continue;
    ::kill(std::stoi(pid), SIGTERM);
  }
}

}  // namespace

Session::~Session() {
  bus_.reset();  // ends the bus; the keyring daemon normally sees it go and quits
  end_keyring_daemons_of(home_);
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

// Each command gets the same three attribute pairs, so store, lookup and clear all address one
// item. {"lookup"} runs as "secret-tool lookup service <vault service> username shared target
// default". `args` must not be empty, since its first entry names the command in the error.
base::Result<RunOutput> Session::secret_tool(std::vector<std::string> args, std::string stdin_text) const {
  std::vector<std::string> argv = {"secret-tool"};
  argv.insert(argv.end(), args.begin(), args.end());
  for (std::string_view attribute : {std::string_view("service"), settings::vault_service,
                                     std::string_view("username"), std::string_view("shared"),
                                     std::string_view("target"), std::string_view("default")}) {
    argv.emplace_back(attribute);
  }
  auto run = run_to_end({.argv = std::move(argv), .env = environment(), .stdin_text = std::move(stdin_text)});
  // It also ends with status 1, saying nothing, when lookup or clear finds no
  // item; on an error it says so under its own name.
  if (run && !run->exit.success() && run->err.find("secret-tool: ") != std::string::npos) {
    return base::err("secret-tool " + args.front() + " failed: " + run->err);
  }
  return run;
}

base::Status Session::store_record(std::string_view text) const {
  // secret-tool reads the secret from standard input, so the record does not appear on the command
  // line.
  auto run = secret_tool({"store", "--label=shared sign-in (test)"}, std::string(text));
  if (!run) return base::err(run.error());
  // For a store, a silent failure counts as well; secret_tool() lets it through because for lookup
  // it means "no item".
  if (!run->exit.success()) return base::err("secret-tool store failed: " + run->err);
  return {};
}

std::optional<std::string> Session::stored_record() const {
  auto run = secret_tool({"lookup"});
  if (!run) {
    // Not "no item": a test that expects the item gone must not pass on this.
    ADD_FAILURE() << run.error();
    return std::nullopt;
  }
  if (!run->exit.success()) return std::nullopt;
  return run->out;
}

base::Status Session::delete_record() const {
  auto run = secret_tool({"clear"});
  if (!run) return base::err(run.error());
  // The exit status is not looked at, so deleting a record that does not exist succeeds.
  return {};
}

void Session::write_signed_out_marker(std::int64_t value) const {
  std::error_code ignored;
  fs::create_directories(signin_dir_, ignored);
  // Written aside and renamed, so a watcher never reads half a value.
  const fs::path temp = signin_dir_ / "signed-out-at.new";
  // The unnamed stream is closed at the end of this statement, so the value is fully written
  // before the rename puts it in place of the old marker.
  std::ofstream(temp) << value << "\n";
  fs::rename(temp, signin_dir_ / "signed-out-at", ignored);
}

void Session::hold_device_lock() const {
  std::error_code ignored;
  fs::create_directories(signin_dir_, ignored);
  // No descriptor stays open: the file remains until release_device_lock() or the end of the
  // session removes it.
  std::ofstream(signin_dir_ / "device.lock") << "1\n";
}

void Session::release_device_lock() const {
  std::error_code ignored;
  // Removing a file that is not there is no error, so this may be called without a lock held.
  fs::remove(signin_dir_ / "device.lock", ignored);
}

}  // namespace tovik::e2e
