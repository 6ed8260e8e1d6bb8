#include "shared-signin/src/service_base.h"

#include "settings/build_settings.h"

namespace tovik::signin {

std::string service_base_url() { return "https://" + std::string(settings::service_host); }

}  // namespace tovik::signin
