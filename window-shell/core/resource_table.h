// The resources pages hold by number ("rid"): images, menus and menu items.
// One table per application, living as long as the application; a page frees
// a resource by closing its number. So that a page cannot fill memory
// without bound, the table holds at most `max_count` resources whose
// footprints (the pixel data of images) add up to at most `max_bytes`.
// Numbers are never handed out twice while the application runs, so a
// closed number stays invalid. Any thread: a mutex guards the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/mutex.h"
#include "base/result.h"

namespace tovik::shell {

using ResourceId = std::uint32_t;

class Resource {
 public:
  virtual ~Resource() = default;
  // The memory it holds that counts against the table's byte limit.
  virtual std::size_t footprint() const { return 0; }
};

class ResourceTable {
 public:
  struct Limits {
    std::size_t max_count;
    std::size_t max_bytes;
  };
  static constexpr Limits kDefaultLimits{4096, std::size_t(256) << 20};

  explicit ResourceTable(Limits limits = kDefaultLimits) : limits_(limits) {}

  // Fails with a text when the table is full or the footprint does not fit.
  base::Result<ResourceId> add(std::shared_ptr<Resource> resource);
  // "resource id {rid} not found" for a number that is closed or was never given.
  base::Result<std::shared_ptr<Resource>> get(ResourceId rid) const;
  // As get(), and "resource id {rid} is not {what}" when it is of another kind.
  template <class T>
  base::Result<std::shared_ptr<T>> get_as(ResourceId rid, std::string_view what) const {
    auto found = get(rid);
    if (!found) return base::err(found.error());
    auto typed = std::dynamic_pointer_cast<T>(*found);
    if (!typed) return base::err("resource id " + std::to_string(rid) + " is not " + std::string(what));
    return typed;
  }
  base::Status close(ResourceId rid);
  // The number `resource` is held under, if the table holds it.
  std::optional<ResourceId> id_of(const Resource* resource) const;
  std::size_t size() const;
  // The bytes the resources' footprints take.
  std::size_t bytes() const;
  // The bytes still free under the byte limit.
  std::size_t bytes_left() const;
  Limits limits() const { return limits_; }

 private:
  struct Entry {
    std::shared_ptr<Resource> resource;
    std::size_t footprint;
  };
  const Limits limits_;
  mutable base::Mutex mutex_;
  std::map<ResourceId, Entry> entries_ GUARDED_BY(mutex_);
  std::uint64_t next_ GUARDED_BY(mutex_) = 1;
  std::size_t bytes_ GUARDED_BY(mutex_) = 0;
};

}  // namespace tovik::shell
