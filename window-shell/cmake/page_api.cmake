# Embeds the page-API scripts (window-shell/page-api/*.js) into shell_core as
# C++ string literals, so the scripts stay plain JavaScript files in the tree.
tovik_embed_js(TARGET page_api_scripts
  OUTPUT ${CMAKE_BINARY_DIR}/generated/window-shell/page_api_scripts.inc
  FILES ${CMAKE_CURRENT_SOURCE_DIR}/page-api/global_api.js ${CMAKE_CURRENT_SOURCE_DIR}/page-api/internals.js)
add_dependencies(shell_core page_api_scripts)
