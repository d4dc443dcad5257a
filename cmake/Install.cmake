# What `cmake --install` puts where, and the Debian package made of it.
#
#   bin/marovine
#   share/applications/org.marovine.Marovine.desktop
#   share/icons/hicolor/{scalable,SIZExSIZE}/apps/org.marovine.Marovine.{svg,png}
#                               (the sizes in dist/icon-sizes that the theme
#                               has a folder for)
#   share/metainfo/org.marovine.Marovine.metainfo.xml
#   share/man/man6/marovine.6
#   share/doc/marovine/         the licence; in the package, Debian's copyright
#                               and changelog.gz, and a compressed man page
# On Windows the program installs as Windows programs do (cmake/Windows.cmake).
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/Windows.cmake)
  return()
endif()

include(GNUInstallDirs)

set(MAROVINE_ID org.marovine.Marovine)
set(dist ${PROJECT_SOURCE_DIR}/dist)

# Debian wants its documents compressed and its own copyright file;
# `./build.sh package` turns this on.
option(MAROVINE_DEBIAN_PACKAGE "Lay out the install as the Debian package wants it" OFF)

install(TARGETS marovine
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        BUNDLE DESTINATION .)
if(UNIX AND NOT APPLE)
  install(FILES ${dist}/${MAROVINE_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${dist}/${MAROVINE_ID}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  include(${CMAKE_CURRENT_LIST_DIR}/IconSizes.cmake)
  foreach(size ${MAROVINE_THEME_ICON_SIZES})
    install(FILES ${dist}/icons/${size}/${MAROVINE_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  install(FILES ${dist}/${MAROVINE_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  if(MAROVINE_DEBIAN_PACKAGE)
    # gzip -9n: no name or time stamp in the file, so the package builds the same.
    foreach(doc marovine.6 changelog)
      add_custom_command(OUTPUT ${doc}.gz
                         COMMAND gzip -9nc ${dist}/${doc} > ${doc}.gz
                         DEPENDS ${dist}/${doc} VERBATIM)
    endforeach()
    add_custom_target(compressed_documents ALL DEPENDS marovine.6.gz changelog.gz)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/marovine.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz ${dist}/copyright
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/marovine)
  else()
    install(FILES ${dist}/marovine.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/marovine)
  endif()
else()
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/marovine)
endif()

# With an official Qt on macOS, the Qt libraries and plugins go into the
# bundle (Qt 6.4's form of the call). Debian's Qt has no such step on Linux,
# where the package's dependencies bring them.
if(APPLE)
  qt_generate_deploy_app_script(TARGET marovine FILENAME_VARIABLE deploy_script)
  install(SCRIPT ${deploy_script})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marovine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Marovine developers")
set(CPACK_PACKAGE_CONTACT "The Marovine developers <developers@marovine.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The conversion messages are Japanese, which no font that a desktop is sure
# to have draws: a small gothic font that draws every character the program
# shows, or any other Japanese gothic font. A dependency rather than a
# recommendation, since without it those messages are empty boxes.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-sawarabi-gothic | fonts-japanese-gothic")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "simulator of Conway's Game of Life on an unbounded grid")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Marovine opens one window in which live cells are drawn as black discs on
white. Click cells to turn them on or off, drag to move the view, and run the
automaton on a timer or one generation at a time; Reset brings back the
drawn pattern and Adjust fits the view to the live cells.
.
The grid has no edges but the 32-bit coordinates, and the step keeps up with
worlds of millions of cells. The program reads no files and keeps no
settings.")
include(CPack)
