# Third-party libraries. On the desktop they come from Debian's -dev packages (scripts/bootstrap);
# for the web build they are built from Debian's source packages into TILEPATH_WEB_PREFIX.
if(EMSCRIPTEN)
    # Everything comes from the prefix that scripts/bootstrap.d/30-web-deps fills; nothing from the host's
    # /usr/include (the Emscripten toolchain searches only its sysroot and the roots listed here).
    set(_tilepath_default_web_prefix "")
    if(EXISTS "${CMAKE_SOURCE_DIR}/build/web-deps/prefix")
        set(_tilepath_default_web_prefix "${CMAKE_SOURCE_DIR}/build/web-deps/prefix")
    endif()
    set(TILEPATH_WEB_PREFIX "${_tilepath_default_web_prefix}" CACHE PATH
        "Prefix holding the web builds of SDL2, mbed TLS, libzip and zlib and the header-only libraries")
    if(NOT TILEPATH_WEB_PREFIX OR NOT EXISTS "${TILEPATH_WEB_PREFIX}/lib/libzip.a")
        message(FATAL_ERROR "Web libraries not found in '${TILEPATH_WEB_PREFIX}': run scripts/bootstrap.d/30-web-deps "
            "and pass -DTILEPATH_WEB_PREFIX=<repo>/build/web-deps/prefix")
    endif()
    list(PREPEND CMAKE_FIND_ROOT_PATH "${TILEPATH_WEB_PREFIX}")
    list(PREPEND CMAKE_PREFIX_PATH "${TILEPATH_WEB_PREFIX}")
    set(ZLIB_ROOT "${TILEPATH_WEB_PREFIX}")
    # libzip's exported target links ZLIB::ZLIB, so zlib is found first.
    find_package(ZLIB REQUIRED)
    find_package(SDL2 2.26 CONFIG REQUIRED)
    # The web toolchain turns exceptions off unless asked; the game relies on them (routines, loaders).
    # "wasm" uses the browser's own exception handling (smaller code: no JavaScript call wrapper around every
    # call that may throw); "js" is the toolchain's emulation for engines without it.
    set(TILEPATH_WEB_EXCEPTIONS "wasm" CACHE STRING "How the web build handles C++ exceptions: wasm or js")
    set_property(CACHE TILEPATH_WEB_EXCEPTIONS PROPERTY STRINGS wasm js)
    if(TILEPATH_WEB_EXCEPTIONS STREQUAL "wasm")
        add_compile_options(-fwasm-exceptions)
        add_link_options(-fwasm-exceptions)
    else()
        add_compile_options(-fexceptions)
        add_link_options(-fexceptions)
    endif()
    # A release web build is made for size: every byte of code is downloaded before the first board. What each
    # step saves is measured in app/web/README.md.
    set(TILEPATH_WEB_SIZE_FLAGS "-Oz -flto" CACHE STRING "Optimisation flags of a release web build")
    set(CMAKE_C_FLAGS_RELEASE "${TILEPATH_WEB_SIZE_FLAGS} -DNDEBUG")
    set(CMAKE_CXX_FLAGS_RELEASE "${TILEPATH_WEB_SIZE_FLAGS} -DNDEBUG")
    set(CMAKE_EXE_LINKER_FLAGS_RELEASE "${TILEPATH_WEB_SIZE_FLAGS}")
    # Build-time tools (the level encipherer) run under node. emcmake passes --experimental-wasm-threads, which
    # today's node rejects, and this toolchain's loader breaks on node's built-in fetch: run plain node without it.
    find_program(TILEPATH_NODE NAMES node nodejs REQUIRED)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${TILEPATH_NODE};--no-experimental-fetch")
    # clang 14 still runs coroutines through libc++'s <experimental/coroutine> (there is no <coroutine>) and
    # warns on every co_await that this support goes away in clang 15; with -Werror that would stop the build.
    add_compile_options(-Wno-deprecated-experimental-coroutine)
    # tilepath-cli runs under node for the golden replays. CLI11 is header-only: the web build takes a copy of
    # Debian's headers into its own build folder rather than opening the host's /usr/include to the toolchain.
    if(EXISTS /usr/include/CLI/CLI.hpp)
        file(COPY /usr/include/CLI DESTINATION ${CMAKE_BINARY_DIR}/header-only)
        add_library(CLI11::CLI11 INTERFACE IMPORTED)
        target_include_directories(CLI11::CLI11 SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/header-only)
    endif()
endif()

find_package(nlohmann_json 3.11 REQUIRED)

find_path(MBEDTLS_INCLUDE_DIR mbedtls/aes.h)
find_library(MBEDCRYPTO_LIBRARY mbedcrypto)
if(MBEDTLS_INCLUDE_DIR AND MBEDCRYPTO_LIBRARY)
    add_library(tilepath_mbedcrypto INTERFACE)
    target_include_directories(tilepath_mbedcrypto SYSTEM INTERFACE ${MBEDTLS_INCLUDE_DIR})
    target_link_libraries(tilepath_mbedcrypto INTERFACE ${MBEDCRYPTO_LIBRARY})
else()
    message(FATAL_ERROR "mbed TLS not found: run scripts/bootstrap")
endif()

find_package(libzip REQUIRED)
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(tilepath_stb INTERFACE)
target_include_directories(tilepath_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})

if(NOT EMSCRIPTEN)
    find_package(SQLite3 REQUIRED)
    find_package(CLI11 REQUIRED)
    find_package(SDL2 REQUIRED)
    if(TILEPATH_TESTS)
        find_package(GTest REQUIRED)
    endif()
    if(TILEPATH_BENCH)
        find_package(benchmark REQUIRED)
    endif()
endif()
