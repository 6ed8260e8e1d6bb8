#include "src/sornik/sornik_commands.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "src/downloads/download_slots.h"
#include "src/sornik/catalogue_install.h"
#include "src/sornik/installed_apps.h"
#include "src/sornik/launch.h"
#include "src/sornik/package_install.h"
#include "window-shell/runtime.h"

namespace tovik::app {

void tovik_sornik_install(const shell::Invoke& call, shell::Resolver resolver) {
  auto slot = slot_argument<SornikSlot>(call);
  if (!slot) return shell::answer_call(resolver, base::err(slot.error()));
  auto kind = shell::args::optional_text(call, "kind");
  if (!kind) return shell::answer_call(resolver, base::err(kind.error()));
  install_from_slot(**slot, kind->value_or(""), sornik_install_blocking,
                    [resolver = std::move(resolver)](shell::CommandAnswer result) {
                      shell::answer_call(resolver, std::move(result));
                    });
}

void tovik_sornik_installed(const shell::Invoke&, shell::Resolver resolver) {
  shell::Runtime::get().spawn_blocking<nlohmann::json>(
      sornik_scan_installed, [resolver = std::move(resolver)](std::optional<nlohmann::json> apps) {
        if (!apps) return shell::answer_call(resolver, base::err("worker"));
        shell::answer_call(resolver, std::move(*apps));
      });
}

shell::CommandAnswer tovik_sornik_launch(const shell::Invoke& call) {
  auto path = shell::args::required_text(call, "path");
  if (!path) return base::err(path.error());
  return sornik_launch(*path);
}

}  // namespace tovik::app
