/*
 * Gathers what the windowed run needs and gives it to the shell's builder, then builds the app and
 * enters its event loop. The title and start address are fixed here and travel to the setup hook
 * inside its closure.
 */
#include "src/main/startup/windowed_main.h"

#include <cstdio>
#include <string>
#include <utility>

#include "settings/build_settings.h"
#include "src/common/fatal.h"
#include "src/main/dispatch/dispatch.h"
#include "src/main/startup/setup_app.h"
#include "src/main/startup/start_address.h"
#include "src/main/startup/test_certificate.h"
#include "src/main/startup/webkit_environment.h"
#include "src/main/startup/window_title.h"
#include "window-shell/shell.h"

namespace tovik::app {

void windowed_main(shell::AppContext context, const std::vector<std::string>& args) {
  // Set before the builder is used, so that WebKit finds the variables in place when the windows
  // are made.
  set_webkit_environment();
  SetupCapture capture{window_title(), choose_start_address(args)};

  shell::AppBuilder builder;
  builder.invoke_handler(dispatch_command_entry);
  // The hook moves its capture out, hence mutable; it serves one call, as a second would find
  // moved-from strings.
  builder.setup([capture = std::move(capture)](shell::AppHandle& app) mutable {
    return setup_app(app, std::move(capture));
  });
  if (!settings::test_trust_cert.empty()) {
    std::string cert(settings::test_trust_cert);
    std::fprintf(stderr, "tovik: test build: trusting the certificate in %s for HTTPS\n", cert.c_str());
    builder.trust_certificate(cert, test_certificate_hosts());
  }

  auto app = builder.build(std::move(context));
  if (!app) fatal("error while running tovik desktop shell: " + app.error());
  app->run();
}

}  // namespace tovik::app
