# The asset archives: tools/assets/build_assets.py turns assets/ (tile-set list, interface art,
# sound recipes) and the icon packages of tools/assets/node_modules into the read-only asset folder
# ${TILEPATH_ASSET_DIR}: sets/set1 .. sets/set19, Videos/tutorialVideo.mp4 and music/bgm.ogg. It runs only
# when an output is missing or older than a source.
find_package(Python3 COMPONENTS Interpreter REQUIRED)

set(TILEPATH_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)
set(TILEPATH_ASSET_WORK ${CMAKE_BINARY_DIR}/assets-work)
set(TILEPATH_CONTACT_SHEET ${TILEPATH_ASSET_WORK}/tile-sets.png)
# The sanitizer build and the web build of one tree make the same archives, at the same time: the second one
# waits for the first and copies its archives from this folder (tools/assets/asset_cache.py). Empty: no sharing.
set(TILEPATH_ASSET_CACHE ${PROJECT_SOURCE_DIR}/build/asset-cache CACHE PATH
    "Folder of built asset archives shared by this tree's build folders (empty: none)")
set(_tilepath_asset_cache_option)
if(TILEPATH_ASSET_CACHE)
    set(_tilepath_asset_cache_option --cache ${TILEPATH_ASSET_CACHE})
endif()

file(GLOB_RECURSE TILEPATH_ASSET_SOURCES CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/assets/ui/*
    ${PROJECT_SOURCE_DIR}/assets/sounds/*
    ${PROJECT_SOURCE_DIR}/assets/credits/*)
list(APPEND TILEPATH_ASSET_SOURCES
    ${PROJECT_SOURCE_DIR}/assets/tilesets.json
    ${PROJECT_SOURCE_DIR}/tools/assets/build_assets.py
    ${PROJECT_SOURCE_DIR}/tools/assets/asset_cache.py
    ${PROJECT_SOURCE_DIR}/tools/assets/package-lock.json)

set(TILEPATH_ASSET_OUTPUTS ${TILEPATH_ASSET_DIR}/Videos/tutorialVideo.mp4 ${TILEPATH_ASSET_DIR}/music/bgm.ogg
    ${TILEPATH_CONTACT_SHEET})
foreach(n RANGE 1 19)
    list(APPEND TILEPATH_ASSET_OUTPUTS ${TILEPATH_ASSET_DIR}/sets/set${n})
endforeach()

add_custom_command(
    OUTPUT ${TILEPATH_ASSET_OUTPUTS}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/assets/build_assets.py
            --out ${TILEPATH_ASSET_DIR} --work ${TILEPATH_ASSET_WORK}
            --contact-sheet ${TILEPATH_CONTACT_SHEET} ${_tilepath_asset_cache_option}
    DEPENDS ${TILEPATH_ASSET_SOURCES}
    COMMENT "Building the asset archives (19 tile sets, start archive, music)"
    USES_TERMINAL
    VERBATIM)
add_custom_target(tilepath_assets ALL DEPENDS ${TILEPATH_ASSET_OUTPUTS})

# Refreshes the committed picture of every tile set shown in the README.
add_custom_target(tilepath_contact_sheet
    COMMAND ${CMAKE_COMMAND} -E copy ${TILEPATH_CONTACT_SHEET} ${PROJECT_SOURCE_DIR}/docs/tile-sets.png
    DEPENDS ${TILEPATH_CONTACT_SHEET}
    COMMENT "Copying the tile-set contact sheet to docs/tile-sets.png"
    VERBATIM)

# The asset tests open the built archives: once every target exists, make them wait for the build
# and tell them where the folder is.
function(tilepath_assets_wire_tests)
    foreach(target unit_assets fuzz_archive)
        if(TARGET ${target})
            add_dependencies(${target} tilepath_assets)
            target_compile_definitions(${target} PRIVATE TILEPATH_ASSET_DIR="${TILEPATH_ASSET_DIR}")
        endif()
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tilepath_assets_wire_tests)
