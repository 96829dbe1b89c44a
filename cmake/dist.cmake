# A release in one command: `cmake --workflow --preset dist` configures this build, which compiles
# nothing and reads no more of the working tree, and builds its one target, "dist": dist.sh checks
# that it and what led to it are the commit's, exports that commit apart, and hands it to the
# export's own scripts, which check and build every file of the release from there, leaving them
# and SHA256SUMS in GRIMSTEP_DIST_DIR. It runs in the release's cleared environment
# (dist-environment.sh): the builder's compilers, flags, home and git settings cannot reach it.
if(NOT CMAKE_HOST_UNIX)
    message(FATAL_ERROR "A release is made on a POSIX host (its scripts are sh)")
endif()
add_custom_target(dist
    COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/dist-environment.sh" sh "${CMAKE_CURRENT_LIST_DIR}/dist.sh"
            "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}" "${GRIMSTEP_DIST_DIR}" "${CMAKE_COMMAND}"
            "${CMAKE_CPACK_COMMAND}"
    USES_TERMINAL
    VERBATIM)
