# Our own targets build with warnings as errors; third-party headers come in as SYSTEM includes.
function(tilepath_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)
endfunction()
