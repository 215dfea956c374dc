# fmt from its headers alone, for the builds whose compiler cannot link
# Debian's fmt library (the Windows command line, the page). The headers are
# linked into `folder`/fmt, a folder of their own, so that no other header
# of the build machine comes in reach; find_package(fmt) then finds them.
set(TEMBRIX_FMT_INCLUDE /usr/include/fmt CACHE PATH "fmt's headers")

function(tembrix_header_only_fmt folder)
  file(MAKE_DIRECTORY ${folder})
  if(NOT EXISTS ${folder}/fmt)
    file(CREATE_LINK ${TEMBRIX_FMT_INCLUDE} ${folder}/fmt SYMBOLIC)
  endif()
  set(config ${CMAKE_BINARY_DIR}/header-only-config/fmt)
  file(WRITE ${config}/fmtConfig.cmake
       "if(NOT TARGET fmt::fmt)
  add_library(fmt::fmt INTERFACE IMPORTED GLOBAL)
  set_target_properties(fmt::fmt PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${folder}
                        INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY)
endif()
")
  set(fmt_DIR ${config} CACHE PATH "" FORCE)
endfunction()
