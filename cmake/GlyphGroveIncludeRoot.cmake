# Each library exposes the headers of its own folders and nothing else, so
# that an include running against the dependency graph fails to build: the
# repository root is on no include path. A target's include root is a folder
# in the build tree holding links to its folders' headers under their
# repository paths, e.g. <root>/content/ContainerIndex.h, so that every
# include still names its folder ("content/ContainerIndex.h"). An argument
# naming a header rather than a folder exposes that header alone, for a
# library that may see only a few of a folder's headers.
function(gg_include_root target)
    set(root "${CMAKE_BINARY_DIR}/include-roots/${target}")
    file(REMOVE_RECURSE "${root}")
    foreach(folder IN LISTS ARGN)
        if(folder MATCHES "[.]h$")
            get_filename_component(header_folder "${folder}" DIRECTORY)
            file(MAKE_DIRECTORY "${root}/${header_folder}")
            file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
            continue()
        endif()
        file(GLOB headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.h")
        file(MAKE_DIRECTORY "${root}/${folder}")
        foreach(header IN LISTS headers)
            get_filename_component(name "${header}" NAME)
            file(CREATE_LINK "${header}" "${root}/${folder}/${name}" SYMBOLIC)
        endforeach()
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE "${root}")
    else()
        target_include_directories(${target} PUBLIC "${root}")
    endif()
endfunction()
