# The newest changelog entry names the project's version, and what a build configures from the two
# says the same: the manual page's header and the AppStream metainfo's release.
# Usage: cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DVERSION=1.2.3 -DMETAINFO=... -P changelog_names_the_version.cmake
include("${SOURCE_DIR}/cmake/release-info.cmake")
grimstep_read_changelog("${SOURCE_DIR}/packaging/debian/changelog" version date)
if(NOT version STREQUAL VERSION)
    message(SEND_ERROR "packaging/debian/changelog's newest entry is version ${version}, and CMakeLists.txt's "
                       "project() version ${VERSION}: add an entry for ${VERSION} to the changelog")
endif()
file(STRINGS "${BINARY_DIR}/grimstep.6" header REGEX "^\\.TH ")
if(NOT header STREQUAL ".TH GRIMSTEP 6 ${date} \"GRIMSTEP ${VERSION}\" \"Games\"")
    message(SEND_ERROR "the manual page's header is: ${header}")
endif()
if(METAINFO)
    file(READ "${METAINFO}" metainfo)
    string(FIND "${metainfo}" "<release version=\"${VERSION}\" date=\"${date}\"" at)
    if(at LESS 0)
        message(SEND_ERROR "${METAINFO} has no release ${VERSION} of ${date}")
    endif()
endif()
message(STATUS "version ${VERSION} of ${date}")
