// Resolver: answers one page call exactly once, from any thread. The answer
// is written to the page on the GUI thread, where the WebKit reply lives.
#include <utility>

#include "window-shell/gtk/bridge_protocol.h"
#include "window-shell/gtk/shell_records.h"

namespace tovik::shell {

Resolver::State::State(std::shared_ptr<GuiDispatcher> gui_dispatcher, WebKitScriptMessageReply* message_reply,
                       JSCContext* context)
    : gui(std::move(gui_dispatcher)),
      reply(webkit_script_message_reply_ref(message_reply)),
      js(JSC_CONTEXT(g_object_ref(context))) {}

Resolver::State::~State() {
  // The last copy may be dropped on any thread; WebKit's objects are let go
  // on the GUI thread. Once the loop has ended nothing can use them anymore.
  auto* message_reply = reply;
  auto* context = js;
  auto release = [message_reply, context]() {
    webkit_script_message_reply_unref(message_reply);
    g_object_unref(context);
  };
  if (gui->on_gui_thread()) {
    release();
  } else {
    (void)gui->post(release);
  }
}

void Resolver::State::deliver(std::shared_ptr<State> self, std::string reply_text) {
  auto send = [self = std::move(self), text = std::move(reply_text)]() {
    GBytes* bytes = g_bytes_new_static(text.data(), text.size());
    JSCValue* value = jsc_value_new_string_from_bytes(self->js, bytes);
    g_bytes_unref(bytes);
    webkit_script_message_reply_return_value(self->reply, value);
    g_object_unref(value);
  };
  if (gui->on_gui_thread()) {
    send();
  } else {
    (void)gui->post(std::move(send));
  }
}

void Resolver::resolve(nlohmann::json value) const {
  if (state_->answered.exchange(true)) return;
  state_->deliver(state_, success_reply(value));
}

void Resolver::reject(std::string error) const {
  if (state_->answered.exchange(true)) return;
  state_->deliver(state_, error_reply(error));
}

bool Resolver::answered() const { return state_->answered.load(); }

}  // namespace tovik::shell
