// Sets environment variables for one test and puts the old values back.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tovik::app::testing {

class ScopedEnv {
 public:
  // Each named variable is cleared first, then set when a value is given.
  ScopedEnv(std::initializer_list<const char*> cleared,
            std::initializer_list<std::pair<const char*, const char*>> set = {}) {
    for (const char* name : cleared) remember_and_unset(name);
    for (auto [name, value] : set) {
      remember_and_unset(name);
      setenv(name, value, 1);
    }
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void remember_and_unset(const char* name) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    unsetenv(name);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace tovik::app::testing
