# A release in one command: `cmake --workflow --preset dist` configures this build, which compiles
# nothing and reads no more of the working tree, and builds its one target, "dist": dist.sh checks
# that the sources are a commit's, exports that commit apart, and builds every file of the release
# from there, leaving them and SHA256SUMS in GRIMSTEP_DIST_DIR. It runs in the release's cleared
# environment (dist-environment.sh), so that the builder's compilers and flags cannot reach it.
if(NOT CMAKE_HOST_UNIX)
    message(FATAL_ERROR "A release is made on a POSIX host (its scripts are sh)")
endif()
add_custom_target(dist
    COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/dist-environment.sh" sh "${CMAKE_CURRENT_LIST_DIR}/dist.sh"
            "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}" "${GRIMSTEP_DIST_DIR}" "${CMAKE_COMMAND}"
            "${CMAKE_CPACK_COMMAND}"
    USES_TERMINAL
    VERBATIM)
