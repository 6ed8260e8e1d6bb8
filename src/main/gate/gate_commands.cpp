/*
 * Answers the own-page commands by returning null or an error text. Each one finds the calling
 * window, then checks the page, and only then acts: app-ready sets the shared SPLASH_READY flag,
 * and both gate commands share show_own_page().
 */
#include "src/main/gate/gate_commands.h"

#include "src/common/own_page.h"
#include "src/main/windows/splash_watchdog.h"

namespace tovik::app {
namespace {

shell::CommandAnswer show_own_page(const shell::Invoke& call) {
  auto window = shell::args::calling_window(call);
  if (!window) return base::err(window.error());
  // Must stay ahead of show(), so that a refused page changes nothing on screen.
  if (!is_own_page(call)) return base::err("gate: not the application's own page");
  auto shown = window->show();
  if (!shown) return base::err(shown.error());
  return nlohmann::json(nullptr);
}

}  // namespace

shell::CommandAnswer tovik_app_ready(const shell::Invoke& call) {
  auto window = shell::args::calling_window(call);
  if (!window) return base::err(window.error());
  if (!is_own_page(call)) return base::err("ready: not the application's own page");
  // The old value is dropped, so a repeated call also answers null.
  SPLASH_READY.exchange(true, std::memory_order_seq_cst);
  return nlohmann::json(nullptr);
}

shell::CommandAnswer tovik_gate_open(const shell::Invoke& call) { return show_own_page(call); }
shell::CommandAnswer tovik_gate_show(const shell::Invoke& call) { return show_own_page(call); }

}  // namespace tovik::app
