# The application icon at every size the desktop and the web page ask for: tools/assets/build_icons.py
# draws it from the game's own art (menu sky, tile plate and rim, a face of the first tile set) into
# ${TILEPATH_ICON_DIR}/tilepath-<N>.png, and for the web page's manifest and a phone's home screen the opaque
# tilepath-maskable-<N>.png and tilepath-apple-180.png.
set(TILEPATH_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(TILEPATH_ICON_SIZES 16 24 32 48 64 128 192 256 512)

set(TILEPATH_ICON_OUTPUTS)
foreach(size IN LISTS TILEPATH_ICON_SIZES)
    list(APPEND TILEPATH_ICON_OUTPUTS ${TILEPATH_ICON_DIR}/tilepath-${size}.png)
endforeach()
set(TILEPATH_MASKABLE_ICON_SIZES 192 512)
foreach(size IN LISTS TILEPATH_MASKABLE_ICON_SIZES)
    list(APPEND TILEPATH_ICON_OUTPUTS ${TILEPATH_ICON_DIR}/tilepath-maskable-${size}.png)
endforeach()
list(APPEND TILEPATH_ICON_OUTPUTS ${TILEPATH_ICON_DIR}/tilepath-apple-180.png)

add_custom_command(
    OUTPUT ${TILEPATH_ICON_OUTPUTS}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/assets/build_icons.py --out ${TILEPATH_ICON_DIR}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/assets/build_icons.py ${PROJECT_SOURCE_DIR}/tools/assets/build_assets.py
            ${PROJECT_SOURCE_DIR}/assets/ui/background.svg ${PROJECT_SOURCE_DIR}/assets/ui/tile_plate.svg
            ${PROJECT_SOURCE_DIR}/assets/ui/tile_frame.svg ${PROJECT_SOURCE_DIR}/tools/assets/package-lock.json
    COMMENT "Drawing the application icon"
    VERBATIM)
add_custom_target(tilepath_icons ALL DEPENDS ${TILEPATH_ICON_OUTPUTS})
