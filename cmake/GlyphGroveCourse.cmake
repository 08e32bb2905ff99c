# Lays a course out in the bundle's Resources: the main movie, the content
# container and the lip-sync files. A course is either the demo (made at build
# time) or a folder of the user's own; the same rules serve both.
#
# The build owns Resources/GlyphGrove.swf, Resources/glyphgrove.bin and
# Resources/LipSync/: whatever the course in hand does not provide there is
# removed, so two courses never mix. Nothing is ever written into a course
# folder; packing works on a copy in the build tree.

set(GG_COURSE_MODULE_DIR "${CMAKE_CURRENT_LIST_DIR}")

# gg_bundle_course(TARGET name RESOURCES dir MAIN_MOVIE file
#     [CONTAINER file | PACK_DIR dir PACK_INPUTS files...]
#     [LIP_FILES files...] [LIP_SOURCES files...] [LIP_SPEECH files... SPEECH_FPS n]
#     PACK_TOOL target LIPSYNC_TOOL target [DEPENDS targets...] [COURSE_ID text])
# LIP_SPEECH are WAV files of speech, NAME.wav becoming NAME.LIP at SPEECH_FPS
# frames a second (the frame rate of the movie that plays them).
# PACK_DIR holds the data/ folder to pack; PACK_INPUTS are its files (for the
# build to know when to pack again). COURSE_ID names the course: when it
# differs from the one last laid out in this build tree, the earlier course's
# files are removed at configure time already.
function(gg_bundle_course)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;RESOURCES;MAIN_MOVIE;CONTAINER;PACK_DIR;PACK_TOOL;LIPSYNC_TOOL;COURSE_ID;SPEECH_FPS"
        "PACK_INPUTS;LIP_FILES;LIP_SOURCES;LIP_SPEECH;DEPENDS")
    set(resources "${arg_RESOURCES}")
    set(work "${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}")

    _gg_forget_other_course("${resources}" "${work}" "${arg_COURSE_ID}")

    set(outputs "${resources}/GlyphGrove.swf")
    add_custom_command(
        OUTPUT "${resources}/GlyphGrove.swf"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${resources}"
        COMMAND ${CMAKE_COMMAND} -E copy "${arg_MAIN_MOVIE}" "${resources}/GlyphGrove.swf"
        DEPENDS "${arg_MAIN_MOVIE}" ${arg_DEPENDS}
        COMMENT "Main movie of the course"
        VERBATIM
    )

    set(container "${resources}/glyphgrove.bin")
    set(has_container TRUE)
    if(arg_CONTAINER)
        # A ready container is checked against the build's key material
        # before it goes in: a wrong key would otherwise only show at run time.
        add_custom_command(
            OUTPUT "${container}"
            COMMAND ${arg_PACK_TOOL} verify "${arg_CONTAINER}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${resources}"
            COMMAND ${CMAKE_COMMAND} -E copy "${arg_CONTAINER}" "${container}"
            DEPENDS "${arg_CONTAINER}" "$<TARGET_FILE:${arg_PACK_TOOL}>" ${arg_DEPENDS}
            COMMENT "Checking and copying the course's content container"
            VERBATIM
        )
    elseif(arg_PACK_DIR)
        # Only data/ is packed: the main movie and LipSync/ beside it are not
        # movies the player requests from the container.
        set(stage "${work}/pack")
        add_custom_command(
            OUTPUT "${container}"
            COMMAND ${CMAKE_COMMAND} -E rm -rf "${stage}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${stage}/data"
            COMMAND ${CMAKE_COMMAND} -E copy_directory "${arg_PACK_DIR}/data" "${stage}/data"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${resources}"
            COMMAND ${arg_PACK_TOOL} build "${stage}" "${container}"
            DEPENDS ${arg_PACK_INPUTS} "$<TARGET_FILE:${arg_PACK_TOOL}>" ${arg_DEPENDS}
            COMMENT "Packing the course's content container"
            VERBATIM
        )
    else()
        set(has_container FALSE)
    endif()
    if(has_container)
        list(APPEND outputs "${container}")
    endif()

    set(lip_names "")
    foreach(file IN LISTS arg_LIP_FILES)
        get_filename_component(name "${file}" NAME)
        set(output "${resources}/LipSync/${name}")
        add_custom_command(
            OUTPUT "${output}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${resources}/LipSync"
            COMMAND ${CMAKE_COMMAND} -E copy "${file}" "${output}"
            DEPENDS "${file}"
            COMMENT "Lip-sync file ${name}"
            VERBATIM
        )
        list(APPEND outputs "${output}")
        list(APPEND lip_names "${name}")
    endforeach()
    foreach(source IN LISTS arg_LIP_SOURCES)
        get_filename_component(name "${source}" NAME_WLE)
        set(output "${resources}/LipSync/${name}.LIP")
        add_custom_command(
            OUTPUT "${output}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${resources}/LipSync"
            COMMAND ${arg_LIPSYNC_TOOL} "${source}" "${output}"
            DEPENDS "${source}" "$<TARGET_FILE:${arg_LIPSYNC_TOOL}>"
            COMMENT "Lip-sync file ${name}.LIP"
            VERBATIM
        )
        list(APPEND outputs "${output}")
        list(APPEND lip_names "${name}.LIP")
    endforeach()

    foreach(speech IN LISTS arg_LIP_SPEECH)
        get_filename_component(name "${speech}" NAME_WLE)
        set(output "${resources}/LipSync/${name}.LIP")
        add_custom_command(
            OUTPUT "${output}"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${resources}/LipSync"
            COMMAND ${arg_LIPSYNC_TOOL} --wav --fps ${arg_SPEECH_FPS} "${speech}" "${output}"
            DEPENDS "${speech}" "$<TARGET_FILE:${arg_LIPSYNC_TOOL}>"
            COMMENT "Lip-sync file ${name}.LIP from speech"
            VERBATIM
        )
        list(APPEND outputs "${output}")
        list(APPEND lip_names "${name}.LIP")
    endforeach()

    # Every build: drop what the course no longer provides (a removed .LIP,
    # the container of a course that has none).
    string(REPLACE ";" "|" keep "${lip_names}")
    add_custom_target(${arg_TARGET} ALL
        COMMAND ${CMAKE_COMMAND} "-DRESOURCES=${resources}" "-DKEEP_LIPSYNC=${keep}" "-DKEEP_CONTAINER=${has_container}"
            -P "${GG_COURSE_MODULE_DIR}/GlyphGrovePruneCourse.cmake"
        DEPENDS ${outputs}
        COMMENT "Course files in ${resources}"
        VERBATIM
    )
