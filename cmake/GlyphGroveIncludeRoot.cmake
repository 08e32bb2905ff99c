# Each library exposes its own headers and nothing else, so that an include
# running against the dependency graph fails to build: the repository root is
# on no include path. A library's include root is a folder in the build tree,
# its own, holding one small forwarding header per exposed header under its
# repository path, e.g. <root>/content/ContainerIndex.h, so that every include
# still names its folder ("content/ContainerIndex.h"). A forwarder includes
# the header by its path in the source tree: the compiler's messages, the
# debugger and the tools then name the source, not a file of the build tree.
#
#   gg_include_root(TARGET ITEM...)
#     FOLDER       every header of that folder (a folder of one library)
#     FOLDER/X.h   that header alone
#     OWN          the headers beside the target's sources (X.h for X.cpp),
#                  for a folder that holds more than one library
function(gg_include_root target)
    set(root "${CMAKE_BINARY_DIR}/include-roots/${target}")
    set(headers)
    foreach(item IN LISTS ARGN)
        if(item STREQUAL "OWN")
            get_target_property(sources ${target} SOURCES)
            foreach(source IN LISTS sources)
                get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
                string(REGEX REPLACE "[.]cpp$" ".h" header "${path}")
                if(NOT header STREQUAL path AND EXISTS "${header}")
                    file(RELATIVE_PATH header "${PROJECT_SOURCE_DIR}" "${header}")
                    list(APPEND headers "${header}")
                endif()
            endforeach()
        elseif(item MATCHES "[.]h$")
            list(APPEND headers "${item}")
        else()
            file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${item}/*.h")
            foreach(header IN LISTS found)
                file(RELATIVE_PATH header "${PROJECT_SOURCE_DIR}" "${header}")
                list(APPEND headers "${header}")
            endforeach()
        endif()
    endforeach()

    set(forwarders)
    foreach(header IN LISTS headers)
        set(forwarder "${root}/${header}")
        list(APPEND forwarders "${forwarder}")
        # An older build tree held links here: writing would go through one
        # into the source tree.
        if(IS_SYMLINK "${forwarder}")
            file(REMOVE "${forwarder}")
        endif()
        # Written only when it changes, so that configuring again rebuilds nothing.
        file(CONFIGURE OUTPUT "${forwarder}"
            CONTENT "#pragma once\n#include \"${PROJECT_SOURCE_DIR}/${header}\" // IWYU pragma: export\n")
    endforeach()
    file(GLOB_RECURSE present LIST_DIRECTORIES false "${root}/*")
    foreach(file IN LISTS present)
        if(NOT file IN_LIST forwarders)
            file(REMOVE "${file}")
        endif()
    endforeach()

    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE "${root}")
    else()
        target_include_directories(${target} PUBLIC "${root}")
    endif()
endfunction()
