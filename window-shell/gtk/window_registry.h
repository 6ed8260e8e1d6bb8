// The shell's table of windows by label. Any thread: a mutex guards it, so a
// lookup answers at once without the GUI thread.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/mutex.h"
#include "base/result.h"
#include "window-shell/shell.h"

namespace tovik::shell {

class WindowRegistry {
 public:
  // Takes the label for `record`; fails when a window holds it already.
  base::Status insert(std::shared_ptr<WebviewWindow::Record> record);
  // Frees the label; true when the table is empty afterwards.
  bool remove(const std::string& label);
  std::shared_ptr<WebviewWindow::Record> find(std::string_view label) const;
  std::vector<std::shared_ptr<WebviewWindow::Record>> all() const;

 private:
  mutable base::Mutex mutex_;
  std::map<std::string, std::shared_ptr<WebviewWindow::Record>, std::less<>> by_label_ GUARDED_BY(mutex_);
};

}  // namespace tovik::shell
