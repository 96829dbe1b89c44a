# A release in one command: `cmake --workflow --preset dist` configures this build (release
# settings, no tests) with GRIMSTEP_DIST_DIR, and builds the target "dist", which leaves every file
# of the release and SHA256SUMS in that folder (see dist.sh).
add_custom_target(dist
    COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/dist.sh" "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}" "${GRIMSTEP_DIST_DIR}"
            "${PROJECT_VERSION}" "${CMAKE_COMMAND}" "${CMAKE_CPACK_COMMAND}"
    USES_TERMINAL
    VERBATIM)
add_dependencies(dist grimstep grimstep_documents)
