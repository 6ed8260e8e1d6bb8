// The program's build settings: values chosen when the program is built and
// compiled in. There is no configuration file. Two variants exist: the
// shipping one (tovik_settings) and the one the end-to-end tests link
// (tovik_settings_test), which points at the local stand-in of the service.
#pragma once

#include <string_view>

namespace tovik::settings {

extern const std::string_view service_domain;  // registrable domain of the service
extern const std::string_view service_host;    // host of the panels and the sign-in API
extern const std::string_view globe_host;      // host of the family's globe application
extern const std::string_view app_identifier;  // reverse-DNS, ends in ".desktop.typing"
extern const std::string_view vault_service;   // secret-store service of the shared record
// PEM file trusted for HTTPS besides the system store; empty when shipping.
extern const std::string_view test_trust_cert;

}  // namespace tovik::settings