endfunction()

# gg_course_from_folder(FOLDER TARGET name RESOURCES dir PACK_TOOL target LIPSYNC_TOOL target)
# A user's course folder:
#   GlyphGrove.swf                 the main movie
#   glyphgrove.bin                 a ready container, or
#   data/wrapper/swf/...           the movies to pack into one
#   LipSync/NAME.LIP               ready lip-sync files, or
#   LipSync/NAME.txt               their sources for the lip-sync maker
function(gg_course_from_folder folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TARGET;RESOURCES;PACK_TOOL;LIPSYNC_TOOL" "")
    if(NOT IS_ABSOLUTE "${folder}")
        message(FATAL_ERROR "GG_COURSE_DIR must be an absolute path, got '${folder}'")
    endif()
    if(NOT IS_DIRECTORY "${folder}")
        message(FATAL_ERROR "GG_COURSE_DIR: '${folder}' is not a folder")
    endif()
    if(NOT EXISTS "${folder}/GlyphGrove.swf" OR IS_DIRECTORY "${folder}/GlyphGrove.swf")
        message(FATAL_ERROR "GG_COURSE_DIR: '${folder}' holds no main movie GlyphGrove.swf")
    endif()

    # Watched so that a container or data/ folder that comes or goes makes
    # the next build look at the folder again.
    file(GLOB top_level CONFIGURE_DEPENDS "${folder}/*")
    set(container_args "")
    set(ready "${folder}/glyphgrove.bin")
    if(EXISTS "${ready}" AND IS_DIRECTORY "${folder}/data")
        message(FATAL_ERROR "GG_COURSE_DIR: '${folder}' holds both a ready glyphgrove.bin and a data/ folder to pack; "
            "keep one of them, so that it is clear which movies the course plays")
    elseif(EXISTS "${ready}")
        set(container_args CONTAINER "${ready}")
    elseif(IS_DIRECTORY "${folder}/data")
        file(GLOB_RECURSE inputs LIST_DIRECTORIES false CONFIGURE_DEPENDS "${folder}/data/*")
        if(NOT inputs)
            message(FATAL_ERROR "GG_COURSE_DIR: '${folder}/data' holds no movie to pack")
        endif()
        set(container_args PACK_DIR "${folder}" PACK_INPUTS ${inputs})
    else()
        message(WARNING "GG_COURSE_DIR: '${folder}' has neither glyphgrove.bin nor data/: "
            "the course's main movie will find no other movie")
    endif()

    file(GLOB lip_files LIST_DIRECTORIES false CONFIGURE_DEPENDS "${folder}/LipSync/*.LIP")
    file(GLOB lip_sources LIST_DIRECTORIES false CONFIGURE_DEPENDS "${folder}/LipSync/*.txt")
    file(GLOB lip_all LIST_DIRECTORIES false CONFIGURE_DEPENDS "${folder}/LipSync/*")
    foreach(source IN LISTS lip_sources)
        get_filename_component(name "${source}" NAME_WLE)
        if("${folder}/LipSync/${name}.LIP" IN_LIST lip_files)
            message(FATAL_ERROR "GG_COURSE_DIR: LipSync/ holds both ${name}.LIP and its source ${name}.txt; keep one of them")
        endif()
    endforeach()
    foreach(file IN LISTS lip_all)
        if(NOT file IN_LIST lip_files AND NOT file IN_LIST lip_sources)
            get_filename_component(name "${file}" NAME)
            message(WARNING "GG_COURSE_DIR: LipSync/${name} is not used: the application reads NAME.LIP files, "
                "the lip-sync maker NAME.txt sources")
        endif()
    endforeach()

    gg_bundle_course(TARGET ${arg_TARGET} RESOURCES "${arg_RESOURCES}" MAIN_MOVIE "${folder}/GlyphGrove.swf"
        ${container_args} LIP_FILES ${lip_files} LIP_SOURCES ${lip_sources}
        PACK_TOOL ${arg_PACK_TOOL} LIPSYNC_TOOL ${arg_LIPSYNC_TOOL} COURSE_ID "${folder}")
endfunction()

# When this build tree last laid out another course, its files go now, before
# the build: a generator that decides by time stamps alone would otherwise
# keep the newer files of the earlier course.
function(_gg_forget_other_course resources work course_id)
    set(record "${work}/course-id.txt")
    set(previous "")
    if(EXISTS "${record}")
        file(READ "${record}" previous)
    endif()
    if(NOT previous STREQUAL course_id)
        file(REMOVE "${resources}/GlyphGrove.swf" "${resources}/glyphgrove.bin")
        file(REMOVE_RECURSE "${resources}/LipSync")
    endif()
    file(WRITE "${record}" "${course_id}")
endfunction()
