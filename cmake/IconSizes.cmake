# MAROVINE_ICON_SIZES: the sizes in pixels of the rendered icon, one PNG a
# size in dist/icons/SIZE/, as dist/make-icons.sh renders them from the list
# in dist/icon-sizes.
file(READ ${PROJECT_SOURCE_DIR}/dist/icon-sizes MAROVINE_ICON_SIZES)
string(STRIP "${MAROVINE_ICON_SIZES}" MAROVINE_ICON_SIZES)
separate_arguments(MAROVINE_ICON_SIZES UNIX_COMMAND "${MAROVINE_ICON_SIZES}")
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/dist/icon-sizes)
