# Installing the desktop game like any Linux game, and its Debian package.
#
#   games/tilepath                                   the game (TILEPATH_INSTALL_GAMESDIR)
#   share/tilepath/assets/{sets,Videos,music}        its archives and music (found from the binary's ../share/tilepath)
#   share/applications/io.tilepath.tilepath.desktop  the menu entry
#   share/icons/hicolor/<N>x<N>/apps/...png          the icon at every size
#   share/metainfo/io.tilepath.tilepath.metainfo.xml software-centre description
#   share/man/man6/tilepath.6.gz                     the manual page, made from `tilepath --help`
#   share/doc/tilepath/{copyright,changelog.gz}      every licence the package carries; its history
#
# `cmake --install build/game --prefix DIR` installs; `cpack --config build/game/CPackConfig.cmake`
# (or scripts/package) makes build/game/package/tilepath_<version>_<arch>.deb.
include(GNUInstallDirs)
set(TILEPATH_APP_ID io.tilepath.tilepath)
set(TILEPATH_LINUX_DIR ${PROJECT_SOURCE_DIR}/app/desktop/linux)
set(TILEPATH_INSTALL_GAMESDIR games CACHE STRING
    "Folder of the installed game under the prefix: games, as Debian keeps games, or bin")
set(TILEPATH_HOMEPAGE "https://example.com/tilepath" CACHE STRING
    "The game's web site; its screenshots/ serves docs/screenshots for the software centre")

# The release: the changelog's top entry names the version and the date; the version must be the project's.
file(STRINGS ${TILEPATH_LINUX_DIR}/changelog _tilepath_changelog)
list(GET _tilepath_changelog 0 _tilepath_release_line)
if(NOT _tilepath_release_line MATCHES "^tilepath \\(([^)]+)\\)" OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "app/desktop/linux/changelog: the top entry is not version ${PROJECT_VERSION} "
        "(project() in CMakeLists.txt): add an entry for it")
endif()
list(FILTER _tilepath_changelog INCLUDE REGEX "^ -- ")
list(GET _tilepath_changelog 0 _tilepath_trailer)
if(NOT _tilepath_trailer MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "app/desktop/linux/changelog: no date in the top entry's trailer: ${_tilepath_trailer}")
endif()
set(_tilepath_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND _tilepath_months ${CMAKE_MATCH_2} _tilepath_month)
math(EXPR _tilepath_month "${_tilepath_month} + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH "${CMAKE_MATCH_1}" _tilepath_day_digits)
set(_tilepath_day ${CMAKE_MATCH_1})
if(_tilepath_day_digits EQUAL 1)
    set(_tilepath_day 0${_tilepath_day})
endif()
if(_tilepath_month LESS 10)
    set(_tilepath_month 0${_tilepath_month})
endif()
set(TILEPATH_RELEASE_DATE "${CMAKE_MATCH_3}-${_tilepath_month}-${_tilepath_day}")

configure_file(${TILEPATH_LINUX_DIR}/${TILEPATH_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/linux/${TILEPATH_APP_ID}.metainfo.xml @ONLY)

# The manual page from the built game's --help, and the changelog, compressed as Debian wants (-9, no name or
# time in the header, so that equal inputs give equal files).
set(TILEPATH_MANUAL ${CMAKE_BINARY_DIR}/linux/tilepath.6)
add_custom_command(
    OUTPUT ${TILEPATH_MANUAL}.gz
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/manual/help_to_man.py --program $<TARGET_FILE:tilepath>
            --name "tile-connect puzzle game" --version ${PROJECT_VERSION} --date ${TILEPATH_RELEASE_DATE}
            --section 6 --out ${TILEPATH_MANUAL}
    COMMAND gzip -9nf ${TILEPATH_MANUAL}
    DEPENDS tilepath ${PROJECT_SOURCE_DIR}/tools/manual/help_to_man.py
    COMMENT "Manual page tilepath.6 from tilepath --help"
    VERBATIM)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/linux/changelog.gz
    COMMAND gzip -9nc ${TILEPATH_LINUX_DIR}/changelog > ${CMAKE_BINARY_DIR}/linux/changelog.gz
    DEPENDS ${TILEPATH_LINUX_DIR}/changelog
    VERBATIM)
add_custom_target(tilepath_package_docs ALL DEPENDS ${TILEPATH_MANUAL}.gz ${CMAKE_BINARY_DIR}/linux/changelog.gz)

install(TARGETS tilepath RUNTIME DESTINATION ${TILEPATH_INSTALL_GAMESDIR})
# An install with --strip (the package's) also drops the compiler's notes that strip keeps, as Debian's own
# packages do.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TILEPATH_INSTALL_GAMESDIR}/tilepath\" COMMAND_ERROR_IS_FATAL ANY)
    endif()")
install(DIRECTORY ${TILEPATH_ASSET_DIR}/sets ${TILEPATH_ASSET_DIR}/Videos ${TILEPATH_ASSET_DIR}/music
        DESTINATION ${CMAKE_INSTALL_DATADIR}/tilepath/assets)
install(FILES ${TILEPATH_LINUX_DIR}/${TILEPATH_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/linux/${TILEPATH_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS TILEPATH_ICON_SIZES)
    install(FILES ${TILEPATH_ICON_DIR}/tilepath-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${TILEPATH_APP_ID}.png)
endforeach()
install(FILES ${TILEPATH_MANUAL}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${TILEPATH_LINUX_DIR}/copyright ${CMAKE_BINARY_DIR}/linux/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: its dependencies are the runtime libraries the binary links, as dpkg-shlibdeps finds them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tilepath)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tile-connect puzzle: join tiles of the same face by paths")
# The extended description, in lines of at most 80 characters as Debian shows them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Tap tiles of the same face; when paths through empty cells, including a ring"
    "around the board, can join them, they vanish, the paths flash and stars fly to"
    "the counter."
    ""
    "Two modes: Link joins three tiles of a face at once by paths of any shape;"
    "Classic joins pairs by a path with at most two turns. Levels add sliding tiles,"
    "bombs and a countdown clock; shuffle, hint and switch-set props help when the"
    "board gets tight, and new levels are generated past the built-in ones."
    ""
    "Play it with the mouse or a touch screen, or with the keyboard or a gamepad,"
    "which move a focus ring over the tiles and buttons.")
set(CPACK_PACKAGE_CONTACT "Tilepath developers <games@tilepath.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TILEPATH_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)

# The window shows the same icon; the game looks for it installed, then in this build tree.
add_dependencies(tilepath tilepath_icons)
target_compile_definitions(tilepath PRIVATE TILEPATH_ICON_DIR="${TILEPATH_ICON_DIR}" TILEPATH_APP_ID="${TILEPATH_APP_ID}")
