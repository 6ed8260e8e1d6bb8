// AppBuilder, App and AppHandle: opening the window system, the event loop,
// the setup hook, windows by label, managed state, events and exit.
#include <gtk/gtk.h>

#include <cstdio>
#include <utility>

#include "window-shell/gtk/commands/event_commands.h"
#include "window-shell/gtk/process_end.h"
#include "window-shell/gtk/shell_records.h"
#include "window-shell/gtk/web_context.h"
#include "window-shell/gtk/window_builder.h"

namespace tovik::shell {

AppHandle::Core::Core(AppContext app_context, CommandHandler command_handler)
    : context(std::move(app_context)),
      handler(std::move(command_handler)),
      gui(std::make_shared<GuiDispatcher>()) {}

void AppHandle::Core::quit(int code) {
  if (!exit_code) exit_code = code;
  if (loop != nullptr) g_main_loop_quit(loop);
}

WebviewWindow::Record::Record(std::string window_label, std::shared_ptr<AppHandle::Core> app_core)
    : label(std::move(window_label)), app(std::move(app_core)) {}

struct App::Impl {
  std::shared_ptr<AppHandle::Core> core;
  SetupHook setup;
};

// --- AppBuilder ---

AppBuilder::AppBuilder() = default;

AppBuilder& AppBuilder::invoke_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

AppBuilder& AppBuilder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

AppBuilder& AppBuilder::trust_certificate(std::string pem_path, std::vector<std::string> hosts) {
  trust_pem_ = std::move(pem_path);
  trust_hosts_ = std::move(hosts);
  return *this;
}

base::Result<App> AppBuilder::build(AppContext context) {
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    std::fprintf(stderr, "Failed to initialize GTK: cannot open display %s\n", display != nullptr ? display : "");
    end_process(1);
  }
  auto core = std::make_shared<AppHandle::Core>(std::move(context), std::move(handler_));
  if (!trust_pem_.empty()) {
    auto trusted = read_trusted_certificate(trust_pem_, trust_hosts_);
    if (!trusted) return base::err(trusted.error());
    core->pending_trust = std::move(*trusted);
  }
  auto web = create_web_context(core->context);
  if (!web) return base::err(web.error());
  core->web_context = *web;
  return App(std::make_shared<App::Impl>(App::Impl{std::move(core), std::move(setup_)}));
}

// --- App ---

App::App(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

AppHandle App::handle() const { return AppHandle(impl_->core); }

void App::run() {
  auto core = impl_->core;
  core->gui->require_gui_thread("App::run");
  core->loop = g_main_loop_new(nullptr, FALSE);
  // The setup hook is the first thing the running loop does.
  auto setup = std::move(impl_->setup);
  bool posted = core->gui->post(
      [core, setup = std::move(setup)]() {
        if (setup) {
          AppHandle handle(core);
          auto status = setup(handle);
          if (!status) {
            std::fprintf(stderr, "Failed to setup app: %s\n", status.error().c_str());
            end_process(1);
          }
        }
      },
      G_PRIORITY_HIGH);
  if (!posted) end_process(1);
  g_main_loop_run(core->loop);

  // The loop has ended: nothing queued runs anymore, and the windows go.
  core->gui->end_loop();
  for (const auto& record : core->windows.all()) {
    if (record->window != nullptr) gtk_widget_destroy(record->window);
  }
  end_process(core->exit_code.value_or(0));
}

// --- AppHandle ---

base::Result<WebviewWindow> AppHandle::create_window(WindowOptions options) const {
  auto core = core_;
  return core->gui->query<WebviewWindow>(
      [core, options = std::move(options)]() mutable { return build_window(core, std::move(options)); },
      "the event loop has ended");
}

std::optional<WebviewWindow> AppHandle::get_window(std::string_view label) const {
  auto record = core_->windows.find(label);
  if (!record || !record->alive.load()) return std::nullopt;
  return WebviewWindow(record);
}

std::vector<WebviewWindow> AppHandle::windows() const {
  std::vector<WebviewWindow> handles;
  for (auto& record : core_->windows.all()) {
    if (record->alive.load()) handles.emplace_back(record);
  }
  return handles;
}

bool AppHandle::manage_raw(std::type_index type, std::shared_ptr<void> value) const {
  base::MutexLock lock(core_->state_mutex);
  return core_->states.emplace(type, std::move(value)).second;
}

std::shared_ptr<void> AppHandle::state_raw(std::type_index type) const {
  base::MutexLock lock(core_->state_mutex);
  auto it = core_->states.find(type);
  return it == core_->states.end() ? nullptr : it->second;
}

void AppHandle::emit(const std::string& event, const nlohmann::ordered_json& payload) const {
  auto core = core_;
  if (core->gui->on_gui_thread()) return deliver_event(*core, event, payload, std::nullopt);
  (void)core->gui->post([core, event, payload]() { deliver_event(*core, event, payload, std::nullopt); });
}

void AppHandle::listen(const std::string& event, std::function<void(const nlohmann::json&)> listener) const {
  base::MutexLock lock(core_->listener_mutex);
  core_->native_listeners.emplace(
      event, std::make_shared<AppHandle::Core::NativeListener>(std::move(listener)));
}

void AppHandle::exit(int code) const {
  auto core = core_;
  if (!core->gui->post([core, code]() { core->quit(code); })) end_process(code);
}

const AppContext& AppHandle::context() const { return core_->context; }

}  // namespace tovik::shell
