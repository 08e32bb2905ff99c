# Warnings for the project's own targets.
function(gg_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wformat=2)
    if(GG_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
