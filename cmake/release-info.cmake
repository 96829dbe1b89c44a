# The release's one version and one date. The version is project(... VERSION) in CMakeLists.txt;
# the date is that of the newest entry of packaging/debian/changelog, which must name the same
# version (a test holds it to that: Release.ChangelogNamesTheVersion). Everything that shows them
# (the Debian package, the manual page, grimstep.exe's version resource, the AppStream metainfo,
# the Windows README) is configured from the variables set here.

# Reads the newest changelog entry: its version into ${version_var}, its date as YYYY-MM-DD into
# ${date_var}. A changelog it cannot read stops the configuration, naming what it looked for.
function(grimstep_read_changelog changelog version_var date_var)
    file(STRINGS "${changelog}" lines)
    set(version "")
    set(date "")
    foreach(line IN LISTS lines)
        if(version STREQUAL "" AND line MATCHES "^grimstep \\(([^)]+)\\) ")
            set(version "${CMAKE_MATCH_1}")
        elseif(NOT version STREQUAL "" AND line MATCHES
               "^ -- .+  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) [0-9:]+ [-+][0-9]+$")
            set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
            list(FIND months "${CMAKE_MATCH_2}" month)
            if(month GREATER_EQUAL 0)
                set(year "${CMAKE_MATCH_3}")
                math(EXPR month "${month} + 1")
                # Two digits each: a zero put in front, then the last two.
                string(REGEX MATCH "..$" day "0${CMAKE_MATCH_1}")
                string(REGEX MATCH "..$" month "0${month}")
                set(date "${year}-${month}-${day}")
            endif()
            break()
        endif()
    endforeach()
    if(version STREQUAL "" OR date STREQUAL "")
        message(FATAL_ERROR "${changelog}: no newest entry with a version (\"grimstep (1.2.3) ...\") and a "
                            "trailer with its date (\" -- Name <mail>  Fri, 11 Dec 2026 14:02:09 +0000\")")
    endif()
    set(${version_var} "${version}" PARENT_SCOPE)
    set(${date_var} "${date}" PARENT_SCOPE)
endfunction()

if(NOT CMAKE_SCRIPT_MODE_FILE)
    set(GRIMSTEP_CHANGELOG_FILE "${PROJECT_SOURCE_DIR}/packaging/debian/changelog")
    grimstep_read_changelog("${GRIMSTEP_CHANGELOG_FILE}" GRIMSTEP_CHANGELOG_VERSION GRIMSTEP_RELEASE_DATE)
    string(SUBSTRING "${GRIMSTEP_RELEASE_DATE}" 0 4 GRIMSTEP_RELEASE_YEAR)
    # The copyright line as LICENSE words it, for grimstep.exe's version resource.
    file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" GRIMSTEP_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
    # The manual page, its header dated and versioned.
    set(GRIMSTEP_MANUAL_PAGE "${PROJECT_BINARY_DIR}/grimstep.6")
    configure_file("${PROJECT_SOURCE_DIR}/man/grimstep.6.in" "${GRIMSTEP_MANUAL_PAGE}" @ONLY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${GRIMSTEP_CHANGELOG_FILE}"
                                                                   "${PROJECT_SOURCE_DIR}/LICENSE")
endif()
