#include "src/main/windows/window_ctl_command.h"

#include "src/main/windows/window_ctl.h"
#include "src/main/windows/window_size.h"

namespace tovik::app {

shell::CommandAnswer tovik_window_ctl(const shell::Invoke& call) {
  auto window = shell::args::calling_window(call);
  if (!window) return base::err(window.error());
  auto op_name = shell::args::required_text(call, "op");
  if (!op_name) return base::err(op_name.error());
  auto width = shell::args::optional_f64(call, "width");
  if (!width) return base::err(width.error());
  auto height = shell::args::optional_f64(call, "height");
  if (!height) return base::err(height.error());

  auto op = parse_window_ctl_op(*op_name);
  if (!op) return base::err(op.error());
  base::Status done = run_window_ctl(*window, *op, apply_size_rule(kWindowCtlSizeRule, *width, *height));
  if (!done) return base::err(done.error());
  return nlohmann::json(nullptr);
}

}  // namespace tovik::app
