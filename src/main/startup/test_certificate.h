// The test build's trust in the local stand-in of the family service: the
// certificate named by the build setting test_trust_cert (empty when
// shipping, and then nothing is trusted beyond the system store). Pure; any
// thread.
#pragma once

#include <string>
#include <vector>

namespace tovik::app {

// The hosts the test pages are served on: the service host, the globe host,
// the service domain itself, its "other." sub-domain (a foreign host of
// the same domain) and "evil" followed by the domain (a look-alike host
// outside it).
std::vector<std::string> test_certificate_hosts();

}  // namespace tovik::app
