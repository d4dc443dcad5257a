# Writes what the uninstaller removes, from the tree the installer takes its
# files from, so that the two cannot differ:
#   cmake -DTREE=staged-install -DOUTPUT=file.nsh -P uninstall-list.cmake
# One REMOVE_FILE line a file, then one REMOVE_FOLDER line a folder, each
# folder after those inside it; paths relative to the install, with
# backslashes.
get_filename_component(TREE "${TREE}" ABSOLUTE)
file(GLOB_RECURSE entries RELATIVE "${TREE}" LIST_DIRECTORIES true "${TREE}/*")
set(files)
set(folders)
foreach(entry ${entries})
  string(REPLACE "/" "\\" name "${entry}")
  if(IS_DIRECTORY "${TREE}/${entry}")
    list(APPEND folders "${name}")
  else()
    list(APPEND files "${name}")
  endif()
endforeach()
list(SORT files)
# A folder's name sorts before those inside it.
list(SORT folders)
list(REVERSE folders)
set(lines "")
foreach(name ${files})
  string(APPEND lines "!insertmacro REMOVE_FILE \"${name}\"\n")
endforeach()
foreach(name ${folders})
  string(APPEND lines "!insertmacro REMOVE_FOLDER \"${name}\"\n")
endforeach()
if(NOT files)
  message(FATAL_ERROR "${TREE} holds no file to install")
endif()
file(WRITE "${OUTPUT}" "${lines}")
