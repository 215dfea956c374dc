# Removes the files that an install put in place, as CMake's manifest of it
# lists them (`cmake --install` writes install_manifest.txt into the build
# tree). Folders are left: others may share them. DESTDIR counts as it did
# for the install, since the manifest leaves it out.
#
# cmake -DMANIFEST=build/install_manifest.txt -P resources/uninstall.cmake
if(NOT MANIFEST)
  message(FATAL_ERROR "Name the install's manifest: -DMANIFEST=<build>/install_manifest.txt")
endif()
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "${MANIFEST} is missing: nothing was installed from this build tree")
endif()

file(STRINGS "${MANIFEST}" installed)
set(failed "")
foreach(file IN LISTS installed)
  set(file "$ENV{DESTDIR}${file}")
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
      list(APPEND failed "${file}")
    endif()
  else()
    message(STATUS "Already gone: ${file}")
  endif()
endforeach()
if(failed)
  list(JOIN failed "\n  " failed)
  message(FATAL_ERROR "Could not remove:\n  ${failed}")
endif()
