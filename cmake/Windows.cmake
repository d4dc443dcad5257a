# The Windows program: its resources, the DLLs and plugins it needs beside it
# (in the build, for every program and test; in the install, for the
# program), and what a Windows user installs: a portable ZIP archive and an
# NSIS installer.
#
# Qt 6.4's own deployment step needs windeployqt, which a cross build from
# Debian does not have, so the files are named here. The installed tree is
# flat, as Windows programs are:
#
#   marovine.exe  Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll
#   libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll
#   platforms/qwindows.dll  styles/qwindowsvistastyle.dll
#   README.txt  LICENSE.txt  licenses/...
set(windows_dist ${PROJECT_SOURCE_DIR}/dist/windows)

# Icon, application manifest and version information.
set(MAROVINE_ICO ${windows_dist}/marovine.ico)
set(MAROVINE_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/marovine.manifest)
configure_file(${windows_dist}/marovine.manifest.in ${MAROVINE_MANIFEST} @ONLY)
configure_file(${windows_dist}/marovine.rc.in marovine.rc @ONLY)
target_sources(marovine PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/marovine.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/marovine.rc PROPERTIES
                            OBJECT_DEPENDS "${MAROVINE_ICO};${MAROVINE_MANIFEST}")

# Beside every program of the build (cmake/WindowsRuntime.cmake), the Qt DLLs
# and plugins, as in the install: Qt finds its plugins in the program's
# folder. The tests also need Qt Test and the offscreen platform.
set(qt_dlls Qt6::Core Qt6::Gui Qt6::Widgets)
set(bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set(copies)
foreach(target ${qt_dlls} Qt6::Test)
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${target}> ${bin}/)
endforeach()
add_custom_target(windows_runtime ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${bin}/platforms ${bin}/styles
  ${copies}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
          $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin> ${bin}/platforms/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>
          ${bin}/styles/
  VERBATIM)

# The install: the program and what it needs, flat.
install(TARGETS marovine RUNTIME DESTINATION .)
foreach(target ${qt_dlls})
  install(FILES $<TARGET_FILE:${target}> DESTINATION .)
endforeach()
install(FILES ${MAROVINE_RUNTIME_DLLS} DESTINATION .)
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION styles)
# Their symbols and debugging sections serve no user (Debian's libstdc++-6.dll
# is 23 MB with them, 2 without).
set(shipped_dlls Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll
    styles/qwindowsvistastyle.dll)
foreach(dll ${MAROVINE_RUNTIME_DLLS})
  get_filename_component(name ${dll} NAME)
  list(APPEND shipped_dlls ${name})
endforeach()
install(CODE "
  foreach(dll ${shipped_dlls})
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${dll}\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endforeach()")

# Texts with Windows line ends, which every editor there shows.
configure_file(${windows_dist}/README.txt README.txt @ONLY NEWLINE_STYLE WIN32)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt @ONLY NEWLINE_STYLE WIN32)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
        DESTINATION .)

# The licences of everything bundled: Qt's LGPL (with the GPL it refers to)
# and the notices of the third-party code inside the Qt parts shipped, both
# from the source Qt was built from; the GCC run-time with its library
# exception, and MinGW-w64's winpthreads, from Debian's copyright files.
get_filename_component(qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
foreach(text LGPL-3.0-only.txt GPL-3.0-only.txt NOTICES.txt SOURCE.txt)
  if(NOT EXISTS ${qt_prefix}/licenses/Qt/${text})
    message(FATAL_ERROR "${qt_prefix} has no licenses/Qt/${text}: build Qt with cmake/qt-windows.sh")
  endif()
  install(FILES ${qt_prefix}/licenses/Qt/${text} DESTINATION licenses/Qt)
endforeach()
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION licenses/gcc-runtime
        RENAME COPYING.txt)
install(FILES /usr/share/doc/mingw-w64-x86-64-dev/copyright DESTINATION licenses/mingw-w64
        RENAME COPYING.txt)

