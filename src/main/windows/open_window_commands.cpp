/*
 * Answers a page's two requests to open an address, in a window of this process or in a second
 * copy of the program. Both read their arguments, check the address and only then act, so a
 * refused address opens nothing.
 */
#include "src/main/windows/open_window_commands.h"

#include "src/common/panel_address.h"
#include "src/main/windows/further_window.h"
#include "src/main/windows/panel_host_address.h"
#include "src/main/windows/second_copy.h"

namespace tovik::app {

shell::CommandAnswer tovik_open_window(const shell::Invoke& call) {
  auto url = shell::args::required_text(call, "url");
  if (!url) return base::err(url.error());
  // Two layers: an error ends the command, while an absent width is a success holding an empty
  // optional, which later takes the default size.
  auto width = shell::args::optional_f64(call, "width");
  if (!width) return base::err(width.error());
  auto height = shell::args::optional_f64(call, "height");
  if (!height) return base::err(height.error());
  auto label = shell::args::optional_text(call, "label");
  if (!label) return base::err(label.error());
  auto title = shell::args::optional_text(call, "title");
  if (!title) return base::err(title.error());

  // Comes before the window lookup, so a foreign address is refused even when the label's window
  // exists and would merely be shown.
  auto address = check_panel_host_address(panel_address(), *url, kOpenWindowRefusals);
  if (!address) return base::err(address.error());
  std::string cleaned = further_window_label(*label);

  // A window that already holds the label keeps its page, title and size.
  // The lookup and the build are two steps: a label taken in between makes
  // the build fail with the shell's text.
  if (auto existing = call.app.get_window(cleaned)) {
    (void)existing->show();
    (void)existing->set_focus();
    // The same answer as for a new window, so the page cannot tell the two apart.
    return nlohmann::json(nullptr);
  }
  FurtherWindowRequest request{.address = std::move(address).value(),
                               .width = *width,
                               .height = *height,
                               .title = std::move(title).value()};
  // The label is moved away here, so the lookup above has to come first.
  auto built = call.app.create_window(further_window_options(request, std::move(cleaned), panel_address()));
  if (!built) return base::err(built.error());
  (void)built->set_focus();
  // A failed focus is not reported, since the window is open by then.
  return nlohmann::json(nullptr);
}

shell::CommandAnswer tovik_open_app_window(const shell::Invoke& call) {
  auto url = shell::args::required_text(call, "url");
  if (!url) return base::err(url.error());
  auto address = check_panel_host_address(panel_address(), *url, kOpenAppWindowRefusals);
  if (!address) return base::err(address.error());
  // Passes on the parsed address that was checked, not the page's raw text.
  base::Status started = start_second_copy(*address);
  if (!started) return base::err(started.error());
  return nlohmann::json(nullptr);
}

}  // namespace tovik::app
