/*
 * Keeps window records in a map by label. Each method holds the mutex for its whole body, so
 * testing for a taken label and inserting are one step.
 */
#include "window-shell/gtk/window_registry.h"

#include "window-shell/gtk/shell_records.h"

namespace tovik::shell {

base::Status WindowRegistry::insert(std::shared_ptr<WebviewWindow::Record> record) {
  base::MutexLock lock(mutex_);
  std::string label = record->label;
  // `record` may be moved from even when the label is taken, so the error text uses the copy made
  // beforehand.
  if (!by_label_.emplace(label, std::move(record)).second) {
    return base::err("a webview with label `" + label + "` already exists");
  }
  return {};
}

bool WindowRegistry::remove(const std::string& label) {
  base::MutexLock lock(mutex_);
  // An unknown label erases nothing; the answer still tells whether the table is empty.
  by_label_.erase(label);
  return by_label_.empty();
}

std::shared_ptr<WebviewWindow::Record> WindowRegistry::find(std::string_view label) const {
  base::MutexLock lock(mutex_);
  auto it = by_label_.find(label);
  return it == by_label_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<WebviewWindow::Record>> WindowRegistry::all() const {
  base::MutexLock lock(mutex_);
  std::vector<std::shared_ptr<WebviewWindow::Record>> records;
  records.reserve(by_label_.size());
  for (const auto& [label, record] : by_label_) records.push_back(record);
  return records;
}

}  // namespace tovik::shell