# The licence page's box wraps lines itself: there LICENSE's paragraphs go
# each on one line, or its fixed line ends would leave stray short lines.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "\n\n+" "\r" licence "${licence}")
string(REGEX REPLACE "\n" " " licence "${licence}")
string(REGEX REPLACE "\r" "\n\n" licence "${licence}")
file(CONFIGURE OUTPUT licence-page.txt CONTENT "${licence}" @ONLY NEWLINE_STYLE WIN32)

# The portable archive and the installer. Both are named for the program's
# version and 64-bit Windows; the archive unpacks into a folder of that name.
# The installer is CPack's NSIS generator with a script of our own
# (cmake/nsis/NSIS.template.in), which reads the CPACK_ values set here.
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/nsis)
set(CPACK_PACKAGE_NAME Marovine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Marovine developers")
set(CPACK_PACKAGE_FILE_NAME marovine-${PROJECT_VERSION}-win64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Marovine)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Marovine)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Simulator of Conway's Game of Life on an unbounded grid")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_BINARY_DIR}/licence-page.txt)
set(CPACK_STRIP_FILES ON)
# Debian's nsis makes 32-bit installers unless told, and those cannot write
# to the 64-bit Program Files.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_PACKAGE_NAME Marovine)
set(CPACK_NSIS_DISPLAY_NAME Marovine)
set(CPACK_NSIS_MUI_ICON ${MAROVINE_ICO})
set(CPACK_NSIS_MUI_UNIICON ${MAROVINE_ICO})
# Modern UI's pictures, at 100 %; the installer's script puts those for the
# desktop's scale in their place, from the list of them all made here.
set(CPACK_NSIS_MUI_HEADERIMAGE ${windows_dist}/installer-header-100.bmp)
set(CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP ${windows_dist}/installer-side-100.bmp)
set(CPACK_NSIS_MUI_UNWELCOMEFINISHPAGE_BITMAP ${windows_dist}/installer-side-100.bmp)
file(GLOB pictures RELATIVE ${windows_dist} CONFIGURE_DEPENDS ${windows_dist}/installer-*-*.bmp)
set(picture_files "")
foreach(picture ${pictures})
  string(APPEND picture_files "File \"/oname=$PLUGINSDIR\\${picture}\" \"${windows_dist}/${picture}\"\n")
endforeach()
file(CONFIGURE OUTPUT installer-pictures.nsh CONTENT "${picture_files}" @ONLY)
set(CPACK_MAROVINE_PICTURES ${CMAKE_CURRENT_BINARY_DIR}/installer-pictures.nsh)
# The manifests of the installer and of the uninstaller, each named for
# itself.
foreach(part Setup Uninstall)
  set(manifest_name org.marovine.Marovine.${part})
  set(manifest_description "Marovine ${part}")
  string(TOLOWER ${part} file)
  configure_file(${windows_dist}/installer.manifest.in ${file}.manifest @ONLY)
endforeach()
set(CPACK_MAROVINE_INSTALLER_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/setup.manifest)
set(CPACK_MAROVINE_UNINSTALLER_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/uninstall.manifest)
# The installer's script compiles itself a second time, for the uninstaller,
# which lists what it removes from the files the installer takes.
set(CPACK_NSIS_EXECUTABLE makensis)
set(CPACK_MAROVINE_CMAKE ${CMAKE_COMMAND})
set(CPACK_MAROVINE_REMOVE_LIST_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/nsis/uninstall-list.cmake)
# The finish page's "Run Marovine".
set(CPACK_NSIS_MUI_FINISHPAGE_RUN marovine.exe)
# The entry among installed programs: its icon, and where to ask for help.
set(CPACK_NSIS_INSTALLED_ICON_NAME marovine.exe)
set(CPACK_NSIS_HELP_LINK "mailto:developers@marovine.org")
include(CPack)
