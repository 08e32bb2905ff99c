# The course tools go beside the application, each with a manual page made
# from its own --help and --version at build time, so the two never disagree.
# They form the install component "tools" (cmake --install DIR --component tools).
include(GNUInstallDirs)
set(GG_TOOLS_MODULE_DIR "${CMAKE_CURRENT_LIST_DIR}")

function(gg_install_tool tool)
    set(page "${CMAKE_CURRENT_BINARY_DIR}/man/${tool}.1")
    add_custom_command(
        OUTPUT "${page}"
        COMMAND ${CMAKE_COMMAND} "-DTOOL=$<TARGET_FILE:${tool}>" "-DNAME=${tool}" "-DOUTPUT=${page}"
            -P "${GG_TOOLS_MODULE_DIR}/GlyphGroveManPage.cmake"
        DEPENDS ${tool} "${GG_TOOLS_MODULE_DIR}/GlyphGroveManPage.cmake"
        COMMENT "Manual page ${tool}(1)"
        VERBATIM
    )
    add_custom_target(${tool}_man ALL DEPENDS "${page}")
    install(TARGETS ${tool} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT tools)
    install(FILES "${page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1" COMPONENT tools)
endfunction()
