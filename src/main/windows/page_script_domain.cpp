/*
 * Copies the scripts in one pass, putting the quoted domain in place of each placeholder.
 */
#include "src/main/windows/page_script_domain.h"

#include "src/main/windows/script_quote.h"

namespace tovik::app {

std::string with_service_domain(std::string_view scripts, std::string_view domain) {
  const std::string quoted = quote_script_string(domain);
  std::string out;
  out.reserve(scripts.size());
  std::size_t from = 0;
  // The search resumes behind the placeholder in the input, so inserted text is never searched
  // itself.
  for (std::size_t at; (at = scripts.find(kServiceDomainPlaceholder, from)) != std::string_view::npos;
       from = at + kServiceDomainPlaceholder.size()) {
    out.append(scripts, from, at - from);
    out += quoted;
  }
  out.append(scripts, from);
  return out;
}

}  // namespace tovik::app
