# Where an installed copy finds its own files: the share directory, reached from the
# bin directory by a relative path so that the whole prefix can move. The default
# settings of a new home directory are built in from resources/Tocsinet.ini.
include(GNUInstallDirs)
set(TOCSINET_DATA_DIR ${CMAKE_INSTALL_DATADIR}/tocsinet)
file(RELATIVE_PATH TOCSINET_DATA_FROM_BIN
     ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${TOCSINET_DATA_DIR})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/util/home_dir.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS TOCSINET_DATA_FROM_BIN="${TOCSINET_DATA_FROM_BIN}")

file(READ ${CMAKE_SOURCE_DIR}/resources/Tocsinet.ini DEFAULT_SETTINGS_TEXT)
configure_file(${CMAKE_SOURCE_DIR}/cmake/default_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/default_settings.h @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/Tocsinet.ini)
