# The URL pattern tokenizer asks libunistring (already a dependency of
# libidn2) which code points may form group names (ID_Start / ID_Continue).
find_path(UNISTRING_INCLUDE_DIR unictype.h REQUIRED)
find_library(UNISTRING_LIBRARY unistring REQUIRED)
target_include_directories(shell_core PRIVATE ${UNISTRING_INCLUDE_DIR})
target_link_libraries(shell_core PUBLIC ${UNISTRING_LIBRARY})
