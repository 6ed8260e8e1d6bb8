# Embeds the page-API scripts (window-shell/page-api/*.js) into shell_core as
# C++ string literals, so the scripts stay plain JavaScript files in the tree.
set(page_api_js_dir ${CMAKE_CURRENT_SOURCE_DIR}/page-api)
set(page_api_js_files ${page_api_js_dir}/global_api.js ${page_api_js_dir}/internals.js)
set(page_api_generated ${CMAKE_BINARY_DIR}/generated/window-shell/page_api_scripts.inc)
# The file list travels as one argument with "|" between the names.
string(REPLACE ";" "|" page_api_js_arg "${page_api_js_files}")
add_custom_command(
  OUTPUT ${page_api_generated}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${page_api_generated} "-DINPUTS=${page_api_js_arg}"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed_js.cmake.in
  DEPENDS ${page_api_js_files} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/embed_js.cmake.in
  COMMENT "Embedding the page-API scripts"
  VERBATIM)
add_custom_target(page_api_scripts DEPENDS ${page_api_generated})
add_dependencies(shell_core page_api_scripts)
