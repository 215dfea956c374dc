# Removes the files that an install put in place, as CMake's manifest of it
# lists them (`cmake --install` writes install_manifest.txt into the build
# tree), then the folders it made (install_folders.txt beside the manifest)
# that are empty now; a folder that was there before, or that holds anything
# else, stays. DESTDIR counts as it did for the install, since the manifest
# leaves it out.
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

# Deepest first, so that a folder is empty of ours when its turn comes.
get_filename_component(build "${MANIFEST}" DIRECTORY)
if(EXISTS "${build}/install_folders.txt")
  file(STRINGS "${build}/install_folders.txt" folders)
  list(SORT folders)
  list(REVERSE folders)
  foreach(folder IN LISTS folders)
    set(folder "$ENV{DESTDIR}${folder}")
    if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
      file(GLOB inside LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
      if(NOT inside)
        message(STATUS "Removing the folder ${folder}")
        file(REMOVE_RECURSE "${folder}")
      endif()
    endif()
  endforeach()
endif()

if(failed)
  list(JOIN failed "\n  " failed)
  message(FATAL_ERROR "Could not remove:\n  ${failed}")
endif()
