# Release builds of the desktop game with GCC (presets "release" and "game", and so the Debian package) are
# hardened as Debian builds its own packages (dpkg-buildflags with hardening=+all): checked string and memory
# functions (_FORTIFY_SOURCE=2, which needs the optimiser), a stack protector, format strings that cannot be
# exploited, a position-independent executable, and relocations read-only after start-up (relro, bind-now).
# The sanitizer and fuzz builds (their own checks, and _FORTIFY_SOURCE hides calls from AddressSanitizer) and
# the web build (no ELF loader, no libc checks) are left as they are.
set(_tilepath_hardened_types Release RelWithDebInfo MinSizeRel)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT EMSCRIPTEN AND NOT TILEPATH_SANITIZE AND NOT TILEPATH_FUZZ
   AND CMAKE_BUILD_TYPE IN_LIST _tilepath_hardened_types)
    # -U first: some compilers define it already, and a second definition would warn (and -Werror stop).
    # Every library of the project is static and ends in an executable: -fPIE everywhere (not the -fPIC that
    # CMake's POSITION_INDEPENDENT_CODE gives static libraries) is what GCC builds by default where PIE is the
    # default, and says it where it is not.
    add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat
                        -Werror=format-security -fPIE)
    add_link_options(-pie -Wl,-z,relro -Wl,-z,now)
    set(_tilepath_hardened ON)
else()
    set(_tilepath_hardened OFF)
endif()
# The package's end-to-end test reads this to know whether Debian's checker must find every hardening flag.
set(TILEPATH_HARDENED ${_tilepath_hardened} CACHE INTERNAL "The build carries Debian's hardening flags")
