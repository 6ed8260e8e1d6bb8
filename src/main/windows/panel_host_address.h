// The address check of the window-opening commands: a page may open only
// https addresses on the panel address's host (any port, path, query or
// fragment). Each command words the refusals its own way. Pure; any thread.
#pragma once

#include <string_view>

#include "base/result.h"
#include "window-shell/url.h"

namespace tovik::app {

struct AddressRefusals {
  std::string_view no_panel_address;  // the panel address does not parse
  std::string_view bad_address;       // the page's address does not parse
  std::string_view foreign_host;      // not https, or not on the panel's host
};

inline constexpr AddressRefusals kOpenWindowRefusals{
    "tovik_open_window: no panel address", "tovik_open_window: bad address", "tovik_open_window: foreign host refused"};
inline constexpr AddressRefusals kOpenAppWindowRefusals{"tovik_open_app_window: no panel address", "bad address",
                                                        "foreign host refused"};

// `url` parsed as an absolute address (no base is applied) when it is https
// with the same host as `panel_address`, both as the parser normalises them.
base::Result<shell::Url> check_panel_host_address(std::string_view panel_address, std::string_view url,
                                                  const AddressRefusals& refusals);

}  // namespace tovik::app
