# Debian's fmt is built for the host; the page uses its headers alone, copied
# so that no other host header is in reach of the WebAssembly compiler.
set(TEMBRIX_FMT_INCLUDE "/usr/include/fmt" CACHE PATH "fmt's headers")
file(COPY ${TEMBRIX_FMT_INCLUDE} DESTINATION ${CMAKE_BINARY_DIR}/fmt-headers)
file(WRITE ${CMAKE_BINARY_DIR}/fmt-config/fmt-config.cmake
     "if(NOT TARGET fmt::fmt)
  add_library(fmt::fmt INTERFACE IMPORTED)
  target_include_directories(fmt::fmt INTERFACE ${CMAKE_BINARY_DIR}/fmt-headers)
  target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
endif()
")
set(fmt_DIR ${CMAKE_BINARY_DIR}/fmt-config CACHE PATH "" FORCE)
