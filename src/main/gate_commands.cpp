/*
 * Works out each command's result in a helper and sends it through the call's resolver with
 * answer(). An early error return therefore becomes a rejection, and null a success. The two gate
 * commands share gate_show().
 */
#include "src/main/gate_commands.h"

#include "src/main/command_answer.h"
#include "src/main/own_page.h"
#include "src/main/splash_ready_flag.h"

namespace tovik::app {
namespace {

base::Result<nlohmann::json> app_ready(const shell::Invoke& call) {
  auto window = shell::args::calling_window(call);
  if (!window) return base::err(window.error());
  if (!is_own_page(*window)) return base::err("ready: not the application's own page");
  SPLASH_READY.exchange(true, std::memory_order_seq_cst);
  return nlohmann::json(nullptr);
}

base::Result<nlohmann::json> gate_show(const shell::Invoke& call) {
  auto window = shell::args::calling_window(call);
  if (!window) return base::err(window.error());
  // A refused page returns here, before the window is touched.
  if (!is_own_page(*window)) return base::err("gate: not the application's own page");
  auto shown = window->show();
  if (!shown) return base::err(shown.error());
  return nlohmann::json(nullptr);
}

}  // namespace

// The helper only borrows the call and nothing is moved out of it, so call.resolver stays usable
// whichever argument is evaluated first.
void tovik_app_ready(shell::Invoke&& call) { answer(call.resolver, app_ready(call)); }
void tovik_gate_open(shell::Invoke&& call) { answer(call.resolver, gate_show(call)); }
void tovik_gate_show(shell::Invoke&& call) { answer(call.resolver, gate_show(call)); }

}  // namespace tovik::app
