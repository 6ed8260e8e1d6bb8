/*
 * Returns the built-in script literal as a view, without its terminating null.
 */
#include "src/main/injected_page_scripts.h"

#include "page-scripts/injected_page_scripts.inc"

namespace tovik::app {

std::string_view injected_page_scripts() {
  return {k_injected_page_scripts, sizeof k_injected_page_scripts - 1};
}

}  // namespace tovik::app
