# What `cmake --install` puts below the prefix, and the Debian package made from it by
# `cpack -G DEB`: the two programs, the help page in the share directory (which is how
# an installed copy knows itself), the desktop entry, the icon (SVG and PNGs rendered
# from it), the AppStream metainfo, the manual pages and the package's documents.
set(TOCSINET_ID example.quillfen.Tocsinet)
set(TOCSINET_ICON_SIZES 16 22 24 32 48 64 128 256)

install(TARGETS tocsinet-db RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/help/Tocsinet.html DESTINATION ${TOCSINET_DATA_DIR}/help)
install(FILES resources/desktop/${TOCSINET_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/desktop/${TOCSINET_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/icons/${TOCSINET_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages and the package's documents go in compressed, as Debian wants them.
find_program(GZIP gzip REQUIRED)
set(compressed)
foreach(source man/tocsinet.1 man/tocsinet-db.1 desktop/changelog)
  get_filename_component(name ${source} NAME)
  set(out ${CMAKE_BINARY_DIR}/install/${name}.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/resources/${source} > ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/${source} VERBATIM)
  list(APPEND compressed ${out})
endforeach()
add_custom_target(install_files ALL DEPENDS ${compressed})
install(FILES ${CMAKE_BINARY_DIR}/install/tocsinet.1.gz ${CMAKE_BINARY_DIR}/install/tocsinet-db.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/install/changelog.gz resources/desktop/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tocsinet)

if(TARGET tocsinet)
  install(TARGETS tocsinet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  find_package(Qt6 REQUIRED COMPONENTS Svg)
  add_executable(render_icon resources/icons/render_icon.cpp)
  set_target_properties(render_icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/install)
  target_link_libraries(render_icon PRIVATE Qt6::Gui Qt6::Svg)
  set(pngs)
  foreach(size ${TOCSINET_ICON_SIZES})
    set(png ${CMAKE_BINARY_DIR}/install/icons/${size}/${TOCSINET_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/install/icons/${size}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              $<TARGET_FILE:render_icon> ${CMAKE_SOURCE_DIR}/resources/icons/${TOCSINET_ID}.svg ${size} ${png}
      DEPENDS render_icon ${CMAKE_SOURCE_DIR}/resources/icons/${TOCSINET_ID}.svg VERBATIM)
    list(APPEND pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(icon_pngs ALL DEPENDS ${pngs})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tocsinet)
set(CPACK_PACKAGE_VERSION 1.1b)
set(CPACK_PACKAGE_CONTACT "Quillfen Software <maintainers@quillfen.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reminders that pop up on time, from the system tray")
set(CPACK_PACKAGE_DESCRIPTION
    "Tocsinet keeps a list of reminders, each a short message, a time of day\n"
    "and a repetition, and pops up a small window with a sound when one falls\n"
    "due. It lives as an icon in the desktop's system tray (StatusNotifierItem\n"
    "or XEmbed) and starts when you log in.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.quillfen.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # dependencies from the libraries actually linked
# Qt's platform plugins and GStreamer's players are loaded at run time, not linked.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, gstreamer1.0-plugins-base")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-plugins-good, qt6-wayland")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
