// The handles' constructors only adopt their shared records. They live in the
// window-system-free part of the shell so that code which builds a page call
// (the argument readers' tests among it) needs no GTK.
#include <utility>

#include "window-shell/shell.h"

namespace tovik::shell {

WebviewWindow::WebviewWindow(std::shared_ptr<Record> record) : record_(std::move(record)) {}

AppHandle::AppHandle(std::shared_ptr<Core> core) : core_(std::move(core)) {}

Resolver::Resolver(std::shared_ptr<State> state) : state_(std::move(state)) {}

}  // namespace tovik::shell
