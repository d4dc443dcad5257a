# MAROVINE_ICON_SIZES: the sizes in pixels of the rendered icon, one PNG a
# size in dist/icons/SIZE/, as dist/make-icons.sh renders them from the list
# in dist/icon-sizes. MAROVINE_THEME_ICON_SIZES: those of them for which the
# hicolor theme has a folder of applications' icons (its index.theme), which
# alone a desktop looks in.
file(READ ${PROJECT_SOURCE_DIR}/dist/icon-sizes MAROVINE_ICON_SIZES)
string(STRIP "${MAROVINE_ICON_SIZES}" MAROVINE_ICON_SIZES)
separate_arguments(MAROVINE_ICON_SIZES UNIX_COMMAND "${MAROVINE_ICON_SIZES}")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/dist/icon-sizes)
set(hicolor_sizes 16 22 24 32 36 48 64 72 96 128 192 256 512)
set(MAROVINE_THEME_ICON_SIZES)
foreach(size ${MAROVINE_ICON_SIZES})
  if(size IN_LIST hicolor_sizes)
    list(APPEND MAROVINE_THEME_ICON_SIZES ${size})
  endif()
endforeach()
