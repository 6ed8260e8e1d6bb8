# cmake -P script: joins the files of INPUTS, in their order and unchanged,
# into OUTPUT as `constexpr char k_injected_page_scripts[]`, a raw string
# literal. Written only when the text changes, so unchanged blocks do not
# rebuild the program.
set(delimiter "tovik_page_js")
set(joined "")
foreach(input ${INPUTS})
  file(READ ${input} body)
  string(APPEND joined "${body}")
endforeach()
string(FIND "${joined}" ")${delimiter}\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "a page script contains the literal delimiter )${delimiter}\"")
endif()
set(text "// Generated from page-scripts/*.js; do not edit.\n")
string(APPEND text "constexpr char k_injected_page_scripts[] = R\"${delimiter}(${joined})${delimiter}\";\n")
file(WRITE ${OUTPUT}.tmp "${text}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
