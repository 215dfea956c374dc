# What mingw-w64 has no package of but Debian has headers for: fmt (used
# header-only, as the page uses it), CLI11 and nlohmann's JSON. Their folders
# are linked into one include folder of their own, so that no Linux system
# header comes along.
include(${CMAKE_CURRENT_LIST_DIR}/../header_only_fmt.cmake)
set(TEMBRIX_WINDOWS_INCLUDE ${CMAKE_BINARY_DIR}/windows-include)
file(MAKE_DIRECTORY ${TEMBRIX_WINDOWS_INCLUDE})
foreach(folder CLI nlohmann)
  if(NOT EXISTS ${TEMBRIX_WINDOWS_INCLUDE}/${folder})
    file(CREATE_LINK /usr/include/${folder} ${TEMBRIX_WINDOWS_INCLUDE}/${folder} SYMBOLIC)
  endif()
endforeach()

foreach(package CLI11 nlohmann_json)
  set(config ${CMAKE_BINARY_DIR}/windows-config/${package})
  file(WRITE ${config}/${package}Config.cmake "include(${CMAKE_CURRENT_LIST_DIR}/${package}.cmake)\n")
  file(WRITE ${config}/${package}ConfigVersion.cmake
       "set(PACKAGE_VERSION 99)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
  set(${package}_DIR ${config} CACHE PATH "" FORCE)
endforeach()
tembrix_header_only_fmt(${TEMBRIX_WINDOWS_INCLUDE})
