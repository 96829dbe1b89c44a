# A release in one command: `cmake --workflow --preset dist` configures this build (release
# settings, no tests) with GRIMSTEP_DIST_DIR, and builds the target "dist", which leaves every file
# of the release and SHA256SUMS in that folder (see dist.sh). Before anything compiles, the sources
# must be a commit's (dist-commit.sh): a changed or new file stops the build, named.
add_custom_target(dist_sources_are_a_commit
    COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/dist-commit.sh" "${PROJECT_SOURCE_DIR}"
    COMMENT "Checking that the sources are a commit's"
    VERBATIM)
add_dependencies(grimstep_engine dist_sources_are_a_commit)
add_custom_target(dist
    COMMAND sh "${CMAKE_CURRENT_LIST_DIR}/dist.sh" "${PROJECT_SOURCE_DIR}" "${PROJECT_BINARY_DIR}" "${GRIMSTEP_DIST_DIR}"
            "${PROJECT_VERSION}" "${CMAKE_COMMAND}" "${CMAKE_CPACK_COMMAND}"
    USES_TERMINAL
    VERBATIM)
add_dependencies(dist grimstep grimstep_documents dist_sources_are_a_commit)
