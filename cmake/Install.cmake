# Installing the desktop game like any Linux game, and its Debian package.
#
#   bin/tilepath                                    the game
#   share/tilepath/assets/{sets,Videos,music}       its archives and music (found from the binary's ../share/tilepath)
#   share/applications/io.tilepath.Tilepath.desktop the menu entry
#   share/icons/hicolor/<N>x<N>/apps/...png         the icon at every size
#   share/metainfo/io.tilepath.Tilepath.metainfo.xml software-centre description
#
# `cmake --install build/release --prefix DIR` installs; `cpack --config build/release/CPackConfig.cmake`
# (or scripts/package) makes build/release/tilepath_<version>_<arch>.deb.
include(GNUInstallDirs)
set(TILEPATH_APP_ID io.tilepath.Tilepath)

install(TARGETS tilepath RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${TILEPATH_ASSET_DIR}/sets ${TILEPATH_ASSET_DIR}/Videos ${TILEPATH_ASSET_DIR}/music
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tilepath/assets)
install(FILES ${PROJECT_SOURCE_DIR}/app/desktop/linux/${TILEPATH_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/app/desktop/linux/${TILEPATH_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS TILEPATH_ICON_SIZES)
    install(FILES ${TILEPATH_ICON_DIR}/tilepath-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${TILEPATH_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/assets/credits/fluent-emoji.LICENSE.txt
              ${PROJECT_SOURCE_DIR}/assets/credits/fluent-system-icons.LICENSE.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: its dependencies are the runtime libraries the binary links, as dpkg-shlibdeps finds them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tilepath)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tile-connect puzzle: join tiles of the same face by paths")
set(CPACK_PACKAGE_CONTACT "Tilepath developers <games@tilepath.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)

# The window shows the same icon; the game looks for it installed, then in this build tree.
add_dependencies(tilepath tilepath_icons)
target_compile_definitions(tilepath PRIVATE TILEPATH_ICON_DIR="${TILEPATH_ICON_DIR}" TILEPATH_APP_ID="${TILEPATH_APP_ID}")
