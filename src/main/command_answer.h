// Answering a page call with a command's result: the JSON value on success,
// the error text otherwise. Any thread (the resolver posts the answer).
#pragma once

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "window-shell/shell.h"

namespace tovik::app {

inline void answer(const shell::Resolver& resolver, base::Result<nlohmann::json> result) {
  if (result)
    resolver.resolve(std::move(result).value());
  else
    resolver.reject(result.error());
}

}  // namespace tovik::app
