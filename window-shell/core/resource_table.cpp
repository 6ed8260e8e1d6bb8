#include "window-shell/core/resource_table.h"

#include <limits>
#include <utility>

namespace tovik::shell {
namespace {

std::string not_found(ResourceId rid) { return "resource id " + std::to_string(rid) + " not found"; }

}  // namespace

base::Result<ResourceId> ResourceTable::add(std::shared_ptr<Resource> resource) {
  std::size_t footprint = resource->footprint();
  base::MutexLock lock(mutex_);
  if (entries_.size() >= limits_.max_count) {
    return base::err("too many resources: the application holds at most " + std::to_string(limits_.max_count) +
                     "; close some first");
  }
  if (footprint > limits_.max_bytes - bytes_) {
    return base::err("too much image data: the application's resources take at most " +
                     std::to_string(limits_.max_bytes) + " bytes; close some first");
  }
  // Numbers run up and are not reused: a closed one stays invalid.
  if (next_ > std::numeric_limits<ResourceId>::max()) return base::err(std::string("no resource ids left"));
  auto rid = static_cast<ResourceId>(next_++);
  entries_.emplace(rid, Entry{std::move(resource), footprint});
  bytes_ += footprint;
  return rid;
}

base::Result<std::shared_ptr<Resource>> ResourceTable::get(ResourceId rid) const {
  base::MutexLock lock(mutex_);
  auto it = entries_.find(rid);
  if (it == entries_.end()) return base::err(not_found(rid));
  return it->second.resource;
}

base::Status ResourceTable::close(ResourceId rid) {
  std::shared_ptr<Resource> released;  // freed after the lock is let go
  base::MutexLock lock(mutex_);
  auto it = entries_.find(rid);
  if (it == entries_.end()) return base::err(not_found(rid));
  released = std::move(it->second.resource);
  bytes_ -= it->second.footprint;
  entries_.erase(it);
  return {};
}

std::optional<ResourceId> ResourceTable::id_of(const Resource* resource) const {
  base::MutexLock lock(mutex_);
  for (const auto& [rid, entry] : entries_) {
    if (entry.resource.get() == resource) return rid;
  }
  return std::nullopt;
}

std::size_t ResourceTable::size() const {
  base::MutexLock lock(mutex_);
  return entries_.size();
}

std::size_t ResourceTable::bytes() const {
  base::MutexLock lock(mutex_);
  return bytes_;
}

std::size_t ResourceTable::bytes_left() const {
  base::MutexLock lock(mutex_);
  return limits_.max_bytes - bytes_;
}

}  // namespace tovik::shell
