# tovik_embed_js(TARGET <target> OUTPUT <file> FILES <file.js>... [JOINED <name>])
# Embeds JavaScript files, kept as plain files in the tree, into the build as
# C++ raw string literals in OUTPUT (under generated/), made by the custom
# target TARGET. Without JOINED each file becomes `constexpr char k<Stem>[]`
# (global_api.js: kGlobalApi); with JOINED the files are joined in the order
# given, unchanged, into one `constexpr char <name>[]`. Every file must exist.
set(TOVIK_EMBED_JS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_js.cmake)

function(tovik_embed_js)
  cmake_parse_arguments(ARG "" "TARGET;OUTPUT;JOINED" "FILES" ${ARGN})
  foreach(file ${ARG_FILES})
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "tovik_embed_js: ${file} does not exist")
    endif()
  endforeach()
  # The file list travels as one argument with "|" between the names.
  string(REPLACE ";" "|" inputs "${ARG_FILES}")
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${ARG_OUTPUT} "-DINPUTS=${inputs}" "-DJOINED=${ARG_JOINED}"
            -P ${TOVIK_EMBED_JS_SCRIPT}
    DEPENDS ${ARG_FILES} ${TOVIK_EMBED_JS_SCRIPT}
    COMMENT "Embedding ${ARG_TARGET}"
    VERBATIM)
  add_custom_target(${ARG_TARGET} DEPENDS ${ARG_OUTPUT})
endfunction()
