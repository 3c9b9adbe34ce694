# Our own targets build with warnings as errors; third-party headers come in as SYSTEM includes.
# GCC 12's optimiser reports false positives inside libstdc++'s string code at -O2/-O3 (-Wrestrict and
# the stringop family); those stay warnings-off so that release builds keep -Werror for everything else.
function(tilepath_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread
                                                 -Wno-array-bounds -Wno-maybe-uninitialized)
    endif()
endfunction()
